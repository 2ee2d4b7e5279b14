// "Depth": the number of edges of the longest downward path from every node of a directed
// acyclic graph to a leaf (a node without outgoing edges); a leaf has 0. Each node is computed
// once, after its successors (a post-order walk with an explicit stack); every edge gets 0.
// Time O(n + m); memory O(n + m). No parameters. Refuses a graph with a directed cycle or a loop
// with "The Graph must be acyclic".
#include <vector>

#include <ombrix/AcyclicTest.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/PropertyAlgorithm.h>

#include "CompactGraph.h"

using namespace obx;

class DepthMetric : public DoubleAlgorithm {
public:
  explicit DepthMetric(const PropertyContext &context) : DoubleAlgorithm(context) {}
  ~DepthMetric() override {}

  bool check(std::string &errorText) override {
    if (graph != nullptr && AcyclicTest::isAcyclic(graph))
      return true;
    errorText = "The Graph must be acyclic";
    return false;
  }

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    result->setAllNodeValue(0);
    result->setAllEdgeValue(0);
    const CompactGraph g(graph, CompactGraph::Out);
    std::vector<double> depth(g.nbNodes(), 0);
    for (unsigned v : g.postOrder()) {
      if (g.degree(v) == 0)
        continue;
      double deepest = 0;
      for (unsigned i = g.first(v); i < g.first(v + 1); ++i)
        if (depth[g.neighbour[i]] > deepest)
          deepest = depth[g.neighbour[i]];
      depth[v] = 1 + deepest;
    }
    for (unsigned v = 0; v < g.nbNodes(); ++v)
      result->setNodeValue(g.nodes[v], depth[v]);
    return true;
  }
};

DOUBLEPLUGINOFGROUP(DepthMetric, "Depth", "Dravon team", "15/02/2001", "Alpha", "2", "0", "Tree")
