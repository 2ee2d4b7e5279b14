// "Random General Graph": `nodes` nodes and at most `edges` edges between random ordered pairs of
// nodes (loops allowed, no two edges with the same source and target), drawn over nodes * edges
// attempts. Time O(n m log m), memory O(n + m). Seeds the shared generator at each run.
#include <ombrix/Graph.h>
#include <ombrix/ImportModule.h>
#include <ombrix/Random.h>

#include "GeneratorTools.h"
#include "RandomPairs.h"

using namespace obx;

class RandomGraph : public ImportModule {
public:
  explicit RandomGraph(ClusterContext context) : ImportModule(context) {
    declare<int>("nodes", "5",
                 generators::intHelp("This parameter defines the amount of node used to build the randomized graph."));
    declare<int>("edges", "9",
                 generators::intHelp("This parameter defines the amount of edge used to build the randomized graph."));
  }

  bool import(const std::string &) override {
    seedRandomFromClock();
    const unsigned int n = parameter<unsigned int>(dataSet, "nodes");
    const unsigned int m = parameter<unsigned int>(dataSet, "edges");
    if (!generators::checkSignedRange(*this, "nodes", n) || !generators::checkSignedRange(*this, "edges", m))
      return false;
    if (!generators::fits(graph, n, m))
      return generators::refuse(*this, "nodes", n, "more nodes than a graph can hold");
    return generators::buildRandomPairs(*this, n, m, true);
  }
};

IMPORTPLUGINOFGROUP(RandomGraph, "Random General Graph", "", "16/06/2002", "0", "1", "0", "Graphs")
