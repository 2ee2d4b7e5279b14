// Bounding boxes of drawn nodes, tree-map rectangles and border sizes.
#include <gtest/gtest.h>

#include <memory>

#include <ombrix/BooleanProperty.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/DrawingTools.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/Rectangle.h>
#include <ombrix/SizeProperty.h>

#include "TinyGraphs.h"

using namespace obx;

namespace {
// Box corners come from float arithmetic, so each coordinate is compared within 1e-4.
void expectCoord(const Coord &c, float x, float y, float z) {
  EXPECT_NEAR(c.getX(), x, 1e-4);
  EXPECT_NEAR(c.getY(), y, 1e-4);
  EXPECT_NEAR(c.getZ(), z, 1e-4);
}
} // namespace

TEST(ComputeBoundingBox, SizesRotationsAndSelection) {
  std::unique_ptr<Graph> g(tiny::build(3, {{0, 1}}));
  std::vector<node> n = tiny::nodesOf(g.get());
  LayoutProperty *layout = g->getProperty<LayoutProperty>("viewLayout");
  SizeProperty *size = g->getProperty<SizeProperty>("viewSize");
  DoubleProperty *rotation = g->getProperty<DoubleProperty>("viewRotation");
  layout->setNodeValue(n[0], Coord(0, 0, 0));
  layout->setNodeValue(n[1], Coord(10, 5, 1));
  layout->setNodeValue(n[2], Coord(-20, 0, 0));
  size->setNodeValue(n[0], Size(4, 2, 2));
  size->setNodeValue(n[1], Size(2, 2, 0));
  size->setNodeValue(n[2], Size(6, 2, 1));
  // Bends far away do not count.
  layout->setEdgeValue(tiny::edgesOf(g.get())[0], {Coord(1000, 1000, 0)});
  auto box = computeBoundingBox(g.get(), layout, size, rotation);
  // first is the maximum corner and second the minimum; each node spans its position plus or minus
  // half its size: n1 (10,5,1) with (2,2,0) gives 11, 6, 1.
  expectCoord(box.first, 11, 6, 1);
  // n2 at x -20 with width 6 gives -23; n0 with depth 2 gives z -1.
  expectCoord(box.second, -23, -1, -1);
  // A quarter turn swaps width and height.
  rotation->setNodeValue(n[2], 90);
  box = computeBoundingBox(g.get(), layout, size, rotation);
  // At 90 degrees n2's 6 by 2 becomes 2 by 6, so its half extents are 1 and 3: x -21, y -3.
  expectCoord(box.second, -21, -3, -1);
  BooleanProperty sel(g.get());
  sel.setNodeValue(n[1], true);
  box = computeBoundingBox(g.get(), layout, size, rotation, &sel);
  expectCoord(box.first, 11, 6, 1);
  // Only n1 is selected, so the box is n1 alone: 9 to 11, 4 to 6, z 1.
  expectCoord(box.second, 9, 4, 1);
  // Without sizes the positions alone; with nothing selected the origin.
  box = computeBoundingBox(g.get(), layout, nullptr, nullptr);
  // With no size property, positions alone: n1 is the maximum and n2 the minimum.
  expectCoord(box.first, 10, 5, 1);
  expectCoord(box.second, -20, 0, 0);
  BooleanProperty none(g.get());
  box = computeBoundingBox(g.get(), layout, size, rotation, &none);
  // An empty selection gives both corners at the origin.
  expectCoord(box.first, 0, 0, 0);
  expectCoord(box.second, 0, 0, 0);
}

TEST(RectangleArea, VirtualSidesFollowTheDirection) {
  RectangleArea area(1, 2, 30, 40);
  EXPECT_EQ(area.getVirtualX(), 1);
  EXPECT_EQ(area.getVirtualHeight(), 40);
  // Direction 1 swaps the axes: virtual x is y (2) and virtual width is the height (40).
  area.setDirection(1);
  EXPECT_EQ(area.getVirtualX(), 2);
  EXPECT_EQ(area.getVirtualY(), 1);
  EXPECT_EQ(area.getVirtualWidth(), 40);
  EXPECT_EQ(area.getVirtualHeight(), 30);
  // These accessors return references to the real fields: the height becomes 40 - 4 = 36 and y
  // becomes 2 + 2 = 4.
  area.getVirtualWidth() -= 4; // writes the height
  area.getVirtualX() += 2;     // writes y
  EXPECT_EQ(area.getHeight(), 36);
  EXPECT_EQ(area.getY(), 4);
  // Center is (1 + 30/2, 4 + 36/2) = (16, 22).
  expectCoord(area.getCenterCoord(), 16, 22, 0);
  EXPECT_EQ(area.getSize(), Size(30, 36, 0));
  RectangleArea fromSize(Size(8, 6, 1));
  EXPECT_EQ(fromSize.getWidth(), 8);
  EXPECT_EQ(fromSize.getX(), 0);
}

TEST(BorderSize, PositiveDecreasingAndBoundedByTheRectangle) {
  // Level 0 gives 0, while levels 1 to 20 are positive and strictly decreasing.
  EXPECT_EQ(evaluateBorderSize(0), 0);
  for (int level = 1; level < 20; ++level) {
    EXPECT_GT(evaluateBorderSize(level), 0);
    EXPECT_LT(evaluateBorderSize(level + 1), evaluateBorderSize(level));
  }
  EXPECT_EQ(evaluateBorderSize(1, RectangleArea(0, 0, 1000, 1000), 0), evaluateBorderSize(1));
  // A 20-wide rectangle caps level 1 at 2, and a zero-width one at 0.
  EXPECT_FLOAT_EQ(evaluateBorderSize(1, RectangleArea(0, 0, 20, 1000), 0), 2);
  EXPECT_EQ(evaluateBorderSize(1, RectangleArea(0, 0, 0, 10), 0), 0);
  EXPECT_TRUE(isBorderedGlyph(101));
  EXPECT_FALSE(isBorderedGlyph(0));
}

TEST(Rectangle, CornersInOrder) {
  // Takes two corners, (1,2) and (5,10); r[0] is the first and r[1] the second, so the width is 4
  // and the height 8.
  Rectangle<float> r(1, 2, 5, 10);
  EXPECT_EQ(r[0][0], 1);
  EXPECT_EQ(r[1][1], 10);
  EXPECT_EQ(r.width(), 4);
  EXPECT_EQ(r.height(), 8);
  EXPECT_TRUE(r.isValid());
  // Touching at the corner (5,10) counts as intersecting.
  EXPECT_TRUE(r.intersect(Rectangle<float>(5, 10, 6, 11)));
  EXPECT_FALSE(r.intersect(Rectangle<float>(6, 0, 7, 1)));
  // A minimum x above the maximum x makes it invalid.
  EXPECT_FALSE(Rectangle<float>(2, 0, 1, 1).isValid());
  static_assert(sizeof(Rectangle<float>) == 4 * sizeof(float), "four floats");
}
