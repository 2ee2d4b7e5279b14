// "Connected Component" beside igraph's igraph_connected_components (weak components of the
// directed graph) and Boost's connected_components (undirected adjacency list) on the same
// seeded random graphs: n nodes and n edges between uniformly drawn ends (a giant component and
// many small ones), n from 10^4 to 10^6. Building the graphs is not timed. Our run is the whole
// plug-in call as the drawing makes it (computeProperty into a fresh double property, values
// written for every node and edge). Counter "components": the count each one finds.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/connected_components.hpp>
#include <igraph.h>

#include <ombrix/ombrix.h>

#include "IgraphGraphs.h"
#include "SeededGraphs.h"

using namespace obx;

namespace {

/// n edges between uniformly drawn ends.
bench::EdgeList randomEdges(int n) { return bench::randomEdges(n, static_cast<size_t>(n), 4242u + static_cast<unsigned>(n)); }

void BM_Ombrix(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  Graph *graph = bench::lastGraph(n, [&] { return bench::buildGraph(n, randomEdges(n)); });
  DoubleProperty last(graph);
  for (auto _ : state) {
    DoubleProperty result(graph);
    std::string msg;
    graph->computeProperty("Connected Component", &result, msg);
    state.PauseTiming();
    last = result;
    state.ResumeTiming();
  }
  state.counters["components"] = last.getNodeMax() + 1;
}

void BM_Igraph(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  bench::IgraphGraph graph(n, randomEdges(n), true);
  igraph_vector_int_t membership, sizes;
  igraph_vector_int_init(&membership, 0);
  igraph_vector_int_init(&sizes, 0);
  igraph_integer_t components = 0;
  for (auto _ : state) {
    igraph_connected_components(&graph.graph, &membership, &sizes, &components, IGRAPH_WEAK);
    benchmark::DoNotOptimize(components);
  }
  state.counters["components"] = static_cast<double>(components);
  igraph_vector_int_destroy(&membership);
  igraph_vector_int_destroy(&sizes);
}

void BM_Boost(benchmark::State &state) {
  typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS> UndirectedGraph;
  const int n = static_cast<int>(state.range(0));
  const std::vector<std::pair<int, int>> edges = randomEdges(n);
  UndirectedGraph graph(edges.begin(), edges.end(), static_cast<size_t>(n));
  std::vector<int> component(static_cast<size_t>(n));
  int components = 0;
  for (auto _ : state) {
    components = boost::connected_components(graph, component.data());
    benchmark::DoNotOptimize(components);
  }
  state.counters["components"] = components;
}

} // namespace

BENCHMARK(BM_Ombrix)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Igraph)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Boost)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
