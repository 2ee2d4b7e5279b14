// "Hierarchical Tree (R-T Extended)", "ImprovedWalker", "Dendrogram" and "Tree Leaf" beside
// igraph's Reingold-Tilford layout on the same trees: seeded random recursive trees, caterpillars
// (a spine with one leaf per spine node, the leaf listed first) and stars of 10^3 to 10^5 nodes
// ("ImprovedWalker" also at 10^6 on random trees, to show its time per node staying flat). Both place unit-spaced points: our nodes are 1 wide with
// "node spacing" 0, so neighbouring centres are at least 1 apart, as igraph's are. Counters:
// "width" is the spread of the node centres' x. Our run is the whole plug-in call as the
// hierarchical drawing makes it (tree check, vertical, orthogonal bends written).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <igraph.h>

#include <ombrix/ombrix.h>

#include "IgraphGraphs.h"
#include "Quick.h"
#include "SeededGraphs.h"

using namespace obx;

namespace {

using bench::CATERPILLAR;
using bench::RANDOM_TREE;
using bench::STAR;

// A tree layout run by its registered name on its presets (unit node sizes), the tree check
// included, as a user's call makes it.
void BM_TreeLayout(benchmark::State &state, const char *name) {
  const auto family = static_cast<bench::TreeFamily>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  Graph *graph = bench::buildGraph(n, bench::treeEdges(bench::treeParents(family, n)));
  graph->getLocalProperty<SizeProperty>("viewSize")->setAllNodeValue(Size(1, 1, 1));
  LayoutProperty *layout = graph->getLocalProperty<LayoutProperty>("viewLayout");
  std::string message;
  for (auto _ : state) {
    if (!graph->computeProperty(name, layout, message))
      state.SkipWithError(message.c_str());
  }
  state.counters["s/node"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  delete graph;
}

void BM_RTExtended(benchmark::State &state) {
  const auto family = static_cast<bench::TreeFamily>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  std::vector<node> nodes;
  Graph *graph = bench::buildGraph(n, bench::treeEdges(bench::treeParents(family, n)), &nodes);
  LayoutProperty *layout = graph->getLocalProperty<LayoutProperty>("viewLayout");
  SizeProperty *sizes = graph->getLocalProperty<SizeProperty>("viewSize");
  DataSet ds;
  ds.set("nodeSize", sizes);
  ds.set("layer spacing", 1.f);
  ds.set("node spacing", 0.f);
  ds.set("use length", false);
  ds.set("orientation", StringCollection("vertical;horizontal;"));
  ds.set("ortogonal", false);
  std::string message;
  for (auto _ : state) {
    if (!graph->computeProperty("Hierarchical Tree (R-T Extended)", layout, message, nullptr, &ds))
      state.SkipWithError(message.c_str());
  }
  float minX = 0, maxX = 0;
  for (node v : nodes) {
    minX = std::min(minX, layout->getNodeValue(v).getX());
    maxX = std::max(maxX, layout->getNodeValue(v).getX());
  }
  state.counters["width"] = maxX - minX;
  delete graph;
}

void BM_IgraphReingoldTilford(benchmark::State &state) {
  const auto family = static_cast<bench::TreeFamily>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  bench::IgraphTree t(bench::treeParents(family, n));
  for (auto _ : state)
    igraph_layout_reingold_tilford(&t.tree.graph, &t.result, IGRAPH_OUT, &t.roots, nullptr);
  double minX = 0, maxX = 0;
  for (int i = 0; i < n; ++i) {
    minX = std::min(minX, MATRIX(t.result, i, 0));
    maxX = std::max(maxX, MATRIX(t.result, i, 0));
  }
  state.counters["width"] = maxX - minX;
}

// family: 0 random recursive tree, 1 caterpillar, 2 star.
void treeCases(benchmark::internal::Benchmark *b) {
  for (int family : {RANDOM_TREE, CATERPILLAR, STAR})
    for (int n : {1000, 10000, 100000})
      b->Args({family, n});
  b->ArgNames({"family", "n"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_RTExtended)->Apply(treeCases);
BENCHMARK(BM_IgraphReingoldTilford)->Apply(treeCases);
// At least 2 s each: a single run of 10^6 nodes mostly measures its first touch of fresh memory.
// The quick run, without that size, takes its own short time (Quick.h).
void walkerTiming(benchmark::internal::Benchmark *b) {
  if (!bench::quickRun())
    b->MinTime(2.0);
}
BENCHMARK_CAPTURE(BM_TreeLayout, ImprovedWalker, "ImprovedWalker")
    ->Apply(treeCases)
    ->Args({RANDOM_TREE, 1000000})
    ->Apply(walkerTiming);
BENCHMARK_CAPTURE(BM_TreeLayout, Dendrogram, "Dendrogram")->Apply(treeCases);
BENCHMARK_CAPTURE(BM_TreeLayout, TreeLeaf, "Tree Leaf")->Apply(treeCases);

} // namespace

BENCHMARK_MAIN();
