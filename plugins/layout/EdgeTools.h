#ifndef DRAVON_LAYOUT_EDGETOOLS_H
#define DRAVON_LAYOUT_EDGETOOLS_H
#include <ombrix/Edge.h>

#include "OrientableCoord.h"

namespace obx {
class Graph;
}
class OrientableLayout;
class OrientableSizeProxy;

// Gives every parent-child edge whose ends differ in oriented x two bends, so that it is drawn
// with right angles: the turn is half a spacing plus half the parent's oriented height (when
// sizes is given) below the parent. Edges whose ends share their oriented x keep their bends.
// Linear in nodes and edges.
void setOrthogonalEdge(OrientableLayout *layout, OrientableSizeProxy *sizes, const obx::Graph *graph, float spacing);
void setOrthogonalEdge(OrientableLayout *layout, const obx::Graph *graph, float spacing);
// The bend rule for one edge e whose source stands at fatherCoord.
void addControlPoints(OrientableLayout *layout, OrientableSizeProxy *sizes, const obx::Graph *graph,
                      OrientableCoord fatherCoord, obx::edge e, float spacing);

#endif
