/*
 * A three-float position built on Vector<float, 3>. Setters and getters name its components, and
 * each arithmetic operator calls the base operator and turns the Vector it answers back into a
 * Coord, so chained expressions keep the Coord type.
 */
#ifndef OBX_COORD_H
#define OBX_COORD_H
#include <ombrix/Vector.h>

namespace obx {

/// A position: x, y, z as components 0, 1, 2. A Coord made without arguments is the origin.
class Coord : public Vector<float, 3> {
public:
  Coord(const float x = 0, const float y = 0, const float z = 0) {
    array[0] = x;
    array[1] = y;
    array[2] = z;
  }
  // Not explicit on purpose: the Vector results of the base operators convert to Coord implicitly
  // through it.
  Coord(const Vector<float, 3> &v) : Vector<float, 3>(v) {}

  void set(const float x, const float y, const float z) {
    array[0] = x;
    array[1] = y;
    array[2] = z;
  }
  void set(const Coord &c) { *this = c; }
  void get(float &x, float &y, float &z) const {
    x = array[0];
    y = array[1];
    z = array[2];
  }
  float getX() const { return array[0]; }
  float getY() const { return array[1]; }
  float getZ() const { return array[2]; }
  void setX(float x) { array[0] = x; }
  void setY(float y) { array[1] = y; }
  void setZ(float z) { array[2] = z; }

  // Each operator answers a Coord, not the base's Vector, so that getX() and the other named
  // accessors can be called on the result directly.
  Coord operator+(const Vector<float, 3> &v) const { return Vector<float, 3>::operator+(v); }
  Coord operator+(const float &f) const { return Vector<float, 3>::operator+(f); }
  Coord operator-(const Vector<float, 3> &v) const { return Vector<float, 3>::operator-(v); }
  Coord operator-(const float &f) const { return Vector<float, 3>::operator-(f); }
  Coord operator*(const Vector<float, 3> &v) const { return Vector<float, 3>::operator*(v); }
  Coord operator*(const float &f) const { return Vector<float, 3>::operator*(f); }
  Coord operator/(const Vector<float, 3> &v) const { return Vector<float, 3>::operator/(v); }
  Coord operator/(const float &f) const { return Vector<float, 3>::operator/(f); }
  /// Cross product.
  Coord operator^(const Vector<float, 3> &v) const { return Vector<float, 3>::operator^(v); }
};

} // namespace obx
#endif
