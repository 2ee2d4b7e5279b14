// "Hierarchical Graph 3D": the last in-edge kept, chain bends, reversed edges and loops in the
// cone tree's drawing, and the caller's parameters passed on to "Cone Tree".
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <ombrix/LayoutProperty.h>
#include <ombrix/StringCollection.h>
#include <ombrix/ombrix.h>

#include "GeneralGraph3D.h"
#include "TinyGraphs.h"

using namespace obx;

namespace {

bool layout3D(TestGraph &t, LayoutProperty &result, DataSet *set) {
  std::string message;
  return t.graph->computeProperty("Hierarchical Graph 3D", &result, message, nullptr, set);
}

TEST(GeneralGraph3D, EachNodeKeepsItsLastInEdge) {
  // d has in-edges from a, b and c, in that order; e has one from d.
  TestGraph t = makeGraph(5, {{0, 3}, {1, 3}, {2, 3}, {3, 4}});
  GeneralGraph3D::DagLevelSpanningTree(t.graph.get(), node());
  EXPECT_EQ(tiny::edgesOf(t.graph.get()), (std::vector<edge>{t.edges[2], t.edges[3]}));
}

TEST(GeneralGraph3D, StructuralStepsOnACycleWithALoop) {
  // 0 -> 1 -> 2 -> 0, a loop on 1 and the long edge 0 -> 2 (spanning two levels once the back edge
  // is reversed).
  TestGraph t = makeGraph(3, {{0, 1}, {1, 2}, {2, 0}, {1, 1}, {0, 2}});
  Graph *g = t.graph.get();
  std::set<edge> reversed;
  std::list<SelfLoops> loops;
  GeneralGraph3D::makeAcyclic(g, reversed, loops);
  EXPECT_EQ(reversed, (std::set<edge>{t.edges[2]}));
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_EQ(loops.front().oldEdge, t.edges[3]);
  EXPECT_FALSE(g->hasEdge(t.edges[3]));
  EXPECT_EQ(g->getEdgeSource(loops.front().ghostEdge1), t.nodes[1]);
  EXPECT_EQ(g->getEdgeTarget(loops.front().ghostEdge2), loops.front().ghostNode2);

  const node s = GeneralGraph3D::makeSimpleSource(g);
  EXPECT_EQ(g->outDegree(s), 1u); // to node 0, the only former source

  std::list<node> chain;
  std::map<edge, edge> split;
  GeneralGraph3D::makeProperDag(g, chain, split);
  // Levels: s 0, node 0 1, node 1 2, node 2 and ghost 1 3, ghost 2 4: the long edge 0 -> 2, the
  // reversed 0 -> 2 and the ghost edge 1 -> ghost 2 each span two levels.
  EXPECT_EQ(chain.size(), 3u);
  ASSERT_EQ(split.size(), 3u);
  const std::vector<std::pair<edge, node>> splitEdges = {
      {t.edges[2], t.nodes[0]}, {t.edges[4], t.nodes[0]}, {loops.front().ghostEdge3, t.nodes[1]}};
  for (const auto &expected : splitEdges) {
    const edge e = expected.first;
    ASSERT_EQ(split.count(e), 1u) << e.id;
    EXPECT_FALSE(g->hasEdge(e)) << e.id;
    EXPECT_EQ(g->getEdgeSource(split[e]), expected.second) << e.id;
    EXPECT_EQ(g->outDegree(g->getEdgeTarget(split[e])), 1u) << e.id;
  }
}

TEST(GeneralGraph3D, ChainBendsReversedEdgesAndLoops) {
  // 0 -> 1 -> 2 -> 3, the edge 0 -> 3 over three levels, the back edge 3 -> 0 and a loop on 2.
  TestGraph t = makeGraph(4, {{0, 1}, {1, 2}, {2, 3}, {0, 3}, {3, 0}, {2, 2}});
  t.graph->getProperty<SizeProperty>("viewSize")->setAllNodeValue(Size(1, 1, 1));
  LayoutProperty result(t.graph.get());
  ASSERT_TRUE(layout3D(t, result, nullptr));
  auto pos = [&](int i) { return result.getNodeValue(t.nodes[i]); };
  for (int i : {0, 1, 2})
    EXPECT_TRUE(result.getEdgeValue(t.edges[i]).empty()) << i;

  // Two bends, on the slabs of nodes 1 and 2 (the levels the edge crosses).
  const std::vector<Coord> forward = result.getEdgeValue(t.edges[3]);
  ASSERT_EQ(forward.size(), 2u);
  EXPECT_EQ(forward[0].getY(), pos(1).getY());
  EXPECT_EQ(forward[1].getY(), pos(2).getY());
  // The back edge: its own direction again, bends from its source's side to its target's.
  EXPECT_EQ(t.graph->getEdgeSource(t.edges[4]), t.nodes[3]);
  const std::vector<Coord> back = result.getEdgeValue(t.edges[4]);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].getY(), pos(2).getY());
  EXPECT_EQ(back[1].getY(), pos(1).getY());
  // The loop runs through its ghosts, one and two slabs below its node.
  const std::vector<Coord> loop = result.getEdgeValue(t.edges[5]);
  ASSERT_GE(loop.size(), 2u);
  for (const Coord &c : loop)
    EXPECT_LT(c.getY(), pos(2).getY());
}

TEST(GeneralGraph3D, TheCallersSetGoesToTheConeTree) {
  TestGraph t = makeGraph(5, {{0, 1}, {0, 2}, {2, 3}, {2, 4}, {4, 0}});
  LayoutProperty none(t.graph.get()), empty(t.graph.get()), horizontal(t.graph.get());
  ASSERT_TRUE(layout3D(t, none, nullptr));
  DataSet emptySet;
  ASSERT_TRUE(layout3D(t, empty, &emptySet));
  DataSet turn;
  StringCollection orientation("vertical;horizontal;");
  orientation.setCurrent("horizontal");
  turn.set("orientation", orientation);
  ASSERT_TRUE(layout3D(t, horizontal, &turn));
  int turned = 0;
  for (node n : t.nodes) {
    // No set: the cone tree's presets, as with a set that says nothing.
    EXPECT_EQ(none.getNodeValue(n), empty.getNodeValue(n));
    turned += horizontal.getNodeValue(n) != none.getNodeValue(n);
  }
  EXPECT_GT(turned, 0);
}

} // namespace
