#ifndef DRAVON_PLUGINS_METRIC_GRAPHSNAPSHOT_H
#define DRAVON_PLUGINS_METRIC_GRAPHSNAPSHOT_H
// A compact, read-only copy of one graph's adjacency, for the measures that walk the graph many
// times (one search per node) or that keep per-node search state. Nodes get the local indices
// 0..n-1 in getAllNodes order; the neighbours of node i are the entries [begin(i), end(i)), local
// indices in the graph's own order: every edge end for AllNeighbours (a loop gives the node twice,
// parallel edges give the neighbour once per edge, as getAllNeighbours does), the targets of the
// outgoing edges for OutNeighbours (a loop once, as getOutNeighbours does). With edges, each entry
// also carries the edge it was reached by (getIncidentEdges or getOutgoingEdges order).
// Building it takes O(n + m) time; memory is O(n + m) plus the node id look-up, which is a dense
// table while the ids are compact and a hash table otherwise (a small sub-graph of a large root).
#include <unordered_map>
#include <vector>

#include <ombrix/Edge.h>
#include <ombrix/Node.h>

namespace obx {
class Graph;
}

class GraphSnapshot {
public:
  static constexpr unsigned NONE = static_cast<unsigned>(-1);
  enum Adjacency { AllNeighbours, OutNeighbours };

  GraphSnapshot(const obx::Graph *graph, Adjacency adjacency, bool withEdges = false);

  unsigned nbNodes() const { return static_cast<unsigned>(nodes.size()); }
  obx::node nodeAt(unsigned i) const { return nodes[i]; }
  /// The local index of a node, NONE for a node the graph does not hold.
  unsigned index(obx::node n) const;

  const unsigned *begin(unsigned i) const { return neighbour.data() + start[i]; }
  const unsigned *end(unsigned i) const { return neighbour.data() + start[i + 1]; }
  unsigned degree(unsigned i) const { return start[i + 1] - start[i]; }
  /// Offset of node i's first entry in the flat entry arrays.
  unsigned firstEntry(unsigned i) const { return start[i]; }
  unsigned nbEntries() const { return static_cast<unsigned>(neighbour.size()); }
  unsigned neighbourAt(unsigned entry) const { return neighbour[entry]; }
  /// The edge of an entry (only with edges).
  obx::edge edgeAt(unsigned entry) const { return edges[entry]; }

private:
  std::vector<obx::node> nodes;
  std::vector<unsigned> start;     // n + 1 offsets into neighbour (and edges)
  std::vector<unsigned> neighbour; // local indices
  std::vector<obx::edge> edges;    // parallel to neighbour, with edges only
  std::vector<unsigned> denseIndex;
  std::unordered_map<unsigned, unsigned> sparseIndex;
};

#endif
