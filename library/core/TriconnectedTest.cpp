#include <ombrix/TriconnectedTest.h>

#include "Connectivity.h"

namespace obx {

// Triconnected exactly when every graph left by removing one node is connected without a cut
// node; one block computation per node.
bool TriconnectedTest::isTriconnected(const Graph *graph) {
  GraphSnapshot lg(graph);
  const unsigned n = lg.nbNodes();
  if (n < 4)
    return false;
  std::vector<unsigned> component, edgeBlock;
  std::vector<char> isCut, removed(n, 0);
  if (connectedComponents(lg, component) != 1)
    return false;
  for (unsigned v = 0; v < n; ++v) {
    removed[v] = 1;
    if (connectedComponents(lg, component, &removed) != 1)
      return false;
    biconnectedBlocks(lg, edgeBlock, isCut, &removed);
    for (unsigned w = 0; w < n; ++w)
      if (isCut[w])
        return false;
    removed[v] = 0;
  }
  return true;
}

} // namespace obx
