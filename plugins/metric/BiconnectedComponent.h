#ifndef OBX_PLUGINS_METRIC_BICONNECTEDCOMPONENT_H
#define OBX_PLUGINS_METRIC_BICONNECTEDCOMPONENT_H
#include <ombrix/MutableContainer.h>

namespace obx {
class Graph;
}

/// Labels every edge of the graph that is not a self-loop with the number of its biconnected
/// component (block), edge directions ignored, counting from 0 in the order in which the blocks
/// close during one depth-first search (nodes taken in getAllNodes order, edges in each node's
/// getIncidentEdges order). The entries of self-loops are left as they were. Answers the number of
/// blocks plus the number of nodes without an edge to another node. O(n + m), iterative.
int biconnectedComponents(const obx::Graph *graph, obx::MutableContainer<int> &edgeComponent);

#endif
