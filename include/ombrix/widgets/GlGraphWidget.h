#ifndef OBX_WIDGETS_GLGRAPHWIDGET_H
#define OBX_WIDGETS_GLGRAPHWIDGET_H
#include <QOpenGLWidget>
#include <vector>

#include <ombrix/render/GlGraph.h>

namespace obx {

class GWInteractor;

/// A Qt widget showing a GlGraph. Its mouse, wheel and key events go first to the event filters
/// installed on it (Qt calls them before the widget sees the event), then to its interactors in
/// order until one consumes the event. draw schedules a repaint; each frame draws the graph, the
/// interactors' overlays, then the labels, and tells the view's observers.
class GlGraphWidget : public QOpenGLWidget, public GlGraph {
  Q_OBJECT
public:
  explicit GlGraphWidget(QWidget *parent = nullptr, const char *name = nullptr);
  ~GlGraphWidget() override;

  /// The interactor becomes the view's only one and belongs to the view; null leaves none.
  /// The interactors replaced are deleted.
  void resetInteractors(GWInteractor *interactor = nullptr);
  /// The interactors, in the order events reach them.
  const std::vector<GWInteractor *> &getInteractors() const { return interactors; }

  void draw() override;
  /// Takes the settings but keeps the widget's own size as viewport.
  void setRenderingParameters(const GlGraphRenderingParameters &parameters) override;

  /// A press of the left button that the navigators follow: where it went down, where the pointer
  /// was last seen, and whether it has left the few pixels around the press (then it is a drag).
  /// It lives in the view because the navigators' own layout is fixed.
  struct ButtonTrack {
    bool down = false, dragging = false;
    double fromX = 0, fromY = 0, lastX = 0, lastY = 0;
  };
  ButtonTrack panButton;

protected:
  void resizeEvent(QResizeEvent *e) override;
  bool event(QEvent *e) override;
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;

private:
  void releaseResources();
  std::vector<GWInteractor *> interactors;
};

} // namespace obx
#endif
