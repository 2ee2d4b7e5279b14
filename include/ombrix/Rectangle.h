#ifndef OBX_RECTANGLE_H
#define OBX_RECTANGLE_H
#include <ombrix/Vector.h>

namespace obx {

/// An axis-parallel rectangle: the lower-left corner (x1, y1) as element 0 and the upper-right
/// corner (x2, y2) as element 1, four values in that order. Nothing keeps the corners ordered:
/// isValid tells whether they are.
template <typename T> struct Rectangle : public Array<Vector<T, 2>, 2> {
  Rectangle() {
    (*this)[0].fill(0);
    (*this)[1].fill(0);
  }
  Rectangle(const T x1, const T y1, const T x2, const T y2) {
    (*this)[0][0] = x1;
    (*this)[0][1] = y1;
    (*this)[1][0] = x2;
    (*this)[1][1] = y2;
  }
  T width() const { return (*this)[1][0] - (*this)[0][0]; }
  T height() const { return (*this)[1][1] - (*this)[0][1]; }
  /// Lower-left corner not above or right of the upper-right one.
  bool isValid() const { return (*this)[0][0] <= (*this)[1][0] && (*this)[0][1] <= (*this)[1][1]; }
  /// Whether the two rectangles share a point (touching sides count).
  bool intersect(const Rectangle &r) const {
    return !((*this)[1][0] < r[0][0] || r[1][0] < (*this)[0][0] || (*this)[1][1] < r[0][1] || r[1][1] < (*this)[0][1]);
  }
};

} // namespace obx
#endif
