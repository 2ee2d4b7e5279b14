// Frames of GlGraph read back from an offscreen framebuffer: background, node colours and
// borders, the inside of meta-nodes, edge widths, labels, and input the view must survive.
#include <QOpenGLContext>
#include <cmath>
#include <limits>

#include "GlTestTools.h"
#include <ombrix/DoubleProperty.h>
#include <ombrix/render/GlTools.h>
#include <ombrix/GraphProperty.h>

#include <GL/gl.h>

using namespace obx;
using namespace gltest;

namespace {

class GlGraphPixels : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok()) << "no offscreen framebuffer";
    view.setViewport(0, 0, 400, 300);
  }
  void TearDown() override { gl.release(view); }
  QImage frame() { return gl.render(view); }
  Coord at(const Coord &world) { return view.worldToWidget(world); }

  Offscreen gl{400, 300};
  GlGraph view;
  Scene scene;
};

const Color red(220, 30, 30), green(30, 180, 60), blue(20, 40, 200), white(255, 255, 255), black(0, 0, 0);

TEST_F(GlGraphPixels, ContextKeepsTheFixedFunctionPipeline) {
  gl.makeCurrent();
  EXPECT_NE(QOpenGLContext::currentContext()->format().profile(), QSurfaceFormat::CoreProfile);
}

TEST_F(GlGraphPixels, GlTestReadsAndReportsPendingErrors) {
  gl.makeCurrent();
  while (glGetError() != GL_NO_ERROR) {
  }
  EXPECT_TRUE(glTest("clean"));
  glEnable(0xFFFF); // not a capability: GL_INVALID_ENUM
  testing::internal::CaptureStderr();
  EXPECT_FALSE(glTest("after a bad enable"));
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("[OpenGL Error] => "), std::string::npos) << said;
  EXPECT_NE(said.find("\tin : after a bad enable"), std::string::npos) << said;
  EXPECT_TRUE(glTest("read"));
}

TEST_F(GlGraphPixels, BackgroundFillsTheFrameWithOrWithoutAGraph) {
  Color background(10, 80, 150);
  show(view, nullptr, background);
  QImage empty = frame();
  EXPECT_EQ(count(empty, background, 0, 0, 400, 300), 400 * 300);
  show(view, scene.graph, background);
  view.centerScene();
  EXPECT_EQ(count(frame(), background, 0, 0, 400, 300), 400 * 300);
}

TEST_F(GlGraphPixels, EachNodeShowsItsColourAtItsProjectedCentre) {
  node a = scene.add(-100, 0, 40, 30, red);
  node b = scene.add(0, 50, 40, 30, green);
  node c = scene.add(120, -40, 40, 30, blue);
  show(view, scene.graph);
  view.centerScene();
  QImage image = frame();
  for (auto [n, colour] : {std::make_pair(a, red), std::make_pair(b, green), std::make_pair(c, blue)}) {
    Coord p = at(scene.layout->getNodeValue(n));
    EXPECT_TRUE(near(pixel(image, p[0], p[1]), colour)) << "node " << n.id << " at " << p[0] << "," << p[1];
  }
  // The view fits the drawing: every box lies in the frame.
  for (node n : {a, b, c}) {
    Coord p = at(scene.layout->getNodeValue(n));
    EXPECT_GT(p[0], 0);
    EXPECT_LT(p[0], 400);
    EXPECT_GT(p[1], 0);
    EXPECT_LT(p[1], 300);
  }
}

TEST_F(GlGraphPixels, BorderIsDrawnOnTheBoxOutline) {
  scene.add(0, 0, 100, 100, white, blue);
  show(view, scene.graph, Color(250, 250, 250));
  look(view, 0, 0, 100); // 1.5 pixels per unit: the box spans 150 pixels
  QImage image = frame();
  Coord right = at(Coord(50, 0, 0)), centre = at(Coord(0, 0, 0));
  EXPECT_TRUE(near(pixel(image, centre[0], centre[1]), white));
  EXPECT_GT(count(image, blue, int(right[0]) - 2, int(right[1]) - 3, int(right[0]) + 2, int(right[1]) + 3), 0)
      << "no border pixel near x = " << right[0];
  // The outline is thin: a few pixels inside the box are the fill again.
  EXPECT_TRUE(near(pixel(image, right[0] - 6, right[1]), white));
}

TEST_F(GlGraphPixels, SelectedNodeIsOutlinedInTheSelectionColour) {
  node n = scene.add(0, 0, 100, 100, white, black);
  show(view, scene.graph, Color(250, 250, 250));
  look(view, 0, 0, 100);
  Coord right = at(Coord(50, 0, 0));
  Color sel = GlGraph::selectionColor();
  EXPECT_EQ(count(frame(), sel, int(right[0]) - 3, int(right[1]) - 3, int(right[0]) + 3, int(right[1]) + 3), 0);
  scene.selection->setNodeValue(n, true);
  EXPECT_GT(count(frame(), sel, int(right[0]) - 3, int(right[1]) - 3, int(right[0]) + 3, int(right[1]) + 3), 0);
}

TEST_F(GlGraphPixels, MetaNodeShowsItsSubGraphInsideItsBox) {
  // The inner nodes lie far from the meta-node in the shared layout: the view fits them in.
  node m = scene.add(0, 0, 120, 60, Color(200, 200, 255), black);
  node i1 = scene.add(1000, 1000, 20, 20, red);
  node i2 = scene.add(1100, 1000, 20, 20, red);
  std::set<node> inner{i1, i2};
  Graph *sub = inducedSubGraph(scene.graph, inner, "inside");
  Graph *top = inducedSubGraph(scene.graph, std::set<node>{m}, "top");
  scene.graph->getProperty<GraphProperty>("viewMetaGraph")->setNodeValue(m, sub);
  show(view, top, white);
  look(view, 0, 0, 100);
  QImage image = frame();
  Coord lo = at(Coord(-60, 30, 0)), hi = at(Coord(60, -30, 0));
  int inside = count(image, red, int(lo[0]), int(lo[1]), int(hi[0]) + 1, int(hi[1]) + 1);
  int all = count(image, red, 0, 0, 400, 300);
  EXPECT_GT(inside, 50);
  EXPECT_EQ(inside, all) << "inner nodes drawn outside the meta-node's box";
  // Inner nodes keep their order: the first is on the left half of the box.
  Coord mid = at(Coord(0, 0, 0));
  EXPECT_GT(count(image, red, int(lo[0]), int(lo[1]), int(mid[0]), int(hi[1]) + 1), 0);
  EXPECT_GT(count(image, red, int(mid[0]), int(lo[1]), int(hi[0]) + 1, int(hi[1]) + 1), 0);
}

TEST_F(GlGraphPixels, MetaNodeInsideItselfIsDrawnOnce) {
  node m = scene.add(0, 0, 100, 100, red);
  scene.graph->getProperty<GraphProperty>("viewMetaGraph")->setNodeValue(m, scene.graph);
  show(view, scene.graph);
  view.centerScene();
  Coord p = at(Coord(0, 0, 0));
  EXPECT_TRUE(near(pixel(frame(), p[0], p[1]), red));
}

/// Height of the run of pixels of the colour through (x, y) along the column.
int runHeight(const QImage &image, int x, int y, const Color &colour) {
  int top = y, bottom = y;
  while (top > 0 && near(image.pixelColor(x, top - 1), colour, 40))
    --top;
  while (bottom + 1 < image.height() && near(image.pixelColor(x, bottom + 1), colour, 40))
    ++bottom;
  return near(image.pixelColor(x, y), colour, 40) ? bottom - top + 1 : 0;
}

TEST_F(GlGraphPixels, HighlightedEdgeIsWiderThanAPlainOne) {
  node a = scene.add(-100, 40, 10, 10, black), b = scene.add(100, 40, 10, 10, black);
  node c = scene.add(-100, -40, 10, 10, black), d = scene.add(100, -40, 10, 10, black);
  edge plain = scene.graph->addEdge(a, b), highlighted = scene.graph->addEdge(c, d);
  scene.color->setAllEdgeValue(blue);
  scene.size->setEdgeValue(plain, Size(0.1f, 0.1f, 8));
  scene.size->setEdgeValue(highlighted, Size(5, 5, 8));
  show(view, scene.graph);
  look(view, 0, 0, 100);
  QImage image = frame();
  Coord p = at(Coord(0, 40, 0)), q = at(Coord(0, -40, 0));
  int thin = runHeight(image, int(p[0]), int(p[1]), blue);
  int wide = runHeight(image, int(q[0]), int(q[1]), blue);
  EXPECT_GE(thin, 1);
  EXPECT_GE(wide, 4);
  EXPECT_GT(wide, thin);
}

TEST_F(GlGraphPixels, EdgeStopsAtTheOutlineOfATransparentNode) {
  node a = scene.add(-100, 0, 60, 60, Color(255, 255, 255, 0), Color(255, 255, 255, 0));
  node b = scene.add(100, 0, 60, 60, Color(255, 255, 255, 0), Color(255, 255, 255, 0));
  scene.graph->addEdge(a, b);
  scene.color->setAllEdgeValue(blue);
  scene.size->setAllEdgeValue(Size(3, 3, 8));
  show(view, scene.graph);
  look(view, 0, 0, 100);
  QImage image = frame();
  Coord centre = at(Coord(-100, 0, 0)), mid = at(Coord(0, 0, 0));
  EXPECT_TRUE(near(pixel(image, mid[0], mid[1]), blue));
  EXPECT_TRUE(near(pixel(image, centre[0], centre[1]), white));
}

TEST_F(GlGraphPixels, UnknownGlyphIdIsDrawnAsAPlainBox) {
  for (int id : {1, 5, 8, 77}) {
    scene.graph->delAllElements();
    node n = scene.add(0, 0, 50, 50, green, black);
    scene.shape->setNodeValue(n, id);
    show(view, scene.graph);
    look(view, 0, 0, 100);
    Coord p = at(Coord(0, 0, 0));
    EXPECT_TRUE(near(pixel(frame(), p[0], p[1]), green)) << "id " << id;
  }
}

TEST_F(GlGraphPixels, LabelsArePaintedOnlyWhenShown) {
  node n = scene.add(0, 0, 120, 40, white, white);
  scene.label->setNodeValue(n, "WWWWW");
  scene.labelColor->setNodeValue(n, black);
  look(view, 0, 0, 60); // 2.5 pixels per unit: a 30-pixel font
  Coord lo = at(Coord(-60, 20, 0)), hi = at(Coord(60, -20, 0));
  show(view, scene.graph, white, false);
  EXPECT_EQ(count(frame(), black, int(lo[0]), int(lo[1]), int(hi[0]), int(hi[1]), 60), 0);
  show(view, scene.graph, white, true);
  QImage shown = frame();
  EXPECT_GT(count(shown, black, int(lo[0]), int(lo[1]), int(hi[0]), int(hi[1]), 60), 30);
  // The label sits on the node: nothing dark outside its box.
  EXPECT_EQ(count(shown, black, 0, 0, 400, int(lo[1]) - 2, 60), 0);
}

TEST_F(GlGraphPixels, MalformedDrawingsDrawWhatTheyCan) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  node good = scene.add(0, 0, 40, 40, red);
  node lost = scene.add(nan, 0, 40, 40, green);
  node huge = scene.add(0, 0, inf, 40, blue);
  node flat = scene.add(50, 0, 0, 40, blue);
  scene.graph->addEdge(good, lost);
  edge bent = scene.graph->addEdge(good, flat);
  scene.layout->setEdgeValue(bent, {Coord(nan, nan, 0)});
  scene.graph->addEdge(good, good); // a loop without bends
  show(view, scene.graph);
  view.centerScene();
  Coord p = at(Coord(0, 0, 0));
  EXPECT_TRUE(near(pixel(frame(), p[0], p[1]), red));
  ElementType type;
  node n;
  edge e;
  EXPECT_TRUE(view.doSelect(int(p[0]), int(p[1]), type, n, e));
  EXPECT_EQ(n, good);
  (void)huge;
}

TEST_F(GlGraphPixels, GraphWithoutRenderingPropertiesDrawsAtTheOrigin) {
  Graph *bare = newGraph();
  bare->addNode();
  bare->addNode();
  show(view, bare, white);
  // Default size 1 x 1, default colour black, default shape: a plain box at the origin.
  look(view, 0, 0, 2);
  Coord p = at(Coord(0, 0, 0));
  EXPECT_TRUE(near(pixel(frame(), p[0], p[1]), black));
  delete bare;
  EXPECT_EQ(view.getGraph(), nullptr);
  EXPECT_EQ(count(frame(), white, 0, 0, 400, 300), 400 * 300);
}

TEST_F(GlGraphPixels, PropertyOfAnotherKindUnderAStandardNameIsIgnored) {
  Graph *odd = newGraph();
  node n = odd->addNode();
  odd->getProperty<DoubleProperty>("viewColor")->setNodeValue(n, 3.5);
  odd->getProperty<DoubleProperty>("viewBorderColor")->setNodeValue(n, 1.0);
  odd->getProperty<IntegerProperty>("viewShape")->setNodeValue(n, 4);
  odd->getProperty<SizeProperty>("viewSize")->setNodeValue(n, Size(10, 10, 1));
  show(view, odd, white);
  look(view, 0, 0, 20);
  Coord p = at(Coord(0, 0, 0));
  EXPECT_TRUE(near(pixel(frame(), p[0], p[1]), black));
  delete odd;
}

} // namespace

// A label is painted at whatever height the zoom gives it: zoomed in, its ink grows with it, and
// one larger than the view is clipped to the view rather than dropped.
TEST_F(GlGraphPixels, LabelsArePaintedAtEveryHeight) {
  node n = scene.add(0, 0, 40, 12, white, white);
  scene.label->setNodeValue(n, "WWWWW");
  scene.labelColor->setNodeValue(n, black);
  show(view, scene.graph, white, true);
  for (double pixels : {48.0, 96.0, 400.0}) {
    SCOPED_TRACE(pixels);
    look(view, 0, 0, 150 * 12 / pixels); // 12-unit labels, 150 pixels from the middle to the top
    QImage shown = frame();
    int top = 300, bottom = -1;
    for (int y = 0; y < 300; ++y)
      if (count(shown, black, 0, y, 400, y + 1, 60) > 0) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    ASSERT_GE(bottom, top) << "no label";
    // Capital letters fill about 0.7 of the font height; clipped to the view's 300 rows.
    double expected = std::min(0.7 * pixels, 280.0);
    EXPECT_GT(bottom - top + 1, 0.85 * expected);
    EXPECT_LT(bottom - top + 1, 1.2 * 0.75 * pixels + 2);
    EXPECT_GT(count(shown, black, 0, 0, 400, 300, 60), int(std::min(pixels * pixels, 120000.0) / 20));
  }
}

// An imported network before drawing stacks every label on one spot, each larger than the view:
// the frame rasterises only a bounded number of them, and those on top.
TEST_F(GlGraphPixels, StackedLargeLabelsKeepTheTopmost) {
  for (int i = 0; i < 200; ++i) {
    node n = scene.add(0, 0, 40, 12, white, white);
    scene.label->setNodeValue(n, "WWWWW");
    scene.labelColor->setNodeValue(n, i == 199 ? red : black);
  }
  show(view, scene.graph, white, true);
  look(view, 0, 0, 150 * 12 / 400.0);
  QImage shown = frame();
  EXPECT_GT(count(shown, red, 0, 0, 400, 300, 60), 400 * 300 / 20) << "the last label is on top";
}
