#ifndef OBX_WIDGETS_GLSTATEPRIMER_H
#define OBX_WIDGETS_GLSTATEPRIMER_H
#include <QPointer>
#include <memory>
#include <vector>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLWidget;
class QThread;

namespace obx {

/// Has the contexts of GL widgets make their drawing programs (GlGraph::primeDrawingStates) on a
/// thread of their own while the caller does other work: File Open reads the file meanwhile, and
/// the first frame of the network finds them made. Each context is primed once in its life;
/// widgets without a context yet (never shown) are left alone, and so is everything where the
/// platform cannot move a context to another thread. Nothing is drawn.
///
/// While it runs, the contexts belong to its thread: the caller must neither paint those widgets
/// nor make their contexts current (no event loop, no dialog) until finish.
class GlStatePrimer {
public:
  explicit GlStatePrimer(const std::vector<QOpenGLWidget *> &widgets);
  /// finish.
  ~GlStatePrimer();
  GlStatePrimer(const GlStatePrimer &) = delete;
  GlStatePrimer &operator=(const GlStatePrimer &) = delete;

  /// Waits until the contexts are primed (the first frame would have spent that time making the
  /// same programs) and gives them back to the calling thread. Called again, does nothing.
  void finish();

private:
  struct Target {
    QOpenGLContext *context;
    std::unique_ptr<QOffscreenSurface> surface;
    unsigned int framebuffer;
  };
  void run(QThread *home);

  std::vector<Target> targets;
  std::unique_ptr<QThread> thread;
};

} // namespace obx
#endif
