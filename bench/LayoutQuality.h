#ifndef OBX_BENCH_LAYOUTQUALITY_H
#define OBX_BENCH_LAYOUTQUALITY_H
// The quality of a drawing, counted the same way for our layouts and for every peer, and the
// adapters that give the peers (igraph, Graphviz through libgvc) the same graphs. Benchmark-only.
//
// One level is one graph drawn in one frame: node boxes (centre and size) and edges as polylines
// from the source's centre through the bends to the target's centre.
//   crossings  pairs of segments of two edges that cross at a point interior to both, edges
//              sharing an end not counted (a loop's or a parallel edge's segments never count).
//              Counted exactly by whichever of two methods tests fewer pairs: a sweep over the
//              segments sorted by their left ends, testing the pairs whose x extents meet; or a
//              uniform grid, each segment entered in every cell its slightly widened track meets,
//              a crossing pair counted in the one cell that holds its crossing point. Both use the
//              pair predicate of the brute-force count (countCrossingsBruteForce), against which
//              selfCheck tests each of them.
//   overlaps   pairs of node boxes intersecting with positive area (a uniform grid of boxes, each
//              pair counted in the first cell both ranges share). For a drawing that ignores sizes,
//              unitSquares() first scales it to a mean edge length of 1 with every node a square
//              of side 0.3.
//   spread     the edge length spread: standard deviation over mean of the polyline lengths of
//              the edges that are not loops (0 without such edges).
// Cost: linear in the segments and boxes plus the pairs tested; drawings whose edges are long
// chords (a circle) cost the square of the edges, as their crossings do, at a few nanoseconds a
// pair through the sweep.
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <graphviz/gvc.h>
#include <igraph/igraph.h>

#include <ombrix/Graph.h>

namespace obx {
class LayoutProperty;
class SizeProperty;
class DataSet;
} // namespace obx

namespace layoutquality {

struct Point {
  double x, y;
};
struct Box {
  double x, y, w, h; // centre and size
};
/// An edge as drawn: its ends (indices into the level's boxes) and its polyline.
struct Line {
  size_t source, target;
  std::vector<Point> points;
};
struct Level {
  std::vector<Box> boxes;
  std::vector<Line> lines;
};

struct Counts {
  unsigned long long overlaps = 0;
  unsigned long long crossings = 0;
  double spread = 0; // of the last level measured (not summed)
  /// Sums the overlaps and crossings of several levels.
  Counts &operator+=(const Counts &o) {
    overlaps += o.overlaps;
    crossings += o.crossings;
    spread = o.spread;
    return *this;
  }
};

/// Exact; a drawing of 1000 segments or more met again (same digest of its edges) gets the count
/// kept from the first time.
unsigned long long countCrossings(const Level &level);
unsigned long long countCrossingsBruteForce(const Level &level);
/// The two methods countCrossings chooses from, each alone (for selfCheck).
unsigned long long countCrossingsSweep(const Level &level);
unsigned long long countCrossingsGrid(const Level &level);
unsigned long long countOverlaps(const std::vector<Box> &boxes);
unsigned long long countOverlapsBruteForce(const std::vector<Box> &boxes);
double lengthSpread(const Level &level);
/// Overlaps, crossings and spread of one level.
Counts measure(const Level &level);
/// The level scaled to a mean edge length of 1 (edges that are not loops, straight between
/// centres), every node a 0.3 x 0.3 square: for drawings that ignore node sizes.
Level unitSquares(const Level &level);
/// Hand-counted drawings and seeded random small drawings (grid against brute force, crossings
/// and overlaps). Answers false with the first disagreement in failure.
bool selfCheck(std::string &failure);

// ---- our graphs ----

/// A graph's nodes and edges by index (node order, edge order), loops and parallel edges kept.
struct Indexed {
  std::vector<obx::node> nodes;
  std::vector<obx::edge> edges;
  std::vector<std::pair<size_t, size_t>> ends;
  std::unordered_map<unsigned, size_t> index; // node id -> index
};
Indexed indexed(const obx::Graph *g);
/// An edge list over nodes 0..n-1 indexed the same way, without graph handles (for the peers'
/// adapters with sizes null).
Indexed indexed(size_t n, const std::vector<std::pair<int, int>> &edges);
/// The drawing of g by layout (node positions, edge bends) with the boxes of sizes (unit boxes
/// when sizes is null).
Level levelOf(const Indexed &g, const obx::LayoutProperty *layout, const obx::SizeProperty *sizes);
/// Straight edges between the given points, boxes of zero size.
Level pointLevel(const std::vector<Point> &points, const std::vector<std::pair<size_t, size_t>> &ends);
/// A model of tests/data/sbml imported into a new graph, as bench::importModel (ModelGraphs.h).
obx::Graph *importModel(const std::string &file, obx::DataSet &data);

// ---- igraph ----

/// The graph as an igraph_t over the same indices (the caller destroys it).
void toIgraph(const Indexed &g, igraph_t *out, bool directed);
/// The rows of an igraph layout matrix as points.
std::vector<Point> igraphPoints(const igraph_matrix_t &m);

// ---- Graphviz ----

/// The graph as an Agraph_t: every node a fixed-size box of its size in points (sizes null: the
/// boxes of the Graphviz default), labels empty, every edge. nodes and edges follow g's indices.
struct GraphvizGraph {
  Agraph_t *graph = nullptr;
  std::vector<Agnode_t *> nodes;
  std::vector<Agedge_t *> edges;
  GraphvizGraph(const Indexed &g, const obx::SizeProperty *sizes, bool directed);
  ~GraphvizGraph();
  GraphvizGraph(const GraphvizGraph &) = delete;
  GraphvizGraph &operator=(const GraphvizGraph &) = delete;
  /// The laid-out drawing: positions from ND_coord, boxes from ND_width/ND_height, edge routes
  /// through the control points of ED_spl (straight when the engine made none).
  Level level(const Indexed &g) const;
};

// ---- capped runs ----

/// What a run in a child process sent back: finished within the cap or cut, its wall time
/// (the cap when cut) and the figures it wrote.
struct Capped {
  bool finished = false;
  double seconds = 0;
  std::vector<double> figures;
};
/// Runs work in a forked child, killed after capSeconds; work answers the figures to send back.
/// Use for peers that can take minutes; the child must not touch state the parent relies on.
Capped runCapped(double capSeconds, const std::function<std::vector<double>()> &work);
/// runCapped for work in steps (a layout, then the counts of its drawing): work sends each figure
/// as soon as it has it, and the cap runs from the start and again from each figure sent, so that
/// every step gets the whole cap. The figures sent before a cut are kept (finished false).
Capped runCappedSteps(double capSeconds, const std::function<void(const std::function<void(double)> &)> &work);
/// The cap in seconds from the environment variable name; else fallback, bounded by the suite's cap
/// (OBX_BENCH_CAP, 120 s when unset).
double capFromEnvironment(const char *name, double fallback);

/// A Graphviz engine's layout of g (made as GraphvizGraph makes it) timed in a child process cut
/// at capSeconds, with the counts of its drawing.
struct CappedLayout {
  bool cut = false;
  double seconds = 0; // the layout's, or the cap when cut
  Counts counts;      // zero when cut
};
CappedLayout graphvizCapped(double capSeconds, const Indexed &g, const obx::SizeProperty *sizes, bool directed,
                            const std::string &engine);
/// graphvizCapped within a family of growing graphs (one generator, sizes in increasing order):
/// once the engine was cut on a graph of the family, a graph with at least as many nodes is taken
/// as cut at the cap without spending the cap again, and notRun (when given) is set.
CappedLayout graphvizCappedInFamily(const std::string &family, double capSeconds, const Indexed &g,
                                    const obx::SizeProperty *sizes, bool directed, const std::string &engine,
                                    bool *notRun = nullptr);

} // namespace layoutquality
#endif
