#include "LayeringBudget.h"

#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphTools.h>
#include <ombrix/MutableContainer.h>

using namespace obx;

namespace layeringbudget {

namespace {

/// The nodes of g in node order and, by node id, each one's place in that order.
struct Indexed {
  explicit Indexed(const Graph *g) : nodes(nodesOf(g)) {
    place.setAll(0);
    for (unsigned i = 0; i < nodes.size(); ++i)
      place.set(nodes[i].id, i);
  }
  std::vector<node> nodes;
  MutableContainer<unsigned> place;
};

} // namespace

unsigned long long chainNodes(const Graph *g) {
  const Indexed index(g);
  const size_t n = index.nodes.size();
  // Longest-path levels by a first-in first-out sweep from the nodes without incoming edge.
  std::vector<unsigned> inDegree(n), level(n, 0), queue;
  queue.reserve(n);
  for (size_t v = 0; v < n; ++v) {
    inDegree[v] = g->inDegree(index.nodes[v]);
    if (inDegree[v] == 0)
      queue.push_back(static_cast<unsigned>(v));
  }
  unsigned long long chains = 0;
  for (size_t head = 0; head < queue.size(); ++head) {
    const unsigned v = queue[head];
    node w;
    forEach(w, g->getOutNeighbours(index.nodes[v])) {
      const unsigned k = index.place.get(w.id);
      if (level[v] + 1 > level[k])
        level[k] = level[v] + 1;
      if (--inDegree[k] == 0)
        queue.push_back(k);
    }
  }
  // Every node is final now; a node on a cycle (not expected) keeps level 0 and adds nothing.
  edge e;
  forEach(e, g->getAllEdges()) {
    const unsigned s = level[index.place.get(g->getEdgeSource(e).id)], t = level[index.place.get(g->getEdgeTarget(e).id)];
    if (t > s + 1)
      chains += t - s - 1;
  }
  return chains;
}

bool chainsOutgrowMemory(const Graph *g) {
  // A chain node costs some 400 bytes (node, two edges, their property entries): 2^25 of them
  // need some 13 GB, more than a desktop gives one drawing. The largest counts measured where the
  // run finishes are 1.4 million (sparse graphs with cycles of 10^4 nodes), 3.9 million (random
  // digraphs of 10^4 nodes, m = 1.5 n) and 13 million (Recon3D, the largest real model); sparse
  // graphs with cycles of 10^5 nodes ask for 1.2 * 10^8. The second bound keeps graphs whose
  // chains, however many, stay proportionate to their size (64 per element) on the exact layering.
  const unsigned long long chains = chainNodes(g);
  const unsigned long long size = static_cast<unsigned long long>(g->nbNodes()) + g->nbEdges();
  return chains > (1ull << 25) && chains > 64 * size;
}

std::vector<edge> orientBreadthFirst(Graph *g, const std::vector<node> &skip) {
  const Indexed index(g);
  const size_t n = index.nodes.size();
  const unsigned NONE = static_cast<unsigned>(-1);
  std::vector<char> skipped(n, 0);
  for (node v : skip)
    if (g->hasNode(v))
      skipped[index.place.get(v.id)] = 1;
  // Depth and visit order of every node: edges go from the lower (depth, visit) to the higher.
  std::vector<unsigned> depth(n, NONE), visit(n, NONE), queue;
  queue.reserve(n);
  auto reach = [&](size_t v, unsigned d) {
    depth[v] = d;
    visit[v] = static_cast<unsigned>(queue.size());
    queue.push_back(static_cast<unsigned>(v));
  };
  for (size_t v = 0; v < n; ++v)
    if (g->inDegree(index.nodes[v]) == 0)
      reach(v, 0);
  size_t head = 0, nextStart = 0;
  for (;;) {
    for (; head < queue.size(); ++head) {
      const unsigned v = queue[head];
      node w;
      forEach(w, g->getOutNeighbours(index.nodes[v])) {
        const unsigned k = index.place.get(w.id);
        if (depth[k] == NONE)
          reach(k, depth[v] + 1);
      }
    }
    // Nodes behind cycles only: the search starts again from the first of them.
    while (nextStart < n && depth[nextStart] != NONE)
      ++nextStart;
    if (nextStart == n)
      break;
    reach(nextStart, 0);
  }
  auto before = [&](unsigned a, unsigned b) { return depth[a] != depth[b] ? depth[a] < depth[b] : visit[a] < visit[b]; };
  std::vector<edge> reversed;
  for (edge e : edgesOf(g)) {
    const unsigned s = index.place.get(g->getEdgeSource(e).id), t = index.place.get(g->getEdgeTarget(e).id);
    if (s == t || skipped[s] || skipped[t] || before(s, t))
      continue;
    g->reverseEdge(e);
    reversed.push_back(e);
  }
  return reversed;
}

} // namespace layeringbudget
