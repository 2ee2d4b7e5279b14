// Picking and the camera: doSelect over nodes, edges and empty space in widget coordinates, and
// the camera moves that the navigators make. No OpenGL is needed for either.
#include <cmath>
#include <limits>

#include "GlTestTools.h"
#include <ombrix/DoubleProperty.h>

using namespace obx;
using namespace gltest;

namespace {

// Three nodes and two edges in a view with no Offscreen target anywhere in the fixture.
class Picking : public ::testing::Test {
protected:
  void SetUp() override {
    a = scene.add(-100, 0, 40, 30, Color(255, 0, 0));
    b = scene.add(100, 0, 40, 30, Color(0, 255, 0));
    c = scene.add(0, 80, 40, 30, Color(0, 0, 255));
    ab = scene.graph->addEdge(a, b);
    ac = scene.graph->addEdge(a, c);
    // ac runs from a up to the bend at (-100, 80), then across to c.
    scene.layout->setEdgeValue(ac, {Coord(-100, 80, 0)});
    show(view, scene.graph);
    view.setViewport(0, 0, 400, 300);
    // Aimed at (0, 40), the middle of the three nodes, from distance 100.
    look(view, 0, 40, 100);
  }
  /// What doSelect answers at the widget point of a world point (or none).
  std::string pick(const Coord &world) {
    Coord p = view.worldToWidget(world);
    // The widget point is rounded to the nearest pixel before asking.
    return pickAt(int(std::lround(p[0])), int(std::lround(p[1])));
  }
  std::string pickAt(int x, int y) {
    ElementType type;
    node n;
    edge e;
    if (!view.doSelect(x, y, type, n, e))
      return "none";
    // Elements are compared as text, and the cases expect a as node 0 and b as node 1.
    return type == NODE ? "node " + std::to_string(n.id) : "edge " + std::to_string(e.id);
  }

  Scene scene;
  GlGraph view;
  node a, b, c;
  edge ab, ac;
};

TEST_F(Picking, AnswersTheElementUnderThePoint) {
  // Box a spans x from -120 to -80 and y from -15 to 15. (125, 0) lies 5 units past b's right
  // side, and 1.4 units off edge ab is about two pixels at 1.5 pixels per unit.
  struct Case {
    const char *what;
    Coord world;
    std::string expected;
  } cases[] = {
      {"node centre", Coord(-100, 0, 0), "node 0"},
      {"inside a box, off centre", Coord(115, 10, 0), "node 1"},
      {"just outside a box", Coord(125, 0, 0), "none"},
      {"edge midpoint", Coord(0, 0, 0), "edge 0"},
      {"two pixels off an edge", Coord(0, 1.4f, 0), "edge 0"},
      {"on the segment of a bend", Coord(-100, 50, 0), "edge 1"},
      {"between bend and target", Coord(-50, 80, 0), "edge 1"},
      {"empty space", Coord(50, 50, 0), "none"},
      {"empty space far away", Coord(0, -55, 0), "none"},
  };
  for (const Case &k : cases)
    EXPECT_EQ(pick(k.world), k.expected) << k.what;
}

TEST_F(Picking, NodesWinOverEdgesAndTheNodeDrawnLastWins) {
  // top spans x from -115 to -75, so -90 lies in both boxes and -118 in a's box alone.
  node top = scene.add(-95, 0, 40, 30, Color(9, 9, 9)); // over a, drawn after it
  EXPECT_EQ(pick(Coord(-90, 0, 0)), "node " + std::to_string(top.id));
  EXPECT_EQ(pick(Coord(-118, 0, 0)), "node " + std::to_string(a.id));
  // The edge a -> b starts inside a's box: the box is answered there.
  EXPECT_EQ(pick(Coord(-80, 0, 0)), "node " + std::to_string(top.id));
}

TEST_F(Picking, TurnedNodeIsHitInsideItsTurnedBox) {
  // b is 40 x 30. Turned, it covers x from 85 to 115 and y from -20 to 20, so (100, 18) is now
  // inside and (118, 0) outside.
  scene.graph->getProperty<DoubleProperty>("viewRotation")->setNodeValue(b, 90);
  // Turned by 90 degrees the box is 30 wide and 40 high.
  EXPECT_EQ(pick(Coord(100, 18, 0)), "node 1");
  EXPECT_EQ(pick(Coord(118, 0, 0)), "none");
}

TEST_F(Picking, NothingToPickWithoutGraphEdgesOrViewport) {
  GlGraphRenderingParameters p = view.getRenderingParameters();
  // With edges hidden, the midpoint of ab answers nothing while node a still does.
  p.setDisplayEdges(false);
  view.setRenderingParameters(p);
  EXPECT_EQ(pick(Coord(0, 0, 0)), "none");
  EXPECT_EQ(pick(Coord(-100, 0, 0)), "node 0");
  // A zero viewport and a view with no graph both answer false.
  view.setViewport(0, 0, 0, 0);
  EXPECT_EQ(pickAt(200, 150), "none");
  GlGraph empty;
  ElementType type;
  node n;
  edge e;
  EXPECT_FALSE(empty.doSelect(10, 10, type, n, e));
}

TEST_F(Picking, ElementsThatAreNotFiniteAreNeverAnswered) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // c's x is NaN, so neither c nor edge ac may be answered. (-100, 50) lies on ac's first segment,
  // between two finite points.
  scene.layout->setNodeValue(c, Coord(nan, 80, 0));
  EXPECT_EQ(pick(Coord(0, 80, 0)), "none");
  EXPECT_EQ(pick(Coord(-100, 50, 0)), "none"); // the edge to c is gone with it
}

TEST(Camera, CenterSceneFitsEveryBoxInTheViewport) {
  Scene scene;
  scene.add(-1000, 20, 10, 10, Color());
  scene.add(3000, -500, 300, 10, Color());
  scene.add(0, 900, 10, 10, Color());
  GlGraph view;
  show(view, scene.graph);
  // Checked for both a wide and a tall viewport.
  for (auto [w, h] : {std::make_pair(400, 300), std::make_pair(200, 600)}) {
    view.setViewport(0, 0, w, h);
    view.centerScene();
    // These are the outer corners of each box: the node at x 3000 is 300 wide, so its right side
    // is at 3150.
    for (Coord corner : {Coord(-1005, 25, 0), Coord(3150, -505, 0), Coord(5, 905, 0)}) {
      Coord p = view.worldToWidget(corner);
      EXPECT_GE(p[0], 0);
      EXPECT_LE(p[0], w);
      EXPECT_GE(p[1], 0);
      EXPECT_LE(p[1], h);
    }
  }
}

TEST(Camera, CenterSceneOnAnEmptyOrDegenerateGraphGivesAUsableCamera) {
  Scene scene;
  GlGraph view;
  show(view, scene.graph);
  view.setViewport(0, 0, 400, 300);
  view.centerScene();
  // An empty graph still gets a positive scene radius.
  EXPECT_GT(view.getCamera().sceneRadius, 0);
  // One node of size zero: the view must centre on it, at the middle (200, 150) of the viewport.
  scene.add(5, 5, 0, 0, Color());
  view.centerScene();
  EXPECT_GT(view.getCamera().sceneRadius, 0);
  Coord p = view.worldToWidget(Coord(5, 5, 0));
  EXPECT_NEAR(p[0], 200, 1e-3);
  EXPECT_NEAR(p[1], 150, 1e-3);
}

TEST(Camera, MovesKeepWhatTheyPromise) {
  GlGraph view;
  view.setViewport(0, 0, 400, 300);
  look(view, 0, 0, 100);
  Coord before = view.worldToWidget(Coord(30, 20, 0));
  // Zooming at a widget point keeps the world point under it in place.
  view.zoomAt(2, before[0], before[1]);
  Coord after = view.worldToWidget(Coord(30, 20, 0));
  EXPECT_NEAR(after[0], before[0], 1e-2);
  EXPECT_NEAR(after[1], before[1], 1e-2);
  EXPECT_DOUBLE_EQ(view.getCamera().zoomFactor, 2);

  Coord start = view.worldToWidget(Coord(0, 0, 0));
  // Translation is in widget pixels: the origin's projection moves by exactly (25, -10).
  view.translateCamera(25, -10);
  Coord moved = view.worldToWidget(Coord(0, 0, 0));
  EXPECT_NEAR(moved[0] - start[0], 25, 1e-2);
  EXPECT_NEAR(moved[1] - start[1], -10, 1e-2);

  view.centerOn(10, 10);
  Coord w;
  // The world point under the viewport centre must project back to x = 200.
  ASSERT_TRUE(view.widgetToWorld(200, 150, 0, w));
  Coord clicked = view.worldToWidget(w);
  EXPECT_NEAR(clicked[0], 200, 1e-2);
}

TEST(Camera, ObserversAreToldOfMovesAndForgetAViewThatGoes) {
  // Counts notifications. It is declared before the view, so it outlives it.
  struct Watcher : GlGraphObserver {
    int moves = 0, destroyed = 0;
    void moveCamera(GlGraph *) override { ++moves; }
    void destroy(GlGraph *) override { ++destroyed; }
  } watcher;
  {
    GlGraph view;
    view.addGlGraphObserver(&watcher);
    view.setViewport(0, 0, 100, 100);
    view.centerScene();
    view.zoomAt(1.5, 10, 10);
    // centerScene and zoomAt each notify once; setViewport is not counted as a move.
    EXPECT_EQ(watcher.moves, 2);
  }
  // Leaving the block destroyed the view, which told the watcher exactly once.
  EXPECT_EQ(watcher.destroyed, 1);
}

} // namespace
