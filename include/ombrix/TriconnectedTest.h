#ifndef OBX_TRICONNECTEDTEST_H
#define OBX_TRICONNECTEDTEST_H

namespace obx {

class Graph;

/// Triconnectivity, edge directions ignored, loops and multiple edges playing no part: at least
/// four nodes, connected, and still connected after removing any two nodes (K4 is the smallest
/// triconnected graph). Time O(n (n + m)); nothing is cached.
class TriconnectedTest {
public:
  static bool isTriconnected(const Graph *graph);
};

} // namespace obx
#endif
