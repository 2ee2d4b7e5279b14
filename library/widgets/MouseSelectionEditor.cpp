/*
 * Lets the user drag the selected nodes of a GlGraphWidget's graph with the left button. A press
 * on a selected node starts the drag, and each move shifts every selected node, and the bends of
 * edges with both ends selected, by the pointer's world-space motion. The selection comes from
 * "viewSelection" and positions from the layout named in the view's rendering parameters. Without
 * a graph or either property, events are declined and any drag under way is dropped.
 */
#include <ombrix/widgets/MouseSelectionEditor.h>

#include <QMouseEvent>

#include <ombrix/BooleanProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/widgets/GlGraphWidget.h>
#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/Observable.h>

using namespace obx;

bool MouseSelectionEditor::eventFilter(QObject *watched, QEvent *event) {
  auto *view = dynamic_cast<GlGraphWidget *>(watched);
  if (view == nullptr)
    return false;
  QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
    return false;
  auto *mouse = static_cast<QMouseEvent *>(event);
  Graph *graph = view->getGraph();
  if (graph == nullptr) {
    dragging = false;
    return false;
  }
  auto *selection = dynamic_cast<BooleanProperty *>(graph->getProperty("viewSelection"));
  auto *layout = dynamic_cast<LayoutProperty *>(graph->getProperty(view->getRenderingParameters().getLayoutName()));
  if (selection == nullptr || layout == nullptr) {
    dragging = false;
    return false;
  }
  double x = mouse->position().x(), y = mouse->position().y();

  if (type == QEvent::MouseButtonPress) {
    if (mouse->button() != Qt::LeftButton)
      return false;
    ElementType kind;
    node n;
    edge e;
    // Only a press on a node that is already selected starts a drag. Anything else goes on to
    // other handlers, such as a pan navigator.
    if (!view->doSelect(int(x), int(y), kind, n, e) || kind != NODE || !selection->getNodeValue(n))
      return false;
    // The press is mapped onto the plane at the node's depth, and later moves reuse that depth
    // through last[2].
    if (!view->widgetToWorld(x, y, layout->getNodeValue(n)[2], last))
      return false;
    dragging = true;
    return true;
  }
  if (!dragging)
    return false;
  if (type == QEvent::MouseButtonRelease) {
    if (mouse->button() == Qt::LeftButton)
      dragging = false;
    // Every release during a drag is consumed, but only the left button's release ends it.
    return true;
  }
  Coord now;
  // A point that cannot be mapped skips this move but keeps the drag going.
  if (!view->widgetToWorld(x, y, last[2], now))
    return true;
  // The shift is measured from the previous mapped point, not from the press, so each move adds
  // only its own step.
  Coord shift = now - last;
  last = now;
  // Holding observers around both loops groups the notifications for all moved nodes and bends.
  Observable::holdObservers();
  node n;
  forEach (n, graph->getAllNodes())
    if (selection->getNodeValue(n))
      layout->setNodeValue(n, layout->getNodeValue(n) + shift);
  edge e;
  forEach (e, graph->getAllEdges()) {
    if (!selection->getNodeValue(graph->getEdgeSource(e)) || !selection->getNodeValue(graph->getEdgeTarget(e)))
      continue;
    std::vector<Coord> bends = layout->getEdgeValue(e);
    // Straight edges have no bends to shift.
    if (bends.empty())
      continue;
    for (Coord &b : bends)
      b += shift;
    layout->setEdgeValue(e, bends);
  }
  Observable::unholdObservers();
  view->draw();
  return true;
}
