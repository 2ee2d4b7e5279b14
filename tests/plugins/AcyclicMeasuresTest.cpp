// The measures of what lies below each node of a directed acyclic graph ("Leaf", "Depth", "Node",
// "TreeArityMax", "Segment") and "Path Length": a table of small graphs, the refusal of cycles,
// agreement with an enumeration of the downward paths on random DAGs, and inputs whose depth or
// number of paths is huge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <ombrix/ombrix.h>

#include "TinyGraphs.h"

using namespace obx;

namespace {

const char *const MEASURES[] = {"Leaf", "Depth", "Node", "TreeArityMax", "Segment", "Path Length"};

/// Runs a measure into a property whose every value was something else before.
std::vector<double> nodeValues(TestGraph &t, const std::string &measure, DoubleProperty &result) {
  result.setAllNodeValue(-5);
  result.setAllEdgeValue(-7);
  std::string msg;
  EXPECT_TRUE(t.graph->computeProperty(measure, &result, msg)) << measure << ": " << msg;
  std::vector<double> values;
  for (node n : t.nodes)
    values.push_back(result.getNodeValue(n));
  return values;
}

struct DagCase {
  const char *name;
  unsigned nodeCount;
  std::vector<std::pair<unsigned, unsigned>> edges;
  std::map<std::string, std::vector<double>> expected; // per measure, per node
};

void PrintTo(const DagCase &c, std::ostream *os) { *os << c.name; }

class DagCases : public ::testing::TestWithParam<DagCase> {};

TEST_P(DagCases, NodeValuesAndEdgesAtZero) {
  const DagCase &c = GetParam();
  TestGraph t = makeGraph(c.nodeCount, c.edges);
  for (const char *measure : MEASURES) {
    DoubleProperty result(t.graph.get());
    EXPECT_EQ(nodeValues(t, measure, result), c.expected.at(measure)) << measure;
    for (edge e : t.edges)
      EXPECT_EQ(result.getEdgeValue(e), 0) << measure;
    EXPECT_EQ(result.getEdgeDefaultValue(), 0) << measure;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DagCases,
    ::testing::Values(
        DagCase{
            "Empty",
            0,
            {},
            {{"Leaf", {}}, {"Depth", {}}, {"Node", {}}, {"TreeArityMax", {}}, {"Segment", {}}, {"Path Length", {}}}},
        DagCase{"OneNode",
                1,
                {},
                {{"Leaf", {1}},
                 {"Depth", {0}},
                 {"Node", {1}},
                 {"TreeArityMax", {0}},
                 {"Segment", {0}},
                 {"Path Length", {0}}}},
        DagCase{"Path",
                3,
                {{0, 1}, {1, 2}},
                {{"Leaf", {1, 1, 1}},
                 {"Depth", {2, 1, 0}},
                 {"Node", {3, 2, 1}},
                 {"TreeArityMax", {1, 1, 0}},
                 {"Segment", {2, 1, 0}},
                 {"Path Length", {2, 1, 0}}}},
        // The path again with its nodes made in reverse: values do not follow node order.
        DagCase{"PathMadeBackwards",
                3,
                {{2, 1}, {1, 0}},
                {{"Leaf", {1, 1, 1}},
                 {"Depth", {0, 1, 2}},
                 {"Node", {1, 2, 3}},
                 {"TreeArityMax", {0, 1, 1}},
                 {"Segment", {0, 1, 2}},
                 {"Path Length", {0, 1, 2}}}},
        DagCase{"RootWithTwoLeaves",
                3,
                {{0, 1}, {0, 2}},
                {{"Leaf", {2, 1, 1}},
                 {"Depth", {1, 0, 0}},
                 {"Node", {3, 1, 1}},
                 {"TreeArityMax", {2, 0, 0}},
                 {"Segment", {1, 0, 0}},
                 {"Path Length", {2, 0, 0}}}},
        // r a b c d: r->a, r->b, a->c, c->d; the chain r->a->c->d is the longest segment.
        DagCase{"ChainBelowABranch",
                5,
                {{0, 1}, {0, 2}, {1, 3}, {3, 4}},
                {{"Leaf", {2, 1, 1, 1, 1}},
                 {"Depth", {3, 2, 0, 1, 0}},
                 {"Node", {5, 3, 1, 2, 1}},
                 {"TreeArityMax", {2, 1, 0, 1, 0}},
                 {"Segment", {3, 2, 0, 1, 0}},
                 {"Path Length", {4, 2, 0, 1, 0}}}},
        // The bottom node is counted on both paths.
        DagCase{"Diamond",
                4,
                {{0, 1}, {0, 2}, {1, 3}, {2, 3}},
                {{"Leaf", {2, 1, 1, 1}},
                 {"Depth", {2, 1, 1, 0}},
                 {"Node", {5, 2, 2, 1}},
                 {"TreeArityMax", {2, 1, 1, 0}},
                 {"Segment", {2, 1, 1, 0}},
                 {"Path Length", {4, 1, 1, 0}}}},
        DagCase{"ParallelEdgesCountTwice",
                2,
                {{0, 1}, {0, 1}},
                {{"Leaf", {2, 1}},
                 {"Depth", {1, 0}},
                 {"Node", {3, 1}},
                 {"TreeArityMax", {2, 0}},
                 {"Segment", {1, 0}},
                 {"Path Length", {2, 0}}}}),
    [](const ::testing::TestParamInfo<DagCase> &info) { return std::string(info.param.name); });

TEST(AcyclicMeasures, RefuseCyclesWithTheirOwnTextAndTreatTheExplanationOnAcceptance) {
  struct Texts {
    const char *measure, *refusal;
    bool emptiesOnAcceptance;
  };
  const Texts texts[] = {
      {"Leaf", "The Graph must be a Acyclic", false}, {"Depth", "The Graph must be acyclic", false},
      {"Node", "The Graph must be acyclic", true},    {"TreeArityMax", "The Graph must be Acyclic", true},
      {"Segment", "The Graph must be Acyclic", true}, {"Path Length", "The Graph must be acyclic", false}};
  const std::vector<std::vector<std::pair<unsigned, unsigned>>> cyclic = {
      {{0, 1}, {1, 2}, {2, 0}}, // a directed cycle
      {{0, 1}, {2, 2}},         // a loop
  };
  for (const Texts &m : texts) {
    for (const auto &edges : cyclic) {
      TestGraph t = makeGraph(3, edges);
      DoubleProperty result(t.graph.get());
      result.setAllNodeValue(-5);
      result.setAllEdgeValue(-7);
      std::string msg = "left over";
      EXPECT_FALSE(t.graph->computeProperty(m.measure, &result, msg)) << m.measure;
      EXPECT_EQ(msg, m.refusal);
      EXPECT_EQ(result.getNodeValue(t.nodes[0]), -5) << m.measure;
      EXPECT_EQ(result.getEdgeValue(t.edges[0]), -7) << m.measure;
    }
    TestGraph dag = makeGraph(2, {{0, 1}});
    DoubleProperty result(dag.graph.get());
    std::string msg = "left over";
    EXPECT_TRUE(dag.graph->computeProperty(m.measure, &result, msg)) << m.measure;
    EXPECT_EQ(msg, m.emptiesOnAcceptance ? "" : "left over") << m.measure;
  }
}

TEST(AcyclicMeasures, SubGraphCountsOnlyItsOwnEdges) {
  // The root closes a cycle c->a that the sub-graph leaves out.
  TestGraph t = makeGraph(4, {{0, 1}, {1, 2}, {0, 3}, {2, 0}});
  Graph *sub = inducedSubGraph(t.graph.get(), {t.nodes[0], t.nodes[1], t.nodes[2]});
  sub->delEdge(t.edges[3]);
  DoubleProperty result(t.graph.get());
  std::string msg;
  ASSERT_TRUE(sub->computeProperty("Path Length", &result, msg)) << msg;
  EXPECT_EQ(result.getNodeValue(t.nodes[0]), 2);
  EXPECT_EQ(result.getNodeValue(t.nodes[1]), 1);
  EXPECT_FALSE(t.graph->computeProperty("Leaf", &result, msg));
}

/// What each measure says of one node, from every downward path out of it.
struct PathSummary {
  double leaves = 0, longest = 0, paths = 0, widest = 0, segment = 0, totalLength = 0;
};

/// Enumerates every downward path from n (the test graphs are tiny; plain recursion).
void walk(const Graph &g, node n, unsigned length, PathSummary &s, std::vector<node> &reached) {
  s.paths += 1;
  reached.push_back(n);
  if (g.outDegree(n) == 0) {
    s.leaves += 1;
    s.longest = std::max<double>(s.longest, length);
    s.totalLength += length;
    return;
  }
  node c;
  forEach(c, g.getOutNeighbours(n)) walk(g, c, length + 1, s, reached);
}

/// The longest chain starting at m: a downward path whose inner nodes have one outgoing edge.
double longestChainFrom(const Graph &g, node m) {
  double best = 0;
  node c;
  forEach(c, g.getOutNeighbours(m)) {
    double length = 1;
    node x = c;
    while (g.outDegree(x) == 1) {
      x = g.getOutNeighbour(x, 1);
      length += 1;
    }
    best = std::max(best, length);
  }
  return best;
}

TEST(AcyclicMeasures, AgreeWithPathEnumerationOnRandomDags) {
  std::mt19937 random(2024);
  for (int round = 0; round < 200; ++round) {
    const unsigned n = 1 + random() % 12;
    // Edges i->j with i < j over a shuffled numbering, parallel edges allowed.
    std::vector<unsigned> rank(n);
    for (unsigned i = 0; i < n; ++i)
      rank[i] = i;
    std::shuffle(rank.begin(), rank.end(), random);
    std::vector<std::pair<unsigned, unsigned>> edges;
    const unsigned m = n < 2 ? 0 : random() % (2 * n + 1);
    for (unsigned k = 0; k < m; ++k) {
      unsigned a = random() % n, b = random() % n;
      if (a == b)
        continue;
      if (a > b)
        std::swap(a, b);
      edges.emplace_back(rank[a], rank[b]);
    }
    TestGraph t = makeGraph(n, edges);
    std::map<std::string, std::vector<double>> expected;
    for (node v : t.nodes) {
      PathSummary s;
      std::vector<node> reached;
      walk(*t.graph, v, 0, s, reached);
      for (node r : reached) {
        s.widest = std::max<double>(s.widest, t.graph->outDegree(r));
        s.segment = std::max(s.segment, longestChainFrom(*t.graph, r));
      }
      expected["Leaf"].push_back(s.leaves);
      expected["Depth"].push_back(s.longest);
      expected["Node"].push_back(s.paths);
      expected["TreeArityMax"].push_back(s.widest);
      expected["Segment"].push_back(s.segment);
      expected["Path Length"].push_back(s.totalLength);
    }
    for (const char *measure : MEASURES) {
      DoubleProperty result(t.graph.get());
      ASSERT_EQ(nodeValues(t, measure, result), expected[measure]) << measure << " round " << round;
    }
  }
}

TEST(AcyclicMeasures, LongPathsNeedNoStackDepth) {
  // "Path Length" runs "Leaf" inside. The others share the same walk and run on a shorter path
  // (the graph core's own walks make each run cost seconds at 10^6 nodes in a sanitized build);
  // there, a "Segment" that walked everything below every node again would not finish.
  std::string msg;
  for (const unsigned n : {1000000u, 100000u}) {
    TestGraph t = makePath(n);
    const unsigned middle = n / 2;
    // Per measure: the value of the first node and of the middle one.
    std::map<std::string, std::pair<double, double>> expected = {{"Path Length", {n - 1, n - 1 - middle}}};
    if (n < 1000000u)
      expected = {{"Leaf", {1, 1}},
                  {"Depth", {n - 1, n - 1 - middle}},
                  {"Node", {n, n - middle}},
                  {"TreeArityMax", {1, 1}},
                  {"Segment", {n - 1, n - 1 - middle}}};
    DoubleProperty result(t.graph.get());
    for (const auto &m : expected) {
      ASSERT_TRUE(t.graph->computeProperty(m.first, &result, msg)) << m.first;
      EXPECT_EQ(result.getNodeValue(t.nodes[0]), m.second.first) << m.first;
      EXPECT_EQ(result.getNodeValue(t.nodes[middle]), m.second.second) << m.first;
    }
    if (n < 1000000u) {
      BooleanProperty selection(t.graph.get());
      ASSERT_TRUE(t.graph->computeProperty("SpanningDag", &selection, msg));
      EXPECT_TRUE(selection.getEdgeValue(t.edges[middle]));
    }
  }
}

TEST(AcyclicMeasures, LadderWithTwoToTheSixtyPaths) {
  // Two nodes per level, each joined to both nodes of the next level, and a tail of three edges
  // below the last level's first node: 2^59 paths from the top, the longest chain is the tail
  // with the edge into it.
  const unsigned levels = 60;
  std::vector<std::pair<unsigned, unsigned>> edges;
  for (unsigned i = 0; i + 1 < levels; ++i)
    for (unsigned a = 0; a < 2; ++a)
      for (unsigned b = 0; b < 2; ++b)
        edges.emplace_back(2 * i + a, 2 * (i + 1) + b);
  const unsigned tail = 2 * levels;
  edges.emplace_back(2 * (levels - 1), tail);
  edges.emplace_back(tail, tail + 1);
  edges.emplace_back(tail + 1, tail + 2);
  TestGraph t = makeGraph(tail + 3, edges);
  DoubleProperty result(t.graph.get());
  const std::vector<double> segment = nodeValues(t, "Segment", result);
  for (unsigned i = 0; i + 1 < levels; ++i)
    EXPECT_EQ(segment[2 * i], 4) << "level " << i;
  EXPECT_EQ(segment[2 * (levels - 1)], 3);
  EXPECT_EQ(segment[2 * levels - 1], 0);
  const std::vector<double> leaves = nodeValues(t, "Leaf", result);
  EXPECT_EQ(leaves[0], std::ldexp(1.0, 59));
}

TEST(AcyclicMeasures, RegisteredWithTheirMetadata) {
  struct Row {
    const char *name, *group, *date, *release;
  };
  const Row rows[] = {{"Leaf", "Tree", "20/12/1999", "1"},    {"Depth", "Tree", "15/02/2001", "2"},
                      {"Node", "Tree", "20/12/1999", "1"},    {"TreeArityMax", "Tree", "20/12/1999", "1"},
                      {"Segment", "Tree", "19/02/2000", "1"}, {"Path Length", "Tree", "15/02/2001", "2"}};
  for (const Row &r : rows) {
    auto it = DoubleProperty::factory->factoryByName.find(r.name);
    ASSERT_NE(it, DoubleProperty::factory->factoryByName.end()) << r.name;
    EXPECT_EQ(it->second->getGroup(), r.group) << r.name;
    EXPECT_EQ(it->second->getDate(), r.date) << r.name;
    EXPECT_EQ(it->second->getInfo(), "Alpha") << r.name;
    EXPECT_EQ(it->second->getRelease(), r.release) << r.name;
  }
  const auto dependencies = DoubleProperty::factory->getPluginDependencies("Path Length");
  ASSERT_EQ(dependencies.size(), 1u);
  EXPECT_EQ(dependencies.front().second, "Leaf");
}

} // namespace
