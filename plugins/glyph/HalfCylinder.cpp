// "3D - HalfCylinder" (id 10): the upper half of "3D - Cylinder", diameter 1, from z = 0 (bottom
// facing -z) to z = 0.5 (top facing +z) (GLU, 10 slices), lit, textured when its node names a
// texture the view can load (white material of alpha 255 under the texture), no outline. One
// display list per instance, compiled on the first draw and replayed for every node.
#include <GL/gl.h>

#include "GlyphTools.h"
#include "QuadricGlyph.h"
#include <ombrix/render/Glyph.h>
#include <ombrix/render/GlyphFactory.h>

using namespace obx;

class HalfCylinder : public QuadricGlyph {
public:
  explicit HalfCylinder(GlyphContext *context) : QuadricGlyph(context) {}

  void shape(GLUquadric *quadric) override { closedCylinder(quadric, 0.5); }

  /// The point of the side wall in the ray's direction, its height held to [0, 0.5]; a vertical
  /// ray answers the vector itself.
  Coord getAnchor(const Coord &vector) const override { return glyphtools::cylinderAnchor(vector, 0.0f, 0.5f); }
};

GLYPHPLUGIN(HalfCylinder, "3D - HalfCylinder", "Dravon", "31/07/2002", "Textured HalfCylinder", "1", "1", 10)
