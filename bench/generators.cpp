// The graph generators, run by name through importGraph, beside the floor (a bare loop of the same
// addNode/addEdge calls and property writes) and igraph's constructor of the same family, in one
// run. Seeds are pinned so that every repetition builds the same graph. Counters: nodes, edges,
// and for "Grid approximation" the time per visited pair.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <igraph.h>

#include <ombrix/ombrix.h>
#include <ombrix/Random.h>

using namespace obx;

namespace {

// Only the build is timed: deleting the graph between iterations runs with timing paused. The node
// and edge counts reported are those of the last iteration's graph.
void runGenerator(benchmark::State &state, const char *name, DataSet set) {
  pinRandomSeed(17);
  unsigned nodes = 0, edges = 0;
  for (auto _ : state) {
    std::unique_ptr<Graph> g(importGraph(name, set));
    nodes = g->nbNodes();
    edges = g->nbEdges();
    // Freeing a graph of up to a million edges would otherwise add its own cost to the generator's
    // time; each floor and the igraph runs below keep to the same rule, timing the build alone.
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
  unpinRandomSeed();
  state.counters["nodes"] = nodes;
  state.counters["edges"] = edges;
}

// Builds the parameter set from name and value pairs in the order given; all values are ints, so
// each generator here takes its sizes as integers.
DataSet ints(std::initializer_list<std::pair<const char *, int>> values) {
  DataSet set;
  for (const auto &v : values)
    set.set(v.first, v.second);
  return set;
}

// Complete graphs of n nodes.
void BM_CompleteGraph(benchmark::State &state) {
  runGenerator(state, "Complete General Graph", ints({{"nodes", int(state.range(0))}}));
}
// The floor adds an edge each way between every ordered pair of distinct nodes, n(n - 1) edges in
// all: 9,900 at 100 nodes, 999,000 at 1000.
void BM_CompleteGraphFloor(benchmark::State &state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    std::unique_ptr<Graph> g(newGraph());
    std::vector<node> nodes;
    for (int i = 0; i < n; ++i)
      nodes.push_back(g->addNode());
    for (node u : nodes)
      for (node v : nodes)
        if (u != v)
          g->addEdge(u, v);
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
}
void BM_CompleteGraphIgraph(benchmark::State &state) {
  for (auto _ : state) {
    igraph_t g;
    // Directed and without loops, so igraph builds the same n(n - 1) edges as the floor.
    igraph_full(&g, state.range(0), IGRAPH_DIRECTED, IGRAPH_NO_LOOPS);
    igraph_destroy(&g);
  }
}
BENCHMARK(BM_CompleteGraph)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompleteGraphFloor)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompleteGraphIgraph)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Binary trees of depth d (2^(d+1) - 1 nodes).
void BM_CompleteTree(benchmark::State &state) {
  runGenerator(state, "Complete Tree", ints({{"depth", int(state.range(0))}, {"degree", 2}}));
}
void BM_CompleteTreeFloor(benchmark::State &state) {
  // For depth d the tree has 2^(d+1) - 1 nodes: 1,023 at depth 9, 131,071 at 16 and 1,048,575 at
  // 19.
  const int n = (1 << (state.range(0) + 1)) - 1;
  for (auto _ : state) {
    std::unique_ptr<Graph> g(newGraph());
    std::vector<node> nodes{g->addNode()};
    for (int i = 1; i < n; ++i) {
      nodes.push_back(g->addNode());
      // Heap numbering: node i hangs from node (i - 1) / 2, so nodes 1 and 2 hang from 0 and nodes
      // 3 and 4 from 1, and every node but the root gets exactly one edge, n - 1 in all.
      g->addEdge(nodes[(i - 1) / 2], nodes[i]);
    }
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
}
void BM_CompleteTreeIgraph(benchmark::State &state) {
  const int n = (1 << (state.range(0) + 1)) - 1;
  for (auto _ : state) {
    igraph_t g;
    igraph_kary_tree(&g, n, 2, IGRAPH_TREE_OUT);
    igraph_destroy(&g);
  }
}
BENCHMARK(BM_CompleteTree)->Arg(9)->Arg(16)->Arg(19)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompleteTreeFloor)->Arg(9)->Arg(16)->Arg(19)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompleteTreeIgraph)->Arg(9)->Arg(16)->Arg(19)->Unit(benchmark::kMillisecond);

// Square grids of side k.
void BM_Grid(benchmark::State &state) {
  const int k = int(state.range(0));
  runGenerator(state, "Grid", ints({{"width", k}, {"height", k}}));
}
void BM_GridFloor(benchmark::State &state) {
  const int k = int(state.range(0));
  for (auto _ : state) {
    std::unique_ptr<Graph> g(newGraph());
    // The floor also writes each node's position, as the generator's property writes are part of
    // what is timed.
    LayoutProperty *layout = g->getProperty<LayoutProperty>("viewLayout");
    std::vector<node> previous, row;
    for (int r = 0; r < k; ++r) {
      row.clear();
      for (int c = 0; c < k; ++c) {
        row.push_back(g->addNode());
        // Column c goes to x = 2c and row r to y = 2(k - r), so row 0 lies on top: at side 32 it
        // sits at y = 64.
        layout->setNodeValue(row.back(), Coord(2.f * c, 2.f * (k - r), 0));
      }
      // Each row is chained left to right, then tied column by column to the row above; k rows
      // give 2k(k - 1) edges, 1,984 at side 32.
      for (int c = 0; c + 1 < k; ++c)
        g->addEdge(row[c], row[c + 1]);
      for (size_t c = 0; c < previous.size(); ++c)
        g->addEdge(previous[c], row[c]);
      // The finished row becomes the previous one; the old previous row is cleared at the start of
      // the next pass.
      previous.swap(row);
    }
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
}
void BM_GridIgraph(benchmark::State &state) {
  igraph_vector_int_t dims;
  igraph_vector_int_init(&dims, 2);
  VECTOR(dims)[0] = VECTOR(dims)[1] = state.range(0);
  for (auto _ : state) {
    igraph_t g;
    // A k by k lattice, directed, neighbours at distance 1, not wrapped around.
    igraph_square_lattice(&g, &dims, 1, IGRAPH_DIRECTED, false, nullptr);
    igraph_destroy(&g);
  }
  igraph_vector_int_destroy(&dims);
}
BENCHMARK(BM_Grid)->Arg(32)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFloor)->Arg(32)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridIgraph)->Arg(32)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Random simple graphs of n nodes and 2n edges.
void BM_RandomSimpleGraph(benchmark::State &state) {
  const int n = int(state.range(0));
  runGenerator(state, "Random Simple Graph", ints({{"nodes", n}, {"edges", 2 * n}}));
}
void BM_RandomSimpleGraphIgraph(benchmark::State &state) {
  // Seeded once before the loop, so later iterations continue the random stream rather than
  // rebuild the first graph.
  igraph_rng_seed(igraph_rng_default(), 17);
  for (auto _ : state) {
    igraph_t g;
    igraph_erdos_renyi_game_gnm(&g, state.range(0), 2 * state.range(0), IGRAPH_DIRECTED, IGRAPH_NO_LOOPS);
    igraph_destroy(&g);
  }
}
BENCHMARK(BM_RandomSimpleGraph)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomSimpleGraphIgraph)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Random geometric graphs of n nodes, average degree 10.
void BM_GridApproximation(benchmark::State &state) {
  const int n = int(state.range(0));
  runGenerator(state, "Grid approximation", ints({{"nodes", n}, {"degree", 10}}));
  // n(n - 1) / 2 pairs per iteration, 499,500 at 1000 nodes; as an inverted iteration-invariant
  // rate the counter becomes elapsed time per pair.
  state.counters["ns_per_pair"] = benchmark::Counter(double(n) * (n - 1) / 2, benchmark::Counter::kIsIterationInvariantRate |
                                                                                   benchmark::Counter::kInvert);
}
void BM_GridApproximationIgraph(benchmark::State &state) {
  const igraph_integer_t n = state.range(0);
  igraph_rng_seed(igraph_rng_default(), 17);
  for (auto _ : state) {
    igraph_t g;
    // A disc of radius sqrt(10 / (n pi)) covers an area of 10 / n of the unit square, so each
    // point expects about 10 neighbours away from the border; at n = 1000 the radius is about
    // 0.0564. The last argument false keeps the square unwrapped.
    igraph_grg_game(&g, n, std::sqrt(10.0 / (n * M_PI)), false, nullptr, nullptr);
    igraph_destroy(&g);
  }
}
BENCHMARK(BM_GridApproximation)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridApproximationIgraph)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Random trees of about n nodes.
void BM_RandomGeneralTree(benchmark::State &state) {
  const int n = int(state.range(0));
  // Trees between n / 2 and n nodes with at most 5 children: 500 to 1000 nodes at n = 1000.
  runGenerator(state, "Random General Tree", ints({{"minsize", n / 2}, {"maxsize", n}, {"maxdegree", 5}}));
}
void BM_RandomTreeIgraph(benchmark::State &state) {
  igraph_rng_seed(igraph_rng_default(), 17);
  for (auto _ : state) {
    igraph_t g;
    // A random tree of exactly n nodes, drawn by a loop-erased random walk.
    igraph_tree_game(&g, state.range(0), IGRAPH_DIRECTED, IGRAPH_RANDOM_TREE_LERW);
    igraph_destroy(&g);
  }
}
// Bounds that a tree meets only with a vanishing chance (a chain of 1000 nodes, each node getting
// one child with a chance of 1/3): the generator gives up after its last attempt.
void BM_RandomGeneralTreeRefusal(benchmark::State &state) {
  pinRandomSeed(17);
  DataSet set = ints({{"minsize", 1000}, {"maxsize", 1000}, {"maxdegree", 2}});
  for (auto _ : state) {
    std::unique_ptr<Graph> g(newGraph());
    std::string message;
    // The run passes only when the import both returns null and fills the message; a built graph
    // or a silent failure marks it as an error.
    if (importGraph("Random General Tree", set, nullptr, g.get(), &message) != nullptr || message.empty())
      state.SkipWithError("the generator did not refuse");
  }
  unpinRandomSeed();
}
BENCHMARK(BM_RandomGeneralTree)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomGeneralTreeRefusal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomTreeIgraph)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
