// "Kruskal": a minimum spanning tree by ascending edge weight, ties in edge order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/kruskal_min_spanning_tree.hpp>

#include "RandomGraphs.h"

using namespace obx;

namespace {

// Used as a weight in the two table cases about where such edges fall in the order.
const double nan = std::numeric_limits<double>::quiet_NaN();

/// Kruskal's method as first described: a class number per node, a stable sort of the edges by
/// weight, and every node of the target's class relabelled with the source's class at each union.
std::vector<bool> relabellingTree(const TestGraph &t, DoubleProperty *weight) {
  // Starts each node in its own class, numbered by its index. While more than one class remains,
  // it takes the next sorted edge whose ends lie in different classes, marks it and merges the
  // classes. Triangle with weights 1, 2, 3: edge 0 merges {0} and {1}, edge 1 brings in node 2,
  // the count reaches 1 and edge 2 stays false. The graph must be connected, or list.at runs past
  // the end and throws. selected is indexed by e.id, as the caller reads it.
  Graph *g = t.graph.get();
  std::map<int, int> classOf;
  int classCount = static_cast<int>(t.nodes.size());
  for (size_t i = 0; i < t.nodes.size(); ++i)
    classOf[static_cast<int>(t.nodes[i].id)] = static_cast<int>(i);
  std::vector<edge> list = t.edges;
  // A stable sort keeps equal weights in edge order, which is the tie rule the plugin is compared
  // against.
  std::stable_sort(list.begin(), list.end(),
                   [weight](edge a, edge b) { return weight->getEdgeValue(a) < weight->getEdgeValue(b); });
  std::vector<bool> selected(t.edges.size(), false);
  size_t next = 0;
  while (classCount > 1) {
    edge e;
    do {
      e = list.at(next++);
    } while (classOf[g->getEdgeSource(e).id] == classOf[g->getEdgeTarget(e).id]);
    selected[e.id] = true;
    const int source = classOf[g->getEdgeSource(e).id], target = classOf[g->getEdgeTarget(e).id];
    // Relabels every node of the target class, so each union costs one pass over all nodes.
    for (auto &entry : classOf)
      if (entry.second == target)
        entry.second = source;
    --classCount;
  }
  return selected;
}

// Gives an independent total through Boost's undirected Kruskal, using node ids as vertex indices.
// Only the total is compared, because with ties Boost may pick different edges of equal weight.
double boostTreeWeight(const TestGraph &t, DoubleProperty *weight) {
  typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                boost::property<boost::edge_weight_t, double>>
      BoostGraph;
  BoostGraph bg(t.nodes.size());
  for (edge e : t.edges)
    boost::add_edge(t.graph->getEdgeSource(e).id, t.graph->getEdgeTarget(e).id, weight->getEdgeValue(e), bg);
  std::vector<boost::graph_traits<BoostGraph>::edge_descriptor> tree;
  boost::kruskal_minimum_spanning_tree(bg, std::back_inserter(tree));
  double total = 0;
  for (const auto &e : tree)
    total += boost::get(boost::edge_weight, bg, e);
  return total;
}

struct KruskalCase {
  const char *name;
  unsigned nodeCount;
  std::vector<std::pair<unsigned, unsigned>> edges;
  std::vector<double> weights; // into "viewMetric"; none leaves the graph without it
  // One flag per edge, in the order of edges.
  std::vector<bool> expected;
};

// Lets googletest print a parameter by its name.
void PrintTo(const KruskalCase &c, std::ostream *os) { *os << c.name; }

class KruskalCases : public ::testing::TestWithParam<KruskalCase> {};

// msg starts as "stale" to show that a successful run clears it. The result also marks every node
// true.
TEST_P(KruskalCases, SelectsTheLightestJoiningEdges) {
  const KruskalCase &c = GetParam();
  TestGraph t = makeGraph(c.nodeCount, c.edges);
  if (!c.weights.empty()) {
    DoubleProperty *metric = t.graph->getLocalProperty<DoubleProperty>("viewMetric");
    for (size_t i = 0; i < c.weights.size(); ++i)
      metric->setEdgeValue(t.edges[i], c.weights[i]);
  }
  BooleanProperty result(t.graph.get());
  std::string msg = "stale";
  ASSERT_TRUE(t.graph->computeProperty("Kruskal", &result, msg));
  EXPECT_EQ(msg, "");
  for (unsigned i = 0; i < c.edges.size(); ++i)
    EXPECT_EQ(result.getEdgeValue(t.edges[i]), c.expected[i]) << "edge " << i;
  for (node n : t.nodes)
    EXPECT_TRUE(result.getNodeValue(n));
}

// With equal or absent weights, ties follow edge order. In EqualWeightsKeepEdgeOrder, 0-1, 1-2 and
// 2-3 are taken, and the repeat 1-0 and the closing 0-2 are skipped. In NotANumberTakenWhenNeeded,
// the edge of weight 1 joins nodes 1 and 2, and the parallel edge of weight 2 adds nothing. The
// NaN edge is the only link to node 0, so it is taken. The lambda names each instance after its
// case.
INSTANTIATE_TEST_SUITE_P(
    Table, KruskalCases,
    ::testing::Values(
        KruskalCase{"Empty", 0, {}, {}, {}}, KruskalCase{"OneNode", 1, {}, {}, {}},
        KruskalCase{"Triangle", 3, {{0, 1}, {1, 2}, {2, 0}}, {1, 2, 3}, {true, true, false}},
        KruskalCase{"DirectionsPlayNoPart", 3, {{1, 0}, {2, 1}, {0, 2}}, {3, 1, 2}, {false, true, true}},
        KruskalCase{"EqualWeightsKeepEdgeOrder",
                    4,
                    {{0, 1}, {1, 0}, {1, 2}, {0, 2}, {2, 3}},
                    {},
                    {true, false, true, false, true}},
        KruskalCase{"ParallelEdgesLighterWins", 2, {{0, 1}, {1, 0}}, {5, 1}, {false, true}},
        KruskalCase{"LoopNeverSelected", 2, {{0, 0}, {0, 1}}, {0, 5}, {false, true}},
        KruskalCase{"NotANumberComesLast", 3, {{0, 1}, {1, 2}, {2, 0}}, {nan, 3, 2}, {false, true, true}},
        KruskalCase{"NotANumberTakenWhenNeeded", 3, {{0, 1}, {1, 2}, {1, 2}}, {nan, 1, 2}, {true, true, false}}),
    [](const ::testing::TestParamInfo<KruskalCase> &info) { return std::string(info.param.name); });

// A disconnected graph fails with that message, and the values already in the result stay as they
// were.
TEST(Kruskal, RefusesAGraphThatIsNotConnected) {
  TestGraph t = makeGraph(4, {{0, 1}, {2, 3}});
  BooleanProperty result(t.graph.get());
  result.setNodeValue(t.nodes[2], true);
  result.setEdgeValue(t.edges[1], true);
  std::string msg;
  EXPECT_FALSE(t.graph->computeProperty("Kruskal", &result, msg));
  EXPECT_EQ(msg, "The Graph must be connected");
  EXPECT_TRUE(result.getNodeValue(t.nodes[2]));
  EXPECT_FALSE(result.getNodeValue(t.nodes[0]));
  EXPECT_TRUE(result.getEdgeValue(t.edges[1]));
  EXPECT_FALSE(result.getEdgeValue(t.edges[0]));
}

TEST(Kruskal, WeightFromTheParameterSet) {
  // "viewMetric" would keep edges 0 and 1; "other" keeps 1 and 2. A null entry counts as absent.
  TestGraph t = makeGraph(3, {{0, 1}, {1, 2}, {2, 0}});
  DoubleProperty *metric = t.graph->getLocalProperty<DoubleProperty>("viewMetric");
  DoubleProperty *other = t.graph->getLocalProperty<DoubleProperty>("other");
  const double viewWeights[] = {1, 2, 3}, otherWeights[] = {3, 2, 1};
  for (int i = 0; i < 3; ++i) {
    metric->setEdgeValue(t.edges[i], viewWeights[i]);
    other->setEdgeValue(t.edges[i], otherWeights[i]);
  }
  BooleanProperty result(t.graph.get());
  std::string msg;
  DataSet set;
  set.set("Edge weight", other);
  ASSERT_TRUE(t.graph->computeProperty("Kruskal", &result, msg, nullptr, &set));
  EXPECT_FALSE(result.getEdgeValue(t.edges[0]));
  EXPECT_TRUE(result.getEdgeValue(t.edges[2]));
  // The same result is reused, so the second run must overwrite the edge values the first one
  // wrote.
  set.set("Edge weight", static_cast<DoubleProperty *>(nullptr));
  ASSERT_TRUE(t.graph->computeProperty("Kruskal", &result, msg, nullptr, &set));
  EXPECT_TRUE(result.getEdgeValue(t.edges[0]));
  EXPECT_FALSE(result.getEdgeValue(t.edges[2]));
}

// A "viewMetric" of integer kind is refused. The message names it and the result is left false.
TEST(Kruskal, RefusesAViewMetricThatIsNotAMeasure) {
  TestGraph t = makeGraph(2, {{0, 1}});
  t.graph->getLocalProperty<IntegerProperty>("viewMetric");
  BooleanProperty result(t.graph.get());
  std::string msg;
  EXPECT_FALSE(t.graph->computeProperty("Kruskal", &result, msg));
  EXPECT_NE(msg.find("viewMetric"), std::string::npos);
  EXPECT_FALSE(result.getEdgeValue(t.edges[0]));
}

// Weights 0 to 9 give many ties. Matching relabellingTree edge by edge checks the tie order, while
// matching Boost's total checks that the tree is minimal. The sums are exact because every weight
// is a whole number.
TEST(Kruskal, AgreesWithBoostAndWithRelabellingOnRandomGraphs) {
  std::mt19937 rng(62);
  for (int round = 0; round < 100; ++round) {
    const unsigned n = 1 + rng() % 30;
    TestGraph t = makeRandomConnectedGraph(rng, n, rng() % (3 * n + 1));
    DoubleProperty *metric = t.graph->getLocalProperty<DoubleProperty>("viewMetric");
    for (edge e : t.edges)
      metric->setEdgeValue(e, double(rng() % 10)); // few values: many ties
    BooleanProperty result(t.graph.get());
    std::string msg;
    ASSERT_TRUE(t.graph->computeProperty("Kruskal", &result, msg));
    const std::vector<bool> expected = relabellingTree(t, metric);
    double total = 0;
    unsigned count = 0;
    for (edge e : t.edges) {
      ASSERT_EQ(result.getEdgeValue(e), expected[e.id]) << "round " << round << ", edge " << e.id;
      if (result.getEdgeValue(e)) {
        total += metric->getEdgeValue(e);
        ++count;
      }
    }
    // A spanning tree of n nodes has n - 1 edges.
    EXPECT_EQ(count, n - 1);
    EXPECT_EQ(total, boostTreeWeight(t, metric)) << "round " << round;
  }
}

} // namespace
