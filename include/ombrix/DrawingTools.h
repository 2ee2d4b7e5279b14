#ifndef OBX_DRAWINGTOOLS_H
#define OBX_DRAWINGTOOLS_H
// Geometry of a drawn graph and of the rectangles of tree maps.
#include <utility>

#include <ombrix/Coord.h>
#include <ombrix/Size.h>

namespace obx {

class BooleanProperty;
class DoubleProperty;
class Graph;
class LayoutProperty;
class SizeProperty;

/// The box that holds the nodes of the graph (only those that selection marks true, when a
/// selection is given) drawn at their positions in layout with their sizes (the point itself when
/// size is null), each turned about the z axis by its rotation in degrees (none when rotation is
/// null): a node of size (w, h, d) turned by a covers x +/- (|w cos a| + |h sin a|)/2,
/// y +/- (|w sin a| + |h cos a|)/2 and z +/- d/2 around its position. Edge bends do not count.
/// Answers (maximum corner, minimum corner); both are the origin when no node counts.
std::pair<Coord, Coord> computeBoundingBox(const Graph *graph, const LayoutProperty *layout, const SizeProperty *size,
                                           const DoubleProperty *rotation, const BooleanProperty *selection = nullptr);

/// A rectangle of a tree map: lower-left corner (x, y), width and height, and a direction: in
/// direction 0 the virtual x, y, width and height are x, y, width and height; in direction 1
/// they are y, x, height and width. The virtual accessors give the stored values themselves, so
/// that a layout can work along either side with one piece of code.
class RectangleArea {
public:
  RectangleArea(float x = 0, float y = 0, float width = 0, float height = 0);
  /// Width and height of the size, at the origin.
  explicit RectangleArea(const Size &size);
  float getX() const { return value[0]; }
  float getY() const { return value[1]; }
  float getWidth() const { return value[2]; }
  float getHeight() const { return value[3]; }
  /// 0 or 1; any other value counts as 1.
  void setDirection(int direction) { this->direction = direction == 0 ? 0 : 1; }
  int getDirection() const { return direction; }
  float &getVirtualX() { return value[direction]; }
  float &getVirtualY() { return value[1 - direction]; }
  float &getVirtualWidth() { return value[2 + direction]; }
  float &getVirtualHeight() { return value[3 - direction]; }
  /// The centre, z = 0.
  Coord getCenterCoord() const;
  /// (width, height, 0).
  Size getSize() const;

private:
  float value[4]; // x, y, width, height
  int direction;
};

/// The border size of a level of a tree (the root at level 1): 20 / (level + 1), so that the
/// borders narrow with depth; 0 for a level below 1. Always positive for levels from 1.
float evaluateBorderSize(int level);

/// The border width that a node of that level keeps free inside its rectangle: the level's border
/// size, but at most a tenth of the rectangle's smaller side (0 for an empty rectangle). depth is
/// not used (the callers pass 0).
float evaluateBorderSize(int level, const RectangleArea &area, int depth);

/// Whether the glyph of that id draws a border (the textured border square, id 101).
bool isBorderedGlyph(int glyphId);

} // namespace obx
#endif
