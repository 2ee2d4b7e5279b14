#ifndef OBX_TREETEST_H
#define OBX_TREETEST_H

namespace obx {

class Graph;

/// Directed rooted trees: exactly one node without incoming edge (the root), every other node
/// with exactly one incoming edge, and every node reachable from the root along edge directions
/// (so no cycle and no loop). The empty graph is not a tree; a single node is. Linear time;
/// nothing is cached: every call tests the graph as it is.
class TreeTest {
public:
  static bool isTree(const Graph *graph);
};

} // namespace obx
#endif
