#ifndef OBX_SIMPLETEST_H
#define OBX_SIMPLETEST_H
#include <vector>

#include <ombrix/Edge.h>

namespace obx {

class Graph;

/// Simplicity of a graph, edge directions ignored: no loop, and at most one edge between any two
/// nodes (edges a->b and b->a are multiple edges of the pair {a, b}).
///
/// Which edges are listed: of the edges joining one pair of nodes, the first in the graph's edge
/// order stays and every later one is a multiple edge; every loop is a loop (several loops on one
/// node are all loops, never multiple edges). Lists follow the graph's edge order.
/// Linear in the graph's size. Nothing is cached: every call looks at the graph as it is.
class SimpleTest {
public:
  /// No loop and no multiple edge. The empty graph is simple.
  static bool isSimple(const Graph *graph);
  /// The same answer; appends the multiple edges and the loops to the lists given (either may be
  /// null).
  static bool simpleTest(const Graph *graph, std::vector<edge> *multipleEdges = nullptr,
                         std::vector<edge> *loops = nullptr);
  /// Removes the loops and the multiple edges from this graph only (delEdge: the ancestors keep
  /// them) and appends them to removed, in the graph's edge order. Afterwards the graph is simple.
  static void makeSimple(Graph *graph, std::vector<edge> &removed);
};

} // namespace obx
#endif
