#include <ombrix/widgets/GlStatePrimer.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QThread>

#include <ombrix/render/GlGraph.h>

using namespace obx;

namespace {
/// Set on a context once it has been primed.
const char *const primedKey = "obxDrawingStatesPrimed";
} // namespace

GlStatePrimer::GlStatePrimer(const std::vector<QOpenGLWidget *> &widgets) {
  if (!QOpenGLContext::supportsThreadedOpenGL())
    return;
  for (QOpenGLWidget *widget : widgets) {
    QOpenGLContext *context = widget != nullptr ? widget->context() : nullptr;
    if (context == nullptr || !context->isValid() || context->property(primedKey).toBool() ||
        context->thread() != QThread::currentThread() || context->parent() != nullptr)
      continue;
    // The surface is made here: the platform wants it made on the thread of the application.
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(context->format());
    surface->create();
    if (!surface->isValid())
      continue;
    // Its own framebuffer: the programs are made for the kind of buffer they draw into.
    const unsigned int framebuffer = widget->defaultFramebufferObject();
    if (QOpenGLContext::currentContext() == context)
      context->doneCurrent();
    targets.push_back(Target{context, std::move(surface), framebuffer});
  }
  if (targets.empty())
    return;
  QThread *home = QThread::currentThread();
  thread.reset(QThread::create([this, home] { run(home); }));
  for (Target &target : targets)
    target.context->moveToThread(thread.get());
  thread->start();
}

GlStatePrimer::~GlStatePrimer() { finish(); }

void GlStatePrimer::finish() {
  if (thread == nullptr)
    return;
  thread->wait();
  thread.reset();
  targets.clear();
}

void GlStatePrimer::run(QThread *home) {
  for (Target &target : targets) {
    if (!target.context->makeCurrent(target.surface.get()))
      continue;
    QOpenGLFunctions *f = target.context->functions();
    f->glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    GlGraph::primeDrawingStates();
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    target.context->doneCurrent();
    target.context->setProperty(primedKey, true);
  }
  // Back to the thread they came from, from this one that holds them now.
  for (Target &target : targets)
    target.context->moveToThread(home);
}
