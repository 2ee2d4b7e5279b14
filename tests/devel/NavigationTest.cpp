// Navigation and selection in the drawn network: the six modes of the button strip, going into
// and out of meta-nodes, the neighbourhood and pathways of a node, the pathways table, unselect,
// and finding nodes by identifier with the Find dialog; under Xvfb, on the textbook model, with
// real mouse and wheel events.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <set>

#include "DrawnWindow.h"
#include "FindMotifForm.h"
#include "IteratorTools.h"
#include <ombrix/BooleanProperty.h>
#include <ombrix/widgets/ElementPropertiesWidget.h>
#include <ombrix/widgets/GWOverviewWidget.h>
#include <ombrix/GraphFile.h>
#include <ombrix/widgets/MouseNKeysNavigator.h>
#include <ombrix/widgets/MouseSelectionEditor.h>

using namespace obx;
using drawn::Window;

namespace {

// The two edge sizes the checks compare against: a selected edge is expected to be wide and any
// other plain, and unselect is expected to put every edge back to plain.
const Size plain(0.1f, 0.1f, 8), wide(5, 5, 8);

/// The textbook model opened and drawn in a shown window.
class DrawnTextbook : public ::testing::Test {
protected:
  // Order matters: the window must be shown before opening, and the file opened before drawing,
  // since the quotient graph only exists once drawNetworkNow has run; a fatal assertion here skips
  // the test body.
  void SetUp() override {
    ASSERT_TRUE(w.showNow());
    w.open(drawn::textbook);
    ASSERT_TRUE(w.file_opened);
    w.drawNetworkNow();
    ASSERT_NE(w.quotient, nullptr);
    // The root graph is fetched because properties read from it are the ones every level shares,
    // so one selection and one size cover nested nodes too.
    network = w.quotient->getRootGraph();
    // One selection and one size for every level, as the drawing leaves them.
    selection = network->getProperty<BooleanProperty>("viewSelection");
    sizes = network->getProperty<SizeProperty>("viewSize");
    // With no local copies on the quotient graph, writes seen through selection and sizes reach
    // the quotient and every meta-node sub-graph alike.
    ASSERT_FALSE(w.quotient->hasLocalProperty("viewSelection"));
    ASSERT_FALSE(w.quotient->hasLocalProperty("viewSize"));
    // Identifiers are what byId and drawnWithIdsOf match on, since pathway nodes belong to the
    // input graph, not to the drawing.
    ids = network->getProperty<StringProperty>("id");
  }

  /// Every node nested in the drawing at any depth (the quotient graph's and its meta-nodes').
  std::set<node> drawnNodes() {
    // The set keeps each node once, so a node reached through two levels is counted once.
    std::set<node> out;
    // Depth-first walk with an explicit stack; a node whose inner graph is not null is a
    // meta-node, and both it and its inside are collected.
    std::vector<Graph *> pending{w.quotient};
    while (!pending.empty()) {
      Graph *g = pending.back();
      pending.pop_back();
      for (node n : drain(g->getAllNodes())) {
        out.insert(n);
        if (Graph *s = w.inner(n))
          pending.push_back(s);
      }
    }
    return out;
  }
  /// The ordinary nodes nested in g at any depth.
  std::set<node> ordinaryInside(Graph *g) {
    // Unlike drawnNodes, meta-nodes are only descended into, never added, so the result holds
    // ordinary nodes only.
    std::set<node> out;
    std::vector<Graph *> pending{g};
    while (!pending.empty()) {
      Graph *level = pending.back();
      pending.pop_back();
      for (node n : drain(level->getAllNodes())) {
        if (Graph *s = w.inner(n))
          pending.push_back(s);
        else
          out.insert(n);
      }
    }
    return out;
  }
  /// The quotient node whose nesting holds n (n itself at the top level).
  node topOf(node n) {
    // Quotient nodes are scanned in order and the first that is n or nests n wins; an invalid node
    // comes back when n is not drawn, and ordinaryInside is recomputed for every meta-node on the
    // way.
    for (node t : drain(w.quotient->getAllNodes()))
      if (t == n || (w.inner(t) != nullptr && ordinaryInside(w.inner(t)).count(n) != 0))
        return t;
    return node();
  }
  std::set<node> selectedNodes() {
    // Because the selection spans every level, nodes nested in meta-nodes are included.
    auto v = drain(selection->getNodesEqualTo(true));
    return std::set<node>(v.begin(), v.end());
  }
  /// The selected edges, each checked to be widened, and every other edge plain.
  std::set<edge> highlighted() {
    std::set<edge> out;
    // Every network edge is visited, not only those of the shown level, so a stale width anywhere
    // fails the check.
    for (edge e : drain(network->getAllEdges())) {
      const bool on = selection->getEdgeValue(e);
      EXPECT_EQ(sizes->getEdgeValue(e), on ? wide : plain) << "edge " << e.id;
      if (on)
        out.insert(e);
    }
    return out;
  }
  edge between(Graph *g, node a, node b) {
    // Tries a to b, then b to a; the result is invalid when the two are not joined in g.
    edge e = g->findEdge(a, b);
    return e.isValid() ? e : g->findEdge(b, a);
  }
  node byId(const std::string &id) {
    // First node in network order with that identifier; an invalid node when none has it.
    for (node n : drain(network->getAllNodes()))
      if (ids->getNodeValue(n) == id)
        return n;
    return node();
  }
  /// The input graph's pathways holding n, in its order.
  std::vector<Graph *> pathwaysOf(node n) {
    // Direct sub-graphs only, kept in the input graph's order, which is the order the pathways
    // mode is expected to step through.
    std::vector<Graph *> out;
    for (Graph *p : drain(w.inputGraph->getDirectSubGraphs()))
      if (p->hasNode(n))
        out.push_back(p);
    return out;
  }
  /// The drawn nodes bearing the identifiers of g's nodes.
  std::set<node> drawnWithIdsOf(Graph *g) {
    // The identifiers are read through g's own "id" property, and only ordinary drawn nodes
    // qualify, so meta-nodes sharing an identifier are left out.
    std::set<std::string> wanted;
    for (node n : drain(g->getAllNodes()))
      wanted.insert(g->getProperty<StringProperty>("id")->getNodeValue(n));
    std::set<node> out;
    for (node n : drawnNodes())
      if (w.inner(n) == nullptr && wanted.count(ids->getNodeValue(n)) != 0)
        out.insert(n);
    return out;
  }

  // Filled in by SetUp; the raw pointers are null until it runs and belong to the graphs, not to
  // the fixture.
  Window w;
  Graph *network = nullptr;
  BooleanProperty *selection = nullptr;
  SizeProperty *sizes = nullptr;
  StringProperty *ids = nullptr;
};

// --- Modes ----------------------------------------------------------------------------------

TEST(Modes, EachButtonSetsItsFlagCursorInteractorAndFilter) {
  // Which interactor the view should hold after a mode button: none, the navigator, or the
  // selection editor.
  enum class Interactor { None, Navigator, Editor };
  Window w;
  ASSERT_TRUE(w.showNow());
  // One row per button click, run in order; a null flag means no mode flag may be set, and "move
  // again" checks the editor comes back after navigation replaced it.
  const struct {
    const char *mode;
    QPushButton *button;
    bool Skarel::*flag;
    Qt::CursorShape cursor;
    Interactor interactor;
    bool filtered;
  } modes[] = {
      {"go inside", w.goInsideButton, &Skarel::go_inside, Qt::ArrowCursor, Interactor::None, true},
      {"select", w.selectNodeButton, &Skarel::select_mode, Qt::CrossCursor, Interactor::None, true},
      {"neighbourhood", w.selectNeighborButton, &Skarel::select_neighbor, Qt::CrossCursor, Interactor::None, true},
      {"pathways", w.selectNodeAndPathwaysButton, &Skarel::select_paths_node, Qt::CrossCursor, Interactor::None, true},
      {"move", w.moveNodeButton, &Skarel::move_mode, Qt::CrossCursor, Interactor::Editor, true},
      {"navigation", w.graphNavigateButton, nullptr, Qt::PointingHandCursor, Interactor::Navigator, false},
      {"move again", w.moveNodeButton, &Skarel::move_mode, Qt::CrossCursor, Interactor::Editor, true},
  };
  // All five mode flags; after each click exactly the row's flag is expected to be true, and none
  // for navigation.
  bool Skarel::*const flags[] = {&Skarel::go_inside, &Skarel::select_mode, &Skarel::select_neighbor,
                                 &Skarel::select_paths_node, &Skarel::move_mode};
  for (const auto &m : modes) {
    SCOPED_TRACE(m.mode);
    // A valid node is planted before each click so the last check shows whether the button dropped
    // it.
    w.selected_node = node(3);
    QTest::mouseClick(m.button, Qt::LeftButton);
    for (bool Skarel::*flag : flags)
      EXPECT_EQ(w.*flag, flag == m.flag);
    // Each mode sets an override cursor, so a null cursor would already be a failure.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), m.cursor);
    const auto &interactors = w.viewGraphWidget->getInteractors();
    if (m.interactor == Interactor::None) {
      EXPECT_TRUE(interactors.empty());
    } else {
      ASSERT_EQ(interactors.size(), 1u);
      if (m.interactor == Interactor::Navigator)
        EXPECT_NE(dynamic_cast<MouseNKeysNavigator *>(interactors[0]), nullptr);
      else
        EXPECT_NE(dynamic_cast<MouseSelectionEditor *>(interactors[0]), nullptr);
    }
    // The counter is reset and a right-click sent at (30, 30); it grows only when the window's
    // filter sits on the view.
    w.viewEventsFiltered = 0;
    QTest::mouseClick(w.viewGraphWidget, Qt::RightButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_EQ(w.viewEventsFiltered > 0, m.filtered);
    // Navigation forgets the node picked last; the other modes keep it.
    EXPECT_EQ(w.selected_node.isValid(), m.flag != nullptr);
  }
}

// --- Select mode ----------------------------------------------------------------------------

TEST_F(DrawnTextbook, SelectModeReplacesOrAddsAndShowsTheNodesValues) {
  // pickableNodes(false) gives ordinary top-level nodes and pickableNodes(true) meta-nodes, as
  // used throughout; named ends as the last meta-node with a non-empty name.
  const std::vector<node> plainNodes = w.pickableNodes(false);
  ASSERT_GE(plainNodes.size(), 3u);
  node named;
  for (node m : w.pickableNodes(true))
    if (!w.quotient->getProperty<StringProperty>("name")->getNodeValue(m).empty())
      named = m;
  ASSERT_TRUE(named.isValid());
  const node a = plainNodes[0], b = plainNodes[1], c = plainNodes[2];
  // A highlighted edge from an earlier search loses its width when the selection is replaced.
  const edge someEdge = network->getAnyEdge();
  selection->setEdgeValue(someEdge, true);
  sizes->setEdgeValue(someEdge, wide);
  w.selectNode();

  // Rows build on one another: Control adds b to {a}, Control with Shift replaces {a, b} with {c},
  // and Shift alone replaces {c, named} with {a}.
  const struct {
    const char *name;
    node clicked;
    Qt::KeyboardModifiers modifiers;
    std::set<node> selected;
  } clicks[] = {
      {"alone", a, Qt::NoModifier, {a}},
      {"Control adds", b, Qt::ControlModifier, {a, b}},
      {"Control and Shift replace", c, Qt::ControlModifier | Qt::ShiftModifier, {c}},
      {"Control adds a meta-node", named, Qt::ControlModifier, {c, named}},
      {"Shift alone replaces", a, Qt::ShiftModifier, {a}},
  };
  for (const auto &click : clicks) {
    SCOPED_TRACE(click.name);
    w.click(click.clicked, click.modifiers);
    EXPECT_EQ(selectedNodes(), click.selected);
    EXPECT_EQ(w.selected_node, click.clicked);
    EXPECT_TRUE(highlighted().empty());
    EXPECT_EQ(w.nodesProperties->getCurrentListedProperties(), *w.properties);
    const std::string name = w.quotient->getProperty<StringProperty>("name")->getNodeValue(click.clicked);
    // Only the named meta-node puts its name in the line edit; ordinary nodes leave it empty.
    EXPECT_EQ(w.pathwayslineEdit->text().toStdString(), click.clicked == named ? name : "");
  }
  // The panel shows the node's values.
  bool shown = false;
  // a is the node clicked last, so the panel must hold a row "id" whose value is a's identifier.
  for (int row = 0; row < w.nodesProperties->rowCount(); ++row)
    shown = shown || (w.nodesProperties->item(row, 0)->text() == "id" && w.nodesProperties->item(row, 1) != nullptr &&
                      w.nodesProperties->item(row, 1)->text().toStdString() == ids->getNodeValue(a));
  EXPECT_TRUE(shown);

  // Empty space: nothing happens.
  w.click(QPoint(2, 2));
  // (2, 2) is taken as empty space; the selection and the picked node stay as the last row left
  // them.
  EXPECT_EQ(selectedNodes(), std::set<node>{a});
  EXPECT_EQ(w.selected_node, a);
}

TEST_F(DrawnTextbook, MoveModeLetsTheEditorDragTheSelectedNode) {
  const node a = w.pickableNodes(false).at(0);
  LayoutProperty *layout = w.quotient->getProperty<LayoutProperty>("viewLayout");
  const Coord before = layout->getNodeValue(a);
  // In move mode with no node picked yet, a click must write nothing to stderr.
  w.moveNode();
  ::testing::internal::CaptureStderr();
  w.click(a); // no node picked yet: nothing written
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  w.selectNode();
  w.click(a);
  w.moveNode();
  // The drag moves the node's centre by (30, 20) pixels.
  const QPoint from = w.centre(a), to = from + QPoint(30, 20);
  ::testing::internal::CaptureStderr();
  QTest::mousePress(w.viewGraphWidget, Qt::LeftButton, Qt::NoModifier, from);
  // The move event is built by hand with the left button held, so the editor sees a drag rather
  // than a hover.
  QMouseEvent drag(QEvent::MouseMove, QPointF(to), w.viewGraphWidget->mapToGlobal(QPointF(to)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.viewGraphWidget, &drag);
  QTest::mouseRelease(w.viewGraphWidget, Qt::LeftButton, Qt::NoModifier, to);
  // The editor reports the drag by writing exactly "move" and a newline.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "move\n");
  const QPoint now = w.centre(a);
  // The centre must land within 2 pixels of the release point, and the stored layout must have
  // changed.
  EXPECT_NEAR(now.x(), to.x(), 2);
  EXPECT_NEAR(now.y(), to.y(), 2);
  EXPECT_NE(layout->getNodeValue(a), before);
}

// --- Neighbourhood --------------------------------------------------------------------------

TEST_F(DrawnTextbook, NeighbourhoodOfAPlainNodeSelectsItsNeighboursAndTheirEdges) {
  // n is the top-level ordinary node of highest network degree; the strict comparison keeps the
  // first on ties.
  const std::set<node> drawn = drawnNodes();
  // The top-level node of highest degree.
  node n;
  for (node v : w.pickableNodes(false))
    if (!n.isValid() || network->inOutDegree(v) > network->inOutDegree(n))
      n = v;
  ASSERT_TRUE(n.isValid());
  std::set<node> expected{n};
  std::set<edge> expectedEdges;
  // Meta-nodes and undrawn neighbours are skipped; a neighbour nested in a meta-node is reached
  // through the quotient edge to the top-level node holding it, which topOf finds.
  for (node v : drain(network->getAllNeighbours(n))) {
    if (w.inner(v) != nullptr || drawn.count(v) == 0)
      continue;
    expected.insert(v);
    const edge e = between(w.quotient, n, topOf(v));
    if (e.isValid())
      expectedEdges.insert(e);
  }
  // More than three nodes and at least one edge, so the check cannot pass on a trivial
  // neighbourhood.
  ASSERT_GT(expected.size(), 3u);
  ASSERT_FALSE(expectedEdges.empty());
  // Stale text is planted to show that the neighbourhood click clears the line edit.
  w.pathwayslineEdit->setText("stale");
  w.neighborSelection();
  w.click(n);
  EXPECT_EQ(selectedNodes(), expected);
  EXPECT_EQ(highlighted(), expectedEdges);
  EXPECT_TRUE(w.pathwayslineEdit->text().isEmpty());
}

TEST_F(DrawnTextbook, NeighbourhoodOfAMetaNodeSelectsItsInsideAndItsNeighbours) {
  const std::set<node> drawn = drawnNodes();
  node m;
  for (node v : w.pickableNodes(true))
    if (!m.isValid() || w.quotient->inOutDegree(v) > w.quotient->inOutDegree(m))
      m = v;
  ASSERT_TRUE(m.isValid());
  // The selection expected is every ordinary node inside the meta-node plus their drawn ordinary
  // neighbours in the network.
  std::set<node> expected = ordinaryInside(w.inner(m));
  const std::set<node> inside = expected;
  for (node v : inside)
    for (node x : drain(network->getAllNeighbours(v)))
      if (w.inner(x) == nullptr && drawn.count(x) != 0)
        expected.insert(x);
  w.neighborSelection();
  w.click(m);
  EXPECT_EQ(selectedNodes(), expected);
  // Each quotient edge of the meta-node stands for network edges from its inside to a neighbour.
  const std::set<edge> lit = highlighted();
  for (edge e : drain(w.quotient->getIncidentEdges(m)))
    EXPECT_EQ(lit.count(e), 1u) << "edge " << e.id;
  // The meta-node itself is not selected; a click on empty space changes nothing.
  EXPECT_FALSE(selection->getNodeValue(m));
  w.click(QPoint(2, 2));
  EXPECT_EQ(selectedNodes(), expected);
}

// --- Pathways mode --------------------------------------------------------------------------

TEST_F(DrawnTextbook, PathwaysModeWheelStepsThroughTheNodesPathwaysInTurn) {
  // n is the node with the fewest pathways among those with at least three; lonely is the last
  // node in no pathway.
  node n, lonely;
  for (node v : w.pickableNodes(false)) {
    const size_t k = pathwaysOf(v).size();
    if (k >= 3 && (!n.isValid() || k < pathwaysOf(n).size()))
      n = v;
    if (k == 0)
      lonely = v;
  }
  ASSERT_TRUE(n.isValid());
  ASSERT_TRUE(lonely.isValid());
  const std::vector<Graph *> expected = pathwaysOf(n);
  w.selectNodeAndPathways();
  // With no node picked the wheel is refused.
  EXPECT_FALSE(w.wheel()) << "no node picked yet";

  w.click(n);
  EXPECT_EQ(w.selected_node, n);
  EXPECT_EQ(selectedNodes(), std::set<node>{n});
  // Picking fills pathways in the input graph's order and starts the step count at zero.
  EXPECT_EQ(w.pathways, expected);
  EXPECT_EQ(w.currentPath, 0u);

  // One step more than the pathways: back to the first.
  for (size_t step = 0; step <= expected.size(); ++step) {
    // Steps run to the pathway count inclusive, so with three pathways the fourth step shows the
    // first again; the direction alternates and is expected not to change the order.
    SCOPED_TRACE("step " + std::to_string(step));
    Graph *shown = expected[step % expected.size()];
    EXPECT_TRUE(w.wheel(true, step % 2 == 0 ? 1 : -1));
    EXPECT_EQ(w.pathwayslineEdit->text().toStdString(), shown->getName());
    EXPECT_EQ(selectedNodes(), drawnWithIdsOf(shown));
    // Called only for its per-edge width checks.
    highlighted();
  }
  // A horizontal wheel is taken and does nothing.
  const QString before = w.pathwayslineEdit->text();
  // A horizontal wheel is accepted yet leaves the shown pathway as it was.
  EXPECT_TRUE(w.wheel(false));
  EXPECT_EQ(w.pathwayslineEdit->text(), before);

  // A meta-node is passed on: the picked node stays.
  const node m = w.pickableNodes(true).at(0);
  // In pathways mode a click on a meta-node does not replace the picked node.
  w.click(m);
  EXPECT_EQ(w.selected_node, n);

  // A node in no pathway: the wheel clears the line edit and selects the last pathway's nodes.
  const std::set<node> last = selectedNodes();
  w.click(lonely);
  EXPECT_TRUE(w.pathways.empty());
  EXPECT_EQ(selectedNodes(), std::set<node>{lonely});
  EXPECT_TRUE(w.wheel());
  EXPECT_TRUE(w.pathwayslineEdit->text().isEmpty());
  EXPECT_EQ(selectedNodes(), last);
}

// --- Going in and out -----------------------------------------------------------------------

TEST_F(DrawnTextbook, GoInsideOutsideAndToTheTopLevel) {
  // A meta-node holding another meta-node.
  node outer, nested;
  // outer becomes the first meta-node holding a meta-node, and nested the first meta-node found
  // inside it; the validity test stops later matches from overwriting them.
  for (node m : w.pickableNodes(true)) {
    for (node v : drain(w.inner(m)->getAllNodes()))
      if (w.inner(v) != nullptr && !outer.isValid()) {
        outer = m;
        nested = v;
      }
  }
  ASSERT_TRUE(outer.isValid());
  // The window's graph, the view's graph and the overview's observed view must agree after each
  // move.
  auto expectShown = [&](Graph *g) {
    EXPECT_EQ(w.graph, g);
    EXPECT_EQ(w.viewGraphWidget->getGraph(), g);
    EXPECT_EQ(w.overviewGraphWidget->getObservedView(), w.viewGraphWidget);
  };
  // In go-inside mode, an ordinary node and a step outside at the top both leave the quotient
  // graph shown.
  w.goInside();
  w.click(w.pickableNodes(false).at(0)); // an ordinary node: nothing
  expectShown(w.quotient);
  w.goOutside(); // at the top: nothing
  expectShown(w.quotient);

  // Each meta-node click goes one level down and each goOutside one level up; goTopLevel later
  // jumps two levels straight to the quotient graph.
  w.click(outer);
  expectShown(w.inner(outer));
  // nested must be clickable once outer's inside is shown.
  ASSERT_TRUE(w.pickable(nested));
  w.click(nested);
  expectShown(w.inner(nested));
  w.goOutside();
  expectShown(w.inner(outer));
  w.goOutside();
  expectShown(w.quotient);

  w.click(outer);
  w.click(nested);
  w.goTopLevel();
  expectShown(w.quotient);
}

TEST_F(DrawnTextbook, SaveAsWhileInsideAMetaNodeWritesItsSubGraph) {
  QTemporaryDir folder;
  // The first meta-node is entered so the window shows its sub-graph when saving.
  const node m = w.pickableNodes(true).at(0);
  w.goInside();
  w.click(m);
  Graph *inside = w.inner(m);
  ASSERT_EQ(w.graph, inside);
  const QString path = folder.filePath("inside.obx.gz");
  w.script->saveNames.push_back(path);
  w.fileSaveAs();
  std::unique_ptr<Graph> saved(loadGraph(QFile::encodeName(path).toStdString()));
  ASSERT_NE(saved, nullptr);
  // The whole drawing, naming the inside as the graph shown.
  unsigned shown = 0;
  // The file holds the whole drawing, and the attribute names the shown sub-graph by identifier,
  // which getDescendantGraph resolves.
  EXPECT_TRUE(saved->getAttribute("dravon shown graph", shown));
  EXPECT_EQ(shown, inside->getId());
  Graph *savedInside = saved->getDescendantGraph(shown);
  ASSERT_NE(savedInside, nullptr);
  // Node and edge counts of the saved sub-graph must match those of the one shown.
  EXPECT_EQ(savedInside->nbNodes(), inside->nbNodes());
  EXPECT_EQ(savedInside->nbEdges(), inside->nbEdges());
}

// --- Unselect and the pathways table --------------------------------------------------------

TEST_F(DrawnTextbook, PathwaysTableSelectsAPathwayAndUnselectClearsEverything) {
  // The row whose first cell reads the pathway's name; the last match is kept if there are
  // several.
  QTableWidget *table = w.pathwaysTable;
  int row = -1;
  for (int r = 0; r < table->rowCount(); ++r)
    if (table->item(r, 0) != nullptr && table->item(r, 0)->text() == "Citric Acid Cycle")
      row = r;
  ASSERT_GE(row, 0);
  Graph *pathway = nullptr;
  // The input graph's pathway of the same name, whose identifiers the selection should match.
  for (Graph *p : drain(w.inputGraph->getDirectSubGraphs()))
    if (p->getName() == "Citric Acid Cycle")
      pathway = p;
  ASSERT_NE(pathway, nullptr);

  // A person's click on the cell.
  table->scrollToItem(table->item(row, 0));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                    table->visualItemRect(table->item(row, 0)).center());
  EXPECT_EQ(w.pathwayslineEdit->text(), "Citric Acid Cycle");
  const std::set<node> first = selectedNodes();
  EXPECT_EQ(first, drawnWithIdsOf(pathway));
  const std::set<edge> firstEdges = highlighted();
  EXPECT_FALSE(firstEdges.empty());
  // Twice: the same state.
  w.selectPathways(row, 0);
  EXPECT_EQ(selectedNodes(), first);
  EXPECT_EQ(highlighted(), firstEdges);

  // A valid picked node is planted so unselect's clearing of it can be seen.
  w.selected_node = first.empty() ? node() : *first.begin();
  w.unselect();
  EXPECT_TRUE(selectedNodes().empty());
  // highlighted also checks that every edge is back to plain width.
  EXPECT_TRUE(highlighted().empty()); // every edge (0.1, 0.1, 8)
  EXPECT_FALSE(w.selected_node.isValid());
  EXPECT_TRUE(w.nodesProperties->getCurrentListedProperties().isEmpty());
  EXPECT_TRUE(w.pathwayslineEdit->text().isEmpty());
}

// --- Find -----------------------------------------------------------------------------------

TEST(Find, TokenizeKeepsTheRunsBetweenDelimiters) {
  // Empty runs are dropped, spaces stay inside pieces, and only the listed delimiters split, so
  // ";" survives when only "," is given.
  const struct {
    const char *text;
    std::vector<std::string> pieces;
  } cases[] = {
      {",a,,b,", {"a", "b"}},     {" a", {" a"}},           {"", {}},
      {",,", {}},                 {"a, b", {"a", " b"}},    {"M_atp_c", {"M_atp_c"}},
      {"a;b,c", {"a;b", "c"}},    {"é,ü", {"é", "ü"}},
  };
  for (const auto &c : cases) {
    // The vector starts with "kept" to show tokenize appends rather than clearing.
    std::vector<std::string> pieces{"kept"};
    Skarel::tokenize(c.text, pieces, ",");
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(pieces, expected) << '"' << c.text << '"';
  }
  std::vector<std::string> pieces;
  // Each character of the delimiter string splits on its own.
  Skarel::tokenize("a;b,c", pieces, ",;");
  EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(DrawnTextbook, FindSelectsNestedNodesByIdentifierAndResultsAddUp) {
  // A node nested inside a meta-node and a top-level one.
  const node top = w.pickableNodes(false).at(0);
  const node m = w.pickableNodes(true).at(0);
  const node deep = *ordinaryInside(w.inner(m)).begin();
  std::string metaName;
  // metaName is the first non-empty name among meta-nodes.
  for (node v : w.pickableNodes(true))
    if (metaName.empty())
      metaName = w.quotient->getProperty<StringProperty>("name")->getNodeValue(v);
  ASSERT_FALSE(metaName.empty());
  const std::string idTop = ids->getNodeValue(top), idDeep = ids->getNodeValue(deep);

  // Listed twice: appended twice.
  std::vector<node> found;
  // The search descends from the quotient graph into meta-nodes; an unknown identifier adds
  // nothing and a repeated one is appended again.
  w.recursiveFind(w.quotient, {idDeep, "nothing", idDeep}, found);
  EXPECT_EQ(found, (std::vector<node>{deep, deep}));
  w.unselect();

  // Rows run without unselect, so selections accumulate: the leading space in ", idTop" keeps
  // idTop from matching, leaving {deep}, and the later idTop row adds top to it.
  const struct {
    const char *name;
    std::string text;
    std::set<node> selected;
  } searches[] = {
      {"empty", "", {}},
      {"commas only", ",,", {}},
      {"spaces only", "  ", {}},
      {"unknown", "M_nothing_c", {}},
      {"a space after a comma", idDeep + ", " + idTop, {deep}},
      {"a meta-node's name", metaName + "," + w.id(m), {deep}},
      {"results add up", idTop, {deep, top}},
      {"twice", idTop + "," + idTop, {deep, top}},
  };
  for (const auto &s : searches) {
    SCOPED_TRACE(s.name);
    w.find(QString::fromStdString(s.text));
    EXPECT_EQ(selectedNodes(), s.selected);
    // A meta-node's name or identifier never selects the meta-node.
    EXPECT_FALSE(selection->getNodeValue(m)) << "meta-nodes are never found";
  }
}

TEST_F(DrawnTextbook, FindDialogDrivenThroughItsWidgets) {
  const std::vector<node> plainNodes = w.pickableNodes(false);
  ASSERT_GE(plainNodes.size(), 2u);
  // The dialog is made by findOccurence, and the cast checks its type.
  w.findOccurence();
  FindMotifForm *dialog = dynamic_cast<FindMotifForm *>(w.findMotif);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  EXPECT_EQ(dialog->parent(), &w);
  EXPECT_FALSE(dialog->isModal());
  EXPECT_EQ(dialog->windowTitle(), "Dravon : Find Motif");
  EXPECT_EQ(dialog->objectName(), "findmotifform");
  // Minimum size only, as the window manager may enlarge it.
  EXPECT_GE(dialog->width(), 393);
  EXPECT_GE(dialog->height(), 113);
  EXPECT_EQ(dialog->textLabel1->text(), "Motif :");
  EXPECT_EQ(dialog->findmotifButton->text(), "&Find");
  EXPECT_EQ(dialog->cancelButton->text(), "&Cancel");

  // Two identifiers, comma-separated; Find is pressed twice and the dialog must stay open with the
  // same two nodes selected.
  QTest::keyClicks(dialog->lineEdit1, QString::fromStdString(ids->getNodeValue(plainNodes[0]) + "," +
                                                              ids->getNodeValue(plainNodes[1])));
  QTest::mouseClick(dialog->findmotifButton, Qt::LeftButton);
  QTest::mouseClick(dialog->findmotifButton, Qt::LeftButton);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(selectedNodes(), (std::set<node>{plainNodes[0], plainNodes[1]}));

  // A second dialog; the first keeps working. Cancel closes one.
  w.findOccurence();
  FindMotifForm *second = w.findMotif;
  ASSERT_NE(second, dialog);
  QTest::mouseClick(second->cancelButton, Qt::LeftButton);
  EXPECT_FALSE(second->isVisible());

  // Left open across a File Open: it finds nothing, and nothing breaks.
  w.open(drawn::textbook);
  ASSERT_FALSE(w.g_drawn);
  QTest::mouseClick(dialog->findmotifButton, Qt::LeftButton);
  BooleanProperty *now = w.graph->getProperty<BooleanProperty>("viewSelection");
  EXPECT_TRUE(drain(now->getNodesEqualTo(true)).empty());
  // Without a drawing no dialog is made and findMotif keeps the last one.
  w.findOccurence(); // not drawn: no new dialog
  EXPECT_EQ(w.findMotif, second);
}

// --- Before a drawing -----------------------------------------------------------------------

TEST(Navigation, BeforeADrawingEverySlotDoesNothing) {
  Window w;
  ASSERT_TRUE(w.showNow());
  // Two passes: an empty window, then a file opened but not drawn.
  for (int opened = 0; opened < 2; ++opened) {
    SCOPED_TRACE(opened ? "opened" : "empty");
    if (opened)
      w.open(drawn::textbook);
    Graph *shown = w.graph;
    w.goTopLevel();
    w.goOutside();
    w.unselect();
    w.selectPathways(0, 0);
    w.findOccurence();
    w.find("M_atp_c");
    // No slot above may have made a dialog or changed the shown graph.
    EXPECT_EQ(w.findMotif, nullptr);
    EXPECT_EQ(w.graph, shown);
    EXPECT_EQ(w.viewGraphWidget->getGraph(), shown);
    if (shown != nullptr) {
      EXPECT_TRUE(drain(shown->getProperty<BooleanProperty>("viewSelection")->getNodesEqualTo(true)).empty());
    }
    // Neighbourhood and pathways clicks pass; the wheel too.
    for (void (Skarel::*mode)() : {&Skarel::neighborSelection, &Skarel::selectNodeAndPathways, &Skarel::goInside}) {
      (w.*mode)();
      // A node is planted as picked so the mode's click and wheel have something to act on.
      w.selected_node = shown != nullptr ? shown->getAnyNode() : node();
      QTest::mouseClick(w.viewGraphWidget, Qt::LeftButton, Qt::NoModifier,
                        QPoint(w.viewGraphWidget->width() / 2, w.viewGraphWidget->height() / 2));
      // Without a drawing the wheel is refused in each mode.
      EXPECT_FALSE(w.wheel());
      EXPECT_EQ(w.graph, shown);
    }
  }
}

} // namespace
