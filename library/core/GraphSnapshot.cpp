#include <ombrix/GraphSnapshot.h>

#include <utility>

#include <ombrix/Graph.h>

namespace obx {

namespace {
template <typename T> std::vector<T> drain(Iterator<T> *source, unsigned count) {
  OwnedIterator<T> it(source);
  std::vector<T> out;
  out.reserve(count);
  while (it->hasNext())
    out.push_back(it->next());
  return out;
}

/// Numbers the elements 0, 1, ... in their order: a table indexed by id while it holds at most a
/// few times as many slots as elements, a hash map otherwise.
template <typename T>
void number(const std::vector<T> &elements, std::vector<unsigned> &table, std::unordered_map<unsigned, unsigned> &map) {
  unsigned maxId = 0;
  for (T x : elements)
    maxId = x.id > maxId ? x.id : maxId;
  if (!elements.empty() && static_cast<size_t>(maxId) < 4 * elements.size() + 1024) {
    table.assign(static_cast<size_t>(maxId) + 1, GraphSnapshot::NONE);
    for (unsigned i = 0; i < elements.size(); ++i)
      table[elements[i].id] = i;
  } else {
    map.reserve(elements.size());
    for (unsigned i = 0; i < elements.size(); ++i)
      map.emplace(elements[i].id, i);
  }
}
} // namespace

GraphSnapshot::GraphSnapshot(const Graph *graph, Adjacency adjacency, Edges withEdges) {
  nodes = drain(graph->getAllNodes(), graph->nbNodes());
  number(nodes, nodeTable, nodeMap);
  const bool keepEdges = withEdges != WithoutEdges, keepNeighbours = withEdges != EdgesInsteadOfNeighbours;
  if (keepEdges) {
    edges = drain(graph->getAllEdges(), graph->nbEdges());
    number(edges, edgeTable, edgeMap);
    source.resize(edges.size());
    target.resize(edges.size());
    for (unsigned i = 0; i < edges.size(); ++i) {
      source[i] = index(graph->getEdgeSource(edges[i]));
      target[i] = index(graph->getEdgeTarget(edges[i]));
    }
  }
  if (adjacency == NodesOnly)
    return;
  const bool all = adjacency == AllNeighbours;
  const size_t entries = all ? 2 * size_t(graph->nbEdges()) : graph->nbEdges();
  incStart.reserve(nodes.size() + 1);
  if (keepNeighbours)
    neighbour.reserve(entries);
  if (keepEdges)
    incEdge.reserve(entries);
  // The edge and neighbour queries of a node follow the same order, so a node's edges and its
  // neighbours are read one after the other; a neighbour is looked up by its id rather than
  // through its edge's ends, which would cost one more scattered read per entry.
  for (node v : nodes) {
    incStart.push_back(static_cast<unsigned>(keepEdges ? incEdge.size() : neighbour.size()));
    if (keepEdges) {
      OwnedIterator<edge> it(all ? graph->getIncidentEdges(v) : graph->getOutgoingEdges(v));
      while (it->hasNext())
        incEdge.push_back(index(it->next()));
    }
    if (keepNeighbours) {
      OwnedIterator<node> it(all ? graph->getAllNeighbours(v) : graph->getOutNeighbours(v));
      while (it->hasNext())
        neighbour.push_back(index(it->next()));
    }
  }
  incStart.push_back(static_cast<unsigned>(keepEdges ? incEdge.size() : neighbour.size()));
}

std::vector<unsigned> GraphSnapshot::postOrder() const {
  const unsigned n = nbNodes();
  std::vector<unsigned> order;
  order.reserve(n);
  // 0 unseen, 1 on the stack, 2 finished. A successor found on the stack closes a cycle; it is
  // passed over, so a graph with cycles still gets every node once.
  std::vector<unsigned char> state(n, 0);
  std::vector<std::pair<unsigned, unsigned>> stack; // node, next entry
  for (unsigned root = 0; root < n; ++root) {
    if (state[root] != 0)
      continue;
    state[root] = 1;
    stack.emplace_back(root, incStart[root]);
    while (!stack.empty()) {
      const unsigned v = stack.back().first;
      unsigned &next = stack.back().second;
      if (next == incStart[v + 1]) {
        state[v] = 2;
        order.push_back(v);
        stack.pop_back();
        continue;
      }
      const unsigned w = neighbour[next++];
      if (state[w] == 0) {
        state[w] = 1;
        stack.emplace_back(w, incStart[w]); // next is not used after this point
      }
    }
  }
  return order;
}

} // namespace obx
