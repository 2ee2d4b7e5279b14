// "Induced sub-graph", "Loop Selection" and "Multiple edge".
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <ombrix/SimpleTest.h>

#include "RandomGraphs.h"

using namespace obx;

namespace {

// a->b, b->c, c->a, b->a, a->a, c->c over a = 0, b = 1, c = 2.
const std::vector<std::pair<unsigned, unsigned>> sample = {{0, 1}, {1, 2}, {2, 0}, {1, 0}, {0, 0}, {2, 2}};

TEST(InducedSubGraph, SelectsTheSetAndTheEdgesBetweenItsNodes) {
  struct Case {
    const char *name;
    std::vector<unsigned> set;
    std::vector<bool> nodes, edges;
  } cases[] = {
      {"TwoNodesWithTheirLoop", {0, 1}, {true, true, false}, {true, false, false, true, true, false}},
      {"Everything", {0, 1, 2}, {true, true, true}, {true, true, true, true, true, true}},
      {"EmptySet", {}, {false, false, false}, {false, false, false, false, false, false}},
  };
  for (const Case &c : cases) {
    TestGraph t = makeGraph(3, sample);
    BooleanProperty nodes(t.graph.get());
    for (unsigned i : c.set)
      nodes.setNodeValue(t.nodes[i], true);
    BooleanProperty result(t.graph.get());
    result.setAllNodeValue(true);
    result.setAllEdgeValue(true);
    DataSet set;
    set.set("Nodes", &nodes);
    std::string msg;
    ASSERT_TRUE(t.graph->computeProperty("Induced sub-graph", &result, msg, nullptr, &set)) << c.name;
    for (unsigned i = 0; i < 3; ++i)
      EXPECT_EQ(result.getNodeValue(t.nodes[i]), c.nodes[i]) << c.name << ", node " << i;
    for (unsigned i = 0; i < sample.size(); ++i)
      EXPECT_EQ(result.getEdgeValue(t.edges[i]), c.edges[i]) << c.name << ", edge " << i;
  }
}

TEST(InducedSubGraph, ExtendsTheSelectionItWritesInto) {
  // No parameter set: "viewSelection" into "viewSelection" keeps {a, b} and adds their edges.
  TestGraph t = makeGraph(3, sample);
  BooleanProperty *selection = t.graph->getLocalProperty<BooleanProperty>("viewSelection");
  selection->setNodeValue(t.nodes[0], true);
  selection->setNodeValue(t.nodes[1], true);
  selection->setEdgeValue(t.edges[1], true); // an edge leaving the set is dropped
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("Induced sub-graph", selection, msg));
  const std::vector<bool> edges = {true, false, false, true, true, false};
  for (unsigned i = 0; i < sample.size(); ++i)
    EXPECT_EQ(selection->getEdgeValue(t.edges[i]), edges[i]) << "edge " << i;
  EXPECT_TRUE(selection->getNodeValue(t.nodes[1]));
  EXPECT_FALSE(selection->getNodeValue(t.nodes[2]));
}

// The set is the graph's own nodes that the selection marks, whether it lists its marks (default
// false) or marks by default (default true); the sub-graph holds b and c and the edge b->c.
TEST(InducedSubGraph, TakesTheGraphsOwnMarkedNodesWhateverTheDefault) {
  for (bool onSubGraph : {false, true})
    for (bool markedByDefault : {false, true}) {
      TestGraph t = makeGraph(3, sample);
      Graph *g = t.graph.get();
      if (onSubGraph)
        g = inducedSubGraph(g, {t.nodes[1], t.nodes[2]});
      BooleanProperty nodes(t.graph.get());
      nodes.setAllNodeValue(markedByDefault);
      for (unsigned i = 0; i < 3; ++i)
        nodes.setNodeValue(t.nodes[i], i < 2); // {a, b}
      DataSet set;
      set.set("Nodes", &nodes);
      BooleanProperty result(t.graph.get());
      std::string msg;
      ASSERT_TRUE(g->computeProperty("Induced sub-graph", &result, msg, nullptr, &set));
      const std::vector<bool> expectedNodes = {!onSubGraph, true, false};
      const std::vector<bool> expectedEdges =
          onSubGraph ? std::vector<bool>(6, false) : std::vector<bool>{true, false, false, true, true, false};
      for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(result.getNodeValue(t.nodes[i]), expectedNodes[i])
            << "sub-graph " << onSubGraph << ", default " << markedByDefault << ", node " << i;
      for (unsigned i = 0; i < sample.size(); ++i)
        EXPECT_EQ(result.getEdgeValue(t.edges[i]), expectedEdges[i])
            << "sub-graph " << onSubGraph << ", default " << markedByDefault << ", edge " << i;
    }
}

TEST(InducedSubGraph, AbsentOrNullNodeSetReadsViewSelection) {
  TestGraph t = makeGraph(3, sample);
  BooleanProperty result(t.graph.get());
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("Induced sub-graph", &result, msg));
  ASSERT_TRUE(t.graph->hasLocalProperty("viewSelection")); // made on the graph, all false
  EXPECT_FALSE(result.getNodeValue(t.nodes[0]));
  t.graph->getProperty<BooleanProperty>("viewSelection")->setNodeValue(t.nodes[2], true);
  DataSet set;
  set.set("Nodes", static_cast<BooleanProperty *>(nullptr));
  ASSERT_TRUE(t.graph->computeProperty("Induced sub-graph", &result, msg, nullptr, &set));
  EXPECT_TRUE(result.getNodeValue(t.nodes[2]));
  EXPECT_TRUE(result.getEdgeValue(t.edges[5]));
  EXPECT_FALSE(result.getEdgeValue(t.edges[2]));
}

TEST(LoopSelection, SelectsTheLoopsAndNoNode) {
  TestGraph t = makeGraph(3, sample);
  BooleanProperty result(t.graph.get());
  result.setAllNodeValue(true);
  result.setAllEdgeValue(true);
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("Loop Selection", &result, msg));
  const std::vector<bool> edges = {false, false, false, false, true, true};
  for (unsigned i = 0; i < sample.size(); ++i)
    EXPECT_EQ(result.getEdgeValue(t.edges[i]), edges[i]) << "edge " << i;
  for (node n : t.nodes)
    EXPECT_FALSE(result.getNodeValue(n));
}

TEST(LoopSelection, OnASubGraphWritesOnlyItsOwnEdges) {
  TestGraph t = makeGraph(3, sample);
  Graph *sub = inducedSubGraph(t.graph.get(), {t.nodes[0], t.nodes[1]});
  BooleanProperty result(t.graph.get());
  result.setAllNodeValue(true);
  result.setAllEdgeValue(true);
  std::string msg;
  ASSERT_TRUE(sub->computeProperty("Loop Selection", &result, msg));
  EXPECT_FALSE(result.getNodeValue(t.nodes[2])); // every node value of the property
  EXPECT_FALSE(result.getEdgeValue(t.edges[0]));
  EXPECT_TRUE(result.getEdgeValue(t.edges[4]));
  EXPECT_TRUE(result.getEdgeValue(t.edges[1])); // outside the sub-graph: kept
  EXPECT_TRUE(result.getEdgeValue(t.edges[2]));
}

TEST(LoopSelection, OverAnEarlierSelectionWithFalseByDefault) {
  // The selection holds a few true edges over the default false (an earlier run, a user's
  // choice): stale non-loops are cleared, loops set whatever they held, and a run on a sub-graph
  // leaves the edges outside it.
  struct Row {
    const char *name;
    bool onSubGraph;
    std::vector<bool> expected;
  } rows[] = {
      {"root", false, {false, false, false, false, true, true}},
      {"sub-graph of a and b", true, {false, true, false, false, true, true}},
  };
  for (const Row &r : rows) {
    TestGraph t = makeGraph(3, sample);
    Graph *sub = inducedSubGraph(t.graph.get(), {t.nodes[0], t.nodes[1]});
    BooleanProperty result(t.graph.get());
    for (unsigned i : {0u, 1u, 5u}) // two non-loops (a->b inside, b->c outside) and the loop c->c
      result.setEdgeValue(t.edges[i], true);
    result.setNodeValue(t.nodes[1], true);
    std::string msg;
    ASSERT_TRUE((r.onSubGraph ? sub : t.graph.get())->computeProperty("Loop Selection", &result, msg)) << r.name;
    for (unsigned i = 0; i < sample.size(); ++i)
      EXPECT_EQ(result.getEdgeValue(t.edges[i]), r.expected[i]) << r.name << ", edge " << i;
    for (node n : t.nodes)
      EXPECT_FALSE(result.getNodeValue(n)) << r.name;
  }
}

// Over several blocks of edges, on the root and on a sub-graph whose edges joined in shuffled
// order, over an earlier selection of random edges (loops or not, inside the graph or not):
// the graph's edges end selected exactly when they are loops, the others keep their values.
TEST(LoopSelection, ManyEdgesOverARandomEarlierSelection) {
  std::mt19937 rng(77);
  for (int round = 0; round < 4; ++round) {
    TestGraph t = makeRandomGraph(rng, 60, 5000); // about one edge in sixty is a loop
    std::vector<edge> order(t.edges);
    std::shuffle(order.begin(), order.end(), rng);
    order.resize(3000);
    Graph *sub = newSubGraph(t.graph.get(), "shuffled");
    for (edge e : order)
      sub->addExistingEdge(e);
    Graph *g = round % 2 ? sub : t.graph.get();
    BooleanProperty result(t.graph.get());
    std::vector<bool> before(t.edges.size());
    for (size_t i = 0; i < t.edges.size(); ++i) {
      before[i] = rng() % (round < 2 ? 3 : 200) == 0; // held densely, then sparsely
      result.setEdgeValue(t.edges[i], before[i]);
    }
    std::string msg;
    ASSERT_TRUE(g->computeProperty("Loop Selection", &result, msg));
    for (size_t i = 0; i < t.edges.size(); ++i) {
      const edge e = t.edges[i];
      const bool expected = g->hasEdge(e) ? t.graph->getEdgeSource(e) == t.graph->getEdgeTarget(e) : before[i];
      ASSERT_EQ(result.getEdgeValue(e), expected) << "round " << round << ", edge " << e.id;
    }
  }
}

TEST(MultipleEdge, SelectsExactlyTheListedMultipleEdges) {
  std::mt19937 rng(64);
  for (int round = 0; round < 30; ++round) {
    const unsigned n = 1 + rng() % 8;
    TestGraph t = makeRandomGraph(rng, n, rng() % (3 * n));
    std::vector<edge> listed;
    SimpleTest::simpleTest(t.graph.get(), &listed, nullptr);
    const std::set<edge> multiple(listed.begin(), listed.end());
    BooleanProperty result(t.graph.get());
    result.setAllNodeValue(true);
    result.setAllEdgeValue(true);
    std::string msg;
    ASSERT_TRUE(t.graph->computeProperty("Multiple edge", &result, msg));
    for (edge e : t.edges)
      EXPECT_EQ(result.getEdgeValue(e), multiple.count(e) == 1) << "round " << round << ", edge " << e.id;
    for (node v : t.nodes)
      EXPECT_FALSE(result.getNodeValue(v));
  }
  // A simple graph: nothing; a->b, b->a and a second a->b: the two later ones.
  TestGraph simple = makePath(4);
  BooleanProperty result(simple.graph.get());
  std::string msg;
  ASSERT_TRUE(simple.graph->computeProperty("Multiple edge", &result, msg));
  for (edge e : simple.edges)
    EXPECT_FALSE(result.getEdgeValue(e));
  TestGraph pair = makeGraph(2, {{0, 1}, {1, 0}, {0, 1}, {1, 1}});
  BooleanProperty pairResult(pair.graph.get());
  ASSERT_TRUE(pair.graph->computeProperty("Multiple edge", &pairResult, msg));
  EXPECT_FALSE(pairResult.getEdgeValue(pair.edges[0]));
  EXPECT_TRUE(pairResult.getEdgeValue(pair.edges[1]));
  EXPECT_TRUE(pairResult.getEdgeValue(pair.edges[2]));
  EXPECT_FALSE(pairResult.getEdgeValue(pair.edges[3]));
}

} // namespace
