// Sources, proper layering, spanning forests, distances and the two averages.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <ombrix/AcyclicTest.h>
#include <ombrix/BooleanProperty.h>
#include <ombrix/GraphTools.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/TreeTest.h>

#include "TinyGraphs.h"

using namespace obx;

// With edges 2->1 and 3->0, nodes 0 and 1 have in-edges, so the sources are 2 and 3, and the first
// in node order, n[2], is expected.
TEST(GetSource, FirstSourceInNodeOrderOrNone) {
  std::unique_ptr<Graph> g(tiny::build(4, {{2, 1}, {3, 0}}));
  std::vector<node> n = tiny::nodesOf(g.get());
  node s;
  EXPECT_TRUE(getSource(g.get(), s));
  EXPECT_EQ(s, n[2]);
  std::unique_ptr<Graph> cyc(tiny::build(3, tiny::cycle(3)));
  // In a directed 3-cycle every node has an in-edge, so no source exists; the test also expects
  // the output node to be left invalid.
  EXPECT_FALSE(getSource(cyc.get(), s));
  EXPECT_FALSE(s.isValid());
  std::unique_ptr<Graph> empty(newGraph());
  EXPECT_FALSE(getSource(empty.get(), s));
}

// Sources of the clone are nodes 0 and 2, so the new node is expected to get exactly two
// out-edges, one to each, and to become the clone's only source.
TEST(MakeSimpleSource, NewNodeLinkedToEveryFormerSource) {
  std::unique_ptr<Graph> g(tiny::build(4, {{0, 1}, {2, 3}}));
  std::vector<node> n = tiny::nodesOf(g.get());
  Graph *clone = newCloneSubGraph(g.get());
  node s = makeSimpleSource(clone);
  // The node is added through the clone, yet the test expects the parent graph g to hold it too.
  EXPECT_TRUE(g->hasNode(s));
  EXPECT_EQ(clone->outDegree(s), 2u);
  EXPECT_TRUE(clone->findEdge(s, n[0]).isValid());
  EXPECT_TRUE(clone->findEdge(s, n[2]).isValid());
  node found;
  ASSERT_TRUE(getSource(clone, found));
  EXPECT_EQ(found, s);
  std::unique_ptr<Graph> empty(newGraph());
  // A graph with no nodes has no former source, so the new node stands alone with no edges.
  node lone = makeSimpleSource(empty.get());
  EXPECT_TRUE(empty->hasNode(lone));
  EXPECT_EQ(empty->nbEdges(), 0u);
}

namespace {
/// Longest-path levels, checked independently of the library: repeated relaxation.
std::map<unsigned, unsigned> levels(const Graph *g) {
  // Every node starts at level 0 and is only ever raised, so a node with no in-edges stays at 0.
  std::map<unsigned, unsigned> level;
  for (node n : tiny::nodesOf(g))
    level[n.id] = 0;
  // Passes repeat until no edge raises its target; on a cycle levels would grow without end, so
  // this is only called on graphs expected to be acyclic.
  bool changed = true;
  while (changed) {
    changed = false;
    for (edge e : tiny::edgesOf(g)) {
      unsigned s = g->getEdgeSource(e).id, t = g->getEdgeTarget(e).id;
      // Each edge forces its target at least one level above its source, so a final level is the
      // longest path length from a source, e.g. a=0, b=1, c=2, d=3.
      if (level[t] < level[s] + 1) {
        level[t] = level[s] + 1;
        changed = true;
      }
    }
  }
  return level;
}
} // namespace

// a->d spans 3 levels and needs 2 dummies, b->d spans 2 and needs 1, and the one-level edges stay,
// giving 3 dummies and 2 replaced edges.
TEST(MakeProperDag, LongEdgesBecomeChainsOfOneLevelEach) {
  // a->b->c->d and a->d (spans 3 levels), b->d (spans 2), a->b again (one level).
  std::unique_ptr<Graph> g(tiny::build(4, {{0, 1}, {1, 2}, {2, 3}, {0, 3}, {1, 3}, {0, 1}}));
  std::vector<node> n = tiny::nodesOf(g.get());
  std::vector<edge> e = tiny::edgesOf(g.get());
  Graph *clone = newCloneSubGraph(g.get());
  IntegerProperty lengths(clone);
  // Every edge of the result, including those left in place, is expected to read 1 afterwards, so
  // -7 shows each value was rewritten.
  lengths.setAllEdgeValue(-7);
  std::vector<node> dummies;
  std::unordered_map<edge, edge> replaced;
  ASSERT_TRUE(makeProperDag(clone, dummies, replaced, &lengths));
  EXPECT_EQ(dummies.size(), 3u);
  ASSERT_EQ(replaced.size(), 2u);
  EXPECT_FALSE(clone->hasEdge(e[3]));
  EXPECT_TRUE(g->hasEdge(e[3])); // removed from the clone only
  // The chain of a->d leaves a and walks two dummies down to d.
  edge c = replaced[e[3]];
  EXPECT_EQ(clone->getEdgeSource(c), n[0]);
  EXPECT_EQ(clone->getEdgeTarget(c), dummies[0]);
  EXPECT_EQ(clone->getOutNeighbour(dummies[1], 1), n[3]);
  std::map<unsigned, unsigned> level = levels(clone);
  for (edge x : tiny::edgesOf(clone)) {
    EXPECT_EQ(level[clone->getEdgeTarget(x).id], level[clone->getEdgeSource(x).id] + 1);
    EXPECT_EQ(lengths.getEdgeValue(x), 1);
  }
  EXPECT_EQ(level[n[3].id], 3u); // levels of the former nodes are kept
}

// 0->1->2->0 is a cycle, so the graph is refused and its 3 nodes and 4 edges must stay as they
// were.
TEST(MakeProperDag, CyclicGraphIsRefusedUntouched) {
  std::unique_ptr<Graph> g(tiny::build(3, {{0, 1}, {1, 2}, {2, 0}, {0, 2}}));
  std::vector<node> dummies;
  std::unordered_map<edge, edge> replaced;
  EXPECT_FALSE(makeProperDag(g.get(), dummies, replaced));
  EXPECT_EQ(g->nbNodes(), 3u);
  EXPECT_EQ(g->nbEdges(), 4u);
  EXPECT_TRUE(dummies.empty());
}

TEST(MakeProperDag, ChainOfTenThousandLevels) {
  // One edge across a long chain: a chain of dummies as long as the graph is deep.
  const unsigned n = 10000;
  auto edges = tiny::chain(n);
  // The extra edge 0 -> n-1 spans n-1 levels, so it needs n-2 = 9998 dummies in its chain.
  edges.push_back({0, n - 1});
  std::unique_ptr<Graph> g(tiny::build(n, edges));
  std::vector<node> dummies;
  std::unordered_map<edge, edge> replaced;
  ASSERT_TRUE(makeProperDag(g.get(), dummies, replaced));
  EXPECT_EQ(dummies.size(), n - 2);
  EXPECT_TRUE(AcyclicTest::isAcyclic(g.get()));
  node s;
  ASSERT_TRUE(getSource(g.get(), s));
  // Node 0 keeps its chain edge and gains the first edge of the dummy chain, hence 2.
  EXPECT_EQ(g->outDegree(s), 2u);
}

// Components {0,1,2,3}, {4,5} and {6} give a forest of 7 - 3 = 4 tree edges; the self-loop 6->6
// never joins it.
TEST(BfsForest, TreeEdgesSelectedAndHeldInASubGraph) {
  std::unique_ptr<Graph> g(tiny::build(7, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {4, 5}, {5, 4}, {6, 6}}));
  BooleanProperty *sel = g->getProperty<BooleanProperty>("viewSelection");
  std::vector<edge> e = tiny::edgesOf(g.get());
  sel->setEdgeValue(e[2], true); // stale values are overwritten
  Bfs bfs(g.get(), sel);
  Graph *tree = bfs.getTree();
  EXPECT_TRUE(g->isSubGraph(tree));
  EXPECT_EQ(tree->nbNodes(), 7u);
  EXPECT_EQ(bfs.nbTreeEdges(), 7u - 3u);
  EXPECT_EQ(tree->nbEdges(), 4u);
  unsigned selected = 0;
  for (edge x : e) {
    // Selection and membership of the tree sub-graph must agree edge by edge.
    EXPECT_EQ(sel->getEdgeValue(x), tree->hasEdge(x));
    selected += sel->getEdgeValue(x);
  }
  EXPECT_EQ(selected, 4u);
  // From node 0: 0-1 and 2-0 join the tree, 1-2 closes a cycle.
  EXPECT_TRUE(sel->getEdgeValue(e[0]));
  EXPECT_TRUE(sel->getEdgeValue(e[2]));
  EXPECT_FALSE(sel->getEdgeValue(e[1]));
  g->removeSubGraph(tree);
}

// The path 0-1-2-3-4 is given in scrambled edge order, so the centre 2 must come from its
// structure; the star's centre 0 has mixed edge directions.
TEST(GraphCenterHeuristic, MiddleOfTheLongestPath) {
  std::unique_ptr<Graph> path(tiny::build(5, {{3, 4}, {0, 1}, {2, 3}, {1, 2}}));
  EXPECT_EQ(graphCenterHeuristic(path.get()), tiny::nodesOf(path.get())[2]);
  std::unique_ptr<Graph> star(tiny::build(5, {{1, 0}, {2, 0}, {0, 3}, {0, 4}}));
  EXPECT_EQ(graphCenterHeuristic(star.get()), tiny::nodesOf(star.get())[0]);
  std::unique_ptr<Graph> empty(newGraph());
  EXPECT_FALSE(graphCenterHeuristic(empty.get()).isValid());
}

// Direction 0 follows out-edges, 1 in-edges, 2 both; 7 is expected to act like 2. From n[2] with
// direction 1: 1 at 1, then 0 and 3 at 2.
TEST(MaxDistance, DirectionsAndUnreachedNodes) {
  // 0 -> 1 -> 2, 3 -> 1, 4 alone.
  std::unique_ptr<Graph> g(tiny::build(5, {{0, 1}, {1, 2}, {3, 1}}));
  std::vector<node> n = tiny::nodesOf(g.get());
  struct Row {
    int direction;
    node from;
    unsigned answer;
    std::vector<unsigned> dist; // 5 = unreached (nbNodes)
  };
  std::vector<Row> rows = {
      {0, n[0], 2, {0, 1, 2, 5, 5}},
      {1, n[2], 2, {2, 1, 0, 2, 5}},
      {2, n[0], 2, {0, 1, 2, 2, 5}},
      {7, n[0], 2, {0, 1, 2, 2, 5}},
      {0, n[4], 0, {5, 5, 5, 5, 0}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.direction);
    MutableContainer<unsigned int> dist;
    // The returned value is the largest distance among reached nodes; unreached ones read nbNodes,
    // here 5.
    EXPECT_EQ(maxDistance(g.get(), r.from, dist, r.direction), r.answer);
    for (unsigned i = 0; i < 5; ++i)
      EXPECT_EQ(dist.get(n[i].id), r.dist[i]) << i;
  }
}

// Path of three: distances 1, 1, 2 per pair give 4/3; star: 3 pairs at 1 and 3 at 2 give 9/6 =
// 1.5; separate edges count only connected pairs.
TEST(Averages, PathLengthAndClustering) {
  struct Row {
    const char *name;
    Graph *g;
    double pathLength, cluster;
  };
  std::vector<Row> rows = {
      {"empty", tiny::build(0, {}), 0, 0},
      {"path of three", tiny::build(3, tiny::chain(3)), 4.0 / 3.0, 0},
      {"triangle", tiny::build(3, tiny::cycle(3)), 1, 1},
      {"K4", tiny::build(4, tiny::complete(4)), 1, 1},
      {"star", tiny::build(4, {{0, 1}, {0, 2}, {0, 3}}), 1.5, 0},
      {"two separate edges", tiny::build(4, {{0, 1}, {3, 2}}), 1, 0},
      // Triangle 0,1,2 with a tail 2-3: node 2 has 3 neighbours, one edge among them.
      {"triangle with tail", tiny::build(4, {{0, 1}, {1, 2}, {2, 0}, {2, 3}}), 8.0 / 6.0, (1 + 1 + 1.0 / 3) / 4},
  };
  for (Row &r : rows) {
    SCOPED_TRACE(r.name);
    // Each raw graph built in rows is owned here, so it is deleted at the end of its row.
    std::unique_ptr<Graph> g(r.g);
    EXPECT_NEAR(averagePathLength(g.get()), r.pathLength, 1e-12);
    EXPECT_NEAR(averageCluster(g.get()), r.cluster, 1e-12);
  }
}
