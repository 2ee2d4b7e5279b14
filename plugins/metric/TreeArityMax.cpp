// "TreeArityMax": the greatest out-degree (edges, so parallel edges count each) among every node
// of a directed acyclic graph and the nodes below it; a leaf has 0. Each node is computed once,
// after its successors (a post-order walk with an explicit stack); every edge gets 0. Time
// O(n + m); memory O(n + m). No parameters. Refuses a graph with a directed cycle or a loop with
// "The Graph must be Acyclic" and empties the explanation when it accepts.
#include <vector>

#include <ombrix/DoubleProperty.h>

#include "AcyclicSweep.h"

using namespace obx;

class TreeArityMax : public AcyclicSweep {
public:
  explicit TreeArityMax(const PropertyContext &context)
      : AcyclicSweep(context, "The Graph must be Acyclic", EmptiesExplanation) {}

  bool sweep(const GraphSnapshot &g) override {
    const std::vector<double> arity = bottomUp<double>(
        g, [&g](unsigned v, const std::vector<double> &below) { return greatestBelow(g, v, below, g.degree(v)); });
    setNodeValues(g, arity);
    return true;
  }
};

DOUBLEPLUGINOFGROUP(TreeArityMax, "TreeArityMax", "Dravon team", "20/12/1999", "Alpha", "1", "0", "Tree")
