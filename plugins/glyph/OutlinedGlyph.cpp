/*
 * Shared draw for the outlined flat glyphs: the material is set first, both lists are compiled
 * once from the subclass's figure and outline, and then the filled list and the border pass over
 * the second list are replayed.
 */
#include "OutlinedGlyph.h"

#include "GlyphTools.h"

OutlinedGlyph::OutlinedGlyph(obx::GlyphContext *context) : obx::Glyph(context), displayList(0), listsBuilt(false) {}

OutlinedGlyph::~OutlinedGlyph() { glyphtools::deleteLists(listsBuilt, displayList, 2); }

void OutlinedGlyph::draw(obx::node n) {
  glyphtools::setNodeMaterial(view, n, 0);
  if (!listsBuilt) {
    // Two consecutive names, so displayList + 1 is always the outline.
    displayList = glGenLists(2);
    glNewList(displayList, GL_COMPILE);
    figure();
    glEndList();
    glNewList(displayList + 1, GL_COMPILE);
    outline();
    glEndList();
    listsBuilt = true;
  }
  glCallList(displayList);
  glyphtools::drawBorder(view, n, displayList + 1, true);
}
