// "2D - Billboard" (id 7): registration, a square that faces the viewer whatever the camera,
// sized by the node in eye space, transparent texels cut away, and the caller's state kept.
#include <GL/gl.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "GlTestTools.h"
#include "GlyphRegistration.h"
#include <ombrix/render/GlyphFactory.h>

using namespace obx;
using namespace gltest;

namespace {

TEST(BillboardGlyph, IsRegisteredUnderItsNameAndIdWithTheSquareAnchor) {
  expectRegisteredGlyph(7, "2D - Billboard", "08/03/2004", "Textured billboard");
  std::unique_ptr<Glyph> glyph(GlyphFactory::getFactoryById(7)->createPluginObject(nullptr));
  // The anchor drops z and scales x and y by the same factor: (2, 1, 5) gives (0.5, 0.25, 0).
  Coord a = glyph->getAnchor(Coord(2, 1, 5));
  EXPECT_FLOAT_EQ(a[0], 0.5f);
  EXPECT_FLOAT_EQ(a[1], 0.25f);
  EXPECT_FLOAT_EQ(a[2], 0);
}

// Near-white, so none of the glyph colours used below is counted as background.
const Color background(250, 250, 250);

/// The box (x0, y0, x1, y1), in pixels, of the pixels of a colour; empty when none.
QRect footprint(const QImage &image, const Color &c) {
  // A null QRect united with another rectangle gives that rectangle. The first matching pixel
  // therefore starts a 1 x 1 box, which then grows to cover each later match.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (near(image.pixelColor(x, y), c, 3))
        box = box.united(QRect(x, y, 1, 1));
  return box;
}

// The scene is shown in SetUp while still empty. The tests add nodes afterwards and rely on the
// view picking them up at the next render.
class BillboardPixels : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    show(view, scene.graph, background);
    look(view, 0, 0, 100); // 1.5 pixels per unit
  }
  void TearDown() override { gl.release(view); }

  // Fill and border get the same colour, so the outline does not change the footprint.
  node billboard(float x, float y, float w, float h, const Color &c) {
    node n = scene.add(x, y, w, h, c, c);
    scene.shape->setNodeValue(n, 7);
    return n;
  }

  Offscreen gl{400, 300};
  GlGraph view;
  Scene scene;
};

TEST_F(BillboardPixels, FacesTheViewerWhenTheCameraTurns) {
  Color red(220, 0, 0), blue(0, 0, 220);
  billboard(0, 40, 60, 60, red);
  scene.add(0, -40, 60, 60, blue, blue); // "2D - Square"
  QImage straight = gl.render(view);
  QRect r0 = footprint(straight, red), s0 = footprint(straight, blue);
  // 60 units at 1.5 pixels per unit give 90 pixels.
  EXPECT_NEAR(r0.width(), 90, 2);
  EXPECT_NEAR(r0.height(), 90, 2);
  EXPECT_NEAR(s0.width(), 90, 2);
  // Turned 60 degrees about y: the square narrows to half its width, the billboard does not.
  Camera cam = view.getCamera();
  // The eye stays 100 units away but swings 60 degrees, to about (86.6, 0, 50). The square, seen
  // at that angle, is expected at 90 x cos 60 = 45 pixels wide.
  cam.eyes = Coord(float(100 * std::sin(M_PI / 3)), 0, float(100 * std::cos(M_PI / 3)));
  view.setCamera(cam);
  QImage turned = gl.render(view);
  QRect r1 = footprint(turned, red), s1 = footprint(turned, blue);
  EXPECT_NEAR(s1.width(), 45, 2);
  EXPECT_NEAR(s1.height(), 90, 2);
  EXPECT_NEAR(r1.width(), 90, 2);
  EXPECT_NEAR(r1.height(), 90, 2);
}

TEST_F(BillboardPixels, IsScaledByTheNodeSizeOrHasSideOneWithoutSizes) {
  Color red(220, 0, 0);
  billboard(0, 0, 80, 40, red);
  QRect box = footprint(gl.render(view), red);
  // 80 x 40 units give 120 x 60 pixels.
  EXPECT_NEAR(box.width(), 120, 2);
  EXPECT_NEAR(box.height(), 60, 2);

  // A graph without "viewSize": side 1 in eye space (75 pixels at this camera).
  Graph *bare = newGraph();
  node n = bare->addNode();
  bare->getProperty<LayoutProperty>("viewLayout")->setNodeValue(n, Coord(0, 0, 0));
  bare->getProperty<ColorProperty>("viewColor")->setNodeValue(n, red);
  bare->getProperty<IntegerProperty>("viewShape")->setNodeValue(n, 7);
  show(view, bare, background);
  // Pixels per unit scale with the inverse of look's distance: 1.5 x 100 / 2 = 75.
  look(view, 0, 0, 2);
  box = footprint(gl.render(view), red);
  EXPECT_NEAR(box.width(), 75, 2);
  EXPECT_NEAR(box.height(), 75, 2);
  // Drawing must not create viewSize on the graph.
  EXPECT_FALSE(bare->hasProperty("viewSize"));
  // The view is pointed back at scene.graph before bare is deleted.
  show(view, scene.graph, background);
  delete bare;
}

TEST_F(BillboardPixels, TexelsOfAlphaHalfOrLessAreCutAway) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Left half red of alpha 0.4 (blending alone would tint the background), right half green.
  QImage half(8, 8, QImage::Format_ARGB32);
  // Alpha 102 is 0.4 of 255, and columns 0 to 3 form the red half.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      half.setPixelColor(x, y, x < 4 ? QColor(255, 0, 0, 102) : QColor(0, 200, 0, 255));
  QString file = QDir(dir.path()).filePath("half.png");
  ASSERT_TRUE(half.save(file));
  // The node is blue, yet the right half is expected in the texture's own green.
  node n = billboard(0, 0, 100, 100, Color(0, 0, 220));
  scene.graph->getProperty<StringProperty>("viewTexture")->setNodeValue(n, file.toStdString());
  QImage image = gl.render(view);
  // At 1.5 pixels per unit these points lie 37.5 pixels left and right of the centre, well inside
  // each half of the 100-unit node.
  Coord left = view.worldToWidget(Coord(-25, 0, 0)), right = view.worldToWidget(Coord(25, 0, 0));
  // Tolerance 0: the cut half must be exactly the background, not a tint of it.
  EXPECT_TRUE(near(pixel(image, left[0], left[1]), background, 0));
  EXPECT_TRUE(near(pixel(image, right[0], right[1]), Color(0, 200, 0), 3));
}

TEST_F(BillboardPixels, LeavesTheMatrixAndTheAlphaTestAsItFoundThem) {
  node n = billboard(0, 0, 10, 10, Color(1, 2, 3));
  // The glyph is drawn directly rather than through render, so the context is made current first.
  gl.makeCurrent();
  GlyphContext context(&view);
  std::unique_ptr<Glyph> glyph(GlyphFactory::getFactoryById(7)->createPluginObject(&context));
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // A matrix far from identity, so that a reset or a leftover transform would show in the
  // comparison.
  glTranslatef(3, 4, 5);
  glRotatef(30, 1, 1, 0);
  glScalef(2, 3, 4);
  GLfloat before[16], after[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, before);
  for (bool enabled : {false, true}) {
    if (enabled)
      glEnable(GL_ALPHA_TEST);
    else
      glDisable(GL_ALPHA_TEST);
    // GL_LESS with 0.25 is set before each draw. draw must leave both the function and the
    // reference unchanged, with the alpha test off and on.
    glAlphaFunc(GL_LESS, 0.25f);
    glyph->draw(n);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(before[i], after[i]) << i;
    EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST), enabled ? GL_TRUE : GL_FALSE);
    GLint func;
    GLfloat ref;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
    glGetFloatv(GL_ALPHA_TEST_REF, &ref);
    EXPECT_EQ(func, GL_LESS);
    EXPECT_FLOAT_EQ(ref, 0.25f);
  }
  // The alpha test is left off, and draw must not have raised a GL error.
  glDisable(GL_ALPHA_TEST);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
