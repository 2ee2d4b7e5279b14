#ifndef OBX_WIDGETS_GWINTERACTOR_H
#define OBX_WIDGETS_GWINTERACTOR_H
#include <QObject>

namespace obx {

class GlGraphWidget;

/// Base of the objects that drive a graph view from its mouse and keyboard events. A view hands
/// each event to its interactors through eventFilter (the view as watched object) until one
/// consumes it; the view owns its interactors. After the view's drawing, draw may add an overlay.
class GWInteractor : public QObject {
public:
  GWInteractor() : QObject(nullptr) {}
  ~GWInteractor() override {}

  unsigned int getID() { return id; }
  void setID(unsigned int i) { id = i; }
  /// The identifier that means none.
  static unsigned int invalidID;

  /// Draws over the view's frame, with its OpenGL context current; answers whether it drew.
  virtual bool draw(GlGraphWidget *) { return false; }
  /// A new interactor of the same kind.
  virtual GWInteractor *clone() = 0;

protected:
  unsigned int id = 0;
};

} // namespace obx
#endif
