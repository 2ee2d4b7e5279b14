#ifndef OBX_TESTS_GRAPHSTRUCTURE_H
#define OBX_TESTS_GRAPHSTRUCTURE_H
// What an algorithm run on a graph must give back as it was: its nodes and edges in order, every
// edge's ends, every node's edge order, the sub-graph hierarchy (ids and direct sub-graphs) and,
// when a size property is given, every node's size. The local property names are kept apart
// because a layout may leave some behind; the caller says which (see the layout contract).
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/SizeProperty.h>

#include "IteratorTools.h"

struct GraphStructure {
  std::vector<obx::node> nodes;
  std::vector<obx::edge> edges;
  std::vector<std::pair<obx::node, obx::node>> ends;
  std::vector<std::vector<obx::edge>> edgeOrders;
  std::vector<std::pair<unsigned, std::vector<unsigned>>> hierarchy; // graph id, its direct sub-graph ids
  std::vector<obx::Size> sizes;                                      // in node order, if asked for
  std::set<std::string> properties;                                  // over the hierarchy: "id/name"

  /// Everything but the property names.
  bool operator==(const GraphStructure &o) const {
    return nodes == o.nodes && edges == o.edges && ends == o.ends && edgeOrders == o.edgeOrders &&
           hierarchy == o.hierarchy && sizes == o.sizes;
  }
};

inline GraphStructure structureOf(obx::Graph *root, const obx::SizeProperty *sizes = nullptr) {
  GraphStructure s;
  s.nodes = drain(root->getAllNodes());
  s.edges = drain(root->getAllEdges());
  for (obx::edge e : s.edges)
    s.ends.emplace_back(root->getEdgeSource(e), root->getEdgeTarget(e));
  for (obx::node n : s.nodes) {
    s.edgeOrders.push_back(drain(root->getIncidentEdges(n)));
    if (sizes != nullptr)
      s.sizes.push_back(sizes->getNodeValue(n));
  }
  std::vector<obx::Graph *> stack{root};
  while (!stack.empty()) {
    obx::Graph *g = stack.back();
    stack.pop_back();
    std::vector<unsigned> children;
    for (obx::Graph *sub : drain(g->getDirectSubGraphs())) {
      children.push_back(sub->getId());
      stack.push_back(sub);
    }
    s.hierarchy.emplace_back(g->getId(), children);
    for (const std::string &p : drain(g->getLocalProperties()))
      s.properties.insert(std::to_string(g->getId()) + "/" + p);
  }
  return s;
}

#endif
