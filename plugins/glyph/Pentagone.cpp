// "2D - Pentagone" (id 12): the regular pentagon inscribed in the circle of diameter 1 in the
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

class Pentagone : public OutlinedGlyph {
public:
  explicit Pentagone(GlyphContext *context) : OutlinedGlyph(context) {}

  void figure() override { glyphtools::twoSidedDisk(0.0, 5); }
  void outline() override { glyphtools::regularLoop(5, 0.5); }
};

GLYPHPLUGIN(Pentagone, "2D - Pentagone", "Dravon", "09/07/2002", "Textured Pentagone", "1", "1", 12)
