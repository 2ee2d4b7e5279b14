// Navigation and selection in the main view: the six interaction modes of the button strip, the
// event filter that picks the node under the pointer and acts by mode, going into a meta-node,
// out of it and to the top level, unselecting, the pathways table, and the walks that select,
// find and clear nodes through the nesting of meta-nodes.
//
// Walks over the nesting of meta-nodes use explicit stacks (a drawing may nest deeply) and walk
// each sub-graph once per call, even when a walk starts at the root graph, which holds every
// meta-node of every level.
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QWheelEvent>
#include <iostream>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "ApplicationCursor.h"
#include "Skarel.h"
#include <ombrix/BooleanProperty.h>
#include <ombrix/widgets/ElementPropertiesWidget.h>
#include <ombrix/ForEach.h>
#include <ombrix/widgets/GWOverviewWidget.h>
#include <ombrix/widgets/GlGraphWidget.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/widgets/MouseNKeysNavigator.h>
#include <ombrix/widgets/MouseSelectionEditor.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

using namespace obx;

namespace {

// The size every edge gets back when a selection is cleared, small next to the Size(5, 5, 8) that
// edgesSel gives a highlighted edge.
const Size plainEdge(0.1f, 0.1f, 8);

/// The meta-node property that g sees, or null (never made here: a graph without one has no
/// meta-node).
GraphProperty *metaGraphsOfGraph(Graph *g) { return dynamic_cast<GraphProperty *>(g->getProperty("viewMetaGraph")); }

/// The sub-graph of n in the meta-node property, or null for an ordinary node.
Graph *innerGraphOf(GraphProperty *metaGraphs, node n) {
  return metaGraphs != nullptr ? metaGraphs->getNodeValue(n) : nullptr;
}

/// Calls visit(graph) for g and then for every sub-graph of a meta-node nested in it at any
/// depth, depth first in each graph's node order; each graph once.
template <class Visit> void forEachNestedGraph(Graph *g, Visit visit) {
  // Seeding seen with g means a meta-node whose sub-graph is g, or a sub-graph reached twice,
  // can't make the walk go round or repeat a graph.
  std::unordered_set<Graph *> seen{g};
  std::vector<Graph *> pending{g};
  while (!pending.empty()) {
    Graph *current = pending.back();
    pending.pop_back();
    visit(current);
    GraphProperty *metaGraphs = metaGraphsOfGraph(current);
    if (metaGraphs == nullptr)
      continue;
    // Children are gathered first and pushed in reverse, so the next pop takes the first meta-node
    // in node order. With meta-nodes A then B in current, A's sub-graph and everything below it
    // are visited before B's.
    std::vector<Graph *> inner;
    node n;
    forEach (n, current->getAllNodes()) {
      Graph *s = innerGraphOf(metaGraphs, n);
      // A sub-graph is marked seen when found, so one held by two meta-nodes is walked only once,
      // from the level that found it first.
      if (s != nullptr && seen.insert(s).second)
        inner.push_back(s);
    }
    pending.insert(pending.end(), inner.rbegin(), inner.rend());
  }
}

std::string textOf(const QString &text) { return text.toUtf8().toStdString(); }

} // namespace

// --- Modes ----------------------------------------------------------------------------------

Qt::CursorShape Skarel::modeCursor() const {
  // enterMode sets at most one mode flag, so only one branch applies. With none set, as in
  // navigation, the pointing hand shows.
  if (go_inside)
    return Qt::ArrowCursor;
  if (select_mode || select_neighbor || select_paths_node || move_mode)
    return Qt::CrossCursor;
  return Qt::PointingHandCursor;
}

void Skarel::enterMode(GWInteractor *interactor, bool filter, bool *flag) {
  // The filter is removed first, so a mode entered without it leaves the view unfiltered even when
  // the previous mode had installed it.
  viewGraphWidget->removeEventFilter(this);
  viewGraphWidget->resetInteractors(interactor);
  if (filter)
    viewGraphWidget->installEventFilter(this);
  // Every flag is cleared before the chosen one is set, so pickedNode and the cursor see only the
  // new mode.
  go_inside = select_neighbor = select_mode = move_mode = select_paths_node = false;
  if (flag != nullptr)
    *flag = true;
  setApplicationCursor(modeCursor());
  // Whichever way the mode was entered (its button, an action, a new network), the strip shows
  // it; the exclusive group switches the other mode buttons off.
  const std::pair<bool *, QPushButton *> buttons[] = {{nullptr, graphNavigateButton},
                                                      {&go_inside, goInsideButton},
                                                      {&select_mode, selectNodeButton},
                                                      {&select_neighbor, selectNeighborButton},
                                                      {&select_paths_node, selectNodeAndPathwaysButton},
                                                      {&move_mode, moveNodeButton}};
  // The null entry pairs navigation with its button: a null flag, from graphNavigate or
  // navigateNewNetwork, checks graphNavigateButton.
  for (const auto &[modeFlag, button] : buttons)
    if (modeFlag == flag)
      button->setChecked(true);
}

// Navigation without the filter: clicks and wheel turns go straight to the view's navigator, and
// no node is picked.
void Skarel::graphNavigate() {
  enterMode(new MouseNKeysNavigator(), false, nullptr);
  selected_node = node();
}

void Skarel::navigateNewNetwork() {
  // The same navigator, but with the filter installed. With every mode flag cleared, pickedNode
  // and wheelOverPathways both answer false, so events still reach the view.
  enterMode(new MouseNKeysNavigator(), true, nullptr);
  selected_node = node();
}

void Skarel::goInside() { enterMode(nullptr, true, &go_inside); }

void Skarel::selectNode() { enterMode(nullptr, true, &select_mode); }

void Skarel::neighborSelection() { enterMode(nullptr, true, &select_neighbor); }

void Skarel::selectNodeAndPathways() { enterMode(nullptr, true, &select_paths_node); }

// The only mode that pairs a mode flag with an interactor, the selection editor.
void Skarel::moveNode() { enterMode(new MouseSelectionEditor(), true, &move_mode); }

// --- The event filter -----------------------------------------------------------------------

bool Skarel::eventFilter(QObject *watched, QEvent *event) {
  // Events of other watched objects go to the base class's filter.
  if (watched != viewGraphWidget)
    return skarel::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonRelease) {
    auto *release = static_cast<QMouseEvent *>(event);
    // Returning false lets the view handle the release as usual, so other buttons and an empty
    // view behave as they normally do.
    if (release->button() != Qt::LeftButton || graph == nullptr)
      return false;
    const QPoint at = release->position().toPoint();
    ElementType type = NODE;
    node n;
    edge e;
    // Only a hit on a valid node goes on; a release over an edge or over empty space is left to
    // the view.
    if (!viewGraphWidget->doSelect(at.x(), at.y(), type, n, e) || type != NODE || !n.isValid())
      return false;
    // What pickedNode answers decides whether the view still sees the release.
    return pickedNode(n, release);
  }
  if (event->type() == QEvent::Wheel)
    return wheelOverPathways(static_cast<QWheelEvent *>(event));
  return false;
}

bool Skarel::pickedNode(node n, QMouseEvent *release) {
  GraphProperty *metaGraphs = metaGraphsOfGraph(graph);
  Graph *inner = innerGraphOf(metaGraphs, n);

  // Going inside works only on a meta-node. The view then shows its sub-graph, and graph becomes
  // that level for later picks, goOutside and unselect.
  if (go_inside) {
    if (inner == nullptr)
      return false;
    graph = inner;
    showInView(graph);
    return true;
  }

  if (select_mode) {
    selected_node = n;
    pathwayslineEdit->clear();
    // Only a meta-node's name is shown; an ordinary node leaves the line edit empty.
    if (inner != nullptr) {
      const std::string name = graph->getProperty<StringProperty>("name")->getNodeValue(n);
      if (!name.empty())
        pathwayslineEdit->setText(QString::fromUtf8(name.data(), int(name.size())));
    }
    // Control alone adds the node to the selection; anything else replaces it.
    const bool adding = release->modifiers() == Qt::ControlModifier && release->buttons() == Qt::NoButton;
    BooleanProperty *selection = graph->getProperty<BooleanProperty>("viewSelection");
    // Replacing clears only the shown level's selection and edge sizes; the levels nested below
    // keep theirs.
    if (!adding) {
      selection->setAllNodeValue(false);
      selection->setAllEdgeValue(false);
      graph->getProperty<SizeProperty>("viewSize")->setAllEdgeValue(plainEdge);
    }
    nodesProperties->setCurrentNode(graph, n);
    nodesProperties->setCurrentListedProperties(*properties);
    selection->setNodeValue(n, true);
    viewGraphWidget->draw();
    return true;
  }

  if (select_neighbor) {
    // Neighbours are looked up in the root graph of the quotient, so this needs a drawn network.
    if (!g_drawn || quotient == nullptr)
      return false;
    Graph *network = quotient->getRootGraph();
    GraphProperty *networkMetaGraphs = metaGraphsOfGraph(network);
    StringProperty *ids = network->getProperty<StringProperty>("id");
    std::vector<std::string> identifiers;
    std::vector<node> found;
    recursiveUnselect(quotient);
    // Meta-nodes are left out: only ordinary neighbours in the network are collected.
    auto ordinaryNeighbours = [&](node v, auto take) {
      node w;
      forEach (w, network->getAllNeighbours(v))
        if (innerGraphOf(networkMetaGraphs, w) == nullptr)
          take(w);
    };
    if (inner != nullptr) {
      MutableContainer<bool> marks;
      marks.setAll(false);
      // marks is indexed by node number, so the nodes marked inside the sub-graphs are then found
      // in the network by the same numbers.
      recursiveSelect(inner, marks);
      std::vector<node> marked;
      std::unordered_set<node> isMarked;
      auto mark = [&](node v) {
        if (isMarked.insert(v).second)
          marked.push_back(v);
      };
      node v;
      forEach (v, network->getAllNodes())
        if (marks.get(v.id))
          mark(v);
      // marked grows as neighbours are added, so the count is taken first and only nodes inside
      // the meta-node are expanded. Example: 3 inside nodes with 2 new neighbours give 5 marked
      // nodes and 3 expansions.
      const size_t inside = marked.size();
      for (size_t i = 0; i < inside; ++i)
        ordinaryNeighbours(marked[i], mark);
      for (node m : marked)
        identifiers.push_back(ids->getNodeValue(m));
    } else {
      // An ordinary node is selected at the shown level and starts found itself, since only its
      // neighbours' identifiers are searched.
      graph->getProperty<BooleanProperty>("viewSelection")->setNodeValue(n, true);
      ordinaryNeighbours(n, [&](node w) { identifiers.push_back(ids->getNodeValue(w)); });
      found.push_back(n);
    }
    // Every ordinary node whose identifier was collected is selected at every level and added to
    // found. edgesSel then widens the edges between found nodes that are joined in the network.
    recursiveFind(quotient, identifiers, found);
    edgesSel(found);
    viewGraphWidget->draw();
    return true;
  }

  if (select_paths_node) {
    // Pathways are looked up for ordinary nodes only; a meta-node passes the release on.
    if (!g_drawn || quotient == nullptr || inner != nullptr)
      return false;
    recursiveUnselect(quotient);
    graph->getProperty<BooleanProperty>("viewSelection")->setNodeValue(n, true);
    selected_node = n;
    viewGraphWidget->draw();
    // computePaths resets the pathway cursor, so the first wheel turn after a pick shows the first
    // pathway that holds n.
    computePaths(n);
    return true;
  }

  if (move_mode && selected_node.isValid()) {
    std::cerr << "move" << std::endl;
    viewGraphWidget->draw();
  }
  return false;
}

bool Skarel::wheelOverPathways(QWheelEvent *wheel) {
  // The wheel steps through pathways only after a node was picked in pathway mode; otherwise it
  // goes to the view as usual.
  if (!select_paths_node || !selected_node.isValid() || !g_drawn || quotient == nullptr)
    return false;
  if (wheel->angleDelta().y() == 0)
    return true; // a horizontal wheel does nothing
  Graph *network = quotient->getRootGraph();
  // Each vertical turn, up or down alike, clears everything and shows the next pathway.
  // getNodesToHighlight takes pathways[currentPath] and advances it, wrapping to 0, so with 3
  // pathways successive turns show 0, 1, 2, 0.
  recursiveUnselect(network);
  getNodesToHighlight();
  StringProperty *ids = network->getProperty<StringProperty>("id");
  std::vector<std::string> identifiers;
  // Pathway nodes are kept only when the network holds them, since the pathways come from
  // inputGraph.
  for (node n : node_to_highlight)
    if (network->hasNode(n))
      identifiers.push_back(ids->getNodeValue(n));
  std::vector<node> found;
  recursiveFind(quotient, identifiers, found);
  edgesSel(found);
  viewGraphWidget->draw();
  return true;
}

// --- Walks through the nesting of meta-nodes ------------------------------------------------

void Skarel::recursiveFind(Graph *g, const std::vector<std::string> &identifiers, std::vector<node> &found) {
  if (g == nullptr || identifiers.empty())
    return;
  // How many times each identifier is listed: a node equal to k of them is appended k times.
  std::unordered_map<std::string, unsigned> wanted;
  for (const std::string &id : identifiers)
    ++wanted[id];
  forEachNestedGraph(g, [&](Graph *level) {
    GraphProperty *metaGraphs = metaGraphsOfGraph(level);
    StringProperty *ids = level->getProperty<StringProperty>("id");
    BooleanProperty *selection = level->getProperty<BooleanProperty>("viewSelection");
    node n;
    forEach (n, level->getAllNodes()) {
      // Meta-nodes are skipped: only ordinary nodes are selected and returned.
      if (innerGraphOf(metaGraphs, n) != nullptr)
        continue;
      auto listed = wanted.find(ids->getNodeValue(n));
      if (listed == wanted.end())
        continue;
      selection->setNodeValue(n, true);
      // Example: identifiers a, a, b give a count of 2 for a and 1 for b, so a node with id a is
      // appended twice, and twice more for each further level that holds it.
      found.insert(found.end(), listed->second, n);
    }
  });
}

// marks is only ever set, never cleared, so the caller starts it all false.
void Skarel::recursiveSelect(Graph *g, MutableContainer<bool> &marks) {
  if (g == nullptr)
    return;
  forEachNestedGraph(g, [&](Graph *level) {
    GraphProperty *metaGraphs = metaGraphsOfGraph(level);
    node n;
    forEach (n, level->getAllNodes())
      if (innerGraphOf(metaGraphs, n) == nullptr)
        marks.set(n.id, true);
  });
}

void Skarel::recursiveUnselect(Graph *g) {
  // The line edit is cleared even when g is null.
  pathwayslineEdit->clear();
  if (g == nullptr)
    return;
  forEachNestedGraph(g, [](Graph *level) {
    BooleanProperty *selection = level->getProperty<BooleanProperty>("viewSelection");
    // Node selections, edge selections and edge widths are reset at every level, undoing what both
    // pickedNode and edgesSel wrote.
    selection->setAllNodeValue(false);
    selection->setAllEdgeValue(false);
    level->getProperty<SizeProperty>("viewSize")->setAllEdgeValue(plainEdge);
  });
}

// Answers the level, searched from g downwards, that has a meta-node whose sub-graph is the shown
// graph. It answers null when no such level is found or when g or graph is null.
Graph *Skarel::findGraphFather(Graph *g) {
  if (g == nullptr || graph == nullptr)
    return nullptr;
  // Depth first in node order: a meta-node of the level being walked is checked before the
  // levels below it.
  struct Level {
    Graph *graph;
    GraphProperty *metaGraphs;
    // Each level keeps its own iterator, so when a deeper level is finished the walk resumes at
    // the next node of the level above.
    std::unique_ptr<Iterator<node>> nodes;
  };
  std::unordered_set<Graph *> seen{g};
  std::vector<Level> levels;
  levels.push_back({g, metaGraphsOfGraph(g), std::unique_ptr<Iterator<node>>(g->getAllNodes())});
  while (!levels.empty()) {
    // The reference is taken afresh on each pass because push_back below may move the vector's
    // elements.
    Level &level = levels.back();
    if (!level.nodes->hasNext()) {
      levels.pop_back();
      continue;
    }
    Graph *inner = innerGraphOf(level.metaGraphs, level.nodes->next());
    if (inner == nullptr)
      continue;
    // When the shown graph sits in more than one meta-node, the first match in this order wins.
    if (inner == graph)
      return level.graph;
    if (seen.insert(inner).second)
      levels.push_back({inner, metaGraphsOfGraph(inner), std::unique_ptr<Iterator<node>>(inner->getAllNodes())});
  }
  return nullptr;
}

void Skarel::computePaths(node n) {
  // The pathways of an earlier pick are dropped even when inputGraph is null.
  pathways.clear();
  currentPath = 0;
  if (inputGraph == nullptr)
    return;
  Graph *pathway;
  // Only direct sub-graphs of inputGraph count as pathways, kept in their order; nested sub-graphs
  // are not looked at.
  forEach (pathway, inputGraph->getDirectSubGraphs())
    if (pathway->hasNode(n))
      pathways.push_back(pathway);
}

// --- Navigation slots -----------------------------------------------------------------------

void Skarel::showInView(Graph *g) {
  // The rendering parameters are copied, changed and written back, so only the shown graph
  // changes; the overview is then pointed at the view again.
  GlGraphRenderingParameters parameters = viewGraphWidget->getRenderingParameters();
  parameters.setGraph(g);
  viewGraphWidget->setRenderingParameters(parameters);
  overviewGraphWidget->setObservedView(viewGraphWidget);
  viewGraphWidget->centerScene();
  viewGraphWidget->draw();
}

void Skarel::goTopLevel() {
  if (!g_drawn || quotient == nullptr)
    return;
  graph = quotient;
  showInView(graph);
}

void Skarel::goOutside() {
  if (!file_opened || !g_drawn || quotient == nullptr || graph == nullptr || graph == quotient)
    return;
  // The search starts at the top level, so the parent is found however deep the shown graph is.
  // When none is found, the view stays as it is.
  Graph *father = findGraphFather(quotient);
  if (father == nullptr)
    return;
  graph = father;
  showInView(graph);
}

void Skarel::unselect() {
  if (!file_opened || !g_drawn || graph == nullptr)
    return;
  // Only the shown level and the levels nested in it are cleared, not the levels above it.
  recursiveUnselect(graph);
  nodesProperties->setCurrentListedProperties(QStringList());
  selected_node = node();
  viewGraphWidget->draw();
}

void Skarel::selectPathways(int row, int column) {
  if (!g_drawn || graph == nullptr || quotient == nullptr)
    return;
  // unselect does nothing before a file is opened, yet the search below still runs.
  unselect();
  QTableWidgetItem *cell = pathwaysTable->item(row, column);
  if (cell == nullptr || inputGraph == nullptr)
    return;
  const std::string name = textOf(cell->text());
  std::vector<std::string> identifiers;
  Graph *pathway;
  // Every direct sub-graph with the cell's name adds its nodes' identifiers, so an identifier
  // listed by two of them makes recursiveFind append its node twice.
  forEach (pathway, inputGraph->getDirectSubGraphs()) {
    if (pathway->getName() != name)
      continue;
    StringProperty *ids = pathway->getProperty<StringProperty>("id");
    node n;
    forEach (n, pathway->getAllNodes())
      identifiers.push_back(ids->getNodeValue(n));
    pathwayslineEdit->setText(cell->text());
  }
  std::vector<node> found;
  // The search starts at the root graph of the quotient rather than at the quotient itself.
  recursiveFind(quotient->getRootGraph(), identifiers, found);
  edgesSel(found);
  viewGraphWidget->draw();
}
