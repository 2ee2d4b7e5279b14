/*
 * Writes edge bends into a layout: it clears them for one graph, recovers the end bends of a
 * layering-split edge, and gives parent-child edges right-angled bends in oriented coordinates.
 * setOrthogonalEdge hands each outgoing edge and its source position to addControlPoints, which
 * reads the target from the same layout, so every node position must already be written.
 */
#include "EdgeTools.h"

#include <utility>
#include <vector>

#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>

#include "OrientableLayout.h"
#include "OrientableSizeProxy.h"

using namespace obx;

void clearEdgeBends(LayoutProperty *result, const Graph *graph) {
  if (result->getGraph() == graph) {
    result->setAllEdgeValue(std::vector<Coord>());
    return;
  }
  OwnedIterator<edge> itE(graph->getAllEdges());
  while (itE->hasNext())
    result->setEdgeValue(itE->next(), std::vector<Coord>());
}

std::vector<Coord> splitEdgeBends(const Graph *graph, edge e, edge first, const LayoutProperty *layout, bool reversed) {
  edge c = first;
  const node target = graph->getEdgeTarget(e);
  while (graph->getEdgeTarget(c) != target) {
    edge next;
    // The loop breaks at once, so only the chain node's first outgoing edge is taken; next stays
    // invalid when there is none.
    forEach(next, graph->getOutgoingEdges(graph->getEdgeTarget(c))) break;
    // Stopping leaves c as the last edge followed, so b below becomes that edge's source.
    if (!next.isValid() || next == c)
      break;
    c = next;
  }
  // For a chain s→d1→d2→t, a is d1 (target of first) and b is d2 (source of the edge reaching t).
  Coord a = layout->getNodeValue(graph->getEdgeTarget(first)), b = layout->getNodeValue(graph->getEdgeSource(c));
  if (reversed)
    std::swap(a, b);
  if (a == b)
    return {a};
  return {a, b};
}

void setOrthogonalEdge(OrientableLayout *layout, OrientableSizeProxy *sizes, const Graph *graph, float spacing) {
  OwnedIterator<node> itN(graph->getAllNodes());
  while (itN->hasNext()) {
    node n = itN->next();
    OrientableCoord fatherCoord = layout->getNodeValue(n);
    OwnedIterator<edge> itE(graph->getOutgoingEdges(n));
    while (itE->hasNext())
      addControlPoints(layout, sizes, graph, fatherCoord, itE->next(), spacing);
  }
}

void setOrthogonalEdge(OrientableLayout *layout, const Graph *graph, float spacing) {
  setOrthogonalEdge(layout, nullptr, graph, spacing);
}

void addControlPoints(OrientableLayout *layout, OrientableSizeProxy *sizes, const Graph *graph,
                      OrientableCoord fatherCoord, edge e, float spacing) {
  node child = graph->getEdgeTarget(e);
  node father = graph->getEdgeSource(e);
  OrientableCoord childCoord = layout->getNodeValue(child);
  float fatherX = fatherCoord.getX();
  float childX = childCoord.getX();
  // Floats are compared exactly, so only an edge already straight in oriented x is skipped, and it
  // keeps its old bends.
  if (fatherX == childX)
    return;
  float offset = 0.5f * spacing;
  if (sizes != nullptr)
    offset = 0.5f * sizes->getNodeValue(father).getH() + offset;
  float y = fatherCoord.getY() + offset;
  std::vector<OrientableCoord> bends;
  OrientableCoord first = layout->createCoord(0, 0, 0);
  first.set(fatherX, y, 0);
  OrientableCoord second = layout->createCoord(0, 0, 0);
  second.set(childX, y, 0);
  bends.push_back(first);
  bends.push_back(second);
  layout->setEdgeValue(e, bends);
}
