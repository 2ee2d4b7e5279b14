#ifndef OBX_TESTS_TINYGRAPHS_H
#define OBX_TESTS_TINYGRAPHS_H
// Small graphs shared by the core tests. Nodes are made first, in order; edges as listed.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <ombrix/Graph.h>

#include "IteratorTools.h"

namespace tiny {

using obx::Graph;
using obx::node;

/// A new root graph with n nodes and the given edges (pairs of node positions).
inline Graph *build(unsigned n, const std::vector<std::pair<unsigned, unsigned>> &edges) {
  Graph *g = obx::newGraph();
  std::vector<node> nodes;
  for (unsigned i = 0; i < n; ++i)
    nodes.push_back(g->addNode());
  for (auto &e : edges)
    g->addEdge(nodes[e.first], nodes[e.second]);
  return g;
}

inline std::vector<std::pair<unsigned, unsigned>> complete(unsigned n) {
  std::vector<std::pair<unsigned, unsigned>> edges;
  for (unsigned i = 0; i < n; ++i)
    for (unsigned j = i + 1; j < n; ++j)
      edges.push_back({i, j});
  return edges;
}

inline std::vector<std::pair<unsigned, unsigned>> k33() {
  std::vector<std::pair<unsigned, unsigned>> edges;
  for (unsigned i = 0; i < 3; ++i)
    for (unsigned j = 3; j < 6; ++j)
      edges.push_back({i, j});
  return edges;
}

inline std::vector<std::pair<unsigned, unsigned>> chain(unsigned n) {
  std::vector<std::pair<unsigned, unsigned>> edges;
  for (unsigned i = 0; i + 1 < n; ++i)
    edges.push_back({i, i + 1});
  return edges;
}

inline std::vector<std::pair<unsigned, unsigned>> cycle(unsigned n) {
  auto edges = chain(n);
  edges.push_back({n - 1, 0});
  return edges;
}

inline std::vector<node> nodesOf(const Graph *g) {
  return drain(g->getAllNodes());
}

inline std::vector<obx::edge> edgesOf(const Graph *g) {
  return drain(g->getAllEdges());
}

} // namespace tiny
#endif
