// Element handles and geometry values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <type_traits>
#include <unordered_set>

#include <ombrix/Color.h>
#include <ombrix/Coord.h>
#include <ombrix/Edge.h>
#include <ombrix/Node.h>
#include <ombrix/Size.h>

using namespace obx;

namespace {

// A quiet NaN compares unequal to everything, itself included, so the equality cases that use it
// show vector comparison following float comparison component by component.
const float NaN = std::numeric_limits<float>::quiet_NaN();

// Runs the same checks on node and edge: a default-built handle holds the largest 32-bit id and is
// not valid, id 0 is valid, the hash of a handle is its id, and std::set orders handles by
// ascending id, so the none handle sorts last.
template <typename Handle> void checkHandle() {
  const Handle none;
  EXPECT_FALSE(none.isValid());
  EXPECT_EQ(none.id, 4294967295u);
  EXPECT_TRUE(none == Handle(4294967295u));
  EXPECT_FALSE(none != Handle(4294967295u));
  const Handle zero(0);
  EXPECT_TRUE(zero.isValid());
  EXPECT_TRUE(zero != none);
  EXPECT_FALSE(zero == none);
  // Keys: hash is the id, order is ascending id (the none handle last).
  EXPECT_EQ(std::hash<Handle>()(Handle(42)), 42u);
  // The handles go in out of order, so only the set's ordering can make iteration give 0, 3, 7 and
  // then none.
  std::set<Handle> ordered = {Handle(7), none, Handle(3), zero};
  std::vector<unsigned int> ids;
  for (Handle h : ordered)
    ids.push_back(h.id);
  EXPECT_EQ(ids, (std::vector<unsigned int>{0, 3, 7, 4294967295u}));
  // The two Handle(5) collapse into one entry, leaving that entry and none.
  std::unordered_set<Handle> hashed = {Handle(5), Handle(5), none};
  EXPECT_EQ(hashed.size(), 2u);
}

TEST(Handles, DefaultIsNoneAndKeysUseTheId) {
  checkHandle<node>();
  checkHandle<edge>();
  // With no conversion either way, a node cannot be passed where an edge is expected, nor compared
  // with one.
  static_assert(!std::is_convertible<node, edge>::value && !std::is_convertible<edge, node>::value,
                "node and edge never compare with each other");
  static_assert(sizeof(node) == 4 && sizeof(edge) == 4, "a handle is one 32-bit word");
}

TEST(VectorValues, EqualityIsExact) {
  struct Case {
    const char *what;
    Coord a, b;
    bool equal;
  };
  const float one = 1.0f;
  // std::nextafter gives the neighbouring float, so each step case differs by the smallest
  // possible amount and must still compare unequal, while -0 and +0 compare equal as floats do.
  const Case cases[] = {
      {"same components", Coord(1, 2, 3), Coord(1, 2, 3), true},
      {"x one step up", Coord(1, 2, 3), Coord(std::nextafter(one, 2.0f), 2, 3), false},
      {"y one step down", Coord(1, 2, 3), Coord(1, std::nextafter(2.0f, 0.0f), 3), false},
      {"z one step up", Coord(1, 2, 3), Coord(1, 2, std::nextafter(3.0f, 4.0f)), false},
      {"-0 equals +0", Coord(0, 0, 0), Coord(-0.0f, 0, 0), true},
      {"NaN equals nothing", Coord(NaN, 0, 0), Coord(NaN, 0, 0), false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.what;
    EXPECT_EQ(c.a != c.b, !c.equal) << c.what;
  }
  // A NaN in y rather than x shows that every component takes part, and that != is the exact
  // negation of ==.
  const Coord withNaN(0, NaN, 0);
  EXPECT_FALSE(withNaN == withNaN);
  EXPECT_TRUE(withNaN != withNaN);
}

TEST(VectorValues, ArithmeticIsComponentWiseAndLeavesOperandsUnchanged) {
  const Coord c(1, 1, 1);
  const Size s(2, 3, 4);
  const Coord sum = c + s; // a Size operand still gives a Coord
  static_assert(std::is_same<decltype(c + s), Coord>::value, "Coord + Size is a Coord");
  EXPECT_EQ(sum, Coord(3, 4, 5));
  EXPECT_EQ(c, Coord(1, 1, 1));
  EXPECT_EQ(s, Size(2, 3, 4));

  struct Case {
    const char *what;
    Coord result, expected;
  };
  const Coord a(2, 4, 6), b(1, 2, 3);
  const Case cases[] = {
      {"divide by scalar", a / 2.0f, Coord(1, 2, 3)},
      {"minus vector", a - b, Coord(1, 2, 3)},
      {"plus scalar", b + 1.0f, Coord(2, 3, 4)},
      {"minus scalar", b - 1.0f, Coord(0, 1, 2)},
      {"times vector", a * b, Coord(2, 8, 18)},
      {"times scalar", b * 3.0f, Coord(3, 6, 9)},
      {"divide by vector", a / b, Coord(2, 2, 2)},
      {"cross product", Coord(1, 0, 0) ^ Coord(0, 1, 0), Coord(0, 0, 1)},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.result, c.expected) << c.what;
  EXPECT_EQ(a, Coord(2, 4, 6));
  EXPECT_EQ(b, Coord(1, 2, 3));

  // The compound operators work in place on each component: w goes 2, then 4, 5, 3, and 3 / 2
  // truncates to 1 in integers; the dot product with v is then 4 × 2 × 1 = 8.
  Vector<int, 4> v;
  v.fill(2);
  Vector<int, 4> w = v;
  w *= v;
  w += 1;
  w -= v;
  w /= v;
  EXPECT_EQ(w[0], 1); // ((2*2)+1-2)/2 in integers
  EXPECT_EQ(v.dotProduct(w), 8);
}

TEST(VectorValues, NormDistanceAndDotProduct) {
  // Values from a 3-4-5 triangle give exact floats, so exact comparison is sound; the distance
  // case differs by (3, 4, 0), and 1·4 + 2·5 + 3·6 = 32.
  EXPECT_EQ(Coord(3, 4, 0).norm(), 5.0f);
  static_assert(std::is_same<decltype(Coord().norm()), float>::value, "float vectors measure in float");
  EXPECT_EQ(Coord(1, 1, 1).dist(Coord(4, 5, 1)), 5.0f);
  EXPECT_EQ(Coord(1, 2, 3).dotProduct(Coord(4, 5, 6)), 32.0f);
  EXPECT_TRUE(std::isnan(Coord(NaN, 0, 0).norm()));
  // A NaN divisor passes the debug check and gives NaN components.
  EXPECT_TRUE(std::isnan((Coord(1, 1, 1) / NaN).getX()));
}

TEST(GeometryValues, DefaultsAndAccessors) {
  EXPECT_EQ(Coord(), Coord(0, 0, 0));
  // A Size converts to a Vector<float, 3>, and a Coord built from that keeps the same three
  // components.
  EXPECT_EQ(Coord(Vector<float, 3>(Size(1, 2, 3))), Coord(1, 2, 3));
  float x, y, z;
  Coord(7, 8, 9).get(x, y, z);
  EXPECT_EQ(Coord(x, y, z), Coord(7, 8, 9));

  const Color color(10, 20, 30, 40);
  EXPECT_EQ(color.getR(), 10);
  EXPECT_EQ(color.getG(), 20);
  EXPECT_EQ(color.getB(), 30);
  EXPECT_EQ(color.getA(), 40);
  EXPECT_EQ(color, Color(10, 20, 30, 40));
  EXPECT_NE(color, Color(10, 20, 30, 41));
  static_assert(std::is_same<decltype(color.getTrueColor()), int>::value, "a 32-bit signed integer");
  // The packed value puts alpha in the top byte, then red, green and blue; alpha 255 sets the sign
  // bit, so the expected unsigned pattern is cast to int before comparing.
  EXPECT_EQ(Color(1, 2, 3, 255).getTrueColor(), static_cast<int>(0xFF010203u));
}

// Tree layouts keep pointers to the accessors and call through them: the exact signatures matter.
TEST(GeometryValues, AccessorsThroughMemberPointers) {
  using Getter = float (Coord::*)() const;
  using Setter = void (Coord::*)(float);
  struct CoordCase {
    Getter get;
    Setter set;
    Coord expected;
  };
  const CoordCase coordCases[] = {{&Coord::getX, &Coord::setX, Coord(5, 2, 3)},
                                  {&Coord::getY, &Coord::setY, Coord(1, 5, 3)},
                                  {&Coord::getZ, &Coord::setZ, Coord(1, 2, 5)}};
  // Each case writes 5 through one setter pointer and reads it back through the matching getter,
  // so a pair pointing at the wrong component changes the wrong field and fails the equality.
  for (const CoordCase &c : coordCases) {
    Coord p(1, 2, 3);
    (p.*c.set)(5);
    EXPECT_EQ(p, c.expected);
    EXPECT_EQ((p.*c.get)(), 5.0f);
  }

  using SizeGetter = float (Size::*)() const;
  using SizeSetter = void (Size::*)(float);
  struct SizeCase {
    SizeGetter get;
    SizeSetter set;
    Size expected;
  };
  const SizeCase sizeCases[] = {{&Size::getW, &Size::setW, Size(5, 2, 3)},
                                {&Size::getH, &Size::setH, Size(1, 5, 3)},
                                {&Size::getD, &Size::setD, Size(1, 2, 5)}};
  for (const SizeCase &c : sizeCases) {
    Size s(1, 2, 3);
    (s.*c.set)(5);
    EXPECT_EQ(s, c.expected);
    EXPECT_EQ((s.*c.get)(), 5.0f);
  }
  Size s(1, 2, 3);
  // A direct setW must leave depth untouched, as the pointer cases showed for each component in
  // turn.
  s.setW(5);
  EXPECT_EQ(s.getD(), 3.0f);
}

#ifndef NDEBUG
// The debug build stops on a broken precondition and names the expression and where it is.
TEST(GeometryValuesDeathTest, DebugAssertionsStopTheProgram) {
  // Volatile keeps the index out of compile-time reach, so the bounds check fires at run time; 3
  // is one past the last of the three components.
  volatile unsigned int outside = 3;
  EXPECT_DEATH(
      {
        Coord c;
        c[outside] = 1;
      },
      "cxx/Array.cxx:22: .*Assertion `i<SIZE' failed");
  // Reading through a const Coord uses the const subscript operator, which carries its own
  // assertion at a different place.
  EXPECT_DEATH(
      {
        const Coord c;
        volatile float f = c[outside];
        (void)f;
      },
      "cxx/Array.cxx:16: .*Assertion `i<SIZE' failed");
  EXPECT_DEATH(
      {
        Coord c(1, 2, 3);
        c /= 0.0f;
      },
      "cxx/Vector.cxx:33: .*Assertion `scalaire!=0' failed");
  // Negative zero compares equal to zero, so it fails the same check, here reached through the
  // non-compound division.
  EXPECT_DEATH({ (void)(Coord(1, 2, 3) / -0.0f); }, "Assertion `scalaire!=0' failed");
}
#endif

} // namespace
