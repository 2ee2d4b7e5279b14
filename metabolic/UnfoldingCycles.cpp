// "Unfolding2": connected components as sub-graphs, the longest flow cycle of a graph, and the
// count of the edges joining each pair of nodes.
#include <map>

#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/IntegerProperty.h>

#include "FlowCycleSearch.h"
#include "Unfolding.h"

using namespace obx;

/// One sub-graph "unnamed" per connected component holding an edge, in the order of each
/// component's first edge; it holds the component's edges and their ends (each node in the order
/// an edge first meets it). One pass over the edges: O(m log c) for c components.
void Unfolding::conComp(Graph *g) {
  DoubleProperty component(g);
  std::string message;
  g->computeProperty("Connected Component", &component, message);
  std::map<double, Graph *> subGraphOf;
  edge e;
  forEach(e, g->getAllEdges()) {
    const double value = component.getEdgeValue(e);
    auto it = subGraphOf.find(value);
    if (it == subGraphOf.end())
      it = subGraphOf.emplace(value, newSubGraph(g, "unnamed")).first;
    it->second->addExistingNode(g->getEdgeSource(e));
    it->second->addExistingNode(g->getEdgeTarget(e));
    it->second->addExistingEdge(e);
  }
}

std::vector<node> Unfolding::findMaxCycle(Graph *g) {
  reversibleProperty = dynamic_cast<IntegerProperty *>(g->getProperty("reversible"));
  Graph *clone = newCloneSubGraph(g, "unnamed");
  std::vector<node> metaNodes;
  node n;
  forEach(n, clone->getAllNodes()) {
    if (isMetaNode.get(n.id))
      metaNodes.push_back(n);
  }
  for (node m : metaNodes)
    clone->delNode(m);
  conComp(clone);
  FlowCycleSearch search(reactionProperty(), reversibleProperty, reactants, products, cycleSearchBudget);
  Graph *component;
  forEach(component, clone->getDirectSubGraphs()) {
    if (component->nbNodes() >= 3)
      search.addComponent(component);
  }
  std::vector<node> cycle = search.run();
  lastCycleSearchCut = search.wasCut();
  lastCycleSearchCalls = search.calls();
  g->removeSubGraphTree(clone);
  return cycle;
}

void Unfolding::computeEdgeSize(Graph *g) {
  node n;
  forEach(n, g->getAllNodes()) {
    for (int pass = 0; pass < 2; ++pass) {
      edge e;
      forEach(e, pass == 0 ? g->getIncomingEdges(n) : g->getOutgoingEdges(n)) {
        if (countedEdges.get(e.id))
          continue;
        ++edgeMultiplicity[n.id][g->getOtherEnd(e, n).id];
        countedEdges.set(e.id, true);
      }
    }
  }
}
