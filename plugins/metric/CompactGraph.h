#ifndef DRAVON_PLUGINS_METRIC_COMPACTGRAPH_H
#define DRAVON_PLUGINS_METRIC_COMPACTGRAPH_H
// A read-only snapshot of one graph for the measures that walk neighbourhoods many times: the
// nodes get local indices 0..n-1 in getAllNodes order, and each node's neighbours are kept as
// local indices in the graph's own order, so that a measure works on plain arrays and still meets
// the neighbours in the order the graph gives them. Building it is linear in the graph's size;
// the index from node id to local index is a vector while ids are dense (a root graph, a large
// sub-graph) and a hash map otherwise, so memory follows what the graph holds.
#include <unordered_map>
#include <vector>

#include <ombrix/Edge.h>
#include <ombrix/Node.h>

namespace obx {
class Graph;
}

class CompactGraph {
public:
  static constexpr unsigned NONE = static_cast<unsigned>(-1);

  enum Neighbours {
    /// getOutNeighbours: one entry per outgoing edge (parallel edges give their target twice).
    Out,
    /// getAllNeighbours: one entry per edge end at the node, the other end (a loop gives the node
    /// twice), in the node's edge order. With this choice the snapshot also keeps the edges:
    /// incidentEdge[i] is the edge (local index) whose other end is neighbour[i].
    All
  };

  CompactGraph(const obx::Graph *graph, Neighbours kind);

  unsigned nbNodes() const { return static_cast<unsigned>(nodes.size()); }
  unsigned nbEdges() const { return static_cast<unsigned>(edges.size()); }
  /// The local index of a node of the graph, NONE for any other node.
  unsigned index(obx::node n) const;
  /// Neighbours of v: neighbour[first(v)] .. neighbour[first(v + 1) - 1].
  unsigned first(unsigned v) const { return start[v]; }
  unsigned degree(unsigned v) const { return start[v + 1] - start[v]; }
  /// Every local index once, each after all the nodes its neighbours lead to when the neighbours
  /// form no cycle (a depth-first post-order from each unseen node in node order).
  std::vector<unsigned> postOrder() const;

  std::vector<obx::node> nodes;
  std::vector<unsigned> start;     // n + 1 offsets into neighbour
  std::vector<unsigned> neighbour; // local node indices
  // Kept only for Neighbours::All.
  std::vector<obx::edge> edges;         // getAllEdges order
  std::vector<unsigned> source, target; // local indices of each edge's ends
  std::vector<unsigned> incidentEdge;   // parallel to neighbour

private:
  std::vector<unsigned> denseIndex;
  std::unordered_map<unsigned, unsigned> sparseIndex;
};

#endif
