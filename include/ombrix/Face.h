#ifndef OBX_FACE_H
#define OBX_FACE_H
#include <cstddef>
#include <functional>

namespace obx {

/// Handle of a face of a planar map (PlanarConMap): the number the map gave it. The all-ones id
/// means "no face".
struct Face {
  unsigned int id;
  Face() : id(static_cast<unsigned int>(-1)) {}
  explicit Face(unsigned int j) : id(j) {}
  bool isValid() const { return id != static_cast<unsigned int>(-1); }
  bool operator==(const Face f) const { return id == f.id; }
  bool operator!=(const Face f) const { return id != f.id; }
  bool operator<(const Face f) const { return id < f.id; }
};

} // namespace obx

namespace std {
template <> struct hash<obx::Face> {
  size_t operator()(const obx::Face f) const { return f.id; }
};
template <> struct equal_to<obx::Face> {
  bool operator()(const obx::Face a, const obx::Face b) const { return a.id == b.id; }
};
template <> struct less<obx::Face> {
  bool operator()(const obx::Face a, const obx::Face b) const { return a.id < b.id; }
};
} // namespace std
#endif
