// "3D - Cone" (id 3): a cone filling the unit box, its base of diameter 1 at z = -0.5 facing -z,
// its apex at (0, 0, 0.5) (GLU, 10 slices), lit, textured when its node names a texture the view
// can load (white material of alpha 255 under the texture), no outline. One display list per
// instance, compiled on the first draw and replayed for every node.
#include <GL/gl.h>

#include <cmath>

#include "QuadricGlyph.h"
#include <ombrix/render/GlTools.h>
#include <ombrix/render/Glyph.h>
#include <ombrix/render/GlyphFactory.h>

using namespace obx;

class Cone : public QuadricGlyph {
public:
  explicit Cone(GlyphContext *context) : QuadricGlyph(context) {}

  void shape(GLUquadric *quadric) override {
    glTranslatef(0.0f, 0.0f, -0.5f);
    gluQuadricOrientation(quadric, GLU_OUTSIDE);
    gluCylinder(quadric, 0.5, 0.0, 1.0, 10, 10);
    gluQuadricOrientation(quadric, GLU_INSIDE);
    gluDisk(quadric, 0.0, 0.5, 10, 10);
  }

  void compiled() override { glTest("virtual void Cone::draw(obx::node)"); }

  /// Where a ray from the centre leaves the cone: its side, whose radius at height h is
  /// (0.5 - h) / 2, or its base at z = -0.5. A vertical ray leaves at the apex (0, 0, 0.5) upwards
  /// and at the centre of the base (0, 0, -0.5) downwards; the zero vector answers the centre.
  Coord getAnchor(const Coord &vector) const override {
    double x = vector[0], y = vector[1], z = vector[2];
    double r = std::sqrt(x * x + y * y);
    if (!(r > 0))
      return Coord(0, 0, z > 0 ? 0.5f : (z < 0 ? -0.5f : 0.0f));
    double t = (z / 4) / (r + z / 2);
    if (std::fabs(t) <= 0.5) {
      double rho = (0.5 - t) / 2;
      return Coord(float(x * rho / r), float(y * rho / r), float(t));
    }
    // Only below the centre: through the base, the vector scaled to the plane z = -0.5.
    double k = 0.5 / std::fabs(z);
    return Coord(float(x * k), float(y * k), float(z * k));
  }
};

GLYPHPLUGIN(Cone, "3D - Cone", "Dravon", "09/07/2002", "Textured cone", "1", "1", 3)
