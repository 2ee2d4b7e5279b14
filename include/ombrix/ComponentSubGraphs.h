#ifndef OBX_COMPONENTSUBGRAPHS_H
#define OBX_COMPONENTSUBGRAPHS_H
// The connected components of a graph as sub-graphs, made by the plug-ins every layout uses for
// it, so that all of them cut a graph the same way.
#include <vector>

namespace obx {

class Graph;

/// Splits g into its connected components, edge directions ignored: the measure "Connected
/// Component" numbers them on a property of g's own, then the clustering "Equal Value" over those
/// numbers makes one direct sub-graph of g per component, named "c_000000", "c_000001", ... in the
/// order in which g's node order first meets each component, holding the component's nodes and
/// edges. Answers every direct sub-graph of g afterwards, in g's sub-graph order (sub-graphs g had
/// before come first). The sub-graphs stay on g: callers usually split a clone made with
/// newCloneSubGraph and remove it when done. The plug-ins' messages are not kept. O(n + m) plus
/// the sub-graphs' cost.
std::vector<Graph *> componentSubGraphs(Graph *g);

} // namespace obx
#endif
