#ifndef OBX_BICONNECTEDTEST_H
#define OBX_BICONNECTEDTEST_H
#include <vector>

#include <ombrix/Edge.h>

namespace obx {

class Graph;

/// Biconnectivity, edge directions ignored, loops and multiple edges playing no part: connected
/// and without a cut node (a node whose removal disconnects the rest). The empty graph, a single
/// node and two nodes joined by an edge are biconnected.
class BiconnectedTest {
public:
  /// Linear time (an explicit stack: depth is unbounded).
  static bool isBiconnected(const Graph *graph);
  /// Adds edges to the graph (and so to its ancestors) until it is biconnected, and appends each
  /// new edge to addedEdges in the order of addition. First the connected components are chained
  /// (an edge from the first node of each component, in node order, to the first node of the
  /// next); then, around every cut node, two consecutive neighbours lying in different blocks
  /// are joined. A planar graph stays planar: the neighbours are taken in the order of a planar
  /// embedding, which is kept up to date as edges are added. Nothing is added to a graph that is
  /// already biconnected. Linear apart from the embedding.
  /// evenly: the rotation around a cut node is taken as a cycle and pairs of the graph's own edges
  /// are joined before pairs holding an edge added here, so that no node gathers the new edges
  /// (a path gets the edges i - (i + 2) rather than a fan at one end); otherwise the rotation is
  /// taken once from its first edge, which may join a chain of cut nodes to one node.
  static void makeBiconnected(Graph *graph, std::vector<edge> &addedEdges, bool evenly = false);
};

} // namespace obx
#endif
