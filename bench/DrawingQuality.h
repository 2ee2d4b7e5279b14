#ifndef DRAVON_BENCH_DRAWINGQUALITY_H
#define DRAVON_BENCH_DRAWINGQUALITY_H
// The quality of a drawing as the view shows it, level by level: node boxes that overlap, and
// proper crossings of edge polylines. One level is one graph drawn in one frame: the quotient
// graph, or the inside of one meta-node (drawn in its own coordinates, then fitted into the
// meta-node's box). A peer's drawing of the whole network is one level with straight edges.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace drawingquality {

struct Point {
  double x, y;
};
struct Box {
  double x, y, w, h; // centre and size
};
/// An edge as drawn: its ends (indices into the level's boxes) and its polyline from the
/// source's centre through its bends to the target's centre.
struct Line {
  size_t source, target;
  std::vector<Point> points;
};
struct Level {
  std::vector<Box> boxes;
  std::vector<Line> lines;
};

struct Counts {
  unsigned long long overlaps = 0;  // pairs of boxes of one level overlapping with positive area
  unsigned long long crossings = 0; // pairs of segments of two edges of one level that cross
                                    // properly (edges sharing an end not counted)
  Counts &operator+=(const Counts &o) {
    overlaps += o.overlaps;
    crossings += o.crossings;
    return *this;
  }
};

namespace detail {
inline double orient(const Point &a, const Point &b, const Point &c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}
/// Strictly crossing segments: each one's ends on opposite sides of the other's line.
inline bool properCross(const Point &a, const Point &b, const Point &c, const Point &d) {
  const double d1 = orient(a, b, c), d2 = orient(a, b, d), d3 = orient(c, d, a), d4 = orient(c, d, b);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}
} // namespace detail

/// Overlaps and crossings of one level, by a sweep over x (boxes and segments sorted by their
/// left end): about linear in the elements plus the pairs whose x ranges meet.
inline Counts measure(const Level &level) {
  Counts counts;
  const double eps = 1e-6;
  {
    std::vector<size_t> order(level.boxes.size());
    for (size_t i = 0; i < order.size(); ++i)
      order[i] = i;
    auto left = [&](size_t i) { return level.boxes[i].x - level.boxes[i].w / 2; };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return left(a) < left(b); });
    for (size_t i = 0; i < order.size(); ++i) {
      const Box &a = level.boxes[order[i]];
      const double right = a.x + a.w / 2;
      for (size_t j = i + 1; j < order.size() && left(order[j]) < right - eps; ++j) {
        const Box &b = level.boxes[order[j]];
        if (std::min(a.y + a.h / 2, b.y + b.h / 2) - std::max(a.y - a.h / 2, b.y - b.h / 2) > eps)
          ++counts.overlaps;
      }
    }
  }
  struct Segment {
    Point a, b;
    size_t line;
    double minX, maxX;
  };
  std::vector<Segment> segments;
  for (size_t l = 0; l < level.lines.size(); ++l) {
    const std::vector<Point> &p = level.lines[l].points;
    for (size_t k = 0; k + 1 < p.size(); ++k)
      segments.push_back({p[k], p[k + 1], l, std::min(p[k].x, p[k + 1].x), std::max(p[k].x, p[k + 1].x)});
  }
  std::sort(segments.begin(), segments.end(), [](const Segment &a, const Segment &b) { return a.minX < b.minX; });
  for (size_t i = 0; i < segments.size(); ++i) {
    const Segment &s = segments[i];
    const Line &ls = level.lines[s.line];
    for (size_t j = i + 1; j < segments.size() && segments[j].minX <= s.maxX; ++j) {
      const Segment &t = segments[j];
      if (t.line == s.line)
        continue;
      const Line &lt = level.lines[t.line];
      if (ls.source == lt.source || ls.source == lt.target || ls.target == lt.source || ls.target == lt.target)
        continue;
      if (std::max(std::min(s.a.y, s.b.y), std::min(t.a.y, t.b.y)) > std::min(std::max(s.a.y, s.b.y), std::max(t.a.y, t.b.y)))
        continue;
      if (detail::properCross(s.a, s.b, t.a, t.b))
        ++counts.crossings;
    }
  }
  return counts;
}

} // namespace drawingquality
#endif
