// "Spanning Forest": breadth-first trees along edge directions, from the "viewSelection" nodes and
// then from roots chosen by in-degree and out-degree.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "RandomGraphs.h"

using namespace obx;

namespace {

/// The forest as first described: a root choice that rescans every node after each walk, with
/// the reached flags in a table. Answers the value of every edge, by edge index.
std::vector<bool> rescanningForest(const TestGraph &t, const BooleanProperty *start) {
  Graph *g = t.graph.get();
  // Both tables are indexed by id. Every edge starts selected and is cleared only when it leads to
  // a node that has already been reached.
  std::vector<bool> reached(t.nodes.size(), false), selected(t.edges.size(), true);
  std::deque<node> queue;
  // Every marked node is seeded, in creation order, before any walk begins.
  if (start != nullptr)
    for (node n : t.nodes)
      if (start->getNodeValue(n)) {
        queue.push_back(n);
        reached[n.id] = true;
      }
  for (;;) {
    // A breadth-first walk: the first edge to reach a node becomes a tree edge. Loops, second
    // parallel edges and edges into nodes reached earlier (including nodes in earlier trees) are
    // cleared.
    while (!queue.empty()) {
      const node n = queue.front();
      queue.pop_front();
      edge e;
      forEach(e, g->getOutgoingEdges(n)) {
        const node target = g->getEdgeTarget(e);
        if (reached[target.id]) {
          selected[e.id] = false;
        } else {
          reached[target.id] = true;
          queue.push_back(target);
        }
      }
    }
    // "met" records whether any node is still unreached, and "best" starts at the first such node.
    // Every unreached node of in-degree 0 is queued in this pass. Once one is taken, later nodes
    // are still checked for in-degree 0 but no longer compared.
    bool met = false, taken = false;
    node best;
    for (node n : t.nodes) {
      if (reached[n.id])
        continue;
      if (!met) {
        met = true;
        best = n;
      }
      if (g->inDegree(n) == 0) {
        queue.push_back(n);
        reached[n.id] = true;
        taken = true;
      }
      if (taken)
        continue;
      // Prefers the least in-degree, then the greatest out-degree. On a full tie the earlier node
      // wins, because the comparisons are strict. Degrees count all edges, including those from
      // reached nodes.
      if (g->inDegree(n) < g->inDegree(best) ||
          (g->inDegree(n) == g->inDegree(best) && g->outDegree(n) > g->outDegree(best)))
        best = n;
    }
    // No unreached node is left, so the forest is complete.
    if (!met)
      break;
    // There was no source, so the single best node is used as the next root.
    if (!taken) {
      queue.push_back(best);
      reached[best.id] = true;
    }
  }
  return selected;
}

// "expected" gives the value of each edge. With "withSelection" set, "viewSelection" is created
// even when no node is listed.
struct ForestCase {
  const char *name;
  unsigned nodeCount;
  std::vector<std::pair<unsigned, unsigned>> edges;
  std::vector<unsigned> viewSelection; // marked nodes, when `withSelection`
  bool withSelection;
  std::vector<bool> expected;
};

void PrintTo(const ForestCase &c, std::ostream *os) { *os << c.name; }

class SpanningForestCases : public ::testing::TestWithParam<ForestCase> {};

// Besides the edge values, the run must leave every node selected, leave no
// "viewSelectionNodeFlag" on the graph, and create no "viewSelection" of its own.
TEST_P(SpanningForestCases, KeepsTheEdgesThatFirstReachANode) {
  const ForestCase &c = GetParam();
  TestGraph t = makeGraph(c.nodeCount, c.edges);
  if (c.withSelection) {
    BooleanProperty *selection = t.graph->getLocalProperty<BooleanProperty>("viewSelection");
    for (unsigned i : c.viewSelection)
      selection->setNodeValue(t.nodes[i], true);
  }
  BooleanProperty result(t.graph.get());
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("Spanning Forest", &result, msg));
  for (unsigned i = 0; i < c.edges.size(); ++i)
    EXPECT_EQ(result.getEdgeValue(t.edges[i]), c.expected[i]) << "edge " << i;
  for (node n : t.nodes)
    EXPECT_TRUE(result.getNodeValue(n));
  EXPECT_FALSE(t.graph->hasProperty("viewSelectionNodeFlag"));
  EXPECT_EQ(t.graph->hasProperty("viewSelection"), c.withSelection);
}

// EverySourceIsARootOfOnePass: sources 0 and 2 are queued in the same pass. 0->1 reaches 1 first,
// so 2->1 is cleared.
INSTANTIATE_TEST_SUITE_P(
    Table, SpanningForestCases,
    ::testing::Values(
        ForestCase{"Empty", 0, {}, {}, false, {}}, ForestCase{"NoEdges", 3, {}, {}, false, {}},
        ForestCase{"PathFromItsSource", 3, {{0, 1}, {1, 2}}, {}, false, {true, true}},
        ForestCase{"CycleStartsAtFirstNode", 3, {{0, 1}, {1, 2}, {2, 0}}, {}, false, {true, true, false}},
        ForestCase{"EverySourceIsARootOfOnePass", 3, {{0, 1}, {2, 1}}, {}, false, {true, false}},
        ForestCase{"WalkStartsFromViewSelection", 3, {{0, 1}, {1, 2}}, {1}, true, {false, true}},
        ForestCase{"EmptyViewSelection", 3, {{0, 1}, {1, 2}}, {}, true, {true, true}},
        ForestCase{"LoopAndSecondParallelEdgeDropped", 2, {{0, 0}, {0, 1}, {0, 1}}, {}, false, {false, true, false}},
        // No source: node 1 (in-degree 1, out-degree 2) comes first, then 3 before 2.
        ForestCase{"LeastInDegreeThenGreatestOutDegree",
                   4,
                   {{0, 1}, {1, 0}, {1, 0}, {2, 3}, {3, 2}, {3, 0}},
                   {},
                   false,
                   {false, true, false, false, true, false}}),
    [](const ::testing::TestParamInfo<ForestCase> &info) { return std::string(info.param.name); });

// The user's flag property marks node 1, yet the walk from source 0 still keeps both edges. The
// property keeps its identity and its values.
TEST(SpanningForest, LeavesAUsersPropertyOfTheFlagsNameAlone) {
  // A local "viewSelectionNodeFlag" of the user's is neither read as reached flags nor removed.
  TestGraph t = makeGraph(3, {{0, 1}, {1, 2}});
  BooleanProperty *flags = t.graph->getLocalProperty<BooleanProperty>("viewSelectionNodeFlag");
  flags->setNodeValue(t.nodes[1], true);
  BooleanProperty result(t.graph.get());
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("Spanning Forest", &result, msg));
  EXPECT_TRUE(result.getEdgeValue(t.edges[0]));
  EXPECT_TRUE(result.getEdgeValue(t.edges[1]));
  ASSERT_TRUE(t.graph->hasLocalProperty("viewSelectionNodeFlag"));
  EXPECT_EQ(t.graph->getProperty("viewSelectionNodeFlag"), flags);
  EXPECT_FALSE(flags->getNodeValue(t.nodes[0]));
  EXPECT_TRUE(flags->getNodeValue(t.nodes[1]));
}

// Starting from 1, the walk keeps 1->2. Node 0 then becomes a root, and 0->1 is cleared because 1
// is already reached. Node 0 ends up selected even though the selection did not mark it.
TEST(SpanningForest, RunsIntoViewSelectionFromTheSelectionItHeld) {
  TestGraph t = makeGraph(3, {{0, 1}, {1, 2}});
  BooleanProperty *selection = t.graph->getLocalProperty<BooleanProperty>("viewSelection");
  selection->setNodeValue(t.nodes[1], true);
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("Spanning Forest", selection, msg));
  EXPECT_FALSE(selection->getEdgeValue(t.edges[0]));
  EXPECT_TRUE(selection->getEdgeValue(t.edges[1]));
  EXPECT_TRUE(selection->getNodeValue(t.nodes[0]));
}

// A "viewSelection" of another class yields no starting node, so the walk starts from the source 0
// and keeps both edges.
TEST(SpanningForest, ASelectionOfAnotherKindGivesNoStartingNode) {
  TestGraph t = makeGraph(3, {{0, 1}, {1, 2}});
  t.graph->getLocalProperty<DoubleProperty>("viewSelection")->setAllNodeValue(1);
  BooleanProperty result(t.graph.get());
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("Spanning Forest", &result, msg));
  EXPECT_TRUE(result.getEdgeValue(t.edges[0]));
  EXPECT_TRUE(result.getEdgeValue(t.edges[1]));
}

// Odd rounds mark about one node in eight in a "viewSelection" that the plug-in reads by name.
// Even rounds create no such property and pass no start to the reference.
TEST(SpanningForest, AgreesWithTheRescanningRootChoiceOnRandomGraphs) {
  std::mt19937 rng(61);
  for (int round = 0; round < 200; ++round) {
    const unsigned n = 1 + rng() % 40;
    const unsigned m = rng() % (2 * n + 1);
    TestGraph t = makeRandomGraph(rng, n, m);
    BooleanProperty *start = nullptr;
    if (round % 2 == 1) {
      start = t.graph->getLocalProperty<BooleanProperty>("viewSelection");
      for (node v : t.nodes)
        if (rng() % 8 == 0)
          start->setNodeValue(v, true);
    }
    const std::vector<bool> expected = rescanningForest(t, start);
    BooleanProperty result(t.graph.get());
    std::string msg;
    ASSERT_TRUE(t.graph->computeProperty("Spanning Forest", &result, msg));
    for (unsigned i = 0; i < t.edges.size(); ++i)
      ASSERT_EQ(result.getEdgeValue(t.edges[i]), expected[i]) << "round " << round << ", edge " << i;
  }
}

} // namespace
