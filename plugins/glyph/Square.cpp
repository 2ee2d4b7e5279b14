// "2D - Square" (id 4): a flat square in the unit box, textured when its node names a texture the
// view can load, outlined two pixels wide in the node's "viewBorderColor". Two display lists per
// instance (shape, outline), compiled on the first draw and replayed for every node.
#include <GL/gl.h>

#include <vector>

#include "GlyphTools.h"
#include "OutlinedGlyph.h"
#include <ombrix/ColorProperty.h>
#include <ombrix/render/GlGraph.h>
#include <ombrix/render/Glyph.h>
#include <ombrix/render/GlyphFactory.h>
#include <ombrix/StringProperty.h>

using namespace obx;

class Square : public OutlinedGlyph {
public:
  explicit Square(GlyphContext *context) : OutlinedGlyph(context) {}

  /// Untextured nodes are the flat square, outlined as draw outlines them.
  bool flatPolygon(node n, std::vector<Coord> &corners, float &outlineWidth, Color &outlineColor) override {
    if (!view->getNodeTextureProperty()->getNodeValue(n).empty())
      return false;
    corners = {Coord(-0.5f, -0.5f, 0), Coord(0.5f, -0.5f, 0), Coord(0.5f, 0.5f, 0), Coord(-0.5f, 0.5f, 0)};
    ColorProperty *border = glyphtools::borderColors(view);
    outlineWidth = border != nullptr ? 2.0f : 0.0f;
    if (border != nullptr)
      outlineColor = border->getNodeValue(n);
    return true;
  }

  /// The square rule.
  Coord getAnchor(const Coord &vector) const override { return glyphtools::squareAnchor(vector); }

  void figure() override {
    glBegin(GL_QUADS);
    glyphtools::squareFrontFace();
    // The back face turns the other way and mirrors the texture, to read right from behind.
    glNormal3f(0.0f, 0.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(-0.5f, -0.5f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(-0.5f, 0.5f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.5f, 0.5f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.5f, -0.5f);
    glEnd();
  }

  void outline() override {
    glBegin(GL_LINE_LOOP);
    glVertex2f(-0.5f, -0.5f);
    glVertex2f(0.5f, -0.5f);
    glVertex2f(0.5f, 0.5f);
    glVertex2f(-0.5f, 0.5f);
    glEnd();
  }
};

GLYPHPLUGIN(Square, "2D - Square", "Dravon", "09/07/2002", "Textured square", "1", "1", 4)
