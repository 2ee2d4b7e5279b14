/*
 * Checks the orientation wrappers over a mask: a point made with createCoord and set through
 * OrientableLayout is stored turned in the underlying LayoutProperty and reads back as given,
 * while get-then-set round trips copy stored values unchanged, down to -0.0. An OrientableCoord
 * setter changes only the stored axis it maps to, and a new mask on the layout changes how
 * coordinates bound to it are read. OrientableSizeProxy exchanges width and height only when bit 8
 * is set. Each test gets a fresh two-node, one-edge graph with local "viewLayout" and "viewSize",
 * deleted in TearDown.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <ombrix/ombrix.h>

#include "OrientableLayout.h"
#include "OrientableSizeProxy.h"

using namespace obx;

namespace {

struct MaskCase {
  unsigned int mask;
  Coord stored; // real point stored by createCoord(1, 2, 3)
};

class OrientableLayoutTest : public ::testing::Test {
protected:
  void SetUp() override {
    graph = newGraph();
    layout = graph->getLocalProperty<LayoutProperty>("viewLayout");
    sizes = graph->getLocalProperty<SizeProperty>("viewSize");
    a = graph->addNode();
    b = graph->addNode();
    e = graph->addEdge(a, b);
  }
  void TearDown() override { delete graph; }
  Graph *graph;
  LayoutProperty *layout;
  SizeProperty *sizes;
  node a, b;
  edge e;
};

TEST_F(OrientableLayoutTest, CreateCoordStoresTurnedPointAndReadsItBack) {
  // Mask 0 negates x and y; 2 keeps y; 8 exchanges x and y; 4 negates z.
  const MaskCase cases[] = {
      {0, Coord(-1, -2, 3)}, {2, Coord(-1, 2, 3)}, {8, Coord(-2, -1, 3)}, {9, Coord(2, -1, 3)},
      {4, Coord(-1, -2, -3)}, {1 | 2 | 4 | 8, Coord(2, 1, -3)},
  };
  for (const MaskCase &c : cases) {
    SCOPED_TRACE("mask " + std::to_string(c.mask));
    OrientableLayout oriented(layout, static_cast<orientationType>(c.mask));
    OrientableCoord p = oriented.createCoord(1, 2, 3);
    oriented.setNodeValue(a, p);
    EXPECT_EQ(layout->getNodeValue(a), c.stored);
    OrientableCoord back = oriented.getNodeValue(a);
    EXPECT_EQ(back.getX(), 1);
    EXPECT_EQ(back.getY(), 2);
    EXPECT_EQ(back.getZ(), 3);
  }
}

TEST_F(OrientableLayoutTest, RoundTripsLeavePropertyUnchangedUnderEveryMask) {
  // -0.0 is kept apart from 0: a round trip must copy bits, not re-orient twice.
  const Coord point(1.5f, -0.0f, 7.25f);
  const std::vector<Coord> bends = {Coord(3, -4, 0), Coord(-0.0f, 2.5f, 1)};
  // Masks without bit 4, so z stays unchanged.
  for (unsigned int mask : {0u, 2u, 8u, 9u}) {
    SCOPED_TRACE("mask " + std::to_string(mask));
    layout->setNodeValue(a, point);
    layout->setEdgeValue(e, bends);
    OrientableLayout oriented(layout, static_cast<orientationType>(mask));
    oriented.setNodeValue(a, oriented.getNodeValue(a));
    oriented.setEdgeValue(e, oriented.getEdgeValue(e));
    const Coord &p = layout->getNodeValue(a);
    EXPECT_EQ(p, point);
    EXPECT_TRUE(std::signbit(p.getY()));
    ASSERT_EQ(layout->getEdgeValue(e).size(), 2u);
    EXPECT_EQ(layout->getEdgeValue(e)[0], bends[0]);
    EXPECT_EQ(layout->getEdgeValue(e)[1], bends[1]);
    EXPECT_TRUE(std::signbit(layout->getEdgeValue(e)[1].getX()));
    // The bulk setters and the defaults pass values unchanged as well.
    oriented.setAllEdgeValue(oriented.getEdgeValue(e));
    EXPECT_EQ(layout->getEdgeDefaultValue(), bends);
    EXPECT_EQ(toCoords(oriented.getEdgeDefaultValue()), bends);
    oriented.setAllNodeValue(oriented.createCoord(Coord(4, 5, 6)));
    EXPECT_EQ(layout->getNodeValue(b), Coord(4, 5, 6));
    EXPECT_EQ(static_cast<Coord>(oriented.getNodeDefaultValue()), Coord(4, 5, 6));
  }
}

TEST_F(OrientableLayoutTest, OrientedSetterTouchesOnlyItsRealAxis) {
  // Under the swap alone, the oriented x is stored negated in y: setting 5 stores y = -5.
  OrientableLayout oriented(layout, ORIENT_SWAP_XY);
  OrientableCoord p = oriented.createCoord(Coord(7, 8, 9));
  p.setX(5);
  EXPECT_EQ(static_cast<Coord>(p), Coord(7, -5, 9));
  // Writes the inverted x, which stores -0.0 in x.
  p.setInvertedX(0);
  EXPECT_TRUE(std::signbit(static_cast<Coord>(p).getX()));
  // A new mask changes the accessors of the coordinates bound to the layout.
  oriented.setOrientation(ORIENT_KEEP_X | ORIENT_KEEP_Y);
  // With x and y kept, y reads the stored -5 directly.
  EXPECT_EQ(p.getY(), -5);
}

TEST_F(OrientableLayoutTest, SizeProxyExchangesWidthAndHeightOnlyWithTheSwapBit) {
  sizes->setNodeValue(a, Size(10, 4, 1));
  struct {
    unsigned int mask;
    float w, h;
  } cases[] = {{8, 4, 10}, {9, 4, 10}, {0, 10, 4}, {2, 10, 4}, {4, 10, 4}};
  for (const auto &c : cases) {
    SCOPED_TRACE("mask " + std::to_string(c.mask));
    OrientableSizeProxy proxy(sizes, static_cast<orientationType>(c.mask));
    OrientableSize s = proxy.getNodeValue(a);
    float w, h, d;
    s.get(&w, &h, &d);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(d, 1);
    // Whatever the mask, a size made from the proxy's own reading is stored as it was.
    proxy.setNodeValue(b, proxy.createSize(c.w, c.h, 2));
    EXPECT_EQ(sizes->getNodeValue(b), Size(10, 4, 2));
  }
}

} // namespace
