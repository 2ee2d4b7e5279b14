#ifndef OBX_GRAPHSNAPSHOT_H
#define OBX_GRAPHSNAPSHOT_H
#include <unordered_map>
#include <vector>

#include <ombrix/Edge.h>
#include <ombrix/Node.h>

namespace obx {

class Graph;

/// A compact, read-only copy of one graph, for the algorithms that walk a graph many times or keep
/// their working state in plain arrays indexed by node.
///
/// Indices. Nodes get the local indices 0..n-1 in getAllNodes order; with edges, edges get 0..m-1
/// in getAllEdges order. index() goes back from a node or an edge to its local index (NONE for an
/// element the graph does not hold): through a table indexed by id while the ids are compact (a
/// root graph, a large sub-graph), through a hash map otherwise (a small sub-graph of a large
/// root), so memory follows what the graph holds, never its largest id.
///
/// Adjacency. The entries of node v are incStart[v] .. incStart[v + 1] - 1, in the graph's own
/// order; neighbour[i] is the local index of the node entry i leads to, and incEdge[i] the local
/// index of its edge (see Edges for which of the two are kept).
/// - AllNeighbours: one entry per edge end at the node, in getIncidentEdges (and getAllNeighbours)
///   order, edge directions ignored: a loop gives the node twice, parallel edges repeat a neighbour.
/// - OutNeighbours: one entry per outgoing edge, in getOutgoingEdges (and getOutNeighbours) order:
///   a loop gives the node once.
/// - NodesOnly: no entries, only the numbering (and the edges when asked for).
///
/// Building takes O(n + m) time and memory. The snapshot does not follow later changes of the
/// graph; its members are plain vectors, so a caller may append the edges it adds itself.
class GraphSnapshot {
public:
  static constexpr unsigned NONE = static_cast<unsigned>(-1);
  enum Adjacency { NodesOnly, OutNeighbours, AllNeighbours };
  /// What is kept of the edges. WithoutEdges: nothing (neighbour only). WithEdges: edges, source
  /// and target, and both neighbour and incEdge. EdgesInsteadOfNeighbours: the same without
  /// neighbour (left empty; other() gives an entry's far end), the cheapest walk of the incidences.
  enum Edges { WithoutEdges, WithEdges, EdgesInsteadOfNeighbours };

  explicit GraphSnapshot(const Graph *graph, Adjacency adjacency = AllNeighbours,
                         Edges edges = EdgesInsteadOfNeighbours);

  unsigned nbNodes() const { return static_cast<unsigned>(nodes.size()); }
  unsigned nbEdges() const { return static_cast<unsigned>(edges.size()); }
  unsigned index(node n) const { return find(nodeTable, nodeMap, n.id); }
  /// NONE without edges.
  unsigned index(edge e) const { return find(edgeTable, edgeMap, e.id); }

  unsigned degree(unsigned v) const { return incStart[v + 1] - incStart[v]; }
  /// The neighbours of v: neighbour[incStart[v]] .. neighbour[incStart[v + 1] - 1] (not with
  /// EdgesInsteadOfNeighbours).
  const unsigned *begin(unsigned v) const { return neighbour.data() + incStart[v]; }
  const unsigned *end(unsigned v) const { return neighbour.data() + incStart[v + 1]; }
  /// The end of edge e other than v (e's source for a loop).
  unsigned other(unsigned e, unsigned v) const { return source[e] == v ? target[e] : source[e]; }
  bool isLoop(unsigned e) const { return source[e] == target[e]; }

  /// Every local index once, each after all the nodes its entries lead to when the entries form
  /// no cycle: a depth-first post-order from each unseen node in node order (an entry that closes
  /// a cycle is passed over).
  std::vector<unsigned> postOrder() const;

  std::vector<node> nodes;
  std::vector<edge> edges;              // with edges only
  std::vector<unsigned> source, target; // local node indices of each edge's ends
  std::vector<unsigned> incStart;       // n + 1 offsets into neighbour and incEdge (none for NodesOnly)
  std::vector<unsigned> neighbour;      // local node index of each entry, unless EdgesInsteadOfNeighbours
  std::vector<unsigned> incEdge;        // local edge index of each entry, with edges only

private:
  static unsigned find(const std::vector<unsigned> &table, const std::unordered_map<unsigned, unsigned> &map,
                       unsigned id) {
    if (!table.empty())
      return id < table.size() ? table[id] : NONE;
    auto found = map.find(id);
    return found == map.end() ? NONE : found->second;
  }

  std::vector<unsigned> nodeTable, edgeTable;
  std::unordered_map<unsigned, unsigned> nodeMap, edgeMap;
};

} // namespace obx
#endif
