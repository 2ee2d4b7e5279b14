// The constrained canonical ordering beside Boost's planar_canonical_ordering. Inputs (seeded):
// random maximal planar graphs (stacked triangulations, the only kind Boost's ordering takes),
// triangulated grids, plain grids and series-parallel graphs made biconnected, of about 10^2 to
// 10^5 nodes, and wheels of 10^2 to 10^5 rim nodes (one hub of high degree), each node
// constrained with its neighbours as the quotient's constraints are. Timed: the ConstraintOrdering construction (its clone, its own map and the whole
// ordering) and the hand-out; the input graph and the given map are made outside the timing.
// Boost: planar_canonical_ordering on a precomputed embedding of the same maximal planar graph
// (kind 0), or of the wheel with a second hub outside its rim (kind 4; Boost takes maximal planar
// graphs only), 10^2 to 10^5 nodes.
// Counters: nodes, sets, added edges, failed.
//
// RealComponents/<model>: one "Unfolding2" run on a real model; the ordering of each component
// of its planar quotient is timed from the run's progress reports (from the report the drawing
// makes just before it, to the first report of the hand-out; processor time of the thread).
// Counters: components ordered, the steps of the largest, the slowest component (ms) and the
// sum over components (ms).
#include <benchmark/benchmark.h>

#include <ctime>
#include <algorithm>
#include <map>
#include <string>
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
#include <ombrix/PluginProgress.h>

#include "ConstraintOrdering.h"
#include "PlanarFamilies.h"

using namespace obx;

namespace {
using planar::Edges;

// Seeded per size, as the families' own generators take a generator.
Edges maximalPlanar(unsigned n) {
  std::mt19937 rng(77 + n);
  return planar::randomMaximalPlanar(n, rng);
}

Edges seriesParallel(unsigned n) {
  std::mt19937 rng(99 + n);
  unsigned nodes;
  return planar::seriesParallel(n, rng, nodes);
}

enum Kind { MAXIMAL = 0, TRIANGULATED_GRID = 1, GRID = 2, SERIES_PARALLEL = 3, WHEEL = 4 };

void BM_ConstraintOrdering(benchmark::State &state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  const unsigned n = static_cast<unsigned>(state.range(1));
  unsigned k = 1;
  while (k * k < n)
    ++k;
  const Edges edges = kind == MAXIMAL             ? maximalPlanar(n)
                      : kind == TRIANGULATED_GRID ? planar::grid(k, true)
                      : kind == GRID              ? planar::grid(k, false)
                      : kind == WHEEL             ? planar::wheel(n)
                                                  : seriesParallel(n);
  const unsigned nodes = kind == TRIANGULATED_GRID || kind == GRID ? k * k : kind == WHEEL ? n + 1 : n;
  size_t sets = 0, added = 0;
  bool failed = false;
  std::unique_ptr<Graph> g;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<node> ns;
    g.reset(planar::build(nodes, edges, &ns)); // the previous iteration's graph goes outside the timing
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
  const Kind kind = static_cast<Kind>(state.range(0));
  const unsigned rim = static_cast<unsigned>(state.range(1));
  // Boost orders maximal planar graphs only: the wheel gets a second hub outside its rim (rim
  // nodes 0..n-1, hubs n and n + 1), which keeps a hub of degree n.
  Edges edges = kind == WHEEL ? planar::wheel(rim) : maximalPlanar(rim);
  const unsigned n = kind == WHEEL ? rim + 2 : rim;
  if (kind == WHEEL)
    for (unsigned i = 0; i < rim; ++i)
      edges.push_back({rim + 1, i});
  BoostGraph g(n);
  int index = 0;
  for (auto &e : edges)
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

/// Every report of a run, with the thread's processor time (ms) when it came: on a shared
/// machine this is steadier than the wall clock.
struct Recorder : public PluginProgress {
  struct Report {
    int step, max;
    double at;
  };
  std::vector<Report> reports;
  ProgressState progress(int step, int max) override {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    reports.push_back({step, max, 1e3 * static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_nsec)});
    return OBX_CONTINUE;
  }
};

void BM_RealComponents(benchmark::State &state, const std::string &file) {
  unsigned components = 0, largest = 0;
  double slowest = 0, sum = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Graph> g(newGraph());
    DataSet data;
    data.set("filename", std::string(OBX_TEST_DATA) + "/sbml/" + file);
    std::string error;
    if (importGraph("SBMLImport", data, nullptr, g.get(), &error) == nullptr) {
      state.SkipWithError(error.c_str());
      return;
    }
    data.set("pathways", std::string());
    Recorder recorder;
    state.ResumeTiming();
    clusterizeGraph(g.get(), error, &data, "Unfolding2", &recorder);
    state.PauseTiming();
    components = largest = 0;
    slowest = sum = 0;
    const auto &r = recorder.reports;
    for (size_t i = 0; i + 1 < r.size(); ++i) {
      // The drawing reports 5 of 100 right before the ordering, which reports 50..850 of 1000
      // for its steps, then 900.. for the hand-out.
      if (!(r[i].step == 5 && r[i].max == 100) || r[i + 1].max != 1000 || r[i + 1].step < 50 ||
          r[i + 1].step > 850)
        continue;
      size_t j = i + 1;
      while (j < r.size() && r[j].max == 1000 && r[j].step >= 50 && r[j].step < 900)
        ++j;
      if (j == r.size())
        break;
      const double ms = r[j].at - r[i].at;
      ++components;
      largest = std::max(largest, static_cast<unsigned>(j - i - 1));
      slowest = std::max(slowest, ms);
      sum += ms;
      i = j;
    }
    state.ResumeTiming();
  }
  state.counters["components"] = components;
  state.counters["largest_steps"] = largest;
  state.counters["slowest_ms"] = slowest;
  state.counters["ordering_ms"] = sum;
}

} // namespace

BENCHMARK_CAPTURE(BM_RealComponents, ecoli, std::string("ecoli_core_textbook_L2v1_htmlp.xml"))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RealComponents, iMM904, std::string("iMM904_yeast_bigg_L2v1.xml"))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RealComponents, iJO1366, std::string("iJO1366_ecoli_L2v1.xml"))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// No pathway of Recon3D is read (Level 3 groups): its quotient is the whole network.
BENCHMARK_CAPTURE(BM_RealComponents, Recon3D, std::string("Recon3D_human_L3v1_fbc2.xml.gz"))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstraintOrdering)
    ->ArgsProduct({{MAXIMAL, TRIANGULATED_GRID, GRID, SERIES_PARALLEL}, {100, 1000, 10000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstraintOrdering)
    ->ArgsProduct({{MAXIMAL, TRIANGULATED_GRID, GRID, SERIES_PARALLEL}, {100000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// A hub of degree n on the contour from the first step on.
BENCHMARK(BM_ConstraintOrdering)->ArgsProduct({{WHEEL}, {100, 1000, 3000}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstraintOrdering)->ArgsProduct({{WHEEL}, {10000, 100000}})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Boost_PlanarCanonicalOrdering)
    ->ArgsProduct({{MAXIMAL, WHEEL}, {100, 1000, 10000, 100000}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
