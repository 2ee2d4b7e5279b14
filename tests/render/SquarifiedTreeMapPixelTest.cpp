// A textured "Squarified Tree Map" as the view draws it: every node gets the textured border
// square (101), and each bordered rectangle keeps its frame free, so that the root's frame shows
// around its children and each child's frame inside it.
#include <string>

#include "GlTestTools.h"

using namespace obx;
using namespace gltest;

namespace {

const Color mapBackground(250, 250, 250), mapFill(200, 60, 20);

bool isGrey(const QColor &c) { return c.red() == c.green() && c.green() == c.blue(); }

TEST(SquarifiedTreeMapPixels, TexturedMapShowsTheRootsFrameAroundItsChildren) {
  Offscreen gl{600, 600};
  ASSERT_TRUE(gl.ok());
  GlGraph view;
  Scene scene;
  // root -> a (-> c, d) and b: a, the heavier, takes the lower 2/3 of the root's rectangle.
  node root = scene.add(0, 0, 1, 1, mapFill);
  node a = scene.add(0, 0, 1, 1, mapFill), b = scene.add(0, 0, 1, 1, mapFill);
  node c = scene.add(0, 0, 1, 1, mapFill), d = scene.add(0, 0, 1, 1, mapFill);
  scene.graph->addEdge(root, a);
  scene.graph->addEdge(root, b);
  scene.graph->addEdge(a, c);
  scene.graph->addEdge(a, d);
  DataSet ds;
  ds.set("Texture?", true);
  std::string message;
  ASSERT_TRUE(scene.graph->computeProperty("Squarified Tree Map", scene.layout, message, nullptr, &ds)) << message;
  ASSERT_EQ(scene.shape->getNodeValue(c), 101);

  show(view, scene.graph, mapBackground);
  GlGraphRenderingParameters p = view.getRenderingParameters();
  p.setViewOrtho(true);
  view.setRenderingParameters(p);
  // 3 pixels per unit around the root's left edge, from far above the highest level (z 450).
  Camera cam;
  cam.center = Coord(60, 300, 0);
  cam.eyes = Coord(60, 300, 5000);
  cam.up = Coord(0, 1, 0);
  cam.sceneRadius = 100;
  cam.zoomFactor = 1;
  view.setCamera(cam);
  const QImage image = gl.render(view);
  auto at = [&](float x) {
    const Coord w = view.worldToWidget(Coord(x, 300, 0));
    return pixel(image, w[0], w[1]);
  };
  // Borders: the root 10 wide, a (level 2) 20/3, c (level 3) 5; c starts at a's inner edge.
  const float rootFrame = 10, aFrame = 20.f / 3, cFrame = 5;
  EXPECT_TRUE(near(at(-5), mapBackground)) << "outside the root";
  const QColor inRootFrame = at(rootFrame / 2), inAFrame = at(rootFrame + aFrame / 2),
               inCFrame = at(rootFrame + aFrame + cFrame / 2), inC = at(rootFrame + aFrame + cFrame + 20);
  EXPECT_TRUE(isGrey(inRootFrame) && !near(inRootFrame, mapFill)) << "the root's frame";
  EXPECT_TRUE(isGrey(inAFrame) && !near(inAFrame, mapFill)) << "a's frame inside the root's";
  EXPECT_TRUE(isGrey(inCFrame) && !near(inCFrame, mapFill)) << "c's frame inside a's";
  EXPECT_TRUE(near(inC, mapFill)) << "c's own colour inside its frame";
  gl.release(view);
}

} // namespace
