// The drawing-quality counts and the peer adapters of the benchmarks (see LayoutQuality.h).
#include "LayoutQuality.h"
#include "ModelGraphs.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <unordered_map>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <graphviz/cgraph.h>

#include <ombrix/ForEach.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/ombrix.h>

namespace layoutquality {

namespace {

double orient(const Point &a, const Point &b, const Point &c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

struct Segment {
  Point a, b;
  size_t line;
};

std::vector<Segment> segmentsOf(const Level &level) {
  std::vector<Segment> segments;
  for (size_t l = 0; l < level.lines.size(); ++l) {
    const Line &line = level.lines[l];
    if (line.source == line.target)
      continue;
    for (size_t k = 0; k + 1 < line.points.size(); ++k)
      segments.push_back({line.points[k], line.points[k + 1], l});
  }
  return segments;
}

bool adjacent(const Level &level, size_t a, size_t b) {
  const Line &s = level.lines[a], &t = level.lines[b];
  return a == b || s.source == t.source || s.source == t.target || s.target == t.source || s.target == t.target;
}

/// Whether two segments cross at a point interior to both: each one's ends strictly on opposite
/// sides of the other's line. Symmetric in its two segments.
bool properCross(const Segment &s, const Segment &t) {
  if (std::max(std::min(s.a.x, s.b.x), std::min(t.a.x, t.b.x)) > std::min(std::max(s.a.x, s.b.x), std::max(t.a.x, t.b.x)) ||
      std::max(std::min(s.a.y, s.b.y), std::min(t.a.y, t.b.y)) > std::min(std::max(s.a.y, s.b.y), std::max(t.a.y, t.b.y)))
    return false;
  const double d1 = orient(s.a, s.b, t.a), d2 = orient(s.a, s.b, t.b);
  const double d3 = orient(t.a, t.b, s.a), d4 = orient(t.a, t.b, s.b);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

/// The positive-area intersection of two boxes, the same test for both counts.
bool boxesOverlap(const Box &a, const Box &b) {
  const double w = std::min(a.x + a.w / 2, b.x + b.w / 2) - std::max(a.x - a.w / 2, b.x - b.w / 2);
  const double h = std::min(a.y + a.h / 2, b.y + b.h / 2) - std::max(a.y - a.h / 2, b.y - b.h / 2);
  return w > 0 && h > 0;
}

/// A uniform grid of side x side cells over a rectangle, with the items of each cell in
/// compressed rows (items entered in increasing order stay in that order).
struct Grid {
  double minX = 0, minY = 0, cellW = 1, cellH = 1;
  int side = 1;
  int cellX(double x) const {
    const double c = std::floor((x - minX) / cellW);
    return c < 0 ? 0 : c >= side ? side - 1 : static_cast<int>(c);
  }
  int cellY(double y) const {
    const double c = std::floor((y - minY) / cellH);
    return c < 0 ? 0 : c >= side ? side - 1 : static_cast<int>(c);
  }
  size_t cell(int cx, int cy) const { return static_cast<size_t>(cx) * static_cast<size_t>(side) + static_cast<size_t>(cy); }

  std::vector<size_t> start; // side^2 + 1 offsets into items
  std::vector<unsigned> items;
  /// Fills the rows: visit(i, add) calls add(cell) for every cell of item i.
  void fill(size_t count, const std::function<void(size_t, const std::function<void(size_t)> &)> &visit) {
    start.assign(static_cast<size_t>(side) * side + 1, 0);
    for (size_t i = 0; i < count; ++i)
      visit(i, [&](size_t c) { ++start[c + 1]; });
    for (size_t c = 1; c < start.size(); ++c)
      start[c] += start[c - 1];
    items.resize(start.back());
    std::vector<size_t> next(start.begin(), start.end() - 1);
    for (size_t i = 0; i < count; ++i)
      visit(i, [&](size_t c) { items[next[c]++] = static_cast<unsigned>(i); });
  }
};

Grid gridOver(double minX, double minY, double maxX, double maxY, size_t count, double maxSide = 1024) {
  Grid grid;
  grid.side = static_cast<int>(
      std::max(1.0, std::min({1024.0, maxSide, std::ceil(std::sqrt(static_cast<double>(count)))})));
  grid.minX = minX;
  grid.minY = minY;
  grid.cellW = std::max(maxX - minX, 1e-9) / grid.side;
  grid.cellH = std::max(maxY - minY, 1e-9) / grid.side;
  return grid;
}

} // namespace

unsigned long long countCrossingsBruteForce(const Level &level) {
  const std::vector<Segment> segments = segmentsOf(level);
  unsigned long long count = 0;
  for (size_t i = 0; i < segments.size(); ++i)
    for (size_t j = i + 1; j < segments.size(); ++j)
      if (!adjacent(level, segments[i].line, segments[j].line) && properCross(segments[i], segments[j]))
        ++count;
  return count;
}

namespace {

/// The segments in increasing order of their left ends: those ends alone (the sweep's stop test),
/// then each segment with what its pair test reads, packed in 64 bytes (node and edge indices
/// fit 32 bits: no drawing measured has 2^32 of them).
struct Swept {
  std::vector<double> left;
  struct Item {
    double right, y0, y1;
    Point a, b;
    uint32_t line, source, target;
  };
  std::vector<Item> items;
};

Swept sweptOf(const Level &level, const std::vector<Segment> &segments) {
  std::vector<size_t> order(segments.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  auto leftOf = [&](size_t i) { return std::min(segments[i].a.x, segments[i].b.x); };
  std::sort(order.begin(), order.end(), [&](size_t p, size_t q) { return leftOf(p) < leftOf(q); });
  Swept swept;
  swept.left.reserve(order.size());
  swept.items.reserve(order.size());
  for (size_t i : order) {
    const Segment &s = segments[i];
    const Line &line = level.lines[s.line];
    swept.left.push_back(leftOf(i));
    swept.items.push_back({std::max(s.a.x, s.b.x), std::min(s.a.y, s.b.y), std::max(s.a.y, s.b.y), s.a, s.b,
                           static_cast<uint32_t>(s.line), static_cast<uint32_t>(line.source),
                           static_cast<uint32_t>(line.target)});
  }
  return swept;
}

/// The pairs the sweep tests: for each segment, those after it whose left end is not right of its
/// right end.
unsigned long long sweepPairs(const Swept &swept) {
  unsigned long long pairs = 0;
  const std::vector<double> &left = swept.left;
  for (size_t i = 0; i < left.size(); ++i)
    pairs += static_cast<size_t>(std::upper_bound(left.begin() + i + 1, left.end(), swept.items[i].right) - left.begin()) -
             i - 1;
  return pairs;
}

/// Every pair of segments whose x extents meet, tested with the brute force's predicate: the
/// same count, at the cost of those pairs (the square of the segments for long chords, but with
/// a small constant, where the grid would enter every chord in hundreds of cells).
unsigned long long sweepCrossings(const Swept &swept) {
  unsigned long long count = 0;
  const size_t n = swept.left.size();
  for (size_t i = 0; i < n; ++i) {
    const Swept::Item &p = swept.items[i];
    for (size_t j = i + 1; j < n && swept.left[j] <= p.right; ++j) {
      const Swept::Item &q = swept.items[j];
      if (q.y0 > p.y1 || p.y0 > q.y1 || p.line == q.line || p.source == q.source || p.source == q.target ||
          p.target == q.source || p.target == q.target)
        continue;
      // properCross's orientation tests (its extent test is passed: the x extents meet by the
      // sweep's order, the y extents just above).
      const double d1 = orient(p.a, p.b, q.a), d2 = orient(p.a, p.b, q.b);
      const double d3 = orient(q.a, q.b, p.a), d4 = orient(q.a, q.b, p.b);
      count += ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
    }
  }
  return count;
}

/// The grid's count; when swept is given and its sweep tests fewer pairs than the grid's cells
/// hold, the sweep's instead.
unsigned long long gridCrossings(const Level &level, const std::vector<Segment> &segments,
                                 const Swept *swept, unsigned long long sweep) {
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const Segment &s : segments)
    for (const Point &p : {s.a, s.b}) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
  Grid grid = gridOver(minX, minY, maxX, maxY, segments.size());
  // The track of a segment is widened by far more than the rounding of a crossing point, so that
  // the cell of a computed crossing point is always one of both segments' cells.
  const double pad = 1e-9 * std::max({maxX - minX, maxY - minY, std::fabs(minX), std::fabs(maxX), std::fabs(minY),
                                      std::fabs(maxY), 1e-300});
  auto cellsOf = [&](size_t i, const std::function<void(size_t)> &add) {
    const Segment &s = segments[i];
    const double x0 = std::min(s.a.x, s.b.x), x1 = std::max(s.a.x, s.b.x);
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    for (int cx = grid.cellX(x0 - pad); cx <= grid.cellX(x1 + pad); ++cx) {
      // The part of the segment over this column, widened.
      double left = std::max(x0, grid.minX + cx * grid.cellW - pad);
      double right = std::min(x1, grid.minX + (cx + 1) * grid.cellW + pad);
      if (left > right)
        left = right = (left + right) / 2;
      double yLow = std::min(s.a.y, s.b.y), yHigh = std::max(s.a.y, s.b.y);
      if (dx != 0) {
        const double yl = s.a.y + (left - s.a.x) / dx * dy, yr = s.a.y + (right - s.a.x) / dx * dy;
        yLow = std::max(yLow, std::min(yl, yr));
        yHigh = std::min(yHigh, std::max(yl, yr));
      }
      for (int cy = grid.cellY(yLow - pad); cy <= grid.cellY(yHigh + pad); ++cy)
        add(grid.cell(cx, cy));
    }
  };
  if (swept != nullptr) {
    std::vector<unsigned long long> perCell(static_cast<size_t>(grid.side) * grid.side, 0);
    for (size_t i = 0; i < segments.size(); ++i)
      cellsOf(i, [&](size_t c) { ++perCell[c]; });
    unsigned long long pairs = 0;
    for (unsigned long long k : perCell)
      if (k > 1)
        pairs += k * (k - 1) / 2;
    if (sweep <= pairs)
      return sweepCrossings(*swept);
  }
  grid.fill(segments.size(), cellsOf);
  unsigned long long count = 0;
  for (size_t c = 0; c + 1 < grid.start.size(); ++c)
    for (size_t i = grid.start[c]; i < grid.start[c + 1]; ++i)
      for (size_t j = i + 1; j < grid.start[c + 1]; ++j) {
        const Segment &s = segments[grid.items[i]], &t = segments[grid.items[j]];
        if (adjacent(level, s.line, t.line) || !properCross(s, t))
          continue;
        const double d3 = orient(t.a, t.b, s.a), d4 = orient(t.a, t.b, s.b);
        const double k = d3 / (d3 - d4);
        // The crossing point, kept in both segments' boxes (where the true point lies).
        Point p{s.a.x + k * (s.b.x - s.a.x), s.a.y + k * (s.b.y - s.a.y)};
        p.x = std::min(std::max(p.x, std::max(std::min(s.a.x, s.b.x), std::min(t.a.x, t.b.x))),
                       std::min(std::max(s.a.x, s.b.x), std::max(t.a.x, t.b.x)));
        p.y = std::min(std::max(p.y, std::max(std::min(s.a.y, s.b.y), std::min(t.a.y, t.b.y))),
                       std::min(std::max(s.a.y, s.b.y), std::max(t.a.y, t.b.y)));
        if (grid.cell(grid.cellX(p.x), grid.cellY(p.y)) == c)
          ++count;
      }
  return count;
}

} // namespace

unsigned long long countCrossingsSweep(const Level &level) { return sweepCrossings(sweptOf(level, segmentsOf(level))); }

unsigned long long countCrossingsGrid(const Level &level) {
  const std::vector<Segment> segments = segmentsOf(level);
  return segments.size() < 2 ? 0 : gridCrossings(level, segments, nullptr, 0);
}

namespace {

/// A 64-bit FNV-1a digest of the edges as drawn (ends and points).
uint64_t digestOf(const Level &level) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void *data, size_t bytes) {
    const unsigned char *p = static_cast<const unsigned char *>(data);
    for (size_t i = 0; i < bytes; ++i)
      h = (h ^ p[i]) * 1099511628211ull;
  };
  for (const Line &line : level.lines) {
    mix(&line.source, sizeof line.source);
    mix(&line.target, sizeof line.target);
    const size_t count = line.points.size();
    mix(&count, sizeof count);
    mix(line.points.data(), count * sizeof(Point));
  }
  return h;
}

} // namespace

unsigned long long countCrossings(const Level &level) {
  const std::vector<Segment> segments = segmentsOf(level);
  if (segments.size() < 2)
    return 0;
  // Google Benchmark calls a case again as it grows the iteration count, and a deterministic
  // layout then draws the same thing: its count (seconds for long chords) is kept by digest.
  static std::unordered_map<uint64_t, unsigned long long> known;
  const bool worthKeeping = segments.size() >= 1000;
  const uint64_t digest = worthKeeping ? digestOf(level) : 0;
  if (worthKeeping) {
    const auto found = known.find(digest);
    if (found != known.end())
      return found->second;
  }
  // The sweep when it tests few pairs; else whichever of the sweep and the grid tests fewer.
  const Swept swept = sweptOf(level, segments);
  const unsigned long long sweep = sweepPairs(swept);
  const unsigned long long count =
      sweep <= 64 * segments.size() ? sweepCrossings(swept) : gridCrossings(level, segments, &swept, sweep);
  if (worthKeeping)
    known[digest] = count;
  return count;
}

unsigned long long countOverlapsBruteForce(const std::vector<Box> &boxes) {
  unsigned long long count = 0;
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j)
      count += boxesOverlap(boxes[i], boxes[j]);
  return count;
}

unsigned long long countOverlaps(const std::vector<Box> &boxes) {
  if (boxes.size() < 2)
    return 0;
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300, meanW = 0, meanH = 0;
  for (const Box &b : boxes) {
    minX = std::min(minX, b.x - b.w / 2), maxX = std::max(maxX, b.x + b.w / 2);
    minY = std::min(minY, b.y - b.h / 2), maxY = std::max(maxY, b.y + b.h / 2);
    meanW += std::fabs(b.w) / boxes.size(), meanH += std::fabs(b.h) / boxes.size();
  }
  // Cells no smaller than the mean box: boxes crowded on a circle, each over hundreds of small
  // cells, were entered in every one of them.
  double maxSide = 1024;
  if (meanW > 0)
    maxSide = std::min(maxSide, (maxX - minX) / meanW);
  if (meanH > 0)
    maxSide = std::min(maxSide, (maxY - minY) / meanH);
  Grid grid = gridOver(minX, minY, maxX, maxY, boxes.size(), std::floor(maxSide));
  auto range = [&](const Box &b, int &x0, int &x1, int &y0, int &y1) {
    x0 = grid.cellX(b.x - b.w / 2), x1 = grid.cellX(b.x + b.w / 2);
    y0 = grid.cellY(b.y - b.h / 2), y1 = grid.cellY(b.y + b.h / 2);
  };
  grid.fill(boxes.size(), [&](size_t i, const std::function<void(size_t)> &add) {
    int x0, x1, y0, y1;
    range(boxes[i], x0, x1, y0, y1);
    for (int cx = x0; cx <= x1; ++cx)
      for (int cy = y0; cy <= y1; ++cy)
        add(grid.cell(cx, cy));
  });
  unsigned long long count = 0;
  for (size_t c = 0; c + 1 < grid.start.size(); ++c)
    for (size_t i = grid.start[c]; i < grid.start[c + 1]; ++i)
      for (size_t j = i + 1; j < grid.start[c + 1]; ++j) {
        const Box &a = boxes[grid.items[i]], &b = boxes[grid.items[j]];
        if (!boxesOverlap(a, b))
          continue;
        // Counted in the first cell both ranges share.
        int ax0, ax1, ay0, ay1, bx0, bx1, by0, by1;
        range(a, ax0, ax1, ay0, ay1);
        range(b, bx0, bx1, by0, by1);
        if (grid.cell(std::max(ax0, bx0), std::max(ay0, by0)) == c)
          ++count;
      }
  return count;
}

double lengthSpread(const Level &level) {
  double sum = 0, squares = 0;
  size_t count = 0;
  for (const Line &line : level.lines) {
    if (line.source == line.target)
      continue;
    double length = 0;
    for (size_t k = 0; k + 1 < line.points.size(); ++k)
      length += std::hypot(line.points[k + 1].x - line.points[k].x, line.points[k + 1].y - line.points[k].y);
    sum += length;
    squares += length * length;
    ++count;
  }
  if (count == 0 || !(sum > 0))
    return 0;
  const double mean = sum / count;
  return std::sqrt(std::max(0.0, squares / count - mean * mean)) / mean;
}

Counts measure(const Level &level) {
  Counts counts;
  counts.overlaps = countOverlaps(level.boxes);
  counts.crossings = countCrossings(level);
  counts.spread = lengthSpread(level);
  return counts;
}

Level unitSquares(const Level &level) {
  double total = 0;
  size_t count = 0;
  for (const Line &line : level.lines)
    if (line.source != line.target) {
      const Box &a = level.boxes[line.source], &b = level.boxes[line.target];
      total += std::hypot(a.x - b.x, a.y - b.y);
      ++count;
    }
  const double scale = count > 0 && total > 0 ? count / total : 1.0;
  Level out = level;
  for (Box &b : out.boxes)
    b = {b.x * scale, b.y * scale, 0.3, 0.3};
  for (Line &line : out.lines)
    for (Point &p : line.points)
      p = {p.x * scale, p.y * scale};
  return out;
}

bool selfCheck(std::string &failure) {
  auto node = [](double x, double y) { return Box{x, y, 0, 0}; };
  auto straight = [](const Level &l, size_t s, size_t t) {
    return Line{s, t, {{l.boxes[s].x, l.boxes[s].y}, {l.boxes[t].x, l.boxes[t].y}}};
  };
  struct Case {
    const char *name;
    Level level;
    unsigned long long crossings, overlaps;
  };
  std::vector<Case> cases;
  {
    // A square with both diagonals: the diagonals cross once, the sides share ends.
    Level l;
    l.boxes = {node(0, 0), node(1, 0), node(1, 1), node(0, 1)};
    for (size_t a = 0; a < 4; ++a)
      for (size_t b = a + 1; b < 4; ++b)
        l.lines.push_back(straight(l, a, b));
    cases.push_back({"K4 on a square", l, 1, 0});
  }
  {
    // An end on another edge (T), collinear overlapping runs, edges meeting at a bend: none of
    // them crosses; one vertical edge crosses the first edge inside both.
    Level l;
    l.boxes = {node(0, 0), node(2, 0), node(1, 0), node(1, 1), node(3, 0),
               node(5, 0), node(0, 2), node(2, 2), node(0.5, -1), node(0.5, 1)};
    l.lines = {straight(l, 0, 1), straight(l, 2, 3), straight(l, 4, 5), Line{6, 7, {{0, 2}, {1, 0}, {2, 2}}},
               Line{4, 1, {{3, 0}, {1.5, 0}, {1.5, 0.001}, {2, 0}}}, straight(l, 8, 9)};
    cases.push_back({"touching and collinear", l, 1, 0});
  }
  {
    // A bent edge crossing a straight one twice; an edge sharing an end with the straight one (not
    // counted against it) crossing the bent one twice.
    Level l;
    l.boxes = {node(0, 0), node(4, 0), node(1, -1), node(3, -1), node(0, 5)};
    l.lines = {straight(l, 0, 1), Line{2, 3, {{1, -1}, {2, 1}, {3, -1}}}, Line{0, 4, {{0, 0}, {2, 0.5}, {0, 5}}}};
    cases.push_back({"bends", l, 2 + 2, 0});
  }
  {
    // Boxes: overlapping, touching (no area), nested, zero-size inside another.
    Level l;
    l.boxes = {{0, 0, 2, 2}, {1.5, 0, 2, 2}, {3.5, 0, 2, 2}, {10, 10, 6, 6}, {10, 10, 1, 1}, {11, 11, 0, 0}};
    cases.push_back({"boxes", l, 0, 1 + 1 + 0 + 0});
  }
  {
    // Chords of a regular 12-gon between every pair of vertices 5 apart: chord i-(i+5) crosses the
    // chords from the 4 vertices after i and from the 4 before i+5 not sharing an end: 8 each.
    Level l;
    for (int i = 0; i < 12; ++i)
      l.boxes.push_back(node(std::cos(i * std::acos(-1.0) / 6), std::sin(i * std::acos(-1.0) / 6)));
    for (size_t i = 0; i < 12; ++i)
      l.lines.push_back(straight(l, i, (i + 5) % 12));
    cases.push_back({"chords", l, 12 * 8 / 2, 0});
  }
  {
    // Vertical segments (one x for both ends), one drawn twice, crossed by a horizontal edge; a
    // vertical edge whose end lies on the horizontal one.
    Level l;
    l.boxes = {node(1, -1), node(1, 1), node(2, -1), node(2, 1), node(0, 0), node(4, 0), node(3, 0), node(3, 2)};
    l.lines = {straight(l, 0, 1), straight(l, 0, 1), straight(l, 2, 3), straight(l, 4, 5), straight(l, 6, 7)};
    cases.push_back({"verticals", l, 3, 0});
  }
  auto crossingCounts = [](const Level &l) {
    return std::vector<unsigned long long>{countCrossingsBruteForce(l), countCrossings(l), countCrossingsSweep(l),
                                           countCrossingsGrid(l)};
  };
  auto listed = [](const std::vector<unsigned long long> &counts) {
    return std::to_string(counts[0]) + " (brute force), " + std::to_string(counts[1]) + " (chosen), " +
           std::to_string(counts[2]) + " (sweep), " + std::to_string(counts[3]) + " (grid)";
  };
  for (const Case &c : cases) {
    const std::vector<unsigned long long> crossings = crossingCounts(c.level);
    const unsigned long long overlaps = countOverlaps(c.level.boxes);
    if (crossings != std::vector<unsigned long long>(4, c.crossings) || overlaps != c.overlaps) {
      failure = std::string(c.name) + ": crossings " + listed(crossings) + ", by hand " + std::to_string(c.crossings) +
                "; overlaps " + std::to_string(overlaps) + " (by hand " + std::to_string(c.overlaps) + ")";
      return false;
    }
  }
  // Seeded random drawings, half of them on a small integer lattice (shared ends, collinear and
  // touching segments, crossings on cell borders).
  std::mt19937 random(4242);
  for (int round = 0; round < 400; ++round) {
    const bool lattice = round % 2 == 0;
    std::uniform_int_distribution<int> count(0, 40);
    std::uniform_real_distribution<double> coordinate(-50, 50);
    std::uniform_int_distribution<int> small(0, 6);
    auto draw = [&]() { return lattice ? double(small(random)) : coordinate(random); };
    Level l;
    const int n = count(random) + 1;
    for (int i = 0; i < n; ++i)
      l.boxes.push_back({draw(), draw(), lattice ? double(small(random) % 3) : std::fabs(coordinate(random)) / 10,
                         lattice ? double(small(random) % 3) : std::fabs(coordinate(random)) / 10});
    const int m = count(random);
    std::uniform_int_distribution<size_t> end(0, static_cast<size_t>(n - 1));
    for (int e = 0; e < m; ++e) {
      const size_t s = end(random), t = end(random);
      Line line{s, t, {{l.boxes[s].x, l.boxes[s].y}}};
      for (int b = small(random) % 3; b > 0; --b)
        line.points.push_back({draw(), draw()});
      line.points.push_back({l.boxes[t].x, l.boxes[t].y});
      l.lines.push_back(line);
    }
    const std::vector<unsigned long long> crossings = crossingCounts(l);
    const unsigned long long overlaps = countOverlaps(l.boxes), bruteOverlaps = countOverlapsBruteForce(l.boxes);
    if (crossings != std::vector<unsigned long long>(4, crossings[0]) || overlaps != bruteOverlaps) {
      failure = "random drawing " + std::to_string(round) + ": crossings " + listed(crossings) + "; overlaps " +
                std::to_string(overlaps) + " against " + std::to_string(bruteOverlaps);
      return false;
    }
  }
  return true;
}

// ---- our graphs ----

Indexed indexed(const obx::Graph *g) {
  Indexed out;
  obx::node n;
  forEach(n, g->getAllNodes()) {
    out.index[n.id] = out.nodes.size();
    out.nodes.push_back(n);
  }
  obx::edge e;
  forEach(e, g->getAllEdges()) {
    out.edges.push_back(e);
    out.ends.emplace_back(out.index[g->getEdgeSource(e).id], out.index[g->getEdgeTarget(e).id]);
  }
  return out;
}

Indexed indexed(size_t n, const std::vector<std::pair<int, int>> &edges) {
  Indexed out;
  out.nodes.resize(n);
  out.edges.resize(edges.size());
  for (const auto &e : edges)
    out.ends.emplace_back(static_cast<size_t>(e.first), static_cast<size_t>(e.second));
  return out;
}

Level levelOf(const Indexed &g, const obx::LayoutProperty *layout, const obx::SizeProperty *sizes) {
  Level level;
  level.boxes.reserve(g.nodes.size());
  for (obx::node n : g.nodes) {
    const obx::Coord c = layout->getNodeValue(n);
    const obx::Size s = sizes != nullptr ? sizes->getNodeValue(n) : obx::Size(1, 1, 1);
    level.boxes.push_back({c.getX(), c.getY(), s.getW(), s.getH()});
  }
  for (size_t i = 0; i < g.edges.size(); ++i) {
    const auto [s, t] = g.ends[i];
    Line line{s, t, {{level.boxes[s].x, level.boxes[s].y}}};
    for (const obx::Coord &b : layout->getEdgeValue(g.edges[i]))
      line.points.push_back({b.getX(), b.getY()});
    line.points.push_back({level.boxes[t].x, level.boxes[t].y});
    level.lines.push_back(std::move(line));
  }
  return level;
}

Level pointLevel(const std::vector<Point> &points, const std::vector<std::pair<size_t, size_t>> &ends) {
  Level level;
  for (const Point &p : points)
    level.boxes.push_back({p.x, p.y, 0, 0});
  for (const auto &[s, t] : ends)
    level.lines.push_back({s, t, {points[s], points[t]}});
  return level;
}

obx::Graph *importModel(const std::string &file, obx::DataSet &data) { return bench::importModel(file, data); }

// ---- igraph ----

void toIgraph(const Indexed &g, igraph_t *out, bool directed) {
  igraph_vector_int_t list;
  igraph_vector_int_init(&list, 2 * static_cast<igraph_integer_t>(g.ends.size()));
  for (size_t i = 0; i < g.ends.size(); ++i) {
    VECTOR(list)[2 * i] = static_cast<igraph_integer_t>(g.ends[i].first);
    VECTOR(list)[2 * i + 1] = static_cast<igraph_integer_t>(g.ends[i].second);
  }
  igraph_create(out, &list, static_cast<igraph_integer_t>(g.nodes.size()), directed ? IGRAPH_DIRECTED : IGRAPH_UNDIRECTED);
  igraph_vector_int_destroy(&list);
}

std::vector<Point> igraphPoints(const igraph_matrix_t &m) {
  std::vector<Point> points;
  for (igraph_integer_t i = 0; i < igraph_matrix_nrow(&m); ++i)
    points.push_back({MATRIX(m, i, 0), MATRIX(m, i, 1)});
  return points;
}

// ---- Graphviz ----

GraphvizGraph::GraphvizGraph(const Indexed &g, const obx::SizeProperty *sizes, bool directed) {
  graph = agopen(const_cast<char *>("g"), directed ? Agdirected : Agundirected, nullptr);
  agattr(graph, AGNODE, const_cast<char *>("label"), const_cast<char *>(""));
  if (sizes != nullptr) {
    agattr(graph, AGNODE, const_cast<char *>("shape"), const_cast<char *>("box"));
    agattr(graph, AGNODE, const_cast<char *>("fixedsize"), const_cast<char *>("true"));
    agattr(graph, AGNODE, const_cast<char *>("width"), const_cast<char *>("0.75"));
    agattr(graph, AGNODE, const_cast<char *>("height"), const_cast<char *>("0.5"));
  }
  char name[32];
  for (size_t i = 0; i < g.nodes.size(); ++i) {
    std::snprintf(name, sizeof name, "n%zu", i);
    Agnode_t *an = agnode(graph, name, 1);
    if (sizes != nullptr) {
      const obx::Size s = sizes->getNodeValue(g.nodes[i]);
      // Graphviz keeps at least 0.01 inch.
      agset(an, const_cast<char *>("width"), const_cast<char *>(std::to_string(std::max(0.01, s.getW() / 72.0)).c_str()));
      agset(an, const_cast<char *>("height"), const_cast<char *>(std::to_string(std::max(0.01, s.getH() / 72.0)).c_str()));
    }
    nodes.push_back(an);
  }
  for (size_t i = 0; i < g.ends.size(); ++i) {
    std::snprintf(name, sizeof name, "e%zu", i);
    edges.push_back(agedge(graph, nodes[g.ends[i].first], nodes[g.ends[i].second], name, 1));
  }
}

GraphvizGraph::~GraphvizGraph() { agclose(graph); }

Level GraphvizGraph::level(const Indexed &g) const {
  Level level;
  for (Agnode_t *an : nodes)
    level.boxes.push_back({ND_coord(an).x, ND_coord(an).y, ND_width(an) * 72, ND_height(an) * 72});
  for (size_t i = 0; i < g.ends.size(); ++i) {
    const auto [s, t] = g.ends[i];
    Line line{s, t, {{level.boxes[s].x, level.boxes[s].y}}};
    const splines *route = edges[i] != nullptr ? ED_spl(edges[i]) : nullptr;
    if (route != nullptr && route->size > 0)
      for (size_t k = 0; k < static_cast<size_t>(route->list[0].size); ++k)
        line.points.push_back({route->list[0].list[k].x, route->list[0].list[k].y});
    line.points.push_back({level.boxes[t].x, level.boxes[t].y});
    level.lines.push_back(std::move(line));
  }
  return level;
}

// ---- capped runs ----

Capped runCappedSteps(double capSeconds, const std::function<void(const std::function<void(double)> &)> &work) {
  Capped out;
  int channel[2];
  if (pipe(channel) != 0)
    return out;
  std::fflush(nullptr);
  const auto begin = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    work([&](double figure) {
      ssize_t written = write(channel[1], &figure, sizeof figure);
      (void)written;
    });
    close(channel[1]);
    _exit(0);
  }
  close(channel[1]);
  fcntl(channel[0], F_SETFL, fcntl(channel[0], F_GETFL) | O_NONBLOCK);
  // Figures come as whole doubles, perhaps split across reads.
  std::vector<char> bytes;
  auto drain = [&]() {
    char buffer[4096];
    ssize_t r;
    bool any = false;
    while ((r = read(channel[0], buffer, sizeof buffer)) > 0) {
      bytes.insert(bytes.end(), buffer, buffer + r);
      any = true;
    }
    for (size_t k = out.figures.size() * sizeof(double); k + sizeof(double) <= bytes.size(); k += sizeof(double)) {
      double figure;
      std::memcpy(&figure, bytes.data() + k, sizeof figure);
      out.figures.push_back(figure);
    }
    return any;
  };
  // The cap runs from the start, and again from each figure that comes.
  auto stepBegin = begin;
  int status = 0;
  for (;;) {
    if (drain())
      stepBegin = std::chrono::steady_clock::now();
    if (waitpid(child, &status, WNOHANG) == child) {
      out.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      break;
    }
    if (std::chrono::steady_clock::now() - stepBegin > std::chrono::duration<double>(capSeconds)) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    usleep(5000);
  }
  drain();
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  close(channel[0]);
  return out;
}

Capped runCapped(double capSeconds, const std::function<std::vector<double>()> &work) {
  Capped out = runCappedSteps(capSeconds, [&](const std::function<void(double)> &send) {
    // A leading count tells a whole answer from one cut short.
    const std::vector<double> figures = work();
    send(static_cast<double>(figures.size()));
    for (double figure : figures)
      send(figure);
  });
  if (out.finished && !out.figures.empty() && out.figures[0] == static_cast<double>(out.figures.size() - 1))
    out.figures.erase(out.figures.begin());
  else {
    out.finished = false;
    out.figures.clear();
  }
  return out;
}

double capFromEnvironment(const char *name, double fallback) {
  auto seconds = [](const char *variable) {
    const char *text = std::getenv(variable);
    const double value = text != nullptr ? std::atof(text) : 0;
    return value > 0 ? value : 0.0;
  };
  if (const double own = seconds(name))
    return own;
  // The suite's cap (bench/run sets it: 120 s, 10 s with --quick) bounds every peer's run.
  const double suite = seconds("OBX_BENCH_CAP");
  return std::min(fallback, suite > 0 ? suite : 120.0);
}

CappedLayout graphvizCapped(double capSeconds, const Indexed &g, const obx::SizeProperty *sizes, bool directed,
                            const std::string &engine) {
  const Capped run = runCapped(capSeconds, [&]() {
    GraphvizGraph ag(g, sizes, directed);
    GVC_t *gvc = gvContext();
    const auto begin = std::chrono::steady_clock::now();
    gvLayout(gvc, ag.graph, engine.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const Counts c = measure(ag.level(g));
    return std::vector<double>{seconds, double(c.crossings), double(c.overlaps), c.spread};
  });
  CappedLayout out;
  out.cut = !run.finished;
  out.seconds = run.finished ? run.figures[0] : run.seconds;
  if (run.finished) {
    out.counts.crossings = static_cast<unsigned long long>(run.figures[1]);
    out.counts.overlaps = static_cast<unsigned long long>(run.figures[2]);
    out.counts.spread = run.figures[3];
  }
  return out;
}

CappedLayout graphvizCappedInFamily(const std::string &family, double capSeconds, const Indexed &g,
                                    const obx::SizeProperty *sizes, bool directed, const std::string &engine,
                                    bool *notRun) {
  static std::map<std::string, size_t> smallestCut; // "<engine>|<family>" -> nodes
  const std::string key = engine + "|" + family;
  const auto cut = smallestCut.find(key);
  if (notRun != nullptr)
    *notRun = false;
  if (cut != smallestCut.end() && g.nodes.size() >= cut->second) {
    if (notRun != nullptr)
      *notRun = true;
    CappedLayout out;
    out.cut = true;
    out.seconds = capSeconds;
    return out;
  }
  const CappedLayout out = graphvizCapped(capSeconds, g, sizes, directed, engine);
  if (out.cut)
    smallestCut[key] = std::min(cut != smallestCut.end() ? cut->second : g.nodes.size(), g.nodes.size());
  return out;
}

} // namespace layoutquality
