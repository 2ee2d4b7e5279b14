/*
 * Builds a depth-first pre-order of a graph. dfsRecCall walks from one node using a stack of
 * neighbour lists. buildDfsOrdering calls it from the roots and then from every node, with one
 * shared visited table.
 */
#include "DepthFirstOrder.h"

#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>

using namespace obx;

void dfsRecCall(const Graph *g, std::vector<node> &order, MutableContainer<bool> &visited, node n) {
  if (visited.get(n.id))
    return;
  struct Frame {
    std::vector<node> neighbours;
    size_t next;
  };
  std::vector<Frame> stack;
  auto visit = [&](node v) {
    // The node is marked as it is entered, so a later frame listing it again skips it.
    visited.set(v.id, true);
    order.push_back(v);
    Frame frame{{}, 0};
    node w;
    forEach(w, g->getAllNeighbours(v)) frame.neighbours.push_back(w);
    stack.push_back(std::move(frame));
  };
  visit(n);
  while (!stack.empty()) {
    Frame &top = stack.back();
    // top is a reference into stack, so it is not used after visit, which may push and reallocate.
    if (top.next == top.neighbours.size()) {
      stack.pop_back();
      continue;
    }
    const node v = top.neighbours[top.next++];
    if (!visited.get(v.id))
      visit(v);
  }
}

void buildDfsOrdering(const Graph *g, std::vector<node> &order, const std::vector<node> &roots) {
  MutableContainer<bool> visited;
  visited.setAll(false);
  for (node root : roots)
    if (g->hasNode(root))
      dfsRecCall(g, order, visited, root);
  node n;
  forEach(n, g->getAllNodes()) dfsRecCall(g, order, visited, n);
}
