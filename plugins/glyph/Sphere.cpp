// "3D - Sphere" (id 2): the sphere of diameter 1 (GLU, 30 slices and 30 stacks), lit, textured
// when its node names a texture the view can load (white material of alpha 255 under the
// texture), no outline. One display list per instance, compiled on the first draw and replayed
// for every node.
#include <GL/gl.h>

#include "QuadricGlyph.h"
#include <ombrix/render/Glyph.h>
#include <ombrix/render/GlyphFactory.h>

using namespace obx;

class Sphere : public QuadricGlyph {
public:
  explicit Sphere(GlyphContext *context) : QuadricGlyph(context) {}

  void shape(GLUquadric *quadric) override { gluSphere(quadric, 0.5, 30, 30); }
};

GLYPHPLUGIN(Sphere, "3D - Sphere", "Dravon", "09/07/2002", "Textured sphere", "1", "1", 2)
