#ifndef OBX_ACYCLICTEST_H
#define OBX_ACYCLICTEST_H
#include <vector>

#include <ombrix/Edge.h>
#include <ombrix/Node.h>

namespace obx {

class Graph;

/// Record of a loop replaced by makeAcyclic: two new ghost nodes and three new edges stand for
/// the loop edge on node v: ghostEdge1 v->ghostNode1, ghostEdge2 ghostNode1->ghostNode2,
/// ghostEdge3 v->ghostNode2; oldEdge is the replaced loop.
struct SelfLoops {
  node ghostNode1, ghostNode2;
  edge ghostEdge1, ghostEdge2, ghostEdge3, oldEdge;
  SelfLoops() {}
  SelfLoops(node n1, node n2, edge e1, edge e2, edge e3, edge old)
      : ghostNode1(n1), ghostNode2(n2), ghostEdge1(e1), ghostEdge2(e2), ghostEdge3(e3), oldEdge(old) {}
};

/// Directed cycles of a graph. A loop is a cycle.
///
/// The obstruction edges are the back edges of a depth-first search along edge directions that
/// starts from each unvisited node in node order and follows outgoing edges in each node's edge
/// order (an explicit stack: depth is unbounded). Every loop is one. Reversing the obstruction
/// edges that are not loops and removing the loops leaves an acyclic graph. Linear time; nothing
/// is cached.
class AcyclicTest {
public:
  /// No directed cycle and no loop. The empty graph is acyclic.
  static bool isAcyclic(const Graph *graph);
  /// The same answer; appends the obstruction edges to the list when one is given, in the order
  /// the search finds them.
  static bool acyclicTest(const Graph *graph, std::vector<edge> *obstructionEdges = nullptr);
  /// Makes the graph acyclic: reverses every obstruction edge that is not a loop (reverseEdge:
  /// in the whole hierarchy) and appends it to reversed; replaces every loop by two new nodes and
  /// three new edges (added to this graph and its ancestors), appends their SelfLoops record to
  /// selfLoops, then removes the loop edges from this graph only. Lists follow the search order.
  static void makeAcyclic(Graph *graph, std::vector<edge> &reversed, std::vector<SelfLoops> &selfLoops);
};

} // namespace obx
#endif
