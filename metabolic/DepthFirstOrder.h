#ifndef OBX_METABOLIC_DEPTHFIRSTORDER_H
#define OBX_METABOLIC_DEPTHFIRSTORDER_H
// The depth-first pre-order shared by the metabolic layouts: edge directions ignored, neighbours
// in the graph's order, on an explicit stack (chains of any length).
#include <vector>

#include <ombrix/MutableContainer.h>
#include <ombrix/Node.h>

namespace obx {
class Graph;
}

/// Appends to order the nodes that a depth-first walk from n reaches and visited does not mark
/// yet, in pre-order, marking them.
void dfsRecCall(const obx::Graph *g, std::vector<obx::node> &order, obx::MutableContainer<bool> &visited, obx::node n);

/// Every node of the graph once: first the walks from the roots, in their order (a root that is
/// not a node of the graph, or that an earlier walk reached, starts nothing), then a walk from
/// each node, in node order, that no walk reached.
void buildDfsOrdering(const obx::Graph *g, std::vector<obx::node> &order, const std::vector<obx::node> &roots = {});

#endif
