/*
 * Shared draw for the quadric solids. The material is set per node, and a single list is compiled
 * on the first draw from the subclass's shape and a temporary quadric, then replayed.
 */
#include "QuadricGlyph.h"

#include "GlyphTools.h"

QuadricGlyph::QuadricGlyph(obx::GlyphContext *context) : obx::Glyph(context), displayList(0), listsBuilt(false) {}

QuadricGlyph::~QuadricGlyph() { glyphtools::deleteLists(listsBuilt, displayList, 1); }

void QuadricGlyph::draw(obx::node n) {
  glyphtools::setNodeMaterial(view, n, 255);
  if (!listsBuilt) {
    GLUquadric *quadric = glyphtools::newTexturedQuadric();
    displayList = glGenLists(1);
    glNewList(displayList, GL_COMPILE);
    // A null quadric still yields an empty list; listsBuilt is set anyway, so it is never retried.
    if (quadric != nullptr)
      shape(quadric);
    glEndList();
    if (quadric != nullptr)
      gluDeleteQuadric(quadric);
    listsBuilt = true;
    // Runs outside the list, so its OpenGL calls are not recorded.
    compiled();
  }
  glCallList(displayList);
}

void QuadricGlyph::closedCylinder(GLUquadric *quadric, double height) {
  // GLU_INSIDE turns the bottom disk to face -z.
  gluQuadricOrientation(quadric, GLU_INSIDE);
  gluDisk(quadric, 0.0, 0.5, 10, 10);
  gluQuadricOrientation(quadric, GLU_OUTSIDE);
  gluCylinder(quadric, 0.5, 0.5, height, 10, 10);
  // Moves the origin to the top so that the last disk sits at z = height.
  glTranslatef(0.0f, 0.0f, float(height));
  gluDisk(quadric, 0.0, 0.5, 10, 10);
}
