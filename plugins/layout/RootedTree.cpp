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
  // The graph is read once in its own node order (mostly ascending ids, so its storage is walked
  // in order) into local tables; the breadth-first walk then runs on those tables alone. Walking
  // the graph itself breadth first would visit the nodes of a large random tree in an order
  // unrelated to their storage, a cache miss per visit.
  std::vector<node> all;
  all.reserve(graph->nbNodes());
  {
    OwnedIterator<node> it(graph->getAllNodes());
    while (it->hasNext())
      all.push_back(it->next());
  }
  const int n = static_cast<int>(all.size());
  // node id -> place in `all`; not needed when the ids are the places (a root graph that never
  // lost a node), which spares a scattered read per edge.
  bool idsArePlaces = true;
  for (int i = 0; i < n && idsArePlaces; ++i)
    idsArePlaces = all[i].id == static_cast<unsigned int>(i);
  // (A container that turns sparse by itself: a small sub-graph of a large graph has large ids.)
  MutableContainer<int> local;
  if (!idsArePlaces) {
    local.setAll(-1);
    for (int i = 0; i < n; ++i)
      local.set(all[i].id, i);
  }
  auto placeOf = [&](node v) { return idsArePlaces ? static_cast<int>(v.id) : local.get(v.id); };
  // By place: the node and where its out-neighbours start in `outList` (getOutNeighbours order),
  // side by side so that the walk below reads both with one access.
  struct Place {
    node n;
    int outBegin;
  };
  std::vector<Place> places(n + 1);
  std::vector<int> outList;
  outList.reserve(graph->nbEdges());
  for (int i = 0; i < n; ++i) {
    places[i] = {all[i], static_cast<int>(outList.size())};
    if (graph->outDegree(all[i]) == 0) // half the nodes of a tree: no iterator for them
      continue;
    OwnedIterator<node> it(graph->getOutNeighbours(all[i]));
    while (it->hasNext())
      outList.push_back(placeOf(it->next()));
  }
  places[n].outBegin = static_cast<int>(outList.size());
  const int rootPlace = placeOf(root);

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
    numberOf.set(all[i].id, number[i]);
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
