// "2D - Circle" (id 14): a disk of diameter 1 in the plane z = 0 (a regular polygon of 30 sides)
// filled from both sides, textured when its node names a texture the view can load, outlined two
// pixels wide in the node's "viewBorderColor". Two display lists per instance (shape, outline),
// compiled on the first draw and replayed for every node.
// The core library's Circle<T> template lives in obx: this file keeps obx out of scope so that
// Circle below is the glyph class of the global namespace.
#include <GL/gl.h>

#include "GlyphTools.h"
#include "OutlinedGlyph.h"
#include <ombrix/render/Glyph.h>
#include <ombrix/render/GlyphFactory.h>

class Circle : public OutlinedGlyph {
public:
  explicit Circle(obx::GlyphContext *context) : OutlinedGlyph(context) {}

  void figure() override { glyphtools::twoSidedDisk(0.0, 30); }
  void outline() override { glyphtools::regularLoop(30, 0.5); }
};

GLYPHPLUGIN(Circle, "2D - Circle", "Dravon", "09/07/2002", "Textured Circle", "1", "1", 14)
