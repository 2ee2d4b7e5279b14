#include <ombrix/PlanarityTest.h>

#include <algorithm>
#include <string>
#include <utility>

#include <ombrix/ImpossibleOperation.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/boyer_myrvold_planar_test.hpp>

#include "PlanarEmbedding.h"

namespace obx {

namespace {
typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::property<boost::vertex_index_t, int>,
                              boost::property<boost::edge_index_t, int>>
    BoostGraph;
typedef boost::graph_traits<BoostGraph>::edge_descriptor BoostEdge;
} // namespace

bool planarEmbedding(const LocalGraph &lg, std::vector<std::vector<unsigned>> *rotation) {
  const unsigned n = lg.nbNodes();
  // The simple graph underneath: one representative edge per pair of nodes, loops left out.
  std::vector<std::pair<std::pair<unsigned, unsigned>, unsigned>> pairs;
  pairs.reserve(lg.nbEdges());
  for (unsigned e = 0; e < lg.nbEdges(); ++e)
    if (!lg.isLoop(e))
      pairs.push_back({{std::min(lg.source[e], lg.target[e]), std::max(lg.source[e], lg.target[e])}, e});
  std::sort(pairs.begin(), pairs.end());
  std::vector<unsigned> representative;           // boost edge index -> first local edge of its pair
  std::vector<std::vector<unsigned>> copies;      // boost edge index -> the other local edges of the pair
  BoostGraph g(n);
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (i > 0 && pairs[i].first == pairs[i - 1].first) {
      copies.back().push_back(pairs[i].second);
      continue;
    }
    boost::add_edge(pairs[i].first.first, pairs[i].first.second, static_cast<int>(representative.size()), g);
    representative.push_back(pairs[i].second);
    copies.emplace_back();
  }
  if (rotation == nullptr)
    return boost::boyer_myrvold_planarity_test(g);
  if (n == 0) { // no node: nothing to embed (and no first slot to hand to Boost)
    rotation->clear();
    return true;
  }
  std::vector<std::vector<BoostEdge>> embedding(n);
  bool planar = boost::boyer_myrvold_planarity_test(boost::boyer_myrvold_params::graph = g,
                                                    boost::boyer_myrvold_params::embedding = &embedding[0]);
  if (!planar)
    return false;
  auto edgeIndex = boost::get(boost::edge_index, g);
  rotation->assign(n, std::vector<unsigned>());
  // A bundle of multiple edges is drawn as nested curves: its order at one end is the mirror of
  // its order at the other.
  for (unsigned v = 0; v < n; ++v)
    for (const BoostEdge &be : embedding[v]) {
      int k = boost::get(edgeIndex, be);
      unsigned rep = representative[k];
      std::vector<unsigned> &rot = (*rotation)[v];
      if (v == std::min(lg.source[rep], lg.target[rep])) {
        rot.push_back(rep);
        rot.insert(rot.end(), copies[k].begin(), copies[k].end());
      } else {
        rot.insert(rot.end(), copies[k].rbegin(), copies[k].rend());
        rot.push_back(rep);
      }
    }
  return true;
}

bool PlanarityTest::isPlanar(unsigned nbNodes, const std::vector<std::pair<unsigned, unsigned>> &edges) {
  std::vector<std::pair<unsigned, unsigned>> pairs;
  pairs.reserve(edges.size());
  for (const auto &e : edges) {
    if (e.first >= nbNodes || e.second >= nbNodes)
      throw ImpossibleOperation("PlanarityTest::isPlanar: edge end " + std::to_string(std::max(e.first, e.second)) +
                                " out of " + std::to_string(nbNodes) + " nodes");
    if (e.first != e.second)
      pairs.push_back({std::min(e.first, e.second), std::max(e.first, e.second)});
  }
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  BoostGraph g(nbNodes);
  int index = 0;
  for (const auto &p : pairs)
    boost::add_edge(p.first, p.second, index++, g);
  return boost::boyer_myrvold_planarity_test(g);
}

bool PlanarityTest::isPlanar(const Graph *graph) {
  LocalGraph lg(graph);
  return planarEmbedding(lg, nullptr);
}

} // namespace obx
