// The seven structure tests over one table of tiny graphs, then what each "make" operation leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include <ombrix/AcyclicTest.h>
#include <ombrix/BiconnectedTest.h>
#include <ombrix/ConnectedTest.h>
#include <ombrix/PlanarityTest.h>
#include <ombrix/SimpleTest.h>
#include <ombrix/TreeTest.h>
#include <ombrix/TriconnectedTest.h>

#include "TinyGraphs.h"

using namespace obx;

namespace {
// One row of the table: node count, edges as pairs of indices into the nodes tiny::build makes,
// and the answer expected from each of the seven tests, in the order the table test asks them.
struct Case {
  const char *name;
  unsigned n;
  std::vector<std::pair<unsigned, unsigned>> edges;
  bool simple, acyclic, connected, biconnected, triconnected, planar, tree;
};

std::vector<Case> cases() {
  // The wheel is a directed rim from tiny::cycle(5) with node 5 as hub, joined by an edge to each
  // rim node; the rim alone makes it cyclic.
  std::vector<std::pair<unsigned, unsigned>> wheel = tiny::cycle(5);
  for (unsigned i = 0; i < 5; ++i)
    wheel.push_back({5, i});
  // Columns follow the struct's flags; the rows settle edge cases, such as the empty graph
  // counting as connected and biconnected but not a tree, and a single node with a loop counting
  // as biconnected.
  return {
      // name             n  edges                      simp acyc conn bico tric plan tree
      {"empty", 0, {}, true, true, true, true, false, true, false},
      {"one node", 1, {}, true, true, true, true, false, true, true},
      {"loop", 1, {{0, 0}}, false, false, true, true, false, true, false},
      {"parallel edges", 2, {{0, 1}, {0, 1}}, false, true, true, true, false, true, false},
      {"opposite edges", 2, {{0, 1}, {1, 0}}, false, false, true, true, false, true, false},
      {"one edge", 2, {{0, 1}}, true, true, true, true, false, true, true},
      {"two isolated nodes", 2, {}, true, true, false, false, false, true, false},
      {"path", 3, tiny::chain(3), true, true, true, false, false, true, true},
      {"disconnected", 4, {{0, 1}, {2, 3}}, true, true, false, false, false, true, false},
      {"directed cycle", 4, tiny::cycle(4), true, false, true, true, false, true, false},
      {"two roots", 3, {{0, 2}, {1, 2}}, true, true, true, false, false, true, false},
      {"star", 4, {{0, 1}, {0, 2}, {0, 3}}, true, true, true, false, false, true, true},
      {"diamond", 4, {{0, 1}, {0, 2}, {1, 3}, {2, 3}}, true, true, true, true, false, true, false},
      {"K4", 4, tiny::complete(4), true, true, true, true, true, true, false},
      {"K4 less an edge", 4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}}, true, true, true, true, false, true, false},
      {"K5", 5, tiny::complete(5), true, true, true, true, true, false, false},
      {"K3,3", 6, tiny::k33(), true, true, true, true, true, false, false},
      {"wheel", 6, wheel, true, false, true, true, true, true, false},
      {"bowtie", 5, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}, {4, 2}}, true, false, true, false, false, true, false},
      {"tree with a loop", 3, {{0, 1}, {0, 2}, {2, 2}}, false, false, true, false, false, true, false},
  };
}
} // namespace

TEST(GraphStructureTests, TableOfTinyGraphs) {
  // Each row gets a fresh graph, so no test can see what another test did, and SCOPED_TRACE names
  // the row in any failure.
  for (const Case &c : cases()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Graph> g(tiny::build(c.n, c.edges));
    EXPECT_EQ(SimpleTest::isSimple(g.get()), c.simple);
    EXPECT_EQ(AcyclicTest::isAcyclic(g.get()), c.acyclic);
    EXPECT_EQ(ConnectedTest::isConnected(g.get()), c.connected);
    EXPECT_EQ(BiconnectedTest::isBiconnected(g.get()), c.biconnected);
    EXPECT_EQ(TriconnectedTest::isTriconnected(g.get()), c.triconnected);
    EXPECT_EQ(PlanarityTest::isPlanar(g.get()), c.planar);
    EXPECT_EQ(TreeTest::isTree(g.get()), c.tree);
  }
}

TEST(GraphStructureTests, SubGraphIsJudgedOnItsOwnElements) {
  // K5 is not planar, but the sub-graph induced on four of its nodes is K4, so the answer must
  // come from the sub-graph's own elements, not the root's.
  std::unique_ptr<Graph> g(tiny::build(5, tiny::complete(5)));
  std::vector<node> n = tiny::nodesOf(g.get());
  Graph *sub = inducedSubGraph(g.get(), {n[0], n[1], n[2], n[3]});
  EXPECT_FALSE(PlanarityTest::isPlanar(g.get()));
  EXPECT_TRUE(PlanarityTest::isPlanar(sub));
  // The path sub-graph gets only the edges n0-n1 and n1-n2 and must be judged a tree, while its K5
  // root is not.
  Graph *path = newSubGraph(g.get());
  path->addExistingEdge(g->findEdge(n[0], n[1]));
  path->addExistingEdge(g->findEdge(n[1], n[2]));
  EXPECT_TRUE(TreeTest::isTree(path));
  EXPECT_FALSE(TreeTest::isTree(g.get()));
}

TEST(GraphStructureTests, LongChainNeedsNoRecursion) {
  // A chain of 100,000 nodes gives any depth-first walk a path that deep, so every test here must
  // finish without using one stack frame per node.
  const unsigned n = 100000;
  std::unique_ptr<Graph> g(tiny::build(n, tiny::chain(n)));
  EXPECT_TRUE(TreeTest::isTree(g.get()));
  EXPECT_TRUE(AcyclicTest::isAcyclic(g.get()));
  EXPECT_TRUE(ConnectedTest::isConnected(g.get()));
  EXPECT_FALSE(BiconnectedTest::isBiconnected(g.get()));
  EXPECT_TRUE(PlanarityTest::isPlanar(g.get()));
  // Closing the chain into one long cycle: a single obstruction, the closing edge.
  std::vector<node> nodes = tiny::nodesOf(g.get());
  // Joining the last node back to the first closes one directed cycle through every node, so that
  // edge is the only one the acyclic test may list.
  edge closing = g->addEdge(nodes.back(), nodes.front());
  std::vector<edge> obstructions;
  EXPECT_FALSE(AcyclicTest::acyclicTest(g.get(), &obstructions));
  EXPECT_EQ(obstructions, std::vector<edge>{closing});
  // Once closed, every node lies on the one cycle, so no single node removal can disconnect it.
  EXPECT_TRUE(BiconnectedTest::isBiconnected(g.get()));
}

// The edge-list form runs its own test (left-right); the graph form embeds (Boyer-Myrvold). They
// must agree on every graph: seeded random graphs around the planar density, with loops and
// repeated pairs, the classic obstructions subdivided, sparse graphs that the edge-list form
// shrinks first, and a closed chain deep enough to overflow a recursive walk.
TEST(PlanarityTest, EdgeListFormAgreesWithTheGraphForm) {
  // The fixed seed makes every round reproducible, and the failure message names the round.
  std::mt19937 rng(5);
  unsigned planar = 0, runs = 0;
  for (unsigned round = 0; round < 2000; ++round, ++runs) {
    // Every third round draws up to 10 nodes, the others up to 40; m runs from 0 to 3n+2, around
    // the planar edge bound, so that both answers occur. For n = 10, m lies in 0..32.
    const unsigned n = 1 + rng() % (round % 3 == 0 ? 10 : 40);
    const unsigned m = rng() % (3 * n + 3);
    std::vector<std::pair<unsigned, unsigned>> edges;
    for (unsigned k = 0; k < m; ++k)
      edges.push_back({static_cast<unsigned>(rng() % n), static_cast<unsigned>(rng() % n)});
    std::unique_ptr<Graph> g(tiny::build(n, edges));
    const bool answer = PlanarityTest::isPlanar(g.get());
    planar += answer;
    ASSERT_EQ(PlanarityTest::isPlanar(n, edges), answer) << "round " << round;
  }
  // Both answers well represented.
  EXPECT_GT(planar, runs / 5);
  // With 2000 runs, the planar count must fall strictly between 400 and 1600.
  EXPECT_LT(planar, runs - runs / 5);
  // K5 and K3,3 with every edge cut in two, and the same with one edge left out.
  for (auto base : {std::make_pair(5u, tiny::complete(5)), std::make_pair(6u, tiny::k33())}) {
    for (bool whole : {true, false}) {
      unsigned n = base.first;
      std::vector<std::pair<unsigned, unsigned>> edges;
      // Starting at index 1 drops the first edge, leaving a subdivided K5 or K3,3 less an edge,
      // which is planar.
      for (size_t i = whole ? 0 : 1; i < base.second.size(); ++i) {
        edges.push_back({base.second[i].first, n});
        edges.push_back({n++, base.second[i].second});
      }
      EXPECT_EQ(PlanarityTest::isPlanar(n, edges), !whole) << n;
    }
  }
  // The same random graphs made sparse the way networks are: edges cut into chains, some pairs
  // joined by a second chain (a repeat once the chains shrink), trees hung on nodes; the test
  // shrinks them over several rounds before it decides.
  unsigned sparsePlanar = 0;
  for (unsigned round = 0; round < 400; ++round) {
    const unsigned base = 3 + rng() % 25;
    unsigned n = base;
    std::vector<std::pair<unsigned, unsigned>> edges;
    // The chain lambda makes rng() % 4 cuts, each adding a -> n and moving a to the new node. For
    // example, with a = 3, n = 10 and two cuts, the edges are 3-10, 10-11, 11-b, and n ends at 12.
    auto chain = [&](unsigned a, unsigned b) {
      for (unsigned cut = rng() % 4; cut > 0; --cut, a = n++)
        edges.push_back({a, n});
      edges.push_back({a, b});
    };
    for (unsigned k = rng() % (3 * base + 1); k > 0; --k) {
      const unsigned a = rng() % base, b = rng() % base;
      chain(a, b);
      // A second chain from b back to a becomes a repeated pair once both chains shrink to single
      // edges.
      if (rng() % 4 == 0)
        chain(b, a);
    }
    // Each new node n hangs from a random earlier node (rng() % n is always below n), so these
    // additions form trees on the existing graph.
    for (unsigned k = rng() % 8; k > 0; --k, ++n)
      edges.push_back({static_cast<unsigned>(rng() % n), n});
    std::unique_ptr<Graph> g(tiny::build(n, edges));
    const bool answer = PlanarityTest::isPlanar(g.get());
    sparsePlanar += answer;
    ASSERT_EQ(PlanarityTest::isPlanar(n, edges), answer) << "sparse round " << round;
  }
  EXPECT_GT(sparsePlanar, 400u / 5);
  EXPECT_LT(sparsePlanar, 400u - 400u / 5);
  const unsigned long_ = 100000;
  std::vector<std::pair<unsigned, unsigned>> cycle = tiny::chain(long_);
  // The closing edge turns the chain into one planar cycle of 100,000 nodes, deep enough to test
  // the edge-list form's walk.
  cycle.push_back({long_ - 1, 0});
  EXPECT_TRUE(PlanarityTest::isPlanar(long_, cycle));
}

TEST(SimpleTestLists, MultipleEdgesAreTheLaterOnesOfEachPairAndLoopsApart) {
  // The edges are e0 0-1, e1 1-0, e2 1-2, e3 2-2, e4 0-1, e5 2-2. The pair {0,1} is first taken by
  // e0 regardless of direction, so e1 and e4 are multiple, while loops e3 and e5 appear only among
  // the loops.
  std::unique_ptr<Graph> g(tiny::build(3, {{0, 1}, {1, 0}, {1, 2}, {2, 2}, {0, 1}, {2, 2}}));
  std::vector<edge> e = tiny::edgesOf(g.get());
  std::vector<edge> multiple, loops;
  EXPECT_FALSE(SimpleTest::simpleTest(g.get(), &multiple, &loops));
  EXPECT_EQ(multiple, (std::vector<edge>{e[1], e[4]}));
  EXPECT_EQ(loops, (std::vector<edge>{e[3], e[5]}));
  std::vector<edge> onlyMultiple;
  // A null loop list is accepted and leaves the multiple list unchanged.
  SimpleTest::simpleTest(g.get(), &onlyMultiple, nullptr);
  EXPECT_EQ(onlyMultiple, multiple);
}

TEST(SimpleTestLists, MakeSimpleRemovesFromTheGraphOnly) {
  std::unique_ptr<Graph> g(tiny::build(3, {{0, 1}, {1, 0}, {1, 2}, {2, 2}, {0, 1}}));
  std::vector<edge> e = tiny::edgesOf(g.get());
  Graph *clone = newCloneSubGraph(g.get());
  std::vector<edge> removed;
  SimpleTest::makeSimple(clone, removed);
  // e1 and e4 repeat the pair {0,1} and e3 is a loop, so three edges go, in edge order, leaving e0
  // and e2 in the clone; the root keeps all five.
  EXPECT_EQ(removed, (std::vector<edge>{e[1], e[3], e[4]}));
  EXPECT_TRUE(SimpleTest::isSimple(clone));
  EXPECT_EQ(clone->nbEdges(), 2u);
  EXPECT_EQ(g->nbEdges(), 5u);
  std::vector<edge> none;
  // On a graph already simple, a second call removes nothing.
  SimpleTest::makeSimple(clone, none);
  EXPECT_TRUE(none.empty());
}

TEST(AcyclicTestMake, ReversalsAndLoopRecordsLeaveAnAcyclicGraph) {
  // Two interlaced cycles, a loop and parallel back edges.
  std::unique_ptr<Graph> g(tiny::build(4, {{0, 1}, {1, 2}, {2, 0}, {2, 0}, {1, 3}, {3, 1}, {3, 3}}));
  std::vector<edge> e = tiny::edgesOf(g.get());
  Graph *clone = newCloneSubGraph(g.get());
  std::vector<edge> obstructions;
  EXPECT_FALSE(AcyclicTest::acyclicTest(clone, &obstructions));
  std::vector<edge> reversed;
  std::vector<SelfLoops> loops;
  AcyclicTest::makeAcyclic(clone, reversed, loops);
  EXPECT_TRUE(AcyclicTest::isAcyclic(clone));
  // Everything listed was an obstruction; loops are recorded, the rest reversed.
  EXPECT_EQ(reversed.size() + loops.size(), obstructions.size());
  ASSERT_EQ(loops.size(), 1u);
  const SelfLoops &r = loops[0];
  EXPECT_EQ(r.oldEdge, e[6]);
  EXPECT_FALSE(clone->hasEdge(e[6]));
  EXPECT_TRUE(g->hasEdge(e[6]));
  node v = g->getEdgeSource(e[6]);
  // The loop is replaced by the paths v -> ghost1 -> ghost2 and v -> ghost2, which join the same
  // nodes without a cycle.
  EXPECT_EQ(clone->getEdgeSource(r.ghostEdge1), v);
  EXPECT_EQ(clone->getEdgeTarget(r.ghostEdge1), r.ghostNode1);
  EXPECT_EQ(clone->getEdgeSource(r.ghostEdge2), r.ghostNode1);
  EXPECT_EQ(clone->getEdgeTarget(r.ghostEdge2), r.ghostNode2);
  EXPECT_EQ(clone->getEdgeSource(r.ghostEdge3), v);
  EXPECT_EQ(clone->getEdgeTarget(r.ghostEdge3), r.ghostNode2);
  EXPECT_TRUE(g->hasNode(r.ghostNode1)); // new elements belong to the ancestors too
  // Reversal shows in the whole hierarchy; reversing back restores the graph.
  for (edge x : reversed)
    g->reverseEdge(x);
  // Whether or not e2 was reversed, reversing each listed edge once more in the root must leave e2
  // leaving node 2 as built.
  EXPECT_EQ(g->getEdgeSource(e[2]), tiny::nodesOf(g.get())[2]);
}

TEST(AcyclicTestMake, AcyclicGraphIsLeftAlone) {
  // On a DAG, nothing is reversed, no ghost elements are added, and the node count stays 4.
  std::unique_ptr<Graph> g(tiny::build(4, {{0, 1}, {0, 2}, {1, 3}, {2, 3}}));
  std::vector<edge> reversed;
  std::vector<SelfLoops> loops;
  AcyclicTest::makeAcyclic(g.get(), reversed, loops);
  EXPECT_TRUE(reversed.empty());
  EXPECT_TRUE(loops.empty());
  EXPECT_EQ(g->nbNodes(), 4u);
}

namespace {
/// A tree of n nodes whose shape comes from a fixed linear congruential sequence.
Graph *pseudoRandomTree(unsigned n, unsigned seed) {
  std::vector<std::pair<unsigned, unsigned>> edges;
  unsigned x = seed;
  for (unsigned i = 1; i < n; ++i) {
    // Unsigned arithmetic wraps modulo 2^32, and the shift drops the low bits, whose period is
    // short in such a sequence.
    x = x * 1103515245u + 12345u;
    // Node i hangs from a parent among 0..i-1, so the n-1 edges give a connected graph without
    // cycles.
    edges.push_back({(x >> 8) % i, i});
  }
  return tiny::build(n, edges);
}
} // namespace

TEST(BiconnectedTestMake, ResultIsBiconnectedAndStaysPlanar) {
  std::vector<std::pair<const char *, Graph *>> inputs = {
      {"empty", tiny::build(0, {})},
      {"two isolated nodes", tiny::build(2, {})},
      {"isolated nodes and a path", tiny::build(6, {{1, 2}, {2, 3}})},
      {"path", tiny::build(6, tiny::chain(6))},
      {"star", tiny::build(7, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}})},
      {"bowtie", tiny::build(5, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}, {4, 2}})},
      {"loops and parallel edges", tiny::build(4, {{0, 0}, {0, 1}, {1, 0}, {1, 2}, {2, 3}, {2, 3}})},
      {"grid-like blocks", tiny::build(8, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {2, 4}, {4, 5}, {5, 6}, {6, 4}, {6, 7}})},
  };
  // The seeds give trees of 55 to 220 nodes.
  for (unsigned seed = 1; seed <= 12; ++seed)
    inputs.push_back({"pseudo-random tree", pseudoRandomTree(40 + 15 * seed, seed)});
  for (auto &in : inputs) {
    SCOPED_TRACE(in.first);
    // The unique_ptr takes ownership of the raw pointer from the list, so each input is deleted
    // after its turn.
    std::unique_ptr<Graph> g(in.second);
    unsigned before = g->nbEdges();
    for (bool evenly : {false, true}) {
      SCOPED_TRACE(evenly ? "evenly" : "from the first edge");
      Graph *clone = newCloneSubGraph(g.get());
      std::vector<edge> added;
      BiconnectedTest::makeBiconnected(clone, added, evenly);
      EXPECT_TRUE(BiconnectedTest::isBiconnected(clone));
      EXPECT_TRUE(PlanarityTest::isPlanar(clone));
      // makeBiconnected only adds edges, so the count grows by exactly the added list's size.
      EXPECT_EQ(clone->nbEdges(), before + added.size());
      for (edge e : added)
        EXPECT_TRUE(g->hasEdge(e)); // the root holds the new edges too
      // Deleting the added edges from the root and removing the clone restores the graph with its
      // original edge count before the next mode runs.
      for (edge e : added)
        g->delEdge(e);
      g->removeSubGraph(clone);
    }
  }
}

/// Evenly, each cut node joins neighbours taken from the graph's own edges first: a long path gets
/// the edges i - (i + 2), not a fan of edges at one end.
TEST(BiconnectedTestMake, LongPathsGetNoFan) {
  std::unique_ptr<Graph> g(tiny::build(3000, tiny::chain(3000)));
  std::vector<edge> added;
  BiconnectedTest::makeBiconnected(g.get(), added, true);
  EXPECT_TRUE(BiconnectedTest::isBiconnected(g.get()));
  EXPECT_TRUE(PlanarityTest::isPlanar(g.get()));
  // The 3000-node chain gets n - 2 = 2998 edges. Node 5, for example, keeps chain edges to 4 and 6
  // and gains edges to 3 and 7, so no degree exceeds 4.
  EXPECT_EQ(added.size(), 2998u);
  std::unique_ptr<Iterator<node>> it(g->getAllNodes());
  while (it->hasNext()) {
    const node v = it->next();
    EXPECT_LE(g->inOutDegree(v), 4u) << "node " << v.id;
  }
}

TEST(BiconnectedTestMake, NonPlanarInputAndBiconnectedInput) {
  std::vector<std::pair<unsigned, unsigned>> edges = tiny::complete(5);
  // Nodes 5 and 6 hang off K5 and node 7 hangs off 6, so the input is neither planar nor
  // biconnected; only biconnectivity is checked afterwards.
  edges.push_back({4, 5});
  edges.push_back({7, 6});
  std::unique_ptr<Graph> g(tiny::build(8, edges));
  std::vector<edge> added;
  BiconnectedTest::makeBiconnected(g.get(), added);
  EXPECT_TRUE(BiconnectedTest::isBiconnected(g.get()));
  std::unique_ptr<Graph> k4(tiny::build(4, tiny::complete(4)));
  std::vector<edge> none;
  // K4 is already biconnected, so nothing may be added.
  BiconnectedTest::makeBiconnected(k4.get(), none);
  EXPECT_TRUE(none.empty());
}
