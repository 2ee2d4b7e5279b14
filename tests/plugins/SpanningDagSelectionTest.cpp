// "SpanningDag": everything selected but the edges the acyclicity test lists, so that the caller
// that reverses the unselected edges and replaces the unselected loops gets an acyclic graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <ombrix/AcyclicTest.h>
#include <ombrix/ombrix.h>

#include "TinyGraphs.h"

using namespace obx;

namespace {

/// Runs the selection into a property that held false everywhere.
void select(Graph *g, BooleanProperty &selection) {
  selection.setAllNodeValue(false);
  selection.setAllEdgeValue(false);
  std::string msg = "left over";
  ASSERT_TRUE(g->computeProperty("SpanningDag", &selection, msg));
  EXPECT_EQ(msg, "left over");
}

TEST(SpanningDagSelection, SmallGraphs) {
  struct Case {
    const char *name;
    unsigned nodeCount;
    std::vector<std::pair<unsigned, unsigned>> edges;
    std::vector<bool> selected; // per edge
  };
  const Case cases[] = {
      {"no nodes", 0, {}, {}},
      {"no edges", 2, {}, {}},
      {"acyclic", 4, {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {0, 3}}, {true, true, true, true, true}},
      // The search from a follows a->b->c and finds c->a closing the cycle.
      {"cycle", 3, {{0, 1}, {1, 2}, {2, 0}}, {true, true, false}},
      {"loop", 2, {{0, 1}, {1, 1}}, {true, false}},
  };
  for (const Case &c : cases) {
    TestGraph t = makeGraph(c.nodeCount, c.edges);
    BooleanProperty selection(t.graph.get());
    select(t.graph.get(), selection);
    for (node n : t.nodes)
      EXPECT_TRUE(selection.getNodeValue(n)) << c.name;
    for (size_t i = 0; i < t.edges.size(); ++i)
      EXPECT_EQ(selection.getEdgeValue(t.edges[i]), c.selected[i]) << c.name << " edge " << i;
  }
}

TEST(SpanningDagSelection, ReversingAndReplacingTheUnselectedEdgesLeavesNoCycle) {
  std::mt19937 random(77);
  for (int round = 0; round < 200; ++round) {
    const unsigned n = 1 + random() % 12;
    std::vector<std::pair<unsigned, unsigned>> edges;
    const unsigned m = random() % (3 * n + 1);
    for (unsigned k = 0; k < m; ++k)
      edges.emplace_back(random() % n, random() % n); // loops and parallel edges included
    TestGraph t = makeGraph(n, edges);
    std::vector<edge> listed;
    AcyclicTest::acyclicTest(t.graph.get(), &listed);
    const std::set<edge> obstructions(listed.begin(), listed.end());

    BooleanProperty selection(t.graph.get());
    select(t.graph.get(), selection);
    for (node v : t.nodes)
      ASSERT_TRUE(selection.getNodeValue(v));
    for (edge e : t.edges)
      ASSERT_EQ(selection.getEdgeValue(e), obstructions.count(e) == 0) << "round " << round;

    // What the 3-D hierarchical layout does with the result.
    std::vector<edge> loops;
    for (edge e : t.edges) {
      if (selection.getEdgeValue(e))
        continue;
      const node s = t.graph->getEdgeSource(e);
      if (s != t.graph->getEdgeTarget(e)) {
        t.graph->reverseEdge(e);
        continue;
      }
      const node x = t.graph->addNode(), y = t.graph->addNode();
      t.graph->addEdge(s, x);
      t.graph->addEdge(x, y);
      t.graph->addEdge(s, y);
      loops.push_back(e);
    }
    for (edge e : loops)
      t.graph->delEdge(e);
    ASSERT_TRUE(AcyclicTest::isAcyclic(t.graph.get())) << "round " << round;
  }
}

TEST(SpanningDagSelection, RegisteredAsASelectionWithAnEmptyGroup) {
  auto it = BooleanProperty::factory->factoryByName.find("SpanningDag");
  ASSERT_NE(it, BooleanProperty::factory->factoryByName.end());
  EXPECT_EQ(it->second->getGroup(), "");
  EXPECT_EQ(it->second->getDate(), "01/12/1999");
}

} // namespace
