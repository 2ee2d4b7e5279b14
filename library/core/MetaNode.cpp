/*
 * Collapses a set of a subgraph's nodes into one new node: they and the edges among them go into a
 * new child of the parent graph, each edge with one end in the set is redrawn to the new node with
 * its direction kept, and the set is deleted.
 */
#include <ombrix/MetaNode.h>

#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/GraphProperty.h>

namespace obx {

node createMetaNode(Graph *graph, const std::set<node> &nodes) {
  Graph *parent = graph->getParentGraph();
  // Returns an invalid node, before anything changes, on an empty set or a graph that is its own
  // parent.
  if (nodes.empty() || parent == graph)
    return node();
  for (node n : nodes)
    if (!graph->hasNode(n))
      return node();
  std::vector<edge> inside, crossing;
  OwnedIterator<edge> it(graph->getAllEdges());
  while (it->hasNext()) {
    edge e = it->next();
    bool s = nodes.count(graph->getEdgeSource(e)) != 0, t = nodes.count(graph->getEdgeTarget(e)) != 0;
    if (s && t)
      inside.push_back(e);
    else if (s || t)
      crossing.push_back(e);
  }
  Graph *group = newSubGraph(parent);
  for (node n : nodes)
    group->addExistingNode(n);
  for (edge e : inside)
    group->addExistingEdge(e);
  node meta = graph->addNode();
  // Adds one new edge per crossing edge, so two edges from one outside node become parallel edges.
  for (edge e : crossing) {
    node s = graph->getEdgeSource(e), t = graph->getEdgeTarget(e);
    if (nodes.count(s))
      graph->addEdge(meta, t);
    else
      graph->addEdge(s, meta);
  }
  for (node n : nodes)
    graph->delNode(n);
  graph->getProperty<GraphProperty>("viewMetaGraph")->setNodeValue(meta, group);
  return meta;
}

} // namespace obx
