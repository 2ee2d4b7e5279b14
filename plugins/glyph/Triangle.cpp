// "2D - Triangle" (id 11): the equilateral triangle inscribed in the circle of diameter 1 in the
// plane z = 0, a corner at the top (0, 0.5), filled from both sides, textured when its node names
// a texture the view can load, outlined two pixels wide in the node's "viewBorderColor". Two
// display lists per instance (shape, outline), compiled on the first draw and replayed for every
// node.
#include <GL/gl.h>

#include "GlyphTools.h"
#include <ombrix/Glyph.h>
#include <ombrix/GlyphFactory.h>

using namespace obx;

class Triangle : public Glyph {
public:
  explicit Triangle(GlyphContext *context) : Glyph(context), displayList(0), listsBuilt(false) {}
  ~Triangle() override { glyphtools::deleteLists(listsBuilt, displayList, 2); }

  void draw(node n) override {
    glyphtools::setNodeMaterial(view, n, 0);
    if (!listsBuilt) {
      displayList = glGenLists(2);
      glNewList(displayList, GL_COMPILE);
      drawTriangle();
      glEndList();
      glNewList(displayList + 1, GL_COMPILE);
      drawTriangleBorder();
      glEndList();
      listsBuilt = true;
    }
    glCallList(displayList);
    glyphtools::drawBorder(view, n, displayList + 1, true);
  }

  void drawTriangle() { glyphtools::twoSidedDisk(0.0, 3); }
  void drawTriangleBorder() { glyphtools::regularLoop(3, 0.5); }

  GLuint displayList;
  bool listsBuilt;
};

GLYPHPLUGIN(Triangle, "2D - Triangle", "Dravon", "09/07/2002", "Textured Triangle", "1", "1", 11)
