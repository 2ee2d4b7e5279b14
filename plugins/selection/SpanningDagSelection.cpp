// "SpanningDag": selects every node and every edge of the graph except the edges that the
// acyclicity test lists as closing directed cycles (the back edges of its depth-first search,
// every loop among them). Reversing the unselected edges that are not loops and replacing the
// unselected loops leaves an acyclic graph. Time O(n + m). No parameters; accepts every graph.
#include <vector>

#include <ombrix/AcyclicTest.h>
#include <ombrix/BooleanProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/PropertyAlgorithm.h>

using namespace obx;

class SpanningDagSelection : public BooleanAlgorithm {
public:
  explicit SpanningDagSelection(const PropertyContext &context) : BooleanAlgorithm(context) {}
  ~SpanningDagSelection() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    result->setAllNodeValue(true);
    result->setAllEdgeValue(true);
    std::vector<edge> obstructions;
    AcyclicTest::acyclicTest(graph, &obstructions);
    for (edge e : obstructions)
      result->setEdgeValue(e, false);
    return true;
  }
};

BOOLEANPLUGINOFGROUP(SpanningDagSelection, "SpanningDag", "Dravon team", "01/12/1999", "Alpha", "1", "0", "")
