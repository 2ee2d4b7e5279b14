#ifndef OBX_GRAPHCOPY_H
#define OBX_GRAPHCOPY_H
// A graph hierarchy copied in memory: what a save and a reload would give back, without the text.

namespace obx {

class Graph;

/// A new root graph owned by the caller, equal to graph as saveGraph writes it and loadGraph
/// reads it back (ombrix/GraphFile.h): the node and edge ids, each graph's node and edge orders,
/// each node's edge order, the sub-graph tree in order with each sub-graph's id, every property
/// with its kind, node and edge defaults and values (a graph-valued one points to the copies of
/// the graphs of the tree, and to no graph outside it), and ids handed out next after the largest
/// copied. Attributes are copied whatever their type. A sub-graph is copied as a root: its
/// elements in ascending id order, its own sub-graph tree, and every property it sees, with its
/// values on its elements. Observers are not copied. O(n + m) for the elements of the tree and
/// their property values; null for a null graph.
Graph *copyGraph(const Graph *graph);

} // namespace obx
#endif
