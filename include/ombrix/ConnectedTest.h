#ifndef OBX_CONNECTEDTEST_H
#define OBX_CONNECTEDTEST_H

namespace obx {

class Graph;

/// Connectivity, edge directions ignored. Linear time; nothing is cached.
class ConnectedTest {
public:
  /// At most one connected component: the empty graph and a single node are connected.
  static bool isConnected(const Graph *graph);
};

} // namespace obx
#endif
