#ifndef OBX_PLUGINS_GLYPH_OUTLINEDGLYPH_H
#define OBX_PLUGINS_GLYPH_OUTLINEDGLYPH_H
// The flat figures outlined in "viewBorderColor" ("2D - Square", "2D - Circle", "2D - Triangle",
// "2D - Pentagone", "2D - Hexagone", "2D - Ring"): the node's colour, or a white material of alpha
// 0 under its texture when the view can load it, then the outline two pixels wide in the node's
// border colour with its alpha. Two display lists per instance (figure, outline), compiled on the
// first draw and replayed for every node.
#include <GL/gl.h>

#include <ombrix/render/Glyph.h>

class OutlinedGlyph : public obx::Glyph {
public:
  ~OutlinedGlyph() override;
  void draw(obx::node n) override;

protected:
  explicit OutlinedGlyph(obx::GlyphContext *context);
  /// The filled figure, compiled into the first list.
  virtual void figure() = 0;
  /// Its outline, compiled into the second list.
  virtual void outline() = 0;

  GLuint displayList;
  bool listsBuilt;
};

#endif
