// "Strength": the overlap of the neighbourhoods at an edge's two ends, and each node's mean over
// its edges. Hand-checked small graphs, a reference written straight from the definition (node
// sets, neighbour occurrences) on random multigraphs with loops, and a hub large enough that 32-bit
// products in the denominator would wrap.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <ombrix/ombrix.h>

#include "TinyGraphs.h"

using namespace obx;

namespace {

void runStrength(TestGraph &t, DoubleProperty &result) {
  result.setAllNodeValue(-5);
  result.setAllEdgeValue(-7);
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("Strength", &result, msg)) << msg;
}

struct StrengthCase {
  const char *name;
  unsigned nodeCount;
  std::vector<std::pair<unsigned, unsigned>> edges;
  std::vector<double> edgeValues, nodeValues;
};

void PrintTo(const StrengthCase &c, std::ostream *os) { *os << c.name; }

class StrengthCases : public ::testing::TestWithParam<StrengthCase> {};

TEST_P(StrengthCases, EdgeAndNodeValues) {
  const StrengthCase &c = GetParam();
  TestGraph t = makeGraph(c.nodeCount, c.edges);
  DoubleProperty result(t.graph.get());
  runStrength(t, result);
  for (size_t i = 0; i < t.edges.size(); ++i)
    EXPECT_DOUBLE_EQ(result.getEdgeValue(t.edges[i]), c.edgeValues[i]) << "edge " << i;
  for (size_t i = 0; i < t.nodes.size(); ++i)
    EXPECT_DOUBLE_EQ(result.getNodeValue(t.nodes[i]), c.nodeValues[i]) << "node " << i;
}

const double ONE_THIRD = 1.0 / 3;

INSTANTIATE_TEST_SUITE_P(
    Table, StrengthCases,
    ::testing::Values(
        StrengthCase{"NoEdges", 2, {}, {}, {0, 0}}, StrengthCase{"Path", 3, {{0, 1}, {1, 2}}, {0, 0}, {0, 0, 0}},
        StrengthCase{"Triangle", 3, {{0, 1}, {1, 2}, {2, 0}}, {1, 1, 1}, {1, 1, 1}},
        StrengthCase{"K4", 4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1}},
        StrengthCase{
            "Cycle4", 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, {ONE_THIRD, ONE_THIRD, ONE_THIRD, ONE_THIRD}, {ONE_THIRD, ONE_THIRD, ONE_THIRD, ONE_THIRD}},
        // A doubled edge a-b of a 4-cycle a-b-c-d: both copies equal, b never a neighbour of a
        // for either; the opposite edge c-d sees both copies between its other ends (2/3).
        StrengthCase{"Cycle4WithADoubledEdge",
                     4,
                     {{0, 1}, {0, 1}, {1, 2}, {2, 3}, {3, 0}},
                     {ONE_THIRD, ONE_THIRD, ONE_THIRD, 2 * ONE_THIRD, ONE_THIRD},
                     {ONE_THIRD, ONE_THIRD, 0.5, 0.5}},
        // The loop: U = V = W = {b}, so 1 / 1. Node a averages the loop twice and a->b once.
        StrengthCase{"Loop", 2, {{0, 0}, {0, 1}}, {1, 0}, {2.0 / 3, 0}}),
    [](const ::testing::TestParamInfo<StrengthCase> &info) { return std::string(info.param.name); });

/// The definition, with ordered sets and the graph's own neighbour queries.
double referenceEdgeValue(const Graph &g, edge e) {
  const node u = g.getEdgeSource(e), v = g.getEdgeTarget(e);
  auto neighbours = [&](node x, node leftOut) {
    std::set<node> out;
    node y;
    forEach(y, g.getAllNeighbours(x)) if (y != leftOut) out.insert(y);
    return out;
  };
  std::set<node> U = neighbours(u, v), V = neighbours(v, u), W;
  if (U.empty() || V.empty())
    return 0;
  for (node x : U)
    if (V.count(x))
      W.insert(x);
  for (node x : W) {
    U.erase(x);
    V.erase(x);
  }
  auto between = [&](const std::set<node> &a, const std::set<node> &b) {
    double count = 0;
    for (node x : a) {
      node y;
      forEach(y, g.getAllNeighbours(x)) count += b.count(y);
    }
    return count;
  };
  const double numerator = between(W, W) * 0.5 + ((between(U, W) + between(V, W)) + between(U, V)) + W.size();
  const double u_ = U.size(), v_ = V.size(), w_ = W.size();
  const double denominator = (w_ * (u_ + v_) + u_ * v_) + 0.5 * (w_ * (w_ - 1)) + (w_ + u_ + v_);
  return denominator > 0.00001 ? numerator / denominator : 0;
}

TEST(StrengthMetric, AgreesWithTheDefinitionAndIgnoresDirections) {
  std::mt19937 random(31);
  for (int round = 0; round < 100; ++round) {
    const unsigned n = 2 + random() % 10;
    std::vector<std::pair<unsigned, unsigned>> edges;
    const unsigned m = random() % (3 * n);
    for (unsigned k = 0; k < m; ++k)
      edges.emplace_back(random() % n, random() % n); // loops and parallel edges included
    TestGraph t = makeGraph(n, edges);
    DoubleProperty result(t.graph.get());
    runStrength(t, result);
    std::vector<double> edgeValues;
    for (edge e : t.edges) {
      edgeValues.push_back(result.getEdgeValue(e));
      ASSERT_DOUBLE_EQ(edgeValues.back(), referenceEdgeValue(*t.graph, e)) << "round " << round;
    }
    std::vector<double> nodeValues;
    for (node v : t.nodes) {
      double sum = 0;
      edge e;
      forEach(e, t.graph->getIncidentEdges(v)) sum += result.getEdgeValue(e);
      const unsigned degree = t.graph->inOutDegree(v);
      nodeValues.push_back(result.getNodeValue(v));
      ASSERT_DOUBLE_EQ(nodeValues.back(), degree == 0 ? 0 : sum / degree) << "round " << round;
    }
    for (edge e : t.edges)
      t.graph->reverseEdge(e);
    runStrength(t, result);
    for (size_t i = 0; i < t.edges.size(); ++i)
      ASSERT_EQ(result.getEdgeValue(t.edges[i]), edgeValues[i]) << "round " << round;
    for (size_t i = 0; i < t.nodes.size(); ++i)
      ASSERT_EQ(result.getNodeValue(t.nodes[i]), nodeValues[i]) << "round " << round;
  }
}

TEST(StrengthMetric, HubsBeyondSixtyFiveThousandNeighbours) {
  // u->v, 2^16 leaves on u (x_i), 2^16 leaves on v (y_i), and x_i->y_i for a few i: for u->v,
  // |U| = |V| = 2^16 and W is empty, so the denominator holds |U| |V| = 2^32.
  const unsigned side = 1u << 16, joined = 4;
  TestGraph t;
  t.graph.reset(newGraph());
  const node u = t.graph->addNode(), v = t.graph->addNode();
  const edge uv = t.graph->addEdge(u, v);
  std::vector<node> x, y;
  for (unsigned i = 0; i < side; ++i) {
    x.push_back(t.graph->addNode());
    t.graph->addEdge(u, x.back());
    y.push_back(t.graph->addNode());
    t.graph->addEdge(v, y.back());
  }
  for (unsigned i = 0; i < joined; ++i)
    t.graph->addEdge(x[i], y[i]);
  DoubleProperty result(t.graph.get());
  runStrength(t, result);
  const double s = side;
  EXPECT_DOUBLE_EQ(result.getEdgeValue(uv), joined / (s * s + 2 * s));
}

TEST(StrengthMetric, RegisteredInTheGraphGroupWithoutParameters) {
  auto it = DoubleProperty::factory->factoryByName.find("Strength");
  ASSERT_NE(it, DoubleProperty::factory->factoryByName.end());
  EXPECT_EQ(it->second->getGroup(), "Graph");
  EXPECT_EQ(it->second->getDate(), "26/02/2003");
  EXPECT_EQ(it->second->getInfo(), "Alpha");
}

} // namespace
