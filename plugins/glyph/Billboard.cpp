// "2D - Billboard" (id 7): a square that always faces the viewer: whatever the camera's and the
// node's rotation, it lies parallel to the screen at the node's place, scaled in eye space by the
// node's size (side 1 when the view has no size property). Texels of alpha 0.5 or less are cut
// away, so that a texture with transparent parts shows as a cut-out. The node's texture is used
// as it is, under the node's colour material (no white material). One display list per
// instance, compiled on the first draw and replayed for every node.
#include <GL/gl.h>

#include <string>

#include "GlyphTools.h"
#include <ombrix/ColorProperty.h>
#include <ombrix/render/GlGraph.h>
#include <ombrix/render/GlTools.h>
#include <ombrix/render/Glyph.h>
#include <ombrix/render/GlyphFactory.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

using namespace obx;

class Billboard : public Glyph {
public:
  explicit Billboard(GlyphContext *context) : Glyph(context), displayList(0), listsBuilt(false) {}
  ~Billboard() override { glyphtools::deleteLists(listsBuilt, displayList, 1); }

  void draw(node n) override {
    setMaterial(view->getNodeColorProperty()->getNodeValue(n));
    std::string texture = view->getNodeTextureProperty()->getNodeValue(n);
    if (!texture.empty())
      view->activateTexture(texture);
    if (!listsBuilt) {
      displayList = glGenLists(1);
      glNewList(displayList, GL_COMPILE);
      drawBillboard();
      glEndList();
      listsBuilt = true;
    }
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    Size size(1, 1, 1);
    if (SizeProperty *sizes = view->getNodeSizeProperty())
      size = sizes->getNodeValue(n);
    // The rotation and scale block becomes the node's size; the translation stays.
    m[0] = size[0];
    m[5] = size[1];
    m[10] = size[2];
    m[1] = m[2] = m[4] = m[6] = m[8] = m[9] = 0;
    glLoadMatrixf(m);
    // The list turns the alpha test on and off again: give back the caller's.
    GLboolean alphaTest = glIsEnabled(GL_ALPHA_TEST);
    GLint alphaFunc;
    GLfloat alphaRef;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &alphaFunc);
    glGetFloatv(GL_ALPHA_TEST_REF, &alphaRef);
    glCallList(displayList);
    glAlphaFunc(GLenum(alphaFunc), alphaRef);
    if (alphaTest)
      glEnable(GL_ALPHA_TEST);
    glPopMatrix();
  }

  /// The square rule.
  Coord getAnchor(const Coord &vector) const override { return glyphtools::squareAnchor(vector); }

  void drawBillboard() {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    glBegin(GL_QUADS);
    glyphtools::squareFrontFace();
    glEnd();
    glDisable(GL_ALPHA_TEST);
  }

  GLuint displayList;
  bool listsBuilt;
};

GLYPHPLUGIN(Billboard, "2D - Billboard", "Dravon", "08/03/2004", "Textured billboard", "1", "1", 7)
