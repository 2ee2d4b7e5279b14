/*
 * Helpers that each glyph's draw and getAnchor call. The material helper runs before a list is
 * replayed and the border pass after it. The list helper runs in destructors. The anchor rules are
 * pure geometry with no OpenGL calls. The drawing helpers emit immediate-mode OpenGL or GLU calls,
 * so glyphs call them between glNewList and glEndList to compile them once.
 */
#include "GlyphTools.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <ombrix/ColorProperty.h>
#include <ombrix/render/GlGraph.h>
#include <ombrix/render/GlTools.h>
#include <ombrix/Graph.h>
#include <ombrix/StringProperty.h>

namespace glyphtools {

bool setNodeMaterial(obx::GlGraph *view, obx::node n, unsigned char whiteAlpha) {
  // The colour material is set first and stays when no texture can be used, so an untextured node
  // keeps its colour.
  obx::setMaterial(view->getNodeColorProperty()->getNodeValue(n));
  std::string texture = view->getNodeTextureProperty()->getNodeValue(n);
  // Short-circuit: an empty name never reaches activateTexture, and a name the view fails to
  // activate answers false.
  if (texture.empty() || !view->activateTexture(texture))
    return false;
  // Set only after activation succeeded, so the colour material above applies to untextured nodes
  // alone.
  obx::setMaterial(obx::Color(255, 255, 255, whiteAlpha));
  return true;
}

obx::ColorProperty *borderColors(obx::GlGraph *view) {
  obx::Graph *graph = view->getGraph();
  if (graph == nullptr)
    return nullptr;
  obx::PropertyInterface *visible = graph->getProperty("viewBorderColor");
  // A visible property of another kind gives null from the dynamic_cast and is not replaced.
  return visible == nullptr ? graph->getProperty<obx::ColorProperty>("viewBorderColor")
                            : dynamic_cast<obx::ColorProperty *>(visible);
}

void drawBorder(obx::GlGraph *view, obx::node n, GLuint list, bool withAlpha) {
  obx::ColorProperty *border = borderColors(view);
  // Texturing is turned off before the null check, so it is off after this call in every case.
  view->desactivateTexture();
  if (border == nullptr)
    return;
  const obx::Color &c = border->getNodeValue(n);
  glLineWidth(2.0);
  glDisable(GL_LIGHTING);
  if (withAlpha)
    glColor4ub(c[0], c[1], c[2], c[3]);
  else
    glColor3ub(c[0], c[1], c[2]);
  glCallList(list);
  // Lighting is switched on unconditionally, not restored to what the caller had.
  glEnable(GL_LIGHTING);
}

void deleteLists(bool built, GLuint first, GLsizei count) {
  // glIsList also skips a name that is no longer a list.
  if (built && glIsList(first))
    glDeleteLists(first, count);
}

GLUquadric *newTexturedQuadric() {
  GLUquadric *quadric = gluNewQuadric();
  if (quadric != nullptr) {
    gluQuadricNormals(quadric, GLU_SMOOTH);
    gluQuadricTexture(quadric, GL_TRUE);
  }
  return quadric;
}

void squareFrontFace() {
  glNormal3f(0.0f, 0.0f, 1.0f);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2f(-0.5f, -0.5f);
  glTexCoord2f(1.0f, 0.0f);
  glVertex2f(0.5f, -0.5f);
  glTexCoord2f(1.0f, 1.0f);
  glVertex2f(0.5f, 0.5f);
  glTexCoord2f(0.0f, 1.0f);
  glVertex2f(-0.5f, 0.5f);
}

void twoSidedDisk(double inner, int slices) {
  GLUquadric *quadric = newTexturedQuadric();
  if (quadric == nullptr)
    return;
  gluQuadricOrientation(quadric, GLU_OUTSIDE);
  gluDisk(quadric, inner, 0.5, slices, 1);
  gluQuadricOrientation(quadric, GLU_INSIDE);
  gluDisk(quadric, inner, 0.5, slices, 1);
  // The quadric lives only for these two calls, so nothing from GLU outlives the compiled list.
  gluDeleteQuadric(quadric);
}

void regularLoop(int sides, double radius) {
  // Example: sides 6 steps by pi/3 from pi/2, giving corners at 90, 150, 210, 270, 330 and 30
  // degrees.
  const double step = 2.0 * M_PI / sides;
  double angle = M_PI / 2.0;
  glBegin(GL_LINE_LOOP);
  for (int i = 0; i < sides; ++i, angle += step)
    glVertex3f(float(radius * std::cos(angle)), float(radius * std::sin(angle)), 0.0f);
  glEnd();
}

obx::Coord boxAnchor(const obx::Coord &v) {
  // Example: v = (2, -1, 0.5) gives m = 2 and scale 0.25, so (0.5, -0.25, 0.125) lies on the +x
  // face.
  float m = std::max(std::fabs(v[0]), std::max(std::fabs(v[1]), std::fabs(v[2])));
  if (m > 0)
    return v * (0.5f / m);
  return v;
}

obx::Coord squareAnchor(const obx::Coord &v) {
  float x = v[0], y = v[1];
  // Example: (3, 1, 7) gives m = 3 and answers (0.5, 0.1667, 0); z never affects the result.
  float m = std::max(std::fabs(x), std::fabs(y));
  if (m > 0)
    return obx::Coord(x * 0.5f / m, y * 0.5f / m, 0);
  return obx::Coord(x, y, 0);
}

obx::Coord cylinderAnchor(const obx::Coord &v, float low, float high) {
  float r = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  // The negated test also sends a NaN radius back unchanged.
  if (!(r > 0))
    return v;
  // Example: v = (1, 0, 3) with low 0 and high 0.5 gives r = 1 and a raw height of 1.5, held to
  // 0.5.
  float h = std::min(std::max(v[2] * 0.5f / r, low), high);
  return obx::Coord(v[0] * 0.5f / r, v[1] * 0.5f / r, h);
}

} // namespace glyphtools
