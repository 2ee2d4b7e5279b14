#ifndef OBX_LOCALGRAPH_H
#define OBX_LOCALGRAPH_H
// Internal: a compact, read-only snapshot of one graph for the graph tests and tools. Nodes and
// edges get local indices 0..n-1 and 0..m-1 in the graph's orders; every node's incidence list
// keeps the graph's edge order (a loop is listed twice, as the graph lists it).
#include <vector>

#include <ombrix/Graph.h>

namespace obx {

struct LocalGraph {
  static constexpr unsigned NONE = static_cast<unsigned>(-1);

  std::vector<node> nodes;
  std::vector<edge> edges;
  std::vector<unsigned> source, target; // local node indices of each edge's ends
  std::vector<unsigned> incStart;       // incidence of node v: incEdge[incStart[v] .. incStart[v+1])
  std::vector<unsigned> incEdge;        // local edge indices

  explicit LocalGraph(const Graph *g) {
    OwnedIterator<node> itN(g->getAllNodes());
    while (itN->hasNext())
      nodes.push_back(itN->next());
    unsigned maxId = 0;
    for (node n : nodes)
      maxId = n.id + 1 > maxId ? n.id + 1 : maxId;
    nodeIndex.assign(maxId, NONE);
    for (unsigned i = 0; i < nodes.size(); ++i)
      nodeIndex[nodes[i].id] = i;
    OwnedIterator<edge> itE(g->getAllEdges());
    while (itE->hasNext())
      edges.push_back(itE->next());
    unsigned maxEdgeId = 0;
    for (edge e : edges)
      maxEdgeId = e.id + 1 > maxEdgeId ? e.id + 1 : maxEdgeId;
    edgeIndex.assign(maxEdgeId, NONE);
    source.resize(edges.size());
    target.resize(edges.size());
    for (unsigned i = 0; i < edges.size(); ++i) {
      edgeIndex[edges[i].id] = i;
      source[i] = index(g->getEdgeSource(edges[i]));
      target[i] = index(g->getEdgeTarget(edges[i]));
    }
    incStart.reserve(nodes.size() + 1);
    incEdge.reserve(2 * edges.size());
    for (node n : nodes) {
      incStart.push_back(static_cast<unsigned>(incEdge.size()));
      OwnedIterator<edge> it(g->getIncidentEdges(n));
      while (it->hasNext())
        incEdge.push_back(index(it->next()));
    }
    incStart.push_back(static_cast<unsigned>(incEdge.size()));
  }

  unsigned nbNodes() const { return static_cast<unsigned>(nodes.size()); }
  unsigned nbEdges() const { return static_cast<unsigned>(edges.size()); }
  unsigned index(node n) const { return n.id < nodeIndex.size() ? nodeIndex[n.id] : NONE; }
  unsigned index(edge e) const { return e.id < edgeIndex.size() ? edgeIndex[e.id] : NONE; }
  unsigned other(unsigned e, unsigned v) const { return source[e] == v ? target[e] : source[e]; }
  bool isLoop(unsigned e) const { return source[e] == target[e]; }

private:
  std::vector<unsigned> nodeIndex, edgeIndex;
};

} // namespace obx
#endif
