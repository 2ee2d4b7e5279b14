// "3D - Cube" (id 0): the unit box with its six faces, each textured the right way up when its
// node names a texture the view can load (white material of alpha 0 under the texture), lit, no
// outline. One display list per instance, compiled on the first draw and replayed for every node.
#include <GL/gl.h>

#include "GlyphTools.h"
#include <ombrix/render/Glyph.h>
#include <ombrix/render/GlyphFactory.h>

using namespace obx;

class Cube : public Glyph {
public:
  explicit Cube(GlyphContext *context) : Glyph(context), displayList(0), listsBuilt(false) {}
  ~Cube() override { glyphtools::deleteLists(listsBuilt, displayList, 1); }

  void draw(node n) override {
    glyphtools::setNodeMaterial(view, n, 0);
    if (!listsBuilt) {
      displayList = glGenLists(1);
      glNewList(displayList, GL_COMPILE);
      drawCube();
      glEndList();
      listsBuilt = true;
    }
    glCallList(displayList);
  }

  /// The box rule.
  Coord getAnchor(const Coord &vector) const override { return glyphtools::boxAnchor(vector); }

  void drawCube() {
    struct Face {
      float normal[3];
      float corner[4][3]; // after texture coordinates (1, 0), (1, 1), (0, 1), (0, 0)
    };
    glBegin(GL_QUADS);
    // +z first, its texture coordinates starting at (0, 0) so that it reads upright from +z.
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-0.5f, -0.5f, 0.5f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(0.5f, -0.5f, 0.5f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(0.5f, 0.5f, 0.5f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-0.5f, 0.5f, 0.5f);
    static const Face faces[] = {
        {{0, 0, -1}, {{-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}}},
        {{1, 0, 0}, {{0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}}},
        {{-1, 0, 0}, {{-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}}},
        {{0, 1, 0}, {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}}},
        {{0, -1, 0}, {{0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}}},
    };
    static const float texture[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (const Face &f : faces) {
      glNormal3fv(f.normal);
      for (int i = 0; i < 4; ++i) {
        glTexCoord2fv(texture[i]);
        glVertex3fv(f.corner[i]);
      }
    }
    glEnd();
  }

  GLuint displayList;
  bool listsBuilt;
};

GLYPHPLUGIN(Cube, "3D - Cube", "Dravon", "09/07/2002", "Textured cube", "1", "1", 0)
