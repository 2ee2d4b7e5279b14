#ifndef OBX_RENDER_GLYPHCONTEXT_H
#define OBX_RENDER_GLYPHCONTEXT_H

namespace obx {

class GlGraph;

/// What a glyph is made for: the view that will draw with it. Registration makes a glyph with a
/// null context, so a glyph's constructor must not rely on one.
struct GlyphContext {
  GlGraph *glGraph;
  explicit GlyphContext(GlGraph *view = nullptr) : glGraph(view) {}
};

} // namespace obx
#endif
