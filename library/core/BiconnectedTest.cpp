#include <ombrix/BiconnectedTest.h>

#include <algorithm>
#include <numeric>

#include <ombrix/Graph.h>

#include "Connectivity.h"
#include "PlanarEmbedding.h"

namespace obx {

bool BiconnectedTest::isBiconnected(const Graph *graph) {
  LocalGraph lg(graph);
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
  LocalGraph lg(graph);
  std::vector<unsigned> component;
  unsigned count = connectedComponents(lg, component);
  if (count <= 1)
    return;
  std::vector<unsigned> first(count, LocalGraph::NONE);
  for (unsigned v = 0; v < lg.nbNodes(); ++v)
    if (first[component[v]] == LocalGraph::NONE)
      first[component[v]] = v;
  for (unsigned c = 1; c < count; ++c)
    added.push_back(graph->addEdge(lg.nodes[first[c - 1]], lg.nodes[first[c]]));
}
} // namespace

// Around each cut node v, the edges are taken in rotation order; two consecutive edges (v,u) and
// (v,w) of different blocks bound a common face, so the new edge u-w drawn inside that face keeps
// the embedding planar. It goes right after (w,v) at w and right before (u,v) at u, which splits
// the face into the triangle u,v,w and the rest. The blocks of the two edges merge into one.
void BiconnectedTest::makeBiconnected(Graph *graph, std::vector<edge> &addedEdges) {
  connect(graph, addedEdges);
  LocalGraph lg(graph);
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
  for (unsigned v = 0; v < n; ++v) {
    if (!isCut[v])
      continue;
    for (size_t i = 1; i < rotation[v].size(); ++i) {
      const unsigned e1 = rotation[v][i - 1], e2 = rotation[v][i];
      if (blockOf.find(edgeBlock[e1]) == blockOf.find(edgeBlock[e2]))
        continue;
      const unsigned u = lg.other(e1, v), w = lg.other(e2, v);
      edge added = graph->addEdge(lg.nodes[u], lg.nodes[w]);
      addedEdges.push_back(added);
      const unsigned f = static_cast<unsigned>(lg.edges.size());
      lg.edges.push_back(added);
      lg.source.push_back(u);
      lg.target.push_back(w);
      edgeBlock.push_back(blockOf.unite(edgeBlock[e1], edgeBlock[e2]));
      std::vector<unsigned> &rw = rotation[w];
      rw.insert(std::find(rw.begin(), rw.end(), e2) + 1, f);
      std::vector<unsigned> &ru = rotation[u];
      ru.insert(std::find(ru.begin(), ru.end(), e1), f);
    }
  }
}

} // namespace obx
