#include "RootedTree.h"

#include <ombrix/Graph.h>

using namespace obx;

void OutNeighbourLists::read(const Graph *graph) {
  places.clear();
  outList.clear();
  places.reserve(graph->nbNodes() + 1);
  // The nodes with their out-degrees, a block at a time: outBegin holds the degree until the
  // lists are read.
  size_t entries = 0;
  graph->forNodeBlocks([&](const node *nodes, const unsigned int *, const unsigned int *out, unsigned int count) {
    for (unsigned int i = 0; i < count; ++i) {
      places.push_back({nodes[i], static_cast<int>(out[i])});
      entries += out[i];
    }
  });
  const int n = static_cast<int>(places.size());
  // Ids that are the places spare a scattered read per edge.
  idsArePlaces = true;
  for (int i = 0; i < n && idsArePlaces; ++i)
    idsArePlaces = places[i].n.id == static_cast<unsigned int>(i);
  // (A container that turns sparse by itself: a small sub-graph of a large graph has large ids.)
  local.setAll(-1);
  if (!idsArePlaces)
    for (int i = 0; i < n; ++i)
      local.set(places[i].n.id, i);
  places.push_back({node(), 0});
  outList.reserve(entries);
  for (int i = 0; i < n; ++i) {
    const bool leaf = places[i].outBegin == 0; // half the nodes of a tree: no iterator for them
    places[i].outBegin = static_cast<int>(outList.size());
    if (leaf)
      continue;
    OwnedIterator<node> it(graph->getOutNeighbours(places[i].n));
    while (it->hasNext())
      outList.push_back(placeOf(it->next()));
  }
  places[n].outBegin = static_cast<int>(outList.size());
}

int OutNeighbourLists::placeOf(node v) const {
  if (!idsArePlaces)
    return local.get(v.id);
  return v.id < places.size() - 1 ? static_cast<int>(v.id) : -1;
}

bool RootedTree::build(const Graph *graph, node root) {
  nodes.clear();
  parent.clear();
  childBegin.clear();
  depth.clear();
  numberOf.setAll(-1);
  if (!root.isValid() || !graph->hasNode(root))
    return false;
  // The breadth-first walk runs on the graph's lists alone.
  OutNeighbourLists lists;
  lists.read(graph);
  const auto &places = lists.places;
  const auto &outList = lists.outList;
  const int n = lists.size();
  const int rootPlace = lists.placeOf(root);

  std::vector<int> number(n, -1); // place -> number; written, read back only in place order
  std::vector<bool> reached(n, false);
  std::vector<int> order; // number -> place
  order.reserve(n);
  nodes.reserve(n);
  parent.reserve(n);
  depth.reserve(n);
  childBegin.reserve(n + 1);
  order.push_back(rootPlace);
  reached[order[0]] = true;
  number[order[0]] = 0;
  parent.push_back(-1);
  depth.push_back(0);
  for (size_t i = 0; i < order.size(); ++i) {
    childBegin.push_back(static_cast<int>(order.size()));
    const int v = order[i];
    nodes.push_back(places[v].n);
    for (int k = places[v].outBegin; k < places[v + 1].outBegin; ++k) {
      const int child = outList[k];
      if (reached[child])
        return false;
      reached[child] = true;
      number[child] = static_cast<int>(order.size());
      order.push_back(child);
      parent.push_back(static_cast<int>(i));
      depth.push_back(depth[i] + 1);
    }
  }
  childBegin.push_back(static_cast<int>(order.size()));
  if (static_cast<int>(order.size()) != n)
    return false;
  for (int i = 0; i < n; ++i) // in the graph's order, mostly ascending ids: the table stays dense
    numberOf.set(places[i].n.id, number[i]);
  return true;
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
