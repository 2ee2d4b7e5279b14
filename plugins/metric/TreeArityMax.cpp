// "TreeArityMax": the greatest out-degree (edges, so parallel edges count each) among every node
// of a directed acyclic graph and the nodes below it; a leaf has 0. Each node is computed once,
// after its successors (a post-order walk with an explicit stack); every edge gets 0. Time
// O(n + m); memory O(n + m). No parameters. Refuses a graph with a directed cycle or a loop with
// "The Graph must be Acyclic" and empties the explanation when it accepts.
#include <vector>

#include <ombrix/AcyclicTest.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/PropertyAlgorithm.h>

#include "CompactGraph.h"

using namespace obx;

class TreeArityMax : public DoubleAlgorithm {
public:
  explicit TreeArityMax(const PropertyContext &context) : DoubleAlgorithm(context) {}
  ~TreeArityMax() override {}

  bool check(std::string &errorText) override {
    if (graph != nullptr && AcyclicTest::isAcyclic(graph)) {
      errorText = "";
      return true;
    }
    errorText = "The Graph must be Acyclic";
    return false;
  }

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    result->setAllNodeValue(0);
    result->setAllEdgeValue(0);
    const CompactGraph g(graph, CompactGraph::Out);
    std::vector<double> arity(g.nbNodes(), 0);
    for (unsigned v : g.postOrder()) {
      if (g.degree(v) == 0)
        continue;
      double widest = static_cast<double>(g.degree(v));
      for (unsigned i = g.first(v); i < g.first(v + 1); ++i)
        if (arity[g.neighbour[i]] > widest)
          widest = arity[g.neighbour[i]];
      arity[v] = widest;
    }
    for (unsigned v = 0; v < g.nbNodes(); ++v)
      result->setNodeValue(g.nodes[v], arity[v]);
    return true;
  }
};

DOUBLEPLUGINOFGROUP(TreeArityMax, "TreeArityMax", "Dravon team", "20/12/1999", "Alpha", "1", "0", "Tree")
