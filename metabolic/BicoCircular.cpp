// "circular_new": the inside of a cycle meta-node of a metabolic network, on a circle.
//
// The longest flow cycle (FlowCycleSearch, under its work budget; components from
// "Connected Component" and "Equal Value" on a clone, one-node components skipped) is placed
// first, then every other node in depth-first pre-order, edge directions ignored. With n nodes the
// reference circle has radius R = 9 (n - 1) and its centre at (0, R + 9); node i sits 36 i lower
// than the first while i < n/2, its right border on the circle (left side), then the nodes climb
// back up the right side, their left borders on the circle; node n/2 sits at the bottom on the
// axis. The last node of an odd count, which would come back onto the first, sits on the top row
// to its right, 8 apart. Only widths count ("viewSize" of the graph; (1, 1, 1) when it has none).
// Edges get no bends.
//
// Parameters (none declared): "list_of_reactants", "list_of_products" (ReactionMap); without
// them no reaction can be crossed and the order is the depth-first one. Answers true.
// Cost: the search's budget, plus O((n + m) log n).
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <ombrix/ComponentSubGraphs.h>
#include <ombrix/DataSetKeys.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/SizeProperty.h>

#include "DepthFirstOrder.h"
#include "FlowCycleSearch.h"

using namespace obx;

namespace {
/// The longest flow cycle of the graph, component by component.
std::vector<node> findMaxCycle(Graph *g, const ReactionMap &reactants, const ReactionMap &products) {
  Graph *clone = newCloneSubGraph(g, "unnamed");
  const std::vector<Graph *> components = componentSubGraphs(clone);
  FlowCycleSearch search(dynamic_cast<IntegerProperty *>(g->getProperty("reaction")),
                         dynamic_cast<IntegerProperty *>(g->getProperty("reversible")), reactants, products);
  for (Graph *k : components) {
    if (k->nbNodes() != 1)
      search.addComponent(k);
  }
  std::vector<node> cycle = search.run();
  g->removeSubGraphTree(clone);
  return cycle;
}
} // namespace

class BicoCircular : public LayoutAlgorithm {
public:
  explicit BicoCircular(const PropertyContext &context) : LayoutAlgorithm(context) {}
  ~BicoCircular() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return true;
    // The maps cover the whole network: read where they lie, once per meta-node drawn.
    static const ReactionMap none;
    const ReactionMap *productsOf = storedParameter(dataSet, dataSetKeys::products);
    const ReactionMap *reactantsOf = storedParameter(dataSet, dataSetKeys::reactants);
    const std::vector<node> cycle =
        findMaxCycle(graph, reactantsOf ? *reactantsOf : none, productsOf ? *productsOf : none);
    std::vector<node> order;
    buildDfsOrdering(graph, order);
    std::vector<node> placement(cycle);
    const std::set<node> onCycle(cycle.begin(), cycle.end());
    for (node n : order)
      if (onCycle.count(n) == 0)
        placement.push_back(n);

    const SizeProperty *sizes = dynamic_cast<SizeProperty *>(graph->getProperty("viewSize"));
    auto width = [sizes](node n) -> double { return sizes == nullptr ? 1.0 : sizes->getNodeValue(n).getW(); };
    const size_t n = placement.size();
    const double radius = 9.0 * (static_cast<double>(n) - 1.0);
    const size_t half = n / 2;
    double y = 0;
    for (size_t i = 0; i < n; ++i) {
      const double w = width(placement[i]);
      double x = 0;
      const double under = radius * radius - (y - radius - 9.0) * (y - radius - 9.0);
      const double s = under > 0 ? std::sqrt(under) : 0.0;
      const double rowY = y;
      if (i < half) {
        if (i != 0)
          x = -w / 2 - s;
        y += 36;
      } else {
        if (i != half)
          x = w / 2 + s;
        y -= 36;
      }
      // The last node of an odd count comes back to the top row: beside the first, not on it.
      if (n >= 3 && n % 2 == 1 && i == n - 1)
        x = width(placement[0]) / 2 + 8 + w / 2;
      result->setNodeValue(placement[i], Coord(static_cast<float>(x), static_cast<float>(rowY), 0));
    }
    edge e;
    forEach(e, graph->getAllEdges()) result->setEdgeValue(e, std::vector<Coord>());
    return true;
  }
};

LAYOUTPLUGIN(BicoCircular, "circular_new", "Dravon team", "31/05/2005", "Ok", "1", "0")
