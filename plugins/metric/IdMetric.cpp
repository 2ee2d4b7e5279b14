// "Id": every node and every edge gets its own identifier as a number (node and edge ids are
// numbered apart, so a node and an edge may get the same value). Time O(n + m). No parameters;
// accepts every graph.
#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/PropertyAlgorithm.h>

using namespace obx;

class IdMetric : public DoubleAlgorithm {
public:
  explicit IdMetric(const PropertyContext &context) : DoubleAlgorithm(context) {}
  ~IdMetric() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    node n;
    forEach(n, graph->getAllNodes()) result->setNodeValue(n, n.id);
    edge e;
    forEach(e, graph->getAllEdges()) result->setEdgeValue(e, e.id);
    return true;
  }
};

DOUBLEPLUGINOFGROUP(IdMetric, "Id", "Dravon team", "06/04/2000", "Alpha", "1", "0", "Misc")
