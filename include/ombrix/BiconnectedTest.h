#ifndef OBX_BICONNECTEDTEST_H
#define OBX_BICONNECTEDTEST_H
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include <ombrix/Edge.h>

namespace obx {

class Graph;

/// Biconnectivity, edge directions ignored, loops and multiple edges playing no part: connected
/// and without a cut node (a node whose removal disconnects the rest). The empty graph, a single
/// node and two nodes joined by an edge are biconnected.
class BiconnectedTest {
public:
  /// Linear time (an explicit stack: depth is unbounded).
  static bool isBiconnected(const Graph *graph);
  /// Adds edges to the graph (and so to its ancestors) until it is biconnected, and appends each
  /// new edge to addedEdges in the order of addition. First the connected components are chained
  /// (an edge from the first node of each component, in node order, to the first node of the
  /// next); then, around every cut node, two consecutive neighbours lying in different blocks
  /// are joined. A planar graph stays planar: the neighbours are taken in the order of a planar
  /// embedding, which is kept up to date as edges are added. Nothing is added to a graph that is
  /// already biconnected. Linear apart from the embedding.
  /// evenly: the rotation around a cut node is taken as a cycle and pairs of the graph's own edges
  /// are joined before pairs holding an edge added here, so that no node gathers the new edges
  /// (a path gets the edges i - (i + 2) rather than a fan at one end); otherwise the rotation is
  /// taken once from its first edge, which may join a chain of cut nodes to one node.
  static void makeBiconnected(Graph *graph, std::vector<edge> &addedEdges, bool evenly = false);

  /// The index a far end gets when it is not one of the nodes tested.
  static constexpr unsigned OFF = static_cast<unsigned>(-1);
  /// The same test over adjacency lists grouped by node, for a caller that holds them already
  /// (a planar map's darts): node k's entries run from first[k] to first[k + 1], and far(i)
  /// gives entry i's other end as a node index (OFF for an end left out) and its edge id.
  /// Biconnected when a depth-first walk from root reaches nodeCount nodes and finds no cut node;
  /// the edge a node was reached by is no way back, but a parallel edge is.
  template <class Far>
  static bool isBiconnected(const std::vector<unsigned> &first, unsigned root, size_t nodeCount, Far far);
};

template <class Far>
bool BiconnectedTest::isBiconnected(const std::vector<unsigned> &first, unsigned root, size_t nodeCount, Far far) {
  const size_t span = first.size() - 1;
  std::vector<unsigned> disc(span, OFF), low(span, 0), entry(span, OFF), cursor(first.begin(), first.end() - 1);
  std::vector<unsigned> stack;
  unsigned time = 0, rootChildren = 0;
  const auto enter = [&](unsigned k, unsigned via) {
    disc[k] = low[k] = time++;
    entry[k] = via;
    stack.push_back(k);
  };
  enter(root, OFF);
  while (!stack.empty()) {
    const unsigned k = stack.back();
    if (cursor[k] < first[k + 1]) {
      const std::pair<unsigned, unsigned> end = far(cursor[k]++); // (node index, edge)
      if (end.second == entry[k])
        continue;
      const unsigned j = end.first;
      if (j == k || j == OFF)
        continue; // a loop, or an end left out
      if (disc[j] == OFF) {
        enter(j, end.second);
        if (k == root)
          ++rootChildren;
      } else {
        low[k] = std::min(low[k], disc[j]);
      }
      continue;
    }
    stack.pop_back();
    if (stack.empty())
      break;
    const unsigned p = stack.back();
    low[p] = std::min(low[p], low[k]);
    if (p != root && low[k] >= disc[p])
      return false; // p is a cut node
  }
  return time == nodeCount && rootChildren <= 1;
}

} // namespace obx
#endif
