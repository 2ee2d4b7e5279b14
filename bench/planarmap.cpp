// The planar map beside Boost: on triangulated k x k grids (10^3, 10^4, 10^5 nodes), building a
// PlanarConMap (its Boyer-Myrvold embedding, darts and faces) and walking every face's nodes,
// against Boost's boyer_myrvold_planarity_test with embedding output followed by
// planar_face_traversal over the same graph. Building the input graphs is not timed. Then a run
// of splits and merges: every quadrangle of a plain k x k grid split by a diagonal, then every
// split merged back. Counters: faces found, face-node entries walked.
#include <benchmark/benchmark.h>

#include <memory>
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

} // namespace

BENCHMARK(BM_PlanarConMap_BuildAndFaces)->Arg(32)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Boost_PlanarTestAndFaceTraversal)->Arg(32)->Arg(100)->Arg(316)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanarConMap_SplitsThenMerges)->Arg(101)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
