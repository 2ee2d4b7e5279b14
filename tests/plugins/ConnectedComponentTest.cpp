/*
 * Checks the "Connected Component" measure against a table of small graphs, then on an induced
 * sub-graph, twice in a row, with a cancelled reporter, on a million-node path and in its
 * registration. In the tables, edge direction is ignored, components are numbered from 0 by their
 * lowest node index, and each edge takes its component's number. A sub-graph run writes only its
 * own elements.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <ombrix/ombrix.h>

#include "TinyGraphs.h"

using namespace obx;

namespace {

// One row; edgeValues has one entry per edge, in the order of edges.
struct ComponentCase {
  const char *name;
  unsigned nodeCount;
  std::vector<std::pair<unsigned, unsigned>> edges;
  std::vector<double> nodeValues;
  std::vector<double> edgeValues;
};

void PrintTo(const ComponentCase &c, std::ostream *os) { *os << c.name; }

class ConnectedComponentCases : public ::testing::TestWithParam<ComponentCase> {};

TEST_P(ConnectedComponentCases, NumbersComponentsInFirstReachedOrder) {
  const ComponentCase &c = GetParam();
  TestGraph t = makeGraph(c.nodeCount, c.edges);
  DoubleProperty result(t.graph.get());
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("Connected Component", &result, msg));
  for (unsigned i = 0; i < c.nodeCount; ++i)
    EXPECT_EQ(result.getNodeValue(t.nodes[i]), c.nodeValues[i]) << "node " << i;
  for (unsigned i = 0; i < c.edges.size(); ++i)
    EXPECT_EQ(result.getEdgeValue(t.edges[i]), c.edgeValues[i]) << "edge " << i;
}

// In NumberGivenByFirstNodeOfComponent, nodes 0 and 2 form component 0 and nodes 1, 3 and 4 form
// component 1, though edge 4-3 comes first. Loops and parallel edges take their component's
// number.
INSTANTIATE_TEST_SUITE_P(
    Table, ConnectedComponentCases,
    ::testing::Values(
        ComponentCase{"Empty", 0, {}, {}, {}}, ComponentCase{"OneNode", 1, {}, {0}, {}},
        ComponentCase{"EdgeDirectionIgnored", 3, {{2, 0}}, {0, 1, 0}, {0}},
        ComponentCase{"IsolatedNodes", 3, {}, {0, 1, 2}, {}},
        ComponentCase{"LoopsAndParallelEdges", 3, {{1, 1}, {0, 2}, {2, 0}, {1, 1}}, {0, 1, 0}, {1, 0, 0, 1}},
        ComponentCase{"NumberGivenByFirstNodeOfComponent", 5, {{4, 3}, {1, 4}, {0, 2}}, {0, 1, 0, 1, 1}, {1, 1, 0}},
        ComponentCase{"ComponentReachedThroughLaterNodes", 4, {{3, 0}, {3, 2}}, {0, 1, 0, 0}, {0, 0}}),
    [](const ::testing::TestParamInfo<ComponentCase> &info) { return std::string(info.param.name); });

TEST(ConnectedComponent, SubGraphCountsOnlyItsOwnElements) {
  // Nodes 0 and 2 are joined through node 1, which the sub-graph leaves out.
  TestGraph t = makeGraph(4, {{0, 1}, {1, 2}, {2, 3}});
  std::set<node> kept = {t.nodes[0], t.nodes[2], t.nodes[3]};
  Graph *sub = inducedSubGraph(t.graph.get(), kept);
  DoubleProperty result(t.graph.get());
  result.setAllNodeValue(-5);
  result.setAllEdgeValue(-5);
  std::string msg;
  ASSERT_TRUE(sub->computeProperty("Connected Component", &result, msg));
  EXPECT_EQ(result.getNodeValue(t.nodes[0]), 0);
  // Without node 1 the sub-graph has components {0} and {2, 3}, numbered 0 and 1; edges 0 and 1
  // touch node 1 and so keep -5, like node 1.
  EXPECT_EQ(result.getNodeValue(t.nodes[2]), 1);
  EXPECT_EQ(result.getNodeValue(t.nodes[3]), 1);
  EXPECT_EQ(result.getEdgeValue(t.edges[2]), 1);
  EXPECT_EQ(result.getNodeValue(t.nodes[1]), -5);
  EXPECT_EQ(result.getEdgeValue(t.edges[0]), -5);
  EXPECT_EQ(result.getEdgeValue(t.edges[1]), -5);
}

// A run carries no state into the next, so the numbers come out the same.
TEST(ConnectedComponent, SecondRunGivesSameValues) {
  TestGraph t = makeGraph(6, {{5, 4}, {1, 2}, {0, 3}, {3, 5}});
  DoubleProperty first(t.graph.get()), second(t.graph.get());
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("Connected Component", &first, msg));
  ASSERT_TRUE(t.graph->computeProperty("Connected Component", &second, msg));
  for (node n : t.nodes)
    EXPECT_EQ(first.getNodeValue(n), second.getNodeValue(n));
}

TEST(ConnectedComponent, CancelledReporterIsNotConsulted) {
  TestGraph t = makeGraph(3, {{0, 1}});
  DoubleProperty result(t.graph.get());
  PluginProgress progress;
  progress.cancel();
  std::string msg;
  // A cancelled reporter neither stops nor fails the run: node 2, alone, still gets component 1.
  EXPECT_TRUE(t.graph->computeProperty("Connected Component", &result, msg, &progress));
  EXPECT_EQ(result.getNodeValue(t.nodes[2]), 1);
}

TEST(ConnectedComponent, MillionNodePathDoesNotExhaustTheStack) {
  const unsigned n = 1000000;
  TestGraph t = makePath(n);
  DoubleProperty result(t.graph.get());
  // Preset to -1 so that a node left unwritten would pull the minimum below 0; min and max of 0
  // mean every node joined one component.
  result.setAllNodeValue(-1);
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("Connected Component", &result, msg));
  EXPECT_EQ(result.getNodeValue(t.nodes.back()), 0);
  EXPECT_EQ(result.getNodeMax(), 0);
  EXPECT_EQ(result.getNodeMin(), 0);
}

TEST(ConnectedComponent, RegisteredWithItsMetadata) {
  ASSERT_NE(DoubleProperty::factory, nullptr);
  auto it = DoubleProperty::factory->factoryByName.find("Connected Component");
  ASSERT_NE(it, DoubleProperty::factory->factoryByName.end());
  EXPECT_EQ(it->second->getGroup(), "Component");
  EXPECT_EQ(it->second->getDate(), "01/07/2002");
  EXPECT_EQ(it->second->getInfo(), "Alpha");
  EXPECT_EQ(it->second->getRelease(), "1");
  EXPECT_EQ(it->second->getVersion(), "0");
}

} // namespace
