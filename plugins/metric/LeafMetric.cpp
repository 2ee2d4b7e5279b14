// "Leaf": the number of leaves (nodes without outgoing edges) below every node of a directed
// acyclic graph, counted once per downward path; a leaf counts 1. A successor occurs once per
// edge leading to it, so parallel edges count their target twice. Each node is computed once,
// after its successors (a post-order walk with an explicit stack), its successors' counts summed
// in their order; every edge gets 0. Time O(n + m); memory O(n + m). No parameters. "Path Length"
// and "Tree Radial" run it by name and rely on every node getting at least 1. Refuses a graph with
// a directed cycle or a loop with "The Graph must be a Acyclic".
#include <vector>

#include <ombrix/DoubleProperty.h>

#include "AcyclicSweep.h"

using namespace obx;

class LeafMetric : public AcyclicSweep {
public:
  explicit LeafMetric(const PropertyContext &context)
      : AcyclicSweep(context, "The Graph must be a Acyclic", KeepsExplanation) {}

  bool sweep(const GraphSnapshot &g) override {
    const std::vector<double> leaves = bottomUp<double>(g, [&g](unsigned v, const std::vector<double> &below) {
      const double sum = sumBelow(g, v, below);
      return sum == 0 ? 1 : sum;
    });
    setNodeValues(g, leaves);
    return true;
  }
};

DOUBLEPLUGINOFGROUP(LeafMetric, "Leaf", "Dravon team", "20/12/1999", "Alpha", "1", "0", "Tree")
