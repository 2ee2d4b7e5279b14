// Circles and the smallest enclosing circle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include <ombrix/Circle.h>
#include <ombrix/Random.h>

using namespace obx;

namespace {

// Checks the circle type and enclosingCircle, for a pair of circles and for a list, against known
// answers, a brute-force search and random lists, in double and in float. Test circles are written
// once as C3 triples of doubles and built in either precision by make and makeAll, then judged
// with near (per-value absolute tolerance) or encloses (containment with slack). The list form
// draws from the C library generator, so the tests that count draws seed it with std::srand and
// then call drewExactly, which expects one draw per circle given. drewExactly reseeds the
// generator itself, so it must follow right after the call it judges.
struct C3 {
  double x, y, r;
};

template <typename T> Circle<T> make(const C3 &c) { return Circle<T>(T(c.x), T(c.y), T(c.r)); }
template <typename T> std::vector<Circle<T>> makeAll(const std::vector<C3> &cs) {
  std::vector<Circle<T>> out;
  for (const C3 &c : cs)
    out.push_back(make<T>(c));
  return out;
}

// Whether `outer` encloses `inner`, up to a relative slack (computed in double).
template <typename T> bool encloses(const Circle<T> &outer, const Circle<T> &inner, double slack) {
  // The difference is taken in double so float circles lose no more precision; outer (1, 0, 2) and
  // inner (0, 0, 1) give 1 + 1 <= 2 + slack, true even with zero slack.
  const double dx = double(inner[0]) - outer[0], dy = double(inner[1]) - outer[1];
  return std::hypot(dx, dy) + inner.radius <= outer.radius + slack;
}

// The tolerance applies to each centre coordinate and the radius separately; a tolerance of 0 asks
// for exact equality, and any NaN in got fails.
template <typename T> ::testing::AssertionResult near(const Circle<T> &got, const C3 &want, double tol) {
  if (std::fabs(got[0] - want.x) <= tol && std::fabs(got[1] - want.y) <= tol && std::fabs(got.radius - want.r) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got[0] << ", " << got[1] << ", " << got.radius << "), want ("
                                       << want.x << ", " << want.y << ", " << want.r << ")";
}

// Draws left in the shared generator's sequence: compares the next value with a replay.
::testing::AssertionResult drewExactly(unsigned int seed, size_t draws) {
  // Read before reseeding, this is the value the tested call left next; replaying `draws` calls
  // from the same seed must reach it. Afterwards the generator sits draws + 1 values past seed,
  // not where the tested call left it.
  const int next = std::rand();
  std::srand(seed);
  for (size_t i = 0; i < draws; ++i)
    std::rand();
  if (std::rand() == next)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the generator did not advance by exactly " << draws;
}

TEST(CircleValue, InclusionTest) {
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *what;
    C3 inner, outer;
    bool inside;
  };
  const Case cases[] = {
      {"touching from inside", {0, 0, 1}, {1, 0, 2}, true},
      {"just beyond", {0, 0, 1}, {1.0001, 0, 2}, false},
      {"equal circles", {1, 1, 2}, {1, 1, 2}, true},
      {"larger radius, same centre", {0, 0, 2}, {0, 0, 1}, false},
      {"zero circle in zero circle", {0, 0, 0}, {0, 0, 0}, true},
      {"NaN inner", {NaN, 0, 0}, {0, 0, 100}, false},
      {"NaN outer", {0, 0, 0}, {0, 0, NaN}, false},
  };
  for (const Case &c : cases) {
    // Each case runs in double and in float with the same expected answer; the NaN cases must
    // report not included.
    EXPECT_EQ(make<double>(c.inner).isIncludeIn(make<double>(c.outer)), c.inside) << c.what;
    EXPECT_EQ(make<float>(c.inner).isIncludeIn(make<float>(c.outer)), c.inside) << c.what;
  }
  // A default-constructed circle must sit at the origin with radius zero, compared exactly.
  const Circle<double> zero;
  EXPECT_TRUE(near(zero, {0, 0, 0}, 0));
}

TEST(EnclosingCircle, TwoCircles) {
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *what;
    C3 a, b, expected;
  };
  // For "apart" the two circles span x from -1 to 5, so the centre is 2 and the radius 3; a
  // non-finite input is dropped and the other returned, and with both dropped the zero circle
  // comes back.
  const Case cases[] = {
      {"same centre", {0, 0, 1}, {0, 0, 3}, {0, 0, 3}},
      {"itself", {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
      {"apart", {0, 0, 1}, {4, 0, 1}, {2, 0, 3}},
      {"one strictly inside the other", {0, 0, 5}, {1, 0, 1}, {0, 0, 5}},
      {"touching from inside", {0, 0, 5}, {3, 4, 0}, {0, 0, 5}},
      {"a circle that is not finite is left out", {1, 1, 1}, {NaN, 0, 1}, {1, 1, 1}},
      {"both not finite", {INFINITY, 0, 1}, {NaN, 0, 1}, {0, 0, 0}},
  };
  for (const Case &c : cases) {
    for (bool swap : {false, true}) {
      // Both argument orders must give the same circle.
      const C3 &first = swap ? c.b : c.a, &second = swap ? c.a : c.b;
      EXPECT_TRUE(near(enclosingCircle(make<double>(first), make<double>(second)), c.expected, 1e-12)) << c.what;
      EXPECT_TRUE(near(enclosingCircle(make<float>(first), make<float>(second)), c.expected, 1e-6)) << c.what;
    }
  }
}

struct ListCase {
  const char *what;
  std::vector<C3> circles;
  C3 expected;
};

const std::vector<ListCase> &listCases() {
  // Built once on the first call and shared by the double and float checks; for "three touching",
  // the centre (2, 5/6) is 13/6 from both (0, 0) and (2, 3), so the radius is 13/6 + 1 = 19/6.
  static const std::vector<ListCase> cases = {
      {"one circle", {{1, 2, 3}}, {1, 2, 3}},
      {"two circles", {{0, 0, 1}, {4, 0, 1}}, {2, 0, 3}},
      {"three touching", {{0, 0, 1}, {4, 0, 1}, {2, 3, 1}}, {2, 5.0 / 6, 19.0 / 6}},
      {"points", {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {1, 1, 0}}, {2, 1.5, 2.5}},
      {"one contains the others", {{0, 0, 1}, {0.5, 0, 5}, {1, 1, 0.5}}, {0.5, 0, 5}},
      {"three copies", {{1, 1, 2}, {1, 1, 2}, {1, 1, 2}}, {1, 1, 2}},
      {"collinear centres", {{0, 0, 1}, {3, 0, 1}, {6, 0, 1}}, {3, 0, 4}},
      // The closed form's usual root is negative here; the circle touching all three is the other.
      {"other root", {{0, 0, 1}, {0, -2, 0}, {-1, 1, 0}}, {-0.369306393762915, -0.456435464587638, 1.587129070824723}},
      {"one inside two others' pair", {{0, 0, 1}, {10, 0, 1}, {5, 0, 0.5}, {5, 1, 0.25}}, {5, 0, 6}},
  };
  return cases;
}

// Every permutation of the input, under two seeds: the result does not depend on the order.
template <typename T> void checkListCases(double tol) {
  for (const ListCase &c : listCases()) {
    std::vector<size_t> order(c.circles.size());
    for (size_t i = 0; i < order.size(); ++i)
      order[i] = i;
    // Starting from the identity order, next_permutation visits every order once, so four circles
    // give 24 runs per seed.
    do {
      for (unsigned int seed : {1u, 77u}) {
        std::vector<Circle<T>> circles;
        for (size_t i : order)
          circles.push_back(make<T>(c.circles[i]));
        std::srand(seed);
        const Circle<T> got = enclosingCircle(circles);
        EXPECT_TRUE(near(got, c.expected, tol)) << c.what << ", seed " << seed;
        EXPECT_TRUE(drewExactly(seed, circles.size())) << c.what;
      }
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

TEST(EnclosingCircle, ListCasesDouble) { checkListCases<double>(1e-12); }
TEST(EnclosingCircle, ListCasesFloat) { checkListCases<float>(2e-6); }

TEST(EnclosingCircle, ExactValues) {
  const std::vector<C3> three = {{0, 0, 1}, {4, 0, 1}, {2, 3, 1}};
  // EXPECT_DOUBLE_EQ and EXPECT_FLOAT_EQ allow four units in the last place; the float call is not
  // reseeded and continues from wherever the double call left the generator.
  std::srand(5);
  const Circle<double> d = enclosingCircle(makeAll<double>(three));
  EXPECT_DOUBLE_EQ(d[1], 0.8333333333333334);
  EXPECT_DOUBLE_EQ(d.radius, 3.1666666666666665);
  const Circle<float> f = enclosingCircle(makeAll<float>(three));
  EXPECT_FLOAT_EQ(f[1], 0.8333333f);
  EXPECT_FLOAT_EQ(f.radius, 3.1666667f);
  std::srand(5);
  EXPECT_TRUE(near(enclosingCircle(makeAll<double>({{1, 2, 3}})), {1, 2, 3}, 0));
}

TEST(EnclosingCircle, EmptyListDrawsNothing) {
  std::srand(3);
  const Circle<double> got = enclosingCircle(std::vector<Circle<double>>());
  EXPECT_TRUE(near(got, {0, 0, 0}, 0));
  // With zero draws expected, the next value must be the very first draw after std::srand(3).
  EXPECT_TRUE(drewExactly(3, 0));
}

TEST(EnclosingCircle, HighestDrawLosesNoCircle) {
  // A seed whose first draw is 32767, the draw that gives j = i before the cap.
  unsigned int seed = 1;
  // Reseeds for each seed upward until its first randomDraw is RANDOM_DRAW_MAX; the assertion ends
  // the test as a failure if ten million seeds pass without one.
  for (;; ++seed) {
    std::srand(seed);
    if (randomDraw() == RANDOM_DRAW_MAX)
      break;
    ASSERT_LT(seed, 10000000u);
  }
  // Reseeding with the found seed makes enclosingCircle start from the state whose first draw is
  // the highest.
  std::srand(seed);
  EXPECT_TRUE(near(enclosingCircle(makeAll<double>({{0, 0, 1}, {4, 0, 1}})), {2, 0, 3}, 1e-12));
  std::srand(seed);
  EXPECT_TRUE(near(enclosingCircle(makeAll<float>({{0, 0, 1}, {4, 0, 1}})), {2, 0, 3}, 1e-6));
}

// The radius of the smallest enclosing circle, found independently: the largest far side
// max_i(|c - c_i| + r_i) is convex in the centre c, so nested ternary searches minimise it.
double bruteForceRadius(const std::vector<C3> &cs) {
  // The farthest reach of any input circle from a candidate centre, which is the enclosing radius
  // needed there.
  const auto farSide = [&](double x, double y) {
    double m = 0;
    for (const C3 &c : cs)
      m = std::max(m, std::hypot(x - c.x, y - c.y) + c.r);
    return m;
  };
  // The minimum over y for a fixed x; minimising a convex function over one coordinate leaves it
  // convex in the other, which the outer search over x relies on.
  const auto bestForX = [&](double x) {
    double lo = -200, hi = 200;
    // Each pass keeps two thirds of the interval, so 100 passes shrink the width of 400 to about
    // 1e-15; the range holds every centre the random test draws, whose coordinates lie in [-50,
    // 50].
    for (int k = 0; k < 100; ++k) {
      const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
      if (farSide(x, a) < farSide(x, b))
        hi = b;
      else
        lo = a;
    }
    return farSide(x, (lo + hi) / 2);
  };
  double lo = -200, hi = 200;
  for (int k = 0; k < 100; ++k) {
    const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
    if (bestForX(a) < bestForX(b))
      hi = b;
    else
      lo = a;
  }
  return bestForX((lo + hi) / 2);
}

TEST(EnclosingCircle, RandomListsGiveTheSmallestEnclosingCircle) {
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> coord(-50, 50), radius(0, 10);
  for (int list = 0; list < 60; ++list) {
    // Between 1 and 25 circles per list; every fourth list holds only points, with radius 0.
    std::vector<C3> cs(1 + random() % 25);
    for (C3 &c : cs)
      c = {coord(random), coord(random), list % 4 == 0 ? 0.0 : radius(random)};
    const Circle<double> got = enclosingCircle(makeAll<double>(cs));
    for (const C3 &c : cs)
      ASSERT_TRUE(encloses(got, make<double>(c), 1e-9)) << "list " << list;
    // Enclosure alone would also pass a circle that is too large, so the independent brute-force
    // radius checks that the result is the smallest.
    EXPECT_NEAR(got.radius, bruteForceRadius(cs), 1e-6) << "list " << list;
    const Circle<float> gotFloat = enclosingCircle(makeAll<float>(cs));
    for (const C3 &c : cs)
      ASSERT_TRUE(encloses(gotFloat, make<float>(c), 1e-3)) << "list " << list;
    // The float result is compared with the double one, not with the brute force, under a looser
    // tolerance.
    EXPECT_NEAR(gotFloat.radius, got.radius, 1e-3) << "list " << list;
  }
}

// A long list: the nesting of the process steps is as deep as the list is long.
TEST(EnclosingCircle, HundredThousandCircles) {
  std::mt19937 random(99);
  std::uniform_real_distribution<double> unit(-1, 1), radius(0, 0.01);
  std::vector<C3> cs(100000);
  for (C3 &c : cs)
    c = {unit(random) * 1000, unit(random) * 1000, radius(random)};
  std::srand(1);
  const Circle<double> got = enclosingCircle(makeAll<double>(cs));
  // One draw for each of the 100000 circles.
  EXPECT_TRUE(drewExactly(1, cs.size()));
  for (const C3 &c : cs)
    ASSERT_TRUE(encloses(got, make<double>(c), 1e-9));
  // Every centre lies in the square of half side 1000 and every radius is at most 0.01, so the
  // origin-centred circle of radius 1000·√2 + 0.01 encloses all, and the smallest cannot be
  // larger.
  EXPECT_LT(got.radius, 1000 * std::sqrt(2.0) + 0.02);
  const Circle<float> gotFloat = enclosingCircle(makeAll<float>(cs));
  for (const C3 &c : cs)
    ASSERT_TRUE(encloses(gotFloat, make<float>(c), 1e-2));
}

TEST(EnclosingCircle, ValuesThatAreNotFiniteAreLeftOut) {
  const double NaN = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Only (0, 0, 1) and (4, 0, 1) are finite, so the answer is their circle (2, 0, 3), yet
  // drewExactly still expects five draws, one per entry.
  const std::vector<C3> mixed = {{0, 0, 1}, {NaN, 0, 1}, {4, 0, 1}, {0, inf, 0}, {1, 1, NaN}};
  for (unsigned int seed : {1u, 2u, 3u}) {
    std::srand(seed);
    EXPECT_TRUE(near(enclosingCircle(makeAll<double>(mixed)), {2, 0, 3}, 1e-12));
    EXPECT_TRUE(drewExactly(seed, mixed.size()));
    EXPECT_TRUE(near(enclosingCircle(makeAll<float>(mixed)), {2, 0, 3}, 1e-6));
  }
  // With no finite circle left the result is the zero circle, exactly.
  EXPECT_TRUE(near(enclosingCircle(makeAll<double>({{NaN, NaN, NaN}, {inf, 0, 0}})), {0, 0, 0}, 0));
}

TEST(EnclosingCircle, HugeExtentStillGivesAFiniteEnclosingCircle) {
  // Squares of these overflow single precision inside the closed forms.
  const std::vector<C3> far = {{1e30, 0, 1}, {-1e30, 0, 1}, {0, 1e30, 1}, {0, -1e30, 1e29}};
  const Circle<float> got = enclosingCircle(makeAll<float>(far));
  ASSERT_TRUE(std::isfinite(got[0]) && std::isfinite(got[1]) && std::isfinite(got.radius));
  for (const C3 &c : far)
    EXPECT_TRUE(encloses(got, make<float>(c), 1e25));
  // Any enclosing circle needs a radius of at least 1e30 + 1, and the one at the origin with
  // radius 1.1e30 already encloses all four, so 3e30 rejects results far from the smallest.
  EXPECT_LT(got.radius, 3e30);
}

} // namespace
