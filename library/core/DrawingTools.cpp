/*
 * Computes the axis-aligned box around the nodes (all of them, or only the selected ones), taking
 * each node's size and rotation into account. It also gives rectangle helpers and border sizes for
 * drawing. The box starts from the first counted node's own extent and grows with each node after
 * it.
 */
#include <ombrix/DrawingTools.h>

#include <algorithm>
#include <cmath>

#include <ombrix/BooleanProperty.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>

namespace obx {

// Answers the pair (maximum corner, minimum corner); when no node is counted, both corners stay
// default-constructed Coords.
std::pair<Coord, Coord> computeBoundingBox(const Graph *graph, const LayoutProperty *layout, const SizeProperty *size,
                                           const DoubleProperty *rotation, const BooleanProperty *selection) {
  Coord maxC, minC;
  bool first = true;
  OwnedIterator<node> it(graph->getAllNodes());
  while (it->hasNext()) {
    node n = it->next();
    if (selection != nullptr && !selection->getNodeValue(n))
      continue;
    // Without a layout every node sits at the default Coord; without a size every node is a single
    // point.
    Coord p = layout != nullptr ? layout->getNodeValue(n) : Coord();
    float hx = 0, hy = 0, hz = 0;
    if (size != nullptr) {
      const Size &s = size->getNodeValue(n);
      double w = s.getW() / 2.0, h = s.getH() / 2.0;
      double a = rotation != nullptr ? rotation->getNodeValue(n) * M_PI / 180.0 : 0.0;
      double c = std::cos(a), sn = std::sin(a);
      // Half extents of the rotated rectangle: a node 4 wide and 2 high turned by 90 degrees has
      // w=2, h=1, cos≈0, sin=1, so hx≈1 and hy≈2, with the axes swapped.
      hx = static_cast<float>(std::fabs(w * c) + std::fabs(h * sn));
      hy = static_cast<float>(std::fabs(w * sn) + std::fabs(h * c));
      // Depth is only halved, never rotated.
      hz = std::fabs(s.getD()) / 2.0f;
    }
    Coord hi(p.getX() + hx, p.getY() + hy, p.getZ() + hz), lo(p.getX() - hx, p.getY() - hy, p.getZ() - hz);
    // The first counted node sets both corners, so the default Coord never takes part in the max
    // and min.
    if (first) {
      maxC = hi;
      minC = lo;
      first = false;
      continue;
    }
    for (unsigned i = 0; i < 3; ++i) {
      maxC[i] = std::max(maxC[i], hi[i]);
      minC[i] = std::min(minC[i], lo[i]);
    }
  }
  return std::make_pair(maxC, minC);
}

RectangleArea::RectangleArea(float x, float y, float width, float height) : value{x, y, width, height}, direction(0) {}

RectangleArea::RectangleArea(const Size &size) : value{0, 0, size.getW(), size.getH()}, direction(0) {}

Coord RectangleArea::getCenterCoord() const { return Coord(value[0] + value[2] / 2, value[1] + value[3] / 2, 0); }

Size RectangleArea::getSize() const { return Size(value[2], value[3], 0); }

// Levels below 1 get no border; others get 20/(level+1), so level 1 gives 10 and level 3 gives 5.
float evaluateBorderSize(int level) { return level < 1 ? 0.0f : 20.0f / static_cast<float>(level + 1); }

float evaluateBorderSize(int level, const RectangleArea &area, int) {
  float side = std::min(area.getWidth(), area.getHeight());
  // A zero, negative or NaN side fails this test and gets no border.
  if (!(side > 0))
    return 0.0f;
  // The border is capped at a tenth of the shorter side: a 40 by 100 area lowers level 1's 10 to
  // 4.
  return std::min(evaluateBorderSize(level), side / 10.0f);
}

bool isBorderedGlyph(int glyphId) { return glyphId == 101; }

} // namespace obx
