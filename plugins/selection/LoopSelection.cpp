// "Loop Selection": selects the loops (edges whose source is their target) and no node. Every
// node value of the result becomes false; of the edges only the graph's own are written, so a
// run on a sub-graph into an ancestor's property leaves the other edges as they were.
// Time O(n + m). No parameters; accepts every graph.
#include <ombrix/BooleanProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/PropertyAlgorithm.h>

using namespace obx;

class LoopSelection : public BooleanAlgorithm {
public:
  explicit LoopSelection(const PropertyContext &context) : BooleanAlgorithm(context) {}
  ~LoopSelection() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    result->setAllNodeValue(false);
    edge e;
    forEach(e, graph->getAllEdges()) result->setEdgeValue(e, graph->getEdgeSource(e) == graph->getEdgeTarget(e));
    return true;
  }
};

BOOLEANPLUGIN(LoopSelection, "Loop Selection", "Dravon team", "20/01/2003", "Alpha", "1", "0")
