// The graph generators, run by name through importGraph: known answers, determinism under a pinned
// seed, invariants over many seeds, refusals of counts the graph cannot hold, and reporter answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PlanarityTest.h>
#include <ombrix/Random.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/TreeTest.h>

#include <ombrix/GraphTools.h>

#include "RandomTree.h"

using namespace obx;

namespace {

// The integers are put into the DataSet before the booleans. The constructor's defaults let a case
// write {} or {{{"nodes", 0}}}: the outer braces build the Params, the next the vector, the inner
// the pair.
struct Params {
  Params(std::vector<std::pair<std::string, int>> ints = {}, std::vector<std::pair<std::string, bool>> bools = {})
      : ints(std::move(ints)), bools(std::move(bools)) {}
  std::vector<std::pair<std::string, int>> ints;
  std::vector<std::pair<std::string, bool>> bools;
};

/// Runs a generator into a new graph (or the given one); null when it answers false.
std::unique_ptr<Graph> generate(const std::string &name, const Params &params = {}, PluginProgress *progress = nullptr,
                                std::string *error = nullptr, Graph *into = nullptr) {
  DataSet set;
  for (const auto &p : params.ints)
    set.set(p.first, p.second);
  for (const auto &p : params.bools)
    set.set(p.first, p.second);
  std::string message;
  // With into null, importGraph makes the graph itself. The pointer it returns then becomes the
  // caller's, through the unique_ptr below.
  Graph *g = importGraph(name, set, progress, into, &message);
  // Copied whether or not the run succeeded, so a caller can search it for the quoted parameter.
  if (error != nullptr)
    *error = message;
  // The caller keeps ownership of the graph it passed in, so the result is not wrapped. A caller
  // that passes into must judge the run by error or by the graph's contents.
  if (into != nullptr)
    return nullptr;
  return std::unique_ptr<Graph>(g);
}


// The (source id, target id) of each edge, in the order getAllEdges yields them. Comparing two of
// these vectors therefore checks the edge order as well as the pairs.
std::vector<std::pair<unsigned, unsigned>> edgeEnds(Graph *g) {
  std::vector<std::pair<unsigned, unsigned>> out;
  edge e;
  forEach(e, g->getAllEdges()) out.emplace_back(g->getEdgeSource(e).id, g->getEdgeTarget(e).id);
  return out;
}

// Name is also the test's name; nodes and edges are the exact counts expected.
struct KnownCase {
  const char *name;
  const char *generator;
  Params params;
  unsigned nodes, edges;
};
// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const KnownCase &c, std::ostream *os) { *os << c.name; }

class KnownAnswers : public ::testing::TestWithParam<KnownCase> {};

TEST_P(KnownAnswers, NodeAndEdgeCounts) {
  const KnownCase &c = GetParam();
  std::unique_ptr<Graph> g = generate(c.generator, c.params);
  // ASSERT stops the test before a null graph is dereferenced below.
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->nbNodes(), c.nodes);
  EXPECT_EQ(g->nbEdges(), c.edges);
}

// Worked counts: the complete graph on 5 nodes has 5 x 4 = 20 ordered pairs, and a 10 x 10 grid
// has 2 x 10 x 9 = 180 edges. PlanarThirty's 84 is 3 x 30 - 6. With a single node every draw is
// the same loop: three draws leave one loop and four leave none. A height or width of 1 gives a
// 10-node path. Height 0 gives the same path, while width 0 gives an empty graph.
INSTANTIATE_TEST_SUITE_P(
    Table, KnownAnswers,
    ::testing::Values(KnownCase{"CompleteNone", "Complete General Graph", {{{"nodes", 0}}}, 0, 0},
                      KnownCase{"CompleteOne", "Complete General Graph", {{{"nodes", 1}}}, 1, 0},
                      KnownCase{"CompleteFive", "Complete General Graph", {}, 5, 20},
                      KnownCase{"TreeDegreeOne", "Complete Tree", {{{"degree", 1}, {"depth", 3}}}, 4, 3},
                      KnownCase{"TreeDepthZero", "Complete Tree", {{{"depth", 0}}}, 1, 0},
                      KnownCase{"TreeDefaults", "Complete Tree", {}, 63, 62},
                      KnownCase{"Grid10x10", "Grid", {}, 100, 180},
                      KnownCase{"GridOneRow", "Grid", {{{"height", 1}}}, 10, 9},
                      KnownCase{"GridHeightZero", "Grid", {{{"height", 0}}}, 10, 9},
                      KnownCase{"GridOneColumn", "Grid", {{{"width", 1}}}, 10, 9},
                      KnownCase{"GridWidthZero", "Grid", {{{"width", 0}}}, 0, 0},
                      KnownCase{"PlanarThree", "Planar Graph", {{{"nodes", 3}}}, 3, 3},
                      KnownCase{"PlanarThirty", "Planar Graph", {}, 30, 84},
                      KnownCase{"RandomNoEdges", "Random General Graph", {{{"nodes", 7}, {"edges", 0}}}, 7, 0},
                      KnownCase{"LoopOddDraws", "Random General Graph", {{{"nodes", 1}, {"edges", 3}}}, 1, 1},
                      KnownCase{"LoopEvenDraws", "Random General Graph", {{{"nodes", 1}, {"edges", 4}}}, 1, 0},
                      KnownCase{"SimpleOneNode", "Random Simple Graph", {{{"nodes", 1}, {"edges", 5}}}, 1, 0},
                      KnownCase{"SmallWorldOne", "Grid approximation", {{{"nodes", 1}}}, 1, 0}),
    [](const ::testing::TestParamInfo<KnownCase> &info) { return std::string(info.param.name); });

TEST(Generators, StructuredShapes) {
  // Every ordered pair once, nodes already in the graph included.
  std::unique_ptr<Graph> g(newGraph());
  // The node added before the import must also be joined. So 1 + 2 nodes give 3 x 2 = 6 ordered
  // pairs, each exactly once, and insert() returns false on a repeat.
  g->addNode();
  DataSet set;
  set.set("nodes", 2);
  ASSERT_NE(importGraph("Complete General Graph", set, nullptr, g.get()), nullptr);
  std::set<std::pair<unsigned, unsigned>> pairs;
  for (auto e : edgeEnds(g.get()))
    EXPECT_TRUE(pairs.insert(e).second);
  EXPECT_EQ(pairs.size(), 6u);

  // The root's first child is the second node made, followed by its whole sub-tree.
  std::unique_ptr<Graph> tree = generate("Complete Tree");
  // Edges appear depth first: root to its first child, then that child to its own first child.
  std::vector<node> nodes = nodesOf(tree.get());
  const auto treeEdges = edgeEnds(tree.get());
  EXPECT_EQ(treeEdges[0], std::make_pair(nodes[0].id, nodes[1].id));
  EXPECT_EQ(treeEdges[1], std::make_pair(nodes[1].id, nodes[2].id)); // the first child's sub-tree comes next
  EXPECT_TRUE(TreeTest::isTree(tree.get()));

  std::unique_ptr<Graph> grid = generate("Grid");
  // Default grid: the first node sits at (0, 20) and the last at (18, 2), so columns are 2 apart
  // and rows run downward. With height 0 the fourth node lies at x = 3 x 2 = 6 on y = 0. An empty
  // grid leaves the node size default at (1, 1, 1).
  LayoutProperty *layout = grid->getProperty<LayoutProperty>("viewLayout");
  nodes = nodesOf(grid.get());
  EXPECT_EQ(layout->getNodeValue(nodes.front()), Coord(0, 20, 0));
  EXPECT_EQ(layout->getNodeValue(nodes.back()), Coord(18, 2, 0));
  SizeProperty *sizes = grid->getProperty<SizeProperty>("viewSize");
  EXPECT_EQ(sizes->getEdgeDefaultValue(), Size(0.05f, 0.05f, 0.4f));
  std::unique_ptr<Graph> flat = generate("Grid", {{{"height", 0}}});
  EXPECT_EQ(flat->getProperty<LayoutProperty>("viewLayout")->getNodeValue(nodesOf(flat.get())[3]), Coord(6, 0, 0));
  std::unique_ptr<Graph> empty = generate("Grid", {{{"width", 0}}});
  EXPECT_EQ(empty->getProperty<SizeProperty>("viewSize")->getNodeDefaultValue(), Size(1, 1, 1));
}

TEST(Generators, PlanarGraphIsAStraightLineTriangulation) {
  // Seeds 1 to 20 give 17 to 112 nodes. Each graph must be maximal planar (3n - 6 edges), with
  // nodes 0 and 2 at the corners (-n, -n) and (n, -n).
  for (unsigned seed = 1; seed <= 20; ++seed) {
    pinRandomSeed(seed);
    std::unique_ptr<Graph> g = generate("Planar Graph", {{{"nodes", 12 + static_cast<int>(seed) * 5}}});
    unpinRandomSeed();
    const unsigned n = g->nbNodes();
    EXPECT_EQ(g->nbEdges(), 3 * n - 6);
    EXPECT_TRUE(PlanarityTest::isPlanar(g.get()));
    LayoutProperty *layout = g->getProperty<LayoutProperty>("viewLayout");
    std::vector<node> nodes = nodesOf(g.get());
    EXPECT_EQ(layout->getNodeValue(nodes[0]), Coord(-float(n), -float(n), 0));
    EXPECT_EQ(layout->getNodeValue(nodes[2]), Coord(float(n), -float(n), 0));
    // No two edges without a shared end cross.
    auto ends = edgeEnds(g.get());
    // Builds a node from a bare id so that edgeEnds' ids can be looked up in the layout.
    auto at = [&](unsigned id) { return layout->getNodeValue(node(id)); };
    // Sign of the cross product of ab and ac: +1, -1, or 0 when within 1e-9 of collinear. A
    // touching endpoint therefore does not count as a crossing.
    auto orient = [](const Coord &a, const Coord &b, const Coord &c) {
      const double v = double(b.getX() - a.getX()) * (c.getY() - a.getY()) - double(b.getY() - a.getY()) * (c.getX() - a.getX());
      return (v > 1e-9) - (v < -1e-9);
    };
    for (size_t i = 0; i < ends.size(); ++i)
      for (size_t j = i + 1; j < ends.size(); ++j) {
        auto [a, b] = ends[i];
        auto [c, d] = ends[j];
        // Edges that share an end meet there by construction, so they are not tested.
        if (a == c || a == d || b == c || b == d)
          continue;
        // Two segments cross only when each one's ends lie strictly on opposite sides of the
        // other's line.
        const bool cross = orient(at(a), at(b), at(c)) * orient(at(a), at(b), at(d)) < 0 &&
                           orient(at(c), at(d), at(a)) * orient(at(c), at(d), at(b)) < 0;
        EXPECT_FALSE(cross) << "seed " << seed;
      }
  }
}

TEST(Generators, PinnedSeedGivesTheSameGraph) {
  // The binary tree bounds are set here, for its defaults are not needed in this test.
  const std::vector<std::pair<const char *, Params>> random = {
      {"Planar Graph", {}},
      {"Random General Graph", {{{"nodes", 20}, {"edges", 40}}}},
      {"Random Simple Graph", {{{"nodes", 20}, {"edges", 40}}}},
      {"Grid approximation", {{{"nodes", 60}}, {{"long edge", true}}}},
      {"Uniform Random Binary Tree", {{{"minsize", 5}, {"maxsize", 300}}}},
      {"Random General Tree", {}}};
  for (const auto &r : random) {
    // a and b are both made after a single pin of seed 7 and must still match. So pinning must
    // make every run start from that seed, not just the first one.
    pinRandomSeed(7);
    std::unique_ptr<Graph> a = generate(r.first, r.second), b = generate(r.first, r.second);
    pinRandomSeed(8);
    std::unique_ptr<Graph> c = generate(r.first, r.second);
    unpinRandomSeed();
    EXPECT_EQ(edgeEnds(a.get()), edgeEnds(b.get())) << r.first;
    EXPECT_EQ(a->nbNodes(), b->nbNodes()) << r.first;
    // Seed 8 must give a different graph, in its edges or its node count.
    EXPECT_TRUE(edgeEnds(a.get()) != edgeEnds(c.get()) || a->nbNodes() != c->nbNodes()) << r.first;
  }
}

TEST(Generators, RandomPairInvariants) {
  for (unsigned seed = 1; seed <= 30; ++seed)
    for (const char *name : {"Random General Graph", "Random Simple Graph"}) {
      // n runs from 2 to 10 and m from 0 to 24; seed 9, for instance, gives n = 2 and m = 27 % 25
      // = 2.
      const int n = 2 + seed % 9, m = static_cast<int>(seed * 3 % 25);
      pinRandomSeed(seed);
      std::unique_ptr<Graph> g = generate(name, {{{"nodes", n}, {"edges", m}}});
      unpinRandomSeed();
      EXPECT_EQ(g->nbNodes(), unsigned(n));
      // Repeated draws of one pair collapse into a single edge, so m is only an upper bound.
      EXPECT_LE(g->nbEdges(), unsigned(m));
      auto ends = edgeEnds(g.get());
      // Sorted with no equal neighbours means each pair appears once, in ascending order.
      EXPECT_TRUE(std::is_sorted(ends.begin(), ends.end()));
      EXPECT_EQ(std::adjacent_find(ends.begin(), ends.end()), ends.end()) << "repeated pair";
      if (std::string(name) == "Random Simple Graph") {
        for (auto e : ends)
          EXPECT_NE(e.first, e.second);
      }
    }
}

TEST(Generators, GridApproximationInvariants) {
  for (unsigned seed = 1; seed <= 10; ++seed)
    for (bool longEdges : {false, true}) {
      // n runs from 50 to 140. The radius satisfies pi r^2 n = 10 x 1024^2; for n = 50 that gives
      // r = sqrt(10485760 / 157.08), about 258.4.
      const int n = 40 + 10 * seed;
      const double radius = std::sqrt(10.0 * 1024 * 1024 / (n * M_PI));
      pinRandomSeed(seed);
      std::unique_ptr<Graph> g = generate("Grid approximation", {{{"nodes", n}}, {{"long edge", longEdges}}});
      unpinRandomSeed();
      LayoutProperty *layout = g->getProperty<LayoutProperty>("viewLayout");
      double smallest = 1e300;
      std::vector<node> nodes = nodesOf(g.get());
      for (node u : nodes) {
        const Coord c = layout->getNodeValue(u);
        // Positions must have whole-number x, lie in [0, 1024) squared, and have z = 0.
        EXPECT_EQ(c.getX(), std::floor(c.getX()));
        EXPECT_TRUE(c.getX() >= 0 && c.getX() < 1024 && c.getY() >= 0 && c.getY() < 1024 && c.getZ() == 0);
        // Smallest distance between any two nodes, found over all pairs (n^2 / 2 checks).
        for (node v : nodes)
          if (u.id < v.id)
            smallest = std::min<double>(smallest, (layout->getNodeValue(u) - layout->getNodeValue(v)).norm());
      }
      std::map<unsigned, int> longOnes;
      edge e;
      forEach(e, g->getAllEdges()) {
        // Each edge runs from the lower id to the higher.
        EXPECT_LT(g->getEdgeSource(e).id, g->getEdgeTarget(e).id);
        // An edge at least one radius long may exist only with "long edge" set, and each source
        // node may have at most one.
        if ((layout->getNodeValue(g->getEdgeSource(e)) - layout->getNodeValue(g->getEdgeTarget(e))).norm() >= radius) {
          EXPECT_TRUE(longEdges);
          EXPECT_LE(++longOnes[g->getEdgeSource(e).id], 1);
        }
      }
      // The node size default must be half the smallest gap, so the closest two nodes just touch.
      EXPECT_NEAR(g->getProperty<SizeProperty>("viewSize")->getNodeDefaultValue().getW(), smallest / 2, 1e-3);
    }
}

TEST(Generators, RandomTreesStayWithinTheirBounds) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    pinRandomSeed(seed);
    std::unique_ptr<Graph> g(newGraph());
    g->addNode(); // former content is gone after the import
    DataSet set;
    ASSERT_NE(importGraph("Uniform Random Binary Tree", set, nullptr, g.get()), nullptr);
    EXPECT_TRUE(TreeTest::isTree(g.get()));
    // With out-degree 0 or 2 everywhere, leaves outnumber inner nodes by one, so the count is odd.
    // Hence the bounds 98 and 1002 in practice mean 99 to 1001.
    EXPECT_EQ(g->nbNodes() % 2, 1u);
    EXPECT_GE(g->nbNodes(), 98u);
    EXPECT_LE(g->nbNodes(), 1002u);
    node n;
    forEach(n, g->getAllNodes()) EXPECT_TRUE(g->outDegree(n) == 0 || g->outDegree(n) == 2);

    std::unique_ptr<Graph> general = generate("Random General Tree");
    unpinRandomSeed();
    EXPECT_TRUE(TreeTest::isTree(general.get()));
    EXPECT_GE(general->nbNodes(), 10u);
    // Each "Random General Tree" is checked for at least 10 nodes and an out-degree of at most 4.
    forEach(n, general->getAllNodes()) EXPECT_LE(general->outDegree(n), 4u);
  }
  // No lower bound: a single root is accepted.
  std::unique_ptr<Graph> small = generate("Uniform Random Binary Tree", {{{"minsize", 0}, {"maxsize", 1}}});
  // A tree of one root must be accepted under minsize 0 and maxsize 1.
  EXPECT_TRUE(TreeTest::isTree(small.get()));
}

// parameter is text the error must contain: the quoted name and value, and sometimes the reason.
struct Refusal {
  const char *generator;
  Params params;
  const char *parameter;
};

// Sizes out of reach: for example, 100000 nodes give 10^10 ordered pairs, and a 100000 x 100000
// grid gives 10^10 nodes.
TEST(Generators, RefuseCountsNoGraphCanTake) {
  const std::vector<Refusal> refusals = {
      {"Complete General Graph", {{{"nodes", -1}}}, "\"nodes\" = -1"},
      {"Complete General Graph", {{{"nodes", 100000}}}, "\"nodes\" = 100000"},
      {"Complete Tree", {{{"degree", -2}}}, "\"degree\" = -2"},
      {"Complete Tree", {{{"degree", 10}, {"depth", 12}}}, "\"depth\" = 12"},
      {"Grid", {{{"width", -3}}}, "\"width\" = -3"},
      {"Grid", {{{"width", 100000}, {"height", 100000}}}, "\"width\" = 100000"},
      {"Random General Graph", {{{"nodes", -5}}}, "\"nodes\" = -5"},
      {"Random Simple Graph", {{{"edges", -1}}}, "\"edges\" = -1"},
      {"Grid approximation", {{{"nodes", -1}}}, "\"nodes\" = -1"},
      {"Uniform Random Binary Tree", {{{"minsize", 20}, {"maxsize", 10}}}, "\"minsize\" = 20"},
      {"Uniform Random Binary Tree", {{{"maxsize", -1}}}, "\"maxsize\" = -1"},
      {"Random General Tree", {{{"maxdegree", 0}}}, "\"maxdegree\" = 0"},
      {"Random General Tree", {{{"maxdegree", 1}, {"minsize", 2}}}, "\"minsize\" = 2"},
      // Counts that a sibling refuses are refused alike.
      {"Grid", {{{"height", -1}}}, "\"height\" = -1"},
      {"Complete Tree", {{{"depth", -1}}}, "\"depth\" = -1"},
      {"Grid approximation", {{{"degree", -1}}}, "\"degree\" = -1"},
      {"Planar Graph", {{{"nodes", -1}}}, "\"nodes\" = -1"},
      {"Planar Graph", {{{"nodes", 0}}}, "\"nodes\" = 0"},
      {"Planar Graph", {{{"nodes", 2}}}, "\"nodes\" = 2"},
      // The parameter at fault is the one named.
      {"Complete Tree", {{{"degree", 1000000000}}}, "\"degree\" = 1000000000"},
      {"Complete Tree", {{{"degree", 1}, {"depth", INT_MAX}}}, "\"depth\" = 2147483647"},
      {"Grid", {{{"height", 1000000000}}}, "\"height\" = 1000000000"},
      {"Random General Tree", {{{"maxdegree", 1000000000}}}, "\"maxdegree\" = 1000000000"},
      {"Uniform Random Binary Tree", {{{"maxsize", 0}}}, "\"maxsize\" = 0"},
      {"Random General Tree", {{{"maxsize", 0}}}, "\"maxsize\" = 0"},
      // More attempts than the pair draw counts.
      {"Random General Graph", {{{"edges", 1000000000}}}, "\"edges\" = 1000000000"},
      {"Random Simple Graph", {{{"nodes", 50000}, {"edges", 50000}}}, "\"nodes\" = 50000"},
      // Every pair within the radius: more edges than ids.
      {"Grid approximation", {{{"nodes", 100000}, {"degree", INT_MAX}}}, "\"degree\" = 2147483647"},
      // Within the ids, beyond the memory of any machine this runs on (tens of gigabytes).
      {"Planar Graph", {{{"nodes", 1000000000}}}, "\"nodes\" = 1000000000: more than the memory"},
      {"Grid approximation", {{{"nodes", 1000000000}}}, "\"nodes\" = 1000000000: more than the memory"},
      {"Complete General Graph", {{{"nodes", 60000}}}, "\"nodes\" = 60000: more than the memory"},
      {"Uniform Random Binary Tree", {{{"maxsize", 1000000000}}}, "\"maxsize\" = 1000000000: more than the memory"},
  };
  for (const Refusal &r : refusals) {
    // The graph's one node is the proof of a refusal: afterwards it must hold that node alone, and
    // no edge.
    std::unique_ptr<Graph> g(newGraph());
    const node kept = g->addNode();
    std::string error;
    // The returned null is ignored because a graph is passed in; only the error and the graph are
    // checked.
    generate(r.generator, r.params, nullptr, &error, g.get());
    EXPECT_NE(error.find(r.parameter), std::string::npos) << r.generator << ": " << error;
    EXPECT_EQ(g->nbNodes(), 1u) << r.generator;
    EXPECT_TRUE(g->hasNode(kept));
    EXPECT_EQ(g->nbEdges(), 0u) << r.generator;
  }
  // A value stored with another type counts as absent.
  DataSet set;
  // With a string in place of an int the parameter is ignored, so the default of 5 nodes is built.
  set.set("nodes", std::string("twelve"));
  std::unique_ptr<Graph> g(importGraph("Complete General Graph", set));
  EXPECT_EQ(g->nbNodes(), 5u);
}

/// Answers continue until its n-th call, then the given state.
struct AnswerAt : PluginProgress {
  // left counts the calls still to come before the answer; with n = 1 the first call answers.
  AnswerAt(int n, ProgressState answer) : left(n), answer(answer) {}
  // The first n - 1 calls return OBX_CONTINUE. From the n-th call on, left stays at or below zero,
  // so every later call also gives the answer.
  ProgressState progress(int, int) override {
    if (--left > 0)
      return OBX_CONTINUE;
    // Records the answer in the base reporter too, so its state agrees with the value returned.
    answer == OBX_CANCEL ? cancel() : stop();
    return answer;
  }
  int left;
  ProgressState answer;
};

TEST(Generators, ReporterAnswers) {
  struct Row {
    const char *generator;
    Params params;
    ProgressState answer;
    bool result;
    unsigned nodes;
  };
  // nodes is the node count left in the new graph after an answer at the first report. A stop
  // makes "Complete General Graph" fail but lets the others succeed.
  const std::vector<Row> rows = {
      {"Complete General Graph", {}, OBX_CANCEL, false, 5},
      {"Complete General Graph", {}, OBX_STOP, false, 5},
      {"Random General Graph", {{{"nodes", 5}, {"edges", 9}}}, OBX_CANCEL, false, 0},
      {"Random General Graph", {{{"nodes", 5}, {"edges", 9}}}, OBX_STOP, true, 0},
      {"Grid approximation", {{{"nodes", 10}}}, OBX_CANCEL, false, 10},
      {"Grid approximation", {{{"nodes", 10}}}, OBX_STOP, true, 10},
      {"Uniform Random Binary Tree", {}, OBX_STOP, true, 0},
  };
  for (const Row &r : rows) {
    AnswerAt reporter(1, r.answer);
    std::unique_ptr<Graph> g(newGraph());
    DataSet set;
    // Only integers are copied: no row uses a boolean.
    for (const auto &p : r.params.ints)
      set.set(p.first, p.second);
    const bool ok = importGraph(r.generator, set, &reporter, g.get()) != nullptr;
    EXPECT_EQ(ok, r.result) << r.generator << " " << r.answer;
    EXPECT_EQ(g->nbNodes(), r.nodes) << r.generator << " " << r.answer;
  }
}

// Bounds that a tree meets only with a vanishing chance: a chain of 1000 nodes, each node having
// one child with a chance of 1/3. The generator gives up instead of trying for ever, and leaves
// the graph as it was.
TEST(Generators, RandomGeneralTreeGivesUpOnBoundsItCannotReach) {
  std::unique_ptr<Graph> g(newGraph());
  g->addNode();
  std::string error;
  generate("Random General Tree", {{{"minsize", 1000}, {"maxsize", 1000}, {"maxdegree", 2}}}, nullptr, &error, g.get());
  EXPECT_NE(error.find("\"minsize\" = 1000"), std::string::npos) << error;
  EXPECT_NE(error.find("attempts"), std::string::npos) << error;
  EXPECT_EQ(g->nbNodes(), 1u);
  EXPECT_EQ(g->nbEdges(), 0u);
  // A cancel asked at the 100th attempt keeps nothing; a stop there keeps the 99th attempt's tree.
  AnswerAt cancel(1, OBX_CANCEL);
  DataSet set;
  set.set("minsize", 1000);
  set.set("maxsize", 1000);
  set.set("maxdegree", 2);
  EXPECT_EQ(importGraph("Random General Tree", set, &cancel, g.get()), nullptr);
  EXPECT_EQ(g->nbNodes(), 1u);
  EXPECT_EQ(g->nbEdges(), 0u);
  AnswerAt stop(1, OBX_STOP);
  // A stop returns success with a tree that has not reached the bounds.
  ASSERT_NE(importGraph("Random General Tree", set, &stop, g.get()), nullptr);
  EXPECT_TRUE(TreeTest::isTree(g.get()));
  EXPECT_LT(g->nbNodes(), 1000u);
}

// Bounds that a binary tree meets about once in ten million attempts. The generator gives up after
// its attempts (a few here: the plug-in's own count is out of a test's reach), naming the bounds,
// and leaves the graph as it was; so does a cancel after some attempts, while a stop keeps the last
// attempt's tree.
TEST(Generators, UniformRandomBinaryTreeGivesUpOnBoundsItCannotReach) {
  std::unique_ptr<Graph> g(newGraph());
  const node kept = g->addNode();
  auto asGiven = [&] { return g->nbNodes() == 1 && g->hasNode(kept) && g->nbEdges() == 0; };
  // RandomTree is driven directly so that its attempt count can be set to 50. The context ties it
  // to this graph, this reporter and an empty DataSet.
  PluginProgress progress;
  DataSet set;
  ClusterContext context;
  context.graph = g.get();
  context.pluginProgress = &progress;
  context.dataSet = &set;
  RandomTree tree(context);
  seedRandom(5);
  // grow takes the lower bound, the upper bound and the attempts. It must fail, and record an
  // error naming both bounds and the 50 attempts.
  EXPECT_FALSE(tree.grow(100000, 100000, 50));
  EXPECT_EQ(progress.getError(),
            "\"minsize\" = 100000, \"maxsize\" = 100000: no binary tree within the bounds grew in 50 attempts");
  EXPECT_TRUE(asGiven());

  const Params unlikely({{"minsize", 100000}, {"maxsize", 100000}});
  // Answers cancel on the 50th report, after 49 continues.
  AnswerAt cancel(50, OBX_CANCEL);
  std::string error;
  pinRandomSeed(5);
  generate("Uniform Random Binary Tree", unlikely, &cancel, &error, g.get());
  EXPECT_EQ(error, "Uniform Random Binary Tree: the run was cancelled");
  EXPECT_TRUE(asGiven());
  AnswerAt stop(50, OBX_STOP);
  // error is overwritten here. A stop must replace the graph's former content (the kept node is
  // gone) with a tree.
  generate("Uniform Random Binary Tree", unlikely, &stop, &error, g.get());
  unpinRandomSeed();
  EXPECT_FALSE(g->hasNode(kept));
  EXPECT_TRUE(TreeTest::isTree(g.get()));
}

TEST(Generators, DeepCompleteTreeNeedsNoRecursion) {
  // Degree 1 and depth 1,000,000 make a chain of 1,000,001 nodes; a build that recursed once per
  // level would go a million calls deep.
  std::unique_ptr<Graph> g = generate("Complete Tree", {{{"degree", 1}, {"depth", 1000000}}});
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->nbNodes(), 1000001u);
  EXPECT_EQ(g->nbEdges(), 1000000u);
}

} // namespace
