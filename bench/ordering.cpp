// The constrained canonical ordering beside Boost's planar_canonical_ordering. Inputs (seeded):
// random maximal planar graphs (stacked triangulations, the only kind Boost's ordering takes),
// triangulated grids, plain grids and series-parallel graphs made biconnected, of about 10^2,
// 10^3 and 10^4 nodes, each node constrained with its neighbours as the quotient's constraints
// are. Timed: the ConstraintOrdering construction (its clone, its own map and the whole
// ordering) and the hand-out; the input graph and the given map are made outside the timing.
// Boost: planar_canonical_ordering on a precomputed embedding of the same maximal planar graph.
// Counters: nodes, sets, added edges, failed.
#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/boyer_myrvold_planar_test.hpp>
#include <boost/graph/planar_canonical_ordering.hpp>

#include <ombrix/BiconnectedTest.h>
#include <ombrix/ombrix.h>
#include <ombrix/PlanarConMap.h>

#include "ConstraintOrdering.h"

using namespace obx;

namespace {
typedef std::vector<std::pair<unsigned, unsigned>> Edges;

Edges maximalPlanar(unsigned n) {
  std::mt19937 rng(77 + n);
  std::vector<std::array<unsigned, 3>> tri{{0, 1, 2}};
  Edges e{{0, 1}, {1, 2}, {2, 0}};
  for (unsigned v = 3; v < n; ++v) {
    const size_t t = rng() % tri.size();
    const auto abc = tri[t];
    e.push_back({abc[0], v});
    e.push_back({v, abc[1]});
    e.push_back({abc[2], v});
    tri[t] = {abc[0], abc[1], v};
    tri.push_back({abc[1], abc[2], v});
    tri.push_back({abc[2], abc[0], v});
  }
  return e;
}

Edges grid(unsigned k, bool triangulated) {
  Edges e;
  for (unsigned r = 0; r < k; ++r)
    for (unsigned c = 0; c < k; ++c) {
      const unsigned v = r * k + c;
      if (c + 1 < k)
        e.push_back({v, v + 1});
      if (r + 1 < k)
        e.push_back({v, v + k});
      if (triangulated && c + 1 < k && r + 1 < k)
        e.push_back({v, v + k + 1});
    }
  return e;
}

Edges seriesParallel(unsigned n) {
  std::mt19937 rng(99 + n);
  Edges e{{0, 1}};
  for (unsigned v = 2; v < n; ++v) {
    const size_t i = rng() % e.size();
    const auto ab = e[i];
    if (rng() % 2 == 0) {
      e[i] = {ab.first, v};
      e.push_back({v, ab.second});
    } else {
      e.push_back({ab.first, v});
      e.push_back({v, ab.second});
    }
  }
  return e;
}

enum Kind { MAXIMAL = 0, TRIANGULATED_GRID = 1, GRID = 2, SERIES_PARALLEL = 3 };

void BM_ConstraintOrdering(benchmark::State &state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  const unsigned n = static_cast<unsigned>(state.range(1));
  unsigned k = 1;
  while (k * k < n)
    ++k;
  const Edges edges = kind == MAXIMAL             ? maximalPlanar(n)
                      : kind == TRIANGULATED_GRID ? grid(k, true)
                      : kind == GRID              ? grid(k, false)
                                                  : seriesParallel(n);
  const unsigned nodes = kind == TRIANGULATED_GRID || kind == GRID ? k * k : n;
  size_t sets = 0, added = 0;
  bool failed = false;
  std::unique_ptr<Graph> g;
  for (auto _ : state) {
    state.PauseTiming();
    g.reset(newGraph()); // the previous iteration's graph goes outside the timing
    std::vector<node> ns;
    for (unsigned i = 0; i < nodes; ++i)
      ns.push_back(g->addNode());
    for (auto &e : edges)
      g->addEdge(ns[e.first], ns[e.second]);
    Graph *component = newCloneSubGraph(g.get(), "unnamed");
    PlanarConMap map(component);
    if (!BiconnectedTest::isBiconnected(&map)) {
      std::vector<edge> biconnecting;
      BiconnectedTest::makeBiconnected(&map, biconnecting);
    }
    ConstraintOrdering::Constraints constraints;
    for (node v : ns) {
      std::set<node> &s = constraints[v];
      Iterator<edge> *it = component->getIncidentEdges(v);
      while (it->hasNext())
        s.insert(component->getOtherEnd(it->next(), v));
      delete it;
    }
    map.fixEmbedding();
    state.ResumeTiming();
    ConstraintOrdering order(&map, constraints, nullptr, 50, 850, 1000);
    const auto partition = order.computeConstraintCanonicalOrdering(nullptr, 900, 50, 1000);
    sets = partition.size();
    added = order.addedEdges.size();
    failed = order.failed();
  }
  state.counters["nodes"] = nodes;
  state.counters["sets"] = static_cast<double>(sets);
  state.counters["added"] = static_cast<double>(added);
  state.counters["failed"] = failed;
}

typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::property<boost::vertex_index_t, int>,
                              boost::property<boost::edge_index_t, int>>
    BoostGraph;
typedef boost::graph_traits<BoostGraph>::edge_descriptor BoostEdge;
typedef boost::graph_traits<BoostGraph>::vertex_descriptor BoostVertex;

void BM_Boost_PlanarCanonicalOrdering(benchmark::State &state) {
  const unsigned n = static_cast<unsigned>(state.range(0));
  BoostGraph g(n);
  int index = 0;
  for (auto &e : maximalPlanar(n))
    boost::add_edge(e.first, e.second, index++, g);
  std::vector<std::vector<BoostEdge>> embedding(n);
  boost::boyer_myrvold_planarity_test(boost::boyer_myrvold_params::graph = g,
                                      boost::boyer_myrvold_params::embedding = &embedding[0]);
  size_t placed = 0;
  for (auto _ : state) {
    std::vector<BoostVertex> ordering;
    boost::planar_canonical_ordering(g, &embedding[0], std::back_inserter(ordering));
    placed = ordering.size();
  }
  state.counters["nodes"] = n;
  state.counters["placed"] = static_cast<double>(placed);
}

} // namespace

BENCHMARK(BM_ConstraintOrdering)
    ->ArgsProduct({{MAXIMAL, TRIANGULATED_GRID, GRID, SERIES_PARALLEL}, {100, 1000, 10000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Boost_PlanarCanonicalOrdering)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
