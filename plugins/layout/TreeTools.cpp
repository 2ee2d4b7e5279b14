/*
 * Helpers shared by the tree layouts. They provide the tree check that fills the error text, the
 * root search, the leaf test, an iterative longest-downward-path depth, and one-field readers of
 * layout and size properties. Every function is independent and keeps no state between calls.
 */
#include "TreeTools.h"

#include <algorithm>
#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/GraphTools.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/MutableContainer.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/TreeTest.h>

using namespace obx;

bool checkIsTree(const Graph *graph, std::string &error) {
  if (TreeTest::isTree(graph)) {
    error = "";
    return true;
  }
  error = "The Graph must be a Tree";
  return false;
}

node searchRoot(const Graph *graph) {
  node root;
  // getSource writes the found node into root.
  getSource(graph, root);
  return root;
}

bool isLeaf(const Graph *graph, node n) { return graph->outDegree(n) == 0; }

int getTreeDepth(const Graph *graph, node n) {
  // Each node's state: 0 while unseen, -1 while on the current path (met again there, it is
  // skipped, so a cycle cannot loop), then its depth once all its children are done.
  MutableContainer<int> depth;
  depth.setAll(0);
  struct Frame {
    node n;
    OwnedIterator<node> children;
    int best;
  };
  std::vector<Frame> stack;
  stack.push_back({n, OwnedIterator<node>(graph->getOutNeighbours(n)), 0});
  depth.set(n.id, -1);
  int result = 0;
  while (!stack.empty()) {
    Frame &top = stack.back();
    if (top.children->hasNext()) {
      node c = top.children->next();
      int known = depth.get(c.id);
      // A child already finished (for example, one reached again through a shared descendant)
      // gives its stored depth without being walked again.
      if (known > 0)
        top.best = std::max(top.best, known);
      else if (known == 0) {
        depth.set(c.id, -1);
        stack.push_back({c, OwnedIterator<node>(graph->getOutNeighbours(c)), 0});
      }
      continue;
    }
    // A node with no finished child has best 0, so a leaf gets 1. For root -> a -> b, b gets 1, a
    // gets 2 and root gets 3.
    int d = top.best + 1;
    depth.set(top.n.id, d);
    stack.pop_back();
    // The start frame is the last one popped, so its depth is the answer.
    if (stack.empty())
      result = d;
    else
      stack.back().best = std::max(stack.back().best, d);
  }
  return result;
}

float getNodeX(LayoutProperty *layout, node n) { return layout->getNodeValue(n).getX(); }
float getNodeY(LayoutProperty *layout, node n) { return layout->getNodeValue(n).getY(); }
float getNodeWidth(SizeProperty *sizes, node n) { return sizes->getNodeValue(n).getW(); }
float getNodeHeight(SizeProperty *sizes, node n) { return sizes->getNodeValue(n).getH(); }
