/*
 * Says a graph is connected when it has at most one component, so an empty graph counts too.
 */
#include <ombrix/ConnectedTest.h>

#include "Connectivity.h"

namespace obx {

bool ConnectedTest::isConnected(const Graph *graph) {
  GraphSnapshot lg(graph);
  std::vector<unsigned> component;
  return connectedComponents(lg, component) <= 1;
}

} // namespace obx
