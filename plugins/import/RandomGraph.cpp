// "Random General Graph": `nodes` nodes and at most `edges` edges between random ordered pairs of
// nodes (loops allowed, no two edges with the same source and target), drawn over nodes * edges
// attempts. Time O(n m log m), memory O(n + m). Seeds the shared generator at each run. Refuses
// negative counts and counts the draw cannot take (see checkRandomPairs).
#include <ombrix/Graph.h>
#include <ombrix/ImportModule.h>
#include <ombrix/Random.h>

#include "GeneratorTools.h"
#include "RandomPairs.h"

using namespace obx;

namespace {
namespace randomGraph {
constexpr ParameterDescriptor<int, unsigned int> nodes{
    "nodes", "5", generators::intHelp("This parameter defines the amount of node used to build the randomized graph.")};
constexpr ParameterDescriptor<int, unsigned int> edges{
    "edges", "9", generators::intHelp("This parameter defines the amount of edge used to build the randomized graph.")};
} // namespace randomGraph
} // namespace

class RandomGraph : public ImportModule {
public:
  explicit RandomGraph(ClusterContext context) : ImportModule(context) {
    declare(randomGraph::nodes);
    declare(randomGraph::edges);
  }

  bool import(const std::string &) override {
    seedRandomFromClock();
    const unsigned int n = parameter(dataSet, randomGraph::nodes);
    const unsigned int m = parameter(dataSet, randomGraph::edges);
    if (!generators::checkSignedRange(*this, randomGraph::nodes.name, n) ||
        !generators::checkSignedRange(*this, randomGraph::edges.name, m))
      return false;
    if (!generators::checkRandomPairs(*this, randomGraph::nodes.name, n, randomGraph::edges.name, m))
      return false;
    return generators::buildRandomPairs(*this, n, m, true);
  }
};

IMPORTPLUGINOFGROUP(RandomGraph, "Random General Graph", "", "16/06/2002", "0", "1", "0", "Graphs")
