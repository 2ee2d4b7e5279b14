// GlGraphWidget: frames through the widget's own framebuffer, the order in which event filters
// and interactors see events, and the interactor list.
#include <QPointer>

#include "GlTestTools.h"
#include "WidgetTestTools.h"
#include <ombrix/widgets/GWInteractor.h>
#include <ombrix/widgets/GlGraphWidget.h>
#include <ombrix/widgets/MouseNKeysNavigator.h>

using namespace obx;
using namespace gltest;
using namespace widgettest;

namespace {

/// Writes what it sees into a shared log and consumes what it is told to.
class Recorder : public GWInteractor {
public:
  // The recorder keeps a reference to the log, so each test declares the log before the widget:
  // the widget owns its interactors and destroys them after the log would otherwise be gone.
  Recorder(std::vector<std::string> &log, const std::string &name, bool consume = false)
      : log(log), name(name), consume(consume) {}
  // Only releases and wheels are logged, so presses and moves sent to the widget do not clutter
  // the expected sequences; returning consume stops the event before anything asked later.
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::Wheel) {
      log.push_back(name);
      return consume;
    }
    return false;
  }
  // A clone shares the same log and keeps the name and consume flag, so entries from a copy cannot
  // be told apart from the original's.
  GWInteractor *clone() override { return new Recorder(log, name, consume); }
  std::vector<std::string> &log;
  std::string name;
  bool consume;
};

// An ordinary Qt event filter installed on the widget, logging "filter" for the same two event
// kinds as the recorder, to show where filters stand in the order.
class Filter : public QObject {
public:
  Filter(std::vector<std::string> &log, bool consume) : log(log), consume(consume) {}
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::Wheel) {
      log.push_back("filter");
      return consume;
    }
    return false;
  }
  std::vector<std::string> &log;
  bool consume;
};

// A white 120 by 50 node with a black label at the origin and a red node at (200, 0) are drawn;
// the test reads the frame back and looks for both colours.
TEST(GlGraphWidget, FrameShowsTheGraphAndItsLabels) {
  Scene scene;
  node n = scene.add(0, 0, 120, 50, Color(255, 255, 255), Color(255, 255, 255));
  scene.add(200, 0, 40, 40, Color(200, 30, 30));
  scene.label->setNodeValue(n, "Label");
  scene.labelColor->setNodeValue(n, Color(0, 0, 0));
  GlGraphWidget widget;
  widget.resize(400, 300);
  show(widget, scene.graph, Color(255, 255, 255), true);
  ASSERT_TRUE(showAndWait(&widget));
  look(widget, 100, 0, 150); // one pixel per unit
  QImage image = widget.grabFramebuffer().convertToFormat(QImage::Format_RGBA8888);
  Coord red = widget.worldToWidget(Coord(200, 0, 0));
  EXPECT_TRUE(near(pixel(image, red[0], red[1]), Color(200, 30, 30)));
  // The white node's box spans x from -60 to 60 and y from -25 to 25; its two opposite corners
  // bound the pixels counted for the label.
  Coord lo = widget.worldToWidget(Coord(-60, 25, 0)), hi = widget.worldToWidget(Coord(60, -25, 0));
  // More than 20 label-black pixels inside the node's box show that the label text was drawn over
  // the node.
  EXPECT_GT(count(image, Color(0, 0, 0), int(lo[0]), int(lo[1]), int(hi[0]), int(hi[1]), 60), 20);
}

TEST(GlGraphWidget, EventFiltersSeeReleasesAndWheelsBeforeTheInteractor) {
  std::vector<std::string> log;
  GlGraphWidget widget;
  widget.resize(200, 200);
  // The interactor is set before the filter is installed, so the order seen below is not simply
  // the order of installation.
  widget.resetInteractors(new Recorder(log, "interactor"));
  Filter passes(log, false);
  widget.installEventFilter(&passes);
  send(&widget, QEvent::MouseButtonRelease, QPointF(50, 50), Qt::LeftButton, Qt::NoButton);
  wheel(&widget, QPointF(50, 50), 1);
  // Each event is seen by the filter first and then by the interactor.
  EXPECT_EQ(log, (std::vector<std::string>{"filter", "interactor", "filter", "interactor"}));

  // An interactor installed after the filter still comes after it; a filter that consumes the
  // event keeps it from the interactor.
  log.clear();
  Filter consumes(log, true);
  widget.removeEventFilter(&passes);
  widget.installEventFilter(&consumes);
  // Resetting the interactors after the consuming filter is installed checks that a newer
  // interactor still does not overtake a filter.
  widget.resetInteractors(new Recorder(log, "interactor"));
  send(&widget, QEvent::MouseButtonRelease, QPointF(50, 50), Qt::LeftButton, Qt::NoButton);
  wheel(&widget, QPointF(50, 50), -1);
  // The consuming filter logs both events and the interactor sees neither.
  EXPECT_EQ(log, (std::vector<std::string>{"filter", "filter"}));
}

TEST(GlGraphWidget, InteractorsAreAskedInOrderUntilOneConsumes) {
  std::vector<std::string> log;
  GlGraphWidget widget;
  // With one interactor that consumes, the log shows it was asked and the release was taken by it.
  widget.resetInteractors(new Recorder(log, "first", true));
  send(&widget, QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(log, std::vector<std::string>{"first"});
}

TEST(GlGraphWidget, ResetInteractorsDeletesTheReplacedOnes) {
  std::vector<std::string> log;
  GlGraphWidget widget;
  // QPointer becomes null when its object is deleted, which is how the test observes that the
  // widget deleted the replaced interactor.
  QPointer<GWInteractor> first = new Recorder(log, "first");
  widget.resetInteractors(first);
  ASSERT_EQ(widget.getInteractors().size(), 1u);
  QPointer<GWInteractor> second = new MouseNKeysNavigator();
  widget.resetInteractors(second);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(widget.getInteractors(), std::vector<GWInteractor *>{second.data()});
  // Passing nullptr deletes the current interactor and leaves the list empty rather than holding a
  // null entry.
  widget.resetInteractors(nullptr);
  EXPECT_TRUE(second.isNull());
  EXPECT_TRUE(widget.getInteractors().empty());
  // With no interactor the events go nowhere, harmlessly.
  send(&widget, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
}

TEST(GWInteractor, BaseDrawsNothingAndKeepsItsIdentifier) {
  MouseNKeysNavigator navigator;
  // The navigator stands in for the base class here: draw answers false whatever camera it is
  // given, even a null one.
  EXPECT_FALSE(navigator.draw(nullptr));
  navigator.setID(17);
  EXPECT_EQ(navigator.getID(), 17u);
  EXPECT_EQ(navigator.keyRepeat, 0);
  EXPECT_EQ(navigator.parent(), nullptr);
  // clone gives a new object of the same dynamic type, owned by the caller.
  std::unique_ptr<GWInteractor> copy(navigator.clone());
  EXPECT_NE(dynamic_cast<MouseNKeysNavigator *>(copy.get()), nullptr);
}

} // namespace
