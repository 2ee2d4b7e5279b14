#ifndef OBX_PLUGINS_GLYPH_QUADRICGLYPH_H
#define OBX_PLUGINS_GLYPH_QUADRICGLYPH_H
// The lit solids drawn with GLU quadrics ("3D - Sphere", "3D - Cone", "3D - Cylinder",
// "3D - HalfCylinder"): the node's colour, or a white material of alpha 255 under its texture when
// the view can load it, and no outline. One display list per instance, compiled from a quadric with
// smooth normals and texture coordinates on the first draw and replayed for every node.
#include <GL/gl.h>
#include <GL/glu.h>

#include <ombrix/render/Glyph.h>

class QuadricGlyph : public obx::Glyph {
public:
  ~QuadricGlyph() override;
  void draw(obx::node n) override;

protected:
  explicit QuadricGlyph(obx::GlyphContext *context);
  /// The solid, compiled into the list; not called when GLU has no memory for a quadric.
  virtual void shape(GLUquadric *quadric) = 0;
  /// Called once, right after the list is compiled.
  virtual void compiled() {}
  /// An upright closed cylinder of diameter 1 from z = 0 to height (10 slices): its bottom disk
  /// facing -z, its side, its top disk facing +z.
  static void closedCylinder(GLUquadric *quadric, double height);

  GLuint displayList;
  bool listsBuilt;
};

#endif
