#ifndef OBX_GLYPH_H
#define OBX_GLYPH_H
#include <ombrix/Coord.h>
#include <ombrix/Node.h>
#include <ombrix/Size.h>
#include <ombrix/WithDependency.h>
#include <ombrix/WithParameter.h>

namespace obx {

class GlGraph;
struct GlyphContext;

/// Base of the node glyphs: a shape drawn in the unit box centred on the origin (every
/// coordinate in [-0.5, 0.5]; flat glyphs lie in z = 0 and face +z). The view sets the matrix
/// that maps the box onto a node's place and size before it calls draw, with its own OpenGL
/// context current. A glyph is made, drawn and destroyed by its view.
class Glyph : public WithParameter, public WithDependency {
public:
  /// Keeps the context's view (none for a null context); touches neither the view nor OpenGL.
  explicit Glyph(GlyphContext *context);
  virtual ~Glyph();
  virtual void draw(node n) = 0;
  /// The point, in the coordinates of the node's world, where the ray from the node's centre
  /// towards from leaves the glyph, for a node of that size turned by rotation degrees about z.
  /// The centre itself when from is the centre or the size is zero.
  virtual Coord getAnchor(const Coord &center, const Coord &from, const Size &size, double rotation) const;
  /// The point where a ray from the centre in the direction of vector leaves the glyph, in the
  /// unit box. By default the circle of diameter 1 in the plane of the vector's x and y (the
  /// vector itself when it is zero).
  virtual Coord getAnchor(const Coord &vector) const;

  GlGraph *view;
};

} // namespace obx
#endif
