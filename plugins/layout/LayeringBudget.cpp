#include "LayeringBudget.h"

#include <algorithm>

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

/// Edges read the other way round (by edge id); none by default.
struct Turned {
  explicit Turned(const std::vector<edge> &edges = {}) {
    turned.setAll(false);
    for (edge e : edges)
      turned.set(e.id, true);
  }
  MutableContainer<bool> turned;
};

/// Calls f(e, w) for every edge e leaving v once the edges of turned are read reversed, w its other
/// end, in v's edge order; loops are left out.
template <class F> void forEachOut(const Graph *g, const Turned &turned, node v, F f) {
  edge e;
  forEach(e, g->getIncidentEdges(v)) {
    const node s = g->getEdgeSource(e), t = g->getEdgeTarget(e);
    if (s == t)
      continue;
    const bool leaves = (s == v) != turned.turned.get(e.id);
    if (leaves)
      f(e, s == v ? t : s);
  }
}

unsigned inDegreeOf(const Graph *g, const Turned &turned, node v) {
  unsigned degree = 0;
  edge e;
  forEach(e, g->getIncidentEdges(v)) {
    const node s = g->getEdgeSource(e), t = g->getEdgeTarget(e);
    if (s != t && (t == v) != turned.turned.get(e.id))
      ++degree;
  }
  return degree;
}

/// Chain nodes of the longest-path levels of g read with the edges of turned reversed.
unsigned long long chainNodesOf(const Graph *g, const Turned &turned) {
  const Indexed index(g);
  const size_t n = index.nodes.size();
  // Longest-path levels by a first-in first-out sweep from the nodes without incoming edge.
  std::vector<unsigned> inDegree(n), level(n, 0), queue;
  queue.reserve(n);
  for (size_t v = 0; v < n; ++v) {
    inDegree[v] = inDegreeOf(g, turned, index.nodes[v]);
    if (inDegree[v] == 0)
      queue.push_back(static_cast<unsigned>(v));
  }
  unsigned long long chains = 0;
  for (size_t head = 0; head < queue.size(); ++head) {
    const unsigned v = queue[head];
    forEachOut(g, turned, index.nodes[v], [&](edge, node w) {
      const unsigned k = index.place.get(w.id);
      if (level[v] + 1 > level[k])
        level[k] = level[v] + 1;
      if (--inDegree[k] == 0)
        queue.push_back(k);
    });
  }
  // Every level is final now; a node on a cycle (not expected) keeps level 0.
  for (size_t v = 0; v < n; ++v)
    forEachOut(g, turned, index.nodes[v], [&](edge, node w) {
      const unsigned t = level[index.place.get(w.id)];
      if (t > level[v] + 1)
        chains += t - level[v] - 1;
    });
  return chains;
}

bool outgrows(unsigned long long chains, const Graph *g) {
  // A chain node costs some 400 bytes (a node, an edge and their property entries): 2^25 of them
  // need some 13 GB, more than a desktop gives one drawing. The largest counts measured where the
  // run finishes are 1.4 million (sparse graphs with cycles of 10^4 nodes), 3.9 million (random
  // digraphs of 10^4 nodes, m = 1.5 n) and 13 million (Recon3D, the largest real model); sparse
  // graphs with cycles of 10^5 nodes ask for 1.2 * 10^8. The second bound keeps graphs whose
  // chains, however many, stay proportionate to their size (64 per element) on the exact layering.
  const unsigned long long size = static_cast<unsigned long long>(g->nbNodes()) + g->nbEdges();
  return chains > (1ull << 25) && chains > 64 * size;
}

/// The edges of g that go against its breadth-first order (see orientBreadthFirst).
std::vector<edge> breadthFirstTurns(const Graph *g, const std::vector<node> &skip) {
  const Indexed index(g);
  const size_t n = index.nodes.size();
  const unsigned NONE = static_cast<unsigned>(-1);
  const Turned none;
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
    if (inDegreeOf(g, none, index.nodes[v]) == 0)
      reach(v, 0);
  size_t head = 0, nextStart = 0;
  for (;;) {
    for (; head < queue.size(); ++head) {
      const unsigned v = queue[head];
      forEachOut(g, none, index.nodes[v], [&](edge, node w) {
        const unsigned k = index.place.get(w.id);
        if (depth[k] == NONE)
          reach(k, depth[v] + 1);
      });
    }
    // Nodes behind cycles only: the search starts again from the first of them.
    while (nextStart < n && depth[nextStart] != NONE)
      ++nextStart;
    if (nextStart == n)
      break;
    reach(nextStart, 0);
  }
  auto before = [&](unsigned a, unsigned b) { return depth[a] != depth[b] ? depth[a] < depth[b] : visit[a] < visit[b]; };
  std::vector<edge> turns;
  for (edge e : edgesOf(g)) {
    const unsigned s = index.place.get(g->getEdgeSource(e).id), t = index.place.get(g->getEdgeTarget(e).id);
    if (s != t && !skipped[s] && !skipped[t] && !before(s, t))
      turns.push_back(e);
  }
  return turns;
}

} // namespace

unsigned long long chainNodes(const Graph *g) { return chainNodesOf(g, Turned()); }

bool chainsOutgrowMemory(const Graph *g) { return outgrows(chainNodes(g), g); }

std::vector<edge> orientBreadthFirst(Graph *g, const std::vector<node> &skip) {
  const std::vector<edge> turns = breadthFirstTurns(g, skip);
  for (edge e : turns)
    g->reverseEdge(e);
  return turns;
}

bool fitsInMemory(const Graph *g, const std::vector<edge> &turns, unsigned long long &chains) {
  chains = chainNodesOf(g, Turned(turns));
  if (!outgrows(chains, g))
    return true;
  chains = std::min(chains, chainNodesOf(g, Turned(breadthFirstTurns(g, {}))));
  return !outgrows(chains, g);
}

} // namespace layeringbudget
