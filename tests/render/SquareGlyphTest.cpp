// The glyph frame and "2D - Square" (id 4): registration, anchors, the draw pattern seen in
// pixels (fill, outline, texture), display lists made once, and release.
#include <GL/gl.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "GlTestTools.h"
#include "GlyphRegistration.h"
#include <ombrix/render/GlyphFactory.h>

using namespace obx;
using namespace gltest;

namespace {

TEST(SquareGlyph, IsRegisteredUnderItsNameAndId) {
  expectRegisteredGlyph(4, "2D - Square", "09/07/2002", "Textured square");
  for (int unused : {1, 5, 8, -1, 1000})
    EXPECT_EQ(GlyphFactory::getFactoryById(unused), nullptr) << unused;
}

TEST(SquareGlyph, AnchorFollowsTheSquareRule) {
  std::unique_ptr<Glyph> square(GlyphFactory::getFactoryById(4)->createPluginObject(nullptr));
  struct Case {
    Coord vector, anchor;
  } cases[] = {{Coord(2, 1, 5), Coord(0.5f, 0.25f, 0)},
               {Coord(0, 0, 3), Coord(0, 0, 0)},
               {Coord(-1, 1, 0), Coord(-0.5f, 0.5f, 0)},
               {Coord(0, -4, 0), Coord(0, -0.5f, 0)}};
  for (const Case &k : cases) {
    Coord a = square->getAnchor(k.vector);
    for (unsigned int i = 0; i < 3; ++i)
      EXPECT_FLOAT_EQ(a[i], k.anchor[i]) << k.vector[0] << "," << k.vector[1] << "," << k.vector[2];
  }
  // In a node's world: a 40 x 20 box at (10, 10) seen from far right leaves at x = 30.
  Coord side = square->getAnchor(Coord(10, 10, 0), Coord(500, 10, 0), Size(40, 20, 1), 0);
  EXPECT_FLOAT_EQ(side[0], 30);
  EXPECT_FLOAT_EQ(side[1], 10);
}

class SquarePixels : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    show(view, scene.graph, Color(250, 250, 250));
    look(view, 0, 0, 100); // 1.5 pixels per unit
  }
  void TearDown() override { gl.release(view); }

  Offscreen gl{400, 300};
  GlGraph view;
  Scene scene;
};

TEST_F(SquarePixels, FilledInItsColourWithATwoPixelOutlineInItsBorderColour) {
  Color fill(200, 60, 20), border(10, 10, 160);
  scene.add(0, 0, 100, 60, fill, border);
  QImage image = gl.render(view);
  Coord centre = view.worldToWidget(Coord(0, 0, 0)), right = view.worldToWidget(Coord(50, 0, 0));
  EXPECT_TRUE(near(pixel(image, centre[0], centre[1]), fill));
  // Unlit: the border colour exactly, over about two pixels across the outline.
  int x = int(right[0]), y = int(right[1]);
  int outline = count(image, border, x - 3, y, x + 4, y + 1, 0);
  EXPECT_GE(outline, 1);
  EXPECT_LE(outline, 3);
  EXPECT_TRUE(near(pixel(image, right[0] - 5, right[1]), fill));
  EXPECT_TRUE(near(pixel(image, right[0] + 5, right[1]), Color(250, 250, 250)));
}

TEST_F(SquarePixels, TextureShowsWhenItCanBeReadAndTheColourOtherwise) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage green(8, 8, QImage::Format_RGB32);
  green.fill(QColor(0, 200, 0));
  QString file = QDir(dir.path()).filePath("green.png");
  ASSERT_TRUE(green.save(file));
  Color fill(200, 60, 20);
  node textured = scene.add(-60, 0, 60, 60, fill);
  node missing = scene.add(60, 0, 60, 60, fill);
  StringProperty *texture = scene.graph->getProperty<StringProperty>("viewTexture");
  texture->setNodeValue(textured, file.toStdString());
  texture->setNodeValue(missing, "/no/such/texture.png");
  QImage image = gl.render(view);
  Coord t = view.worldToWidget(Coord(-60, 0, 0)), m = view.worldToWidget(Coord(60, 0, 0));
  EXPECT_TRUE(near(pixel(image, t[0], t[1]), Color(0, 200, 0), 3));
  EXPECT_TRUE(near(pixel(image, m[0], m[1]), fill));
  // The texture folder of the parameters is searched for relative names.
  GlGraphRenderingParameters p = view.getRenderingParameters();
  p.setTexturePath(QDir(dir.path()).absolutePath().toStdString() + "/");
  view.setRenderingParameters(p);
  texture->setNodeValue(missing, "green.png");
  image = gl.render(view);
  EXPECT_TRUE(near(pixel(image, m[0], m[1]), Color(0, 200, 0), 3));
}

TEST_F(SquarePixels, DisplayListsAreMadeOnceForAllNodes) {
  view.setBatching(false); // batched, the view draws the squares itself
  scene.add(-60, 0, 40, 40, Color(1, 2, 3));
  scene.add(60, 0, 40, 40, Color(4, 5, 6));
  gl.render(view);
  // The figure and its outline, in the context that draws, for both nodes and every frame.
  const std::vector<GLuint> lists = gl.displayLists();
  EXPECT_EQ(lists.size(), 2u);
  gl.render(view);
  EXPECT_EQ(gl.displayLists(), lists);
  gl.release(view);
  EXPECT_TRUE(gl.displayLists().empty());
}

TEST_F(SquarePixels, AGlyphThatNeverDrewReleasesNothing) {
  gl.makeCurrent();
  GLuint someoneElses = glGenLists(1);
  ASSERT_NE(someoneElses, 0u);
  glNewList(someoneElses, GL_COMPILE);
  glEndList();
  GlyphContext context(&view);
  delete GlyphFactory::getFactoryById(4)->createPluginObject(&context);
  EXPECT_TRUE(glIsList(someoneElses));
  glDeleteLists(someoneElses, 1);
}

} // namespace
