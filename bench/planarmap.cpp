// The planar map beside Boost: on triangulated k x k grids (10^3, 10^4, 10^5 nodes), building a
// PlanarConMap (its Boyer-Myrvold embedding, darts and faces) and walking every face's nodes,
// against Boost's boyer_myrvold_planarity_test with embedding output followed by
// planar_face_traversal over the same graph. Building the input graphs is not timed. Then a run
// of splits and merges: every quadrangle of a plain k x k grid split by a diagonal, then every
// split merged back. Counters: faces found, face-node entries walked.
// CopyOfClone/<step>/<n>: on a random maximal planar graph of n nodes, the steps an ordering takes
// to work on a copy of a fixed map (clone sub-graph, map from the given one, biconnectivity from
// the rotations, map deleted, clone removed; step 5 all of them), beside Boost's face traversal
// of a precomputed embedding of the same graph.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <utility>
#include <vector>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/boyer_myrvold_planar_test.hpp>
#include <boost/graph/planar_face_traversal.hpp>

#include <ombrix/ombrix.h>
#include <ombrix/PlanarConMap.h>

#include "../tests/PlanarFamilies.h"

using namespace obx;

namespace {

/// The k x k grid (with diagonals when triangulated) as our graph.
Graph *ombrixGraph(unsigned k, bool triangulated) { return planar::build(k * k, planar::grid(k, triangulated)); }

void BM_PlanarConMap_BuildAndFaces(benchmark::State &state) {
  const unsigned k = static_cast<unsigned>(state.range(0));
  std::unique_ptr<Graph> g(ombrixGraph(k, true));
  size_t faces = 0, entries = 0;
  for (auto _ : state) {
    PlanarConMap map(g.get());
    faces = 0;
    entries = 0;
    Iterator<Face> *itF = map.getFaces();
    while (itF->hasNext()) {
      const Face f = itF->next();
      ++faces;
      Iterator<node> *itN = map.getFaceNodes(f);
      while (itN->hasNext()) {
        benchmark::DoNotOptimize(itN->next());
        ++entries;
      }
      delete itN;
    }
    delete itF;
  }
  state.counters["nodes"] = k * k;
  state.counters["faces"] = static_cast<double>(faces);
  state.counters["entries"] = static_cast<double>(entries);
}

typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::property<boost::vertex_index_t, int>,
                              boost::property<boost::edge_index_t, int>>
    BoostGraph;
typedef boost::graph_traits<BoostGraph>::edge_descriptor BoostEdge;

struct CountingVisitor : public boost::planar_face_traversal_visitor {
  size_t faces = 0, entries = 0;
  void begin_face() { ++faces; }
  template <typename Vertex> void next_vertex(Vertex v) {
    benchmark::DoNotOptimize(v);
    ++entries;
  }
};

void BM_Boost_PlanarTestAndFaceTraversal(benchmark::State &state) {
  const unsigned k = static_cast<unsigned>(state.range(0));
  BoostGraph g(k * k);
  int index = 0;
  for (auto &e : planar::grid(k, true))
    boost::add_edge(e.first, e.second, index++, g);
  size_t faces = 0, entries = 0;
  for (auto _ : state) {
    std::vector<std::vector<BoostEdge>> embedding(boost::num_vertices(g));
    bool planar = boost::boyer_myrvold_planarity_test(boost::boyer_myrvold_params::graph = g,
                                                      boost::boyer_myrvold_params::embedding = &embedding[0]);
    benchmark::DoNotOptimize(planar);
    CountingVisitor visitor;
    boost::planar_face_traversal(g, &embedding[0], visitor);
    faces = visitor.faces;
    entries = visitor.entries;
  }
  state.counters["nodes"] = k * k;
  state.counters["faces"] = static_cast<double>(faces);
  state.counters["entries"] = static_cast<double>(entries);
}

// Every quadrangle split by its diagonal, then every split merged back: 2 (k - 1)^2 operations.
void BM_PlanarConMap_SplitsThenMerges(benchmark::State &state) {
  const unsigned k = static_cast<unsigned>(state.range(0));
  size_t operations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Graph> g(ombrixGraph(k, false));
    PlanarConMap map(g.get());
    std::vector<Face> quads;
    Iterator<Face> *itF = map.getFaces();
    while (itF->hasNext()) {
      const Face f = itF->next();
      if (map.nbFacesNodes(f) == 4)
        quads.push_back(f);
    }
    delete itF;
    state.ResumeTiming();
    std::vector<std::pair<Face, Face>> pieces;
    pieces.reserve(quads.size());
    for (Face f : quads) {
      Iterator<node> *itN = map.getFaceNodes(f);
      const node a = itN->next();
      itN->next();
      const node c = itN->next();
      delete itN;
      pieces.push_back({f, map.splitFace(f, a, c, a)});
    }
    for (auto &p : pieces)
      map.mergeFaces(p.first, p.second);
    operations = 2 * quads.size();
  }
  state.counters["operations"] = static_cast<double>(operations);
}


/// A seeded random maximal planar graph of n nodes, with its map fixed.
struct MaximalMap {
  std::unique_ptr<Graph> g;
  std::unique_ptr<PlanarConMap> map;
  explicit MaximalMap(unsigned n) {
    std::mt19937 rng(77 + n);
    g.reset(planar::build(n, planar::randomMaximalPlanar(n, rng)));
    map.reset(new PlanarConMap(g.get()));
    map->fixEmbedding();
  }
};

// What an ordering pays to work on a copy of a fixed map: the clone sub-graph, the map over it
// taking the given map's rotations, its biconnectivity read from the rotations, then the map
// deleted and the clone removed. Each step apart, then the whole.
enum CopyStep { CLONE = 0, MAP = 1, BICONNECTED = 2, DELETE_MAP = 3, REMOVE_CLONE = 4, WHOLE = 5 };
void BM_PlanarConMap_CopyOfClone(benchmark::State &state) {
  const CopyStep step = static_cast<CopyStep>(state.range(0));
  const unsigned n = static_cast<unsigned>(state.range(1));
  MaximalMap from(n);
  int biconnected = 0;
  for (auto _ : state) {
    if (step != CLONE && step != WHOLE)
      state.PauseTiming();
    Graph *clone = newCloneSubGraph(from.map.get());
    if (step == CLONE)
      state.PauseTiming();
    else if (step == MAP)
      state.ResumeTiming();
    PlanarConMap *map = new PlanarConMap(clone, from.map.get());
    if (step == MAP)
      state.PauseTiming();
    else if (step == BICONNECTED)
      state.ResumeTiming();
    biconnected = map->biconnectedByRotations();
    if (step == BICONNECTED)
      state.PauseTiming();
    else if (step == DELETE_MAP)
      state.ResumeTiming();
    delete map;
    if (step == DELETE_MAP)
      state.PauseTiming();
    else if (step == REMOVE_CLONE)
      state.ResumeTiming();
    from.g->removeSubGraph(clone);
    if (step != WHOLE)
      state.ResumeTiming();
  }
  state.counters["biconnected"] = biconnected;
}

/// The peer of the map's copy: one face traversal of a precomputed embedding of the same graph.
void BM_Boost_FaceTraversalOfEmbedding(benchmark::State &state) {
  const unsigned n = static_cast<unsigned>(state.range(0));
  std::mt19937 rng(77 + n);
  BoostGraph g(n);
  int index = 0;
  for (auto &e : planar::randomMaximalPlanar(n, rng))
    boost::add_edge(e.first, e.second, index++, g);
  std::vector<std::vector<BoostEdge>> embedding(n);
  boost::boyer_myrvold_planarity_test(boost::boyer_myrvold_params::graph = g,
                                      boost::boyer_myrvold_params::embedding = &embedding[0]);
  size_t faces = 0;
  for (auto _ : state) {
    CountingVisitor visitor;
    boost::planar_face_traversal(g, &embedding[0], visitor);
    faces = visitor.faces;
  }
  state.counters["faces"] = static_cast<double>(faces);
}

} // namespace

BENCHMARK(BM_PlanarConMap_BuildAndFaces)->Arg(32)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Boost_PlanarTestAndFaceTraversal)->Arg(32)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanarConMap_SplitsThenMerges)->Arg(101)->Unit(benchmark::kMillisecond);

// The steps are short beside what runs untimed around them: a shorter timing keeps the run short.
BENCHMARK(BM_PlanarConMap_CopyOfClone)->ArgsProduct({{CLONE, MAP, BICONNECTED, DELETE_MAP, REMOVE_CLONE}, {1000}})->MinTime(0.1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlanarConMap_CopyOfClone)->ArgsProduct({{WHOLE}, {1000, 10000}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Boost_FaceTraversalOfEmbedding)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
