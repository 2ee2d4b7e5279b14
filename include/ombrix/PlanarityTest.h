#ifndef OBX_PLANARITYTEST_H
#define OBX_PLANARITYTEST_H

namespace obx {

class Graph;

/// Planarity (the Boyer-Myrvold test), edge directions ignored; loops and multiple edges never
/// change the answer. Linear time; nothing is cached: every call tests the graph as it is.
class PlanarityTest {
public:
  /// The empty graph is planar.
  static bool isPlanar(const Graph *graph);
};

} // namespace obx
#endif
