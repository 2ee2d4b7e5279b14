#ifndef OBX_WIDGETS_GWOVERVIEWWIDGET_H
#define OBX_WIDGETS_GWOVERVIEWWIDGET_H
#include <QOpenGLWidget>
#include <memory>

#include <ombrix/render/GlGraphObserver.h>

namespace obx {

class GlGraph;
class GlGraphWidget;

/// A reduced picture of another view: the whole drawing of the observed view's graph, with its
/// settings but without labels, and a frame around the part that the observed view shows. It
/// repaints whenever the observed view draws or moves its camera.
class GWOverviewWidget : public QOpenGLWidget, public GlGraphObserver {
  Q_OBJECT
public:
  GWOverviewWidget(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
                   Qt::WindowFlags flags = Qt::WindowFlags());
  ~GWOverviewWidget() override;

  /// Follows the view from then on (none when null).
  void setObservedView(GlGraphWidget *view);
  GlGraphWidget *getObservedView() const { return observed; }

  void moveCamera(GlGraph *) override;
  void draw(GlGraph *) override;
  void destroy(GlGraph *) override;

protected:
  void initializeGL() override;
  void paintGL() override;

private:
  void releaseResources();
  GlGraphWidget *observed = nullptr;
  /// The overview's own view of the observed graph.
  std::unique_ptr<GlGraph> overview;
};

} // namespace obx
#endif
