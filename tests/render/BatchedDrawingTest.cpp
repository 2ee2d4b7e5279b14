// Batched drawing against the view's node-by-node calls on the same scenes, read back from an
// offscreen framebuffer; the level of detail below one pixel; degenerate drawings that must
// still make a frame.
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "GlTestTools.h"
#include <ombrix/DoubleProperty.h>
#include <ombrix/GraphProperty.h>

using namespace obx;
using namespace gltest;

namespace {

const Color red(220, 30, 30), green(30, 180, 60), blue(20, 40, 200), white(255, 255, 255), black(0, 0, 0),
    orange(240, 150, 20);

// Alpha is ignored. Each of red, green and blue may differ by at most tolerance, so at 6 the
// colour (220, 30, 30) matches (225, 25, 30) but not (220, 30, 37).
bool close(const QColor &a, const QColor &b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

/// Pixels of a that no pixel of b within one pixel matches (rasterisation may shift an edge by
/// one pixel between float paths; a missing or recoloured shape leaves whole runs unmatched).
int unmatched(const QImage &a, const QImage &b) {
  // The check runs one way only: a pixel of a counts when none of its up to nine neighbours in b
  // is close. Callers therefore compare both ways, to catch a shape that is in only one image.
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      QColor c = a.pixelColor(x, y);
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          // Neighbours that fall outside b are skipped, so a pixel on the border of the frame has
          // fewer chances to match.
          int u = x + dx, v = y + dy;
          found = u >= 0 && v >= 0 && u < b.width() && v < b.height() && close(c, b.pixelColor(u, v), 6);
        }
      n += found ? 0 : 1;
    }
  return n;
}

// Each test gets its own 400 x 300 offscreen target, view and scene. An assertion failing in SetUp
// stops the test before its body runs, and TearDown hands the view's resources back to gl.
class Batched : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok()) << "no offscreen framebuffer";
    // The viewport has the size of gl's framebuffer.
    view.setViewport(0, 0, 400, 300);
  }
  void TearDown() override { gl.release(view); }

  /// The frame drawn node by node, then batched.
  std::pair<QImage, QImage> both() {
    // Batching is off for the first frame and on for the second, so the view is left batched after
    // both() returns; the pair is (node by node, batched).
    view.setBatching(false);
    QImage single = gl.render(view);
    view.setBatching(true);
    return {single, gl.render(view)};
  }

  Offscreen gl{400, 300};
  GlGraph view;
  Scene scene;
};

struct SceneCase {
  const char *name;
  // build receives a copy of the view's rendering parameters, and the test applies that copy only
  // after build returns.
  std::function<void(Scene &, GlGraphRenderingParameters &)> build;
};

// The width goes into the first two components of the edge size. An empty bends list leaves a
// straight edge.
edge link(Scene &s, node a, node b, const Color &c, float width, std::vector<Coord> bends = {}) {
  edge e = s.graph->addEdge(a, b);
  s.color->setEdgeValue(e, c);
  s.size->setEdgeValue(e, Size(width, width, 1));
  s.layout->setEdgeValue(e, bends);
  return e;
}

const SceneCase sceneCases[] = {
    {"squares, plain boxes and a circle in their colours and borders",
     [](Scene &s, GlGraphRenderingParameters &) {
       s.add(-120, 60, 50, 30, red, blue);
       node box = s.add(-40, 60, 40, 40, green, red);
       s.shape->setNodeValue(box, 77); // no glyph: a plain box
       node circle = s.add(40, 60, 40, 40, blue, black);
       s.shape->setNodeValue(circle, 14);
       node turned = s.add(120, 60, 50, 20, orange, black);
       // getProperty makes viewRotation on first use, and only this node is given a value in it.
       s.graph->getProperty<DoubleProperty>("viewRotation")->setNodeValue(turned, 30);
       s.add(-80, -40, 80, 60, Color(90, 90, 250, 128), black); // see-through
       node tall = s.add(60, -40, 20, 90, green, blue);
       s.shape->setNodeValue(tall, 1);
     }},
    {"selected squares, plain boxes and glyphs",
     [](Scene &s, GlGraphRenderingParameters &) {
       node a = s.add(-100, 0, 60, 60, red, black);
       node b = s.add(0, 0, 60, 60, green, black);
       s.shape->setNodeValue(b, 77);
       node c = s.add(100, 0, 60, 60, blue, black);
       s.shape->setNodeValue(c, 14);
       for (node n : {a, b, c})
         s.selection->setNodeValue(n, true);
       s.add(0, 80, 30, 30, orange, black);
     }},
    {"edges straight and bent, of several widths and colours, one selected",
     [](Scene &s, GlGraphRenderingParameters &p) {
       node a = s.add(-140, 80, 20, 20, black), b = s.add(140, 80, 20, 20, black);
       node c = s.add(-140, -80, 20, 20, black), d = s.add(140, -80, 20, 20, black);
       link(s, a, b, blue, 0.1f);
       link(s, a, d, red, 3);
       link(s, c, b, green, 8, {Coord(-60, 20, 0), Coord(0, -60, 0), Coord(60, 20, 0)});
       edge chosen = link(s, c, d, orange, 2, {Coord(0, -120, 0)});
       s.selection->setEdgeValue(chosen, true);
       link(s, b, d, black, 1);
       p.setViewArrow(true);
     }},
    {"bands with interpolated colours and sizes",
     [](Scene &s, GlGraphRenderingParameters &p) {
       node a = s.add(-120, 40, 60, 60, red), b = s.add(120, 40, 30, 30, blue);
       node c = s.add(-120, -80, 40, 40, green);
       link(s, a, b, black, 4);
       link(s, c, b, black, 4, {Coord(0, -100, 0), Coord(60, -20, 0)});
       p.setEdge3D(true);
       p.setEdgeColorInterpolate(true);
       p.setEdgeSizeInterpolate(true);
     }},
    {"a meta-node with its sub-graph inside",
     [](Scene &s, GlGraphRenderingParameters &p) {
       node m = s.add(0, 0, 160, 100, Color(200, 200, 255), black);
       // The inner nodes lie far from the meta-node and only top is shown, so they can reach the
       // screen only through m.
       node i1 = s.add(1000, 1000, 30, 30, red), i2 = s.add(1100, 1050, 30, 30, green);
       link(s, i1, i2, blue, 2);
       Graph *inner = inducedSubGraph(s.graph, std::set<node>{i1, i2}, "inside");
       Graph *top = inducedSubGraph(s.graph, std::set<node>{m}, "top");
       s.graph->getProperty<GraphProperty>("viewMetaGraph")->setNodeValue(m, inner);
       // The view is given top through the parameters, so m is the only node at the top level.
       p.setGraph(top);
     }},
};

TEST_F(Batched, DrawsThePictureOfTheNodeByNodeCalls) {
  // Each case builds into its own Scene, so no elements carry over from one case to the next.
  for (const SceneCase &sc : sceneCases) {
    SCOPED_TRACE(sc.name);
    Scene fresh;
    show(view, fresh.graph);
    GlGraphRenderingParameters p = view.getRenderingParameters();
    sc.build(fresh, p);
    view.setRenderingParameters(p);
    look(view, 0, 0, 150);
    auto [single, batched] = both();
    // At least 500 pixels must differ from white; otherwise two empty frames would match each
    // other trivially.
    EXPECT_LT(count(single, white, 0, 0, 400, 300), 400 * 300 - 500) << "the scene draws little";
    // Compared both ways, a shape present in only one frame leaves unmatched pixels in that frame
    // alone.
    EXPECT_EQ(unmatched(single, batched), 0);
    EXPECT_EQ(unmatched(batched, single), 0);
    // Seen from an angle, the lit faces must still agree.
    Camera cam = view.getCamera();
    cam.eyes = Coord(60, -80, 100);
    view.setCamera(cam);
    auto [singleTilted, batchedTilted] = both();
    EXPECT_EQ(unmatched(singleTilted, batchedTilted), 0);
    EXPECT_EQ(unmatched(batchedTilted, singleTilted), 0);
    // The view's resources are handed back and the view is detached while fresh still exists,
    // since fresh is destroyed at the end of the loop body.
    gl.release(view);
    show(view, nullptr);
  }
}

TEST_F(Batched, FollowsChangesToTheGraphAndItsProperties) {
  node a = scene.add(-50, 0, 40, 40, red, black);
  node b = scene.add(50, 0, 40, 40, green, black);
  show(view, scene.graph);
  look(view, 0, 0, 100);
  // The widget points are taken once. The camera does not move afterwards, so they stay valid for
  // every later frame.
  Coord pa = view.worldToWidget(Coord(-50, 0, 0)), pb = view.worldToWidget(Coord(50, 0, 0));
  ASSERT_TRUE(near(pixel(gl.render(view), pa[0], pa[1]), red));
  scene.color->setNodeValue(a, blue);
  EXPECT_TRUE(near(pixel(gl.render(view), pa[0], pa[1]), blue)) << "colour";
  // The two nodes swap places, so green is now expected at pa and blue at pb.
  scene.layout->setNodeValue(b, Coord(-50, 0, 0));
  scene.layout->setNodeValue(a, Coord(50, 0, 0));
  QImage moved = gl.render(view);
  EXPECT_TRUE(near(pixel(moved, pa[0], pa[1]), green)) << "positions";
  EXPECT_TRUE(near(pixel(moved, pb[0], pb[1]), blue));
  // b now sits at pa, so deleting it leaves the background there.
  scene.graph->delNode(b);
  EXPECT_TRUE(near(pixel(gl.render(view), pa[0], pa[1]), white)) << "deleted node";
  scene.add(-50, 0, 40, 40, orange, black);
  EXPECT_TRUE(near(pixel(gl.render(view), pa[0], pa[1]), orange)) << "added node";
  // A property made after the first frame, and the layout switched by name.
  LayoutProperty *other = scene.graph->getProperty<LayoutProperty>("otherLayout");
  // Every node, a and the orange one alike, moves to (0, 60) in the other layout. Orange, the node
  // added last, is expected on top, and nothing is left at pa.
  other->setAllNodeValue(Coord(0, 60, 0));
  GlGraphRenderingParameters p = view.getRenderingParameters();
  p.setLayoutName("otherLayout");
  view.setRenderingParameters(p);
  Coord top = view.worldToWidget(Coord(0, 60, 0));
  QImage switched = gl.render(view);
  EXPECT_TRUE(near(pixel(switched, top[0], top[1]), orange));
  EXPECT_TRUE(near(pixel(switched, pa[0], pa[1]), white));
}

// Nodes a fraction of a pixel wide still show, as one pixel each, in full and in the cheapest
// detail; bands thinner than a pixel show as lines.
TEST_F(Batched, ElementsBelowOnePixelAreDrawnAsPointsAndLines) {
  // A 10 x 10 grid of nodes 0.3 units wide, spaced 20 units apart from -90 to 90. At one pixel per
  // unit each node must cover at least one pixel, hence the 100 red pixels expected below.
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j)
      scene.add(float(i * 20 - 90), float(j * 20 - 90), 0.3f, 0.3f, red);
  node a = scene.add(-140, 120, 0.3f, 0.3f, blue), b = scene.add(140, 120, 0.3f, 0.3f, blue);
  // A band 0.05 units wide, running from x = -140 to 140 at y = 120.
  link(scene, a, b, blue, 0.05f);
  show(view, scene.graph);
  GlGraphRenderingParameters p = view.getRenderingParameters();
  p.setEdge3D(true);
  view.setRenderingParameters(p);
  look(view, 0, 0, 150); // one pixel per unit
  for (bool cheapest : {false, true}) {
    SCOPED_TRACE(cheapest ? "cheapest" : "full");
    view.setCheapestDetail(cheapest);
    QImage image = gl.render(view);
    EXPECT_GE(count(image, red, 0, 0, 400, 300, 3), 100);
    Coord mid = view.worldToWidget(Coord(0, 120, 0));
    // The window is 40 pixels wide and 5 rows high around the band's middle. More than 30 blue
    // pixels requires the line to cross most of its columns.
    EXPECT_GT(count(image, blue, int(mid[0]) - 20, int(mid[1]) - 2, int(mid[0]) + 20, int(mid[1]) + 3, 3), 30);
  }
}

// Degenerate drawings: zero and NaN sizes, an edge of 10^5 bends, a label of 10^5 characters.
// The frame ends, drawn either way, and shows what can be shown.
TEST_F(Batched, DegenerateDrawingsEndTheFrame) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  node first = scene.add(0, 0, 10, 10, red);
  // The blue pixels expected below can come from these two nodes or from the edges drawn to them.
  node zero = scene.add(30, 5, 0, 0, blue), lost = scene.add(5, 30, nan, 3, blue);
  std::vector<Coord> bends;
  for (int i = 0; i < 100000; ++i)
    bends.push_back(Coord(float(i % 7) * 3, float(i % 5) * 3, 0));
  link(scene, first, zero, blue, 2, bends);
  link(scene, lost, first, blue, 2, bends);
  scene.label->setNodeValue(first, std::string(100000, 'W'));
  scene.labelColor->setNodeValue(first, green);
  // The fourth argument shows labels, as in the label tests.
  show(view, scene.graph, white, true);
  look(view, 0, 0, 40);
  for (bool batching : {false, true}) {
    SCOPED_TRACE(batching ? "batched" : "node by node");
    view.setBatching(batching);
    QImage image = gl.render(view);
    EXPECT_GT(count(image, red, 0, 0, 400, 300), 20);
    EXPECT_GT(count(image, blue, 0, 0, 400, 300), 20);
    EXPECT_GT(count(image, green, 0, 0, 400, 300, 60), 100) << "the label";
  }
}

// An imported network before drawing: every node at one place. The view fits it and shows the
// last node on top.
TEST_F(Batched, HundredThousandStackedNodesInA64PixelView) {
  // The first node is red and the 99999 after it are green, all on the same spot, so no red pixel
  // may remain if later nodes are drawn on top.
  scene.add(0, 0, 10, 10, red);
  for (int i = 1; i < 100000; ++i)
    scene.add(0, 0, 10, 10, green);
  show(view, scene.graph);
  // A second, 64 x 64 target. The viewport is set to match it before the scene is fitted, and the
  // view's resources are handed back to it at the end; TearDown still releases gl.
  Offscreen small(64, 64);
  ASSERT_TRUE(small.ok());
  view.setViewport(0, 0, 64, 64);
  view.centerScene();
  QImage image = small.render(view);
  // More than a third of the 4096 pixels, that is at least 1366.
  EXPECT_GT(count(image, green, 0, 0, 64, 64), 64 * 64 / 3);
  EXPECT_EQ(count(image, red, 0, 0, 64, 64), 0);
  small.release(view);
}

} // namespace
