// The overview follows its view; the properties panel lists the chosen properties of a node;
// priming the views' contexts draws nothing.
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QThread>
#include <memory>

#include "GlTestTools.h"
#include "WidgetTestTools.h"
#include <ombrix/widgets/ElementPropertiesWidget.h>
#include <ombrix/widgets/GWOverviewWidget.h>
#include <ombrix/widgets/GlGraphWidget.h>
#include <ombrix/widgets/GlStatePrimer.h>

using namespace obx;
using namespace gltest;
using namespace widgettest;

namespace {

// Two red nodes at x = -500 and x = 500; the view is aimed at the left one, so the overview has to
// show more than its view does.
TEST(Overview, ShowsTheWholeDrawingOfTheObservedView) {
  Scene scene;
  Color red(220, 20, 20);
  scene.add(-500, 0, 100, 100, red);
  scene.add(500, 0, 100, 100, red);
  auto view = std::make_unique<GlGraphWidget>();
  view->resize(300, 300);
  show(*view, scene.graph);
  ASSERT_TRUE(showAndWait(view.get()));
  look(*view, -500, 0, 100); // the view shows only the left node
  // The overview is built with no parent and a name, and shown only after it is given a view to
  // observe.
  GWOverviewWidget overview(nullptr, "overview");
  overview.resize(200, 200);
  overview.setObservedView(view.get());
  EXPECT_EQ(overview.getObservedView(), view.get());
  ASSERT_TRUE(showAndWait(&overview));
  QImage image = overview.grabFramebuffer().convertToFormat(QImage::Format_RGBA8888);
  // In the 200-pixel-wide overview the left half holds the left node and the right half the right
  // node, which the view itself does not show.
  EXPECT_GT(count(image, red, 0, 0, 100, 200), 10);   // left node
  EXPECT_GT(count(image, red, 100, 0, 200, 200), 10); // right node, outside the view
  // The frame of what the view shows is drawn around the left node.
  EXPECT_GT(count(image, Color(255, 0, 0), 0, 0, 100, 200, 0), 10);

  // The view goes: the overview shows nothing and keeps working.
  view.reset();
  // Destroying the view clears the overview's pointer to it without any call on the overview.
  EXPECT_EQ(overview.getObservedView(), nullptr);
  // The overview can still draw a frame after its view is gone, and that frame shows no node.
  image = overview.grabFramebuffer().convertToFormat(QImage::Format_RGBA8888);
  EXPECT_EQ(count(image, red, 0, 0, 200, 200), 0);
}

TEST(PropertiesPanel, ListsTheChosenPropertiesOfTheNodeInOrder) {
  Scene scene;
  node n = scene.add(1, 2, 3, 4, Color(1, 2, 3));
  scene.graph->getProperty<StringProperty>("name")->setNodeValue(n, "glucose");
  scene.graph->getProperty<IntegerProperty>("reversible")->setNodeValue(n, 1);
  ElementPropertiesWidget panel(nullptr, "panel");
  EXPECT_EQ(panel.objectName(), "panel");
  // "missing" is not a property of the graph; it still gets a row, with an empty value, and rows
  // keep the listed order.
  panel.setCurrentListedProperties(QStringList{"name", "missing", "reversible"});
  panel.setCurrentNode(scene.graph, n);
  ASSERT_EQ(panel.rowCount(), 3);
  QStringList names, values;
  for (int row = 0; row < 3; ++row) {
    names << panel.item(row, 0)->text();
    values << panel.item(row, 1)->text();
  }
  EXPECT_EQ(names, (QStringList{"name", "missing", "reversible"}));
  // The integer property is shown as its decimal text.
  EXPECT_EQ(values, (QStringList{"glucose", "", "1"}));

  // An empty list of names leaves no rows.
  panel.setCurrentListedProperties(QStringList());
  EXPECT_EQ(panel.rowCount(), 0);
}

TEST(PropertiesPanel, ForgetsAGraphThatIsDestroyed) {
  Graph *g = newGraph();
  node n = g->addNode();
  g->getProperty<StringProperty>("id")->setNodeValue(n, "M_glc");
  // Constructed with a graph and two lists: the first is used for nodes and the second for edges,
  // as the edge test below relies on.
  ElementPropertiesWidget panel(g, QStringList{"id"}, QStringList{"id"});
  panel.setCurrentNode(g, n);
  ASSERT_EQ(panel.rowCount(), 1);
  EXPECT_EQ(panel.item(0, 1)->text(), "M_glc");
  // Deleting the graph makes the panel drop it and empty its rows, so later calls have nothing to
  // read.
  delete g;
  EXPECT_EQ(panel.getGraph(), nullptr);
  EXPECT_EQ(panel.rowCount(), 0);
  panel.setCurrentListedProperties(QStringList{"id", "name"}); // nothing to read, no crash
  EXPECT_EQ(panel.rowCount(), 0);
}

TEST(PropertiesPanel, ShowsAnEdgeWithTheEdgeList) {
  Scene scene;
  node a = scene.add(0, 0, 1, 1, Color()), b = scene.add(0, 0, 1, 1, Color());
  edge e = scene.graph->addEdge(a, b);
  scene.graph->getProperty<StringProperty>("stoichiometry")->setEdgeValue(e, "2");
  ElementPropertiesWidget panel(scene.graph, QStringList{"name"}, QStringList{"stoichiometry"});
  // For an edge only the second list applies, so "name" is not shown and "stoichiometry" is the
  // only row.
  panel.setCurrentEdge(scene.graph, e);
  ASSERT_EQ(panel.rowCount(), 1);
  EXPECT_EQ(panel.item(0, 0)->text(), "stoichiometry");
  EXPECT_EQ(panel.item(0, 1)->text(), "2");
}

} // namespace

namespace {
/// The widget's framebuffer as it holds it now, without drawing a new frame.
QImage framebufferNow(QOpenGLWidget &widget) {
  // glReadPixels reads the current context, so the widget's context must be made current first; no
  // paint event runs, so the bytes are exactly what the last frame left.
  widget.makeCurrent();
  QImage image(widget.width(), widget.height(), QImage::Format_RGBA8888);
  widget.context()->functions()->glReadPixels(0, 0, widget.width(), widget.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                                              image.bits());
  // The context is released so that later Qt drawing and the primer find no context current.
  widget.doneCurrent();
  return image;
}
} // namespace

TEST(GlStatePrimer, DrawsNothingAndHandsTheContextsBack) {
  Scene scene;
  Color red(220, 20, 20);
  scene.add(0, 0, 100, 100, red);
  GlGraphWidget view;
  view.resize(300, 300);
  show(view, scene.graph);
  ASSERT_TRUE(showAndWait(&view));
  look(view, 0, 0, 150);
  GWOverviewWidget overview;
  overview.resize(200, 200);
  overview.setObservedView(&view);
  ASSERT_TRUE(showAndWait(&overview));
  // A widget never shown has no context; the primer must skip it, and the null entry in the list
  // too.
  GlGraphWidget neverShown; // no context: left alone
  const QImage viewFrame = view.grabFramebuffer(), overviewFrame = overview.grabFramebuffer();
  // The raw buffers are read without drawing, so any drawing by the primer would show up as a
  // difference.
  const QImage viewBuffer = framebufferNow(view), overviewBuffer = framebufferNow(overview);

  // The second round meets contexts that the first round already primed.
  for (int round = 0; round < 2; ++round) { // the second finds the contexts primed
    GlStatePrimer primer({&view, &overview, &neverShown, nullptr});
    primer.finish();
    // Calling finish twice on the same primer must be harmless.
    primer.finish();
    // After finish each context is back on the test's thread, where Qt can draw with it again.
    ASSERT_EQ(view.context()->thread(), QThread::currentThread());
    ASSERT_EQ(overview.context()->thread(), QThread::currentThread());
    EXPECT_EQ(framebufferNow(view), viewBuffer);
    EXPECT_EQ(framebufferNow(overview), overviewBuffer);
  }
  EXPECT_EQ(neverShown.context(), nullptr);
  // Later frames draw as before.
  EXPECT_EQ(view.grabFramebuffer(), viewFrame);
  EXPECT_EQ(overview.grabFramebuffer(), overviewFrame);
  QImage image = view.grabFramebuffer().convertToFormat(QImage::Format_RGBA8888);
  // The view looks at the origin, so the red node's centre falls on the middle pixel (150, 150) of
  // the 300 by 300 view.
  EXPECT_TRUE(near(pixel(image, 150, 150), red));
}
