// "Auto_sizing": cubes of half the nearest-neighbour distance, edges from their ends' sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <ombrix/ombrix.h>

#include "TinyGraphs.h"

using namespace obx;

namespace {

/// Places the nodes at the given points in the graph's "viewLayout", runs "Auto_sizing" into
/// "viewSize" as the strength clustering does, and answers the sizes.
SizeProperty *autoSize(TestGraph &t, const std::vector<Coord> &points) {
  // Point i goes to node i of the graph's local layout, so there must be no more points than
  // nodes.
  LayoutProperty *layout = t.graph->getLocalProperty<LayoutProperty>("viewLayout");
  for (size_t i = 0; i < points.size(); ++i)
    layout->setNodeValue(t.nodes[i], points[i]);
  SizeProperty *sizes = t.graph->getLocalProperty<SizeProperty>("viewSize");
  std::string msg;
  // A failed run is reported but the sizes are still answered, so callers' own checks also run.
  EXPECT_TRUE(t.graph->computeProperty("Auto_sizing", sizes, msg));
  return sizes;
}

// Each of width, height and depth must match within 1e-4.
void expectSize(const Size &actual, float w, float h, float d, const char *what) {
  EXPECT_NEAR(actual.getW(), w, 1e-4) << what;
  EXPECT_NEAR(actual.getH(), h, 1e-4) << what;
  EXPECT_NEAR(actual.getD(), d, 1e-4) << what;
}

// A cube of side s has a size vector of norm s times root 3; the edge checks are built from that.
const float root3 = std::sqrt(3.0f);

TEST(AutoSize, NodesGetHalfTheirNearestDistance) {
  // Sides are half the distance to the nearest other node: (0,0,0) and (3,4,0) are 5 apart, giving
  // 2.5; the node at 10 has its nearest at 1, 9 away, giving 4.5; shared positions give 0; a lone
  // node gets 5.
  struct Case {
    const char *name;
    std::vector<Coord> points;
    std::vector<float> sides;
  } cases[] = {
      {"Alone", {Coord(7, -3, 2)}, {5}},
      {"TwoNodes", {Coord(0, 0, 0), Coord(3, 4, 0)}, {2.5f, 2.5f}},
      {"EachNodesOwnNearest", {Coord(0, 0, 0), Coord(1, 0, 0), Coord(10, 0, 0)}, {0.5f, 0.5f, 4.5f}},
      {"SharedPositions", {Coord(1, 1, 1), Coord(1, 1, 1), Coord(5, 1, 1)}, {0, 0, 2}},
      {"DepthCounts", {Coord(0, 0, 0), Coord(0, 0, 6)}, {3, 3}},
  };
  for (Case &c : cases) {
    TestGraph t = makeGraph(static_cast<unsigned>(c.points.size()), {});
    SizeProperty *sizes = autoSize(t, c.points);
    for (size_t i = 0; i < c.points.size(); ++i)
      expectSize(sizes->getNodeValue(t.nodes[i]), c.sides[i], c.sides[i], c.sides[i], c.name);
  }
}

TEST(AutoSize, EdgesFollowTheNormsOfTheirEnds) {
  // Sides 0.5, 0.5 and 4.5; a loop on the last node; an edge from small to large.
  TestGraph t = makeGraph(3, {{0, 1}, {1, 2}, {2, 2}, {2, 1}});
  SizeProperty *sizes = autoSize(t, {Coord(0, 0, 0), Coord(1, 0, 0), Coord(10, 0, 0)});
  // With ends of norms small and large, an edge's width is the source norm over 16, its height the
  // target norm over 16 and its depth the target norm over 4.
  const float small = 0.5f * root3, large = 4.5f * root3;
  expectSize(sizes->getEdgeValue(t.edges[0]), small / 16, small / 16, small / 4, "equal ends");
  expectSize(sizes->getEdgeValue(t.edges[1]), small / 16, large / 16, large / 4, "thin at source, thick at target");
  expectSize(sizes->getEdgeValue(t.edges[2]), large / 16, large / 16, large / 4, "loop");
  expectSize(sizes->getEdgeValue(t.edges[3]), large / 16, small / 16, small / 4, "depth follows the target");
  TestGraph pair = makeGraph(2, {{0, 1}});
  SizeProperty *pairSizes = autoSize(pair, {Coord(0, 0, 0), Coord(3, 4, 0)});
  // Sides 2.5 give norm 2.5 root 3, about 4.330: over 16 about 0.2706, over 4 about 1.0825.
  expectSize(pairSizes->getEdgeValue(pair.edges[0]), 0.2706f, 0.2706f, 1.0825f, "(0,0,0) to (3,4,0)");
}

// With no positions set, the run leaves a local "viewLayout" on the graph and both nodes share one
// position, so distance 0 gives zero node and edge sizes.
TEST(AutoSize, WithoutALayoutEveryNodeSharesThePosition) {
  TestGraph t = makeGraph(2, {{0, 1}});
  SizeProperty *sizes = t.graph->getLocalProperty<SizeProperty>("viewSize");
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("Auto_sizing", sizes, msg));
  EXPECT_TRUE(t.graph->hasLocalProperty("viewLayout"));
  expectSize(sizes->getNodeValue(t.nodes[1]), 0, 0, 0, "node");
  expectSize(sizes->getEdgeValue(t.edges[0]), 0, 0, 0, "edge");
  // An empty graph must still be accepted.
  TestGraph empty = makeGraph(0, {});
  ASSERT_TRUE(empty.graph->computeProperty("Auto_sizing", empty.graph->getLocalProperty<SizeProperty>("viewSize"), msg));
}

TEST(AutoSize, PositionsThatAreNotNumbersStillGiveFiniteSizes) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  TestGraph t = makeGraph(4, {{0, 1}, {1, 2}, {3, 3}});
  SizeProperty *sizes = autoSize(t, {Coord(nan, 0, 0), Coord(0, 0, 0), Coord(2, 0, 0), Coord(inf, 0, 0)});
  // The NaN and infinite nodes find no distance and count as alone; the others ignore them.
  expectSize(sizes->getNodeValue(t.nodes[0]), 5, 5, 5, "NaN node");
  // Node 1's nearest counted neighbour is node 2, 2 away, giving side 1.
  expectSize(sizes->getNodeValue(t.nodes[1]), 1, 1, 1, "finite node");
  expectSize(sizes->getNodeValue(t.nodes[3]), 5, 5, 5, "infinite node");
  for (edge e : t.edges) {
    const Size s = sizes->getEdgeValue(e);
    EXPECT_TRUE(std::isfinite(s.getW()) && std::isfinite(s.getH()) && std::isfinite(s.getD()));
  }
}

// Node 1 lies 1 away from node 0 but is outside the sub-graph; node 0's nearest is then node 2, 8
// away, giving side 4, read from the root's layout since the sub-graph gets none of its own.
TEST(AutoSize, SubGraphSeesTheRootsLayoutAndOnlyItsOwnNodes) {
  TestGraph t = makeGraph(3, {});
  LayoutProperty *layout = t.graph->getLocalProperty<LayoutProperty>("viewLayout");
  layout->setNodeValue(t.nodes[0], Coord(0, 0, 0));
  layout->setNodeValue(t.nodes[1], Coord(1, 0, 0));
  layout->setNodeValue(t.nodes[2], Coord(8, 0, 0));
  Graph *sub = inducedSubGraph(t.graph.get(), {t.nodes[0], t.nodes[2]});
  SizeProperty *sizes = sub->getLocalProperty<SizeProperty>("viewSize");
  std::string msg;
  ASSERT_TRUE(sub->computeProperty("Auto_sizing", sizes, msg));
  EXPECT_FALSE(sub->hasLocalProperty("viewLayout"));
  expectSize(sizes->getNodeValue(t.nodes[0]), 4, 4, 4, "sub-graph node");
}

} // namespace
