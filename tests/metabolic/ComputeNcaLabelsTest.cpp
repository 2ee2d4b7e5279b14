// "NCA labels": known labels on small trees, refusals, what the run leaves behind, the label rules
// on random trees, and long paths and caterpillars.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <ombrix/BooleanProperty.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/StringProperty.h>
#include <ombrix/TreeTest.h>

#include "IteratorTools.h"
#include "RandomTrees.h"
#include "TinyGraphs.h"

using namespace obx;

namespace {

struct LabelCase {
  const char *name;
  unsigned nodeCount;
  std::vector<std::pair<unsigned, unsigned>> edges;
  std::vector<std::string> labels; // by node
};

void PrintTo(const LabelCase &c, std::ostream *os) { *os << c.name; }

class NcaLabelCases : public ::testing::TestWithParam<LabelCase> {};

TEST_P(NcaLabelCases, LabelsEveryNodeAndLeavesTheTreeAsItWas) {
  const LabelCase &c = GetParam();
  TestGraph t = makeGraph(c.nodeCount, c.edges);
  Graph *g = t.graph.get();
  std::vector<std::vector<node>> before;
  for (edge e : t.edges)
    before.push_back({g->getEdgeSource(e), g->getEdgeTarget(e)});
  StringProperty result(g);
  std::string msg;
  ASSERT_TRUE(g->computeProperty("NCA labels", &result, msg)) << msg;
  EXPECT_EQ(msg, "no error");
  for (unsigned i = 0; i < c.nodeCount; ++i)
    EXPECT_EQ(result.getNodeValue(t.nodes[i]), c.labels[i]) << "node " << i;

  EXPECT_EQ(drain(g->getAllNodes()), t.nodes);
  EXPECT_EQ(drain(g->getAllEdges()), t.edges);
  for (size_t i = 0; i < t.edges.size(); ++i)
    EXPECT_EQ((std::vector<node>{g->getEdgeSource(t.edges[i]), g->getEdgeTarget(t.edges[i])}), before[i]);
  EXPECT_EQ(drain(g->getLocalProperties()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, NcaLabelCases,
    ::testing::Values(
        LabelCase{"OneNode", 1, {}, {"1"}},
        LabelCase{"PathIsOneHeavyPath", 3, {{0, 1}, {1, 2}}, {"1", "2", "3"}},
        LabelCase{"RootWithThreeLeaves", 4, {{0, 1}, {0, 2}, {0, 3}}, {"1", "2", "1.1.1", "1.2.1"}},
        // r a b c a1 a2: a is heavy, of a's equal leaves the first (a1).
        LabelCase{"RootABCWithA1A2", 6, {{0, 1}, {0, 2}, {0, 3}, {1, 4}, {1, 5}},
                  {"1", "2", "1.1.1", "1.2.1", "3", "2.1.1"}},
        // The tie goes to the first child in edge order, not in node order.
        LabelCase{"TieGoesToFirstEdge", 3, {{0, 2}, {0, 1}}, {"1", "1.1.1", "2"}},
        // The root is the first node without an incoming edge, whatever its place.
        LabelCase{"RootMadeLast", 3, {{2, 1}, {1, 0}}, {"3", "2", "1"}},
        // A light child's own heavy path, and a light child of it.
        LabelCase{"LightPathGoesOn", 7, {{0, 1}, {1, 2}, {0, 3}, {3, 4}, {4, 5}, {4, 6}},
                  {"1", "1.1.1", "1.1.2", "2", "3", "4", "3.1.1"}},
        // Heavy positions pass nine.
        LabelCase{"LongHeavyPathWithABranch", 12,
                  {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}, {9, 11}},
                  {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "10.1.1"}}),
    [](const ::testing::TestParamInfo<LabelCase> &info) { return std::string(info.param.name); });

TEST(ComputeNcaLabels, RefusesWhatIsNotADirectedRootedTree) {
  const struct {
    const char *name;
    unsigned nodeCount;
    std::vector<std::pair<unsigned, unsigned>> edges;
  } cases[] = {
      {"empty graph", 0, {}},
      {"two roots", 3, {{0, 2}, {1, 2}}},
      {"two parts", 4, {{0, 1}, {2, 3}}},
      {"cycle below a root", 4, {{0, 1}, {1, 2}, {2, 3}, {3, 1}}},
      {"cycle without a root", 3, {{0, 1}, {1, 2}, {2, 0}}},
      {"loop", 2, {{0, 1}, {1, 1}}},
      {"parallel edges", 2, {{0, 1}, {0, 1}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TestGraph t = makeGraph(c.nodeCount, c.edges);
    StringProperty result(t.graph.get());
    result.setAllNodeValue("before");
    std::string msg;
    EXPECT_FALSE(t.graph->computeProperty("NCA labels", &result, msg));
    EXPECT_EQ(msg, "The graph must be a tree");
    for (node n : t.nodes)
      EXPECT_EQ(result.getNodeValue(n), "before");
    EXPECT_EQ(t.graph->nbNodes(), c.nodeCount);
  }
}

TEST(ComputeNcaLabels, OwnWorkPropertiesAreRemovedInheritedOnesKept) {
  // The tree is a sub-graph; its parent has more nodes and a "size" of its own.
  TestGraph t = makeGraph(5, {{0, 1}, {0, 2}, {3, 4}});
  Graph *sub = inducedSubGraph(t.graph.get(), {t.nodes[0], t.nodes[1], t.nodes[2]});
  t.graph->getLocalProperty<DoubleProperty>("size")->setAllNodeValue(42);
  sub->getLocalProperty<StringProperty>("size")->setAllNodeValue("of another class");
  sub->getLocalProperty<BooleanProperty>("isHeavy")->setAllNodeValue(true);
  sub->getLocalProperty<StringProperty>("hlabel")->setAllNodeValue("9");
  sub->getLocalProperty<StringProperty>("kept")->setAllNodeValue("k");
  StringProperty result(sub);
  std::string msg;
  ASSERT_TRUE(sub->computeProperty("NCA labels", &result, msg)) << msg;
  EXPECT_EQ(result.getNodeValue(t.nodes[1]), "2");
  EXPECT_EQ(result.getNodeValue(t.nodes[2]), "1.1.1");
  EXPECT_EQ(drain(sub->getLocalProperties()), std::vector<std::string>{"kept"});
  EXPECT_EQ(t.graph->getProperty<DoubleProperty>("size")->getNodeValue(t.nodes[3]), 42);
  EXPECT_EQ(drain(t.graph->getAllNodes()), t.nodes);
  EXPECT_EQ(t.graph->nbEdges(), 3u);
  EXPECT_EQ(sub->nbNodes(), 3u);
}

TEST(ComputeNcaLabels, AcceptsExactlyWhatTheTreeTestAccepts) {
  // Small directed graphs with n - 1 edges (loops and parallel edges allowed), some of them trees,
  // some of them sub-graphs: the plug-in takes a graph exactly when the core's tree test does, and
  // labels every node of the ones it takes.
  std::mt19937 rng(113);
  unsigned trees = 0;
  for (int round = 0; round < 600; ++round) {
    const unsigned n = 1 + rng() % 7;
    std::vector<std::pair<unsigned, unsigned>> edges;
    for (unsigned i = 1; i < n; ++i)
      edges.emplace_back(rng() % 3 == 0 ? rng() % n : rng() % i, rng() % 4 == 0 ? rng() % n : i);
    TestGraph t = makeGraph(n + (round % 5 == 0 ? 1 : 0), edges);
    Graph *g = t.graph.get();
    if (round % 5 == 0) // the extra node stays outside the sub-graph
      g = inducedSubGraph(g, std::set<node>(t.nodes.begin(), t.nodes.begin() + n));
    StringProperty result(g);
    std::string msg;
    const bool taken = g->computeProperty("NCA labels", &result, msg);
    ASSERT_EQ(taken, TreeTest::isTree(g)) << "round " << round << ": " << msg;
    if (!taken)
      continue;
    ++trees;
    std::set<std::string> labels;
    for (node v : drain(g->getAllNodes()))
      labels.insert(result.getNodeValue(v));
    EXPECT_EQ(labels.size(), n);
    EXPECT_EQ(labels.count(""), 0u);
  }
  EXPECT_GT(trees, 50u);
}

/// The entries of a label.
std::vector<std::string> entries(const std::string &label) {
  std::vector<std::string> out;
  std::stringstream in(label);
  std::string item;
  while (std::getline(in, item, '.'))
    out.push_back(item);
  return out;
}

TEST(ComputeNcaLabels, RandomTreesFollowTheLabelRules) {
  // The heaviest child (the first of equal ones in edge order) goes one further on its parent's
  // path; the k-th other child starts a path: its parent's label, then k, then 1. Labels are
  // therefore distinct.
  std::mt19937 rng(20030407);
  for (int round = 0; round < 200; ++round) {
    std::unique_ptr<Graph> g(newGraph());
    trees::ShuffledTree t = trees::addRandomTree(g.get(), 1 + rng() % 80, rng);
    StringProperty result(g.get());
    std::string msg;
    ASSERT_TRUE(g->computeProperty("NCA labels", &result, msg)) << msg;
    ASSERT_EQ(result.getNodeValue(t.root), "1");
    std::map<node, unsigned> subtree;
    std::vector<node> order{t.root};
    for (size_t i = 0; i < order.size(); ++i)
      for (node c : drain(g->getOutNeighbours(order[i])))
        order.push_back(c);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      subtree[*it] = 1;
      for (node c : drain(g->getOutNeighbours(*it)))
        subtree[*it] += subtree[c];
    }
    std::set<std::string> seen;
    for (node v : order) {
      const std::string label = result.getNodeValue(v);
      ASSERT_TRUE(seen.insert(label).second) << label;
      ASSERT_EQ(entries(label).size() % 2, 1u) << label;
      std::vector<node> children = drain(g->getOutNeighbours(v));
      node heavy;
      for (node c : children)
        if (!heavy.isValid() || subtree[c] > subtree[heavy])
          heavy = c;
      unsigned rank = 0;
      for (node c : children) {
        std::vector<std::string> expected = entries(label);
        if (c == heavy) {
          expected.back() = std::to_string(std::stoul(expected.back()) + 1);
        } else {
          expected.push_back(std::to_string(++rank));
          expected.push_back("1");
        }
        ASSERT_EQ(entries(result.getNodeValue(c)), expected) << "parent " << label;
      }
    }
  }
}

TEST(ComputeNcaLabels, LongPathAndCaterpillarNeedNoCallStack) {
  const unsigned n = 100000;
  {
    TestGraph t = makePath(n);
    StringProperty result(t.graph.get());
    std::string msg;
    ASSERT_TRUE(t.graph->computeProperty("NCA labels", &result, msg)) << msg;
    EXPECT_EQ(result.getNodeValue(t.nodes[0]), "1");
    EXPECT_EQ(result.getNodeValue(t.nodes[n / 2]), std::to_string(n / 2 + 1));
    EXPECT_EQ(result.getNodeValue(t.nodes.back()), std::to_string(n));
  }
  {
    // A spine, each spine node with one leaf after its spine child.
    const unsigned spine = n / 5;
    std::vector<std::pair<unsigned, unsigned>> edges;
    for (unsigned i = 0; i < spine; ++i) {
      if (i + 1 < spine)
        edges.emplace_back(i, i + 1);
      edges.emplace_back(i, spine + i);
    }
    TestGraph t = makeGraph(2 * spine, edges);
    StringProperty result(t.graph.get());
    std::string msg;
    ASSERT_TRUE(t.graph->computeProperty("NCA labels", &result, msg)) << msg;
    EXPECT_EQ(result.getNodeValue(t.nodes[7]), "8");
    EXPECT_EQ(result.getNodeValue(t.nodes[spine + 7]), "8.1.1");
    EXPECT_EQ(result.getNodeValue(t.nodes[spine - 1]), std::to_string(spine));
    EXPECT_EQ(result.getNodeValue(t.nodes[2 * spine - 1]), std::to_string(spine + 1)); // the last leaf is heavy
    EXPECT_EQ(t.graph->nbNodes(), 2 * spine);
  }
}

TEST(ComputeNcaLabels, RegisteredWithItsMetadata) {
  auto it = StringProperty::factory->factoryByName.find("NCA labels");
  ASSERT_NE(it, StringProperty::factory->factoryByName.end());
  EXPECT_EQ(it->second->getGroup(), "Tree");
  EXPECT_EQ(it->second->getDate(), "07/04/2003");
  EXPECT_EQ(it->second->getInfo(), "Alpha");
  EXPECT_EQ(it->second->getRelease(), "2");
  EXPECT_EQ(it->second->getVersion(), "0");
}

} // namespace
