// "Tree Map (Shneiderman)" and "Squarified Tree Map" beside Graphviz's "patchwork" layout (a
// squarified tree map of nested clusters, leaves sized by their "area") on the same seeded random
// recursive trees (SeededGraphs.h) with seeded leaf weights in [1, 100), 10^3 to 10^5 nodes.
// Graphviz is timed on its layout alone (gvLayout and gvFreeLayout), the graph built beforehand;
// ours on the whole plug-in call, the tree check included.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include <graphviz/gvc.h>

#include <ombrix/ombrix.h>

#include "SeededGraphs.h"

using namespace obx;

namespace {

std::vector<double> leafWeights(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<double> w(n);
  for (double &v : w)
    v = std::uniform_real_distribution<double>(1, 100)(random);
  return w;
}

// Counter "inverted": the nodes given a negative width or height (a rectangle turned inside out).
void runByName(benchmark::State &state, const char *name, bool chain = false) {
  const int n = static_cast<int>(state.range(0));
  std::vector<int> parent = bench::randomTreeParents(n, 12345u + n);
  if (chain)
    for (int i = 0; i < n; ++i)
      parent[i] = i - 1;
  const std::vector<double> weight = leafWeights(n, 777u + n);
  std::vector<node> nodes;
  Graph *graph = bench::buildGraph(n, bench::treeEdges(parent), &nodes);
  DoubleProperty *metric = graph->getLocalProperty<DoubleProperty>("viewMetric");
  for (int i = 0; i < n; ++i)
    metric->setNodeValue(nodes[i], weight[i]);
  LayoutProperty *layout = graph->getLocalProperty<LayoutProperty>("viewLayout");
  std::string message;
  for (auto _ : state) {
    if (!graph->computeProperty(name, layout, message))
      state.SkipWithError(message.c_str());
  }
  SizeProperty *sizes = graph->getLocalProperty<SizeProperty>("viewSize");
  int inverted = 0;
  for (node v : nodes)
    inverted += sizes->getNodeValue(v).getW() < 0 || sizes->getNodeValue(v).getH() < 0;
  state.counters["inverted"] = inverted;
  delete graph;
}

void BM_TreeMapShneiderman(benchmark::State &state) { runByName(state, "Tree Map (Shneiderman)"); }
// A chain: every depth takes 1 off the width and the height.
void BM_TreeMapShneidermanChain(benchmark::State &state) { runByName(state, "Tree Map (Shneiderman)", true); }
void BM_SquarifiedTreeMap(benchmark::State &state) { runByName(state, "Squarified Tree Map"); }

void BM_GraphvizPatchwork(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<int> parent = bench::randomTreeParents(n, 12345u + n);
  const std::vector<double> weight = leafWeights(n, 777u + n);
  std::vector<bool> inner(n, false);
  for (int i = 1; i < n; ++i)
    inner[parent[i]] = true;
  GVC_t *gvc = gvContext();
  Agraph_t *g = agopen(const_cast<char *>("tree"), Agundirected, nullptr);
  // Inner nodes become nested clusters (parents before children: parent[i] < i), leaves nodes.
  std::vector<Agraph_t *> cluster(n, nullptr);
  cluster[0] = agsubg(g, const_cast<char *>("cluster_0"), 1);
  for (int i = 1; i < n; ++i) {
    std::string id = std::to_string(i);
    if (inner[i])
      cluster[i] = agsubg(cluster[parent[i]], const_cast<char *>(("cluster_" + id).c_str()), 1);
    else {
      Agnode_t *leaf = agnode(cluster[parent[i]], const_cast<char *>(id.c_str()), 1);
      agsafeset(leaf, const_cast<char *>("area"), const_cast<char *>(std::to_string(weight[i]).c_str()),
                const_cast<char *>("1"));
    }
  }
  for (auto _ : state) {
    gvLayout(gvc, g, "patchwork");
    gvFreeLayout(gvc, g);
  }
  agclose(g);
  gvFreeContext(gvc);
}

void mapCases(benchmark::internal::Benchmark *b) {
  for (int n : {1000, 10000, 100000})
    b->Arg(n);
  b->ArgName("n")->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_TreeMapShneiderman)->Apply(mapCases);
BENCHMARK(BM_TreeMapShneidermanChain)->Arg(100000)->ArgName("n")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SquarifiedTreeMap)->Apply(mapCases);
BENCHMARK(BM_GraphvizPatchwork)->Apply(mapCases);

} // namespace

BENCHMARK_MAIN();
