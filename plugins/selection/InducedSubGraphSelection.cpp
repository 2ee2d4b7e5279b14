// "Induced sub-graph": selects the nodes of a set and every edge whose two ends belong to it
// (a loop on a node of the set included). The set is copied before the result is cleared, so the
// plug-in may extend the selection it writes into (its natural use: "viewSelection" into
// "viewSelection"). Time and memory proportional to the set and its outgoing edges (a set whose
// node default is true is read node by node).
//
// Parameter: "Nodes" (selection, default the graph's "viewSelection", made on the graph when
// absent). Accepts every graph.
#include <ombrix/BooleanProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/PropertyAlgorithm.h>

#include "MarkedNodes.h"

using namespace obx;

namespace {
namespace inducedSubGraph {
constexpr ParameterDescriptor<BooleanProperty> nodes{
    "Nodes", "viewSelection",
    ParameterHelp("Selection", "This selection defines the originally set of nodes used to "
                               "extend the current selection to the induced sub-graph.")
        .withoutDefaultRow()};
} // namespace inducedSubGraph
} // namespace

class InducedSubGraphSelection : public BooleanAlgorithm {
public:
  explicit InducedSubGraphSelection(const PropertyContext &context) : BooleanAlgorithm(context) {
    declare(inducedSubGraph::nodes);
  }
  ~InducedSubGraphSelection() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    BooleanProperty *nodes = parameter(dataSet, inducedSubGraph::nodes, graph);
    MarkedNodes inSet;
    if (nodes != nullptr)
      inSet.addSelected(graph, nodes);

    result->setAllNodeValue(false);
    result->setAllEdgeValue(false);
    for (node n : inSet.nodes()) {
      result->setNodeValue(n, true);
      inSet.selectEdgesInside(graph, n, result);
    }
    return true;
  }
};

BOOLEANPLUGIN(InducedSubGraphSelection, "Induced sub-graph", "Dravon team", "08/08/2001", "Alpha", "1", "0")
