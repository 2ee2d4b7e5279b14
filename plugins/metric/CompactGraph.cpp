#include "CompactGraph.h"

#include <memory>

#include <ombrix/Graph.h>

using namespace obx;

namespace {
/// Ids are indexed by a vector when it would hold at most about twice as many slots as elements.
bool denseEnough(unsigned maxId, size_t count) { return maxId <= 2 * count + 1024; }

template <typename T> std::vector<T> drain(Iterator<T> *source) {
  std::unique_ptr<Iterator<T>> it(source);
  std::vector<T> out;
  while (it->hasNext())
    out.push_back(it->next());
  return out;
}
} // namespace

CompactGraph::CompactGraph(const Graph *graph, Neighbours kind) {
  nodes = drain(graph->getAllNodes());
  unsigned maxId = 0;
  for (node n : nodes)
    maxId = n.id > maxId ? n.id : maxId;
  if (denseEnough(maxId, nodes.size())) {
    denseIndex.assign(nodes.empty() ? 0 : static_cast<size_t>(maxId) + 1, NONE);
    for (unsigned i = 0; i < nodes.size(); ++i)
      denseIndex[nodes[i].id] = i;
  } else {
    sparseIndex.reserve(nodes.size());
    for (unsigned i = 0; i < nodes.size(); ++i)
      sparseIndex.emplace(nodes[i].id, i);
  }
  start.reserve(nodes.size() + 1);
  if (kind == Out) {
    neighbour.reserve(graph->nbEdges());
    for (node n : nodes) {
      start.push_back(static_cast<unsigned>(neighbour.size()));
      std::unique_ptr<Iterator<node>> it(graph->getOutNeighbours(n));
      while (it->hasNext()) {
        const unsigned i = index(it->next());
        if (i != NONE)
          neighbour.push_back(i);
      }
    }
    start.push_back(static_cast<unsigned>(neighbour.size()));
    return;
  }
  // All neighbours: the other end of each incident edge, in the node's edge order, which is the
  // order getAllNeighbours yields them in.
  edges = drain(graph->getAllEdges());
  unsigned maxEdgeId = 0;
  for (edge e : edges)
    maxEdgeId = e.id > maxEdgeId ? e.id : maxEdgeId;
  std::vector<unsigned> denseEdgeIndex;
  std::unordered_map<unsigned, unsigned> sparseEdgeIndex;
  const bool denseEdges = denseEnough(maxEdgeId, edges.size());
  if (denseEdges)
    denseEdgeIndex.assign(edges.empty() ? 0 : static_cast<size_t>(maxEdgeId) + 1, NONE);
  source.resize(edges.size());
  target.resize(edges.size());
  for (unsigned i = 0; i < edges.size(); ++i) {
    if (denseEdges)
      denseEdgeIndex[edges[i].id] = i;
    else
      sparseEdgeIndex.emplace(edges[i].id, i);
    source[i] = index(graph->getEdgeSource(edges[i]));
    target[i] = index(graph->getEdgeTarget(edges[i]));
  }
  neighbour.reserve(2 * edges.size());
  incidentEdge.reserve(2 * edges.size());
  for (unsigned v = 0; v < nodes.size(); ++v) {
    start.push_back(static_cast<unsigned>(neighbour.size()));
    std::unique_ptr<Iterator<edge>> it(graph->getIncidentEdges(nodes[v]));
    while (it->hasNext()) {
      const edge e = it->next();
      unsigned i = NONE;
      if (denseEdges) {
        if (e.id < denseEdgeIndex.size())
          i = denseEdgeIndex[e.id];
      } else {
        auto found = sparseEdgeIndex.find(e.id);
        if (found != sparseEdgeIndex.end())
          i = found->second;
      }
      if (i == NONE)
        continue; // not an edge of this graph: the graph never yields one
      incidentEdge.push_back(i);
      neighbour.push_back(source[i] == v ? target[i] : source[i]);
    }
  }
  start.push_back(static_cast<unsigned>(neighbour.size()));
}

unsigned CompactGraph::index(node n) const {
  if (!sparseIndex.empty()) {
    auto found = sparseIndex.find(n.id);
    return found == sparseIndex.end() ? NONE : found->second;
  }
  return n.id < denseIndex.size() ? denseIndex[n.id] : NONE;
}

std::vector<unsigned> CompactGraph::postOrder() const {
  const unsigned n = nbNodes();
  std::vector<unsigned> order;
  order.reserve(n);
  // 0 unseen, 1 on the stack, 2 finished. A successor found on the stack closes a cycle; it is
  // passed over, so a graph with cycles still gets every node once.
  std::vector<unsigned char> state(n, 0);
  std::vector<std::pair<unsigned, unsigned>> stack; // node, next neighbour position
  for (unsigned root = 0; root < n; ++root) {
    if (state[root] != 0)
      continue;
    state[root] = 1;
    stack.emplace_back(root, start[root]);
    while (!stack.empty()) {
      const unsigned v = stack.back().first;
      unsigned &next = stack.back().second;
      if (next == start[v + 1]) {
        state[v] = 2;
        order.push_back(v);
        stack.pop_back();
        continue;
      }
      const unsigned w = neighbour[next++];
      if (state[w] == 0) {
        state[w] = 1;
        stack.emplace_back(w, start[w]); // next is not used after this point
      }
    }
  }
  return order;
}
