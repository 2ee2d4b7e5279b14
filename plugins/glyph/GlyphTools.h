// What the glyphs share: the node's material and texture, the border pass in "viewBorderColor",
// the release of display lists, the unit square, and the figures that the flat glyphs build from
// GLU disks and regular line loops. Every function that draws needs the view's context current.
#ifndef OBX_PLUGINS_GLYPH_GLYPHTOOLS_H
#define OBX_PLUGINS_GLYPH_GLYPHTOOLS_H
#include <GL/gl.h>
#include <GL/glu.h>

#include <ombrix/Coord.h>
#include <ombrix/Node.h>

namespace obx {
class ColorProperty;
class GlGraph;
} // namespace obx

namespace glyphtools {

/// The node's colour as material; when the node names a texture that the view can activate, a
/// white material of alpha whiteAlpha over it. Answers whether the texture is active.
bool setNodeMaterial(obx::GlGraph *view, obx::node n, unsigned char whiteAlpha);

/// The "viewBorderColor" of the view's graph (created there when none is visible); null when the
/// view has no graph or the property is of another kind.
obx::ColorProperty *borderColors(obx::GlGraph *view);

/// The border pass: stops texturing, then draws list unlit, two pixels wide, in the node's
/// "viewBorderColor" (looked up on the view's graph, created there when none is visible), with
/// its alpha when withAlpha, else opaque. A "viewBorderColor" of another kind draws no border.
void drawBorder(obx::GlGraph *view, obx::node n, GLuint list, bool withAlpha);

/// Deletes count lists from first when they were made (built) and still exist; nothing else,
/// so that an instance that never drew makes no OpenGL call.
void deleteLists(bool built, GLuint first, GLsizei count);

/// The front face of the unit square in z = 0, inside the caller's glBegin(GL_QUADS): normal +z,
/// corners counter-clockwise from (-0.5, -0.5) with texture coordinates (0, 0) to (0, 1).
void squareFrontFace();

/// A disk (an annulus when inner > 0) of outer radius 0.5 in the plane z = 0, drawn twice with
/// one GLU quadric, smooth normals and texture coordinates: facing +z, then facing -z, so that it
/// is filled from both sides. With few slices it is the regular polygon with a corner at (0, 0.5).
void twoSidedDisk(double inner, int slices);

/// A line loop of sides vertices on the circle of that radius in z = 0, from the top (0, radius)
/// counter-clockwise in steps of 2 pi / sides (angles in double, vertices in float).
void regularLoop(int sides, double radius);

/// A GLU quadric with smooth normals and generated texture coordinates (null when GLU has no
/// memory for one); the caller deletes it with gluDeleteQuadric.
GLUquadric *newTexturedQuadric();

/// The box rule: where a ray from the centre along v leaves the unit box, v * (0.5 / m) with m the
/// largest of |x|, |y| and |z|; v itself when it is zero.
obx::Coord boxAnchor(const obx::Coord &v);

/// The square rule: where a ray along v leaves the outline of the unit square, (x, y) * (0.5 / m)
/// with m the larger of |x| and |y|, z dropped; (x, y, 0) when m is zero.
obx::Coord squareAnchor(const obx::Coord &v);

/// The point of the side wall of the upright cylinder of radius 0.5 in the direction of v's x and
/// y, at height z * 0.5 / r (r the length of (x, y)) held to [low, high]; v itself when r is 0.
obx::Coord cylinderAnchor(const obx::Coord &v, float low, float high);

} // namespace glyphtools
#endif
