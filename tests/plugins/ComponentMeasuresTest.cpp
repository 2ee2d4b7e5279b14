// "Connected_Tree Component", "Biconnected Component" and "Strongly Connected Component": tables
// of small graphs with their exact numbering, then partitions compared with Boost's block and
// strong component searches and with a naive peeling on seeded random graphs, then long paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/biconnected_components.hpp>
#include <boost/graph/strong_components.hpp>

#include <ombrix/ombrix.h>

#include "BiconnectedComponent.h"
#include "TinyGraphs.h"

using namespace obx;

namespace {

// Pairs of node indexes, first end then second; the tables read t.edges[i] as the edge made from
// entry i.
typedef std::vector<std::pair<unsigned, unsigned>> EdgeList;

// One table row: nodeValues holds one expected value per node in node order, and edgeValues one
// per entry of edges unless it is empty.
struct MeasureCase {
  const char *name;
  unsigned nodeCount;
  EdgeList edges;
  std::vector<double> nodeValues;
  std::vector<double> edgeValues; // empty: edge values must stay as preset
};

void PrintTo(const MeasureCase &c, std::ostream *os) { *os << c.name; }

// Names each instantiated row after its name field, so names in one table must be distinct and use
// only letters, digits and underscores.
std::string caseName(const ::testing::TestParamInfo<MeasureCase> &info) { return info.param.name; }

// Preset on every element, so an element the measure leaves alone reads -5.
constexpr double PRESET = -5;

// Runs a measure into a property preset to PRESET on every node and edge and checks the table.
void expectCase(const char *measure, const MeasureCase &c) {
  TestGraph t = makeGraph(c.nodeCount, c.edges);
  DoubleProperty result(t.graph.get());
  result.setAllNodeValue(PRESET);
  result.setAllEdgeValue(PRESET);
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty(measure, &result, msg));
  for (unsigned i = 0; i < c.nodeCount; ++i)
    EXPECT_EQ(result.getNodeValue(t.nodes[i]), c.nodeValues[i]) << "node " << i;
  // An empty edgeValues means each edge must still read PRESET; this is how the Connected_Tree
  // rows check that no edge value is written.
  for (unsigned i = 0; i < c.edges.size(); ++i)
    EXPECT_EQ(result.getEdgeValue(t.edges[i]), c.edgeValues.empty() ? PRESET : c.edgeValues[i]) << "edge " << i;
  // The root must end without sub-graphs, so any sub-graphs the measure made while running have to
  // be gone.
  EXPECT_EQ(t.graph->numberOfSubGraphs(), 0u);
}

// Distinct labels of one partition must map one to one onto those of the other.
template <typename A, typename B> bool samePartition(const std::vector<A> &a, const std::vector<B> &b) {
  if (a.size() != b.size())
    return false;
  // Both directions are needed: forward alone would accept a = {1, 2} against b = {0, 0}, merging
  // two parts into one.
  std::map<A, B> forward;
  std::map<B, A> backward;
  for (size_t i = 0; i < a.size(); ++i) {
    // emplace keeps an entry already there, so f and g point at each label's first pairing. For
    // example, a = {2, 2} with b = {0, 1} fails at i = 1, since forward already holds 2 to 0.
    auto f = forward.emplace(a[i], b[i]).first;
    auto g = backward.emplace(b[i], a[i]).first;
    if (f->second != b[i] || g->second != a[i])
      return false;
  }
  return true;
}

// n in [1, 40], about ratio * n edges between uniform ends; loops and repeated pairs optional.
EdgeList randomEdges(std::mt19937 &random, unsigned &n, double ratio, bool simple) {
  n = std::uniform_int_distribution<unsigned>(1, 40)(random);
  std::uniform_int_distribution<unsigned> end(0, n - 1);
  // m counts draws, not edges: n = 10 with ratio 1.5 makes 15 draws. Simple graphs drop loops and
  // pairs already seen in either direction, so fewer edges may come back.
  const unsigned m = static_cast<unsigned>(ratio * n);
  EdgeList edges;
  std::set<std::pair<unsigned, unsigned>> seen;
  for (unsigned i = 0; i < m; ++i) {
    // Separate declarators are sequenced, so a is always drawn before b.
    unsigned a = end(random), b = end(random);
    if (simple && (a == b || !seen.insert({std::min(a, b), std::max(a, b)}).second))
      continue;
    edges.emplace_back(a, b);
  }
  return edges;
}

// 100 rounds of a seeded random graph (randomEdges with ratio and simple) with the measure run on
// it into a fresh property; check(round, n, edges, graph, result) looks at each. Stops at the first
// fatal failure.
template <class Check>
void forRandomGraphs(unsigned seed, double ratio, bool simple, const char *measure, Check check) {
  std::mt19937 random(seed);
  for (int round = 0; round < 100; ++round) {
    unsigned n;
    const EdgeList edges = randomEdges(random, n, ratio, simple);
    TestGraph t = makeGraph(n, edges);
    DoubleProperty result(t.graph.get());
    std::string msg;
    ASSERT_TRUE(t.graph->computeProperty(measure, &result, msg));
    check(round, n, edges, t, result);
    // An ASSERT inside check only returns from the lambda, so the loop has to look for the fatal
    // failure itself.
    if (::testing::Test::HasFatalFailure())
      return;
  }
}

// ---------------------------------------------------------------- "Connected_Tree Component"

class ConnectedTreeCases : public ::testing::TestWithParam<MeasureCase> {};
TEST_P(ConnectedTreeCases, CoreThenTreePieces) { expectCase("Connected_Tree Component", GetParam()); }

// In these rows the core parts (the nodes left after peeling) take numbers from 0, and tree pieces
// follow them. TwoCyclesAndATree gives the cycles 0 and 1 and the tree 2; with no core, pieces
// start at 1, as NoEdges shows. In TreePiecesFollowNodeIds the piece holding node 0 gets 1 and the
// one holding node 2 gets 2.
INSTANTIATE_TEST_SUITE_P(
    Table, ConnectedTreeCases,
    ::testing::Values(
        MeasureCase{"Empty", 0, {}, {}, {}},
        MeasureCase{"TreeHasNoCore", 4, {{0, 1}, {1, 2}, {3, 1}}, {1, 1, 1, 1}, {}},
        MeasureCase{"NoEdgesEveryNodeItsOwnPiece", 3, {}, {1, 2, 3}, {}},
        MeasureCase{"OneCycle", 3, {{0, 1}, {1, 2}, {2, 0}}, {0, 0, 0}, {}},
        MeasureCase{"CycleWithPendantPath", 5, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {4, 3}}, {0, 0, 0, 1, 1}, {}},
        MeasureCase{"TwoTreesOnOneCycleAreTwoPieces", 6, {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 4}, {4, 5}},
                    {0, 0, 0, 1, 2, 2}, {}},
        MeasureCase{"PathBetweenCyclesIsCore", 7, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {2, 6}, {6, 3}},
                    {0, 0, 0, 0, 0, 0, 0}, {}},
        MeasureCase{"TwoCyclesAndATree", 8, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {6, 7}},
                    {0, 0, 0, 1, 1, 1, 2, 2}, {}},
        MeasureCase{"ParallelEdgesMakeACore", 2, {{0, 1}, {1, 0}}, {0, 0}, {}},
        MeasureCase{"LoopKeepsItsNodeInTheCore", 3, {{0, 0}, {0, 1}, {2, 1}}, {0, 1, 1}, {}},
        MeasureCase{"TreePiecesFollowNodeIds", 6, {{3, 4}, {4, 5}, {5, 3}, {2, 3}, {0, 4}, {1, 0}},
                    {1, 1, 2, 0, 0, 0}, {}}),
    caseName);

// The peeling as its definition says it: remove any node of degree below 2 until none is left.
std::vector<bool> naiveCore(unsigned n, const EdgeList &edges) {
  // Each pass recomputes degrees among the nodes still alive and drops those below 2, repeating
  // until a pass drops none; removing a leaf can turn its neighbour into one.
  std::vector<bool> alive(n, true);
  for (bool changed = true; changed;) {
    changed = false;
    for (unsigned v = 0; v < n; ++v) {
      if (!alive[v])
        continue;
      unsigned degree = 0;
      // A loop on v matches both tests and adds 2, so a loop alone keeps its node; each parallel
      // edge counts on its own.
      for (const auto &e : edges)
        if (alive[e.first] && alive[e.second])
          degree += (e.first == v) + (e.second == v);
      if (degree < 2) {
        alive[v] = false;
        changed = true;
      }
    }
  }
  return alive;
}

TEST(ConnectedTreeComponent, CoreIsTheNaivePeelingOnRandomGraphs) {
  // Seed 2811, about 1.1 edges per node, with loops and repeated pairs kept so that they reach the
  // peeling.
  forRandomGraphs(2811, 1.1, false, "Connected_Tree Component",
                  [](int round, unsigned n, const EdgeList &edges, TestGraph &t, DoubleProperty &result) {
                    ASSERT_EQ(t.graph->numberOfSubGraphs(), 0u) << "round " << round;
                    const std::vector<bool> core = naiveCore(n, edges);
                    // Stays -1 when peeling removes every node.
                    double coreMax = -1;
                    for (unsigned v = 0; v < n; ++v)
                      if (core[v])
                        coreMax = std::max(coreMax, result.getNodeValue(t.nodes[v]));
                    // Core values are 0..k-1, tree values start above them (at 1 with no core).
                    for (unsigned v = 0; v < n; ++v) {
                      const double value = result.getNodeValue(t.nodes[v]);
                      if (core[v])
                        EXPECT_LE(value, coreMax) << "round " << round << " node " << v;
                      else
                        EXPECT_GE(value, std::max(coreMax, 0.0) + 1) << "round " << round << " node " << v;
                    }
                    // Within each part, two ends of an edge share their piece.
                    for (const auto &e : edges)
                      if (core[e.first] == core[e.second]) {
                        // Edges from core to tree join different parts and are skipped; this
                        // checks only that no piece is split, not that distinct pieces get
                        // distinct values.
                        EXPECT_EQ(result.getNodeValue(t.nodes[e.first]), result.getNodeValue(t.nodes[e.second]))
                            << "round " << round;
                      }
                  });
}

TEST(ConnectedTreeComponent, RunOnASubGraphLeavesOnlyItsOwnSubGraphs) {
  // A triangle with a tail, seen through a sub-graph that already has a sub-graph of its own.
  TestGraph t = makeGraph(5, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}});
  Graph *sub = newCloneSubGraph(t.graph.get(), "view");
  newSubGraph(sub, "kept");
  DoubleProperty result(t.graph.get());
  std::string msg;
  ASSERT_TRUE(sub->computeProperty("Connected_Tree Component", &result, msg));
  // Only "kept" stays under the view, and only the view under the root, so sub-graphs the run made
  // are removed.
  EXPECT_EQ(sub->numberOfSubGraphs(), 1u);
  EXPECT_EQ(t.graph->numberOfSubGraphs(), 1u);
  // Node 0 is on the triangle, which is the core, hence 0; node 4 ends the tail, the one tree
  // piece, hence 1.
  EXPECT_EQ(result.getNodeValue(t.nodes[0]), 0);
  EXPECT_EQ(result.getNodeValue(t.nodes[4]), 1);
}

// ---------------------------------------------------------------- "Biconnected Component"

class BiconnectedCases : public ::testing::TestWithParam<MeasureCase> {};
TEST_P(BiconnectedCases, BlocksNumberedAsTheyClose) { expectCase("Biconnected Component", GetParam()); }

// Every node reads -1 and each edge reads its block's number, in the order blocks close. In
// TwoCyclesJoinedByAnEdge, triangle 3-4-5 is 0, bridge 2-3 is 1 and triangle 0-1-2 is 2. Reversed
// ends give the same numbers, and loop edges read -1, not PRESET.
INSTANTIATE_TEST_SUITE_P(
    Table, BiconnectedCases,
    ::testing::Values(
        MeasureCase{"Empty", 0, {}, {}, {}},
        MeasureCase{"NoEdges", 3, {}, {-1, -1, -1}, {}},
        MeasureCase{"Triangle", 3, {{0, 1}, {1, 2}, {2, 0}}, {-1, -1, -1}, {0, 0, 0}},
        MeasureCase{"PathClosesFromTheFarEnd", 3, {{0, 1}, {1, 2}}, {-1, -1, -1}, {1, 0}},
        MeasureCase{"ReversedPathSameNumbers", 3, {{1, 0}, {2, 1}}, {-1, -1, -1}, {1, 0}},
        MeasureCase{"TwoTrianglesSharingANode", 5, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}, {4, 2}},
                    {-1, -1, -1, -1, -1}, {1, 1, 1, 0, 0, 0}},
        MeasureCase{"TwoCyclesJoinedByAnEdge", 6, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {2, 3}},
                    {-1, -1, -1, -1, -1, -1}, {2, 2, 2, 0, 0, 0, 1}},
        MeasureCase{"ParallelEdgesShareABlock", 3, {{0, 1}, {1, 0}, {1, 2}}, {-1, -1, -1}, {1, 1, 0}},
        MeasureCase{"LoopsKeepMinusOne", 3, {{0, 0}, {0, 1}, {1, 1}, {2, 2}}, {-1, -1, -1}, {-1, 0, -1, -1}}),
    caseName);

// Calls the function directly: it returns the block count plus the nodes whose edges, if any, are
// only loops. The last row has block 1-2, node 0 with a loop and bare node 3, hence 3.
TEST(BiconnectedComponents, AnswersBlocksPlusNodesWithoutNeighbours) {
  struct Row {
    unsigned n;
    EdgeList edges;
    int answer;
  };
  const Row rows[] = {{0, {}, 0},
                      {3, {}, 3},
                      {3, {{0, 1}, {1, 2}, {2, 0}}, 1},
                      {3, {{0, 1}, {1, 2}}, 2},
                      {4, {{0, 0}, {1, 2}, {2, 2}}, 3}}; // 0 has only a loop, 3 nothing
  for (const Row &r : rows) {
    TestGraph t = makeGraph(r.n, r.edges);
    MutableContainer<int> table;
    // -7 marks entries the function leaves untouched; edge ids index the table.
    table.setAll(-7);
    EXPECT_EQ(biconnectedComponents(t.graph.get(), table), r.answer) << r.n << " nodes, " << r.edges.size() << " edges";
    for (unsigned i = 0; i < r.edges.size(); ++i)
      if (r.edges[i].first == r.edges[i].second) {
        EXPECT_EQ(table.get(t.edges[i].id), -7); // loops keep what the table held
      }
  }
}

TEST(BiconnectedComponent, BlocksEqualBoostsOnRandomGraphsWhateverTheEdgeDirections) {
  // Each edge is added with index i, so boostBlock[i] is Boost's block for entry i of edges, the
  // same edge as t.edges[i].
  typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                boost::property<boost::edge_index_t, unsigned>>
      BoostGraph;
  forRandomGraphs(2812, 1.5, true, "Biconnected Component",
                  [](int round, unsigned n, const EdgeList &edges, TestGraph &t, DoubleProperty &result) {
                    BoostGraph b(n);
                    for (unsigned i = 0; i < edges.size(); ++i)
                      boost::add_edge(edges[i].first, edges[i].second, i, b);
                    std::vector<unsigned> boostBlock(edges.size());
                    boost::biconnected_components(
                        b, boost::make_iterator_property_map(boostBlock.begin(), boost::get(boost::edge_index, b)));
                    std::vector<double> ours;
                    for (edge e : t.edges)
                      ours.push_back(result.getEdgeValue(e));
                    // Boost numbers blocks its own way, so only the grouping is compared.
                    EXPECT_TRUE(samePartition(ours, boostBlock)) << "round " << round;
                    for (node v : t.nodes)
                      EXPECT_EQ(result.getNodeValue(v), -1);
                    // Swapping the ends of every other edge changes no value.
                    for (unsigned i = 0; i < t.edges.size(); i += 2)
                      t.graph->reverseEdge(t.edges[i]);
                    // A fresh property on the partly reversed graph; exact equality, not just the
                    // same grouping, means the numbering itself ignores direction.
                    DoubleProperty reversed(t.graph.get());
                    std::string msg;
                    ASSERT_TRUE(t.graph->computeProperty("Biconnected Component", &reversed, msg));
                    for (edge e : t.edges)
                      EXPECT_EQ(reversed.getEdgeValue(e), result.getEdgeValue(e)) << "round " << round;
                  });
}

// ---------------------------------------------------------------- "Strongly Connected Component"

class StrongCases : public ::testing::TestWithParam<MeasureCase> {};
TEST_P(StrongCases, ComponentsNumberedAsTheyClose) { expectCase("Strongly Connected Component", GetParam()); }

// Nodes number components in the order they close; an edge inside a component takes its number,
// and an edge between two takes the component count. In Loop, node 1 closes first as 0 and node 0
// as 1, so the loop reads 1 and edge 0 to 1 reads 2.
INSTANTIATE_TEST_SUITE_P(
    Table, StrongCases,
    ::testing::Values(MeasureCase{"Empty", 0, {}, {}, {}},
                      MeasureCase{"Cycle", 3, {{0, 1}, {1, 2}, {2, 0}}, {0, 0, 0}, {0, 0, 0}},
                      MeasureCase{"PathEdgesGetTheCount", 3, {{0, 1}, {1, 2}}, {2, 1, 0}, {3, 3}},
                      MeasureCase{"PathAgainstNodeOrder", 3, {{2, 1}, {1, 0}}, {0, 1, 2}, {3, 3}},
                      MeasureCase{"TwoOppositeEdges", 2, {{0, 1}, {1, 0}}, {0, 0}, {0, 0}},
                      MeasureCase{"IsolatedNode", 3, {{0, 1}, {1, 0}}, {0, 0, 1}, {0, 0}},
                      MeasureCase{"Loop", 2, {{0, 0}, {0, 1}}, {1, 0}, {1, 2}},
                      MeasureCase{"CycleReachingACycle", 4, {{0, 1}, {1, 0}, {1, 2}, {2, 3}, {3, 2}},
                                  {1, 1, 0, 0}, {1, 1, 2, 0, 0}}),
    caseName);

TEST(StrongComponent, CheckEmptiesTheExplanation) {
  TestGraph t = makeGraph(2, {{0, 1}});
  DoubleProperty result(t.graph.get());
  // A successful run must clear text already in msg.
  std::string msg = "left over";
  ASSERT_TRUE(t.graph->computeProperty("Strongly Connected Component", &result, msg));
  EXPECT_EQ(msg, "");
}

TEST(StrongComponent, ComponentsEqualBoostsAndEdgesLeadDownOnRandomDigraphs) {
  typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS> BoostGraph;
  forRandomGraphs(
      2813, 1.6, false, "Strongly Connected Component",
      [](int round, unsigned n, const EdgeList &edges, TestGraph &t, DoubleProperty &result) {
        BoostGraph b(n);
        for (const auto &e : edges)
          boost::add_edge(e.first, e.second, b);
        std::vector<int> boostComponent(n);
        // Fills boostComponent by vertex index, in the same order as t.nodes, and returns the
        // component count.
        const int count = boost::strong_components(
            b, boost::make_iterator_property_map(boostComponent.begin(), boost::get(boost::vertex_index, b)));
        std::vector<double> ours;
        for (node v : t.nodes)
          ours.push_back(result.getNodeValue(v));
        EXPECT_TRUE(samePartition(ours, boostComponent)) << "round " << round;
        EXPECT_EQ(result.getNodeMax(), count - 1);
        for (unsigned i = 0; i < edges.size(); ++i) {
          const double s = ours[edges[i].first], d = ours[edges[i].second];
          // Every edge leads to a component numbered no higher than its source's, so downstream
          // components close first.
          EXPECT_GE(s, d) << "round " << round << " edge " << i;
          // count is above every node value; for example, with 3 components the edges between them
          // read 3.
          EXPECT_EQ(result.getEdgeValue(t.edges[i]), s == d ? s : count) << "round " << round << " edge " << i;
        }
      });
}

// ---------------------------------------------------------------- all three

// Nodes 0..h-1 form a cycle and h-1 -> h -> ... -> n-1 a path hanging on it (h = n / 2): every
// search goes n levels deep, and the tree part is half the graph.
TestGraph makeLollipop(unsigned n) {
  // The checks below take t.edges[i] to join nodes i and i + 1; the extra edge runs from node h -
  // 1 back to node 0 and is last in t.edges.
  TestGraph t = makePath(n);
  t.edges.push_back(t.graph->addEdge(t.nodes[n / 2 - 1], t.nodes[0]));
  return t;
}

TEST(ComponentMeasures, MillionNodeCycleWithAPathDoesNotExhaustTheStack) {
  const unsigned n = 1000000, h = n / 2;
  TestGraph t = makeLollipop(n);
  DoubleProperty result(t.graph.get());
  std::string msg;
  // The bridges close first, from the far end; the cycle closes last.
  ASSERT_TRUE(t.graph->computeProperty("Biconnected Component", &result, msg));
  // h = 500000, so the h bridges (edges h - 1 to n - 2) take 0 to h - 1 from the far end, and both
  // traced cycle edges read h.
  EXPECT_EQ(result.getEdgeValue(t.edges[n - 2]), 0);
  EXPECT_EQ(result.getEdgeValue(t.edges[h - 1]), h - 1);
  EXPECT_EQ(result.getEdgeValue(t.edges[0]), h);
  EXPECT_EQ(result.getEdgeValue(t.edges.back()), h);
  // Nodes n - 1 down to h are h single-node components numbered 0 to h - 1, and the cycle is h.
  // Edge h - 1 joins two components, so it reads the count h + 1.
  ASSERT_TRUE(t.graph->computeProperty("Strongly Connected Component", &result, msg));
  EXPECT_EQ(result.getNodeValue(t.nodes[n - 1]), 0);
  EXPECT_EQ(result.getNodeValue(t.nodes[h]), h - 1);
  EXPECT_EQ(result.getNodeValue(t.nodes[0]), h);
  EXPECT_EQ(result.getEdgeValue(t.edges[h - 1]), h + 1);
  EXPECT_EQ(result.getEdgeValue(t.edges.back()), h);
}

TEST(ComponentMeasures, LongCycleWithAPathSplitsIntoCoreAndTree) {
  // The peeling runs on a queue; the sub-graph work it does is measured in the benchmarks.
  const unsigned n = 100000, h = n / 2;
  TestGraph t = makeLollipop(n);
  DoubleProperty result(t.graph.get());
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("Connected_Tree Component", &result, msg));
  EXPECT_EQ(result.getNodeValue(t.nodes[0]), 0);
  EXPECT_EQ(result.getNodeValue(t.nodes[h - 1]), 0);
  EXPECT_EQ(result.getNodeValue(t.nodes[h]), 1);
  EXPECT_EQ(result.getNodeMin(), 0);
  EXPECT_EQ(result.getNodeMax(), 1);
  EXPECT_EQ(t.graph->numberOfSubGraphs(), 0u);
}

TEST(ComponentMeasures, RegisteredWithTheirMetadata) {
  struct Row {
    const char *name, *date;
  };
  for (const Row &r : {Row{"Connected_Tree Component", "03/01/2005"}, Row{"Biconnected Component", "03/01/2005"},
                       Row{"Strongly Connected Component", "12/06/2001"}}) {
    auto it = DoubleProperty::factory->factoryByName.find(r.name);
    ASSERT_NE(it, DoubleProperty::factory->factoryByName.end()) << r.name;
    EXPECT_EQ(it->second->getGroup(), "Component");
    EXPECT_EQ(it->second->getDate(), r.date);
    EXPECT_EQ(it->second->getInfo(), "Alpha");
    EXPECT_EQ(it->second->getRelease(), "1");
    EXPECT_EQ(it->second->getVersion(), "0");
  }
  // Connected_Tree Component lists exactly one dependency, whose second element names the
  // Connected Component measure.
  const auto dependencies = DoubleProperty::factory->getPluginDependencies("Connected_Tree Component");
  ASSERT_EQ(dependencies.size(), 1u);
  EXPECT_EQ(dependencies.front().second, "Connected Component");
}

} // namespace
