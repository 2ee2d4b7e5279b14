#ifndef OBX_CIRCLE_H
#define OBX_CIRCLE_H
#include <vector>

#include <ombrix/Vector.h>

namespace obx {

/// A circle of the plane: its centre (components 0 and 1, x and y) followed by its radius.
/// A circle made without arguments is the zero circle: centre (0, 0), radius 0.
template <typename Obj> struct Circle : public Vector<Obj, 2> {
  Obj radius;

  Circle() : radius(0) { this->fill(0); }
  Circle(const Obj x, const Obj y, const Obj r) : radius(r) {
    this->array[0] = x;
    this->array[1] = y;
  }
  Circle(const Vector<Obj, 2> &centre, const Obj r) : Vector<Obj, 2>(centre), radius(r) {}

  /// True when this circle lies inside c: c's radius is at least the distance between the centres
  /// plus this radius. Touching from inside counts; no tolerance; false when any value is NaN.
  bool isIncludeIn(const Circle &c) const;
};

/// The circle whose diameter joins the far sides of c1 and c2; when one of them contains the
/// other, that outer circle. A circle with a value that is not finite is left out (two such
/// circles give the zero circle). Constant time.
template <typename Obj> Circle<Obj> enclosingCircle(const Circle<Obj> &c1, const Circle<Obj> &c2);

/// The smallest circle enclosing every circle of the list (the zero circle for an empty list),
/// by randomised incremental construction with move-to-front: expected time linear in the number
/// n of circles, memory O(n), no recursion. The examination order is shuffled with exactly n
/// draws of randomDraw(), which is never seeded here. Circles with a value that is not finite
/// are left out, so the result is finite whenever the finite circles' extent is representable.
template <typename Obj> Circle<Obj> enclosingCircle(const std::vector<Circle<Obj>> &circles);

} // namespace obx

#include <ombrix/cxx/Circle.cxx>
#endif
