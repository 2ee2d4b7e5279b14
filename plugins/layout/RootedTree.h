#ifndef DRAVON_LAYOUT_ROOTEDTREE_H
#define DRAVON_LAYOUT_ROOTEDTREE_H
#include <vector>

#include <ombrix/MutableContainer.h>
#include <ombrix/Node.h>

namespace obx {
class Graph;
}

// A rooted tree listed once per run, so that the tree layouts walk arrays instead of asking the
// graph for a node's i-th child (which walks its edge list) and never recurse over the depth.
//
// Nodes are numbered 0 .. n-1 in breadth-first order from the root (0); the children of node i
// come in getOutNeighbours order and hold the consecutive numbers childBegin[i] ..
// childBegin[i + 1] - 1. So a forward walk over the numbers meets every parent before its
// children, and a backward walk every child before its parent. Building is O(n) time and memory,
// reading the graph once in its own node order; numberOf is filled in that order.
struct RootedTree {
  std::vector<obx::node> nodes; // number -> node
  std::vector<int> parent;      // -1 for the root
  std::vector<int> childBegin;  // n + 1 entries
  std::vector<int> depth;       // the root is at 0
  obx::MutableContainer<int> numberOf; // node id -> number, -1 for a node outside the tree

  // Lists the tree that hangs from root along out-edges. False when some node is reached twice
  // (a cycle or a shared child) or when some node of the graph is not reached: the graph is then
  // not a tree rooted at root, and the tables must not be used.
  bool build(const obx::Graph *graph, obx::node root);

  int size() const { return static_cast<int>(nodes.size()); }
  int firstChild(int i) const { return childBegin[i]; }
  int endChild(int i) const { return childBegin[i + 1]; }
  int nbChildren(int i) const { return childBegin[i + 1] - childBegin[i]; }
  bool isLeaf(int i) const { return childBegin[i] == childBegin[i + 1]; }
  int number(obx::node n) const { return numberOf.get(n.id); }
  // The numbers in depth-first pre-order (a parent, then each child's subtree in order).
  std::vector<int> preorder() const;
  // The numbers in depth-first post-order (each child's subtree in order, then the parent).
  std::vector<int> postorder() const;
};

#endif
