#ifndef OBX_TESTS_DRAWINGCHECKS_H
#define OBX_TESTS_DRAWINGCHECKS_H
// Quality measures of a drawing shared by the tests and the benchmarks: edge polylines (bends
// included) and the proper crossings among them.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>

namespace drawing {

struct Point {
  double x, y;
};

/// One edge as a polyline from its source through its bends to its target, with its two ends.
struct Polyline {
  unsigned source, target;
  std::vector<Point> points;
};

inline Polyline polylineOf(const obx::Graph *g, obx::edge e, const obx::LayoutProperty *layout) {
  Polyline p;
  const obx::node s = g->getEdgeSource(e), t = g->getEdgeTarget(e);
  p.source = s.id;
  p.target = t.id;
  const obx::Coord cs = layout->getNodeValue(s), ct = layout->getNodeValue(t);
  p.points.push_back({cs.getX(), cs.getY()});
  for (const obx::Coord &c : layout->getEdgeValue(e))
    p.points.push_back({c.getX(), c.getY()});
  p.points.push_back({ct.getX(), ct.getY()});
  return p;
}

namespace detail {
inline double cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
/// Whether segments ab and cd cross at one point inside both (touching ends and collinear
/// overlaps are not counted).
inline bool properCross(Point a, Point b, Point c, Point d) {
  const double eps = 1e-9;
  const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  return ((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps)) && ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps));
}
} // namespace detail

/// The number of pairs of segments of different polylines that cross properly, pairs of
/// polylines sharing an end left out; with firstPair, the first crossing pair of polylines.
/// Segments are bucketed in a grid of cells, so sparse drawings are counted in about linear time.
inline size_t countCrossings(const std::vector<Polyline> &lines, std::pair<size_t, size_t> *firstPair = nullptr) {
  struct Segment {
    Point a, b;
    size_t line;
  };
  std::vector<Segment> segments;
  double minX = 0, minY = 0, maxX = 0, maxY = 0, total = 0;
  bool first = true;
  for (size_t i = 0; i < lines.size(); ++i)
    for (size_t j = 0; j + 1 < lines[i].points.size(); ++j) {
      const Point a = lines[i].points[j], b = lines[i].points[j + 1];
      segments.push_back({a, b, i});
      for (Point p : {a, b}) {
        if (first || p.x < minX)
          minX = p.x;
        if (first || p.y < minY)
          minY = p.y;
        if (first || p.x > maxX)
          maxX = p.x;
        if (first || p.y > maxY)
          maxY = p.y;
        first = false;
      }
      total += std::fabs(a.x - b.x) + std::fabs(a.y - b.y);
    }
  if (segments.empty())
    return 0;
  const double cell = std::max(1e-6, std::max(total / segments.size(), std::max(maxX - minX, maxY - minY) / 1024));
  std::map<std::pair<long long, long long>, std::vector<size_t>> grid;
  for (size_t i = 0; i < segments.size(); ++i) {
    const Segment &s = segments[i];
    const long long x0 = static_cast<long long>(std::floor((std::min(s.a.x, s.b.x) - minX) / cell));
    const long long x1 = static_cast<long long>(std::floor((std::max(s.a.x, s.b.x) - minX) / cell));
    const long long y0 = static_cast<long long>(std::floor((std::min(s.a.y, s.b.y) - minY) / cell));
    const long long y1 = static_cast<long long>(std::floor((std::max(s.a.y, s.b.y) - minY) / cell));
    for (long long x = x0; x <= x1; ++x)
      for (long long y = y0; y <= y1; ++y)
        grid[{x, y}].push_back(i);
  }
  std::map<std::pair<size_t, size_t>, bool> seen;
  size_t count = 0;
  for (const auto &c : grid)
    for (size_t i = 0; i < c.second.size(); ++i)
      for (size_t j = i + 1; j < c.second.size(); ++j) {
        const Segment &p = segments[c.second[i]], &q = segments[c.second[j]];
        if (p.line == q.line)
          continue;
        const Polyline &lp = lines[p.line], &lq = lines[q.line];
        if (lp.source == lq.source || lp.source == lq.target || lp.target == lq.source || lp.target == lq.target)
          continue;
        const std::pair<size_t, size_t> key(std::min(c.second[i], c.second[j]), std::max(c.second[i], c.second[j]));
        if (seen.count(key))
          continue;
        seen[key] = true;
        if (detail::properCross(p.a, p.b, q.a, q.b)) {
          if (count == 0 && firstPair != nullptr)
            *firstPair = {p.line, q.line};
          ++count;
        }
      }
  return count;
}

} // namespace drawing
#endif
