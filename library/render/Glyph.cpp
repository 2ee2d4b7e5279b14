/*
 * The base glyph keeps the view that its context names, or null without a context. Its default
 * anchor treats the node outline as a circle.
 */
#include <ombrix/render/Glyph.h>

#include <cmath>

#include <ombrix/render/GlyphContext.h>

using namespace obx;

Glyph::Glyph(GlyphContext *context) : view(context != nullptr ? context->glGraph : nullptr) {}

Glyph::~Glyph() {}

// Brings from into the node's unit box (undo the rotation, divide by the size), asks the
// unit-vector overload, then scales, rotates and translates back. Example: centre (0,0), size
// (4,2), no rotation, from (10,0): unit (2.5,0), anchor (0.5,0), result (2,0).
Coord Glyph::getAnchor(const Coord &center, const Coord &from, const Size &size, double rotation) const {
  Coord v = from - center;
  double a = -rotation * M_PI / 180.0;
  double x = v[0] * std::cos(a) - v[1] * std::sin(a), y = v[0] * std::sin(a) + v[1] * std::cos(a);
  // Into the unit box; a flat size side keeps its component at 0.
  Coord unit(size[0] != 0 ? float(x / size[0]) : 0.0f, size[1] != 0 ? float(y / size[1]) : 0.0f,
             size[2] != 0 ? v[2] / size[2] : 0.0f);
  // When from is the centre the direction is zero (NaN also fails this test), so the centre itself
  // is returned.
  if (!(unit.norm() > 0))
    return center;
  Coord local = getAnchor(unit);
  local = Coord(local[0] * size[0], local[1] * size[1], local[2] * size[2]);
  a = -a;
  return center + Coord(float(local[0] * std::cos(a) - local[1] * std::sin(a)),
                        float(local[0] * std::sin(a) + local[1] * std::cos(a)), local[2]);
}

// Default outline is a circle of radius 0.5 in the xy plane: the flat direction is scaled to
// length 0.5 and its z is dropped; a vector with no xy part is returned as it is.
Coord Glyph::getAnchor(const Coord &vector) const {
  Coord flat(vector[0], vector[1], 0);
  float length = flat.norm();
  if (!(length > 0))
    return vector;
  return flat * (0.5f / length);
}

// By default there is no flat polygon to batch, so the outputs are left untouched.
bool Glyph::flatPolygon(node, std::vector<Coord> &, float &, Color &) { return false; }
