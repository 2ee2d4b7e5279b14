// The navigators move the camera; the selection editor moves the selected nodes.
#include "GlTestTools.h"
#include "WidgetTestTools.h"
#include <ombrix/widgets/GlGraphWidget.h>
#include <ombrix/widgets/MouseNKeysNavigator.h>
#include <ombrix/widgets/MouseSelectionEditor.h>

using namespace obx;
using namespace gltest;
using namespace widgettest;

namespace {

// Three 20 by 20 nodes: a at (-50, 0), b at (50, 0), c at (0, 60), and an edge from a to b with
// one bend at (0, -30); the numbers in the tests below are traced from these.
class Interactors : public ::testing::Test {
protected:
  void SetUp() override {
    a = scene.add(-50, 0, 20, 20, Color(255, 0, 0));
    b = scene.add(50, 0, 20, 20, Color(0, 255, 0));
    c = scene.add(0, 60, 20, 20, Color(0, 0, 255));
    ab = scene.graph->addEdge(a, b);
    scene.layout->setEdgeValue(ab, {Coord(0, -30, 0)});
    widget.resize(400, 300);
    show(widget, scene.graph);
    ASSERT_TRUE(showAndWait(&widget));
    // The viewport is set to the whole 400 by 300 widget only after it is shown, so the widget
    // centre is (200, 150) in every test.
    widget.setViewport(0, 0, 400, 300);
    look(widget, 0, 0, 100);
  }
  // World point to widget pixel, dropping the depth so test points can be sent as mouse positions.
  QPointF at(const Coord &world) {
    Coord p = widget.worldToWidget(world);
    return QPointF(p[0], p[1]);
  }

  Scene scene;
  GlGraphWidget widget;
  node a, b, c;
  edge ab;
};

TEST_F(Interactors, NavigatorZoomsWithTheWheelAboutThePointer) {
  widget.resetInteractors(new MouseNKeysNavigator());
  QPointF p = at(Coord(50, 0, 0));
  // Two wheel notches zoom by 1.1 each, 1.1 × 1.1 = 1.21, and the world point under the pointer
  // stays within a hundredth of a pixel of where it was.
  wheel(&widget, p, 2);
  EXPECT_NEAR(widget.getCamera().zoomFactor, 1.21, 1e-9);
  QPointF q = at(Coord(50, 0, 0));
  EXPECT_NEAR(q.x(), p.x(), 0.01);
  EXPECT_NEAR(q.y(), p.y(), 0.01);
  // Two notches the other way divide by the same factor and bring the zoom back to exactly 1
  // within rounding.
  wheel(&widget, p, -2);
  EXPECT_NEAR(widget.getCamera().zoomFactor, 1.0, 1e-9);
}

TEST_F(Interactors, NavigatorClickBringsThePointToTheMiddle) {
  widget.resetInteractors(new MouseNKeysNavigator());
  // A pointer that trembles by a pixel or two still clicks.
  const QPointF p = at(Coord(50, 0, 0));
  send(&widget, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
  // A one-pixel move between press and release must not turn the click into a drag.
  send(&widget, QEvent::MouseMove, p + QPointF(1, 1), Qt::NoButton, Qt::LeftButton);
  send(&widget, QEvent::MouseButtonRelease, p + QPointF(1, 1), Qt::LeftButton, Qt::NoButton);
  QPointF middle = at(Coord(50, 0, 0));
  EXPECT_NEAR(middle.x(), 200, 0.5);
  EXPECT_NEAR(middle.y(), 150, 0.5);
  // Other buttons are not the navigator's.
  Camera before = widget.getCamera();
  // A right-button press must leave the camera exactly equal to the copy taken before it.
  send(&widget, QEvent::MouseButtonPress, QPointF(10, 10), Qt::RightButton, Qt::RightButton);
  EXPECT_TRUE(widget.getCamera() == before);
}

TEST_F(Interactors, NavigatorDragPansTheDrawingAlongWithThePointer) {
  widget.resetInteractors(new MouseNKeysNavigator());
  const QPointF from = at(Coord(50, 0, 0)), to = from + QPointF(-120, 45);
  send(&widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  // The drag arrives in two steps, so the pan must add up the moves; the grabbed point ends 120
  // pixels left and 45 down, following the pointer.
  send(&widget, QEvent::MouseMove, from + QPointF(-60, 20), Qt::NoButton, Qt::LeftButton);
  send(&widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  send(&widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  // The grabbed point stays under the pointer; the release does not centre it.
  QPointF now = at(Coord(50, 0, 0));
  EXPECT_NEAR(now.x(), to.x(), 0.5);
  EXPECT_NEAR(now.y(), to.y(), 0.5);
  // Moves after the release, or with no press of the navigator's, leave the camera.
  Camera before = widget.getCamera();
  // Neither a move with no button held nor a move with the left button held but no press since the
  // release may move the camera.
  send(&widget, QEvent::MouseMove, to + QPointF(50, 50), Qt::NoButton, Qt::NoButton);
  send(&widget, QEvent::MouseMove, to + QPointF(80, 80), Qt::NoButton, Qt::LeftButton);
  EXPECT_TRUE(widget.getCamera() == before);
}

TEST_F(Interactors, NavigatorKeysPanZoomAndFit) {
  widget.resetInteractors(new MouseNKeysNavigator());
  QPointF start = at(Coord(0, 0, 0));
  // The Left key shifts the drawing to the right on screen, so the origin's x grows.
  QTest::keyClick(&widget, Qt::Key_Left);
  EXPECT_GT(at(Coord(0, 0, 0)).x(), start.x());
  // One PageUp zooms by the same 1.1 step as one wheel notch.
  QTest::keyClick(&widget, Qt::Key_PageUp);
  EXPECT_NEAR(widget.getCamera().zoomFactor, 1.1, 1e-9);
  // Home resets the zoom to 1 and fits the drawing: every node centre then lies inside the 400 by
  // 300 widget.
  QTest::keyClick(&widget, Qt::Key_Home);
  EXPECT_DOUBLE_EQ(widget.getCamera().zoomFactor, 1);
  for (node n : {a, b, c}) {
    QPointF p = at(scene.layout->getNodeValue(n));
    EXPECT_TRUE(QRectF(0, 0, 400, 300).contains(p));
  }
}

TEST_F(Interactors, SelectionEditorDragMovesTheSelectedNodesAndTheirBends) {
  widget.resetInteractors(new MouseSelectionEditor());
  scene.selection->setNodeValue(a, true);
  scene.selection->setNodeValue(b, true);
  // The drag grabs a at (-50, 0) and ends at (-20, 40), a shift of (30, 40) in world units.
  QPointF from = at(Coord(-50, 0, 0)), to = at(Coord(-20, 40, 0));
  send(&widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  // A midway move splits the drag in two; the final positions show the two steps add up to the
  // whole shift and are not counted twice.
  send(&widget, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
  send(&widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  send(&widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  auto expectAt = [&](node n, float x, float y) {
    Coord p = scene.layout->getNodeValue(n);
    EXPECT_NEAR(p[0], x, 0.01) << "node " << n.id;
    EXPECT_NEAR(p[1], y, 0.01) << "node " << n.id;
  };
  expectAt(a, -20, 40);
  // b moves with a since both are selected: (50, 0) + (30, 40) = (80, 40).
  expectAt(b, 80, 40);
  expectAt(c, 0, 60); // not selected
  ASSERT_EQ(scene.layout->getEdgeValue(ab).size(), 1u);
  // The bend of edge ab between two moved nodes shifts as well: (0, -30) + (30, 40) = (30, 10).
  EXPECT_NEAR(scene.layout->getEdgeValue(ab)[0][0], 30, 0.01);
  EXPECT_NEAR(scene.layout->getEdgeValue(ab)[0][1], 10, 0.01);
  // After the release, moves change nothing.
  send(&widget, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
  expectAt(a, -20, 40);
}

TEST_F(Interactors, SelectionEditorIgnoresADragStartedOffTheSelection) {
  widget.resetInteractors(new MouseSelectionEditor());
  scene.selection->setNodeValue(a, true);
  // The drag starts on unselected node c and then on empty space below the nodes; neither may move
  // the selected node a.
  for (QPointF from : {at(Coord(0, 60, 0)), at(Coord(0, -100, 0))}) { // an unselected node, empty space
    send(&widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(&widget, QEvent::MouseMove, from + QPointF(40, 40), Qt::NoButton, Qt::LeftButton);
    send(&widget, QEvent::MouseButtonRelease, from + QPointF(40, 40), Qt::LeftButton, Qt::NoButton);
  }
  EXPECT_EQ(scene.layout->getNodeValue(a), Coord(-50, 0, 0));
  EXPECT_EQ(scene.layout->getNodeValue(c), Coord(0, 60, 0));
}

} // namespace
