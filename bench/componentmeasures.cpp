// The component measures beside igraph on the same seeded random graphs of n nodes, n from 10^4
// to 10^6. Building the graphs is not timed; our side is the whole computeProperty call into a
// fresh double property.
// - "Biconnected Component" (2n undirected edges) beside igraph_biconnected_components, asked for
//   the edges of every block.
// - "Strongly Connected Component" (2n directed edges) beside igraph_connected_components with
//   IGRAPH_STRONG.
// - "Connected_Tree Component" (1.2n edges, no loops: a 2-core with trees hanging on it) beside
//   igraph doing the same steps: igraph_coreness for the peeling, igraph_induced_subgraph for the
//   core and for the tree part, igraph_connected_components on each.
// Counter "pieces": blocks, components, or core plus tree pieces, as each side counts them.
#include <benchmark/benchmark.h>

#include <tuple>

#include <string>
#include <utility>
#include <vector>

#include <igraph.h>

#include <ombrix/ombrix.h>

#include "IgraphGraphs.h"
#include "SeededGraphs.h"

using namespace obx;

namespace {

using bench::EdgeList;

/// About ratio * n edges between uniform ends, loops allowed or not, seeded by seed and n.
EdgeList randomEdges(int n, double ratio, unsigned seed, bool loops) {
  const size_t m = static_cast<size_t>(ratio * n);
  const unsigned seeded = seed + static_cast<unsigned>(n);
  return loops ? bench::randomEdges(n, m, seeded) : bench::randomLooplessEdges(n, m, seeded);
}

// Our side: the named measure; pieces = largest node (or edge) value + 1.
void runOmbrix(benchmark::State &state, const char *measure, double ratio, unsigned seed, bool loops, bool edgePieces) {
  const int n = static_cast<int>(state.range(0));
  Graph *graph = bench::lastGraph(std::make_tuple(n, ratio, seed, loops),
                                  [&] { return bench::buildGraph(n, randomEdges(n, ratio, seed, loops)); });
  double pieces = 0;
  for (auto _ : state) {
    DoubleProperty result(graph);
    std::string msg;
    graph->computeProperty(measure, &result, msg);
    state.PauseTiming();
    pieces = (edgePieces ? result.getEdgeMax() : result.getNodeMax()) + 1;
    state.ResumeTiming();
  }
  state.counters["pieces"] = pieces;
}

void BM_Biconnected_Ombrix(benchmark::State &state) {
  runOmbrix(state, "Biconnected Component", 2.0, 101, true, true);
}
void BM_Strong_Ombrix(benchmark::State &state) {
  runOmbrix(state, "Strongly Connected Component", 2.0, 202, true, false);
}
void BM_ConnectedTree_Ombrix(benchmark::State &state) {
  runOmbrix(state, "Connected_Tree Component", 1.2, 303, false, false);
}

void BM_Biconnected_Igraph(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  bench::IgraphGraph peer(n, randomEdges(n, 2.0, 101, true), false);
  igraph_integer_t blocks = 0;
  for (auto _ : state) {
    igraph_vector_int_list_t componentEdges;
    igraph_vector_int_list_init(&componentEdges, 0);
    igraph_biconnected_components(&peer.graph, &blocks, nullptr, &componentEdges, nullptr, nullptr);
    igraph_vector_int_list_destroy(&componentEdges);
  }
  state.counters["pieces"] = static_cast<double>(blocks);
}

void BM_Strong_Igraph(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  bench::IgraphGraph peer(n, randomEdges(n, 2.0, 202, true), true);
  igraph_vector_int_t membership, sizes;
  igraph_vector_int_init(&membership, 0);
  igraph_vector_int_init(&sizes, 0);
  igraph_integer_t components = 0;
  for (auto _ : state)
    igraph_connected_components(&peer.graph, &membership, &sizes, &components, IGRAPH_STRONG);
  state.counters["pieces"] = static_cast<double>(components);
  igraph_vector_int_destroy(&membership);
  igraph_vector_int_destroy(&sizes);
}

void BM_ConnectedTree_Igraph(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  bench::IgraphGraph peer(n, randomEdges(n, 1.2, 303, false), false);
  double pieces = 0;
  for (auto _ : state) {
    igraph_vector_int_t cores, coreNodes, treeNodes, membership, sizes;
    igraph_vector_int_init(&cores, 0);
    igraph_vector_int_init(&coreNodes, 0);
    igraph_vector_int_init(&treeNodes, 0);
    igraph_vector_int_init(&membership, 0);
    igraph_vector_int_init(&sizes, 0);
    igraph_coreness(&peer.graph, &cores, IGRAPH_ALL);
    for (igraph_integer_t v = 0; v < n; ++v)
      igraph_vector_int_push_back(VECTOR(cores)[v] >= 2 ? &coreNodes : &treeNodes, v);
    igraph_integer_t coreCount = 0, treeCount = 0;
    igraph_t core, tree;
    igraph_induced_subgraph(&peer.graph, &core, igraph_vss_vector(&coreNodes), IGRAPH_SUBGRAPH_AUTO);
    igraph_connected_components(&core, &membership, &sizes, &coreCount, IGRAPH_WEAK);
    igraph_induced_subgraph(&peer.graph, &tree, igraph_vss_vector(&treeNodes), IGRAPH_SUBGRAPH_AUTO);
    igraph_connected_components(&tree, &membership, &sizes, &treeCount, IGRAPH_WEAK);
    pieces = static_cast<double>(coreCount + treeCount);
    igraph_destroy(&core);
    igraph_destroy(&tree);
    igraph_vector_int_destroy(&cores);
    igraph_vector_int_destroy(&coreNodes);
    igraph_vector_int_destroy(&treeNodes);
    igraph_vector_int_destroy(&membership);
    igraph_vector_int_destroy(&sizes);
  }
  state.counters["pieces"] = pieces;
}

} // namespace

#define SIZES RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Biconnected_Ombrix)->SIZES;
BENCHMARK(BM_Biconnected_Igraph)->SIZES;
BENCHMARK(BM_Strong_Ombrix)->SIZES;
BENCHMARK(BM_Strong_Igraph)->SIZES;
BENCHMARK(BM_ConnectedTree_Ombrix)->SIZES;
BENCHMARK(BM_ConnectedTree_Igraph)->SIZES;

BENCHMARK_MAIN();
