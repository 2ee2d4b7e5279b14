// "Complete General Graph": adds `nodes` nodes, then an edge from every node of the graph to every
// other one (nodes the graph already held take part), source by source in node order.
// Time and memory O(n^2). Refuses a negative count and a graph whose edges no id could number or
// the memory could not hold.
#include <memory>

#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/ImportModule.h>

#include "GeneratorTools.h"

using namespace obx;

namespace {
namespace completeGraph {
constexpr ParameterDescriptor<int> nodes{
    "nodes", "5", generators::intHelp("This parameter defines the amount of nodes composing the completed graph.")};
} // namespace completeGraph
} // namespace

class CompleteGraph : public ImportModule {
public:
  explicit CompleteGraph(ClusterContext context) : ImportModule(context) { declare(completeGraph::nodes); }

  bool import(const std::string &) override {
    const int n = parameter(dataSet, completeGraph::nodes);
    if (!generators::checkNotNegative(*this, completeGraph::nodes.name, n))
      return false;
    const std::uint64_t total = graph->nbNodes() + static_cast<std::uint64_t>(n);
    if (!generators::checkFits(*this, completeGraph::nodes.name, n,
                               {static_cast<std::uint64_t>(n), total * (total - (total > 0 ? 1 : 0))}))
      return false;
    for (int i = 0; i < n; ++i)
      graph->addNode();
    std::uint64_t handled = 0;
    node u;
    forEach(u, graph->getAllNodes()) {
      if (generators::progress(pluginProgress, handled++, n) != OBX_CONTINUE)
        return false;
      node v;
      forEach(v, graph->getAllNodes()) {
        if (v != u)
          graph->addEdge(u, v);
      }
    }
    return true;
  }
};

IMPORTPLUGINOFGROUP(CompleteGraph, "Complete General Graph", "", "16/12/2002", "0", "1", "0", "Graphs")
