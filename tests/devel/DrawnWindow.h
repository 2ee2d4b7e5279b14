#ifndef OBX_TESTS_DEVEL_DRAWNWINDOW_H
#define OBX_TESTS_DEVEL_DRAWNWINDOW_H
// A shown main window with a network opened through scripted dialogs and drawn, and the real
// events a person's mouse sends to its main view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ScriptedDialogs.h"
#include "Skarel.h"
#include <ombrix/ForEach.h>
#include <ombrix/widgets/GlGraphWidget.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

namespace drawn {

const QString textbook = OBX_TEST_DATA "/sbml/ecoli_core_textbook_L2v1_htmlp.xml";

struct Window : Skarel {
  ScriptedDialogs *script;
  /// Events of the main view that reached the window's filter.
  int viewEventsFiltered = 0;

  Window() : script(ScriptedDialogs::install(*this)) {}

  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == viewGraphWidget)
      ++viewEventsFiltered;
    return Skarel::eventFilter(watched, event);
  }

  /// File Open of the file, abandoning any open work.
  void open(const QString &path) {
    script->answers.push_back(2);
    script->openNames.push_back(path);
    fileOpen();
    script->answers.clear();
    script->openNames.clear();
  }

  /// Draw network answered "no particular pathway"; where the top level's drawing leaves nodes
  /// on one another, they are laid out in rows so that each can be clicked.
  void drawNetworkNow() {
    ::testing::internal::CaptureStderr();
    view(QString());
    ::testing::internal::GetCapturedStderr();
    if (quotient == nullptr)
      return;
    spreadTopLevel();
    viewGraphWidget->centerScene();
    viewGraphWidget->draw();
  }

  /// Where the top level's boxes overlap (a drawing without its planar stage puts every quotient
  /// node at the origin), lays them out in rows instead, tallest first, so that each can be
  /// clicked. Insides and sizes stay as drawn.
  void spreadTopLevel() {
    obx::LayoutProperty *layout = quotient->getProperty<obx::LayoutProperty>("viewLayout");
    obx::SizeProperty *sizes = quotient->getProperty<obx::SizeProperty>("viewSize");
    std::vector<obx::node> nodes;
    obx::node n;
    forEach (n, quotient->getAllNodes())
      nodes.push_back(n);
    auto overlap = [&](obx::node a, obx::node b) {
      const obx::Coord pa = layout->getNodeValue(a), pb = layout->getNodeValue(b);
      const obx::Size sa = sizes->getNodeValue(a), sb = sizes->getNodeValue(b);
      return std::abs(pa[0] - pb[0]) * 2 < sa[0] + sb[0] && std::abs(pa[1] - pb[1]) * 2 < sa[1] + sb[1];
    };
    bool overlapping = false;
    for (size_t i = 0; i < nodes.size() && !overlapping; ++i)
      for (size_t j = i + 1; j < nodes.size() && !overlapping; ++j)
        overlapping = overlap(nodes[i], nodes[j]);
    if (!overlapping)
      return;
    std::stable_sort(nodes.begin(), nodes.end(),
                     [&](obx::node a, obx::node b) { return sizes->getNodeValue(a)[1] > sizes->getNodeValue(b)[1]; });
    double area = 0;
    for (obx::node v : nodes)
      area += double(sizes->getNodeValue(v)[0] + 20) * (sizes->getNodeValue(v)[1] + 20);
    const double rowWidth = std::max(1.3 * std::sqrt(area), double(sizes->getNodeValue(nodes[0])[0]));
    double x = 0, y = 0, rowHeight = 0;
    for (obx::node v : nodes) {
      const obx::Size s = sizes->getNodeValue(v);
      if (x > 0 && x + s[0] > rowWidth) {
        x = 0;
        y -= rowHeight + 20;
        rowHeight = 0;
      }
      layout->setNodeValue(v, obx::Coord(float(x + s[0] / 2), float(y - s[1] / 2), 0));
      x += s[0] + 20;
      rowHeight = std::max(rowHeight, double(s[1]));
    }
    obx::edge e;
    forEach (e, quotient->getAllEdges())
      layout->setEdgeValue(e, std::vector<obx::Coord>());
  }

  /// Shows the window and waits for its first frame.
  bool showNow() {
    show();
    return QTest::qWaitForWindowExposed(this);
  }

  // --- What the view shows ------------------------------------------------------------------
  obx::GraphProperty *metaGraphs() const {
    return dynamic_cast<obx::GraphProperty *>(graph->getRootGraph()->getProperty("viewMetaGraph"));
  }
  obx::Graph *inner(obx::node n) const {
    obx::GraphProperty *m = metaGraphs();
    return m != nullptr ? m->getNodeValue(n) : nullptr;
  }
  std::string id(obx::node n) const {
    return graph->getRootGraph()->getProperty<obx::StringProperty>("id")->getNodeValue(n);
  }
  /// The widget point of the centre of a node of the displayed graph.
  QPoint centre(obx::node n) const {
    obx::Coord p = viewGraphWidget->worldToWidget(graph->getProperty<obx::LayoutProperty>("viewLayout")->getNodeValue(n));
    return QPoint(int(p[0] + 0.5), int(p[1] + 0.5));
  }
  /// Whether a click at the node's centre reaches that node.
  bool pickable(obx::node n) {
    obx::ElementType type;
    obx::node picked;
    obx::edge e;
    const QPoint at = centre(n);
    return QRect(QPoint(0, 0), viewGraphWidget->size()).contains(at) &&
           viewGraphWidget->doSelect(at.x(), at.y(), type, picked, e) && type == obx::NODE && picked == n;
  }
  /// Nodes of the displayed graph that a click at their centre reaches, meta-nodes or not.
  std::vector<obx::node> pickableNodes(bool metaNodes) {
    std::vector<obx::node> out;
    obx::node n;
    forEach (n, graph->getAllNodes())
      if ((inner(n) != nullptr) == metaNodes && pickable(n))
        out.push_back(n);
    return out;
  }

  // --- A person's mouse -----------------------------------------------------------------------
  void click(obx::node n, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(viewGraphWidget, Qt::LeftButton, modifiers, centre(n));
  }
  void click(QPoint at) { QTest::mouseClick(viewGraphWidget, Qt::LeftButton, Qt::NoModifier, at); }
  /// A drag with the left button, through the midpoint (QTest's moves carry no held button).
  void drag(QPointF from, QPointF to) {
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
      QMouseEvent event(type, at, viewGraphWidget->mapToGlobal(at), button, held, Qt::NoModifier);
      QApplication::sendEvent(viewGraphWidget, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  /// One wheel notch (vertical, or horizontal), answering whether the view's filters took it.
  bool wheel(bool vertical = true, int notches = 1) {
    const QPointF at(viewGraphWidget->width() / 2.0, viewGraphWidget->height() / 2.0);
    const QPoint delta = vertical ? QPoint(0, 120 * notches) : QPoint(120 * notches, 0);
    QWheelEvent event(at, viewGraphWidget->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    return eventFilter(viewGraphWidget, &event);
  }
};

/// How many pixels of two frames differ (all of them when their sizes differ).
inline int differingPixels(const QImage &a, const QImage &b) {
  if (a.size() != b.size())
    return a.width() * a.height();
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      count += a.pixel(x, y) != b.pixel(x, y);
  return count;
}

} // namespace drawn
#endif
