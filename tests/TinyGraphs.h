#ifndef OBX_TESTS_TINYGRAPHS_H
#define OBX_TESTS_TINYGRAPHS_H
// Small graphs shared by every test folder, built from edge lists over nodes numbered in creation
// order: nodes are made first, in order; edges as listed.
#include <memory>
#include <utility>
#include <vector>

#include <ombrix/Graph.h>

#include "IteratorTools.h"

/// A root graph with the handles of its nodes and edges in creation order.
struct TestGraph {
  std::unique_ptr<obx::Graph> graph;
  std::vector<obx::node> nodes;
  std::vector<obx::edge> edges;
};

/// The one builder: nodeCount nodes, then one edge per pair of node positions.
inline TestGraph makeGraph(unsigned nodeCount, const std::vector<std::pair<unsigned, unsigned>> &edgeList) {
  TestGraph t;
  t.graph.reset(obx::newGraph());
  for (unsigned i = 0; i < nodeCount; ++i)
    t.nodes.push_back(t.graph->addNode());
  for (const auto &e : edgeList)
    t.edges.push_back(t.graph->addEdge(t.nodes.at(e.first), t.nodes.at(e.second)));
  return t;
}

namespace tiny {

using obx::Graph;
using obx::node;

/// A new root graph (the caller owns it) with n nodes and the given edges.
inline Graph *build(unsigned n, const std::vector<std::pair<unsigned, unsigned>> &edges) {
  return makeGraph(n, edges).graph.release();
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

/// The directed path 0 -> 1 -> ... -> n-1.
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

inline std::vector<node> nodesOf(const Graph *g) { return drain(g->getAllNodes()); }

inline std::vector<obx::edge> edgesOf(const Graph *g) { return drain(g->getAllEdges()); }

} // namespace tiny

/// A directed path 0 -> 1 -> ... -> n-1.
inline TestGraph makePath(unsigned n) { return makeGraph(n, tiny::chain(n)); }

#endif
