#ifndef OBX_PLUGINS_LAYOUT_ROOTEDTREE_H
#define OBX_PLUGINS_LAYOUT_ROOTEDTREE_H
#include <vector>

#include <ombrix/MutableContainer.h>
#include <ombrix/Node.h>

#include "LargeTable.h"

namespace obx {
class Graph;
}

// The out-neighbours of a graph's nodes, read once in the graph's own node order (mostly ascending
// ids, so its storage is walked in order) into flat tables, for walks that then run on those
// tables alone: walking the graph itself along its edges would visit the nodes of a large random
// tree in an order unrelated to their storage, a cache miss per visit. Place p (0 .. n-1, the
// getAllNodes order) holds node places[p].n, whose out-neighbours are, by place and in
// getOutNeighbours order, outList[places[p].outBegin] .. outList[places[p + 1].outBegin - 1].
// O(n + m) time and memory.
struct OutNeighbourLists {
  // The node and where its out-neighbours start, side by side so that a walk reads both at once.
  struct Place {
    obx::node n;
    int outBegin;
  };
  LargeTable<Place> places; // n + 1 entries: the last one only closes the lists
  LargeTable<int> outList;

  void read(const obx::Graph *graph);
  int size() const { return static_cast<int>(places.size()) - 1; }
  // The place of a node of the graph; -1 for any other node.
  int placeOf(obx::node v) const;
  // The node at a place, without reading the table when the ids are the places.
  obx::node nodeAt(int place) const {
    return idsArePlaces ? obx::node(static_cast<unsigned int>(place)) : places[place].n;
  }

private:
  bool idsArePlaces = true; // a root graph that never lost a node: no table needed
  obx::MutableContainer<int> local; // node id -> place otherwise
};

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
