// "2D - Triangle" (id 11): the equilateral triangle inscribed in the circle of diameter 1 in the
// plane z = 0, a corner at the top (0, 0.5), filled from both sides, textured when its node names
// a texture the view can load, outlined two pixels wide in the node's "viewBorderColor". Two
// display lists per instance (shape, outline), compiled on the first draw and replayed for every
// node.
#include <GL/gl.h>

#include "GlyphTools.h"
#include "OutlinedGlyph.h"
#include <ombrix/render/Glyph.h>
#include <ombrix/render/GlyphFactory.h>

using namespace obx;

class Triangle : public OutlinedGlyph {
public:
  explicit Triangle(GlyphContext *context) : OutlinedGlyph(context) {}

  void figure() override { glyphtools::twoSidedDisk(0.0, 3); }
  void outline() override { glyphtools::regularLoop(3, 0.5); }
};

GLYPHPLUGIN(Triangle, "2D - Triangle", "Dravon", "09/07/2002", "Textured Triangle", "1", "1", 11)
