#ifndef OBX_RENDER_GLGRAPHOBSERVER_H
#define OBX_RENDER_GLGRAPHOBSERVER_H

namespace obx {

class GlGraph;

/// Told of the events of an OpenGL view; every operation does nothing unless overridden.
class GlGraphObserver {
public:
  GlGraphObserver() {}
  virtual ~GlGraphObserver() {}
  /// The view's camera moved.
  virtual void moveCamera(GlGraph *) {}
  /// Something shown by the view moved.
  virtual void moveObject(GlGraph *) {}
  /// The view drew a frame.
  virtual void draw(GlGraph *) {}
  /// The view is being destroyed; it must not be used afterwards.
  virtual void destroy(GlGraph *) {}
};

} // namespace obx
#endif
