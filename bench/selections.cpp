// The selections beside igraph on the same seeded random digraphs: n nodes and 3n edges (a random
// spanning tree, so that "Kruskal" accepts the graph, then uniformly drawn ends, with a loop and a
// parallel edge among every hundred edges), n = 10^4, 10^5, 10^6. Building the graphs is not
// timed; our runs are whole plug-in calls through computeProperty into one selection property,
// igraph's fill their result vectors (or build the induced graph).
// - "Kruskal" (uniform random weights in "viewMetric") / igraph_minimum_spanning_tree;
// - "ReachableSubGraph" from 10 nodes along edges, distance 5 then no limit / igraph_neighborhood,
//   alone and followed by the edges between the nodes reached;
// - "Induced sub-graph" of 10 % of the nodes / igraph_induced_subgraph;
// - "Loop Selection" / igraph_is_loop; "Multiple edge" / igraph_is_multiple;
// - "Spanning Forest" / igraph_bfs along out-edges over every component.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <igraph.h>

#include <ombrix/ombrix.h>

#include "IgraphGraphs.h"

using namespace obx;

namespace {

// One seeded random graph with its inputs, shared by our benchmark and igraph's benchmark of the
// same size, so both time the same data.
struct Sample {
  int n = 0;
  // Pairs of (source, target). Entry i is edge i in both graphs, and weights[i] belongs to it.
  std::vector<std::pair<int, int>> edges;
  std::vector<double> weights;
  std::vector<int> starts;  // 10 starting nodes
  // Listed in increasing order, each node at most once.
  std::vector<int> induced; // 10 % of the nodes
};

// Builds a sample once per n and caches it, so repeated benchmarks of one size reuse it and its
// build is never timed. The seed depends only on n: n = 10000 gives seed 19000, so the graph is
// the same from run to run.
const Sample &sample(int n) {
  static std::map<int, std::unique_ptr<Sample>> cache;
  // The first request for n inserts an empty pointer here, which the next lines fill.
  std::unique_ptr<Sample> &s = cache[n];
  if (s)
    return *s;
  s.reset(new Sample);
  s->n = n;
  std::mt19937 random(9000u + static_cast<unsigned>(n));
  std::uniform_int_distribution<int> end(0, n - 1);
  std::uniform_real_distribution<double> weight(0, 1);
  const size_t m = 3 * static_cast<size_t>(n);
  // All 3n edges are reserved, so filling the vector never reallocates.
  s->edges.reserve(m);
  // Node i gets an edge from a uniformly drawn earlier node. There are n − 1 such edges, and since
  // each parent index is lower, node 0 reaches every node along edges.
  for (int i = 1; i < n; ++i)
    s->edges.emplace_back(std::uniform_int_distribution<int>(0, i - 1)(random), i);
  // The remaining 2n + 1 edges are chosen by position. For n = 10000 the tree fills indices
  // 0..9998, so index 10000 is the first loop and 10001 the first copy.
  while (s->edges.size() < m) {
    if (s->edges.size() % 100 == 0) {
      const int a = end(random);
      s->edges.emplace_back(a, a);
    } else if (s->edges.size() % 100 == 1) {
      // random() % 50 picks k in 0..49, and the edge at size − 2 − k is copied. That is one of the
      // 50 edges just before the loop added at size − 1, which makes a parallel edge.
      s->edges.push_back(s->edges[s->edges.size() - 2 - random() % 50]);
    } else {
      const int a = end(random);
      // The source is drawn in its own statement, so it always takes the earlier draw whatever the
      // order in which the call's arguments are evaluated.
      s->edges.emplace_back(a, end(random));
    }
  }
  // All draws come from one generator in a fixed order (edges, weights, starts, induced nodes), so
  // changing any earlier step changes every later value.
  for (size_t i = 0; i < m; ++i)
    s->weights.push_back(weight(random));
  for (int i = 0; i < 10; ++i)
    s->starts.push_back(end(random));
  for (int i = 0; i < n; ++i)
    if (random() % 10 == 0)
      s->induced.push_back(i);
  return *s;
}

/// Our graph of a sample, with its weights in "viewMetric".
struct OurGraph {
  // nodes[i] is the node of sample index i. This mapping is what lets the benchmarks translate
  // starts and induced indices.
  std::unique_ptr<Graph> graph;
  std::vector<node> nodes;
  // Nodes are added in index order before any edge, so each sample pair maps to its two nodes, and
  // every edge gets its weight in "viewMetric".
  explicit OurGraph(const Sample &s) : graph(newGraph()) {
    for (int i = 0; i < s.n; ++i)
      nodes.push_back(graph->addNode());
    DoubleProperty *metric = graph->getLocalProperty<DoubleProperty>("viewMetric");
    for (size_t i = 0; i < s.edges.size(); ++i) {
      const edge e = graph->addEdge(nodes[s.edges[i].first], nodes[s.edges[i].second]);
      metric->setEdgeValue(e, s.weights[i]);
    }
  }
};

/// igraph's graph of a sample.
struct IgraphGraph : bench::IgraphGraph {
  explicit IgraphGraph(const Sample &s) : bench::IgraphGraph(s.n, s.edges, true) {}
};

// The graph and the result property are built once, outside the timed loop. Each iteration
// recomputes into the same property, with set passing parameters to plug-ins that need them.
void runOurs(benchmark::State &state, const char *algorithm, DataSet *set = nullptr) {
  const Sample &s = sample(static_cast<int>(state.range(0)));
  OurGraph g(s);
  BooleanProperty result(g.graph.get());
  std::string msg;
  for (auto _ : state) {
    if (!g.graph->computeProperty(algorithm, &result, msg, nullptr, set))
      state.SkipWithError(msg.c_str());
  }
  // The selection is counted after timing from the last iteration's result, as a check that both
  // libraries select the same amount.
  unsigned selected = 0;
  edge e;
  forEach(e, g.graph->getAllEdges()) selected += result.getEdgeValue(e) ? 1 : 0;
  state.counters["edges selected"] = selected;
}

// --- Kruskal ----------------------------------------------------------------------------------

void BM_Kruskal(benchmark::State &state) { runOurs(state, "Kruskal"); }

void BM_IgraphMinimumSpanningTree(benchmark::State &state) {
  const Sample &s = sample(static_cast<int>(state.range(0)));
  IgraphGraph g(s);
  igraph_vector_t weights;
  // Entry i is s.weights[i], the weight our graph gives edges[i].
  igraph_vector_init(&weights, static_cast<igraph_integer_t>(s.weights.size()));
  for (size_t i = 0; i < s.weights.size(); ++i)
    VECTOR(weights)[i] = s.weights[i];
  igraph_vector_int_t tree;
  igraph_vector_int_init(&tree, 0);
  for (auto _ : state)
    igraph_minimum_spanning_tree(&g.graph, &tree, &weights);
  // igraph refills tree on each call. Because the random spanning tree connects the graph, a
  // minimum spanning tree has n − 1 edges, for example 9999 for n = 10^4.
  state.counters["edges selected"] = static_cast<double>(igraph_vector_int_size(&tree));
  igraph_vector_int_destroy(&tree);
  igraph_vector_destroy(&weights);
}

// --- ReachableSubGraph --------------------------------------------------------------------------

void BM_ReachableSubGraph(benchmark::State &state) {
  const Sample &s = sample(static_cast<int>(state.range(0)));
  OurGraph g(s);
  // Up to 10 nodes are marked; a start drawn twice is marked once.
  BooleanProperty start(g.graph.get());
  for (int i : s.starts)
    start.setNodeValue(g.nodes[i], true);
  DataSet set;
  set.set("startingnodes", &start);
  set.set("direction", 0);
  // The distance comes from the second argument: 5, or −1 as registered by sizesAndDistances.
  set.set("distance", static_cast<int>(state.range(1)));
  BooleanProperty result(g.graph.get());
  std::string msg;
  for (auto _ : state)
    g.graph->computeProperty("ReachableSubGraph", &result, msg, nullptr, &set);
  unsigned selected = 0, edgesSelected = 0;
  for (node n : g.nodes)
    selected += result.getNodeValue(n) ? 1 : 0;
  edge e;
  forEach(e, g.graph->getAllEdges()) edgesSelected += result.getEdgeValue(e) ? 1 : 0;
  state.counters["nodes selected"] = selected;
  state.counters["edges selected"] = edgesSelected;
}

// igraph_neighborhood lists the nodes of each ball; ours selects the edges between the reached
// nodes too. With edges, igraph takes the same extra step: the balls' union, then each of its
// nodes' outgoing edges whose target is in it.
void igraphNeighbourhood(benchmark::State &state, bool withEdges) {
  const Sample &s = sample(static_cast<int>(state.range(0)));
  IgraphGraph g(s);
  igraph_vector_int_t starts;
  igraph_vector_int_init(&starts, static_cast<igraph_integer_t>(s.starts.size()));
  for (size_t i = 0; i < s.starts.size(); ++i)
    VECTOR(starts)[i] = s.starts[i];
  igraph_vector_int_list_t balls;
  igraph_vector_int_list_init(&balls, 0);
  igraph_vector_int_t incident;
  igraph_vector_int_init(&incident, 0);
  std::vector<char> inUnion(static_cast<size_t>(s.n), 0); // cleared after each use
  std::vector<igraph_integer_t> nodes, edges;
  // A negative distance becomes n, which no shortest path can exceed because a path has at most n
  // − 1 steps. For n = 10^4 and −1, order is 10000.
  const igraph_integer_t order = state.range(1) < 0 ? s.n : state.range(1);
  for (auto _ : state) {
    // With a minimum distance of 0, each ball includes its start node.
    igraph_neighborhood(&g.graph, &balls, igraph_vss_vector(&starts), order, IGRAPH_OUT, 0);
    if (!withEdges)
      continue;
    nodes.clear();
    edges.clear();
    // Balls can overlap, so inUnion makes nodes hold each reached node only once.
    for (igraph_integer_t b = 0; b < igraph_vector_int_list_size(&balls); ++b) {
      const igraph_vector_int_t *ball = igraph_vector_int_list_get_ptr(&balls, b);
      for (igraph_integer_t i = 0; i < igraph_vector_int_size(ball); ++i)
        if (!inUnion[VECTOR(*ball)[i]]) {
          inUnion[VECTOR(*ball)[i]] = 1;
          nodes.push_back(VECTOR(*ball)[i]);
        }
    }
    // Each node appears once in nodes and each edge has a single source, so every edge between
    // reached nodes is collected exactly once, loops and parallel copies included.
    for (igraph_integer_t v : nodes) {
      igraph_incident(&g.graph, &incident, v, IGRAPH_OUT);
      for (igraph_integer_t i = 0; i < igraph_vector_int_size(&incident); ++i)
        if (inUnion[IGRAPH_TO(&g.graph, VECTOR(incident)[i])])
          edges.push_back(VECTOR(incident)[i]);
    }
    // Only the touched entries are reset, so clearing costs the size of the union rather than n.
    for (igraph_integer_t v : nodes)
      inUnion[v] = 0;
  }
  if (withEdges) {
    state.counters["nodes selected"] = static_cast<double>(nodes.size());
    state.counters["edges selected"] = static_cast<double>(edges.size());
  } else {
    // Without the edge step, a node lying in several balls is counted once per ball, so the total
    // can exceed the union and even n.
    igraph_integer_t total = 0;
    for (igraph_integer_t i = 0; i < igraph_vector_int_list_size(&balls); ++i)
      total += igraph_vector_int_size(igraph_vector_int_list_get_ptr(&balls, i));
    state.counters["nodes in balls"] = static_cast<double>(total);
  }
  igraph_vector_int_destroy(&incident);
  igraph_vector_int_list_destroy(&balls);
  igraph_vector_int_destroy(&starts);
}

void BM_IgraphNeighborhood(benchmark::State &state) { igraphNeighbourhood(state, false); }
void BM_IgraphNeighborhoodEdges(benchmark::State &state) { igraphNeighbourhood(state, true); }

// --- Induced sub-graph ------------------------------------------------------------------------

void BM_InducedSubGraph(benchmark::State &state) {
  const Sample &s = sample(static_cast<int>(state.range(0)));
  OurGraph g(s);
  BooleanProperty nodes(g.graph.get());
  for (int i : s.induced)
    nodes.setNodeValue(g.nodes[i], true);
  DataSet set;
  set.set("Nodes", &nodes);
  BooleanProperty result(g.graph.get());
  std::string msg;
  for (auto _ : state)
    g.graph->computeProperty("Induced sub-graph", &result, msg, nullptr, &set);
  unsigned selected = 0;
  edge e;
  forEach(e, g.graph->getAllEdges()) selected += result.getEdgeValue(e) ? 1 : 0;
  state.counters["edges selected"] = selected;
}

void BM_IgraphInducedSubgraph(benchmark::State &state) {
  const Sample &s = sample(static_cast<int>(state.range(0)));
  IgraphGraph g(s);
  igraph_vector_int_t vids;
  igraph_vector_int_init(&vids, static_cast<igraph_integer_t>(s.induced.size()));
  for (size_t i = 0; i < s.induced.size(); ++i)
    VECTOR(vids)[i] = s.induced[i];
  // Holds the edge count of the last iteration's subgraph.
  igraph_integer_t edges = 0;
  for (auto _ : state) {
    igraph_t sub;
    // The subgraph is created and destroyed in every iteration, so building the induced graph is
    // part of igraph's timed work.
    igraph_induced_subgraph(&g.graph, &sub, igraph_vss_vector(&vids), IGRAPH_SUBGRAPH_AUTO);
    edges = igraph_ecount(&sub);
    igraph_destroy(&sub);
  }
  state.counters["edges selected"] = static_cast<double>(edges);
  igraph_vector_int_destroy(&vids);
}

// --- Loops and multiple edges -------------------------------------------------------------------

void BM_LoopSelection(benchmark::State &state) { runOurs(state, "Loop Selection"); }
void BM_MultipleEdge(benchmark::State &state) { runOurs(state, "Multiple edge"); }

// Takes any igraph per-edge test with this signature. igraph sizes marked itself, and the counter
// is the number of true entries.
void igraphEdgeTest(benchmark::State &state, igraph_error_t (*test)(const igraph_t *, igraph_vector_bool_t *, igraph_es_t)) {
  const Sample &s = sample(static_cast<int>(state.range(0)));
  IgraphGraph g(s);
  igraph_vector_bool_t marked;
  igraph_vector_bool_init(&marked, 0);
  for (auto _ : state)
    test(&g.graph, &marked, igraph_ess_all(IGRAPH_EDGEORDER_ID));
  double selected = 0;
  for (igraph_integer_t i = 0; i < igraph_vector_bool_size(&marked); ++i)
    selected += VECTOR(marked)[i] ? 1 : 0;
  state.counters["edges selected"] = selected;
  igraph_vector_bool_destroy(&marked);
}
void BM_IgraphIsLoop(benchmark::State &state) { igraphEdgeTest(state, igraph_is_loop); }
void BM_IgraphIsMultiple(benchmark::State &state) { igraphEdgeTest(state, igraph_is_multiple); }

// --- Spanning Forest --------------------------------------------------------------------------

void BM_SpanningForest(benchmark::State &state) { runOurs(state, "Spanning Forest"); }

void BM_IgraphBfs(benchmark::State &state) {
  const Sample &s = sample(static_cast<int>(state.range(0)));
  IgraphGraph g(s);
  igraph_vector_int_t order, parents;
  igraph_vector_int_init(&order, 0);
  igraph_vector_int_init(&parents, 0);
  for (auto _ : state)
    igraph_bfs(&g.graph, 0, nullptr, IGRAPH_OUT, true, nullptr, &order, nullptr, &parents, nullptr, nullptr, nullptr,
               nullptr, nullptr);
  double treeEdges = 0;
  for (igraph_integer_t i = 0; i < igraph_vector_int_size(&parents); ++i)
    treeEdges += VECTOR(parents)[i] >= 0 ? 1 : 0;
  state.counters["edges selected"] = treeEdges;
  igraph_vector_int_destroy(&order);
  igraph_vector_int_destroy(&parents);
}

void sizes(benchmark::internal::Benchmark *b) {
  // The multiplier 10 over 10^4..10^6 yields the sizes 10^4, 10^5 and 10^6.
  b->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
}
void sizesAndDistances(benchmark::internal::Benchmark *b) {
  // Six pairs of size and distance. −1 means no limit: igraph turns it into n on its side, and
  // ours receives it as "distance".
  for (int n : {10000, 100000, 1000000})
    for (int distance : {5, -1})
      b->Args({n, distance});
  b->Unit(benchmark::kMillisecond);
}

} // namespace

// Each of our plug-ins is registered next to its igraph counterpart on the same arguments, so
// their sample() calls share one cached graph.
BENCHMARK(BM_Kruskal)->Apply(sizes);
BENCHMARK(BM_IgraphMinimumSpanningTree)->Apply(sizes);
BENCHMARK(BM_ReachableSubGraph)->Apply(sizesAndDistances);
BENCHMARK(BM_IgraphNeighborhood)->Apply(sizesAndDistances);
BENCHMARK(BM_IgraphNeighborhoodEdges)->Apply(sizesAndDistances);
BENCHMARK(BM_InducedSubGraph)->Apply(sizes);
BENCHMARK(BM_IgraphInducedSubgraph)->Apply(sizes);
BENCHMARK(BM_LoopSelection)->Apply(sizes);
BENCHMARK(BM_IgraphIsLoop)->Apply(sizes);
BENCHMARK(BM_MultipleEdge)->Apply(sizes);
BENCHMARK(BM_IgraphIsMultiple)->Apply(sizes);
BENCHMARK(BM_SpanningForest)->Apply(sizes);
BENCHMARK(BM_IgraphBfs)->Apply(sizes);

BENCHMARK_MAIN();
