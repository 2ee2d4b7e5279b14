// The path measures beside igraph on the same seeded graphs. Building the graphs is not timed;
// our side is the whole computeProperty call into a fresh double property.
// Graphs: "random" (n nodes, 3n edges between uniform ends, no loops) and "pa" (preferential
// attachment: each new node sends 3 edges to ends drawn in proportion to their degree), n = 10^3
// and 10^4, undirected on igraph's side.
// - "Betweenness Centrality" beside igraph_betweenness (undirected). Ours counts ordered pairs,
//   so it is twice igraph's value: counter "twice" is 1 when node 0 agrees.
// - "Eccentricity" beside igraph_eccentricity (IGRAPH_ALL); with "all paths" beside
//   igraph_closeness (IGRAPH_ALL), the same breadth-first search per node.
// - "Strahler", no peer: one search forest on random digraphs (2n edges) of 10^4 to 10^6 nodes,
//   counter "per_element" = time per node and edge; one search per node ("All nodes") at 10^3,
//   3 10^3 and 10^4 nodes, counter "per_node_size" = time per node x (nodes + edges).
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <random>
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

/// perNode * n edges between uniform distinct ends, seeded by seed and n.
EdgeList randomEdges(int n, int perNode, unsigned seed) {
  return bench::randomLooplessEdges(n, static_cast<size_t>(perNode) * static_cast<size_t>(n),
                                    seed + static_cast<unsigned>(n));
}

// Preferential attachment: nodes 0..3 form a small cycle, then each new node draws 3 ends from
// the list of every edge end so far (so in proportion to degree).
EdgeList preferentialEdges(int n) {
  std::mt19937 random(777u + static_cast<unsigned>(n));
  EdgeList edges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  std::vector<int> ends = {0, 1, 1, 2, 2, 3, 3, 0};
  for (int v = 4; v < n; ++v)
    for (int k = 0; k < 3; ++k) {
      const int u = ends[std::uniform_int_distribution<size_t>(0, ends.size() - 1)(random)];
      edges.emplace_back(v, u);
      ends.push_back(v);
      ends.push_back(u);
    }
  return edges;
}

EdgeList graphEdges(int kind, int n) { return kind == 0 ? randomEdges(n, 3, 55) : preferentialEdges(n); }

// Runs a measure; answers node 0's value of the last run.
double runOmbrix(benchmark::State &state, Graph *graph, const char *measure, DataSet *set = nullptr) {
  double first = 0;
  for (auto _ : state) {
    DoubleProperty result(graph);
    std::string msg;
    graph->computeProperty(measure, &result, msg, nullptr, set);
    state.PauseTiming();
    first = result.getNodeValue(node(0));
    state.ResumeTiming();
  }
  return first;
}

/// The measure on the graph of the case (kind, node count), timed.
void runOnCase(benchmark::State &state, const char *measure, DataSet *set = nullptr) {
  const int kind = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
  Graph *graph = bench::buildGraph(n, graphEdges(kind, n));
  runOmbrix(state, graph, measure, set);
  delete graph;
}

/// igraph's measure of every node into a vector, timed, on the graph of the case; answers node 0's
/// value.
template <class Measure> double runIgraphOnCase(benchmark::State &state, Measure measure) {
  const int kind = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
  bench::IgraphGraph graph(n, graphEdges(kind, n), false);
  igraph_vector_t values;
  igraph_vector_init(&values, 0);
  for (auto _ : state)
    measure(&graph.graph, &values);
  const double first = igraph_vector_size(&values) > 0 ? VECTOR(values)[0] : 0;
  igraph_vector_destroy(&values);
  return first;
}

/// igraph's betweenness of node 0 by graph (kind, node count), from BM_Betweenness_Igraph, which
/// runs first: checking ours against it costs no second run of igraph (14 s at 10^4 nodes).
std::map<std::pair<int, int>, double> igraphBetweennessOfFirst;

void BM_Betweenness_Igraph(benchmark::State &state) {
  igraphBetweennessOfFirst[{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))}] =
      runIgraphOnCase(state, [](igraph_t *g, igraph_vector_t *values) {
        igraph_betweenness(g, values, igraph_vss_all(), false, nullptr);
      });
}

void BM_Betweenness_Ombrix(benchmark::State &state) {
  const int kind = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
  const EdgeList edges = graphEdges(kind, n);
  Graph *graph = bench::buildGraph(n, edges);
  const double ours = runOmbrix(state, graph, "Betweenness Centrality");
  delete graph;
  double peer;
  const auto known = igraphBetweennessOfFirst.find({kind, n});
  if (known != igraphBetweennessOfFirst.end()) {
    peer = known->second;
  } else {
    bench::IgraphGraph g(n, edges, false);
    igraph_vector_t values;
    igraph_vector_init(&values, 0);
    igraph_betweenness(&g.graph, &values, igraph_vss_1(0), false, nullptr);
    peer = VECTOR(values)[0];
    igraph_vector_destroy(&values);
  }
  state.counters["twice"] = std::fabs(ours - 2 * peer) <= 1e-6 * (1 + ours) ? 1 : 0;
}

void BM_Eccentricity_Ombrix(benchmark::State &state) { runOnCase(state, "Eccentricity"); }

void BM_Eccentricity_Igraph(benchmark::State &state) {
  runIgraphOnCase(state, [](igraph_t *g, igraph_vector_t *values) {
    igraph_eccentricity(g, values, igraph_vss_all(), IGRAPH_ALL);
  });
}

void BM_EccentricityAllPaths_Ombrix(benchmark::State &state) {
  DataSet set;
  set.set("all paths", true);
  runOnCase(state, "Eccentricity", &set);
}

void BM_Closeness_Igraph(benchmark::State &state) {
  runIgraphOnCase(state, [](igraph_t *g, igraph_vector_t *values) {
    igraph_closeness(g, values, nullptr, nullptr, igraph_vss_all(), IGRAPH_ALL, nullptr, false);
  });
}

void strahler(benchmark::State &state, bool allNodes) {
  const int n = static_cast<int>(state.range(0));
  const EdgeList edges = randomEdges(n, 2, 99);
  Graph *graph = bench::buildGraph(n, edges);
  DataSet set;
  set.set("All nodes", allNodes);
  runOmbrix(state, graph, "Strahler", &set);
  const double size = static_cast<double>(n) + static_cast<double>(edges.size());
  state.counters[allNodes ? "per_node_size" : "per_element"] = benchmark::Counter(
      allNodes ? n * size : size, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  delete graph;
}

void BM_Strahler_OneForest(benchmark::State &state) { strahler(state, false); }
void BM_Strahler_AllNodes(benchmark::State &state) { strahler(state, true); }

} // namespace

// Arguments: graph kind (0 random, 1 preferential attachment), node count.
#define PATH_GRAPHS ArgsProduct({{0, 1}, {1000, 10000}})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Betweenness_Igraph)->PATH_GRAPHS;
BENCHMARK(BM_Betweenness_Ombrix)->PATH_GRAPHS;
BENCHMARK(BM_Eccentricity_Ombrix)->PATH_GRAPHS;
BENCHMARK(BM_Eccentricity_Igraph)->PATH_GRAPHS;
BENCHMARK(BM_EccentricityAllPaths_Ombrix)->PATH_GRAPHS;
BENCHMARK(BM_Closeness_Igraph)->PATH_GRAPHS;
BENCHMARK(BM_Strahler_OneForest)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Strahler_AllNodes)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
