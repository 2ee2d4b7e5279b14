#ifndef OBX_PLANARITYTEST_H
#define OBX_PLANARITYTEST_H

#include <utility>
#include <vector>

namespace obx {

class Graph;

/// Planarity, edge directions ignored; loops and multiple edges never change the answer. Linear
/// time; nothing is cached: every call tests the graph as it is.
class PlanarityTest {
public:
  /// The empty graph is planar. The Boyer-Myrvold test (the one that also embeds).
  static bool isPlanar(const Graph *graph);
  /// The same answer for a graph given as nbNodes nodes 0..nbNodes-1 and the pairs of nodes joined
  /// by an edge (loops and repeated pairs allowed). Refuses (ImpossibleOperation) an end that is
  /// not below nbNodes. The left-right test, several times faster than the graph form's on large
  /// graphs (a 3x10^5-edge grid: 25 ms against 3.3 s), for callers that test many graphs: the
  /// graph is first shrunk (trees and chains of nodes of degree two cut away), and the working
  /// arrays are kept per thread between calls.
  static bool isPlanar(unsigned nbNodes, const std::vector<std::pair<unsigned, unsigned>> &edges);
};

} // namespace obx
#endif
