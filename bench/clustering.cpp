// The clusterings.
//   Strength/<n>, Multilevel/<n>: "Strength" beside igraph's igraph_community_multilevel on seeded
//     planted-partition graphs (groups of 25 nodes, about 8 edges inside a node's group and 1
//     outside per node) and on iJO1366 (n = 0). Counters: the MQ and igraph_modularity of each
//     side's partition (ours: the first level's clusters), and the number of clusters.
//   Quotient/<k>, Contract/<k>: "QuotientClustering" with k clusters (node i in cluster i mod k)
//     on 10^4 nodes and 10^5 random edges, beside igraph_contract_vertices + igraph_simplify on a
//     copy of the same graph (the copy is not timed). Making our clusters is not timed either;
//     each run's meta-nodes (with their meta-edges) are deleted after it, untimed, so that every
//     run starts from the same root as igraph's does from the same copy.
//   Hierarchical/<n>: "Hierarchical" on n nodes with distinct shuffled "viewMetric" values and a
//     random edge per node; n log n expected.
//   ConvolutionPaint/<n>/<bands>: one paint of the "Convolution" dialog's view without the
//     drawing: the histogram, then the valleys (which compute it again), width bands / 2.
// Graph building and removing what a run made are not timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <igraph.h>

#include <ombrix/GraphTools.h>
#include <ombrix/ombrix.h>

#include "../plugins/clustering/ConvolutionClustering.h"
#include "IgraphGraphs.h"
#include "ModelGraphs.h"
#include "SeededGraphs.h"

using namespace obx;

namespace {

/// Groups of 25 nodes; each pair inside a group joined with probability 8/24, each other pair
/// with probability 1/(n - 25).
bench::EdgeList plantedPartition(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> draw(0, 1);
  bench::EdgeList edges;
  const double in = 8.0 / 24, out = 1.0 / std::max(1, n - 25);
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (draw(random) < (i / 25 == j / 25 ? in : out))
        edges.emplace_back(i, j);
  return edges;
}

bench::EdgeList strengthInput(int &n) {
  if (n == 0)
    return bench::modelEdges("iJO1366_ecoli_L2v1.xml", n); // nodes in the imported graph's order
  return plantedPartition(n, 77u + static_cast<unsigned>(n));
}

/// MQ of a membership, as the strength clustering scores it.
double mq(int n, const bench::EdgeList &edges, const std::vector<int> &membership) {
  const int k = membership.empty() ? 0 : *std::max_element(membership.begin(), membership.end()) + 1;
  if (k == 0)
    return 0;
  std::vector<double> size(k, 0), inner(k, 0);
  for (int i = 0; i < n; ++i)
    size[membership[i]] += 1;
  std::map<std::pair<int, int>, double> outer;
  for (const auto &e : edges) {
    const int a = membership[e.first], b = membership[e.second];
    if (a == b)
      inner[a] += 1;
    else
      outer[std::minmax(a, b)] += 1;
  }
  double innerPart = 0, outerPart = 0;
  for (int i = 0; i < k; ++i)
    if (size[i] >= 2)
      innerPart += 2 * inner[i] / (size[i] * (size[i] - 1));
  for (const auto &o : outer)
    outerPart += o.second / (size[o.first.first] * size[o.first.second]);
  if (k > 1)
    outerPart /= k * (k - 1) / 2.0;
  return innerPart / k - outerPart;
}

double modularity(int n, const bench::EdgeList &edges, const std::vector<int> &membership) {
  bench::IgraphGraph graph(n, edges, false);
  igraph_vector_int_t m;
  igraph_vector_int_init(&m, n);
  for (int i = 0; i < n; ++i)
    VECTOR(m)[i] = membership[i];
  igraph_real_t q = 0;
  igraph_modularity(&graph.graph, &m, nullptr, 1.0, false, &q);
  igraph_vector_int_destroy(&m);
  return q;
}

void removeEverySubGraph(Graph *g) {
  for (;;) {
    Iterator<Graph *> *it = g->getDirectSubGraphs();
    Graph *sg = it->hasNext() ? it->next() : nullptr;
    delete it;
    if (sg == nullptr)
      break;
    g->removeSubGraphTree(sg);
  }
}

void BM_Strength(benchmark::State &state) {
  int n = static_cast<int>(state.range(0));
  const bench::EdgeList edges = strengthInput(n);
  std::vector<node> nodes;
  std::unique_ptr<Graph> graph(bench::buildGraph(n, edges, &nodes));
  std::vector<int> membership(n, 0);
  for (auto _ : state) {
    std::string message;
    clusterizeGraph(graph.get(), message, nullptr, "Strength");
    state.PauseTiming();
    // The first level's clusters: the sub-graphs of the clone, when one was made.
    std::fill(membership.begin(), membership.end(), 0);
    Iterator<Graph *> *it = graph->getDirectSubGraphs();
    Graph *clone = it->hasNext() ? it->next() : nullptr;
    delete it;
    if (clone != nullptr && clone->numberOfSubGraphs() > 0) {
      int k = 0;
      Graph *cluster;
      forEach(cluster, clone->getDirectSubGraphs()) {
        for (int i = 0; i < n; ++i)
          if (cluster->hasNode(nodes[i]))
            membership[i] = k;
        ++k;
      }
    }
    removeEverySubGraph(graph.get());
    state.ResumeTiming();
  }
  state.counters["nodes"] = n;
  state.counters["MQ"] = mq(n, edges, membership);
  state.counters["modularity"] = modularity(n, edges, membership);
  state.counters["clusters"] = *std::max_element(membership.begin(), membership.end()) + 1;
}

void BM_Multilevel(benchmark::State &state) {
  int n = static_cast<int>(state.range(0));
  const bench::EdgeList edges = strengthInput(n);
  bench::IgraphGraph graph(n, edges, false);
  igraph_vector_int_t membership;
  igraph_vector_int_init(&membership, 0);
  for (auto _ : state)
    igraph_community_multilevel(&graph.graph, nullptr, 1.0, &membership, nullptr, nullptr);
  std::vector<int> m(n);
  for (int i = 0; i < n; ++i)
    m[i] = static_cast<int>(VECTOR(membership)[i]);
  state.counters["nodes"] = n;
  state.counters["MQ"] = mq(n, edges, m);
  state.counters["modularity"] = modularity(n, edges, m);
  state.counters["clusters"] = *std::max_element(m.begin(), m.end()) + 1;
  igraph_vector_int_destroy(&membership);
}

constexpr int quotientNodes = 10000;
constexpr size_t quotientEdges = 100000;

void BM_Quotient(benchmark::State &state) {
  const int k = static_cast<int>(state.range(0));
  const bench::EdgeList edges = bench::randomEdges(quotientNodes, quotientEdges, 31u);
  std::vector<node> nodes;
  std::unique_ptr<Graph> root(bench::buildGraph(quotientNodes, edges, &nodes));
  Graph *clustered = newCloneSubGraph(root.get());
  std::vector<Graph *> clusters;
  for (int c = 0; c < k; ++c)
    clusters.push_back(newSubGraph(clustered));
  for (int i = 0; i < quotientNodes; ++i)
    clusters[i % k]->addExistingNode(nodes[i]);
  unsigned metaEdges = 0;
  for (auto _ : state) {
    DataSet data;
    std::string message;
    clusterizeGraph(clustered, message, &data, "QuotientClustering");
    state.PauseTiming();
    Graph *quotient = nullptr;
    data.get("quotientGraph", quotient);
    metaEdges = quotient->nbEdges();
    const std::vector<node> metaNodes = nodesOf(quotient);
    root->removeSubGraph(quotient);
    for (node meta : metaNodes)
      root->delNode(meta);
    state.ResumeTiming();
  }
  state.counters["meta-edges"] = metaEdges;
}

void BM_Contract(benchmark::State &state) {
  const int k = static_cast<int>(state.range(0));
  const bench::EdgeList edges = bench::randomEdges(quotientNodes, quotientEdges, 31u);
  bench::IgraphGraph original(quotientNodes, edges, true);
  igraph_vector_int_t mapping;
  igraph_vector_int_init(&mapping, quotientNodes);
  for (int i = 0; i < quotientNodes; ++i)
    VECTOR(mapping)[i] = i % k;
  igraph_integer_t metaEdges = 0;
  for (auto _ : state) {
    state.PauseTiming();
    igraph_t graph;
    igraph_copy(&graph, &original.graph);
    state.ResumeTiming();
    igraph_contract_vertices(&graph, &mapping, nullptr);
    igraph_simplify(&graph, true, true, nullptr);
    state.PauseTiming();
    metaEdges = igraph_ecount(&graph);
    igraph_destroy(&graph);
    state.ResumeTiming();
  }
  state.counters["meta-edges"] = static_cast<double>(metaEdges);
  igraph_vector_int_destroy(&mapping);
}

void BM_Hierarchical(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<node> nodes;
  std::unique_ptr<Graph> graph(bench::buildGraph(n, bench::randomEdges(n, static_cast<size_t>(n), 5u), &nodes));
  std::vector<double> values(n);
  for (int i = 0; i < n; ++i)
    values[i] = i;
  std::shuffle(values.begin(), values.end(), std::mt19937(9));
  DoubleProperty *metric = graph->getProperty<DoubleProperty>("viewMetric");
  for (int i = 0; i < n; ++i)
    metric->setNodeValue(nodes[i], values[i]);
  for (auto _ : state) {
    std::string message;
    clusterizeGraph(graph.get(), message, nullptr, "Hierarchical");
    state.PauseTiming();
    removeEverySubGraph(graph.get());
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}

void BM_ConvolutionPaint(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const int bands = static_cast<int>(state.range(1));
  std::vector<node> nodes;
  std::unique_ptr<Graph> graph(bench::buildGraph(n, {}, &nodes));
  DoubleProperty *metric = graph->getProperty<DoubleProperty>("viewMetric");
  std::mt19937 random(3);
  for (node v : nodes)
    metric->setNodeValue(v, static_cast<double>(random() % 1000003));
  ClusterContext context;
  context.graph = graph.get();
  ConvolutionClustering clustering(context);
  clustering.takeMetric();
  clustering.setParameters(bands, 0, bands / 2);
  size_t valleys = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(clustering.getHistogram()->data());
    valleys = clustering.getLocalMinimum().size();
  }
  state.counters["valleys"] = static_cast<double>(valleys);
}

} // namespace

BENCHMARK(BM_Strength)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Multilevel)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quotient)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Contract)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hierarchical)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
BENCHMARK(BM_ConvolutionPaint)
    ->Args({10000, 4096})
    ->Args({100000, 4096})
    ->Args({100000, 16384})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
