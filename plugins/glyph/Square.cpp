// "2D - Square" (id 4): a flat square in the unit box, textured when its node names a texture the
// view can load, outlined two pixels wide in the node's "viewBorderColor". Two display lists per
// instance (shape, outline), compiled on the first draw and replayed for every node.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <ombrix/ColorProperty.h>
#include <ombrix/GlGraph.h>
#include <ombrix/GlTools.h>
#include <ombrix/Glyph.h>
#include <ombrix/GlyphFactory.h>
#include <ombrix/Graph.h>
#include <ombrix/StringProperty.h>

using namespace obx;

class Square : public Glyph {
public:
  explicit Square(GlyphContext *context) : Glyph(context), displayList(0), listsBuilt(false) {}
  ~Square() override {
    if (listsBuilt && glIsList(displayList))
      glDeleteLists(displayList, 2);
  }

  void draw(node n) override {
    setMaterial(view->getNodeColorProperty()->getNodeValue(n));
    std::string texture = view->getNodeTextureProperty()->getNodeValue(n);
    if (!texture.empty() && view->activateTexture(texture))
      setMaterial(Color(255, 255, 255, 0));
    if (!listsBuilt) {
      displayList = glGenLists(2);
      glNewList(displayList, GL_COMPILE);
      drawSquare();
      glEndList();
      glNewList(displayList + 1, GL_COMPILE);
      drawSquareBorder();
      glEndList();
      listsBuilt = true;
    }
    glCallList(displayList);

    Graph *graph = view->getGraph();
    // A "viewBorderColor" of another kind cannot colour the outline: leave it out.
    PropertyInterface *visible = graph->getProperty("viewBorderColor");
    ColorProperty *border = visible == nullptr ? graph->getProperty<ColorProperty>("viewBorderColor")
                                               : dynamic_cast<ColorProperty *>(visible);
    view->desactivateTexture();
    if (border == nullptr)
      return;
    const Color &c = border->getNodeValue(n);
    glLineWidth(2.0);
    glDisable(GL_LIGHTING);
    glColor4ub(c[0], c[1], c[2], c[3]);
    glCallList(displayList + 1);
    glEnable(GL_LIGHTING);
  }

  /// Untextured nodes are the flat square, outlined as draw outlines them.
  bool flatPolygon(node n, std::vector<Coord> &corners, float &outlineWidth, Color &outlineColor) override {
    if (!view->getNodeTextureProperty()->getNodeValue(n).empty())
      return false;
    corners = {Coord(-0.5f, -0.5f, 0), Coord(0.5f, -0.5f, 0), Coord(0.5f, 0.5f, 0), Coord(-0.5f, 0.5f, 0)};
    Graph *graph = view->getGraph();
    PropertyInterface *visible = graph->getProperty("viewBorderColor");
    ColorProperty *border = visible == nullptr ? graph->getProperty<ColorProperty>("viewBorderColor")
                                               : dynamic_cast<ColorProperty *>(visible);
    outlineWidth = border != nullptr ? 2.0f : 0.0f;
    if (border != nullptr)
      outlineColor = border->getNodeValue(n);
    return true;
  }

  /// The square rule: where a ray along the vector leaves the square's outline (z ignored).
  Coord getAnchor(const Coord &vector) const override {
    float x = vector[0], y = vector[1];
    float m = std::max(std::fabs(x), std::fabs(y));
    if (m > 0)
      return Coord(x * 0.5f / m, y * 0.5f / m, 0);
    return Coord(x, y, 0);
  }

  void drawSquare() {
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-0.5f, -0.5f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(0.5f, -0.5f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(0.5f, 0.5f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-0.5f, 0.5f);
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

  void drawSquareBorder() {
    glBegin(GL_LINE_LOOP);
    glVertex2f(-0.5f, -0.5f);
    glVertex2f(0.5f, -0.5f);
    glVertex2f(0.5f, 0.5f);
    glVertex2f(-0.5f, 0.5f);
    glEnd();
  }

  GLuint displayList;
  bool listsBuilt;
};

GLYPHPLUGIN(Square, "2D - Square", "Dravon", "09/07/2002", "Textured square", "1", "1", 4)
