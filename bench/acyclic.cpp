// Measures of acyclic graphs and "SpanningDag" on seeded random graphs of n nodes and 3n edges,
// n = 10^4, 10^5, 10^6. Building the graphs is not timed; our run is the whole computeProperty
// call (acyclicity check, values written for every node and edge).
// - "Depth" and "Leaf" on random DAGs (edges i->j, i < j) beside igraph: its topological sort,
//   then the same longest-path or leaf-count sweep over an igraph_adjlist written here.
// - "SpanningDag" on random digraphs beside igraph_feedback_arc_set with IGRAPH_FAS_APPROX_EADES
//   (a linear-time set of edges whose removal leaves a DAG), run once in a child process cut at the
//   suite's cap (counter "cut"; the time is then the cap).
// - "Node", "TreeArityMax", "Segment", "Path Length": no igraph peer; counter "per element" (the time per node and
// edge, in ns)
//   (time over n + m) shows the growth.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <igraph.h>

#include <ombrix/ombrix.h>

#include "IgraphGraphs.h"
#include "LayoutQuality.h"
#include "SeededGraphs.h"

using namespace obx;

namespace lq = layoutquality;

namespace {

enum Family { DAG = 0, DIGRAPH = 1 };

const bench::EdgeList &edgesOf(Family family, int n) {
  static std::map<std::pair<int, int>, bench::EdgeList> cache;
  auto key = std::make_pair(static_cast<int>(family), n);
  auto found = cache.find(key);
  if (found == cache.end()) {
    const size_t m = 3 * static_cast<size_t>(n);
    found =
        cache.emplace(key, family == DAG ? bench::randomDagEdges(n, m, 777u + n) : bench::randomEdges(n, m, 999u + n))
            .first;
  }
  return found->second;
}

/// Time per node and edge, in nanoseconds.
void perElement(benchmark::State &state, int n, size_t m) {
  state.counters["per element"] = benchmark::Counter(
      static_cast<double>(n + m) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <class Property> void runOurs(benchmark::State &state, const char *algorithm, Family family) {
  const int n = static_cast<int>(state.range(0));
  const bench::EdgeList &edges = edgesOf(family, n);
  Graph *graph = bench::lastGraph(std::make_pair(static_cast<int>(family), n), [&] { return bench::buildGraph(n, edges); });
  double checksum = 0;
  for (auto _ : state) {
    Property result(graph);
    std::string msg;
    if (!graph->computeProperty(algorithm, &result, msg))
      state.SkipWithError(msg.c_str());
    state.PauseTiming();
    if constexpr (std::is_same<Property, DoubleProperty>::value)
      checksum = result.getNodeMax();
    state.ResumeTiming();
  }
  state.counters["max"] = checksum;
  perElement(state, n, edges.size());
}

void BM_Depth(benchmark::State &state) { runOurs<DoubleProperty>(state, "Depth", DAG); }
void BM_Leaf(benchmark::State &state) { runOurs<DoubleProperty>(state, "Leaf", DAG); }
void BM_Node(benchmark::State &state) { runOurs<DoubleProperty>(state, "Node", DAG); }
void BM_TreeArityMax(benchmark::State &state) { runOurs<DoubleProperty>(state, "TreeArityMax", DAG); }
void BM_Segment(benchmark::State &state) { runOurs<DoubleProperty>(state, "Segment", DAG); }
void BM_PathLength(benchmark::State &state) { runOurs<DoubleProperty>(state, "Path Length", DAG); }
void BM_SpanningDag(benchmark::State &state) { runOurs<BooleanProperty>(state, "SpanningDag", DIGRAPH); }

/// Topological sort, then every node after its successors: Depth (longest path down) or Leaf.
template <bool LEAVES> void igraphSweep(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const bench::EdgeList &edges = edgesOf(DAG, n);
  bench::IgraphGraph g(n, edges, true);
  std::vector<double> value(static_cast<size_t>(n));
  double checksum = 0;
  for (auto _ : state) {
    igraph_vector_int_t order;
    igraph_vector_int_init(&order, 0);
    igraph_topological_sorting(&g.graph, &order, IGRAPH_OUT);
    igraph_adjlist_t out;
    igraph_adjlist_init(&g.graph, &out, IGRAPH_OUT, IGRAPH_LOOPS_ONCE, IGRAPH_MULTIPLE);
    for (igraph_integer_t k = igraph_vector_int_size(&order) - 1; k >= 0; --k) {
      const igraph_integer_t v = VECTOR(order)[k];
      const igraph_vector_int_t *successors = igraph_adjlist_get(&out, v);
      const igraph_integer_t count = igraph_vector_int_size(successors);
      double x = 0;
      for (igraph_integer_t i = 0; i < count; ++i) {
        const double c = value[static_cast<size_t>(VECTOR(*successors)[i])];
        if (LEAVES)
          x += c;
        else if (c + 1 > x)
          x = c + 1;
      }
      value[static_cast<size_t>(v)] = LEAVES && count == 0 ? 1 : x;
    }
    igraph_adjlist_destroy(&out);
    igraph_vector_int_destroy(&order);
    state.PauseTiming();
    checksum = *std::max_element(value.begin(), value.end());
    state.ResumeTiming();
  }
  state.counters["max"] = checksum;
  perElement(state, n, edges.size());
}

void BM_Depth_Igraph(benchmark::State &state) { igraphSweep<false>(state); }
void BM_Leaf_Igraph(benchmark::State &state) { igraphSweep<true>(state); }

void BM_SpanningDag_IgraphEades(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const bench::EdgeList &edges = edgesOf(DIGRAPH, n);
  bench::IgraphGraph g(n, edges, true);
  // igraph's Eades takes about 20 minutes at 10^6 nodes: run in a child cut at the suite's cap,
  // the removed count sent back.
  const double cap = lq::capFromEnvironment("ACYCLIC_EADES_CAP", 120);
  lq::Capped run;
  for (auto _ : state) {
    run = lq::runCapped(cap, [&]() {
      igraph_vector_int_t removed;
      igraph_vector_int_init(&removed, 0);
      igraph_feedback_arc_set(&g.graph, &removed, nullptr, IGRAPH_FAS_APPROX_EADES);
      const double count = static_cast<double>(igraph_vector_int_size(&removed));
      igraph_vector_int_destroy(&removed);
      return std::vector<double>{count};
    });
    state.SetIterationTime(run.seconds);
  }
  state.counters["cut"] = !run.finished;
  if (run.finished)
    state.counters["removed"] = run.figures[0];
  perElement(state, n, edges.size());
}

} // namespace

#define SIZES RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Depth)->SIZES;
BENCHMARK(BM_Depth_Igraph)->SIZES;
BENCHMARK(BM_Leaf)->SIZES;
BENCHMARK(BM_Leaf_Igraph)->SIZES;
BENCHMARK(BM_SpanningDag)->SIZES;
BENCHMARK(BM_SpanningDag_IgraphEades)->SIZES->UseManualTime()->Iterations(1);
BENCHMARK(BM_Node)->SIZES;
BENCHMARK(BM_TreeArityMax)->SIZES;
BENCHMARK(BM_Segment)->SIZES;
BENCHMARK(BM_PathLength)->SIZES;

BENCHMARK_MAIN();
