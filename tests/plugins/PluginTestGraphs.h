#ifndef DRAVON_TESTS_PLUGIN_TEST_GRAPHS_H
#define DRAVON_TESTS_PLUGIN_TEST_GRAPHS_H
// Small graphs for the plug-in tests, built from edge lists over nodes numbered in creation order.
#include <memory>
#include <utility>
#include <vector>

#include <ombrix/ombrix.h>

struct TestGraph {
  std::unique_ptr<obx::Graph> graph;
  std::vector<obx::node> nodes;
  std::vector<obx::edge> edges;
};

inline TestGraph makeGraph(unsigned nodeCount, const std::vector<std::pair<unsigned, unsigned>> &edgeList) {
  TestGraph t;
  t.graph.reset(obx::newGraph());
  for (unsigned i = 0; i < nodeCount; ++i)
    t.nodes.push_back(t.graph->addNode());
  for (const auto &e : edgeList)
    t.edges.push_back(t.graph->addEdge(t.nodes.at(e.first), t.nodes.at(e.second)));
  return t;
}

/// A directed path 0 -> 1 -> ... -> n-1.
inline TestGraph makePath(unsigned n) {
  std::vector<std::pair<unsigned, unsigned>> edges;
  edges.reserve(n);
  for (unsigned i = 1; i < n; ++i)
    edges.emplace_back(i - 1, i);
  return makeGraph(n, edges);
}

#endif
