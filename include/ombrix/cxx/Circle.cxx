// Bodies of Circle and of the enclosing-circle computations.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include <ombrix/Random.h>

template <typename Obj> bool obx::Circle<Obj>::isIncludeIn(const Circle &c) const {
  const Vector<Obj, 2> d = c - *this;
  return c.radius >= d.norm() + radius;
}

namespace obx {
namespace detail {

template <typename Obj> bool isFiniteCircle(const Circle<Obj> &c) {
  return std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c.radius);
}

// Whether outer contains inner, allowing `slack` for rounding.
template <typename Obj> bool containsWithin(const Circle<Obj> &outer, const Circle<Obj> &inner, const Obj slack) {
  const Vector<Obj, 2> d = inner - outer;
  return d.norm() + inner.radius <= outer.radius + slack;
}

// The circle that touches c1, c2 and c3 from inside, from the closed form: with
// dist((x, y), ci) = R - ri for the three circles, subtracting the first squared equation from
// the other two leaves x and y linear in R, and the first equation then a quadratic
// Qa R^2 + 2 Qb R + Qc = 0 (all multiplied by the centres' determinant squared).
//
// The usual case (N = sqrt(D) + 2 Qb >= 0, Qa < 0) takes the larger root. The closed form fails
// when N < 0 (the wanted circle is then the other root, or there is none), D < 0, or the centres
// are collinear or Qa = 0 (divisions by zero). Whenever its result is not finite or does not
// enclose the three circles, the smallest enclosing circle of the three is taken instead: the
// smallest of the quadratic's roots and the three pairs' enclosing circles that encloses all
// three, or, should rounding reject them all, the enclosing circle of one pair grown around the
// third. The result is always finite for finite input of representable extent.
template <typename Obj>
Circle<Obj> threeCircleStep(const Circle<Obj> &C1, const Circle<Obj> &C2, const Circle<Obj> &C3) {
  const Obj x1 = C1[0], y1 = C1[1], r1 = C1.radius;
  const Obj x2 = C2[0], y2 = C2[1], r2 = C2.radius;
  const Obj x3 = C3[0], y3 = C3[1], r3 = C3.radius;

  const Obj a2 = x2 - x1, b2 = y2 - y1, c2 = r2 - r1;
  const Obj a3 = x3 - x1, b3 = y3 - y1, c3 = r3 - r1;
  const Obj s1 = x1 * x1 + y1 * y1 - r1 * r1;
  const Obj k2 = ((x2 * x2 + y2 * y2 - r2 * r2) - s1) / 2;
  const Obj k3 = ((x3 * x3 + y3 * y3 - r3 * r3) - s1) / 2;
  const Obj delta = a2 * b3 - a3 * b2;
  const Obj X0 = k2 * b3 - k3 * b2, XR = c2 * b3 - c3 * b2;
  const Obj Y0 = a2 * k3 - a3 * k2, YR = a2 * c3 - a3 * c2;
  const Obj U = X0 - x1 * delta, V = Y0 - y1 * delta;
  const Obj delta2 = delta * delta;
  const Obj Qa = XR * XR + YR * YR - delta2;
  const Obj Qb = U * XR + V * YR + r1 * delta2;
  const Obj F12 = (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2) - (r1 - r2) * (r1 - r2);
  const Obj F13 = (x1 - x3) * (x1 - x3) + (y1 - y3) * (y1 - y3) - (r1 - r3) * (r1 - r3);
  const Obj F23 = (x2 - x3) * (x2 - x3) + (y2 - y3) * (y2 - y3) - (r2 - r3) * (r2 - r3);
  const Obj D = delta2 * F12 * F13 * F23;
  const Obj sqrtD = std::sqrt(D);
  const Obj N = sqrtD + 2 * Qb;

  Obj scale = 0;
  for (const Circle<Obj> *c : {&C1, &C2, &C3})
    scale = std::max(scale, std::fabs((*c)[0]) + std::fabs((*c)[1]) + std::fabs(c->radius));
  const auto enclosesAll = [&](const Circle<Obj> &c) {
    if (!isFiniteCircle(c))
      return false;
    const Obj slack = 128 * std::numeric_limits<Obj>::epsilon() * std::max(scale, std::fabs(c.radius));
    return containsWithin(c, C1, slack) && containsWithin(c, C2, slack) && containsWithin(c, C3, slack);
  };
  const auto circleOfRadius = [&](const Obj R) { return Circle<Obj>((X0 + XR * R) / delta, (Y0 + YR * R) / delta, R); };

  if (N >= 0) {
    const Circle<Obj> usual = circleOfRadius(N / (-2 * Qa));
    if (enclosesAll(usual))
      return usual;
  }

  bool found = false;
  Circle<Obj> best;
  const auto consider = [&](const Circle<Obj> &c) {
    if ((!found || c.radius < best.radius) && enclosesAll(c)) {
      best = c;
      found = true;
    }
  };
  if (delta != 0) {
    if (Qa != 0 && D >= 0) {
      consider(circleOfRadius(-(sqrtD + 2 * Qb) / (2 * Qa)));
      consider(circleOfRadius((sqrtD - 2 * Qb) / (2 * Qa)));
    } else if (Qa == 0 && Qb != 0) {
      const Obj Qc = U * U + V * V - r1 * r1 * delta2;
      consider(circleOfRadius(-Qc / (2 * Qb)));
    }
  }
  consider(enclosingCircle(C1, C2));
  consider(enclosingCircle(C1, C3));
  consider(enclosingCircle(C2, C3));
  if (found)
    return best;
  return enclosingCircle(enclosingCircle(C1, C2), C3);
}

// A finite circle around every finite circle of the list, not the smallest: the box around
// them, its centre, and the farthest far side. Used only when rounding overflowed.
template <typename Obj> Circle<Obj> boundingCircle(const std::vector<Circle<Obj>> &circles) {
  Obj lowX = std::numeric_limits<Obj>::max(), lowY = lowX, highX = -lowX, highY = -lowX;
  bool any = false;
  for (const Circle<Obj> &c : circles) {
    if (!isFiniteCircle(c))
      continue;
    const Obj r = std::max(c.radius, Obj(0));
    lowX = std::min(lowX, c[0] - r);
    lowY = std::min(lowY, c[1] - r);
    highX = std::max(highX, c[0] + r);
    highY = std::max(highY, c[1] + r);
    any = true;
  }
  if (!any)
    return Circle<Obj>();
  Circle<Obj> result(lowX / 2 + highX / 2, lowY / 2 + highY / 2, 0);
  for (const Circle<Obj> &c : circles)
    if (isFiniteCircle(c))
      result.radius = std::max(result.radius, std::hypot(c[0] - result[0], c[1] - result[1]) + c.radius);
  return result;
}

// Working state of one call of the list form of enclosingCircle.
//
// The circle indices sit in `ring`, a circular queue of n + 1 slots. The three process levels
// hold 0, 1 or 2 support circles. Each level takes the index at the end of the queue, solves the
// shortened queue at the same level, then tests the taken circle against the result: a circle
// inside goes back to the end, a circle outside is held as the next support circle (level 2
// places it with the three-circle step) and then moves to the front, where the enclosing levels'
// passes meet it first. That nesting is as deep as the queue is long, so it runs on an explicit
// stack of pending steps (at most one per index), in exactly the order the nested calls would.
template <typename Obj> class OptimumCircleHull {
public:
  explicit OptimumCircleHull(const std::vector<Circle<Obj>> &circles)
      : circles(circles), n(circles.size()), ring(n + 1), first(0), last(n - 1), support1(0), support2(0) {
    for (std::size_t i = 0; i < n; ++i)
      ring[i] = i;
    ring[n] = 0;
  }

  // Exactly n draws: for i from n down to 1, exchange slot i - 1 with a slot j drawn in 0..i-1.
  void shuffle() {
    static const float drawDivisor = 32767.0f;
    for (std::size_t i = n; i >= 1; --i) {
      const double v = randomDraw();
      std::size_t j = static_cast<std::size_t>(v * static_cast<double>(i) / static_cast<double>(drawDivisor));
      if (j > i - 1)
        j = i - 1;
      std::swap(ring[j], ring[i - 1]);
    }
  }

  void process0() {
    enum Step : unsigned char { ENTER0, ENTER1, ENTER2, TEST0, TEST1, TEST2, TO_FRONT };
    struct Pending {
      std::size_t k;
      Step step;
    };
    std::vector<Pending> pending;
    pending.reserve(n + 1);
    pending.push_back({0, ENTER0});
    while (!pending.empty()) {
      const Pending p = pending.back();
      pending.pop_back();
      switch (p.step) {
      case ENTER0:
      case ENTER1:
      case ENTER2: {
        const int level = p.step - ENTER0;
        if (queueIsEmpty()) {
          optimum = startValue(level);
          break;
        }
        const std::size_t k = takeFromEnd();
        pending.push_back({k, static_cast<Step>(TEST0 + level)});
        pending.push_back({0, p.step});
        break;
      }
      case TEST0:
      case TEST1:
      case TEST2: {
        const Circle<Obj> &c = circles[p.k];
        // A circle that is not finite cannot be enclosed: it is left out.
        if (!isFiniteCircle(c) || c.isIncludeIn(optimum)) {
          putBackAtEnd(p.k);
          break;
        }
        if (p.step == TEST0) {
          support1 = p.k;
          pending.push_back({p.k, TO_FRONT});
          pending.push_back({0, ENTER1});
        } else if (p.step == TEST1) {
          support2 = p.k;
          pending.push_back({p.k, TO_FRONT});
          pending.push_back({0, ENTER2});
        } else {
          optimum = threeCircleStep(circles[support1], circles[support2], c);
          moveToFront(p.k);
        }
        break;
      }
      case TO_FRONT:
        moveToFront(p.k);
        break;
      }
    }
  }

  Circle<Obj> optimum;

private:
  Circle<Obj> startValue(const int level) const {
    if (level == 0)
      return Circle<Obj>();
    if (level == 1)
      return circles[support1];
    return enclosingCircle(circles[support1], circles[support2]);
  }
  bool queueIsEmpty() const { return (last + 1) % (n + 1) == first; }
  std::size_t takeFromEnd() {
    const std::size_t k = ring[last];
    last = (last + n) % (n + 1);
    return k;
  }
  void putBackAtEnd(const std::size_t k) {
    last = (last + 1) % (n + 1);
    ring[last] = k;
  }
  void moveToFront(const std::size_t k) {
    first = (first + n) % (n + 1);
    ring[first] = k;
  }

  const std::vector<Circle<Obj>> &circles;
  const std::size_t n;
  std::vector<std::size_t> ring;
  std::size_t first, last;
  std::size_t support1, support2;
};

} // namespace detail
} // namespace obx

template <typename Obj> obx::Circle<Obj> obx::enclosingCircle(const Circle<Obj> &c1, const Circle<Obj> &c2) {
  const bool finite1 = detail::isFiniteCircle(c1), finite2 = detail::isFiniteCircle(c2);
  if (!finite1 || !finite2)
    return finite1 ? c1 : (finite2 ? c2 : Circle<Obj>());
  // One inside the other: the outer one (the far-sides diameter would miss part of it).
  if (c2.isIncludeIn(c1))
    return c1;
  if (c1.isIncludeIn(c2))
    return c2;
  const Vector<Obj, 2> d = c2 - c1;
  const Obj L = d.norm();
  if (L == 0) // unreachable after the inclusion tests, kept against a division by zero
    return Circle<Obj>(c1, std::max(c1.radius, c2.radius));
  const Vector<Obj, 2> u = d / L;
  const Vector<Obj, 2> p1 = c1 - u * c1.radius; // the point of c1 farthest from c2
  const Vector<Obj, 2> p2 = c2 + u * c2.radius; // the point of c2 farthest from c1
  return Circle<Obj>((p1 + p2) / Obj(2.0), (p2 - p1).norm() * Obj(0.5));
}

template <typename Obj> obx::Circle<Obj> obx::enclosingCircle(const std::vector<Circle<Obj>> &circles) {
  if (circles.empty())
    return Circle<Obj>();
  detail::OptimumCircleHull<Obj> hull(circles);
  hull.shuffle();
  hull.process0();
  if (!detail::isFiniteCircle(hull.optimum)) // the extent overflowed the closed forms
    return detail::boundingCircle(circles);
  return hull.optimum;
}
