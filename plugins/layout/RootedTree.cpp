#include "RootedTree.h"

#include <ombrix/Graph.h>

using namespace obx;

bool RootedTree::build(const Graph *graph, node root) {
  nodes.clear();
  parent.clear();
  childBegin.clear();
  depth.clear();
  numberOf.setAll(-1);
  if (!root.isValid() || !graph->hasNode(root))
    return false;
  nodes.reserve(graph->nbNodes());
  parent.reserve(graph->nbNodes());
  depth.reserve(graph->nbNodes());
  nodes.push_back(root);
  parent.push_back(-1);
  depth.push_back(0);
  numberOf.set(root.id, 0);
  for (size_t i = 0; i < nodes.size(); ++i) {
    childBegin.push_back(static_cast<int>(nodes.size()));
    if (graph->outDegree(nodes[i]) == 0) // half the nodes of a tree: no iterator for them
      continue;
    OwnedIterator<node> it(graph->getOutNeighbours(nodes[i]));
    while (it->hasNext()) {
      node child = it->next();
      if (numberOf.get(child.id) != -1)
        return false;
      numberOf.set(child.id, static_cast<int>(nodes.size()));
      nodes.push_back(child);
      parent.push_back(static_cast<int>(i));
      depth.push_back(depth[i] + 1);
    }
  }
  childBegin.push_back(static_cast<int>(nodes.size()));
  return nodes.size() == graph->nbNodes();
}

std::vector<int> RootedTree::preorder() const {
  std::vector<int> order;
  if (nodes.empty())
    return order;
  order.reserve(nodes.size());
  std::vector<int> stack(1, 0);
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    order.push_back(i);
    for (int c = endChild(i); c-- > firstChild(i);)
      stack.push_back(c);
  }
  return order;
}

std::vector<int> RootedTree::postorder() const {
  std::vector<int> order;
  if (nodes.empty())
    return order;
  order.reserve(nodes.size());
  // Frames of (node, next child to enter).
  std::vector<std::pair<int, int>> stack(1, std::make_pair(0, firstChild(0)));
  while (!stack.empty()) {
    std::pair<int, int> &top = stack.back();
    if (top.second < endChild(top.first)) {
      const int c = top.second++;
      stack.emplace_back(c, firstChild(c));
    } else {
      order.push_back(top.first);
      stack.pop_back();
    }
  }
  return order;
}
