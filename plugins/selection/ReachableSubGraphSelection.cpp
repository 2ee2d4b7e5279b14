// "ReachableSubGraph": selects the nodes within "distance" edges of a starting node, walking
// along edge directions ("direction" 0), against them (1) or both ways (any other value), and
// then every edge whose two ends are selected (loops and edges against the walk included).
//
// The selection is the union of the balls around the starting nodes, so one breadth-first search
// from all of them at once, stopped at the distance, gives it. The starting nodes are copied
// before the result is cleared, so the plug-in may start from the selection it writes into
// (its natural use: "viewSelection" into "viewSelection").
// Time and memory proportional to the nodes reached and their edges, not to the graph (a
// starting selection whose node default is true is read node by node).
//
// Parameters: "direction" (int, default 0); "startingnodes" (selection, default the graph's
// "viewSelection", made on the graph when absent; an entry holding no property selects nothing);
// "distance" (int, default 5; a negative distance means no limit). Accepts every graph.
#include <ombrix/BooleanProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/PropertyAlgorithm.h>

#include "MarkedNodes.h"

using namespace obx;

namespace {
namespace reachable {
constexpr ParameterDescriptor<int> direction{
    "direction", "0",
    ParameterHelp("int", "This parameter defines the navigation direction. Following values are corrects "
                         ":<ul><li>0: follow ouput edges (directed);</li><li>1: follow input edges "
                         "(reverse-directed);</li><li>2: all edges (undirected).</li></ul>")
        .values("{0,1,2}")};
constexpr ParameterDescriptor<BooleanProperty> startingNodes{
    "startingnodes", "viewSelection",
    ParameterHelp("Selection", "This parameter defines the starting set of nodes used to walk in the graph.")
        .defaultRowText("\"viewSelection\"")};
// The help has always said 10 while the plug-in starts from 5.
constexpr ParameterDescriptor<int> distance{
    "distance", "5",
    ParameterHelp("int", "This parameter defines the maximal distance of reachable nodes.")
        .values("[0,1000000]")
        .defaultRowText("10")};
} // namespace reachable
} // namespace

class ReachableSubGraphSelection : public BooleanAlgorithm {
public:
  explicit ReachableSubGraphSelection(const PropertyContext &context) : BooleanAlgorithm(context) {
    declare(reachable::direction);
    declare(reachable::startingNodes);
    declare(reachable::distance);
  }
  ~ReachableSubGraphSelection() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    const int distance = parameter(dataSet, reachable::distance);
    const int direction = parameter(dataSet, reachable::direction);
    BooleanProperty *start = nullptr;
    const bool noStartingProperty =
        dataSet != nullptr && dataSet->get(reachable::startingNodes.name, start) && start == nullptr;
    if (!noStartingProperty)
      start = parameter(dataSet, reachable::startingNodes, graph);

    // Starting nodes, read before the result is cleared.
    MarkedNodes selected;
    if (start != nullptr)
      selected.addSelected(graph, start);
    result->setAllEdgeValue(false);
    result->setAllNodeValue(false);

    // Breadth-first search from every starting node at once, one distance layer at a time; it
    // touches the nodes it reaches and their edges, nothing else of the graph.
    const unsigned int limit = static_cast<unsigned int>(distance);
    size_t head = 0;
    unsigned int depth = 0;
    while (head < selected.size() && depth < limit) {
      const size_t layerEnd = selected.size();
      for (; head < layerEnd; ++head) {
        const node u = selected[head];
        node m;
        if (direction == 0) {
          forEach(m, graph->getOutNeighbours(u)) selected.add(m);
        } else if (direction == 1) {
          forEach(m, graph->getInNeighbours(u)) selected.add(m);
        } else {
          forEach(m, graph->getAllNeighbours(u)) selected.add(m);
        }
      }
      ++depth;
    }

    // Every edge between two selected nodes is an outgoing edge of a selected node.
    for (node u : selected.nodes())
      result->setNodeValue(u, true);
    for (node u : selected.nodes())
      selected.selectEdgesInside(graph, u, result);
    return true;
  }
};

BOOLEANPLUGIN(ReachableSubGraphSelection, "ReachableSubGraph", "Dravon team", "01/12/1999", "Alpha", "1", "0")
