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
    // An edge that already reads its answer is left as it is: the same values, without the cost
    // of a write per edge (a selection has no write hook, and observers are told once anyway,
    // after the run, by the computation that holds them).
    edge e;
    forEach(e, graph->getAllEdges()) {
      const bool loop = graph->getEdgeSource(e) == graph->getEdgeTarget(e);
      if (result->getEdgeValue(e) != loop)
        result->setEdgeValue(e, loop);
    }
    return true;
  }
};

BOOLEANPLUGIN(LoopSelection, "Loop Selection", "Dravon team", "20/01/2003", "Alpha", "1", "0")
