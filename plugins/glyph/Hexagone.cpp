// "2D - Hexagone" (id 13): the regular hexagon inscribed in the circle of diameter 1 in the plane
// z = 0, corners at the top (0, 0.5) and the bottom (0, -0.5), filled from both sides, textured
// when its node names a texture the view can load, outlined two pixels wide in the node's
// "viewBorderColor". Two display lists per instance (shape, outline), compiled on the first draw
// and replayed for every node.
#include <GL/gl.h>

#include "GlyphTools.h"
#include <ombrix/Glyph.h>
#include <ombrix/GlyphFactory.h>

using namespace obx;

class Hexagone : public Glyph {
public:
  explicit Hexagone(GlyphContext *context) : Glyph(context), displayList(0), listsBuilt(false) {}
  ~Hexagone() override { glyphtools::deleteLists(listsBuilt, displayList, 2); }

  void draw(node n) override {
    glyphtools::setNodeMaterial(view, n, 0);
    if (!listsBuilt) {
      displayList = glGenLists(2);
      glNewList(displayList, GL_COMPILE);
      drawHexagone();
      glEndList();
      glNewList(displayList + 1, GL_COMPILE);
      drawHexagoneBorder();
      glEndList();
      listsBuilt = true;
    }
    glCallList(displayList);
    glyphtools::drawBorder(view, n, displayList + 1, true);
  }

  void drawHexagone() { glyphtools::twoSidedDisk(0.0, 6); }
  void drawHexagoneBorder() { glyphtools::regularLoop(6, 0.5); }

  GLuint displayList;
  bool listsBuilt;
};

GLYPHPLUGIN(Hexagone, "2D - Hexagone", "Dravon", "09/07/2002", "Textured Hexagone", "1", "1", 13)
