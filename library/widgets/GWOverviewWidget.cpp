#include <ombrix/widgets/GWOverviewWidget.h>

#include <QOpenGLContext>
#include <GL/gl.h>

#include <ombrix/widgets/GlGraphWidget.h>

using namespace obx;

GWOverviewWidget::GWOverviewWidget(QWidget *parent, const char *name, bool, Qt::WindowFlags flags)
    : QOpenGLWidget(parent, flags), overview(new GlGraph()) {
  if (name != nullptr)
    setObjectName(QString::fromUtf8(name));
  overview->setCheapestDetail(true);
}

GWOverviewWidget::~GWOverviewWidget() {
  setObservedView(nullptr);
  if (context() != nullptr) {
    disconnect(context(), nullptr, this, nullptr);
    releaseResources();
  }
}

void GWOverviewWidget::releaseResources() {
  makeCurrent();
  overview->releaseGlResources();
  doneCurrent();
}

void GWOverviewWidget::setObservedView(GlGraphWidget *view) {
  if (observed != nullptr)
    observed->removeGlGraphObserver(this);
  observed = view;
  if (observed != nullptr)
    observed->addGlGraphObserver(this);
  update();
}

void GWOverviewWidget::moveCamera(GlGraph *) { update(); }

void GWOverviewWidget::draw(GlGraph *) { update(); }

void GWOverviewWidget::destroy(GlGraph *view) {
  if (view == static_cast<GlGraph *>(observed)) {
    observed->removeGlGraphObserver(this);
    observed = nullptr;
    update();
  }
}

void GWOverviewWidget::initializeGL() {
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &GWOverviewWidget::releaseResources,
          Qt::UniqueConnection);
}

void GWOverviewWidget::paintGL() {
  GlGraphRenderingParameters params;
  if (observed != nullptr)
    params = observed->getRenderingParameters();
  params.setViewNodeLabel(false);
  params.setViewMetaLabel(false);
  params.setViewEdgeLabel(false);
  params.setViewport(0, 0, width(), height());
  overview->setRenderingParameters(params);
  overview->centerScene();
  double ratio = devicePixelRatioF();
  overview->renderScene(ratio);
  if (observed == nullptr || observed->getGraph() == nullptr)
    return;
  // The part of the drawing that the observed view shows, on the plane it looks at.
  Vector<int, 4> vp = observed->getRenderingParameters().getViewport();
  float z = observed->getCamera().center[2];
  Coord corners[4];
  double xs[4] = {double(vp[0]), double(vp[0] + vp[2]), double(vp[0] + vp[2]), double(vp[0])};
  double ys[4] = {0, 0, double(vp[3]), double(vp[3])};
  for (int i = 0; i < 4; ++i)
    if (!observed->widgetToWorld(xs[i], ys[i], z, corners[i]))
      return;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width(), height(), 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glLineWidth(2);
  // A colour and three coordinates per vertex, as the drawing's own vertices have: Mesa's software
  // renderer then draws the frame with the program it made for them, where a constant colour had
  // it compile another on the first frame (several ms of iJO1366's first overview).
  glBegin(GL_LINE_LOOP);
  for (const Coord &c : corners) {
    Coord w = overview->worldToWidget(c);
    glColor4ub(255, 0, 0, 255);
    glVertex3f(w[0], w[1], 0);
  }
  glEnd();
  glLineWidth(1);
}
