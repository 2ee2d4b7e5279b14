// "Cluster": the clustering coefficient over a chosen depth and the likeness of the coefficients
// at an edge's ends. A table of small graphs and "depth" entries, then agreement with Boost's
// local clustering coefficient on random simple graphs.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/clustering_coefficient.hpp>

#include <ombrix/ombrix.h>

#include "TinyGraphs.h"

using namespace obx;

namespace {

// One table row: the graph, the parameters given to "Cluster", and the expected values per node
// and per edge in creation order.
struct ClusterCase {
  const char *name;
  unsigned nodeCount;
  std::vector<std::pair<unsigned, unsigned>> edges;
  DataSet parameters;
  std::vector<double> nodeValues, edgeValues;
};

void PrintTo(const ClusterCase &c, std::ostream *os) { *os << c.name; }

// The same "depth" key stored as int, unsigned and double; the table shows int and unsigned read
// alike, while a double is ignored as if absent, leaving depth 1.
DataSet depthEntry(int depth) {
  DataSet set;
  set.set("depth", depth);
  return set;
}

DataSet unsignedDepth(unsigned int depth) {
  DataSet set;
  set.set("depth", depth);
  return set;
}

DataSet doubleDepth(double depth) {
  DataSet set;
  set.set("depth", depth);
  return set;
}

class ClusterCases : public ::testing::TestWithParam<ClusterCase> {};

TEST_P(ClusterCases, NodeAndEdgeValues) {
  const ClusterCase &c = GetParam();
  TestGraph t = makeGraph(c.nodeCount, c.edges);
  DoubleProperty result(t.graph.get());
  // Every value starts as something the measure never answers, so a value left untouched fails.
  result.setAllNodeValue(-5);
  result.setAllEdgeValue(-7);
  // A copy, because the row is const and computeProperty takes a non-const pointer.
  DataSet parameters = c.parameters;
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("Cluster", &result, msg, nullptr, &parameters)) << msg;
  for (size_t i = 0; i < t.nodes.size(); ++i)
    EXPECT_DOUBLE_EQ(result.getNodeValue(t.nodes[i]), c.nodeValues[i]) << "node " << i;
  for (size_t i = 0; i < t.edges.size(); ++i)
    EXPECT_DOUBLE_EQ(result.getEdgeValue(t.edges[i]), c.edgeValues[i]) << "edge " << i;
}

// The path a-b-c-d used by the "depth" rows.
const std::vector<std::pair<unsigned, unsigned>> PATH4 = {{0, 1}, {1, 2}, {2, 3}};
const double THIRD = 1.0 / 3;
// Likeness of 1/3 and 1, and of 2/3 and 1/3.
const double LIKE_THIRD_ONE = 1 - (2.0 / 3) / std::sqrt(1.0 / 9 + 1);
const double LIKE_TWO_THIRDS_THIRD = 1 - THIRD / std::sqrt(4.0 / 9 + 1.0 / 9);

INSTANTIATE_TEST_SUITE_P(
    Table, ClusterCases,
    ::testing::Values(
        ClusterCase{"Triangle", 3, {{0, 1}, {1, 2}, {2, 0}}, {}, {1, 1, 1}, {1, 1, 1}},
        ClusterCase{"Star", 4, {{0, 1}, {0, 2}, {0, 3}}, {}, {0, 0, 0, 0}, {0, 0, 0}},
        ClusterCase{"PathDepthTwo", 3, {{0, 1}, {1, 2}}, depthEntry(2), {1, 0, 1}, {0, 0}},
        ClusterCase{"Cycle4", 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, {}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        ClusterCase{"DepthZero", 3, {{0, 1}, {1, 2}, {2, 0}}, depthEntry(0), {0, 0, 0}, {0, 0, 0}},
        // c has four neighbours joined in a path p-q-r-s (3 of 6 pairs): 0.5; p's two
        // neighbours c and q are joined: 1.
        ClusterCase{"HalfBesideOne",
                    5,
                    {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {2, 3}, {3, 4}},
                    {},
                    {0.5, 1, 2.0 / 3, 2.0 / 3, 1},
                    {1 - 0.5 / std::sqrt(1.25), 1 - (1.0 / 6) / std::sqrt(0.25 + 4.0 / 9),
                     1 - (1.0 / 6) / std::sqrt(0.25 + 4.0 / 9), 1 - 0.5 / std::sqrt(1.25),
                     1 - THIRD / std::sqrt(1 + 4.0 / 9), 1, 1 - THIRD / std::sqrt(1 + 4.0 / 9)}},
        // The "depth" entry on a path a-b-c-d.
        ClusterCase{"NoEntryIsDepthOne", 4, PATH4, {}, {0, 0, 0, 0}, {0, 0, 0}},
        ClusterCase{"IntDepthTwo", 4, PATH4, depthEntry(2), {1, THIRD, THIRD, 1}, {LIKE_THIRD_ONE, 1, LIKE_THIRD_ONE}},
        ClusterCase{
            "UnsignedDepthTwo", 4, PATH4, unsignedDepth(2), {1, THIRD, THIRD, 1}, {LIKE_THIRD_ONE, 1, LIKE_THIRD_ONE}},
        ClusterCase{"NegativeDepthIsTheWholeComponent",
                    4,
                    PATH4,
                    depthEntry(-1),
                    {2.0 / 3, THIRD, THIRD, 2.0 / 3},
                    {LIKE_TWO_THIRDS_THIRD, 1, LIKE_TWO_THIRDS_THIRD}},
        ClusterCase{"EntryOfAnotherTypeIsAbsent", 4, PATH4, doubleDepth(2), {0, 0, 0, 0}, {0, 0, 0}},
        ClusterCase{"Empty", 0, {}, {}, {}, {}}),
    [](const ::testing::TestParamInfo<ClusterCase> &info) { return std::string(info.param.name); });

// At the default depth each node's value must equal Boost's local clustering coefficient on the
// same undirected graph.
TEST(ClusterMetric, DepthOneIsBoostsLocalClusteringCoefficient) {
  typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS> BoostGraph;
  std::mt19937 random(5);
  for (int round = 0; round < 100; ++round) {
    // From 1 to 30 nodes and up to 3n edge attempts, of which loops and duplicates are skipped.
    const unsigned n = 1 + random() % 30;
    const unsigned m = random() % (3 * n + 1);
    // The set rejects loops and repeated pairs in either direction, keeping the graph simple for
    // Boost.
    std::set<std::pair<unsigned, unsigned>> pairs; // a simple graph: no loop, one edge per pair
    std::vector<std::pair<unsigned, unsigned>> edges;
    BoostGraph reference(n);
    for (unsigned k = 0; k < m; ++k) {
      const unsigned a = random() % n, b = random() % n;
      if (a == b || !pairs.insert({std::min(a, b), std::max(a, b)}).second)
        continue;
      edges.emplace_back(a, b);
      boost::add_edge(a, b, reference);
    }
    TestGraph t = makeGraph(n, edges);
    DoubleProperty result(t.graph.get());
    std::string msg;
    ASSERT_TRUE(t.graph->computeProperty("Cluster", &result, msg));
    for (unsigned v = 0; v < n; ++v)
      ASSERT_DOUBLE_EQ(result.getNodeValue(t.nodes[v]), boost::clustering_coefficient(reference, v))
          << "round " << round << " node " << v;
  }
}

TEST(ClusterMetric, DeclaresDepthOnce) {
  // The "depth" parameter defaults to "1", and its help must give its type as int, its range as 1
  // to |G| and the sentence on the maximal depth of a cluster.
  const StructDef parameters = DoubleProperty::factory->getPluginParameters("Cluster");
  EXPECT_EQ(parameters.getDefValue("depth"), "1");
  const std::string help = parameters.getHelp("depth");
  EXPECT_NE(help.find("<FONT COLOR=\"red\">int<"), std::string::npos) << help;
  EXPECT_NE(help.find("<FONT COLOR=\"red\">[1 , |G|]<"), std::string::npos) << help;
  EXPECT_NE(help.find("This parameter defines the maximal depth of a computed cluster."), std::string::npos);
  auto it = DoubleProperty::factory->factoryByName.find("Cluster");
  ASSERT_NE(it, DoubleProperty::factory->factoryByName.end());
  EXPECT_EQ(it->second->getGroup(), "Graph");
  EXPECT_EQ(it->second->getInfo(), "Beta");
  EXPECT_EQ(it->second->getRelease(), "2");
}

} // namespace
