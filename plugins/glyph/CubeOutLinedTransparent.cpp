// "CubeOutLinedTransparent" (id 9): only the twelve edges of the unit box, two pixels wide, unlit,
// in the node's "viewBorderColor" (opaque); the faces are never filled. Two display lists per
// instance (an empty shape list, the edges), compiled on the first draw and replayed for every
// node. An OpenGL error pending once the lists are made is written once to the standard error.
#include <GL/gl.h>

#include <iostream>

#include "GlyphTools.h"
#include <ombrix/render/Glyph.h>
#include <ombrix/render/GlyphFactory.h>

using namespace obx;

class CubeOutLinedTransparent : public Glyph {
public:
  explicit CubeOutLinedTransparent(GlyphContext *context) : Glyph(context), displayList(0), listsBuilt(false) {}
  ~CubeOutLinedTransparent() override { glyphtools::deleteLists(listsBuilt, displayList, 2); }

  void draw(node n) override {
    if (!listsBuilt) {
      displayList = glGenLists(2);
      glNewList(displayList, GL_COMPILE);
      glEndList();
      glNewList(displayList + 1, GL_COMPILE);
      drawCubeSimple(GL_LINE_LOOP);
      glEndList();
      GLenum error = glGetError();
      if (error != GL_NO_ERROR)
        std::cerr << "Open GL Error : " << static_cast<unsigned int>(error)
                  << " in virtual void CubeOutLinedTransparent::draw(obx::node)" << std::endl;
      listsBuilt = true;
    }
    glyphtools::setNodeMaterial(view, n, 0);
    glCallList(displayList);
    glyphtools::drawBorder(view, n, displayList + 1, false);
  }

  /// The box rule.
  Coord getAnchor(const Coord &vector) const override { return glyphtools::boxAnchor(vector); }

  /// The outline of each face of the box (in the cube's face and corner order), one primitive of
  /// the given mode per face, without normals or texture coordinates.
  void drawCubeSimple(GLenum mode) {
    static const float faces[6][4][3] = {
        {{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}},
        {{-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}},
        {{0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}},
        {{-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}},
        {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}},
        {{0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}},
    };
    for (const auto &face : faces) {
      glBegin(mode);
      for (const auto &corner : face)
        glVertex3fv(corner);
      glEnd();
    }
  }

  GLuint displayList;
  bool listsBuilt;
};

GLYPHPLUGIN(CubeOutLinedTransparent, "CubeOutLinedTransparent", "Dravon", "09/07/2002", "Textured cubeOutLined", "1",
            "1", 9)
