// "2D - Pentagone" (id 12): the regular pentagon inscribed in the circle of diameter 1 in the
// plane z = 0, a corner at the top (0, 0.5), filled from both sides, textured when its node names
// a texture the view can load, outlined two pixels wide in the node's "viewBorderColor". Two
// display lists per instance (shape, outline), compiled on the first draw and replayed for every
// node.
#include <GL/gl.h>

#include "GlyphTools.h"
#include <ombrix/Glyph.h>
#include <ombrix/GlyphFactory.h>

using namespace obx;

class Pentagone : public Glyph {
public:
  explicit Pentagone(GlyphContext *context) : Glyph(context), displayList(0), listsBuilt(false) {}
  ~Pentagone() override { glyphtools::deleteLists(listsBuilt, displayList, 2); }

  void draw(node n) override {
    glyphtools::setNodeMaterial(view, n, 0);
    if (!listsBuilt) {
      displayList = glGenLists(2);
      glNewList(displayList, GL_COMPILE);
      drawPentagone();
      glEndList();
      glNewList(displayList + 1, GL_COMPILE);
      drawPentagoneBorder();
      glEndList();
      listsBuilt = true;
    }
    glCallList(displayList);
    glyphtools::drawBorder(view, n, displayList + 1, true);
  }

  void drawPentagone() { glyphtools::twoSidedDisk(0.0, 5); }
  void drawPentagoneBorder() { glyphtools::regularLoop(5, 0.5); }

  GLuint displayList;
  bool listsBuilt;
};

GLYPHPLUGIN(Pentagone, "2D - Pentagone", "Dravon", "09/07/2002", "Textured Pentagone", "1", "1", 12)
