#ifndef OBX_PLUGINS_LAYOUT_EDGETOOLS_H
#define OBX_PLUGINS_LAYOUT_EDGETOOLS_H
#include <vector>

#include <ombrix/Coord.h>
#include <ombrix/Edge.h>

#include "OrientableCoord.h"

namespace obx {
class Graph;
class LayoutProperty;
}
class OrientableLayout;
class OrientableSizeProxy;

// Takes every bend off the graph's edges in result. When result belongs to the graph itself all
// its edge values (the default too) are emptied at once; otherwise only the graph's edges are, so
// that the bends of an ancestor's other edges stay.
void clearEdgeBends(obx::LayoutProperty *result, const obx::Graph *graph);
// The bends of an edge e that the layering split into a chain of new nodes, first being the
// chain's first edge: the positions in layout of the first and the last chain node (the other way
// round when e was reversed), one bend when the two coincide. The chain is followed in graph, a
// chain node's first outgoing edge leading on, until an edge reaches e's target (or the chain
// stops: no outgoing edge, or one back to itself).
std::vector<obx::Coord> splitEdgeBends(const obx::Graph *graph, obx::edge e, obx::edge first,
                                       const obx::LayoutProperty *layout, bool reversed);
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
