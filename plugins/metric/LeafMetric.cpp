// "Leaf": the number of leaves (nodes without outgoing edges) below every node of a directed
// acyclic graph, counted once per downward path; a leaf counts 1. A successor occurs once per
// edge leading to it, so parallel edges count their target twice. Each node is computed once,
// after its successors (a post-order walk with an explicit stack), its successors' counts summed
// in their order; every edge gets 0. Time O(n + m); memory O(n + m). No parameters. "Path Length"
// and "Tree Radial" run it by name and rely on every node getting at least 1. Refuses a graph with
// a directed cycle or a loop with "The Graph must be a Acyclic".
#include <vector>

#include <ombrix/AcyclicTest.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/PropertyAlgorithm.h>

#include "CompactGraph.h"

using namespace obx;

class LeafMetric : public DoubleAlgorithm {
public:
  explicit LeafMetric(const PropertyContext &context) : DoubleAlgorithm(context) {}
  ~LeafMetric() override {}

  bool check(std::string &errorText) override {
    if (graph != nullptr && AcyclicTest::isAcyclic(graph))
      return true;
    errorText = "The Graph must be a Acyclic";
    return false;
  }

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    result->setAllNodeValue(0);
    result->setAllEdgeValue(0);
    const CompactGraph g(graph, CompactGraph::Out);
    std::vector<double> leaves(g.nbNodes(), 0);
    for (unsigned v : g.postOrder()) {
      double sum = 0;
      for (unsigned i = g.first(v); i < g.first(v + 1); ++i)
        sum = leaves[g.neighbour[i]] + sum;
      leaves[v] = sum == 0 ? 1 : sum;
    }
    for (unsigned v = 0; v < g.nbNodes(); ++v)
      result->setNodeValue(g.nodes[v], leaves[v]);
    return true;
  }
};

DOUBLEPLUGINOFGROUP(LeafMetric, "Leaf", "Dravon team", "20/12/1999", "Alpha", "1", "0", "Tree")
