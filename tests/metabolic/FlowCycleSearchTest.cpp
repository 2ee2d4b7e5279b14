// The flow cycle search: its rules on tiny networks, its ties, and its work budget.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FlowCycleSearch.h"
#include "MetabolicTestTools.h"

using namespace obx;

namespace {

using Names = std::vector<std::string>;

struct CycleCase {
  const char *name;
  std::function<void(Network &)> build;
  Names expected;
};

/// A -> R1 -> B -> R2 -> A, the last reaction given by `r2`.
std::function<void(Network &)> twoReactionCycle(std::function<void(Network &)> r2) {
  return [r2](Network &n) {
    n.species("A");
    n.species("B");
    n.reactionNode("R1", {"A"}, {"B"});
    r2(n);
  };
}

/// Species `a` and the irreversible cycle a -> r1 -> b -> r2 -> a.
void twoStepCycle(Network &n, const std::string &a, const std::string &r1, const std::string &b,
                  const std::string &r2) {
  n.species(a);
  n.reactionNode(r1, {a}, {b});
  n.reactionNode(r2, {b}, {a});
}

class FindMaxCycleCases : public ::testing::TestWithParam<CycleCase> {};

TEST_P(FindMaxCycleCases, AnswersTheFirstLongestFlowCycle) {
  Network net;
  GetParam().build(net);
  UnfoldingOn u(net);
  const std::vector<node> cycle = u->findMaxCycle(net.graph.get());
  EXPECT_EQ(net.names(cycle), GetParam().expected);
  EXPECT_FALSE(u->lastCycleSearchCut);
  // The search leaves the graph as it was.
  EXPECT_EQ(net.graph->numberOfSubGraphs(), 0u);
}

const CycleCase cycleCases[] = {
    {"ProductsAfterReactantOnly",
     [](Network &n) {
       n.species("a");
       n.reactionNode("r", {"a"}, {"b", "c"});
       n.reactionNode("s", {"c"}, {"a"});
     },
     {"s", "c", "r", "a"}},
    {"SpeciesOnBothSidesGivesTwoNodes",
     [](Network &n) {
       n.species("x");
       n.reactionNode("q", {"x", "y"}, {"x"});
     },
     {"q", "x"}},
    {"IrreversibleCycle", twoReactionCycle([](Network &n) { n.reactionNode("R2", {"B"}, {"A"}); }),
     {"R2", "B", "R1", "A"}},
    {"IrreversibleEdgeNeverWalkedBackwards", twoReactionCycle([](Network &n) { n.reactionNode("R2", {"A"}, {"B"}); }),
     {}},
    {"ReversibleReactionWalkedFromItsProduct",
     twoReactionCycle([](Network &n) { n.reactionNode("R2", {"A"}, {"B"}, true); }), {"R2", "B", "R1", "A"}},
    {"FirstOfEqualCyclesInAComponent",
     [](Network &n) {
       n.species("a");
       n.reactionNode("r1", {"a"}, {"b"});
       n.reactionNode("r2", {"a"}, {"c"});
       n.reactionNode("r3", {"b"}, {"a"});
       n.reactionNode("r4", {"c"}, {"a"});
     },
     {"r3", "b", "r1", "a"}},
    {"FirstComponentWinsATie",
     [](Network &n) {
       twoStepCycle(n, "a", "r1", "b", "r2");
       twoStepCycle(n, "c", "r3", "d", "r4");
     },
     {"r2", "b", "r1", "a"}},
    {"LongerCycleOfALaterComponentWins",
     [](Network &n) {
       twoStepCycle(n, "a", "r1", "b", "r2");
       n.species("c");
       n.reactionNode("r3", {"c"}, {"d"});
       n.reactionNode("r4", {"d"}, {"e"});
       n.reactionNode("r5", {"e"}, {"c"});
     },
     {"r5", "e", "r4", "d", "r3", "c"}},
    {"ComponentsBelowThreeNodesAreSkipped",
     [](Network &n) {
       n.species("x");
       n.reactionNode("q", {"x"}, {"x"});
     },
     {}},
    {"ComponentWithoutSpecies",
     [](Network &n) {
       n.reactionNode("q1", {}, {});
       n.reactionNode("q2", {}, {});
       n.reactionNode("q3", {}, {});
       n.graph->addEdge(n["q1"], n["q2"]);
       n.graph->addEdge(n["q2"], n["q3"]);
       n.graph->addEdge(n["q3"], n["q1"]);
     },
     {}},
};

INSTANTIATE_TEST_SUITE_P(Rules, FindMaxCycleCases, ::testing::ValuesIn(cycleCases),
                         [](const ::testing::TestParamInfo<CycleCase> &info) { return std::string(info.param.name); });

TEST(FindMaxCycle, LeavesOutThisRunsMetaNodes) {
  Network net;
  twoStepCycle(net, "a", "r1", "b", "r2");
  UnfoldingOn u(net);
  u->isMetaNode.set(net["b"].id, true);
  EXPECT_TRUE(u->findMaxCycle(net.graph.get()).empty());
}

TEST(FindMaxCycle, WithoutMapsOrPropertiesFindsNothing) {
  // No reaction map: no reaction can be crossed. No "reaction" property: every node is a species,
  // and the edges alone lead.
  Network net;
  twoStepCycle(net, "a", "r1", "b", "r2");
  UnfoldingOn u(net);
  u->reactants.clear();
  u->products.clear();
  EXPECT_TRUE(u->findMaxCycle(net.graph.get()).empty());

  std::unique_ptr<Graph> bare(newGraph());
  node a = bare->addNode(), b = bare->addNode(), c = bare->addNode();
  bare->addEdge(a, b);
  bare->addEdge(b, c);
  bare->addEdge(c, a);
  DataSet none;
  Unfolding plain(UnfoldingOn::context(bare.get(), &none));
  plain.isMetaNode.setAll(false);
  EXPECT_EQ(plain.findMaxCycle(bare.get()), (std::vector<node>{c, b, a}));
  EXPECT_FALSE(bare->hasProperty("reaction"));
  EXPECT_FALSE(bare->hasProperty("reversible"));
}

// A ladder of k reversible diamonds: species s0..sk, two reversible reactions from each s(i) to
// s(i+1), and an irreversible reaction from sk back to s0. It holds 2^k longest cycles.
Network ladder(unsigned k) {
  Network net;
  for (unsigned i = 0; i <= k; ++i)
    net.species("s" + std::to_string(i));
  for (unsigned i = 0; i < k; ++i) {
    const std::string from = "s" + std::to_string(i), to = "s" + std::to_string(i + 1);
    net.reactionNode("a" + std::to_string(i), {from}, {to}, true);
    net.reactionNode("b" + std::to_string(i), {from}, {to}, true);
  }
  net.reactionNode("z", {"s" + std::to_string(k)}, {"s0"});
  return net;
}

/// Whether the cycle can be walked under the flow rules: from its last node towards its first and
/// back to the last, each node once. The way the first node walked was entered lies outside the
/// cycle: a reaction there may leave by either side.
::testing::AssertionResult isFlowCycle(const Network &net, const std::vector<node> &cycle) {
  if (cycle.empty())
    return ::testing::AssertionSuccess(); // nothing found yet
  if (std::set<node>(cycle.begin(), cycle.end()).size() != cycle.size())
    return ::testing::AssertionFailure() << "a node twice";
  std::vector<node> walk(cycle.rbegin(), cycle.rend());
  walk.push_back(walk.front());
  const Graph *g = net.graph.get();
  auto in = [](const ReactionMap &m, node key, node v) {
    auto it = m.find(key);
    return it != m.end() && it->second.count(v) != 0;
  };
  int fromReactant = -1; // unknown for the first node
  for (size_t i = 0; i + 1 < walk.size(); ++i) {
    const node x = walk[i], y = walk[i + 1];
    edge e = g->findEdge(x, y);
    if (!e.isValid())
      e = g->findEdge(y, x);
    if (!e.isValid() || (net.reversible->getEdgeValue(e) != 1 && g->getEdgeSource(e) != x))
      return ::testing::AssertionFailure() << "step " << net.nameOf(x) << " -> " << net.nameOf(y) << " not walkable";
    if (net.reaction->getNodeValue(x) == 1) {
      const bool toProduct = in(net.products, x, y), toReactant = in(net.reactants, x, y);
      if (!((fromReactant != 0 && toProduct) || (fromReactant != 1 && toReactant)))
        return ::testing::AssertionFailure() << "reaction " << net.nameOf(x) << " left by the wrong side";
      fromReactant = 0;
    } else {
      fromReactant = in(net.reactants, y, x) ? 1 : 0;
    }
  }
  return ::testing::AssertionSuccess();
}

std::vector<node> searchWhole(const Network &net, unsigned long long budget, FlowCycleSearch **keep = nullptr) {
  static std::unique_ptr<FlowCycleSearch> last;
  last = std::make_unique<FlowCycleSearch>(net.reaction, net.reversible, net.reactants, net.products, budget);
  last->addComponent(net.graph.get());
  std::vector<node> cycle = last->run();
  if (keep != nullptr)
    *keep = last.get();
  return cycle;
}

TEST(FlowCycleSearchBudget, SmallLadderEndsWithinTheBudgetAndAnswersTheLongestCycle) {
  Network net = ladder(4);
  FlowCycleSearch *search = nullptr;
  const std::vector<node> cycle = searchWhole(net, FlowCycleSearch::DEFAULT_BUDGET, &search);
  EXPECT_FALSE(search->wasCut());
  const unsigned long long needed = search->calls();
  EXPECT_EQ(cycle.size(), 2u * 4 + 2);
  EXPECT_TRUE(isFlowCycle(net, cycle));
  // A budget of exactly the calls needed gives the same answer; one call less cuts.
  EXPECT_EQ(searchWhole(net, needed, &search), cycle);
  EXPECT_FALSE(search->wasCut());
  searchWhole(net, needed - 1, &search);
  EXPECT_TRUE(search->wasCut());
  EXPECT_EQ(search->calls(), needed - 1);
}

TEST(FlowCycleSearchBudget, CutSearchAnswersAValidCycleWithinItsBudget) {
  Network net = ladder(24);
  for (unsigned long long budget : {1ull, 50ull, 5000ull, 200000ull}) {
    FlowCycleSearch *search = nullptr;
    const std::vector<node> cycle = searchWhole(net, budget, &search);
    EXPECT_TRUE(search->wasCut()) << budget;
    EXPECT_LE(search->calls(), budget);
    EXPECT_TRUE(isFlowCycle(net, cycle)) << budget;
    if (budget >= 5000) {
      EXPECT_GE(cycle.size(), 4u) << budget;
    }
  }
}

TEST(FlowCycleSearchBudget, CutSearchStillLooksIntoEveryComponent) {
  // A large exploding component first, a small cycle after it: the small one is walked first and
  // whole, the large one with what is left.
  Network net = ladder(24);
  twoStepCycle(net, "x", "p", "y", "q");
  UnfoldingOn u(net);
  u->cycleSearchBudget = 100;
  const std::vector<node> cycle = u->findMaxCycle(net.graph.get());
  EXPECT_TRUE(u->lastCycleSearchCut);
  EXPECT_LE(u->lastCycleSearchCalls, 100u);
  EXPECT_GE(cycle.size(), 4u);
  EXPECT_TRUE(isFlowCycle(net, cycle));
}

} // namespace
