#ifndef OBX_RENDER_CAMERA_H
#define OBX_RENDER_CAMERA_H
#include <ombrix/Coord.h>

namespace obx {

/// Where a view looks from: the eye position, the point looked at and the up direction, with a
/// zoom factor over the scene radius. The visible half-height of the scene plane is
/// sceneRadius / zoomFactor.
struct Camera {
  Coord center;
  Coord eyes;
  Coord up;
  double zoomFactor;
  double sceneRadius;

  Camera() : center(0, 0, 0), eyes(0, 0, 10), up(0, 1, 0), zoomFactor(1), sceneRadius(10) {}
  bool operator==(const Camera &c) const {
    return center == c.center && eyes == c.eyes && up == c.up && zoomFactor == c.zoomFactor &&
           sceneRadius == c.sceneRadius;
  }
  bool operator!=(const Camera &c) const { return !(*this == c); }
};

} // namespace obx
#endif
