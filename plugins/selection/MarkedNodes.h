#ifndef OBX_PLUGINS_SELECTION_MARKEDNODES_H
#define OBX_PLUGINS_SELECTION_MARKEDNODES_H
// A set of nodes of one graph, kept as a list in the order the nodes joined it and as a table
// indexed by node id; both cost memory and time in proportion to the nodes held, never to the
// graph, so that a selection can work on a neighbourhood without walking the whole graph.
#include <vector>

#include <ombrix/BooleanProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/MutableContainer.h>

/// Calls visit(n) for every node of the graph that the selection marks true. A selection whose
/// node default is false lists what it holds (cost proportional to that); else every node is
/// looked at.
template <class Visit>
void forSelectedNodes(const obx::Graph *graph, const obx::BooleanProperty *selection, Visit visit) {
  std::vector<unsigned int> ids;
  if (selection->nodeIdsHolding(true, ids)) {
    for (unsigned int id : ids)
      if (graph->hasNode(obx::node(id)))
        visit(obx::node(id));
    return;
  }
  obx::node n;
  forEach(n, graph->getAllNodes()) {
    if (selection->getNodeValue(n))
      visit(n);
  }
}

class MarkedNodes {
public:
  MarkedNodes() { member.setAll(0); }
  bool has(obx::node n) const { return member.get(n.id) != 0; }
  /// Adds the node; answers whether it was new.
  bool add(obx::node n) {
    if (has(n))
      return false;
    member.set(n.id, 1);
    list.push_back(n);
    return true;
  }
  /// Adds the nodes of the graph that the selection marks true (see forSelectedNodes).
  void addSelected(const obx::Graph *graph, const obx::BooleanProperty *selection) {
    forSelectedNodes(graph, selection, [this](obx::node n) { add(n); });
  }
  /// Sets to true in result every outgoing edge of u whose target is in the set. The out-neighbours
  /// come in the order of the outgoing edges, one per edge, so the targets are read from the
  /// node's own list instead of from each edge.
  void selectEdgesInside(const obx::Graph *graph, obx::node u, obx::BooleanProperty *result) const {
    obx::OwnedIterator<obx::edge> edges(graph->getOutgoingEdges(u));
    obx::OwnedIterator<obx::node> targets(graph->getOutNeighbours(u));
    while (edges->hasNext()) {
      const obx::edge e = edges->next();
      if (has(targets->next()))
        result->setEdgeValue(e, true);
    }
  }
  const std::vector<obx::node> &nodes() const { return list; }
  size_t size() const { return list.size(); }
  obx::node operator[](size_t i) const { return list[i]; }

private:
  std::vector<obx::node> list;
  obx::MutableContainer<unsigned int> member;
};

#endif
