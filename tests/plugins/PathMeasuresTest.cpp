// "Betweenness Centrality", "Eccentricity" and "Strahler": tables of small graphs, agreement with
// Boost's Brandes betweenness and with the core library's maxDistance on seeded random graphs,
// order independence of "Strahler" on rooted trees, and one table of stops and cancels for the
// three measures that ask the progress reporter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/betweenness_centrality.hpp>

#include <ombrix/GraphTools.h>
#include <ombrix/ombrix.h>

#include "TinyGraphs.h"

using namespace obx;

namespace {

typedef std::vector<std::pair<unsigned, unsigned>> EdgeList;

// Reads p at each node of t in the order of t.nodes, so index i of the result matches index i in
// the tables' edge lists and expected values.
std::vector<double> nodeValues(DoubleProperty &p, const TestGraph &t) {
  std::vector<double> values;
  for (node n : t.nodes)
    values.push_back(p.getNodeValue(n));
  return values;
}

// n in [1, maxNodes], about ratio * n edges between uniform ends (loops and repeats unless simple).
EdgeList randomEdges(std::mt19937 &random, unsigned &n, unsigned maxNodes, double ratio, bool simple) {
  // n is drawn first and handed back through the reference so the caller can build a graph of the
  // same size. Exactly floor(ratio * n) pairs are drawn, so with simple some draws are dropped: n
  // = 10 and ratio 1.5 give 15 draws and at most 15 edges.
  n = std::uniform_int_distribution<unsigned>(1, maxNodes)(random);
  // n is at least 1, so n - 1 cannot wrap around.
  std::uniform_int_distribution<unsigned> end(0, n - 1);
  EdgeList edges;
  // Each pair is stored as (min, max), so (3, 1) and (1, 3) count as one repeat.
  std::set<std::pair<unsigned, unsigned>> seen;
  for (unsigned i = 0; i < static_cast<unsigned>(ratio * n); ++i) {
    const unsigned a = end(random), b = end(random);
    // A loop is rejected before the insert is reached, and insert's second member is false for a
    // pair already seen.
    if (simple && (a == b || !seen.insert({std::min(a, b), std::max(a, b)}).second))
      continue;
    edges.emplace_back(a, b);
  }
  return edges;
}

// ---------------------------------------------------------------- "Betweenness Centrality"

struct ValuesCase {
  // Used both as the printed case and as the generated test name, so it must be unique in its
  // table and usable in a gtest name.
  const char *name;
  unsigned nodeCount;
  EdgeList edges;
  std::vector<double> values;
};
// Makes gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const ValuesCase &c, std::ostream *os) { *os << c.name; }
std::string caseName(const ::testing::TestParamInfo<ValuesCase> &info) { return info.param.name; }

class BetweennessCases : public ::testing::TestWithParam<ValuesCase> {};

// Each ordered pair is counted, so the middle of a three-node path gets 2, from the pairs (0, 2)
// and (2, 0). Edge values are preset to -5 to show the measure writes only node values.
TEST_P(BetweennessCases, OrderedPairsWithoutNormalisation) {
  const ValuesCase &c = GetParam();
  TestGraph t = makeGraph(c.nodeCount, c.edges);
  DoubleProperty result(t.graph.get());
  result.setAllEdgeValue(-5);
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("Betweenness Centrality", &result, msg));
  for (unsigned i = 0; i < c.nodeCount; ++i)
    EXPECT_NEAR(result.getNodeValue(t.nodes[i]), c.values[i], 1e-12) << "node " << i;
  for (edge e : t.edges)
    EXPECT_EQ(result.getEdgeValue(e), -5);
}

// In StarOfFour the centre lies on every shortest path between two leaves: 4 * 3 ordered pairs
// give 12. ReversedPath matches Path, so edge direction does not change the result. In CycleOfFour
// each opposite pair has two shortest paths, and each node gets half of one pair in both orders,
// which is 1.
INSTANTIATE_TEST_SUITE_P(
    Table, BetweennessCases,
    ::testing::Values(ValuesCase{"Empty", 0, {}, {}}, ValuesCase{"Path", 3, {{0, 1}, {1, 2}}, {0, 2, 0}},
                      ValuesCase{"ReversedPath", 3, {{1, 0}, {2, 1}}, {0, 2, 0}},
                      ValuesCase{"StarOfFour", 5, {{0, 1}, {0, 2}, {3, 0}, {0, 4}}, {12, 0, 0, 0, 0}},
                      ValuesCase{"CycleOfFour", 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, {1, 1, 1, 1}},
                      ValuesCase{"CompleteGraph", 4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}, {0, 0, 0, 0}},
                      ValuesCase{"TwoPieces", 6, {{0, 1}, {1, 2}, {3, 4}, {4, 5}}, {0, 2, 0, 0, 2, 0}},
                      ValuesCase{"LoopChangesNothing", 3, {{0, 1}, {1, 1}, {1, 2}}, {0, 2, 0}},
                      // A cycle a-b-c-d with a-b doubled: two shortest paths a-b-c against one a-d-c,
                      // and two b-a-d against one b-c-d.
                      ValuesCase{"ParallelEdgesAreSeparatePaths", 4, {{0, 1}, {0, 1}, {1, 2}, {0, 3}, {3, 2}},
                                 {4.0 / 3, 4.0 / 3, 2.0 / 3, 2.0 / 3}}),
    caseName);

// With vecS storage, Boost vertex i is node index i, so expected[i] lines up with t.nodes[i]. The
// same edge list builds both graphs.
void expectEqualToBoost(const TestGraph &t, const EdgeList &edges, const char *what) {
  typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS> BoostGraph;
  BoostGraph b(t.nodes.size());
  for (const auto &e : edges)
    boost::add_edge(e.first, e.second, b);
  std::vector<double> expected(t.nodes.size());
  // Called without normalisation, so the only scale between the two results is the factor of 2
  // applied below.
  boost::brandes_betweenness_centrality(
      b, boost::make_iterator_property_map(expected.begin(), boost::get(boost::vertex_index, b)));
  DoubleProperty result(t.graph.get());
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("Betweenness Centrality", &result, msg));
  // Boost counts each unordered pair of an undirected graph once.
  for (size_t i = 0; i < t.nodes.size(); ++i)
    EXPECT_NEAR(result.getNodeValue(t.nodes[i]), 2 * expected[i], 1e-9 * (1 + expected[i])) << what << " node " << i;
}

TEST(BetweennessCentrality, EqualsBoostOnRandomGraphsAndAGrid) {
  // The seed is fixed, so every run draws the same fifty graphs.
  std::mt19937 random(2901);
  for (int round = 0; round < 50; ++round) {
    unsigned n;
    // Up to 40 nodes and 1.5 * n draws, without loops or repeated pairs.
    const EdgeList edges = randomEdges(random, n, 40, 1.5, true);
    // The label's temporary string lives until the end of this call, which is as long as the
    // callee uses it.
    expectEqualToBoost(makeGraph(n, edges), edges, ("round " + std::to_string(round)).c_str());
  }
  // A 20 x 20 grid has C(38, 19) > 2^31 shortest paths between opposite corners.
  const unsigned k = 20;
  // Node r * k + c sits at row r and column c. Each node links to its right and lower neighbours,
  // which gives 2 * 20 * 19 = 760 edges.
  EdgeList grid;
  for (unsigned r = 0; r < k; ++r)
    for (unsigned c = 0; c < k; ++c) {
      if (c + 1 < k)
        grid.emplace_back(r * k + c, r * k + c + 1);
      if (r + 1 < k)
        grid.emplace_back(r * k + c, (r + 1) * k + c);
    }
  expectEqualToBoost(makeGraph(k * k, grid), grid, "grid");
}

// ---------------------------------------------------------------- "Eccentricity"

class EccentricityCases : public ::testing::TestWithParam<ValuesCase> {};

// A fresh graph and result are made for each mode, so the first run cannot affect the second. Each
// table row must hold in both modes.
TEST_P(EccentricityCases, SameValuesInBothModes) {
  const ValuesCase &c = GetParam();
  for (bool allPaths : {false, true}) {
    TestGraph t = makeGraph(c.nodeCount, c.edges);
    DoubleProperty result(t.graph.get());
    result.setAllEdgeValue(-5);
    DataSet set;
    set.set("all paths", allPaths);
    std::string msg;
    ASSERT_TRUE(t.graph->computeProperty("Eccentricity", &result, msg, nullptr, &set));
    std::vector<double> values = nodeValues(result, t);
    for (size_t i = 0; i < values.size(); ++i)
      EXPECT_NEAR(values[i], c.values[i], 1e-12) << "all paths " << allPaths << " node " << i;
    for (edge e : t.edges)
      EXPECT_EQ(result.getEdgeValue(e), -5);
  }
}

// For Path the ends have eccentricity 2 and the middle 1, and (max - v) / (max - min) gives 0, 1,
// 0. With "all paths" the mean distances are 1, 2/3, 1, which rescale to the same values. OneNode
// has max 0 and stays 0. In the equal cases every node gets 1.
INSTANTIATE_TEST_SUITE_P(Table, EccentricityCases,
                         ::testing::Values(ValuesCase{"Empty", 0, {}, {}}, ValuesCase{"OneNode", 1, {}, {0}},
                                           ValuesCase{"Path", 3, {{0, 1}, {2, 1}}, {0, 1, 0}},
                                           ValuesCase{"CycleAllEqualGetOne", 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
                                                      {1, 1, 1, 1}},
                                           ValuesCase{"CompleteGraphAllEqualGetOne", 3, {{0, 1}, {1, 2}, {2, 0}},
                                                      {1, 1, 1}}),
                         caseName);

TEST(Eccentricity, IsolatedNodeBesideAnEdge) {
  TestGraph t = makeGraph(3, {{1, 2}});
  DoubleProperty result(t.graph.get());
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("Eccentricity", &result, msg));
  // Eccentricities 0, 1, 1 with max 1 and min 0 rescale to 1, 0, 0.
  EXPECT_EQ(nodeValues(result, t), (std::vector<double>{1, 0, 0}));
  // With "all paths" the unreached nodes count as the node count: means 7/3, 4/3, 4/3.
  DataSet set;
  set.set("all paths", true);
  ASSERT_TRUE(t.graph->computeProperty("Eccentricity", &result, msg, nullptr, &set));
  // Max 7/3 and min 4/3: the isolated node gets (7/3 - 7/3) / 1 = 0, and the others get 1.
  EXPECT_EQ(nodeValues(result, t), (std::vector<double>{0, 1, 1}));
  // An entry of another type counts as absent.
  set.set("all paths", 1);
  ASSERT_TRUE(t.graph->computeProperty("Eccentricity", &result, msg, nullptr, &set));
  // The int entry is ignored, so the result falls back to the default mode's 1, 0, 0.
  EXPECT_EQ(nodeValues(result, t), (std::vector<double>{1, 0, 0}));
}

// The comparison is exact, so the expected mean adds each distance already divided by n, in node
// order. Summing in another order, or dividing the total once, could change the last bit.
TEST(Eccentricity, EqualsRescaledMaxDistanceOnRandomGraphs) {
  std::mt19937 random(2902);
  for (int round = 0; round < 50; ++round) {
    unsigned n;
    // Loops and repeated edges are allowed and the ratio is below 1, so many graphs come out
    // disconnected.
    const EdgeList edges = randomEdges(random, n, 30, 0.9, false);
    TestGraph t = makeGraph(n, edges);
    for (bool allPaths : {false, true}) {
      std::vector<double> expected;
      for (node v : t.nodes) {
        MutableContainer<unsigned int> distance;
        const unsigned d = maxDistance(t.graph.get(), v, distance, 2);
        double value = 0;
        if (allPaths)
          for (node m : t.nodes)
            value = static_cast<double>(distance.get(m.id)) / n + value;
        expected.push_back(allPaths ? value : d);
      }
      const double max = *std::max_element(expected.begin(), expected.end());
      const double min = *std::min_element(expected.begin(), expected.end());
      // When max is 0 the values are left as they are. When all are equal and positive they become
      // 1. Otherwise the largest maps to 0 and the smallest to 1: with max 4 and min 2, a value of
      // 3 becomes 0.5.
      for (double &v : expected)
        if (max > 0)
          v = max > min ? (max - v) / (max - min) : 1;
      DoubleProperty result(t.graph.get());
      DataSet set;
      set.set("all paths", allPaths);
      std::string msg;
      ASSERT_TRUE(t.graph->computeProperty("Eccentricity", &result, msg, nullptr, &set));
      EXPECT_EQ(nodeValues(result, t), expected) << "round " << round << " all paths " << allPaths;
    }
  }
}

// ---------------------------------------------------------------- "Strahler"

struct StrahlerCase {
  const char *name;
  unsigned nodeCount;
  EdgeList edges;
  bool allNodes;
  // Expected node values for Type choice 1 and choice 2, indexed like the nodes.
  std::vector<double> registers, stacks;
};
void PrintTo(const StrahlerCase &c, std::ostream *os) { *os << c.name; }

// type indexes the ';'-separated choices; the table runs 0 as all, 1 as registers and 2 as stacks.
// msg starts non-empty to check that a successful run clears it. Nodes are preset to -5 so nodes
// left unwritten show up.
std::vector<double> runStrahler(TestGraph &t, bool allNodes, unsigned type, const std::string &choices = "all;registers;stacks;") {
  DoubleProperty result(t.graph.get());
  result.setAllNodeValue(-5);
  result.setAllEdgeValue(-5);
  DataSet set;
  set.set("All nodes", allNodes);
  StringCollection collection(choices);
  collection.setCurrent(type);
  set.set("Type", collection);
  std::string msg = "left over";
  EXPECT_TRUE(t.graph->computeProperty("Strahler", &result, msg, nullptr, &set));
  EXPECT_EQ(msg, "");
  for (edge e : t.edges)
    EXPECT_EQ(result.getEdgeValue(e), -5);
  return nodeValues(result, t);
}

class StrahlerCases : public ::testing::TestWithParam<StrahlerCase> {};

TEST_P(StrahlerCases, RegistersAndStacks) {
  const StrahlerCase &c = GetParam();
  TestGraph t = makeGraph(c.nodeCount, c.edges);
  EXPECT_EQ(runStrahler(t, c.allNodes, 1), c.registers);
  EXPECT_EQ(runStrahler(t, c.allNodes, 2), c.stacks);
  // Choice 0 must be the Euclidean norm of the other two: the self-loop case with 1 and 1 gives
  // sqrt(2).
  const std::vector<double> all = runStrahler(t, c.allNodes, 0);
  for (unsigned i = 0; i < c.nodeCount; ++i)
    EXPECT_DOUBLE_EQ(all[i], std::sqrt(c.registers[i] * c.registers[i] + c.stacks[i] * c.stacks[i])) << "node " << i;
  // A fourth choice writes nothing.
  EXPECT_EQ(runStrahler(t, c.allNodes, 3, "all;registers;stacks;other;"), std::vector<double>(c.nodeCount, -5));
}

// Two leaf successors give 2 and three give 3, as naiveRegisters computes. CycleWithLeaf shows
// that "All nodes" changes nodes 1 and 2 from 1 to 2 while the stacks stay the same.
INSTANTIATE_TEST_SUITE_P(
    Table, StrahlerCases,
    ::testing::Values(
        StrahlerCase{"Leaf", 1, {}, false, {1}, {0}},
        StrahlerCase{"OneLeafSuccessor", 2, {{0, 1}}, false, {1, 1}, {0, 0}},
        StrahlerCase{"TwoLeafSuccessors", 3, {{0, 1}, {0, 2}}, false, {2, 1, 1}, {0, 0, 0}},
        StrahlerCase{"ThreeLeafSuccessors", 4, {{0, 1}, {0, 2}, {0, 3}}, false, {3, 1, 1, 1}, {0, 0, 0, 0}},
        StrahlerCase{"DepthTwoBinaryTree", 7, {{0, 1}, {0, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}}, true,
                     {3, 2, 2, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0}},
        StrahlerCase{"SelfLoopCostsAStackCell", 1, {{0, 0}}, false, {1}, {1}},
        StrahlerCase{"TwoNodeCycle", 2, {{0, 1}, {1, 0}}, false, {1, 1}, {1, 1}},
        StrahlerCase{"CycleWithLeafOneForest", 4, {{0, 1}, {1, 2}, {2, 0}, {0, 3}}, false, {2, 1, 1, 1}, {1, 1, 1, 0}},
        StrahlerCase{"CycleWithLeafAllNodes", 4, {{0, 1}, {1, 2}, {2, 0}, {0, 3}}, true, {2, 2, 2, 1}, {1, 1, 1, 0}}),
    [](const ::testing::TestParamInfo<StrahlerCase> &info) { return std::string(info.param.name); });

// Ershov's register need of a tree: the largest v_i + i over the children's needs v_0 >= v_1 >= ...
int naiveRegisters(const std::vector<std::vector<unsigned>> &children, unsigned v) {
  // A leaf needs one register.
  if (children[v].empty())
    return 1;
  std::vector<int> needs;
  for (unsigned c : children[v])
    needs.push_back(naiveRegisters(children, c));
  // Reverse iterators sort the needs in descending order. Needs {2, 1, 1} give max(2 + 0, 1 + 1, 1
  // + 2) = 3.
  std::sort(needs.rbegin(), needs.rend());
  int best = 0;
  for (size_t i = 0; i < needs.size(); ++i)
    best = std::max(best, needs[i] + static_cast<int>(i));
  return best;
}

TEST(StrahlerMetric, RootedTreeValuesIndependentOfNodeOrderAndMode) {
  std::mt19937 random(2903);
  for (int round = 0; round < 50; ++round) {
    // n can be 1, which gives a lone root with no edges.
    const unsigned n = std::uniform_int_distribution<unsigned>(1, 30)(random);
    std::vector<std::vector<unsigned>> children(n);
    EdgeList edges;
    for (unsigned v = 1; v < n; ++v) {
      // Every parent is below its child, so node 0 is the root and each edge points from parent to
      // child.
      const unsigned parent = std::uniform_int_distribution<unsigned>(0, v - 1)(random);
      children[parent].push_back(v);
      edges.emplace_back(parent, v);
    }
    // The same tree with its nodes created in a shuffled order (edges keep their order).
    std::vector<unsigned> place(n);
    // place[v] is the index that node v gets in the shuffled graph.
    std::iota(place.begin(), place.end(), 0);
    std::shuffle(place.begin(), place.end(), random);
    EdgeList shuffledEdges;
    for (const auto &e : edges)
      shuffledEdges.emplace_back(place[e.first], place[e.second]);
    TestGraph t = makeGraph(n, edges), shuffled = makeGraph(n, shuffledEdges);
    for (bool allNodes : {false, true}) {
      // Only the registers are compared across the shuffle. On these trees every stack value is
      // expected to be 0.
      const std::vector<double> registers = runStrahler(t, allNodes, 1), stacks = runStrahler(t, allNodes, 2);
      const std::vector<double> shuffledRegisters = runStrahler(shuffled, allNodes, 1);
      for (unsigned v = 0; v < n; ++v) {
        EXPECT_EQ(registers[v], naiveRegisters(children, v)) << "round " << round << " node " << v;
        EXPECT_EQ(shuffledRegisters[place[v]], registers[v]) << "round " << round << " node " << v;
        EXPECT_EQ(stacks[v], 0);
      }
    }
  }
}

TEST(StrahlerMetric, MillionNodePathInOneForest) {
  // On a path each node has at most one successor, so every value is 1, as in OneLeafSuccessor.
  // Checking the min and the max covers all million nodes without a loop.
  TestGraph t = makePath(1000000);
  DoubleProperty result(t.graph.get());
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("Strahler", &result, msg));
  EXPECT_EQ(result.getNodeMin(), 1);
  EXPECT_EQ(result.getNodeMax(), 1);
}

// ---------------------------------------------------------------- progress, stop and cancel

// Answers "go on" until its call number `at` (from 1), then stops or cancels.
class ScriptedProgress : public PluginProgress {
public:
  // With at = 0 the count never matches, because steps already holds one entry at the first check,
  // so the reporter never stops the run.
  ScriptedProgress(int at, ProgressState answer) : at(at), answer(answer) {}
  ProgressState progress(int step, int max) override {
    steps.push_back(step);
    maxima.insert(max);
    // Once the answer is set, every later call keeps returning it.
    if (static_cast<int>(steps.size()) == at)
      _state = answer;
    return _state;
  }
  int at;
  ProgressState answer;
  // The step of each call, in call order.
  std::vector<int> steps;
  // The distinct max values reported, which should be a single value.
  std::set<int> maxima;
};

struct ReporterCase {
  const char *name;
  const char *measure;
  int at;
  ProgressState answer;
  std::vector<double> values; // on the path 0 -> 1 -> 2 -> 3, every node preset to -5
};
void PrintTo(const ReporterCase &c, std::ostream *os) { *os << c.name; }

class ReporterCases : public ::testing::TestWithParam<ReporterCase> {};

TEST_P(ReporterCases, KeepsWhatWasWrittenAndFailsOnlyOnACancel) {
  const ReporterCase &c = GetParam();
  TestGraph t = makePath(4);
  DoubleProperty result(t.graph.get());
  result.setAllNodeValue(-5);
  DataSet set;
  // Only Strahler declares "All nodes", but the same set is handed to every measure.
  set.set("All nodes", true);
  ScriptedProgress progress(c.at, c.answer);
  std::string msg;
  // A stop must still answer true, and only a cancel answers false.
  EXPECT_EQ(t.graph->computeProperty(c.measure, &result, msg, &progress, &set), c.answer == OBX_STOP);
  EXPECT_EQ(nodeValues(result, t), c.values);
  // The reporter must be called with steps 0, 1, ... and not again after it answers stop or
  // cancel.
  std::vector<int> expectedSteps(static_cast<size_t>(c.at));
  std::iota(expectedSteps.begin(), expectedSteps.end(), 0);
  EXPECT_EQ(progress.steps, expectedSteps);
  // Every call reports the four nodes of the path as its maximum.
  EXPECT_EQ(progress.maxima, std::set<int>{4});
}

// For EccentricityStopAtThird the numbers fit a max of 3 and a min of 2: (3 - v) / (3 - 2) gives 0
// and 1, and gives 8 for each untouched -5. StrahlerCancelAtThird keeps the two values written
// before the cancel.
INSTANTIATE_TEST_SUITE_P(
    Table, ReporterCases,
    ::testing::Values(
        // Every value is reset to 0 first; the first two sources give 2 to each inner node.
        ReporterCase{"BetweennessStopAtFirst", "Betweenness Centrality", 1, OBX_STOP, {0, 0, 0, 0}},
        ReporterCase{"BetweennessCancelAtThird", "Betweenness Centrality", 3, OBX_CANCEL, {0, 2, 2, 0}},
        ReporterCase{"BetweennessStopAtThird", "Betweenness Centrality", 3, OBX_STOP, {0, 2, 2, 0}},
        // Nothing computed: max stays 0 and nothing is rescaled.
        ReporterCase{"EccentricityStopAtFirst", "Eccentricity", 1, OBX_STOP, {-5, -5, -5, -5}},
        ReporterCase{"EccentricityCancelAtFirst", "Eccentricity", 1, OBX_CANCEL, {-5, -5, -5, -5}},
        // Eccentricities 3 and 2 computed; the rescaling also takes the untouched -5.
        ReporterCase{"EccentricityStopAtThird", "Eccentricity", 3, OBX_STOP, {0, 1, 8, 8}},
        ReporterCase{"StrahlerStopAtFirst", "Strahler", 1, OBX_STOP, {-5, -5, -5, -5}},
        ReporterCase{"StrahlerCancelAtFirst", "Strahler", 1, OBX_CANCEL, {-5, -5, -5, -5}},
        ReporterCase{"StrahlerCancelAtThird", "Strahler", 3, OBX_CANCEL, {1, 1, -5, -5}}),
    [](const ::testing::TestParamInfo<ReporterCase> &info) { return std::string(info.param.name); });

// Empty graphs must never ask the reporter. Strahler asks it only when "All nodes" is set.
TEST(PathMeasures, ReporterAskedOncePerNodeOnlyWhereItIsUsed) {
  struct Row {
    const char *measure;
    unsigned nodes;
    bool allNodes;
    size_t calls;
  };
  for (const Row &r : {Row{"Betweenness Centrality", 0, false, 0}, Row{"Eccentricity", 0, false, 0},
                       Row{"Strahler", 0, true, 0}, Row{"Betweenness Centrality", 5, false, 5},
                       Row{"Eccentricity", 5, false, 5}, Row{"Strahler", 5, true, 5}, Row{"Strahler", 5, false, 0}}) {
    TestGraph t = makePath(r.nodes);
    DoubleProperty result(t.graph.get());
    DataSet set;
    set.set("All nodes", r.allNodes);
    // This reporter never stops, so each run must finish and answer true.
    ScriptedProgress progress(0, OBX_STOP);
    std::string msg;
    EXPECT_TRUE(t.graph->computeProperty(r.measure, &result, msg, &progress, &set)) << r.measure;
    EXPECT_EQ(progress.steps.size(), r.calls) << r.measure << " on " << r.nodes << " nodes";
  }
}

TEST(PathMeasures, RegisteredWithTheirMetadataAndParameters) {
  struct Row {
    const char *name, *date;
  };
  for (const Row &r : {Row{"Betweenness Centrality", "03/01/2005"}, Row{"Eccentricity", "18/06/2004"},
                       Row{"Strahler", "06/04/2000"}}) {
    // ASSERT_NE ends this test before the end iterator could be dereferenced.
    auto it = DoubleProperty::factory->factoryByName.find(r.name);
    ASSERT_NE(it, DoubleProperty::factory->factoryByName.end()) << r.name;
    EXPECT_EQ(it->second->getGroup(), "Graph");
    EXPECT_EQ(it->second->getDate(), r.date);
    EXPECT_EQ(it->second->getInfo(), "Alpha");
    EXPECT_EQ(it->second->getRelease(), "1");
    EXPECT_EQ(it->second->getVersion(), "0");
  }
  // Defaults are declared as texts, so the booleans compare as "false".
  const StructDef eccentricity = DoubleProperty::factory->getPluginParameters("Eccentricity");
  EXPECT_EQ(eccentricity.getDefValue("all paths"), "false");
  EXPECT_NE(eccentricity.getHelp("all paths").find("<b>values</b></td><td><FONT COLOR=\"red\">[true , false]<"),
            std::string::npos);
  const StructDef strahler = DoubleProperty::factory->getPluginParameters("Strahler");
  EXPECT_EQ(strahler.getDefValue("All nodes"), "false");
  // The Type default is the whole choice list, while its help names "all" as the default.
  EXPECT_EQ(strahler.getDefValue("Type"), "all;registers;stacks;");
  EXPECT_NE(strahler.getHelp("All nodes").find("<b>values</b></td><td><FONT COLOR=\"red\">true, false<"),
            std::string::npos);
  EXPECT_NE(strahler.getHelp("Type").find("<b>Values</b></td><td><FONT COLOR=\"red\">all <BR> registers<BR> stacks<"),
            std::string::npos);
  EXPECT_NE(strahler.getHelp("Type").find("<b>default</b></td><td><FONT COLOR=\"red\">all<"), std::string::npos);
}

} // namespace
