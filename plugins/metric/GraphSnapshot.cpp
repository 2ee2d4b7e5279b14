/*
 * Builds the snapshot in three passes: it collects the nodes in getAllNodes order, builds the
 * id-to-local-index look-up, then fills the offset array and the flat neighbour (and optional
 * edge) entries node by node. The look-up must exist before the last pass, since every entry is
 * stored through index().
 */
#include "GraphSnapshot.h"

#include <memory>

#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>

using namespace obx;

GraphSnapshot::GraphSnapshot(const Graph *graph, Adjacency adjacency, bool withEdges) {
  nodes.reserve(graph->nbNodes());
  unsigned maxId = 0;
  node n;
  forEach(n, graph->getAllNodes()) {
    nodes.push_back(n);
    if (n.id > maxId)
      maxId = n.id;
  }
  // A dense id table while it costs at most a few times the nodes held.
  if (!nodes.empty() && static_cast<size_t>(maxId) < 4 * nodes.size() + 1024) {
    // With 1000 nodes the dense table is used while the largest id is below 5024; ids the graph
    // does not hold stay NONE.
    denseIndex.assign(static_cast<size_t>(maxId) + 1, NONE);
    for (unsigned i = 0; i < nodes.size(); ++i)
      denseIndex[nodes[i].id] = i;
  } else {
    sparseIndex.reserve(nodes.size());
    for (unsigned i = 0; i < nodes.size(); ++i)
      sparseIndex.emplace(nodes[i].id, i);
  }
  start.reserve(nodes.size() + 1);
  // AllNeighbours meets each edge at both ends, hence twice the edge count.
  const size_t entries = adjacency == AllNeighbours ? 2 * size_t(graph->nbEdges()) : graph->nbEdges();
  neighbour.reserve(entries);
  if (withEdges)
    edges.reserve(entries);
  for (node v : nodes) {
    start.push_back(static_cast<unsigned>(neighbour.size()));
    if (withEdges) {
      std::unique_ptr<Iterator<edge>> it(adjacency == AllNeighbours ? graph->getIncidentEdges(v)
                                                                    : graph->getOutgoingEdges(v));
      while (it->hasNext()) {
        const edge e = it->next();
        edges.push_back(e);
        neighbour.push_back(index(graph->getOtherEnd(e, v)));
      }
    } else {
      std::unique_ptr<Iterator<node>> it(adjacency == AllNeighbours ? graph->getAllNeighbours(v)
                                                                    : graph->getOutNeighbours(v));
      while (it->hasNext())
        neighbour.push_back(index(it->next()));
    }
  }
  // Closing offset, so end(i) and degree(i) also work for the last node.
  start.push_back(static_cast<unsigned>(neighbour.size()));
}

unsigned GraphSnapshot::index(node n) const {
  if (!denseIndex.empty())
    return n.id < denseIndex.size() ? denseIndex[n.id] : NONE;
  auto it = sparseIndex.find(n.id);
  return it == sparseIndex.end() ? NONE : it->second;
}
