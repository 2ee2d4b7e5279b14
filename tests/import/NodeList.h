#ifndef DRAVON_TESTS_IMPORT_NODELIST_H
#define DRAVON_TESTS_IMPORT_NODELIST_H
// The nodes of a graph in its order, for the import tests.
#include <vector>

#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>

namespace dravontest {

inline std::vector<obx::node> nodesOfGraph(obx::Graph *g) {
  std::vector<obx::node> out;
  obx::node n;
  forEach(n, g->getAllNodes()) out.push_back(n);
  return out;
}

} // namespace dravontest
#endif
