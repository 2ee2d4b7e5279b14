#include "EdgeTools.h"

#include <vector>

#include <ombrix/Graph.h>

#include "OrientableLayout.h"
#include "OrientableSizeProxy.h"

using namespace obx;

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
