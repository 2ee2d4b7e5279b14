// The general layouts beside their peers, on the same seeded graphs in one run: time, edge
// crossings and node overlaps (counters "crossings" and "overlaps").
//   GEM/<n>, IgraphGEM/<n> (same 3 n^2 budget), Neato/<n>, Fdp/<n>: random sparse graphs (m = 2 n)
//   HDE/<n>, IgraphMDS/<n> (n <= 2000), IgraphDrL/<n>, Sfdp/<n>
//   Tutte/<n>, TutteFloor/<n> (conjugate gradients on the same barycentric system), TutteNeato/<n>:
//   "Planar Graph" triangulations
//   HierarchicalGraph/<kind>/<n>, Dot/<kind>/<n>, IgraphSugiyama/<kind>/<n>: kind 0 random DAGs,
//   1 random digraphs with cycles (m = 1.5 n), 2 sparse graphs with cycles (a random recursive
//   tree, edges parent -> child, plus n/2 random edges); n = 0 stands for iJO1366's reaction graph
//   HierarchicalGraph3D/<n>: random DAGs, growth only; HierarchicalGraph3D/2/<n>: kind 2
//   DotCapped/<kind>/<n>: dot for the sizes where it may not finish; "dot_s" is its layout time;
//   once cut on a graph of a kind, the larger graphs of that kind are taken as cut without spending
//   the cap again ("not_run" 1)
// Every peer runs in a child process cut at the suite's cap (OBX_BENCH_CAP: 120 s, 10 s with
// --quick): its time is the layout's, the cap when cut ("cut" 1, no counts).
// Crossings (LayoutQuality.h): pairs of segments of the drawn polylines (straight edges; our bends;
// dot's spline control points; igraph's dummy nodes) of edges with no common end that cross inside
// both. Overlaps: pairs of nodes whose 0.3 squares intersect once the drawing is scaled to a mean
// edge length of 1 (these layouts ignore sizes); spread: edge length spread. All are left out
// beyond 30,000 edges, and counted in a child process cut at the same cap ("counts_cut" 1 when it
// strikes). Our layouts get a reporter that stops them at the cap (then "stopped" is 1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <graphviz/gvc.h>
#include <igraph/igraph.h>

#include <ombrix/ForEach.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/Random.h>
#include <ombrix/ombrix.h>

#include "IgraphGraphs.h"
#include "LayoutQuality.h"
#include "ModelGraphs.h"
#include "SeededGraphs.h"

using namespace obx;
namespace lq = layoutquality;

namespace {

typedef lq::Point Point;

/// The suite's cap (OBX_BENCH_CAP) for a peer's layout and for counting a drawing.
double cap() { return lq::capFromEnvironment("GENERAL_PEER_CAP", 120); }

// Counting crossings of a dense drawing of 10^5 edges takes longer than the drawing: left out.
bool counted(size_t edgeCount) { return edgeCount <= 30000; }

/// Crossings, overlaps (the drawing scaled to a mean edge length of 1, nodes 0.3 squares: these
/// layouts ignore sizes) and spread of a drawing, by the shared counts (LayoutQuality.h), sent one
/// by one.
void sendCounts(const lq::Level &level, const std::function<void(double)> &send) {
  send(static_cast<double>(lq::countCrossings(level)));
  send(static_cast<double>(lq::countOverlaps(lq::unitSquares(level).boxes)));
  send(lq::lengthSpread(level));
}

typedef std::vector<const char *> Names;

/// The counters sendCounts sends for a drawing of edgeCount edges.
Names countNames(size_t edgeCount) { return counted(edgeCount) ? Names{"crossings", "overlaps", "spread"} : Names{}; }

/// The named counts among figures from first on; "counts_cut" when they did not all come.
void setCounts(benchmark::State &state, const std::vector<double> &figures, size_t first, const Names &names) {
  if (names.empty())
    return;
  if (figures.size() < first + names.size()) {
    state.counters["counts_cut"] = 1;
    return;
  }
  for (size_t k = 0; k < names.size(); ++k)
    state.counters[names[k]] = figures[first + k];
}

/// The counts of one of our drawings, in a child cut at the cap.
void report(benchmark::State &state, const lq::Level &level, size_t edgeCount) {
  if (!counted(edgeCount))
    return;
  const lq::Capped run =
      lq::runCappedSteps(cap(), [&](const std::function<void(double)> &send) { sendCounts(level, send); });
  setCounts(state, run.figures, 0, countNames(edgeCount));
}

/// A peer's layout in a child cut at the cap: layout lays out and sends its own time first, then
/// the counts of its drawing (names). The iteration's time is the layout's, or the cap when cut.
void runPeer(benchmark::State &state, const Names &names,
             const std::function<void(const std::function<void(double)> &)> &layout) {
  lq::Capped run;
  for (auto _ : state) {
    run = lq::runCappedSteps(cap(), layout);
    state.SetIterationTime(run.figures.empty() ? run.seconds : run.figures[0]);
  }
  state.counters["cut"] = run.figures.empty();
  if (!run.figures.empty())
    setCounts(state, run.figures, 1, names);
}

/// Seconds since begin.
double since(std::chrono::steady_clock::time_point begin) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

/// Stops a run once the suite's cap has passed (OBX_BENCH_CAP, 120 s), as the peers are cut.
class TimeLimit : public PluginProgress {
public:
  TimeLimit() : start(std::chrono::steady_clock::now()), cap(lq::capFromEnvironment("GENERAL_OURS_CAP", 120)) {}
  ProgressState progress(int, int) override {
    if (_state == OBX_CONTINUE && std::chrono::steady_clock::now() - start > std::chrono::duration<double>(cap))
      stop();
    return _state;
  }
  std::chrono::steady_clock::time_point start;
  double cap;
};

/// One of our layouts, timed; positions and polylines (with bends) read back. Answers the node
/// positions of a layout that finished unstopped (none otherwise, or when not measured).
std::vector<Point> runOurs(benchmark::State &state, const std::string &name, Graph *g, const std::vector<node> &nodes,
                           const bench::EdgeList &edges, DataSet *set = nullptr, bool measure = true) {
  std::unique_ptr<LayoutProperty> result;
  bool stopped = false, failed = false;
  for (auto _ : state) {
    result.reset(new LayoutProperty(g));
    TimeLimit limit;
    seedRandom(1);
    std::string message;
    failed = !g->computeProperty(name, result.get(), message, &limit, set);
    stopped = limit.state() == OBX_STOP;
    // A layout stopped at the cap may fail without a message: it is reported as stopped, uncounted.
    if (failed && !stopped) {
      state.SkipWithError(message.c_str());
      return {};
    }
  }
  state.counters["stopped"] = stopped;
  if (!measure || failed)
    return {};
  std::vector<Point> points;
  for (node n : nodes) {
    const Coord c = result->getNodeValue(n);
    points.push_back({c.getX(), c.getY()});
  }
  // Polylines with the bends, in the edge list's order.
  lq::Level level = lq::pointLevel(points, lq::indexed(nodes.size(), edges).ends);
  std::unordered_map<unsigned, size_t> index;
  for (size_t i = 0; i < nodes.size(); ++i)
    index[nodes[i].id] = i;
  size_t k = 0;
  edge e;
  forEach(e, g->getAllEdges()) {
    if (k < level.lines.size()) {
      lq::Line &line = level.lines[k++];
      line.source = index[g->getEdgeSource(e).id];
      line.target = index[g->getEdgeTarget(e).id];
      line.points = {points[line.source]};
      for (const Coord &b : result->getEdgeValue(e))
        line.points.push_back({b.getX(), b.getY()});
      line.points.push_back(points[line.target]);
    }
  }
  report(state, level, edges.size());
  return stopped ? std::vector<Point>{} : points;
}

/// One of our layouts on a new graph of the n nodes and edges.
void runOursOn(benchmark::State &state, const std::string &name, int n, const bench::EdgeList &edges,
               DataSet *set = nullptr, bool measure = true) {
  std::vector<node> nodes;
  std::unique_ptr<Graph> g(bench::buildGraph(n, edges, &nodes));
  runOurs(state, name, g.get(), nodes, edges, set, measure);
}

// ---- Graphviz ----
void runGraphviz(benchmark::State &state, const char *engine, int n, const bench::EdgeList &edges, bool splines) {
  const lq::Indexed index = lq::indexed(static_cast<size_t>(n), edges);
  runPeer(state, countNames(edges.size()), [&](const std::function<void(double)> &send) {
    lq::GraphvizGraph g(index, nullptr, true);
    agattr(g.graph, AGRAPH, const_cast<char *>("start"), const_cast<char *>("1"));
    agattr(g.graph, AGRAPH, const_cast<char *>("splines"), const_cast<char *>(splines ? "true" : "false"));
    GVC_t *gvc = gvContext();
    const auto begin = std::chrono::steady_clock::now();
    gvLayout(gvc, g.graph, engine);
    send(since(begin));
    if (!counted(edges.size()))
      return;
    lq::Level level = g.level(index);
    if (!splines) // straight edges between the centres
      for (lq::Line &line : level.lines)
        line.points = {line.points.front(), line.points.back()};
    sendCounts(level, send);
  });
}

// ---- igraph ----
std::vector<Point> rows(const igraph_matrix_t &m, int n) {
  std::vector<Point> points;
  for (int i = 0; i < n; ++i)
    points.push_back({MATRIX(m, i, 0), MATRIX(m, i, 1)});
  return points;
}

/// An igraph layout of the n nodes and edges (undirected), timed, its drawing counted.
template <class Layout> void runIgraph(benchmark::State &state, int n, const bench::EdgeList &edges, Layout layout) {
  bench::IgraphGraph g(n, edges, false);
  runPeer(state, countNames(edges.size()), [&](const std::function<void(double)> &send) {
    igraph_matrix_t res;
    igraph_matrix_init(&res, 0, 0);
    const auto begin = std::chrono::steady_clock::now();
    layout(&g.graph, &res);
    send(since(begin));
    if (counted(edges.size()))
      sendCounts(lq::pointLevel(rows(res, n), lq::indexed(static_cast<size_t>(n), edges).ends), send);
    igraph_matrix_destroy(&res);
  });
}

// ---- graphs ----
bench::EdgeList sparse(int n) { return bench::randomEdges(n, 2 * static_cast<size_t>(n), 17); }

struct Triangulation {
  std::unique_ptr<Graph> graph;
  std::vector<node> nodes;
  bench::EdgeList edges;
};

Triangulation triangulation(int n) {
  Triangulation t;
  DataSet set;
  set.set("nodes", n);
  pinRandomSeed(5);
  t.graph.reset(importGraph("Planar Graph", set));
  unpinRandomSeed();
  t.edges = bench::edgeListOf(t.graph.get(), &t.nodes);
  return t;
}

/// iJO1366's graph (species and reactions), as an edge list.
bench::EdgeList &ijo1366(int &n) {
  static int count = -1;
  static bench::EdgeList edges = bench::modelEdges("iJO1366_ecoli_L2v1.xml", count);
  n = count;
  return edges;
}

bench::EdgeList layered(int kind, int &n) {
  if (n == 0)
    return ijo1366(n);
  const size_t m = 3 * static_cast<size_t>(n) / 2;
  if (kind == 2) {
    bench::EdgeList edges = bench::treeEdges(bench::randomTreeParents(n, 41));
    const bench::EdgeList more = bench::randomLooplessEdges(n, static_cast<size_t>(n) / 2, 43);
    edges.insert(edges.end(), more.begin(), more.end());
    return edges;
  }
  return kind == 0 ? bench::randomDagEdges(n, m, 23) : bench::randomEdges(n, m, 23);
}

// ---- GEM ----
void BM_GEM(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  DataSet set;
  set.set("initialisation", true);
  runOursOn(state, "GEM (Frick)", n, sparse(n), &set);
}

void BM_IgraphGEM(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  runIgraph(state, n, sparse(n), [n](igraph_t *g, igraph_matrix_t *res) {
    igraph_layout_gem(g, res, false, 3 * static_cast<igraph_integer_t>(n) * n, n, 1.0 / 10, std::sqrt(n));
  });
}

void BM_Neato(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  runGraphviz(state, "neato", n, sparse(n), false);
}

void BM_Fdp(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  runGraphviz(state, "fdp", n, sparse(n), false);
}

// ---- HDE ----
void BM_HDE(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  runOursOn(state, "Embedder (HDE)", n, sparse(n));
}

void BM_IgraphMDS(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  runIgraph(state, n, sparse(n), [](igraph_t *g, igraph_matrix_t *res) { igraph_layout_mds(g, res, nullptr, 2); });
}

void BM_IgraphDrL(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  igraph_layout_drl_options_t options;
  igraph_layout_drl_options_init(&options, IGRAPH_LAYOUT_DRL_DEFAULT);
  runIgraph(state, n, sparse(n),
            [&options](igraph_t *g, igraph_matrix_t *res) { igraph_layout_drl(g, res, false, &options, nullptr); });
}

void BM_Sfdp(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  runGraphviz(state, "sfdp", n, sparse(n), false);
}

// ---- Tutte ----
/// Tutte's finished drawings by size, for the floor's fixed cycle (the layout takes seconds at 10^4).
std::map<int, std::vector<Point>> tutteDrawings;

void BM_Tutte(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  Triangulation t = triangulation(n);
  tutteDrawings[n] = runOurs(state, "3-Connected (Tutte)", t.graph.get(), t.nodes, t.edges);
}

/// The floor: the same barycentric system (the outer cycle that Tutte fixes, every other node at
/// its neighbours' barycentre) solved by conjugate gradients on the Laplacian of the free nodes.
void BM_TutteFloor(benchmark::State &state) {
  Triangulation t = triangulation(static_cast<int>(state.range(0)));
  const int n = static_cast<int>(t.nodes.size());
  // The fixed cycle, as the layout finds it (BM_Tutte's drawing of the same graph when it has one).
  std::vector<Point> &drawn = tutteDrawings[static_cast<int>(state.range(0))];
  if (drawn.size() != t.nodes.size()) {
    LayoutProperty reference(t.graph.get());
    std::string message;
    seedRandom(1);
    t.graph->computeProperty("3-Connected (Tutte)", &reference, message);
    drawn.clear();
    for (node v : t.nodes) {
      const Coord c = reference.getNodeValue(v);
      drawn.push_back({c.getX(), c.getY()});
    }
  }
  std::vector<char> fixed(n, 0);
  std::vector<Point> fixedAt(n);
  for (int i = 0; i < n; ++i) {
    const Point &c = drawn[i];
    if (std::fabs(std::hypot(c.x - 200.0, c.y - 200.0) - 100) < 1e-3) {
      fixed[i] = 1;
      fixedAt[i] = c;
    }
  }
  std::vector<std::vector<int>> adjacency(n);
  for (const auto &e : t.edges) {
    adjacency[e.first].push_back(e.second);
    adjacency[e.second].push_back(e.first);
  }
  std::vector<Point> points(n);
  for (auto _ : state) {
    for (int axis = 0; axis < 2; ++axis) {
      // A x = b over the free nodes: degree(v) x_v - sum of free neighbours = sum of fixed ones.
      std::vector<double> x(n, 0), b(n, 0), r(n), p(n), ap(n);
      for (int v = 0; v < n; ++v)
        if (!fixed[v])
          for (int w : adjacency[v])
            if (fixed[w])
              b[v] += axis == 0 ? fixedAt[w].x : fixedAt[w].y;
      auto apply = [&](const std::vector<double> &in, std::vector<double> &out) {
        for (int v = 0; v < n; ++v) {
          if (fixed[v]) {
            out[v] = 0;
            continue;
          }
          double s = adjacency[v].size() * in[v];
          for (int w : adjacency[v])
            if (!fixed[w])
              s -= in[w];
          out[v] = s;
        }
      };
      r = b;
      p = r;
      double rr = 0;
      for (double v : r)
        rr += v * v;
      for (int it = 0; it < 10 * n && rr > 1e-8; ++it) {
        apply(p, ap);
        double pap = 0;
        for (int v = 0; v < n; ++v)
          pap += p[v] * ap[v];
        const double alpha = rr / pap;
        double next = 0;
        for (int v = 0; v < n; ++v) {
          x[v] += alpha * p[v];
          r[v] -= alpha * ap[v];
          next += r[v] * r[v];
        }
        for (int v = 0; v < n; ++v)
          p[v] = r[v] + next / rr * p[v];
        rr = next;
      }
      for (int v = 0; v < n; ++v)
        (axis == 0 ? points[v].x : points[v].y) = fixed[v] ? (axis == 0 ? fixedAt[v].x : fixedAt[v].y) : x[v];
    }
  }
  report(state, lq::pointLevel(points, lq::indexed(points.size(), t.edges).ends), t.edges.size());
}

void BM_TutteNeato(benchmark::State &state) {
  Triangulation t = triangulation(static_cast<int>(state.range(0)));
  runGraphviz(state, "neato", static_cast<int>(t.nodes.size()), t.edges, false);
}

// ---- Hierarchical Graph ----
void BM_HierarchicalGraph(benchmark::State &state) {
  int n = static_cast<int>(state.range(1));
  const bench::EdgeList edges = layered(static_cast<int>(state.range(0)), n);
  runOursOn(state, "Hierarchical Graph", n, edges);
}

/// dot in a child process cut at the suite's cap (a layered graph of 10^3 nodes with cycles takes
/// minutes); its counts when it finishes.
void BM_DotCapped(benchmark::State &state) {
  int n = static_cast<int>(state.range(1));
  const bench::EdgeList edges = layered(static_cast<int>(state.range(0)), n);
  const lq::Indexed index = lq::indexed(static_cast<size_t>(n), edges);
  lq::CappedLayout run;
  bool notRun = false; // a smaller graph of the same kind was cut
  for (auto _ : state)
    run = lq::graphvizCappedInFamily(std::to_string(state.range(0)) + (state.range(1) == 0 ? "/iJO1366" : ""),
                                     lq::capFromEnvironment("GENERAL_DOT_CAP", 120), index, nullptr, true, "dot",
                                     &notRun);
  state.counters["cut"] = run.cut;
  state.counters["not_run"] = notRun;
  state.counters["dot_s"] = run.seconds;
  if (!run.cut && edges.size() <= 30000) {
    state.counters["crossings"] = static_cast<double>(run.counts.crossings);
    state.counters["overlaps"] = static_cast<double>(run.counts.overlaps);
  }
}

void BM_Dot(benchmark::State &state) { BM_DotCapped(state); }

void BM_IgraphSugiyama(benchmark::State &state) {
  int n = static_cast<int>(state.range(1));
  const bench::EdgeList edges = layered(static_cast<int>(state.range(0)), n);
  bench::IgraphGraph g(n, edges, true);
  runPeer(state, {"crossings", "overlaps"}, [&](const std::function<void(double)> &send) {
    igraph_matrix_t res;
    igraph_matrix_init(&res, 0, 0);
    igraph_t extended;
    const auto begin = std::chrono::steady_clock::now();
    igraph_layout_sugiyama(&g.graph, &res, &extended, nullptr, nullptr, 1, 1, 100, nullptr);
    send(since(begin));
    // Polylines through the dummy nodes: every edge of the extended graph is one segment.
    const int all = static_cast<int>(igraph_matrix_nrow(&res));
    const std::vector<Point> points = rows(res, all);
    std::vector<std::pair<size_t, size_t>> segments;
    for (igraph_integer_t e = 0; e < igraph_ecount(&extended); ++e)
      segments.emplace_back(static_cast<size_t>(IGRAPH_FROM(&extended, e)),
                            static_cast<size_t>(IGRAPH_TO(&extended, e)));
    send(static_cast<double>(lq::countCrossings(lq::pointLevel(points, segments))));
    const lq::Level drawn = lq::pointLevel(std::vector<Point>(points.begin(), points.begin() + n),
                                           lq::indexed(static_cast<size_t>(n), edges).ends);
    send(static_cast<double>(lq::countOverlaps(lq::unitSquares(drawn).boxes)));
    igraph_destroy(&extended);
    igraph_matrix_destroy(&res);
  });
}

void BM_HierarchicalGraph3D(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  runOursOn(state, "Hierarchical Graph 3D", n, bench::randomDagEdges(n, 3 * static_cast<size_t>(n) / 2, 29), nullptr,
            false);
  state.SetComplexityN(n);
}

void BM_HierarchicalGraph3DCycles(benchmark::State &state) {
  int n = static_cast<int>(state.range(0));
  runOursOn(state, "Hierarchical Graph 3D", n, layered(2, n), nullptr, false);
}

/// Sparse graphs with cycles, growth. Their depth-first layering asks for chains that grow about
/// as n^2 (1.4 million chain nodes at 10^4 nodes, 1.2 * 10^8 at 10^5, past memory): from there on
/// the layouts take a breadth-first layering.
void sparseCycleCases(benchmark::internal::Benchmark *b) {
  for (int n : {500, 1000, 2000, 10000, 100000})
    b->Args({2, n});
}

/// dot beside them, up to 10^4 nodes (it is cut at 10^4 already).
void sparseCyclePeerCases(benchmark::internal::Benchmark *b) {
  for (int n : {500, 1000, 2000, 10000})
    b->Args({2, n});
}

void layeredCases(benchmark::internal::Benchmark *b) {
  for (int kind : {0, 1})
    for (int n : {100, 1000, 10000})
      b->Args({kind, n});
  b->Args({1, 0});
}

void layeredPeerCases(benchmark::internal::Benchmark *b) {
  for (int kind : {0, 1})
    for (int n : {100, 1000, 3000})
      b->Args({kind, n});
  b->Args({1, 0});
}

} // namespace

#define ONCE ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime()
// A peer's time is the layout's in its child (runPeer).
#define PEER ->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime()
BENCHMARK(BM_GEM)->Arg(100)->Arg(300)->Arg(1000) ONCE;
BENCHMARK(BM_IgraphGEM)->Arg(100)->Arg(300)->Arg(1000) PEER;
BENCHMARK(BM_Neato)->Arg(100)->Arg(300)->Arg(1000) PEER;
BENCHMARK(BM_Fdp)->Arg(100)->Arg(300)->Arg(1000) PEER;
BENCHMARK(BM_HDE)->Arg(1000)->Arg(10000)->Arg(100000) ONCE;
BENCHMARK(BM_IgraphMDS)->Arg(1000)->Arg(2000) PEER;
BENCHMARK(BM_IgraphDrL)->Arg(1000)->Arg(10000) PEER;
BENCHMARK(BM_Sfdp)->Arg(1000)->Arg(10000) PEER;
BENCHMARK(BM_Tutte)->Arg(100)->Arg(1000)->Arg(10000) ONCE;
BENCHMARK(BM_TutteFloor)->Arg(100)->Arg(1000)->Arg(10000) ONCE;
BENCHMARK(BM_TutteNeato)->Arg(100)->Arg(1000) PEER;
BENCHMARK(BM_HierarchicalGraph)->Apply(layeredCases) ONCE;
BENCHMARK(BM_Dot)->Apply(layeredPeerCases) ONCE;
BENCHMARK(BM_IgraphSugiyama)->Apply(layeredCases) PEER;
BENCHMARK(BM_HierarchicalGraph3D)->Arg(1000)->Arg(10000)->Arg(100000) ONCE;
BENCHMARK(BM_HierarchicalGraph)->Apply(sparseCycleCases) ONCE;
BENCHMARK(BM_DotCapped)->Apply(sparseCyclePeerCases)->Args({0, 1000}) ONCE;
BENCHMARK(BM_HierarchicalGraph3DCycles)->Name("BM_HierarchicalGraph3D/2")->Arg(500)->Arg(1000)->Arg(2000)->Arg(10000)->Arg(100000) ONCE;

BENCHMARK_MAIN();
