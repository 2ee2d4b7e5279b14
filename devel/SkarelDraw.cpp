// Drawing the network in the main window: the view-pathways dialog, then the road of its answer
// (reload of the working copy after an earlier drawing, "Fit to label" and "Unfolding2", the
// tree of meta-levels, edge bends trimmed at the node boxes, the quotient graph shown and every
// drawn node mapped to its top-level node).
//
// A drawing after the first starts from the working copy written at File Open: it is read back
// into a new graph before anything changes, so that a copy that cannot be read leaves the open
// network and its drawing as they were. The drawn network it replaces is released once the view
// and the panel have let go of it.
#include <QComboBox>
#include <QPointer>
#include <QStatusBar>
#include <cmath>
#include <memory>
#include <vector>

#include "ApplicationCursor.h"
#include "RetiredNetwork.h"
#include "SavedDrawing.h"
#include "Skarel.h"
#include "ViewPathwaysForm.h"
#include <ombrix/DataSetKeys.h>
#include <ombrix/ForEach.h>
#include <ombrix/widgets/GWOverviewWidget.h>
#include <ombrix/widgets/GlGraphWidget.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphFile.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>

using namespace obx;

namespace {
const int statusTime = 2000;

QString fromUtf8(const std::string &text) { return QString::fromUtf8(text.data(), int(text.size())); }
} // namespace

void Skarel::drawNetwork() {
  if (!file_opened || graph == nullptr)
    return;
  // A new dialog each time.
  closePathwaysDialog();
  viewPathways = new ViewPathwaysForm(this, nullptr, Qt::WindowFlags());
  viewPathways->initPathways(list);
  connect(viewPathways, &ViewPathwaysForm::display, this, &Skarel::view);
  viewPathways->show();
}

void Skarel::view(const QString &text) {
  if (!file_opened || graph == nullptr)
    return;
  // Only the dialog made last is answered: one it replaced, or one whose answer was already
  // drawn (a second "&Ok" before it closed), is let go.
  auto *asking = qobject_cast<ViewPathwaysForm *>(sender());
  if (asking != nullptr && asking != viewPathways)
    return;
  closePathwaysDialog();

  if (g_drawn) {
    Graph *reloaded = reloadWorkingCopy();
    if (reloaded == nullptr)
      return;
    adoptReloadedNetwork(reloaded);
  }

  setApplicationCursor(Qt::WaitCursor);
  dataSet.set(dataSetKeys::pathways.name, text.toUtf8().toStdString());
  drawGraph();
  setCurrentGraph();
  if (quotient == nullptr)
    statusBar()->showMessage("File Open abandoned : graph not drawn", statusTime);
  else
    showQuotient();
  // A new drawing is looked at first: the mode of the one it replaces, or of the network before
  // its drawing, would act on nodes the user has not yet seen.
  navigateNewNetwork();
  // With no quotient graph nothing is shown to navigate or save until the next File Open.
  graph = quotient;
}

void Skarel::closePathwaysDialog() {
  if (viewPathways == nullptr)
    return;
  viewPathways->close();
  // It may be emitting the signal that brought us here: it goes once its signals are over.
  viewPathways->deleteLater();
  viewPathways = nullptr;
}

Graph *Skarel::reloadWorkingCopy() {
  setApplicationCursor(Qt::WaitCursor);
  std::string error;
  Graph *reloaded = nullptr;
  if (workingCopy.empty())
    error = "no working copy was kept";
  else
    reloaded = loadGraph(workingCopy, &error);
  if (reloaded != nullptr)
    return reloaded;
  setApplicationCursor(modeCursor());
  if (error.empty())
    error = "it cannot be read";
  reportFailure("Draw network failed: working copy unreadable", "Dravon -- Draw network",
                QString("Cannot read back the working copy\n'%1':\n%2\nThe drawing shown is kept; open the "
                        "network again to draw it anew.")
                    .arg(fromUtf8(workingCopy), fromUtf8(error)));
  return nullptr;
}

void Skarel::adoptReloadedNetwork(Graph *reloaded) {
  // The drawn network; released when this goes, after the view and the panel.
  RetiredNetwork retired;
  retireShownNetwork(retired);
  graph = shownRoot = reloaded;
  showNetwork();
  overviewGraphWidget->setObservedView(viewGraphWidget);
  // The identifier index and the input graph stay valid: the copy keeps the node identifiers.
  addPathways();
}

void Skarel::drawGraph() {
  // The spread that showed the network before its drawing is not part of it.
  if (graph->hasLocalProperty(savedDrawing::spreadLayoutName)) {
    GlGraphRenderingParameters parameters = viewGraphWidget->getRenderingParameters();
    parameters.setLayoutName("viewLayout");
    viewGraphWidget->setRenderingParameters(parameters);
    graph->removeLocalProperty(savedDrawing::spreadLayoutName);
  }
  std::string errorText;
  SizeProperty *sizes = graph->getProperty<SizeProperty>("viewSize");
  graph->computeProperty("Fit to label", sizes, errorText);
  clusterizeGraph(graph, errorText, &dataSet, "Unfolding2");
  g_drawn = true;
}

void Skarel::setCurrentGraph() {
  quotient = planar = nullptr;
  Graph *sub;
  forEach (sub, graph->getDirectSubGraphs()) {
    std::string name;
    DataSet attributes = sub->getAttributeSet();
    attributes.get("name", name);
    if (name == dataSetKeys::quotientSubGraph)
      quotient = sub;
    else if (name == dataSetKeys::planarSubGraph)
      planar = sub;
  }
  buildTreeHierarchy();
}

void Skarel::showQuotient() {
  checkBends();
  presentQuotient();
}

void Skarel::presentQuotient() {
  GlGraphRenderingParameters parameters = viewGraphWidget->getRenderingParameters();
  parameters.setGraph(quotient);
  DataSet displaying;
  if (dataSet.get(dataSetKeys::displaying, displaying))
    parameters.setParameters(displaying);
  viewGraphWidget->setRenderingParameters(parameters);
  overviewGraphWidget->setObservedView(viewGraphWidget);
  viewGraphWidget->centerScene();
  viewGraphWidget->draw();
  buildMapping(quotient->getAllNodes(), node_mapping,
               dynamic_cast<GraphProperty *>(quotient->getProperty("viewMetaGraph")), node());
}

void Skarel::checkBends() {
  if (quotient == nullptr)
    return;
  LayoutProperty *layout = quotient->getProperty<LayoutProperty>("viewLayout");
  SizeProperty *sizes = quotient->getProperty<SizeProperty>("viewSize");
  edge e;
  forEach (e, quotient->getAllEdges()) {
    std::vector<Coord> bends = layout->getEdgeValue(e);
    if (bends.empty())
      continue;
    const node s = quotient->getEdgeSource(e), t = quotient->getEdgeTarget(e);
    const Coord ps = layout->getNodeValue(s), pt = layout->getNodeValue(t);
    const Size ss = sizes->getNodeValue(s), st = sizes->getNodeValue(t);
    if (bends.size() > 1 && inside2DBox(ps, ss, bends[1]))
      bends.erase(bends.begin());
    if (bends.size() > 1 && inside2DBox(pt, st, bends[bends.size() - 2]))
      bends.pop_back();
    if (!inside2DBox(ps, ss, bends.front()))
      bends.insert(bends.begin(), ps);
    updateBend(ps, ss, bends.front(), bends.size() > 1 ? bends[1] : pt);
    if (!inside2DBox(pt, st, bends.back()))
      bends.push_back(pt);
    updateBend(pt, st, bends.back(), bends.size() > 1 ? bends[bends.size() - 2] : ps);
    layout->setEdgeValue(e, bends);
  }
  viewGraphWidget->draw();
}

bool Skarel::inside2DBox(const Coord &center, const Size &size, const Coord &p) {
  const double halfWidth = double(size.getW()) / 2, halfHeight = double(size.getH()) / 2;
  const double x = p.getX(), y = p.getY();
  return !(double(center.getX()) - halfWidth > x || x > double(center.getX()) + halfWidth ||
           double(center.getY()) - halfHeight > y || y > double(center.getY()) + halfHeight);
}

void Skarel::updateBend(const Coord &center, const Size &size, Coord &bend, const Coord &other) {
  (void)center;
  Coord d = other - bend;
  const float length = std::sqrt(d.getX() * d.getX() + d.getY() * d.getY() + d.getZ() * d.getZ());
  if (!(length > 0) || !std::isfinite(length))
    return;
  d = d / length;
  d.setX(size.getW() / 2 * d.getX());
  d.setY(size.getH() / 2 * d.getY());
  bend = bend + d;
}

void Skarel::buildMapping(Iterator<node> *nodes, MutableContainer<node> &mapping, GraphProperty *metaGraphs,
                          node top) {
  // One level per graph being walked, deepest last, as a recursion through the meta-nodes would.
  struct Level {
    Graph *graph;
    std::unique_ptr<Iterator<node>> nodes;
    GraphProperty *metaGraphs;
    node top;
  };
  std::vector<Level> levels;
  levels.push_back(Level{nullptr, std::unique_ptr<Iterator<node>>(nodes), metaGraphs, top});
  while (!levels.empty()) {
    Level &level = levels.back();
    if (level.nodes == nullptr || !level.nodes->hasNext()) {
      levels.pop_back();
      continue;
    }
    const node n = level.nodes->next();
    mapping.set(n.id, level.top.isValid() ? level.top : n);
    Graph *inner = level.metaGraphs != nullptr ? level.metaGraphs->getNodeValue(n) : nullptr;
    if (inner == nullptr)
      continue;
    // A sub-graph already being walked above (a meta-node inside its own sub-graph) would never end.
    bool walking = false;
    for (const Level &above : levels)
      walking = walking || above.graph == inner;
    if (walking)
      continue;
    const node innerTop = mapping.get(n.id);
    levels.push_back(Level{inner, std::unique_ptr<Iterator<node>>(inner->getAllNodes()),
                           dynamic_cast<GraphProperty *>(inner->getProperty("viewMetaGraph")), innerTop}); // invalidates `level`
  }
}
