// The flat figures (circle, triangle, pentagon, hexagon, ring) and the solids (cube, outlined
// cube, sphere, cone, cylinder, half cylinder): registration, anchors, the figures seen in pixels
// (fill, outline, holes, both sides, textures), display lists made once and released.
#include <GL/gl.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "GlTestTools.h"
#include "GlyphRegistration.h"
#include <ombrix/ForEach.h>
#include <ombrix/render/GlyphFactory.h>

using namespace obx;
using namespace gltest;

namespace {

struct Registered {
  int id;
  const char *name, *date, *info;
  int lists;
};
const Registered figures[] = {
    {14, "2D - Circle", "09/07/2002", "Textured Circle", 2},
    {11, "2D - Triangle", "09/07/2002", "Textured Triangle", 2},
    {12, "2D - Pentagone", "09/07/2002", "Textured Pentagone", 2},
    {13, "2D - Hexagone", "09/07/2002", "Textured Hexagone", 2},
    {15, "2D - Ring", "09/07/2002", "Textured Ring", 2},
    {0, "3D - Cube", "09/07/2002", "Textured cube", 1},
    {9, "CubeOutLinedTransparent", "09/07/2002", "Textured cubeOutLined", 2},
    {2, "3D - Sphere", "09/07/2002", "Textured sphere", 1},
    {3, "3D - Cone", "09/07/2002", "Textured cone", 1},
    {6, "3D - Cylinder", "31/07/2002", "Textured Cylinder", 1},
    {10, "3D - HalfCylinder", "31/07/2002", "Textured HalfCylinder", 1},
};

TEST(GlyphFigures, AreRegisteredUnderTheirNamesAndIds) {
  for (const Registered &r : figures) {
    SCOPED_TRACE(r.name);
    expectRegisteredGlyph(r.id, r.name, r.date, r.info);
  }
}

TEST(GlyphFigures, AnchorsWhereARayLeavesTheFigure) {
  struct Case {
    int id;
    Coord vector, anchor;
  } cases[] = {
      // The box rule of both cubes.
      {0, Coord(2, 1, -4), Coord(0.25f, 0.125f, -0.5f)},
      {9, Coord(2, 1, -4), Coord(0.25f, 0.125f, -0.5f)},
      {0, Coord(0, 0, 0), Coord(0, 0, 0)},
      {9, Coord(0, -3, 1), Coord(0, -0.5f, 1.0f / 6)},
      // The cone: its side, its base's rim, its base; a vertical ray at the apex or the base's
      // centre, the zero vector at the centre.
      {3, Coord(1, 0, 0), Coord(0.25f, 0, 0)},
      {3, Coord(1, 0, -1), Coord(0.5f, 0, -0.5f)},
      {3, Coord(0.1f, 0, -1), Coord(0.05f, 0, -0.5f)},
      {3, Coord(0.1f, 0, 1), Coord(0.5f / 12, 0, 5.0f / 12)},
      {3, Coord(0, 0, 2), Coord(0, 0, 0.5f)},
      {3, Coord(0, 0, -3), Coord(0, 0, -0.5f)},
      {3, Coord(0, 0, 0), Coord(0, 0, 0)},
      // The cylinders' walls, heights held to the figure; a vertical ray answers itself.
      {6, Coord(1, 0, 0), Coord(0.5f, 0, 0)},
      {6, Coord(1, 0, 3), Coord(0.5f, 0, 0.5f)},
      {6, Coord(0, 0, 1), Coord(0, 0, 1)},
      {10, Coord(1, 0, -1), Coord(0.5f, 0, 0)},
      {10, Coord(1, 0, 0.6f), Coord(0.5f, 0, 0.3f)},
      // The sphere and the flat figures keep the base's circle.
      {2, Coord(3, 4, 7), Coord(0.3f, 0.4f, 0)},
      {11, Coord(0, -2, 0), Coord(0, -0.5f, 0)},
  };
  for (const Case &k : cases) {
    std::unique_ptr<Glyph> glyph(GlyphFactory::getFactoryById(k.id)->createPluginObject(nullptr));
    Coord a = glyph->getAnchor(k.vector);
    for (unsigned int i = 0; i < 3; ++i)
      EXPECT_NEAR(a[i], k.anchor[i], 1e-6) << "id " << k.id << " (" << k.vector[0] << ", " << k.vector[1] << ", "
                                           << k.vector[2] << ") coordinate " << i;
  }
}

const Color figureBackground(250, 250, 250), figureFill(200, 60, 20), border(10, 10, 160);

/// One node of the glyph at the origin, 160 x 160 x 1 units, 1.5 pixels per unit.
class FigurePixels : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    show(view, scene.graph, figureBackground);
    look(view, 0, 0, 100);
  }
  void TearDown() override { gl.release(view); }

  node figure(int id) {
    node n = scene.add(0, 0, side, side, figureFill, border);
    scene.shape->setNodeValue(n, id);
    return n;
  }
  /// The pixel of a point of the node's unit box.
  QColor at(const QImage &image, double ux, double uy) {
    Coord p = view.worldToWidget(Coord(float(ux * side), float(uy * side), 0));
    return pixel(image, p[0], p[1]);
  }
  /// Whether a pixel within two pixels of the unit point has the colour exactly.
  bool around(const QImage &image, double ux, double uy, const Color &c) {
    Coord p = view.worldToWidget(Coord(float(ux * side), float(uy * side), 0));
    int x = int(p[0]), y = int(p[1]);
    return count(image, c, x - 2, y - 2, x + 3, y + 3, 0) > 0;
  }
  /// Removes every node.
  void clear() {
    std::vector<node> nodes;
    node n;
    forEach (n, scene.graph->getAllNodes())
      nodes.push_back(n);
    for (node m : nodes)
      scene.graph->delNode(m);
  }
  void lookFromBehind() {
    Camera cam = view.getCamera();
    cam.eyes = Coord(0, 0, -100);
    view.setCamera(cam);
  }

  const float side = 160;
  Offscreen gl{400, 300};
  GlGraph view;
  Scene scene;
};

TEST_F(FigurePixels, FlatFiguresAreFilledOutlinedAndSeenFromBothSides) {
  struct Point {
    double x, y;
  };
  struct Case {
    int id;
    Point inside;
    std::vector<Point> corners; // on the outline
    std::vector<Point> outside; // in the unit square, off the figure
  } cases[] = {
      {14, {0, 0}, {{0, 0.5}, {0.5, 0}, {0, -0.5}}, {{0.45, 0.45}, {-0.45, -0.45}}},
      {11, {0, 0}, {{0, 0.5}, {-0.4330127, -0.25}, {0.4330127, -0.25}}, {{0.3, 0.3}, {0, -0.4}, {-0.45, 0.45}}},
      {12, {0, 0}, {{0, 0.5}}, {{0.45, 0.45}, {0, -0.47}}},
      {13, {0, 0}, {{0, 0.5}, {0, -0.5}, {0.4330127, 0.25}, {-0.4330127, -0.25}}, {{0.45, 0.45}, {0.47, 0}}},
      // The ring: the annulus filled, the hole and the corners empty, both rims outlined.
      {15, {0.35, 0}, {{0, 0.5}, {0, 0.2}, {-0.2, 0}}, {{0, 0}, {0.1, 0.05}, {0.45, 0.45}}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.id);
    clear();
    figure(k.id);
    look(view, 0, 0, 100);
    QImage front = gl.render(view);
    EXPECT_TRUE(near(at(front, k.inside.x, k.inside.y), figureFill));
    for (const Point &p : k.corners)
      EXPECT_TRUE(around(front, p.x, p.y, border)) << "corner " << p.x << ", " << p.y;
    for (const Point &p : k.outside)
      EXPECT_TRUE(near(at(front, p.x, p.y), figureBackground)) << "outside " << p.x << ", " << p.y;
    lookFromBehind();
    QImage back = gl.render(view);
    EXPECT_TRUE(near(at(back, k.inside.x, k.inside.y), figureFill)) << "from behind";
    EXPECT_TRUE(near(at(back, k.outside[0].x, k.outside[0].y), figureBackground)) << "from behind";
  }
}

TEST_F(FigurePixels, SolidsShowTheirFacesAndOutlines) {
  // The top faces of the cube and the cylinders face the viewer: the fill colour exactly.
  for (int id : {0, 6, 10}) {
    clear();
    figure(id);
    QImage image = gl.render(view);
    EXPECT_TRUE(near(at(image, 0, 0), figureFill, 1)) << id;
    EXPECT_TRUE(near(at(image, 0.2, -0.2), figureFill, 1)) << id;
    EXPECT_TRUE(near(at(image, 0.55, 0), figureBackground)) << id;
  }
  // The outlined cube: nothing inside, its edges in the border colour whatever the fill.
  clear();
  figure(9);
  QImage outlined = gl.render(view);
  EXPECT_TRUE(near(at(outlined, 0, 0), figureBackground));
  EXPECT_TRUE(near(at(outlined, 0.3, -0.2), figureBackground));
  for (double x : {-0.5, 0.5})
    EXPECT_TRUE(around(outlined, x, 0.1, border)) << x;
  EXPECT_TRUE(around(outlined, 0.1, 0.5, border));
  // The sphere and the cone (seen from its apex) cover the circle of radius 0.45, not 0.55.
  for (int id : {2, 3}) {
    clear();
    figure(id);
    QImage image = gl.render(view);
    for (double a = 0; a < 6.28; a += 0.7) {
      EXPECT_FALSE(near(at(image, 0.45 * std::cos(a), 0.45 * std::sin(a)), figureBackground, 8)) << id << " at " << a;
      EXPECT_TRUE(near(at(image, 0.55 * std::cos(a), 0.55 * std::sin(a)), figureBackground)) << id << " at " << a;
    }
  }
}

TEST_F(FigurePixels, TexturedFiguresShowTheTexelsOfTheirTexture) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A 2 x 2 checker, as seen: red, green over blue, yellow.
  QImage checker(2, 2, QImage::Format_RGB32);
  checker.setPixelColor(0, 0, QColor(255, 0, 0));
  checker.setPixelColor(1, 0, QColor(0, 255, 0));
  checker.setPixelColor(0, 1, QColor(0, 0, 255));
  checker.setPixelColor(1, 1, QColor(255, 255, 0));
  QString file = QDir(dir.path()).filePath("checker.png");
  ASSERT_TRUE(checker.save(file));
  StringProperty *texture = scene.graph->getProperty<StringProperty>("viewTexture");
  // A flat figure, a lit solid (white alpha 255) and a cube (white alpha 0) read it upright.
  for (int id : {13, 6, 0}) {
    clear();
    texture->setNodeValue(figure(id), file.toStdString());
    QImage image = gl.render(view);
    // Texel centres lie at a quarter of the unit box from its middle.
    EXPECT_TRUE(near(at(image, -0.25, 0.25), Color(255, 0, 0), 6)) << id;
    EXPECT_TRUE(near(at(image, 0.25, 0.25), Color(0, 255, 0), 6)) << id;
    EXPECT_TRUE(near(at(image, -0.25, -0.25), Color(0, 0, 255), 6)) << id;
    EXPECT_TRUE(near(at(image, 0.25, -0.25), Color(255, 255, 0), 6)) << id;
  }
  // A texture that cannot be read: the node in its colour.
  clear();
  texture->setNodeValue(figure(14), "/no/such/texture.png");
  EXPECT_TRUE(near(at(gl.render(view), 0, 0), figureFill));
}

TEST(GlyphFigures, NodesShareTheListsThatDestructionDeletes) {
  for (const Registered &r : figures) {
    SCOPED_TRACE(r.name);
    // A fresh context holds no list of anyone else's.
    Offscreen gl(100, 100);
    ASSERT_TRUE(gl.ok());
    GlGraph view;
    Scene scene;
    show(view, scene.graph);
    look(view, 0, 0, 50);
    scene.shape->setNodeValue(scene.add(-20, 0, 20, 20, figureFill), r.id);
    scene.shape->setNodeValue(scene.add(20, 0, 20, 20, figureFill), r.id);
    gl.render(view);
    const std::vector<GLuint> lists = gl.displayLists();
    EXPECT_EQ(lists.size(), size_t(r.lists));
    gl.render(view);
    EXPECT_EQ(gl.displayLists(), lists);
    gl.release(view);
    EXPECT_TRUE(gl.displayLists().empty());
  }
}

TEST(GlyphFigures, OutlinedCubeReportsAnErrorPendingAfterItsListsOnce) {
  Offscreen gl(100, 100);
  ASSERT_TRUE(gl.ok());
  GlGraph view;
  Scene scene;
  show(view, scene.graph);
  node n = scene.add(0, 0, 20, 20, figureFill);
  gl.makeCurrent();
  GlyphContext context(&view);
  std::unique_ptr<Glyph> cube(GlyphFactory::getFactoryById(9)->createPluginObject(&context));
  glEnable(GLenum(0x7fff)); // not a capability: GL_INVALID_ENUM stays pending
  testing::internal::CaptureStderr();
  cube->draw(n);
  glEnable(GLenum(0x7fff));
  cube->draw(n);
  std::string written = testing::internal::GetCapturedStderr();
  while (glGetError() != GL_NO_ERROR) {
  }
  EXPECT_EQ(written, "Open GL Error : 1280 in virtual void CubeOutLinedTransparent::draw(obx::node)\n");
  cube.reset();
  gl.release(view);
}

} // namespace
