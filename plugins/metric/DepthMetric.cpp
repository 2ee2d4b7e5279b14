// "Depth": the number of edges of the longest downward path from every node of a directed
// acyclic graph to a leaf (a node without outgoing edges); a leaf has 0. Each node is computed
// once, after its successors (a post-order walk with an explicit stack); every edge gets 0.
// Time O(n + m); memory O(n + m). No parameters. Refuses a graph with a directed cycle or a loop
// with "The Graph must be acyclic".
#include <vector>

#include <ombrix/DoubleProperty.h>

#include "AcyclicSweep.h"

using namespace obx;

class DepthMetric : public AcyclicSweep {
public:
  explicit DepthMetric(const PropertyContext &context)
      : AcyclicSweep(context, "The Graph must be acyclic", KeepsExplanation) {}

  bool sweep(const GraphSnapshot &g) override {
    const std::vector<double> depth = bottomUp<double>(g, [&g](unsigned v, const std::vector<double> &below) {
      return g.degree(v) == 0 ? 0 : 1 + greatestBelow(g, v, below, 0);
    });
    setNodeValues(g, depth);
    return true;
  }
};

DOUBLEPLUGINOFGROUP(DepthMetric, "Depth", "Dravon team", "15/02/2001", "Alpha", "2", "0", "Tree")
