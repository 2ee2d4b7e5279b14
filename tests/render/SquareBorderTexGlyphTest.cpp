// "SquareBorderTex" (id 101): registration, the gradient texture, frames whose shading follows
// the tree levels, plain squares off trees, and the per-graph cache with its texture's life.
#include <GL/gl.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "GlTestTools.h"
#include "GlyphRegistration.h"
#include <ombrix/render/GlyphFactory.h>

using namespace obx;
using namespace gltest;

namespace {

TEST(SquareBorderTexGlyph, IsRegisteredUnderItsNameAndIdWithTheSquareAnchor) {
  expectRegisteredGlyph(101, "SquareBorderTex", "09/07/2004", "Textured square22");
  std::unique_ptr<Glyph> glyph(GlyphFactory::getFactoryById(101)->createPluginObject(nullptr));
  Coord a = glyph->getAnchor(Coord(-1, 1, 0));
  EXPECT_FLOAT_EQ(a[0], -0.5f);
  EXPECT_FLOAT_EQ(a[1], 0.5f);
}

const Color texBackground(250, 250, 250), texFill(200, 60, 20);

/// The textures of the current context that are 256 x 1 (the glyph's gradients).
std::vector<GLuint> gradients() {
  std::vector<GLuint> found;
  GLint bound;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  for (GLuint t = 1; t < 64; ++t) {
    if (!glIsTexture(t))
      continue;
    glBindTexture(GL_TEXTURE_2D, t);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    if (w == 256 && h == 1)
      found.push_back(t);
  }
  glBindTexture(GL_TEXTURE_2D, GLuint(bound));
  return found;
}

int grey(const QColor &c) { return (c.red() + c.green() + c.blue()) / 3; }

/// A tree drawn with id 101 at 1 pixel per unit (3 with zoom).
class FramePixels : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    scene.shape->setAllNodeValue(101);
    show(view, scene.graph, texBackground);
    look(view, 0, 0, 150);
  }
  void TearDown() override { gl.release(view); }

  /// The pixel at (dx, dy) pixels from the node's left edge at its middle height.
  QColor fromLeft(const QImage &image, node n, double dx) {
    Coord c = scene.layout->getNodeValue(n);
    Size s = scene.size->getNodeValue(n);
    Coord edge = view.worldToWidget(Coord(c[0] - s[0] / 2, c[1], 0));
    return pixel(image, edge[0] + dx, edge[1]);
  }

  Offscreen gl{400, 300};
  GlGraph view;
  Scene scene;
};

TEST_F(FramePixels, GradientHasItsTexelsAndLeavesPixelStoreAlone) {
  scene.add(0, 0, 100, 100, texFill);
  gl.render(view);
  gl.makeCurrent();
  GLint swap = 1;
  glGetIntegerv(GL_UNPACK_SWAP_BYTES, &swap);
  EXPECT_EQ(swap, 0);
  std::vector<GLuint> made = gradients();
  ASSERT_EQ(made.size(), 1u);
  glBindTexture(GL_TEXTURE_2D, made[0]);
  std::vector<unsigned char> texels(256 * 3);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
  glPopClientAttrib();
  glBindTexture(GL_TEXTURE_2D, 0);
  struct Texel {
    int index, value;
  } known[] = {{0, 0}, {1, 3}, {2, 7}, {3, 11}, {128, 255}, {64, 191}};
  for (const Texel &t : known)
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(texels[size_t(t.index) * 3 + size_t(k)], t.value, 1) << t.index;
  for (int i = 1; i < 128; ++i)
    EXPECT_EQ(texels[size_t(i) * 3], texels[size_t(256 - i) * 3]) << i;
}

TEST_F(FramePixels, FramesShadeByLevel) {
  // A root with two leaves, laid out like a tree map: the root's band runs from the dark end of
  // the gradient to its light middle (darker outwards), the leaves' from there to the other dark
  // end (darker inwards).
  node root = scene.add(-90, 0, 160, 160, texFill);
  node leaves[2] = {scene.add(60, 50, 90, 90, texFill), scene.add(60, -60, 90, 90, texFill)};
  for (node leaf : leaves)
    scene.graph->addEdge(root, leaf);
  QImage image = gl.render(view);
  // Root frame: 10 units wide (evaluateBorderSize(1)); leaves: 20/3 units.
  EXPECT_LT(grey(fromLeft(image, root, 1.5)) + 60, grey(fromLeft(image, root, 8.5)));
  for (node leaf : leaves) {
    EXPECT_GT(grey(fromLeft(image, leaf, 1.5)), grey(fromLeft(image, leaf, 5.5)) + 60);
    EXPECT_TRUE(near(fromLeft(image, leaf, 20), texFill));
  }
  QColor frame = fromLeft(image, root, 5);
  EXPECT_TRUE(frame.red() == frame.green() && frame.green() == frame.blue());
  EXPECT_TRUE(near(fromLeft(image, root, 30), texFill));
}

TEST_F(FramePixels, OneNodeTreeIsDarkAtBothEdgesOfItsFrameAndLightBetween) {
  look(view, 0, 0, 50); // 3 pixels per unit: a frame 30 pixels wide
  node n = scene.add(0, 0, 100, 100, texFill);
  QImage image = gl.render(view);
  int outer = grey(fromLeft(image, n, 1.5)), middle = grey(fromLeft(image, n, 15)),
      inner = grey(fromLeft(image, n, 28.5));
  EXPECT_LT(outer, 80);
  EXPECT_LT(inner, 80);
  EXPECT_GT(middle, 240);
  EXPECT_TRUE(near(fromLeft(image, n, 50), texFill));
}

TEST_F(FramePixels, InsideShowsTheNodeTexture) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage green(8, 8, QImage::Format_RGB32);
  green.fill(QColor(0, 200, 0));
  QString file = QDir(dir.path()).filePath("green.png");
  ASSERT_TRUE(green.save(file));
  node root = scene.add(-60, 0, 100, 100, texFill);
  node leaf = scene.add(60, 0, 100, 100, texFill);
  scene.graph->addEdge(root, leaf);
  StringProperty *texture = scene.graph->getProperty<StringProperty>("viewTexture");
  texture->setNodeValue(root, file.toStdString());
  texture->setNodeValue(leaf, "/no/such/texture.png");
  QImage image = gl.render(view);
  EXPECT_TRUE(near(fromLeft(image, root, 50), Color(0, 200, 0), 3));
  EXPECT_TRUE(near(fromLeft(image, leaf, 50), texFill));
  EXPECT_LT(grey(fromLeft(image, root, 1.5)), 100); // the frame is still there
}

TEST_F(FramePixels, GraphsThatAreNotTreesShowPlainSquares) {
  struct Case {
    const char *name;
    std::vector<std::pair<int, int>> edges;
    int nodes;
  } cases[] = {{"cycle", {{0, 1}, {1, 2}, {2, 0}}, 3}, {"two roots", {{0, 2}, {1, 2}}, 3}, {"forest", {}, 2}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    Scene other;
    other.shape->setAllNodeValue(101);
    std::vector<node> nodes;
    for (int i = 0; i < k.nodes; ++i)
      nodes.push_back(other.add(-100 + 100 * i, 0, 80, 80, texFill));
    for (auto e : k.edges)
      other.graph->addEdge(nodes[size_t(e.first)], nodes[size_t(e.second)]);
    show(view, other.graph, texBackground);
    QImage image = gl.render(view);
    gl.makeCurrent();
    EXPECT_TRUE(gradients().empty());
    for (node n : nodes) {
      Coord edge = view.worldToWidget(Coord(other.layout->getNodeValue(n)[0] - 40, 0, 0));
      EXPECT_TRUE(near(pixel(image, edge[0] + 2, edge[1]), texFill));
    }
  }
  show(view, scene.graph, texBackground);
}

TEST_F(FramePixels, CacheFollowsTheGraphStructure) {
  node root = scene.add(-90, 0, 160, 160, texFill);
  node leaf = scene.add(60, 50, 90, 90, texFill);
  edge e = scene.graph->addEdge(root, leaf);
  QImage first = gl.render(view);
  gl.makeCurrent();
  std::vector<GLuint> made = gradients();
  ASSERT_EQ(made.size(), 1u);
  // A reversal keeps the levels and the texture: the same picture, the same texture.
  scene.graph->reverseEdge(e);
  QImage reversed = gl.render(view);
  EXPECT_TRUE(reversed == first);
  gl.makeCurrent();
  EXPECT_EQ(gradients(), made);
  scene.graph->reverseEdge(e);
  // A new child drops the entry: the next frame knows its level (it gets a frame) and the old
  // texture has made way for one new texture.
  for (int round = 0; round < 3; ++round) {
    node child = scene.add(60, -60 + 40 * round, 30, 30, texFill);
    scene.graph->addEdge(leaf, child);
    QImage image = gl.render(view);
    Coord edge = view.worldToWidget(Coord(60 - 15, -60 + 40 * round, 0));
    EXPECT_LT(grey(pixel(image, edge[0] + 2, edge[1])), 200) << round;
    gl.makeCurrent();
    EXPECT_EQ(gradients().size(), 1u) << round;
  }
}

TEST_F(FramePixels, PaintingMakesNoPropertyOnADrawnSubGraph) {
  node root = scene.add(-60, 0, 100, 100, texFill);
  node leaf = scene.add(60, 0, 100, 100, texFill);
  scene.graph->addEdge(root, leaf);
  Graph *sub = scene.graph->createSubGraph();
  sub->addExistingNode(root);
  sub->addExistingNode(leaf);
  sub->addExistingEdge(scene.graph->getAnyEdge());
  show(view, sub, texBackground);
  QImage image = gl.render(view);
  EXPECT_FALSE(sub->hasLocalProperty("viewSize"));
  // The inherited sizes give the frame its width.
  EXPECT_LT(grey(fromLeft(image, root, 1.5)), 100);
  EXPECT_TRUE(near(fromLeft(image, root, 20), texFill));
  show(view, scene.graph, texBackground);
}

TEST(SquareBorderTexGlyph, OutlivesOrIsOutlivedByItsGraphsCleanly) {
  Offscreen gl(100, 100);
  ASSERT_TRUE(gl.ok());
  // The glyph goes first, then its graph changes and is deleted.
  {
    GlGraph view;
    Scene scene;
    scene.shape->setAllNodeValue(101);
    scene.graph->addEdge(scene.add(0, 0, 10, 10, texFill), scene.add(20, 0, 10, 10, texFill));
    show(view, scene.graph);
    look(view, 0, 0, 50);
    gl.render(view);
    gl.release(view);
    scene.graph->addNode();
  }
  // The graph goes first; the glyph then draws another graph and is released.
  {
    GlGraph view;
    Scene kept;
    kept.shape->setAllNodeValue(101);
    kept.add(0, 0, 10, 10, texFill);
    {
      Scene gone;
      gone.shape->setAllNodeValue(101);
      gone.add(0, 0, 10, 10, texFill);
      show(view, gone.graph);
      look(view, 0, 0, 50);
      gl.render(view);
    }
    show(view, kept.graph);
    gl.render(view);
    gl.makeCurrent();
    EXPECT_EQ(gradients().size(), 1u); // the deleted graph's texture went with the next draw
    gl.release(view);
    kept.graph->addNode();
    EXPECT_TRUE(gradients().empty());
  }
}

} // namespace
