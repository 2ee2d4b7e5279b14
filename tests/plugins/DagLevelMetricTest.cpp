/*
 * Checks the "DagLevel" measure. In the tables, a node's value is the number of edges on the
 * longest directed path reaching it from a node with no incoming edge. Edges keep their values and
 * msg is emptied on success. Any directed cycle, a loop included, makes the run fail with a fixed
 * message, and a sub-graph run sees only its own nodes and edges.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <ombrix/ombrix.h>

#include "TinyGraphs.h"

using namespace obx;

namespace {

struct LevelCase {
  const char *name;
  unsigned nodeCount;
  std::vector<std::pair<unsigned, unsigned>> edges;
  std::vector<double> levels;
};

void PrintTo(const LevelCase &c, std::ostream *os) { *os << c.name; }

class DagLevelCases : public ::testing::TestWithParam<LevelCase> {};

TEST_P(DagLevelCases, LongestPathFromASource) {
  const LevelCase &c = GetParam();
  TestGraph t = makeGraph(c.nodeCount, c.edges);
  DoubleProperty result(t.graph.get());
  // -7 on every edge checks that the run writes no edge value.
  result.setAllEdgeValue(-7);
  std::string msg = "left over";
  ASSERT_TRUE(t.graph->computeProperty("DagLevel", &result, msg)) << msg;
  EXPECT_EQ(msg, "");
  for (unsigned i = 0; i < c.nodeCount; ++i)
    EXPECT_EQ(result.getNodeValue(t.nodes[i]), c.levels[i]) << "node " << i;
  for (edge e : t.edges)
    EXPECT_EQ(result.getEdgeValue(e), -7);
}

// In LongerPathDecides, node 2 is reached by 0 to 2 and by 0 to 1 to 2, and takes 2, the longer;
// in TwoChainsMeet, node 3 has no incoming edge and reads 0.
INSTANTIATE_TEST_SUITE_P(
    Table, DagLevelCases,
    ::testing::Values(LevelCase{"Empty", 0, {}, {}}, LevelCase{"OneNode", 1, {}, {0}},
                      LevelCase{"LongerPathDecides", 3, {{0, 1}, {1, 2}, {0, 2}}, {0, 1, 2}},
                      LevelCase{"TwoChainsMeet", 4, {{0, 1}, {1, 2}, {3, 2}}, {0, 1, 2, 0}},
                      LevelCase{"ParallelEdges", 2, {{0, 1}, {0, 1}}, {0, 1}},
                      LevelCase{"Diamond", 4, {{0, 1}, {0, 2}, {1, 3}, {2, 3}}, {0, 1, 1, 2}},
                      LevelCase{"DiamondInsertedInReverse", 4, {{3, 2}, {3, 1}, {2, 0}, {1, 0}}, {2, 1, 1, 0}},
                      LevelCase{"ChainInsertedInReverse", 5, {{4, 3}, {3, 2}, {2, 1}, {1, 0}}, {4, 3, 2, 1, 0}},
                      LevelCase{"SourceWithOutgoingEdgesOnly", 3, {{2, 0}, {2, 1}}, {1, 1, 0}}),
    [](const ::testing::TestParamInfo<LevelCase> &info) { return std::string(info.param.name); });

TEST(DagLevelMetric, RefusesEveryCycle) {
  const std::vector<std::vector<std::pair<unsigned, unsigned>>> cyclic = {
      {{0, 1}, {1, 0}},                 // two nodes
      {{0, 1}, {2, 3}, {3, 4}, {4, 2}}, // in a part apart from the rest
      {{0, 1}, {1, 1}},                 // a loop
  };
  for (const auto &edges : cyclic) {
    TestGraph t = makeGraph(5, edges);
    DoubleProperty result(t.graph.get());
    result.setAllNodeValue(-1);
    std::string msg;
    EXPECT_FALSE(t.graph->computeProperty("DagLevel", &result, msg));
    EXPECT_EQ(msg, "The Graph must be a acylic");
    // Node 0 keeps -1, so a refused run writes no value there.
    EXPECT_EQ(result.getNodeValue(t.nodes[0]), -1);
  }
}

TEST(DagLevelMetric, SubGraphIgnoresOutsideEdgesAndElements) {
  // The parent has a cycle through x; the sub-graph on a, b, c has none.
  TestGraph t = makeGraph(4, {{3, 0}, {0, 1}, {1, 2}, {3, 2}, {2, 3}});
  Graph *sub = inducedSubGraph(t.graph.get(), {t.nodes[0], t.nodes[1], t.nodes[2]});
  DoubleProperty result(t.graph.get());
  result.setAllNodeValue(-3);
  std::string msg;
  // The root holds the cycle 2 to 3 to 2 and is refused; the sub-graph on nodes 0, 1 and 2 has
  // only the chain and passes.
  EXPECT_FALSE(t.graph->computeProperty("DagLevel", &result, msg));
  ASSERT_TRUE(sub->computeProperty("DagLevel", &result, msg)) << msg;
  EXPECT_EQ(result.getNodeValue(t.nodes[0]), 0);
  EXPECT_EQ(result.getNodeValue(t.nodes[1]), 1);
  EXPECT_EQ(result.getNodeValue(t.nodes[2]), 2);
  // Node 3 lies outside the sub-graph and keeps -3.
  EXPECT_EQ(result.getNodeValue(t.nodes[3]), -3);
}

TEST(DagLevelMetric, MillionNodeChain) {
  const unsigned n = 1000000;
  TestGraph t = makePath(n);
  DoubleProperty result(t.graph.get());
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("DagLevel", &result, msg));
  // On a chain the level equals the index: the last node reads n - 1 and the middle one n / 2.
  EXPECT_EQ(result.getNodeValue(t.nodes.back()), n - 1);
  EXPECT_EQ(result.getNodeValue(t.nodes[n / 2]), n / 2);
}

TEST(DagLevelMetric, RegisteredWithItsMetadata) {
  auto it = DoubleProperty::factory->factoryByName.find("DagLevel");
  ASSERT_NE(it, DoubleProperty::factory->factoryByName.end());
  EXPECT_EQ(it->second->getGroup(), "Tree");
  EXPECT_EQ(it->second->getDate(), "10/03/2000");
  EXPECT_EQ(it->second->getInfo(), "Alpha");
}

} // namespace
