// "ReachableSubGraph": the nodes within a distance of the starting nodes, and every edge between
// two of them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <ombrix/GraphTools.h>

#include "RandomGraphs.h"

using namespace obx;

namespace {

// One row of the table: a graph given as an edge list over nodes in creation order, the indices of
// the starting nodes, the direction code and distance, and the expected value of every node and
// every edge, indexed in creation order.
struct ReachCase {
  const char *name;
  unsigned nodeCount;
  std::vector<std::pair<unsigned, unsigned>> edges;
  std::vector<unsigned> start;
  int direction, distance;
  std::vector<bool> nodes, edgeValues;
};

// Makes a failing parameter print as its case name rather than as the raw bytes of the struct.
void PrintTo(const ReachCase &c, std::ostream *os) { *os << c.name; }

class ReachableCases : public ::testing::TestWithParam<ReachCase> {};

// The directed path 0->1->2->3, whose edges are numbered 0, 1 and 2, shared by several rows.
const std::vector<std::pair<unsigned, unsigned>> path4 = {{0, 1}, {1, 2}, {2, 3}};

// The result starts true everywhere, so a false expectation only passes if the plug-in writes
// false to that element itself.
TEST_P(ReachableCases, SelectsTheBallsAndTheEdgesInside) {
  const ReachCase &c = GetParam();
  TestGraph t = makeGraph(c.nodeCount, c.edges);
  BooleanProperty start(t.graph.get());
  for (unsigned i : c.start)
    start.setNodeValue(t.nodes[i], true);
  DataSet set;
  // The data set holds a pointer to this local property, so the property must stay alive until
  // computeProperty returns.
  set.set("startingnodes", &start);
  set.set("direction", c.direction);
  set.set("distance", c.distance);
  BooleanProperty result(t.graph.get());
  result.setAllNodeValue(true);
  result.setAllEdgeValue(true);
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("ReachableSubGraph", &result, msg, nullptr, &set));
  for (unsigned i = 0; i < c.nodeCount; ++i)
    EXPECT_EQ(result.getNodeValue(t.nodes[i]), c.nodes[i]) << "node " << i;
  for (unsigned i = 0; i < c.edges.size(); ++i)
    EXPECT_EQ(result.getEdgeValue(t.edges[i]), c.edgeValues[i]) << "edge " << i;
}

// Worked rows: walking against the edges from 0 finds no in-edge, so only 0 is kept and no edge
// has both ends inside. Walking both ways from 2 for one step gives {1, 2, 3} and edges 1->2 and
// 2->3. Direction 7 behaves like 2. In the last row but one, 1->0 and the loop on 1 are selected
// only because both of their ends are inside, even though the walk never follows them.
INSTANTIATE_TEST_SUITE_P(
    Table, ReachableCases,
    ::testing::Values(
        ReachCase{"Empty", 0, {}, {}, 0, 5, {}, {}},
        ReachCase{"DistanceZeroKeepsTheStartsAndTheirEdges", 4, {{0, 1}, {1, 2}, {2, 0}}, {0, 1}, 0, 0,
                  {true, true, false, false}, {true, false, false}},
        ReachCase{"AlongEdges", 4, path4, {0}, 0, 2, {true, true, true, false}, {true, true, false}},
        ReachCase{"AgainstEdges", 4, path4, {0}, 1, 2, {true, false, false, false}, {false, false, false}},
        ReachCase{"BothWays", 4, path4, {2}, 2, 1, {false, true, true, true}, {false, true, true}},
        ReachCase{"OtherDirectionCodeWalksBothWays", 4, path4, {2}, 7, 1, {false, true, true, true}, {false, true, true}},
        ReachCase{"NegativeDistanceHasNoLimit", 4, path4, {1}, 0, -1, {false, true, true, true}, {false, true, true}},
        ReachCase{"UnionOverStarts", 5, {{0, 1}, {1, 2}, {3, 4}}, {0, 3}, 0, 1, {true, true, false, true, true},
                  {true, false, true}},
        ReachCase{"EdgesAgainstTheWalkAndLoopsInside", 3, {{0, 1}, {1, 0}, {1, 1}, {1, 2}}, {0}, 0, 1,
                  {true, true, false}, {true, true, true, false}},
        ReachCase{"NoStartingNode", 3, {{0, 1}}, {}, 2, 5, {false, false, false}, {false}}),
    [](const ::testing::TestParamInfo<ReachCase> &info) { return std::string(info.param.name); });

// The same property is both the input and the output. Starting at node 1 with the preset distance
// 5 on an 8-node path gives nodes 1 to 6. Edge 0 (0->1) and edge 6 (6->7) each have one end
// outside, while edge 5 (5->6) lies inside.
TEST(ReachableSubGraph, StartsFromTheSelectionItWritesInto) {
  // Run into "viewSelection" from "viewSelection" (presets: along edges, distance 5).
  TestGraph t = makePath(8);
  BooleanProperty *selection = t.graph->getLocalProperty<BooleanProperty>("viewSelection");
  selection->setNodeValue(t.nodes[1], true);
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("ReachableSubGraph", selection, msg));
  for (unsigned i = 0; i < 8; ++i)
    EXPECT_EQ(selection->getNodeValue(t.nodes[i]), i >= 1 && i <= 6) << "node " << i;
  EXPECT_FALSE(selection->getEdgeValue(t.edges[0]));
  EXPECT_TRUE(selection->getEdgeValue(t.edges[5]));
  EXPECT_FALSE(selection->getEdgeValue(t.edges[6]));
}

// Three runs in turn. With no data set, the plug-in falls back to a "viewSelection" that it
// creates, all false. With a null entry, it does not fall back even when "viewSelection" marks
// every node. With a property of another class, it takes no starting node.
TEST(ReachableSubGraph, WithoutAStartingPropertyNothingIsSelected) {
  TestGraph t = makePath(3);
  BooleanProperty result(t.graph.get());
  result.setAllNodeValue(true);
  result.setAllEdgeValue(true);
  std::string msg;
  // No parameter set: "viewSelection" is made on the graph, all false.
  ASSERT_TRUE(t.graph->computeProperty("ReachableSubGraph", &result, msg));
  EXPECT_TRUE(t.graph->hasLocalProperty("viewSelection"));
  EXPECT_FALSE(result.getNodeValue(t.nodes[0]));
  EXPECT_FALSE(result.getEdgeValue(t.edges[0]));
  // An entry holding no property selects nothing, even with "viewSelection" marked.
  t.graph->getProperty<BooleanProperty>("viewSelection")->setAllNodeValue(true);
  // Reset so that the falses checked below can only come from the second run.
  result.setAllNodeValue(true);
  DataSet set;
  set.set("startingnodes", static_cast<BooleanProperty *>(nullptr));
  ASSERT_TRUE(t.graph->computeProperty("ReachableSubGraph", &result, msg, nullptr, &set));
  EXPECT_FALSE(result.getNodeValue(t.nodes[0]));
  EXPECT_FALSE(result.getNodeValue(t.nodes[2]));
  // So does an entry holding a property of another class.
  DoubleProperty notASelection(t.graph.get());
  set.set("startingnodes", &notASelection);
  result.setAllNodeValue(true);
  ASSERT_TRUE(t.graph->computeProperty("ReachableSubGraph", &result, msg, nullptr, &set));
  EXPECT_FALSE(result.getNodeValue(t.nodes[0]));
}

// The direction help is pinned verbatim. The distance help row shows a default of 10, while the
// parameter's actual default value is "5". Both are checked separately.
TEST(ReachableSubGraph, HelpTextsKeepTheirOwnDefaultRows) {
  const StructDef params = BooleanProperty::factory->getPluginParameters("ReachableSubGraph");
  EXPECT_EQ(params.getHelp("direction"),
            "<table><tr><td><table CELLSPACING=1 bgcolor=\"#EEEEEE\"><tr><td><b>type</b></td><td><FONT "
            "COLOR=\"red\">int</td></tr><tr><td><b>values</b></td><td><FONT COLOR=\"red\">{0,1,2}</td></"
            "tr><tr><td><b>default</b></td><td><FONT COLOR=\"red\">0</td></tr></table></td><td>This parameter "
            "defines the navigation direction. Following values are corrects :<ul><li>0: follow ouput edges "
            "(directed);</li><li>1: follow input edges (reverse-directed);</li><li>2: all edges "
            "(undirected).</li></ul></td></tr></table>");
  EXPECT_EQ(params.getDefValue("distance"), "5");
  EXPECT_NE(params.getHelp("distance").find("<b>default</b></td><td><FONT COLOR=\"red\">10<"), std::string::npos);
  EXPECT_NE(params.getHelp("startingnodes").find("<FONT COLOR=\"red\">\"viewSelection\"<"), std::string::npos);
}

// The starting nodes are the graph's own nodes that the selection marks, whether the selection
// lists its marks (default false) or marks by default (default true): path 0->1->2->3, starting
// from 0 and 1, one step along the edges; the sub-graph holds 1, 2, 3 and their two edges.
TEST(ReachableSubGraph, StartsFromTheGraphsOwnMarkedNodesWhateverTheDefault) {
  // Four runs: on the root graph or on the sub-graph induced by nodes 1 to 3, each with the start
  // property defaulting to false or to true.
  for (bool onSubGraph : {false, true})
    for (bool markedByDefault : {false, true}) {
      TestGraph t = makeGraph(4, path4);
      Graph *g = t.graph.get();
      if (onSubGraph)
        g = inducedSubGraph(g, {t.nodes[1], t.nodes[2], t.nodes[3]});
      // The start property is built on the root graph, so it also marks node 0. On the sub-graph,
      // node 0 is not the graph's own node, so only node 1 starts, reaching 2 in one step.
      BooleanProperty start(t.graph.get());
      // The default is set first and every node is then overwritten, so the marks are identical in
      // both runs and only the property's default differs.
      start.setAllNodeValue(markedByDefault);
      for (unsigned i = 0; i < 4; ++i)
        start.setNodeValue(t.nodes[i], i < 2);
      DataSet set;
      set.set("startingnodes", &start);
      set.set("distance", 1);
      BooleanProperty result(t.graph.get());
      std::string msg;
      ASSERT_TRUE(g->computeProperty("ReachableSubGraph", &result, msg, nullptr, &set));
      // Root graph: starts 0 and 1 reach 2, so edges 0->1 and 1->2 lie inside. Sub-graph: nodes 1
      // and 2 only, so only edge 1->2 lies inside.
      const std::vector<bool> nodes = onSubGraph ? std::vector<bool>{false, true, true, false}
                                                 : std::vector<bool>{true, true, true, false};
      const std::vector<bool> edges = onSubGraph ? std::vector<bool>{false, true, false}
                                                 : std::vector<bool>{true, true, false};
      for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(result.getNodeValue(t.nodes[i]), nodes[i])
            << "sub-graph " << onSubGraph << ", default " << markedByDefault << ", node " << i;
      for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(result.getEdgeValue(t.edges[i]), edges[i])
            << "sub-graph " << onSubGraph << ", default " << markedByDefault << ", edge " << i;
    }
}

// Checks the result against a reference built independently: a node is expected when its distance
// from some start, in the given direction, is within the limit. An edge is expected when both of
// its ends are.
TEST(ReachableSubGraph, EqualsTheUnionOfDistanceBallsOnRandomGraphs) {
  // The last rounds are large and sparse: a few starting nodes reach a handful of nodes spread
  // over many ids at first, then more than a thousand.
  std::mt19937 rng(63);
  for (int round = 0; round < 44; ++round) {
    // Rounds 40 to 43 use 3000 nodes and 3750 edges, marking about one node in 500 as a start.
    // Smaller rounds use 1 to 30 nodes, up to 2n edges, and about one start in 6.
    const bool large = round >= 40;
    const unsigned n = large ? 3000 : 1 + rng() % 30;
    TestGraph t = makeRandomGraph(rng, n, large ? n + n / 4 : rng() % (2 * n + 1));
    BooleanProperty start(t.graph.get());
    std::vector<node> starts;
    for (node v : t.nodes)
      if (rng() % (large ? 500 : 6) == 0) {
        start.setNodeValue(v, true);
        starts.push_back(v);
      }
    for (int direction : {0, 1, 2}) {
      for (int distance : {-1, 0, 1, 3, 8}) {
        // Indexed by node id, which relies on a fresh graph numbering its n nodes 0 to n-1.
        std::vector<bool> expected(n, false);
        for (node s : starts) {
          MutableContainer<unsigned int> d;
          maxDistance(t.graph.get(), s, d, direction);
          // Distance -1 is cast to the largest unsigned value, so it sets no limit. A distance of
          // n or more cannot be a path length in an n-node graph, so it stands for an unreached
          // node.
          for (node m : t.nodes)
            if (d.get(m.id) <= static_cast<unsigned int>(distance) && d.get(m.id) < n)
              expected[m.id] = true;
        }
        DataSet set;
        set.set("startingnodes", &start);
        set.set("direction", direction);
        set.set("distance", distance);
        BooleanProperty result(t.graph.get());
        std::string msg;
        ASSERT_TRUE(t.graph->computeProperty("ReachableSubGraph", &result, msg, nullptr, &set));
        for (node m : t.nodes)
          ASSERT_EQ(result.getNodeValue(m), expected[m.id])
              << "round " << round << ", direction " << direction << ", distance " << distance;
        // An edge belongs to the sub-graph exactly when both of its ends do.
        for (edge e : t.edges)
          ASSERT_EQ(result.getEdgeValue(e), expected[t.graph->getEdgeSource(e).id] &&
                                                expected[t.graph->getEdgeTarget(e).id]);
      }
    }
  }
}

} // namespace
