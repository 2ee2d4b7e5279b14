#ifndef OBX_METANODE_H
#define OBX_METANODE_H
#include <set>

#include <ombrix/Node.h>

namespace obx {

class Graph;

/// Groups nodes of a sub-graph into one meta-node.
///
/// - A new direct sub-graph of graph's parent holds the grouped nodes (in ascending id order) and
///   the edges of graph joining two of them (in graph's edge order). The parent holds every node
///   of graph, so later meta-nodes may group this one: they nest.
/// - The meta-node is a new node of graph (and so of its ancestors); the property "viewMetaGraph"
///   that graph sees (found or created by getProperty) gives it the new sub-graph.
/// - Every edge of graph with one end grouped and the other not is re-routed: a new edge joins the
///   meta-node and the outer end in the same direction, one per such edge, in graph's edge order
///   (so several edges may join the meta-node to one node).
/// - The grouped nodes then leave graph (delNode: with their edges, from graph and its
///   descendants; the ancestors keep them).
/// Answers the meta-node, or the invalid node, changing nothing, when the set is empty, when one
/// of the nodes is not a node of graph, or when graph is a root (its nodes could not leave it).
node createMetaNode(Graph *graph, const std::set<node> &nodes);

} // namespace obx
#endif
