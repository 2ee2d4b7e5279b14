// "Node": the number of nodes below every node of a directed acyclic graph, itself included,
// counted once per downward path (on a diamond the bottom node counts twice); a leaf has 1. A
// successor occurs once per edge leading to it. Each node is computed once, after its successors
// (a post-order walk with an explicit stack); every edge gets 0. Time O(n + m); memory O(n + m).
// No parameters. Refuses a graph with a directed cycle or a loop with "The Graph must be acyclic"
// and empties the explanation when it accepts.
#include <vector>

#include <ombrix/DoubleProperty.h>

#include "AcyclicSweep.h"

using namespace obx;

class NodeMetric : public AcyclicSweep {
public:
  explicit NodeMetric(const PropertyContext &context)
      : AcyclicSweep(context, "The Graph must be acyclic", EmptiesExplanation) {}

  bool sweep(const GraphSnapshot &g) override {
    const std::vector<double> count =
        bottomUp<double>(g, [&g](unsigned v, const std::vector<double> &below) { return 1 + sumBelow(g, v, below); });
    setNodeValues(g, count);
    return true;
  }
};

DOUBLEPLUGINOFGROUP(NodeMetric, "Node", "Dravon team", "20/12/1999", "Alpha", "1", "0", "Tree")
