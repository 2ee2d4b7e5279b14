// "Node": the number of nodes below every node of a directed acyclic graph, itself included,
// counted once per downward path (on a diamond the bottom node counts twice); a leaf has 1. A
// successor occurs once per edge leading to it. Each node is computed once, after its successors
// (a post-order walk with an explicit stack); every edge gets 0. Time O(n + m); memory O(n + m).
// No parameters. Refuses a graph with a directed cycle or a loop with "The Graph must be acyclic"
// and empties the explanation when it accepts.
#include <vector>

#include <ombrix/AcyclicTest.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/PropertyAlgorithm.h>

#include "CompactGraph.h"

using namespace obx;

class NodeMetric : public DoubleAlgorithm {
public:
  explicit NodeMetric(const PropertyContext &context) : DoubleAlgorithm(context) {}
  ~NodeMetric() override {}

  bool check(std::string &errorText) override {
    if (graph != nullptr && AcyclicTest::isAcyclic(graph)) {
      errorText = "";
      return true;
    }
    errorText = "The Graph must be acyclic";
    return false;
  }

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    result->setAllNodeValue(0);
    result->setAllEdgeValue(0);
    const CompactGraph g(graph, CompactGraph::Out);
    std::vector<double> count(g.nbNodes(), 0);
    for (unsigned v : g.postOrder()) {
      double sum = 0;
      for (unsigned i = g.first(v); i < g.first(v + 1); ++i)
        sum = count[g.neighbour[i]] + sum;
      count[v] = 1 + sum;
    }
    for (unsigned v = 0; v < g.nbNodes(); ++v)
      result->setNodeValue(g.nodes[v], count[v]);
    return true;
  }
};

DOUBLEPLUGINOFGROUP(NodeMetric, "Node", "Dravon team", "20/12/1999", "Alpha", "1", "0", "Tree")
