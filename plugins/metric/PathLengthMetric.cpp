// "Path Length": for every node of a directed acyclic graph, the total length of the downward
// paths from it to the leaves below it (the sum, over every such path, of its number of edges); a
// leaf has 0. On a rooted tree it is the sum of the distances to the leaves of the subtree. The
// leaf counts come from "Leaf", run by name into a property that no name refers to; a node's
// value is the sum of its successors' values plus its own leaf count (one more edge on each of its
// paths). Each node is computed once, after its successors (a post-order walk with an explicit
// stack); every edge gets 0. Time O(n + m); memory O(n + m). No parameters. Refuses a graph with a
// directed cycle or a loop with "The Graph must be acyclic"; when "Leaf" refuses, its explanation
// goes to the standard error stream and the run fails with every value at 0.
#include <iostream>
#include <memory>
#include <typeinfo>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>

#include "AcyclicSweep.h"

using namespace obx;

class PathLengthMetric : public AcyclicSweep {
public:
  explicit PathLengthMetric(const PropertyContext &context)
      : AcyclicSweep(context, "The Graph must be acyclic", KeepsExplanation) {
    addDependency(typeid(DoubleAlgorithm).name(), "Leaf");
  }

  bool sweep(const GraphSnapshot &g) override {
    std::unique_ptr<DoubleProperty> leafCount(new DoubleProperty(graph));
    std::string explanation;
    if (!graph->computeProperty("Leaf", leafCount.get(), explanation)) {
      std::cerr << explanation << std::endl;
      return false;
    }
    const std::vector<double> length = bottomUp<double>(g, [&](unsigned v, const std::vector<double> &below) {
      return g.degree(v) == 0 ? 0 : sumBelow(g, v, below) + leafCount->getNodeValue(g.nodes[v]);
    });
    // Leaves keep the 0 of the reset.
    for (unsigned v = 0; v < g.nbNodes(); ++v)
      if (g.degree(v) != 0)
        result->setNodeValue(g.nodes[v], length[v]);
    return true;
  }
};

DOUBLEPLUGINOFGROUP(PathLengthMetric, "Path Length", "Dravon team", "15/02/2001", "Alpha", "2", "0", "Tree")
