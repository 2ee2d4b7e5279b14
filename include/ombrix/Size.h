/*
 * A three-component float vector with width, height and depth accessors, whose arithmetic answers
 * a Size instead of the base vector.
 */
#ifndef OBX_SIZE_H
#define OBX_SIZE_H
#include <ombrix/Vector.h>

namespace obx {

/// A size: width, height, depth as components 0, 1, 2. A Size made without arguments is (1, 1, 1).
class Size : public Vector<float, 3> {
public:
  // Each argument defaults to 1, so Size(2) is (2, 1, 1); the constructor is not explicit, so a
  // float converts to a Size.
  Size(const float w = 1, const float h = 1, const float d = 1) {
    array[0] = w;
    array[1] = h;
    array[2] = d;
  }
  // Not explicit, so a Vector<float, 3> converts back to a Size, which the operators below rely
  // on.
  Size(const Vector<float, 3> &v) : Vector<float, 3>(v) {}

  void set(const float w, const float h, const float d) {
    array[0] = w;
    array[1] = h;
    array[2] = d;
  }
  void set(const Size &s) { *this = s; }
  void get(float &w, float &h, float &d) const {
    w = array[0];
    h = array[1];
    d = array[2];
  }
  float getW() const { return array[0]; }
  float getH() const { return array[1]; }
  float getD() const { return array[2]; }
  void setW(float w) { array[0] = w; }
  void setH(float h) { array[1] = h; }
  void setD(float d) { array[2] = d; }

  // Each operator runs the base operation and turns its vector result into a Size through the
  // constructor above, so chained arithmetic keeps the Size type.
  Size operator+(const Vector<float, 3> &v) const { return Vector<float, 3>::operator+(v); }
  Size operator+(const float &f) const { return Vector<float, 3>::operator+(f); }
  Size operator-(const Vector<float, 3> &v) const { return Vector<float, 3>::operator-(v); }
  Size operator-(const float &f) const { return Vector<float, 3>::operator-(f); }
  Size operator*(const Vector<float, 3> &v) const { return Vector<float, 3>::operator*(v); }
  Size operator*(const float &f) const { return Vector<float, 3>::operator*(f); }
  Size operator/(const Vector<float, 3> &v) const { return Vector<float, 3>::operator/(v); }
  Size operator/(const float &f) const { return Vector<float, 3>::operator/(f); }
};

} // namespace obx
#endif
