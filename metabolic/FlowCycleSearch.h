#ifndef OBX_METABOLIC_FLOWCYCLESEARCH_H
#define OBX_METABOLIC_FLOWCYCLESEARCH_H
// The longest cycle along which matter can flow through a metabolic network, under a work budget.
//
// Flow rules. An edge is reversible when its "reversible" value is 1. The edge between x and y is
// the edge x -> y when the graph has one, else y -> x. From a species (any node whose "reaction"
// value is not 1) the search goes to each neighbour v, in the component's neighbour order, unless
// the edge between them is not reversible and points towards the species; it enters v "from a
// reactant" when the species is in the reactant set of v. A reaction entered from one of its
// reactants is left towards its products, one entered any other way towards its reactants, each
// species of that set taken in the set's order, skipping those that no edge of the component
// joins to the reaction and those whose edge is not reversible and points towards the reaction.
//
// Each component is walked depth first from its start species with an explicit stack; a node is
// marked only while it is on the current path, so the walk follows every simple path from the
// start that obeys the rules, and every step onto a node already on the path closes a cycle: the
// path from the top of the stack down to that node. A component keeps the first of its longest
// cycles; over the components the first component holding a longest cycle wins.
//
// Cost and budget. The exhaustive walk is exponential in the number of alternative routes (real
// pathways of genome-scale models do not end within 10^8 steps). Every step (one visit of a node,
// the closing visits included) counts one call; a search never makes more than its budget of
// calls. Components are walked smallest first, each first with an equal share of what is left;
// the walks that used up their share then resume, in the same order, with everything left. So a
// search whose exhaustive walk needs no more calls than the budget gives exactly the exhaustive
// answer, and a cut search still looks into every component and answers the longest cycle found
// so far (`wasCut` tells it). Memory O(nodes + edges) of the components.
#include <memory>
#include <vector>

#include <ombrix/Node.h>
#include <ombrix/ReactionMap.h>

namespace obx {
class Graph;
class IntegerProperty;
} // namespace obx

class FlowCycleSearch {
public:
  /// Calls allowed to one search: 15 to 40 ms of walking on this kind of machine (Release build),
  /// measured on the pathways of iJO1366 and iMM904 (bench/unfolding.cpp).
  static constexpr unsigned long long DEFAULT_BUDGET = 1000000;

  /// reaction and reversible may be null (every value 0); the maps are read, not copied, and must
  /// outlive the search.
  FlowCycleSearch(const obx::IntegerProperty *reaction, const obx::IntegerProperty *reversible,
                  const obx::ReactionMap &reactants, const obx::ReactionMap &products,
                  unsigned long long budget = DEFAULT_BUDGET);
  ~FlowCycleSearch();
  FlowCycleSearch(const FlowCycleSearch &) = delete;
  FlowCycleSearch &operator=(const FlowCycleSearch &) = delete;

  /// Adds a component (a graph whose nodes and edges the walk follows) in the order that decides
  /// ties. Its start is the first node in its node order that is not a reaction; a component
  /// without one adds nothing. The component is read here, not kept.
  void addComponent(const obx::Graph *component);
  /// Walks the components added; answers the longest cycle found, its nodes from the last visited
  /// down to the node that closed it (empty when none). Runs once; later calls answer the same.
  const std::vector<obx::node> &run();

  /// Whether the budget stopped a walk before its end.
  bool wasCut() const { return cut; }
  /// Calls made so far.
  unsigned long long calls() const { return callCount; }

  /// One component's walk: its moves, its stack and its best cycle (defined in the source).
  struct Walk;

private:
  /// Goes on with a walk for at most `allowed` calls; answers whether the walk ended.
  bool dfs(Walk &walk, unsigned long long allowed);
  /// The cycle closed by stepping onto the node at that local index: the stack's nodes from the
  /// top down to it.
  static std::vector<obx::node> extractCycle(const Walk &walk, unsigned int local);

  const obx::IntegerProperty *reaction;
  const obx::IntegerProperty *reversible;
  const obx::ReactionMap &reactants;
  const obx::ReactionMap &products;
  unsigned long long budget;
  unsigned long long callCount = 0;
  bool cut = false;
  bool done = false;
  std::vector<std::unique_ptr<Walk>> walks;
  std::vector<obx::node> result;
};

#endif
