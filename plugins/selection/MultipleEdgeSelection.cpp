// "Multiple edge": selects exactly the edges that the simplicity test lists as multiple edges
// (edge directions ignored: of the edges joining one pair of nodes, every one after the first in
// edge order) and nothing else; every node and every other edge becomes false.
// Time O(n + m). No parameters; accepts every graph.
#include <vector>

#include <ombrix/BooleanProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/SimpleTest.h>

using namespace obx;

class MultipleEdgeSelection : public BooleanAlgorithm {
public:
  explicit MultipleEdgeSelection(const PropertyContext &context) : BooleanAlgorithm(context) {}
  ~MultipleEdgeSelection() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    std::vector<edge> multiple;
    SimpleTest::simpleTest(graph, &multiple, nullptr);
    result->setAllNodeValue(false);
    result->setAllEdgeValue(false);
    for (edge e : multiple)
      result->setEdgeValue(e, true);
    return true;
  }
};

BOOLEANPLUGIN(MultipleEdgeSelection, "Multiple edge", "Dravon team", "20/01/2003", "Alpha", "1", "0")
