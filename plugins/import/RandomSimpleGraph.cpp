// "Random Simple Graph": as "Random General Graph" without loops: `nodes` nodes and at most `edges`
// edges between random ordered pairs of distinct nodes. With fewer than two nodes no pair exists:
// the nodes are made without edges. Seeds the shared generator at each run. Refuses negative counts
// and counts the draw cannot take (see checkRandomPairs).
#include <ombrix/Graph.h>
#include <ombrix/ImportModule.h>
#include <ombrix/Random.h>

#include "GeneratorTools.h"
#include "RandomPairs.h"

using namespace obx;

namespace {
namespace randomSimpleGraph {
constexpr ParameterDescriptor<int> nodes{
    "nodes", "5", generators::intHelp("This parameter defines the amount of node used to build the randomized graph.")};
constexpr ParameterDescriptor<int> edges{
    "edges", "9", generators::intHelp("This parameter defines the amount of edge used to build the randomized graph.")};
} // namespace randomSimpleGraph
} // namespace

class RandomSimpleGraph : public ImportModule {
public:
  explicit RandomSimpleGraph(ClusterContext context) : ImportModule(context) {
    declare(randomSimpleGraph::nodes);
    declare(randomSimpleGraph::edges);
  }

  bool import(const std::string &) override {
    seedRandomFromClock();
    const int n = parameter(dataSet, randomSimpleGraph::nodes);
    int m = parameter(dataSet, randomSimpleGraph::edges);
    if (!generators::checkNotNegative(*this, randomSimpleGraph::nodes.name, n) ||
        !generators::checkNotNegative(*this, randomSimpleGraph::edges.name, m))
      return false;
    if (!generators::checkRandomPairs(*this, randomSimpleGraph::nodes.name, n, randomSimpleGraph::edges.name, m))
      return false;
    if (n < 2)
      m = 0; // no pair of distinct nodes to draw
    return generators::buildRandomPairs(*this, n, m, false);
  }
};

IMPORTPLUGINOFGROUP(RandomSimpleGraph, "Random Simple Graph", "", "16/06/2002", "0", "1", "0", "Graphs")
