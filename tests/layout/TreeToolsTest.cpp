/*
 * Checks the tree helpers used by layouts: root search and leaf tests on directed graphs, tree
 * depth on a very long path, out-neighbour lists indexed by place on a root graph and on a
 * sub-graph, the orientation mask and orthogonal flag read from a DataSet, and the bends drawn for
 * orthogonal edges through an oriented layout with or without a size proxy. Each test builds its
 * own graph and deletes it on exit, through GraphHolder or the fixture's TearDown.
 */
#include <gtest/gtest.h>

#include <ombrix/ombrix.h>

#include "DatasetTools.h"
#include "EdgeTools.h"
#include "OrientableLayout.h"
#include "OrientableSizeProxy.h"
#include "RootedTree.h"
#include "TreeTools.h"

using namespace obx;

namespace {

// Owns one fresh graph for a test and deletes it when the test's scope ends, so an ASSERT that
// returns early still frees it.
struct GraphHolder {
  Graph *graph = newGraph();
  ~GraphHolder() { delete graph; }
};

TEST(TreeTools, SearchRootFindsFirstSourceOrNone) {
  GraphHolder h;
  Graph *g = h.graph;
  // An empty graph has no source, so the answer is an invalid node.
  EXPECT_FALSE(searchRoot(g).isValid());
  node a = g->addNode(), b = g->addNode(), c = g->addNode();
  g->addEdge(b, a);
  g->addEdge(b, c);
  EXPECT_EQ(searchRoot(g), b);
  node d = g->addNode(); // a second source comes later in node order
  g->addEdge(d, c);
  // The answer stays b: when there are several sources, the first in node order wins.
  EXPECT_EQ(searchRoot(g), b);
  // Together with the edges above, these give b and d an in-edge too, so no source is left.
  g->addEdge(a, b);
  g->addEdge(c, d);
  EXPECT_FALSE(searchRoot(g).isValid()); // every node has an in-edge
}

TEST(TreeTools, LeafIsNodeWithoutOutEdge) {
  GraphHolder h;
  Graph *g = h.graph;
  // A self-loop counts as an out-edge, so loop is not a leaf even though it has no other
  // neighbour.
  node a = g->addNode(), b = g->addNode(), loop = g->addNode();
  g->addEdge(a, b);
  g->addEdge(loop, loop);
  EXPECT_FALSE(isLeaf(g, a));
  EXPECT_TRUE(isLeaf(g, b));
  EXPECT_FALSE(isLeaf(g, loop));
}

TEST(TreeTools, TreeDepthOfLongPathNeedsNoCallStack) {
  GraphHolder h;
  Graph *g = h.graph;
  // The path is deep enough that a walk using one call frame per level could exhaust the stack.
  const int length = 100000;
  node first = g->addNode(), prev = first;
  for (int i = 1; i < length; ++i) {
    node n = g->addNode();
    g->addEdge(prev, n);
    prev = n;
  }
  // The side leaf gives first a second, shallow branch, so the depth must follow the longest one.
  // Depth counts nodes: 100000 for first, and 1 for the last path node, a leaf.
  node side = g->addNode();
  g->addEdge(first, side);
  EXPECT_EQ(getTreeDepth(g, first), length);
  EXPECT_EQ(getTreeDepth(g, prev), 1);
}

// The lists follow the graph's node order and each node's edge order (as reorderEdges left it),
// on a root graph and on a sub-graph whose ids are not its places; nodes outside have no place.
TEST(OutNeighbourLists, PlacesInNodeOrderNeighboursInEdgeOrder) {
  GraphHolder h;
  Graph *g = h.graph;
  node a = g->addNode(), b = g->addNode(), c = g->addNode(), d = g->addNode();
  edge ab = g->addEdge(a, b), ac = g->addEdge(a, c), ad = g->addEdge(a, d);
  g->addEdge(c, b);
  // a's out-edges now read ad, ab, ac, so place 0 lists d, b, c as places 3, 1, 2.
  g->reorderEdges(a, {ad, ab, ac});
  // Slices outList from this place's outBegin to the next place's, so places holds one entry past
  // the last node.
  auto listed = [](const OutNeighbourLists &l, int place) {
    return std::vector<int>(l.outList.begin() + l.places[place].outBegin,
                            l.outList.begin() + l.places[place + 1].outBegin);
  };
  OutNeighbourLists lists;
  lists.read(g);
  ASSERT_EQ(lists.size(), 4);
  EXPECT_EQ(listed(lists, 0), (std::vector<int>{3, 1, 2}));
  // c's only out-neighbour is b, at place 1; b itself has none.
  EXPECT_EQ(listed(lists, 2), (std::vector<int>{1}));
  EXPECT_TRUE(listed(lists, 1).empty());
  EXPECT_EQ(lists.nodeAt(3), d);

  // d joins the sub-graph first, b is left out: places d 0, a 1, c 2.
  Graph *sub = newSubGraph(g);
  sub->addExistingNode(d);
  sub->addExistingNode(a);
  sub->addExistingNode(c);
  sub->addExistingEdge(ac);
  sub->addExistingEdge(ad);
  // Reading again replaces the earlier lists. Places now follow the sub-graph's node order, so d
  // is place 0 although it was added to the root graph last.
  lists.read(sub);
  ASSERT_EQ(lists.size(), 3);
  EXPECT_EQ(lists.placeOf(d), 0);
  EXPECT_EQ(lists.placeOf(b), -1);
  EXPECT_EQ(lists.nodeAt(1), a);
  // Only ac and ad are in the sub-graph, and they keep the order reorderEdges gave them in the
  // root graph: d (0), then c (2).
  EXPECT_EQ(listed(lists, 1), (std::vector<int>{0, 2})); // a's edge order: ad before ac
  EXPECT_TRUE(listed(lists, 2).empty());
}

TEST(DatasetTools, MaskFollowsTheCurrentIndexOnly) {
  // A null or empty DataSet yields mask 0.
  EXPECT_EQ(getMask(nullptr), 0u);
  DataSet empty;
  EXPECT_EQ(getMask(&empty), 0u);
  struct {
    const char *choices;
    unsigned int index, mask;
  } cases[] = {
      {"up to down;down to up;right to left;left to right;", 0, 0},
      {"up to down;down to up;right to left;left to right;", 1, 2},
      {"up to down;down to up;right to left;left to right;", 2, 8},
      {"a;b;c;d;", 3, 9}, // texts are never compared
      {"a;b;c;d;e;", 4, 0},
  };
  // Only the current index decides the mask: 0 gives 0, 1 gives 2, 2 gives 8 and 3 gives 9, while
  // index 4 of a five-entry list gives 0 again.
  for (const auto &c : cases) {
    StringCollection sc(c.choices);
    ASSERT_TRUE(sc.setCurrent(c.index));
    DataSet ds;
    ds.set("Orientation", sc);
    EXPECT_EQ(getMask(&ds), c.mask) << "index " << c.index;
  }
  DataSet wrongType;
  // An int under "Orientation" is not a StringCollection, so it is ignored and the mask is 0.
  wrongType.set("Orientation", 3);
  EXPECT_EQ(getMask(&wrongType), 0u);
  // The DataSet built for index 3 reads back as mask 9, matching the table above.
  DataSet made = setOrientationParameters(3);
  EXPECT_EQ(getMask(&made), 9u);
}

TEST(DatasetTools, OrthogonalFlagDefaultsToFalse) {
  EXPECT_FALSE(hasOrthogonalEdge(nullptr));
  DataSet ds;
  EXPECT_FALSE(hasOrthogonalEdge(&ds));
  ds.set("Orthogonal", true);
  EXPECT_TRUE(hasOrthogonalEdge(&ds));
}

TEST(DatasetTools, MaskFromPanel) {
  EXPECT_EQ(maskFromPanel(true, true), 9u);
  EXPECT_EQ(maskFromPanel(true, false), 8u);
  EXPECT_EQ(maskFromPanel(false, true), 2u);
  EXPECT_EQ(maskFromPanel(false, false), 0u);
}

// Fixture: a father with two children, child and straight, on the root graph's viewLayout and
// viewSize. Father is 7 wide and 4 high.
class EdgeToolsTest : public ::testing::Test {
protected:
  void SetUp() override {
    g = newGraph();
    layout = g->getLocalProperty<LayoutProperty>("viewLayout");
    sizes = g->getLocalProperty<SizeProperty>("viewSize");
    father = g->addNode();
    child = g->addNode();
    straight = g->addNode();
    e = g->addEdge(father, child);
    eStraight = g->addEdge(father, straight);
    sizes->setNodeValue(father, Size(7, 4, 1));
  }
  void TearDown() override { delete g; }
  // Places the nodes in oriented coordinates and draws the orthogonal bends.
  void place(OrientableLayout &oriented, OrientableSizeProxy *proxy) {
    // Child sits 3 off the father in oriented x, straight at the same x, and both lie 10 further
    // in oriented y. Spacing is 1.
    oriented.setNodeValue(father, oriented.createCoord(0, 0, 0));
    oriented.setNodeValue(child, oriented.createCoord(3, 10, 0));
    oriented.setNodeValue(straight, oriented.createCoord(0, 10, 0));
    setOrthogonalEdge(&oriented, proxy, g, 1);
  }
  Graph *g;
  LayoutProperty *layout;
  SizeProperty *sizes;
  node father, child, straight;
  edge e, eStraight;
};

TEST_F(EdgeToolsTest, BendsTurnHalfASpacingAndHalfTheParentBelowIt) {
  // A bend set beforehand on eStraight shows whether the straight edge gets rewritten.
  const std::vector<Coord> earlier = {Coord(42, 42, 0)};
  layout->setEdgeValue(eStraight, earlier);
  OrientableLayout oriented(layout, ORIENT_NEGATE_XY);
  OrientableSizeProxy proxy(sizes, ORIENT_NEGATE_XY);
  place(oriented, &proxy);
  // With spacing 1 and the father's oriented height 4, the bends sit at y = 1/2 + 4/2 = 2.5, first
  // under the father (x 0), then under the child (x 3).
  std::vector<OrientableCoord> bends = oriented.getEdgeValue(e);
  ASSERT_EQ(bends.size(), 2u);
  EXPECT_EQ(bends[0].getX(), 0);
  EXPECT_EQ(bends[0].getY(), 2.5);
  EXPECT_EQ(bends[1].getX(), 3);
  EXPECT_EQ(bends[1].getY(), 2.5);
  EXPECT_EQ(layout->getEdgeValue(eStraight), earlier); // same oriented x: untouched

  // Without a size proxy the parent's height is not counted, so the bends fall to 1/2 = 0.5.
  setOrthogonalEdge(&oriented, g, 1); // no size proxy
  bends = oriented.getEdgeValue(e);
  EXPECT_EQ(bends[0].getY(), 0.5);
  EXPECT_EQ(bends[1].getY(), 0.5);
}

TEST_F(EdgeToolsTest, HorizontalMaskPutsBendsOnAVerticalLine) {
  // Under mask 8 the parent's oriented height is its real width.
  OrientableLayout oriented(layout, ORIENT_SWAP_XY);
  OrientableSizeProxy proxy(sizes, ORIENT_SWAP_XY);
  // The real width 4 becomes the oriented height, so the bends again lie 0.5 + 2 = 2.5 from the
  // father; in real coordinates they line up on x = -2.5.
  sizes->setNodeValue(father, Size(4, 7, 1));
  place(oriented, &proxy);
  // Read from the real layout, not through the oriented view, to check the mapping back.
  const std::vector<Coord> &bends = layout->getEdgeValue(e);
  ASSERT_EQ(bends.size(), 2u);
  EXPECT_EQ(bends[0], Coord(-2.5, -0.0f, 0));
  EXPECT_EQ(bends[1], Coord(-2.5, -3, 0));
}

} // namespace
