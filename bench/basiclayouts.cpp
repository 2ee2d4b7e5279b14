// "Circular", "Scatter Plot" and "Random" beside their peers, in one run.
//
//   Circular/<k>/<n>, IgraphCircle/<k>/<n>, Circo/<k>/<n>: seeded random graphs of n nodes and
//       m = 1.5 n (k = 0) or 3 n (k = 1) edges (loops and parallel edges kept), every node 1 x 1;
//       n = 0 stands for iJO1366 as "SBMLImport" reads it (its own sizes). "Circular" with its
//       defaults (no cycle search); igraph_layout_circle; Graphviz's circo through libgvc with
//       fixed-size boxes of the same sizes, once, in a child process cut at BASIC_CIRCO_CAP
//       seconds (the suite's cap, 120 s by default; a cut run is shown as a bound, and a graph at
//       least as large as one circo was cut on is not run again: it is shown cut).
//       Counters (bench/LayoutQuality.h): crossings, overlaps (ours and circo's with the graph's
//       sizes; igraph's circle ignores sizes: scaled to a mean edge length of 1, nodes 0.3
//       squares), spread.
//   ScatterPlot/<n>: three seeded random measures in [0, 100) with steps 1, n = 10^3 .. 10^6
//       nodes and n random edges; Random/<n> and IgraphRandom/<n> on the same graphs.
// At the end a table gives the ratios: circo's and igraph's times over ours, our crossings over
// igraph's and circo's, and the time per node of "Scatter Plot" and "Random" at each size.
// Building the graphs, the measures and the peers' copies is not timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/Random.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/ombrix.h>

#include "LayoutQuality.h"
#include "ModelGraphs.h"
#include "SeededGraphs.h"

using namespace obx;
namespace lq = layoutquality;

namespace {

struct Input {
  std::unique_ptr<Graph> graph;
  lq::Indexed index;
  SizeProperty *sizes = nullptr;
};

/// The seeded random graph (k = 0: m = 1.5 n, 1: m = 3 n) or iJO1366 (n = 0), built once.
Input &circularInput(int k, int n) {
  static std::map<std::pair<int, int>, std::unique_ptr<Input>> cache;
  std::unique_ptr<Input> &slot = cache[{n == 0 ? 0 : k, n}];
  if (!slot) {
    slot.reset(new Input);
    if (n == 0) {
      DataSet data;
      slot->graph.reset(bench::importModel("iJO1366_ecoli_L2v1.xml", data));
    } else {
      const size_t m = (k == 0 ? 3 : 6) * static_cast<size_t>(n) / 2;
      slot->graph.reset(bench::buildGraph(n, bench::randomEdges(n, m, 36 + k)));
      slot->graph->getProperty<SizeProperty>("viewSize")->setAllNodeValue(Size(1, 1, 1));
    }
    slot->sizes = slot->graph->getProperty<SizeProperty>("viewSize");
    slot->index = lq::indexed(slot->graph.get());
  }
  return *slot;
}

std::string circularKey(int k, int n) { return n == 0 ? "iJO1366" : (k == 0 ? "m=1.5n/" : "m=3n/") + std::to_string(n); }

struct Row {
  double seconds = -1;
  lq::Counts counts;
  bool cut = false;
};
std::map<std::string, Row> rows; // "<side>|<key>"

void report(benchmark::State &state, const lq::Counts &c) {
  state.counters["crossings"] = static_cast<double>(c.crossings);
  state.counters["overlaps"] = static_cast<double>(c.overlaps);
  state.counters["spread"] = c.spread;
}

/// The layout run into a fresh property at every iteration, the call timed; answers the mean
/// seconds of a call, or -1 when one fails (the benchmark then skipped with its message).
double timeLayout(benchmark::State &state, Graph *g, const char *name, std::unique_ptr<LayoutProperty> &drawing,
                  DataSet *set = nullptr) {
  double total = 0;
  for (auto _ : state) {
    drawing.reset(new LayoutProperty(g));
    std::string error;
    const auto begin = std::chrono::steady_clock::now();
    if (!g->computeProperty(name, drawing.get(), error, nullptr, set)) {
      state.SkipWithError(error.c_str());
      return -1;
    }
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  return total / static_cast<double>(state.iterations());
}

void BM_Circular(benchmark::State &state) {
  const int k = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
  Input &in = circularInput(k, n);
  std::unique_ptr<LayoutProperty> drawing;
  const double seconds = timeLayout(state, in.graph.get(), "Circular", drawing);
  if (seconds < 0)
    return;
  const lq::Counts counts = lq::measure(lq::levelOf(in.index, drawing.get(), in.sizes));
  report(state, counts);
  rows["ours|" + circularKey(k, n)] = Row{seconds, counts, false};
}

void BM_IgraphCircle(benchmark::State &state) {
  const int k = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
  Input &in = circularInput(k, n);
  igraph_t g;
  lq::toIgraph(in.index, &g, false);
  igraph_matrix_t res;
  igraph_matrix_init(&res, 0, 0);
  double total = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    igraph_layout_circle(&g, &res, igraph_vss_all());
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  const lq::Counts counts = lq::measure(lq::unitSquares(lq::pointLevel(lq::igraphPoints(res), in.index.ends)));
  report(state, counts);
  rows["igraph|" + circularKey(k, n)] = Row{total / static_cast<double>(state.iterations()), counts, false};
  igraph_matrix_destroy(&res);
  igraph_destroy(&g);
}

void BM_Circo(benchmark::State &state) {
  const int k = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
  Input &in = circularInput(k, n);
  const double cap = lq::capFromEnvironment("BASIC_CIRCO_CAP", 120);
  // circo's time grows with the graph: once cut on some size, it is taken as cut on every graph at
  // least as large, without spending the cap again.
  static size_t smallestCut = std::numeric_limits<size_t>::max();
  const size_t size = in.index.nodes.size();
  lq::CappedLayout run;
  for (auto _ : state) {
    if (size >= smallestCut) {
      run.cut = true;
      run.seconds = cap;
    } else {
      run = lq::graphvizCapped(cap, in.index, in.sizes, false, "circo");
    }
  }
  if (run.cut)
    smallestCut = std::min(smallestCut, size);
  const Row row{run.seconds, run.counts, run.cut};
  if (!row.cut)
    report(state, row.counts);
  state.counters["cut"] = row.cut;
  rows["circo|" + circularKey(k, n)] = row;
}

// ---- "Scatter Plot" and "Random" ----

struct Scatter {
  std::unique_ptr<Graph> graph;
  DoubleProperty *metrics[3];
};

Scatter &scatterInput(int n) {
  static std::map<int, std::unique_ptr<Scatter>> cache;
  std::unique_ptr<Scatter> &slot = cache[n];
  if (!slot) {
    slot.reset(new Scatter);
    slot->graph.reset(bench::buildGraph(n, bench::randomEdges(n, static_cast<size_t>(n), 37)));
    std::mt19937 random(38);
    std::uniform_real_distribution<double> value(0, 100);
    for (int i = 0; i < 3; ++i) {
      slot->metrics[i] = slot->graph->getProperty<DoubleProperty>("measure" + std::to_string(i));
      node v;
      forEach(v, slot->graph->getAllNodes()) slot->metrics[i]->setNodeValue(v, value(random));
    }
  }
  return *slot;
}

std::map<std::string, double> perNode; // "<layout>|<n>" -> seconds per node

void recordPerNode(benchmark::State &state, const char *layout, int n, double seconds) {
  state.SetComplexityN(n);
  perNode[std::string(layout) + "|" + std::to_string(n)] = seconds / n;
}

void BM_ScatterPlot(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  Scatter &in = scatterInput(n);
  DataSet set;
  const char *const names[3] = {"usedMetric1", "usedMetric2", "usedMetric3"};
  for (int i = 0; i < 3; ++i)
    set.set(names[i], in.metrics[i]);
  std::unique_ptr<LayoutProperty> drawing;
  const double seconds = timeLayout(state, in.graph.get(), "Scatter Plot", drawing, &set);
  if (seconds >= 0)
    recordPerNode(state, "scatter", n, seconds);
}

void BM_Random(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  Scatter &in = scatterInput(n);
  std::unique_ptr<LayoutProperty> drawing;
  seedRandom(1);
  const double seconds = timeLayout(state, in.graph.get(), "Random", drawing);
  if (seconds >= 0)
    recordPerNode(state, "random", n, seconds);
}

void BM_IgraphRandom(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  Scatter &in = scatterInput(n);
  igraph_t g;
  lq::toIgraph(lq::indexed(in.graph.get()), &g, false);
  igraph_matrix_t res;
  igraph_matrix_init(&res, 0, 0);
  double total = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    igraph_layout_random(&g, &res);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  recordPerNode(state, "igraph-random", n, total / static_cast<double>(state.iterations()));
  igraph_matrix_destroy(&res);
  igraph_destroy(&g);
}

void circularCases(benchmark::internal::Benchmark *b) {
  for (int k : {0, 1})
    for (int n : {100, 1000, 10000})
      b->Args({k, n});
  b->Args({0, 0});
}

void printTable() {
  std::printf("\n\"Circular\" beside igraph's circle and circo (x: the peer's time over ours; > marks circo cut at "
              "its cap; cross/peer: our crossings over the peer's)\n");
  std::printf("%-14s %10s %10s %10s %9s %9s %12s %12s %12s %10s %10s %9s %9s %9s\n", "graph", "ours_ms", "igraph_ms",
              "circo_ms", "igraph_x", "circo_x", "crossings", "igraph_cross", "circo_cross", "cr/igraph", "cr/circo",
              "overlaps", "ig_ovl", "circo_ovl");
  for (int k : {0, 1})
    for (int n : {100, 1000, 10000, 0}) {
      if (n == 0 && k == 1)
        continue;
      const std::string key = circularKey(k, n);
      auto ours = rows.find("ours|" + key);
      if (ours == rows.end())
        continue;
      const Row &o = ours->second;
      auto ig = rows.find("igraph|" + key);
      auto ci = rows.find("circo|" + key);
      auto text = [](const char *format, double v) {
        char t[32];
        std::snprintf(t, sizeof t, format, v);
        return std::string(t);
      };
      const std::string igMs = ig == rows.end() ? "-" : text("%.3f", 1000 * ig->second.seconds);
      const std::string ciMs = ci == rows.end() ? "-" : (ci->second.cut ? ">" : "") + text("%.1f", 1000 * ci->second.seconds);
      const std::string igX = ig == rows.end() || o.seconds <= 0 ? "-" : text("%.2f", ig->second.seconds / o.seconds);
      const std::string ciX =
          ci == rows.end() || o.seconds <= 0 ? "-" : (ci->second.cut ? ">" : "") + text("%.0f", ci->second.seconds / o.seconds);
      const bool ciDone = ci != rows.end() && !ci->second.cut;
      const std::string igCross = ig == rows.end() ? "-" : std::to_string(ig->second.counts.crossings);
      const std::string ciCross = ciDone ? std::to_string(ci->second.counts.crossings) : "-";
      const std::string rIg = ig == rows.end() || ig->second.counts.crossings == 0
                                  ? "-"
                                  : text("%.3f", double(o.counts.crossings) / double(ig->second.counts.crossings));
      const std::string rCi = !ciDone || ci->second.counts.crossings == 0
                                  ? "-"
                                  : text("%.3f", double(o.counts.crossings) / double(ci->second.counts.crossings));
      const std::string igOvl = ig == rows.end() ? "-" : std::to_string(ig->second.counts.overlaps);
      const std::string ciOvl = ciDone ? std::to_string(ci->second.counts.overlaps) : "-";
      std::printf("%-14s %10.3f %10s %10s %9s %9s %12llu %12s %12s %10s %10s %9llu %9s %9s\n", key.c_str(),
                  1000 * o.seconds, igMs.c_str(), ciMs.c_str(), igX.c_str(), ciX.c_str(), o.counts.crossings,
                  igCross.c_str(), ciCross.c_str(), rIg.c_str(), rCi.c_str(), o.counts.overlaps, igOvl.c_str(),
                  ciOvl.c_str());
    }
  std::printf("\n\"Scatter Plot\" and \"Random\": time per node (ns) by size, and \"Random\" over igraph_layout_random\n");
  std::printf("%-10s %12s %12s %14s %14s\n", "nodes", "scatter_ns", "random_ns", "igraph_rand_ns", "random/igraph");
  for (int n : {1000, 10000, 100000, 1000000}) {
    auto get = [&](const char *kind) {
      auto it = perNode.find(std::string(kind) + "|" + std::to_string(n));
      return it == perNode.end() ? -1.0 : 1e9 * it->second;
    };
    const double s = get("scatter"), r = get("random"), ir = get("igraph-random");
    std::printf("%-10d %12.1f %12.1f %14.1f %14.2f\n", n, s, r, ir, ir > 0 && r > 0 ? r / ir : -1.0);
  }
}

} // namespace

#define ONCE ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_Circular)->Apply(circularCases)->Unit(benchmark::kMillisecond)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_IgraphCircle)->Apply(circularCases)->Unit(benchmark::kMillisecond)->MinTime(0.2)->UseRealTime();
BENCHMARK(BM_Circo)->Apply(circularCases) ONCE;
BENCHMARK(BM_ScatterPlot)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()->Complexity(benchmark::oN);
BENCHMARK(BM_Random)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()->Complexity(benchmark::oN);
BENCHMARK(BM_IgraphRandom)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime()->Complexity(benchmark::oN);

int main(int argc, char **argv) {
  std::string failure;
  if (!lq::selfCheck(failure)) {
    std::fprintf(stderr, "drawing-quality self check failed: %s\n", failure.c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printTable();
  return 0;
}
