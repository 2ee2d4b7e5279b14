#ifndef OBX_RENDER_GLYPH_H
#define OBX_RENDER_GLYPH_H
#include <vector>

#include <ombrix/Color.h>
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
  /// A glyph that draws a node as a flat convex polygon in z = 0, filled with the node's colour
  /// on both faces under the view's light (front face counter-clockwise with normal +z, back
  /// face with normal -z) and outlined outlineWidth pixels wide in outlineColor (no outline
  /// for a width of 0), may describe it here: its corners, counter-clockwise in the unit box.
  /// The view then draws such nodes many at a time instead of calling draw for each; the
  /// picture must be the one draw makes. Called while the view prepares the node's graph, as
  /// draw is. By default false: draw is called for every node.
  virtual bool flatPolygon(node n, std::vector<Coord> &corners, float &outlineWidth, Color &outlineColor);

  GlGraph *view;
};

} // namespace obx
#endif
