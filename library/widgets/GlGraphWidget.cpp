#include <ombrix/widgets/GlGraphWidget.h>

#include <QEvent>
#include <QOpenGLContext>

#include <ombrix/widgets/GWInteractor.h>

using namespace obx;

GlGraphWidget::GlGraphWidget(QWidget *parent, const char *name) : QOpenGLWidget(parent) {
  if (name != nullptr)
    setObjectName(QString::fromUtf8(name));
  setFocusPolicy(Qt::StrongFocus);
  GlGraph::setViewport(0, 0, width(), height());
}

GlGraphWidget::~GlGraphWidget() {
  resetInteractors(nullptr);
  // Glyph lists and textures belong to this widget's context, which the base class destroys
  // after this part of the object is gone: release them now and hear no more from it.
  if (context() != nullptr) {
    disconnect(context(), nullptr, this, nullptr);
    makeCurrent();
    releaseGlResources();
    doneCurrent();
  }
}

void GlGraphWidget::setRenderingParameters(const GlGraphRenderingParameters &parameters) {
  // Parameters copied from elsewhere bring another viewport: the widget's size decides.
  GlGraphRenderingParameters own(parameters);
  own.setViewport(0, 0, width(), height());
  GlGraph::setRenderingParameters(own);
  update();
}

void GlGraphWidget::resizeEvent(QResizeEvent *e) {
  GlGraph::setViewport(0, 0, width(), height());
  QOpenGLWidget::resizeEvent(e);
}

void GlGraphWidget::releaseResources() {
  makeCurrent();
  releaseGlResources();
  doneCurrent();
}

void GlGraphWidget::resetInteractors(GWInteractor *interactor) {
  std::vector<GWInteractor *> old;
  old.swap(interactors);
  for (GWInteractor *i : old)
    if (i != interactor)
      delete i;
  if (interactor != nullptr)
    interactors.push_back(interactor);
  update();
}

void GlGraphWidget::draw() { update(); }

bool GlGraphWidget::event(QEvent *e) {
  switch (e->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseMove:
  case QEvent::Wheel:
  case QEvent::KeyPress:
  case QEvent::KeyRelease: {
    // An interactor may replace the interactors while it handles the event: walk a copy and
    // stop once the one handling it is gone.
    std::vector<GWInteractor *> current = interactors;
    for (GWInteractor *i : current) {
      bool stillHere = false;
      for (GWInteractor *j : interactors)
        stillHere = stillHere || (j == i);
      if (!stillHere)
        break;
      if (i->eventFilter(this, e))
        return true;
    }
    break;
  }
  default:
    break;
  }
  return QOpenGLWidget::event(e);
}

void GlGraphWidget::initializeGL() {
  // The context is replaced when the widget moves to another window: free what the old one held.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &GlGraphWidget::releaseResources,
          Qt::UniqueConnection);
}

void GlGraphWidget::resizeGL(int w, int h) { setViewport(0, 0, w, h); }

void GlGraphWidget::paintGL() {
  setViewport(0, 0, width(), height());
  double ratio = devicePixelRatioF();
  renderScene(ratio);
  for (GWInteractor *i : interactors)
    i->draw(this);
  // A paint device of its own: QPainter on the widget itself is redirected while the widget is
  // grabbed, and the labels would be lost under the frame.
  renderLabels(ratio);
  notifyDraw();
}
