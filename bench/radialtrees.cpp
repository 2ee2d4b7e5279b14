// "Bubble Tree" (both angle variants) and "Tree Radial" beside igraph's circular Reingold-Tilford
// layout, and "Cone Tree" beside igraph's Reingold-Tilford layout (igraph has no 3-D tree layout),
// on the seeded random recursive trees and caterpillars of treelayout.cpp (SeededGraphs.h) of
// 10^3 to 10^5 nodes, the same tree on both sides. "Cone Tree" and "Bubble Tree" also on stars of
// 10^2 to 10^5 leaves, where a search of the ring radius over every pair of children would grow as
// their square.
// Our runs are whole plug-in calls on their presets (unit node sizes), the tree check included.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <igraph.h>

#include <ombrix/ombrix.h>

#include "IgraphGraphs.h"
#include "SeededGraphs.h"

using namespace obx;

namespace {

using bench::CATERPILLAR;
using bench::RANDOM_TREE;
using bench::STAR;

void runByName(benchmark::State &state, const char *name, DataSet *parameters) {
  const auto family = static_cast<bench::TreeFamily>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  Graph *graph = bench::buildGraph(n, bench::treeEdges(bench::treeParents(family, n)));
  graph->getLocalProperty<SizeProperty>("viewSize")->setAllNodeValue(Size(1, 1, 1));
  LayoutProperty *layout = graph->getLocalProperty<LayoutProperty>("viewLayout");
  std::string message;
  seedRandom(1);
  for (auto _ : state) {
    if (!graph->computeProperty(name, layout, message, nullptr, parameters))
      state.SkipWithError(message.c_str());
  }
  delete graph;
}

void BM_BubbleTree(benchmark::State &state) {
  DataSet ds;
  ds.set("complexity", true);
  runByName(state, "Bubble Tree", &ds);
}
void BM_BubbleTreeSorting(benchmark::State &state) {
  DataSet ds;
  ds.set("complexity", false);
  runByName(state, "Bubble Tree", &ds);
}
void BM_TreeRadial(benchmark::State &state) { runByName(state, "Tree Radial", nullptr); }
void BM_ConeTree(benchmark::State &state) { runByName(state, "Cone Tree", nullptr); }

void igraphTree(benchmark::State &state, bool circular) {
  const auto family = static_cast<bench::TreeFamily>(state.range(0));
  bench::IgraphTree t(bench::treeParents(family, static_cast<int>(state.range(1))));
  for (auto _ : state) {
    if (circular)
      igraph_layout_reingold_tilford_circular(&t.tree.graph, &t.result, IGRAPH_OUT, &t.roots, nullptr);
    else
      igraph_layout_reingold_tilford(&t.tree.graph, &t.result, IGRAPH_OUT, &t.roots, nullptr);
  }
}

void BM_IgraphReingoldTilfordCircular(benchmark::State &state) { igraphTree(state, true); }
void BM_IgraphReingoldTilford(benchmark::State &state) { igraphTree(state, false); }

// family: 0 random recursive tree, 1 caterpillar.
void treeCases(benchmark::internal::Benchmark *b) {
  for (int family : {RANDOM_TREE, CATERPILLAR})
    for (int n : {1000, 10000, 100000})
      b->Args({family, n});
  b->ArgNames({"family", "n"})->Unit(benchmark::kMillisecond);
}

void starCases(benchmark::internal::Benchmark *b) {
  for (int leaves : {100, 1000, 10000, 100000})
    b->Args({STAR, leaves + 1});
  b->ArgNames({"family", "n"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_BubbleTree)->Apply(treeCases)->Apply(starCases);
BENCHMARK(BM_BubbleTreeSorting)->Apply(treeCases);
BENCHMARK(BM_TreeRadial)->Apply(treeCases);
BENCHMARK(BM_IgraphReingoldTilfordCircular)->Apply(treeCases);
BENCHMARK(BM_ConeTree)->Apply(treeCases)->Apply(starCases);
BENCHMARK(BM_IgraphReingoldTilford)->Apply(treeCases)->Apply(starCases);

} // namespace

BENCHMARK_MAIN();
