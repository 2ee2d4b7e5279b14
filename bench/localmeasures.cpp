// Local measures on seeded simple graphs: random graphs (n nodes, 4n edges drawn with uniform
// ends, loops and repeated pairs dropped) and preferential-attachment graphs (3 edges per new
// node), n = 10^4 and 10^5, the same graphs for both sides. Building is not timed; our run is the
// whole computeProperty call.
// - "Degree" beside igraph_degree (all edges, loops counted).
// - "Cluster" (depth 1) beside igraph_transitivity_local_undirected (zero for degree < 2): the
//   same values on simple graphs (counter "mean").
// - "Strength" beside the same formula written here over sorted adjacency vectors (counter
//   "mean" of the edge values on both sides).
// - "Id" and "Random" beside a loop that writes one value per node and edge into a property.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <igraph.h>

#include <ombrix/ombrix.h>

#include "IgraphGraphs.h"
#include "SeededGraphs.h"

using namespace obx;

namespace {

enum Family { RANDOM = 0, PREFERENTIAL = 1 };

const bench::EdgeList &edgesOf(Family family, int n) {
  static std::map<std::pair<int, int>, bench::EdgeList> cache;
  auto key = std::make_pair(static_cast<int>(family), n);
  auto found = cache.find(key);
  if (found != cache.end())
    return found->second;
  bench::EdgeList drawn = family == RANDOM ? bench::randomEdges(n, 4 * static_cast<size_t>(n), 31u + n)
                                           : bench::preferentialAttachmentEdges(n, 3, 57u + n);
  std::set<std::pair<int, int>> seen;
  bench::EdgeList simple;
  for (const auto &e : drawn)
    if (e.first != e.second && seen.insert({std::min(e.first, e.second), std::max(e.first, e.second)}).second)
      simple.push_back(e);
  return cache.emplace(key, simple).first->second;
}

struct Fixture {
  int n;
  const bench::EdgeList &edges;
  std::unique_ptr<Graph> graph;
  std::vector<node> nodes;
  Fixture(benchmark::State &state)
      : n(static_cast<int>(state.range(1))), edges(edgesOf(static_cast<Family>(state.range(0)), n)) {
    graph.reset(bench::buildGraph(n, edges, &nodes));
  }
};

double meanOfNodes(DoubleProperty &p, const std::vector<node> &nodes) {
  double sum = 0;
  for (node v : nodes)
    sum += p.getNodeValue(v);
  return nodes.empty() ? 0 : sum / nodes.size();
}

void runOurs(benchmark::State &state, const char *algorithm, bool edgeMean = false) {
  Fixture f(state);
  // A new property per run, made and dropped inside the timed loop (the previous run's is
  // dropped when the next is made); the last one is read afterwards, so that no pause of the
  // clock, which costs about a microsecond, falls in the timed loop.
  std::unique_ptr<DoubleProperty> result;
  for (auto _ : state) {
    result.reset();
    result.reset(new DoubleProperty(f.graph.get()));
    std::string msg;
    if (!f.graph->computeProperty(algorithm, result.get(), msg))
      state.SkipWithError(msg.c_str());
  }
  double mean = 0;
  if (result && edgeMean) {
    double sum = 0;
    edge e;
    forEach(e, f.graph->getAllEdges()) sum += result->getEdgeValue(e);
    mean = sum / std::max<size_t>(1, f.edges.size());
  } else if (result) {
    mean = meanOfNodes(*result, f.nodes);
  }
  state.counters["mean"] = mean;
}

void BM_Degree(benchmark::State &state) { runOurs(state, "Degree"); }
void BM_Cluster(benchmark::State &state) { runOurs(state, "Cluster"); }
void BM_Strength(benchmark::State &state) { runOurs(state, "Strength", true); }
void BM_Id(benchmark::State &state) { runOurs(state, "Id"); }
void BM_Random(benchmark::State &state) { runOurs(state, "Random"); }

void BM_Degree_Igraph(benchmark::State &state) {
  const int n = static_cast<int>(state.range(1));
  bench::IgraphGraph g(n, edgesOf(static_cast<Family>(state.range(0)), n), false);
  igraph_vector_int_t degree;
  igraph_vector_int_init(&degree, 0);
  for (auto _ : state)
    igraph_degree(&g.graph, &degree, igraph_vss_all(), IGRAPH_ALL, IGRAPH_LOOPS);
  double sum = 0;
  for (igraph_integer_t i = 0; i < igraph_vector_int_size(&degree); ++i)
    sum += static_cast<double>(VECTOR(degree)[i]);
  state.counters["mean"] = n == 0 ? 0 : sum / n;
  igraph_vector_int_destroy(&degree);
}

void BM_Cluster_Igraph(benchmark::State &state) {
  const int n = static_cast<int>(state.range(1));
  bench::IgraphGraph g(n, edgesOf(static_cast<Family>(state.range(0)), n), false);
  igraph_vector_t value;
  igraph_vector_init(&value, 0);
  for (auto _ : state)
    igraph_transitivity_local_undirected(&g.graph, &value, igraph_vss_all(), IGRAPH_TRANSITIVITY_ZERO);
  state.counters["mean"] = n == 0 ? 0 : igraph_vector_sum(&value) / n;
  igraph_vector_destroy(&value);
}

/// "Strength" written from its definition over sorted neighbour vectors with binary searches.
struct SortedStrength {
  std::vector<std::vector<int>> adjacent;
  explicit SortedStrength(int n, const bench::EdgeList &edges) : adjacent(static_cast<size_t>(n)) {
    for (const auto &e : edges) {
      adjacent[e.first].push_back(e.second);
      adjacent[e.second].push_back(e.first);
    }
    for (auto &a : adjacent)
      std::sort(a.begin(), a.end());
  }
  static bool in(const std::vector<int> &set, int x) { return std::binary_search(set.begin(), set.end(), x); }
  double between(const std::vector<int> &a, const std::vector<int> &b) const {
    const std::vector<int> &walked = a.size() < b.size() ? a : b, &other = a.size() < b.size() ? b : a;
    double count = 0;
    for (int x : walked)
      for (int y : adjacent[x])
        count += in(other, y);
    return count;
  }
  double value(int u, int v, std::vector<int> &U, std::vector<int> &V, std::vector<int> &W) const {
    U.clear();
    V.clear();
    W.clear();
    const std::vector<int> &nu = adjacent[u], &nv = adjacent[v];
    // Both lists are sorted: one merge gives U only, V only and W.
    size_t i = 0, j = 0;
    bool anyU = false, anyV = false;
    while (i < nu.size() || j < nv.size()) {
      if (j == nv.size() || (i < nu.size() && nu[i] < nv[j])) {
        if (nu[i] != v) {
          U.push_back(nu[i]);
          anyU = true;
        }
        ++i;
      } else if (i == nu.size() || nv[j] < nu[i]) {
        if (nv[j] != u) {
          V.push_back(nv[j]);
          anyV = true;
        }
        ++j;
      } else {
        W.push_back(nu[i]);
        anyU = anyV = true;
        ++i;
        ++j;
      }
    }
    if (!anyU || !anyV)
      return 0;
    const double numerator = between(W, W) * 0.5 + ((between(U, W) + between(V, W)) + between(U, V)) + W.size();
    const uint64_t a = U.size(), b = V.size(), c = W.size();
    const double denominator = static_cast<double>(c * (a + b) + a * b) +
                               0.5 * static_cast<double>(c == 0 ? 0 : c * (c - 1)) + static_cast<double>(a + b + c);
    return denominator > 0.00001 ? numerator / denominator : 0;
  }
};

void BM_Strength_SortedVectors(benchmark::State &state) {
  const int n = static_cast<int>(state.range(1));
  const bench::EdgeList &edges = edgesOf(static_cast<Family>(state.range(0)), n);
  double mean = 0;
  for (auto _ : state) {
    SortedStrength s(n, edges);
    std::vector<int> U, V, W;
    std::vector<double> edgeValue(edges.size());
    for (size_t e = 0; e < edges.size(); ++e)
      edgeValue[e] = s.value(edges[e].first, edges[e].second, U, V, W);
    std::vector<double> nodeSum(static_cast<size_t>(n), 0);
    for (size_t e = 0; e < edges.size(); ++e) {
      nodeSum[edges[e].first] += edgeValue[e];
      nodeSum[edges[e].second] += edgeValue[e];
    }
    for (int v = 0; v < n; ++v)
      if (!s.adjacent[v].empty())
        nodeSum[v] /= s.adjacent[v].size();
    benchmark::DoNotOptimize(nodeSum.data());
    state.PauseTiming();
    double sum = 0;
    for (double x : edgeValue)
      sum += x;
    mean = sum / std::max<size_t>(1, edges.size());
    state.ResumeTiming();
  }
  state.counters["mean"] = mean;
}

/// One value per node and edge written into a fresh property, as "Id" and "Random" do.
template <bool RANDOM_VALUES> void writeLoop(benchmark::State &state) {
  Fixture f(state);
  double mean = 0;
  for (auto _ : state) {
    DoubleProperty result(f.graph.get());
    node v;
    forEach(v, f.graph->getAllNodes())
        result.setNodeValue(v, RANDOM_VALUES ? static_cast<float>(randomDraw()) / 32767.f : v.id);
    edge e;
    forEach(e, f.graph->getAllEdges())
        result.setEdgeValue(e, RANDOM_VALUES ? static_cast<float>(randomDraw()) / 32767.f : e.id);
    state.PauseTiming();
    mean = meanOfNodes(result, f.nodes);
    state.ResumeTiming();
  }
  state.counters["mean"] = mean;
}

void BM_Id_Loop(benchmark::State &state) { writeLoop<false>(state); }
void BM_Random_Loop(benchmark::State &state) { writeLoop<true>(state); }

} // namespace

#define SIZES                                                                                                          \
  ArgsProduct({{RANDOM, PREFERENTIAL}, {10000, 100000}})->ArgNames({"family", "n"})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Degree)->SIZES;
BENCHMARK(BM_Degree_Igraph)->SIZES;
BENCHMARK(BM_Cluster)->SIZES;
BENCHMARK(BM_Cluster_Igraph)->SIZES;
BENCHMARK(BM_Strength)->SIZES;
BENCHMARK(BM_Strength_SortedVectors)->SIZES;
BENCHMARK(BM_Id)->SIZES;
BENCHMARK(BM_Id_Loop)->SIZES;
BENCHMARK(BM_Random)->SIZES;
BENCHMARK(BM_Random_Loop)->SIZES;

BENCHMARK_MAIN();
