// "3D - Sphere" (id 2): the sphere of diameter 1 (GLU, 30 slices and 30 stacks), lit, textured
// when its node names a texture the view can load (white material of alpha 255 under the
// texture), no outline. One display list per instance, compiled on the first draw and replayed
// for every node.
#include <GL/gl.h>

#include "GlyphTools.h"
#include <ombrix/Glyph.h>
#include <ombrix/GlyphFactory.h>

using namespace obx;

class Sphere : public Glyph {
public:
  explicit Sphere(GlyphContext *context) : Glyph(context), displayList(0), listsBuilt(false) {}
  ~Sphere() override { glyphtools::deleteLists(listsBuilt, displayList, 1); }

  void draw(node n) override {
    glyphtools::setNodeMaterial(view, n, 255);
    if (!listsBuilt) {
      GLUquadric *quadric = glyphtools::newTexturedQuadric();
      displayList = glGenLists(1);
      glNewList(displayList, GL_COMPILE);
      if (quadric != nullptr)
        gluSphere(quadric, 0.5, 30, 30);
      glEndList();
      if (quadric != nullptr)
        gluDeleteQuadric(quadric);
      listsBuilt = true;
    }
    glCallList(displayList);
  }

  GLuint displayList;
  bool listsBuilt;
};

GLYPHPLUGIN(Sphere, "3D - Sphere", "Dravon", "09/07/2002", "Textured sphere", "1", "1", 2)
