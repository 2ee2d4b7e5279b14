#include <ombrix/BiconnectedTest.h>

#include <algorithm>
#include <numeric>

#include <ombrix/Graph.h>

#include "Connectivity.h"
#include "PlanarEmbedding.h"

namespace obx {

bool BiconnectedTest::isBiconnected(const Graph *graph) {
  GraphSnapshot lg(graph);
  std::vector<unsigned> component, edgeBlock;
  std::vector<char> isCut;
  if (connectedComponents(lg, component) > 1)
    return false;
  biconnectedBlocks(lg, edgeBlock, isCut);
  return std::find(isCut.begin(), isCut.end(), 1) == isCut.end();
}

namespace {
struct UnionFind {
  std::vector<unsigned> parent;
  unsigned add() {
    parent.push_back(static_cast<unsigned>(parent.size()));
    return parent.back();
  }
  unsigned find(unsigned x) {
    while (parent[x] != x) {
      parent[x] = parent[parent[x]];
      x = parent[x];
    }
    return x;
  }
  unsigned unite(unsigned a, unsigned b) {
    a = find(a);
    b = find(b);
    parent[b] = a;
    return a;
  }
};

/// Chains the connected components: first node of each to the first node of the next.
void connect(Graph *graph, std::vector<edge> &added) {
  GraphSnapshot lg(graph);
  std::vector<unsigned> component;
  unsigned count = connectedComponents(lg, component);
  if (count <= 1)
    return;
  std::vector<unsigned> first(count, GraphSnapshot::NONE);
  for (unsigned v = 0; v < lg.nbNodes(); ++v)
    if (first[component[v]] == GraphSnapshot::NONE)
      first[component[v]] = v;
  for (unsigned c = 1; c < count; ++c)
    added.push_back(graph->addEdge(lg.nodes[first[c - 1]], lg.nodes[first[c]]));
}
} // namespace

// Around each cut node v, the edges are taken in rotation order; two consecutive edges (v,u) and
// (v,w) of different blocks (evenly: the last and the first too) bound a common face, so the new
// edge u-w drawn inside that face keeps the embedding planar. It goes right after (w,v) at w and right before (u,v) at u, which splits
// the face into the triangle u,v,w and the rest. The blocks of the two edges merge into one.
void BiconnectedTest::makeBiconnected(Graph *graph, std::vector<edge> &addedEdges, bool evenly) {
  connect(graph, addedEdges);
  GraphSnapshot lg(graph);
  const unsigned n = lg.nbNodes();
  std::vector<unsigned> edgeBlock;
  std::vector<char> isCut;
  unsigned blocks = biconnectedBlocks(lg, edgeBlock, isCut);
  if (std::find(isCut.begin(), isCut.end(), 1) == isCut.end())
    return;
  std::vector<std::vector<unsigned>> rotation;
  if (!planarEmbedding(lg, &rotation)) {
    // No planar drawing to keep: each node's edge order will do.
    rotation.assign(n, std::vector<unsigned>());
    for (unsigned v = 0; v < n; ++v)
      for (unsigned i = lg.incStart[v]; i < lg.incStart[v + 1]; ++i)
        if (!lg.isLoop(lg.incEdge[i]))
          rotation[v].push_back(lg.incEdge[i]);
  }
  UnionFind blockOf;
  for (unsigned b = 0; b < blocks; ++b)
    blockOf.add();
  // The rotations as linked lists of darts (2 e for the edge's source end, 2 e + 1 for its target
  // end), so that an edge goes in beside another in constant time whatever the degree.
  const unsigned NONE = GraphSnapshot::NONE;
  std::vector<unsigned> next(2 * lg.edges.size(), NONE), prev(2 * lg.edges.size(), NONE);
  std::vector<unsigned> head(n, NONE);
  {
    std::vector<char> sourceEndUsed(lg.edges.size(), 0);
    for (unsigned v = 0; v < n; ++v) {
      unsigned last = NONE;
      for (unsigned e : rotation[v]) {
        unsigned d = 2 * e + 1;
        if (lg.source[e] == v && !sourceEndUsed[e]) {
          sourceEndUsed[e] = 1;
          d = 2 * e;
        }
        if (last == NONE)
          head[v] = d;
        else
          next[last] = d;
        prev[d] = last;
        last = d;
      }
    }
  }
  auto dartAt = [&](unsigned e, unsigned v) { return lg.source[e] == v ? 2 * e : 2 * e + 1; };
  auto insertAfter = [&](unsigned d, unsigned at) {
    next[d] = next[at];
    prev[d] = at;
    if (next[at] != NONE)
      prev[next[at]] = d;
    next[at] = d;
  };
  auto insertBefore = [&](unsigned d, unsigned at, unsigned v) {
    prev[d] = prev[at];
    next[d] = at;
    if (prev[at] != NONE)
      next[prev[at]] = d;
    else
      head[v] = d;
    prev[at] = d;
  };
  const unsigned original = static_cast<unsigned>(lg.edges.size());
  for (unsigned v = 0; v < n; ++v) {
    if (!isCut[v])
      continue;
    // Pairs of darts next to one another around v (each bounds a face at v). Evenly: the last
    // with the first too, and pairs of the graph's own edges first; a pair holding an edge added
    // at an earlier cut node joins v's neighbour to that edge's far end again and again (a path
    // becomes a fan around its first node, all of its edges at one node).
    for (int pass = evenly ? 0 : 1; pass < 2; ++pass)
      for (unsigned d = head[v]; d != NONE && (evenly || next[d] != NONE); d = next[d]) {
        const unsigned d2 = next[d] != NONE ? next[d] : head[v];
        const unsigned e1 = d / 2, e2 = d2 / 2;
        if (e1 == e2 || edgeBlock[e1] == NONE || edgeBlock[e2] == NONE)
          continue;
        if (pass == 0 && (e1 >= original || e2 >= original))
          continue;
        if (blockOf.find(edgeBlock[e1]) == blockOf.find(edgeBlock[e2]))
          continue;
        const unsigned u = lg.other(e1, v), w = lg.other(e2, v);
        if (u == v || w == v || u == w)
          continue;
        edge added = graph->addEdge(lg.nodes[u], lg.nodes[w]);
        addedEdges.push_back(added);
        const unsigned f = static_cast<unsigned>(lg.edges.size());
        lg.edges.push_back(added);
        lg.source.push_back(u);
        lg.target.push_back(w);
        edgeBlock.push_back(blockOf.unite(edgeBlock[e1], edgeBlock[e2]));
        next.resize(2 * f + 2, NONE);
        prev.resize(2 * f + 2, NONE);
        insertAfter(2 * f + 1, dartAt(e2, w));
        insertBefore(2 * f, dartAt(e1, u), u);
      }
  }
}

} // namespace obx
