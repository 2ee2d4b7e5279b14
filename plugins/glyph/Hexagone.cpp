// "2D - Hexagone" (id 13): the regular hexagon inscribed in the circle of diameter 1 in the plane
// z = 0, corners at the top (0, 0.5) and the bottom (0, -0.5), filled from both sides, textured
// when its node names a texture the view can load, outlined two pixels wide in the node's
// "viewBorderColor". Two display lists per instance (shape, outline), compiled on the first draw
// and replayed for every node.
#include <GL/gl.h>

#include "GlyphTools.h"
#include "OutlinedGlyph.h"
#include <ombrix/render/Glyph.h>
#include <ombrix/render/GlyphFactory.h>

using namespace obx;

class Hexagone : public OutlinedGlyph {
public:
  explicit Hexagone(GlyphContext *context) : OutlinedGlyph(context) {}

  void figure() override { glyphtools::twoSidedDisk(0.0, 6); }
  void outline() override { glyphtools::regularLoop(6, 0.5); }
};

GLYPHPLUGIN(Hexagone, "2D - Hexagone", "Dravon", "09/07/2002", "Textured Hexagone", "1", "1", 13)
