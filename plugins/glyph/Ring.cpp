// "2D - Ring" (id 15): an annulus of outer radius 0.5 and inner radius 0.2 in the plane z = 0
// (30 sides), filled from both sides with an empty hole, textured when its node names a texture
// the view can load, both rims outlined two pixels wide in the node's "viewBorderColor". Two
// display lists per instance (shape, outlines), compiled on the first draw and replayed for
// every node.
#include <GL/gl.h>

#include <string>

#include "GlyphTools.h"
#include "OutlinedGlyph.h"
#include <ombrix/render/Glyph.h>
#include <ombrix/render/GlyphFactory.h>

using namespace obx;

class Ring : public OutlinedGlyph {
public:
  explicit Ring(GlyphContext *context) : OutlinedGlyph(context) {}

  virtual std::string getName() { return "Ring"; }

  void figure() override { glyphtools::twoSidedDisk(0.2, 30); }
  void outline() override {
    glyphtools::regularLoop(30, 0.5);
    glyphtools::regularLoop(30, 0.2);
  }
};

GLYPHPLUGIN(Ring, "2D - Ring", "Dravon", "09/07/2002", "Textured Ring", "1", "1", 15)
