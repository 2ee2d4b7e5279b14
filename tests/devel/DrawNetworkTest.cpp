// Draw network in the main window: bends trimmed at the node boxes, every drawn node mapped to
// its top-level node, and the road from the Draw network action through the view-pathways dialog
// to the quotient graph on the screen, File Open made through scripted dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <tuple>
#include <memory>
#include <set>
#include <vector>

#include "IteratorTools.h"
#include "ScriptedDialogs.h"
#include "Skarel.h"
#include "ViewPathwaysForm.h"
#include <ombrix/ColorProperty.h>
#include <ombrix/widgets/GWOverviewWidget.h>
#include <ombrix/widgets/GlGraphWidget.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/MetaNode.h>
#include <ombrix/SizeProperty.h>

using namespace obx;

namespace {

// --- Bends at the node boxes -----------------------------------------------------------------

bool near(const Coord &a, const Coord &b) {
  return std::fabs(a.getX() - b.getX()) < 1e-4f && std::fabs(a.getY() - b.getY()) < 1e-4f &&
         std::fabs(a.getZ() - b.getZ()) < 1e-4f;
}

TEST(DrawBends, InsideABoxIsInXAndYWithTheBoundary) {
  const Coord c(10, 20, 0);
  const Size s(10, 4, 1);
  const struct {
    Coord p;
    bool inside;
  } cases[] = {{Coord(10, 20, 0), true},   {Coord(15, 22, 0), true},   {Coord(5, 18, 0), true},
               {Coord(15.01f, 20, 0), false}, {Coord(10, 22.01f, 0), false}, {Coord(4.9f, 20, 0), false},
               {Coord(10, 17.9f, 0), false}, {Coord(10, 20, 1000), true}};
  for (const auto &k : cases)
    EXPECT_EQ(Skarel::inside2DBox(c, s, k.p), k.inside) << k.p.getX() << "," << k.p.getY() << "," << k.p.getZ();
}

TEST(DrawBends, UpdateBendStepsOntoTheInscribedEllipse) {
  const struct {
    Coord bend, other, expected;
  } cases[] = {
      // From the centre of a 10 x 4 box towards (30, 40): onto the ellipse.
      {Coord(0, 0, 0), Coord(30, 40, 0), Coord(3, 1.6f, 0)},
      {Coord(0, 0, 0), Coord(-7, 0, 0), Coord(-5, 0, 0)},
      {Coord(0, 0, 0), Coord(0, 9, 0), Coord(0, 2, 0)},
      // z is moved by the unit direction, unscaled.
      {Coord(0, 0, 0), Coord(0, 0, 3), Coord(0, 0, 1)},
      // The other point on the bend: left where it is, never NaN.
      {Coord(1, 1, 0), Coord(1, 1, 0), Coord(1, 1, 0)},
  };
  for (const auto &k : cases) {
    Coord bend = k.bend;
    Skarel::updateBend(Coord(0, 0, 0), Size(10, 4, 1), bend, k.other);
    EXPECT_TRUE(near(bend, k.expected)) << bend.getX() << "," << bend.getY() << "," << bend.getZ();
  }
}

/// A window whose quotient graph is a hand-made two-node graph: s at (0, 0) and t at (100, 0),
/// both 10 x 4, joined by one edge.
struct TwoBoxes {
  std::unique_ptr<Graph> network{newGraph()};
  Graph *quotient = newCloneSubGraph(network.get(), "quotientgraph");
  LayoutProperty *layout = network->getProperty<LayoutProperty>("viewLayout");
  node s = quotient->addNode(), t = quotient->addNode();
  edge e = quotient->addEdge(s, t);
  TwoBoxes() {
    layout->setNodeValue(s, Coord(0, 0, 0));
    layout->setNodeValue(t, Coord(100, 0, 0));
    network->getProperty<SizeProperty>("viewSize")->setAllNodeValue(Size(10, 4, 1));
  }
};

TEST(DrawBends, CheckBendsTrimsEachEdgeAtItsEndBoxes) {
  const struct {
    const char *name;
    std::vector<Coord> before, after;
  } cases[] = {
      {"one bend between the boxes gains both ends",
       {Coord(50, 0, 0)},
       {Coord(5, 0, 0), Coord(50, 0, 0), Coord(95, 0, 0)}},
      {"no bends stay none", {}, {}},
      // The second bend inside the source: the first goes, once; the second, now first, is
      // inside and is moved out towards the next bend.
      {"second bend inside the source",
       {Coord(40, 30, 0), Coord(1, 0, 0), Coord(50, 0, 0)},
       {Coord(6, 0, 0), Coord(50, 0, 0), Coord(95, 0, 0)}},
      {"second and third bends inside the source: only one goes",
       {Coord(40, 30, 0), Coord(1, 0, 0), Coord(-1, 0, 0), Coord(50, 0, 0)},
       {Coord(-4, 0, 0), Coord(-1, 0, 0), Coord(50, 0, 0), Coord(95, 0, 0)}},
      {"second-to-last bend inside the target",
       {Coord(50, 0, 0), Coord(99, 0, 0), Coord(60, 30, 0)},
       {Coord(5, 0, 0), Coord(50, 0, 0), Coord(94, 0, 0)}},
      // Bends already on the boxes are kept and moved towards their neighbour.
      {"ends inside the boxes",
       {Coord(0, 0, 0), Coord(100, 0, 0)},
       {Coord(5, 0, 0), Coord(95, 0, 0)}},
  };
  for (const auto &k : cases) {
    TwoBoxes drawing;
    drawing.layout->setEdgeValue(drawing.e, k.before);
    Skarel window;
    window.quotient = drawing.quotient;
    window.checkBends();
    std::vector<Coord> got = drawing.layout->getEdgeValue(drawing.e);
    ASSERT_EQ(got.size(), k.after.size()) << k.name;
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(near(got[i], k.after[i])) << k.name << " #" << i << ": " << got[i].getX() << "," << got[i].getY();
    // Node positions are never moved.
    EXPECT_TRUE(near(drawing.layout->getNodeValue(drawing.t), Coord(100, 0, 0))) << k.name;
  }
}

// --- Top-level nodes ---------------------------------------------------------------------------

TEST(DrawMapping, NestedNodesMapToTheirTopLevelMetaNode) {
  // a, b, c, d, e; {a, b} grouped into inner, {inner, c} into outer; d and e stay on top.
  std::unique_ptr<Graph> network(newGraph());
  GraphProperty *metaGraphs = network->getLocalProperty<GraphProperty>("viewMetaGraph");
  std::vector<node> n;
  for (int i = 0; i < 5; ++i)
    n.push_back(network->addNode());
  network->addEdge(n[0], n[1]);
  network->addEdge(n[1], n[2]);
  network->addEdge(n[2], n[3]);
  network->addEdge(n[3], n[4]);
  Graph *quotient = newCloneSubGraph(network.get(), "quotientgraph");
  node inner = createMetaNode(quotient, {n[0], n[1]});
  node outer = createMetaNode(quotient, {inner, n[2]});
  ASSERT_TRUE(inner.isValid() && outer.isValid());
  ASSERT_NE(metaGraphs->getNodeValue(outer), nullptr);

  MutableContainer<node> mapping;
  mapping.setAll(node());
  Skarel::buildMapping(quotient->getAllNodes(), mapping, metaGraphs, node());
  for (node top : {n[3], n[4], outer})
    EXPECT_EQ(mapping.get(top.id), top) << top.id;
  for (node nested : {inner, n[2], n[0], n[1]})
    EXPECT_EQ(mapping.get(nested.id), outer) << nested.id;

  // With a top node given, everything maps to it (the opening of a meta-node uses this).
  MutableContainer<node> underTop;
  underTop.setAll(node());
  Skarel::buildMapping(metaGraphs->getNodeValue(outer)->getAllNodes(), underTop, metaGraphs, n[4]);
  for (node nested : {inner, n[2], n[0], n[1]})
    EXPECT_EQ(underTop.get(nested.id), n[4]) << nested.id;
  EXPECT_FALSE(underTop.get(n[3].id).isValid());
}

// --- The road of Draw network ------------------------------------------------------------------

const QString textbook = OBX_TEST_DATA "/sbml/ecoli_core_textbook_L2v1_htmlp.xml";

/// A window with scripted dialogs that records its status-bar messages.
struct NetworkWindow : Skarel {
  ScriptedDialogs *script;
  QStringList statusMessages;

  NetworkWindow() : script(ScriptedDialogs::install(*this)) {
    connect(statusBar(), &QStatusBar::messageChanged, [this](const QString &m) {
      if (!m.isEmpty())
        statusMessages << m;
    });
  }
  void open(const QString &path) {
    script->answers.push_back(2); // "&Abandon" the open network
    script->openNames.push_back(path);
    fileOpen();
    script->answers.clear();
    script->openNames.clear();
  }
  /// Draw network as a person asks for it: the action, then the dialog it shows.
  ViewPathwaysForm *askToDraw() {
    drawAction->trigger();
    return viewPathways;
  }
  /// Clicks a button of the dialog where a person would.
  static void click(QAbstractButton *button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
  }
  /// Draw network answered "No" with "&Ok" (the button's own click: no need to wait for the
  /// dialog to reach the screen).
  void drawAll() {
    ViewPathwaysForm *dialog = askToDraw();
    ASSERT_NE(dialog, nullptr);
    dialog->viewpathwaysButton->click();
  }
  std::string pathwaysAsked() {
    std::string text = "(none)";
    dataSet.get("pathways", text);
    return text;
  }
};

TEST(DrawRoad, NothingHappensBeforeFileOpen) {
  NetworkWindow window;
  window.show();
  EXPECT_EQ(window.askToDraw(), nullptr);
  window.view("");
  EXPECT_EQ(window.graph, nullptr);
  EXPECT_FALSE(window.g_drawn);
  EXPECT_EQ(window.pathwaysAsked(), "(none)");
}

/// Distinct node positions of g, and the nodes of g.
std::pair<size_t, size_t> distinctPositions(Graph *g) {
  LayoutProperty *layout = g->getProperty<LayoutProperty>("viewLayout");
  std::set<std::tuple<float, float>> seen;
  size_t nodes = 0;
  for (node n : drain(g->getAllNodes())) {
    seen.insert({layout->getNodeValue(n).getX(), layout->getNodeValue(n).getY()});
    ++nodes;
  }
  return {seen.size(), nodes};
}

/// Checks that the view shows the drawing: non-background pixels in at least cellsExpected cells
/// of a 4 x 4 grid, meta-node colours and (when speciesSeen) species red among them; keeps a
/// screenshot under that name.
void expectDrawingOnScreen(NetworkWindow &window, const char *screenshot, int cellsExpected, bool speciesSeen = true) {
  QTest::qWait(200);
  QGuiApplication::primaryScreen()->grabWindow(window.winId()).save(screenshot);
  QImage view = window.viewGraphWidget->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(view.isNull());
  int cellsDrawn = 0, species = 0, metaNodes = 0;
  for (int cy = 0; cy < 4; ++cy)
    for (int cx = 0; cx < 4; ++cx) {
      int drawn = 0;
      for (int y = cy * view.height() / 4; y < (cy + 1) * view.height() / 4; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(view.constScanLine(y));
        for (int x = cx * view.width() / 4; x < (cx + 1) * view.width() / 4; ++x) {
          const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
          drawn += r != 255 || g != 255 || b != 255;
          species += r > 200 && g < 60 && b < 60;
          // Pathway meta-nodes (bluish) and cycle or path meta-nodes (yellowish), seen through
          // their transparency.
          metaNodes += (b > r + 30 && b > g + 30) || (r > 200 && g > 200 && b < 170);
        }
      }
      cellsDrawn += drawn > 0;
    }
  EXPECT_GE(cellsDrawn, cellsExpected) << "cells of a 4 x 4 grid with something drawn";
  if (speciesSeen) {
    EXPECT_GT(species, 0);
  }
  EXPECT_GT(metaNodes, 0);
}

TEST(DrawRoad, TextbookModelIsDrawnAsItsQuotientGraph) {
  NetworkWindow window;
  window.resize(1024, 768);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.open(textbook);
  ASSERT_TRUE(window.file_opened);
  Graph *network = window.graph;

  ViewPathwaysForm *dialog = window.askToDraw();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->isModal());
  EXPECT_EQ(dialog->parent(), &window);
  EXPECT_EQ(*dialog->q_string_list, QStringList{"No Selection"} + *window.list);
  QPointer<ViewPathwaysForm> asked(dialog);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  NetworkWindow::click(dialog->viewpathwaysButton);

  EXPECT_EQ(window.pathwaysAsked(), "");
  EXPECT_TRUE(window.g_drawn);
  ASSERT_NE(window.quotient, nullptr);
  EXPECT_EQ(window.graph, window.quotient);
  EXPECT_EQ(window.quotient->getName(), "quotientgraph");
  EXPECT_EQ(window.quotient->getParentGraph(), network);
  // "planar" lies under the quotient graph, not beside it: only a direct sub-graph is taken.
  EXPECT_EQ(window.planar, nullptr);
  EXPECT_EQ(window.viewGraphWidget->getRenderingParameters().getGraph(), window.quotient);
  EXPECT_EQ(window.viewPathways, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(asked.isNull()) << "the answered dialog is deleted";

  // Every quotient node maps to itself, every nested node to a meta-node of the quotient graph.
  auto *metaGraphs = dynamic_cast<GraphProperty *>(window.quotient->getProperty("viewMetaGraph"));
  ASSERT_NE(metaGraphs, nullptr);
  size_t metaNodes = 0;
  for (node n : drain(window.quotient->getAllNodes())) {
    EXPECT_EQ(window.node_mapping.get(n.id), n);
    if (Graph *inner = metaGraphs->getNodeValue(n)) {
      ++metaNodes;
      for (node m : drain(inner->getAllNodes()))
        EXPECT_EQ(window.node_mapping.get(m.id), n);
    }
  }
  EXPECT_GT(metaNodes, 0u);
  // The tree of meta-levels was built for this quotient graph.
  EXPECT_NE(window.hierarchy, nullptr);
  EXPECT_EQ(window.delimiter, ".");

  auto [distinct, nodes] = distinctPositions(window.quotient);
  EXPECT_GE(distinct * 2, nodes) << "the quotient's nodes take many distinct positions";
  // The whole drawing in view: species boxes are too small there to show their red.
  expectDrawingOnScreen(window, "dravon-draw-textbook.png", 9, false);
}

TEST(DrawRoad, IMM904IsDrawnWithEveryPathwayPicked) {
  NetworkWindow window;
  window.resize(1024, 768);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.open(OBX_TEST_DATA "/sbml/iMM904_yeast_bigg_L2v1.xml");
  ASSERT_TRUE(window.file_opened);
  ASSERT_GT(window.list->size(), 50);

  ViewPathwaysForm *dialog = window.askToDraw();
  ASSERT_NE(dialog, nullptr);
  dialog->yesParticularradioButton->click();
  // The i-th combo box gets the i-th pathway: i + 1 steps down from "No Selection".
  QString expected;
  for (int i = 0; i < window.list->size(); ++i) {
    QComboBox *combo = dialog->currentCombo;
    combo->setFocus();
    for (int k = 0; k <= i; ++k)
      QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentText(), window.list->at(i));
    expected += window.list->at(i) + "_";
  }
  ASSERT_EQ(dialog->v_combo.size(), size_t(window.list->size()) + 1);
  dialog->viewpathwaysButton->click();

  EXPECT_EQ(window.pathwaysAsked(), expected.toUtf8().toStdString());
  ASSERT_NE(window.quotient, nullptr);
  EXPECT_EQ(window.graph, window.quotient);
  EXPECT_EQ(window.viewGraphWidget->getRenderingParameters().getGraph(), window.quotient);
  size_t onTop = 0, nodes = 0;
  for (node n : drain(window.quotient->getRootGraph()->getAllNodes())) {
    ++nodes;
    onTop += window.quotient->hasNode(window.node_mapping.get(n.id));
  }
  EXPECT_EQ(onTop, nodes) << "every node of the network maps to a node of the quotient graph";
  // The whole genome-scale drawing in view: species boxes are too small there to show their red.
  expectDrawingOnScreen(window, "dravon-draw-imm904.png", 1, false);
}

/// A model with three species and the given reactions (each "id:reactant>product"), no notes.
std::string modelWithoutPathways(const std::vector<std::string> &reactions) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<sbml xmlns=\"http://www.sbml.org/sbml/level2\" level=\"2\" version=\"1\"><model id=\"m\">"
                     "<listOfSpecies><species id=\"A\" name=\"A\" compartment=\"c\"/>"
                     "<species id=\"B\" name=\"B\" compartment=\"c\"/><species id=\"C\" name=\"C\" compartment=\"c\"/>"
                     "</listOfSpecies>";
  if (!reactions.empty()) {
    text += "<listOfReactions>";
    for (const std::string &r : reactions) {
      const size_t colon = r.find(':'), arrow = r.find('>');
      text += "<reaction id=\"" + r.substr(0, colon) + "\" reversible=\"false\"><listOfReactants><speciesReference species=\"" +
              r.substr(colon + 1, arrow - colon - 1) + "\"/></listOfReactants><listOfProducts><speciesReference species=\"" +
              r.substr(arrow + 1) + "\"/></listOfProducts></reaction>";
    }
    text += "</listOfReactions>";
  }
  return text + "</model></sbml>\n";
}

TEST(DrawRoad, NetworksWithoutPathwaysAreDrawnToo) {
  const struct {
    const char *name;
    std::vector<std::string> reactions;
  } cases[] = {{"no reactions", {}}, {"a chain", {"R1:A>B", "R2:B>C"}}, {"a cycle", {"R1:A>B", "R2:B>C", "R3:C>A"}}};
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // One window: each File Open replaces the drawing before it.
  NetworkWindow window;
  for (const auto &c : cases) {
    const QString path = folder.filePath(QString(c.name).replace(' ', '_') + ".xml");
    std::ofstream(QFile::encodeName(path).toStdString()) << modelWithoutPathways(c.reactions);
    window.open(path);
    ASSERT_TRUE(window.file_opened) << c.name;
    EXPECT_TRUE(window.list->isEmpty()) << c.name;
    ViewPathwaysForm *dialog = window.askToDraw();
    ASSERT_NE(dialog, nullptr) << c.name;
    EXPECT_EQ(dialog->pathwaysComboBox->count(), 1) << c.name;
    dialog->yesParticularradioButton->click();
    dialog->viewpathwaysButton->click();
    EXPECT_EQ(window.pathwaysAsked(), "") << c.name;
    EXPECT_TRUE(window.g_drawn) << c.name;
    ASSERT_NE(window.quotient, nullptr) << c.name;
    EXPECT_EQ(window.graph, window.quotient) << c.name;
    // Every node of the network is on top or inside a meta-node on top.
    for (node n : drain(window.quotient->getRootGraph()->getAllNodes()))
      EXPECT_TRUE(window.quotient->hasNode(window.node_mapping.get(n.id))) << c.name << " node " << n.id;
  }
}

TEST(DrawRoad, ASecondDrawingStartsFromTheWorkingCopy) {
  NetworkWindow window;
  window.open(textbook);
  window.drawAll();
  ASSERT_NE(window.quotient, nullptr);
  Graph *firstQuotient = window.quotient;
  auto *firstStates = window.stackOfStates;
  // What a session leaves behind: a mode, a picked node, an undo record, a pathway looked up.
  window.select_mode = window.go_inside = true;
  window.selected_node = node(3);
  window.stackOfStates->push(nullptr);
  window.treeStack->push(7);
  window.pathwayslineEdit->setText("Citric Acid Cycle");

  ViewPathwaysForm *dialog = window.askToDraw();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  NetworkWindow::click(dialog->yesParticularradioButton);
  // "Citric Acid Cycle" with the keyboard: the list is sorted, it is the second name.
  QComboBox *combo = dialog->v_combo.front();
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  QTest::keyClick(combo, Qt::Key_Down);
  ASSERT_EQ(combo->currentText(), "Citric Acid Cycle");
  NetworkWindow::click(dialog->viewpathwaysButton);

  EXPECT_EQ(window.pathwaysAsked(), "Citric Acid Cycle_");
  ASSERT_NE(window.quotient, nullptr);
  EXPECT_NE(window.quotient, firstQuotient);
  EXPECT_EQ(window.graph, window.quotient);
  EXPECT_TRUE(window.g_drawn);
  EXPECT_FALSE(window.select_mode || window.go_inside || window.select_neighbor || window.move_mode ||
               window.select_paths_node);
  EXPECT_FALSE(window.selected_node.isValid());
  EXPECT_NE(window.stackOfStates, firstStates);
  EXPECT_TRUE(window.stackOfStates->empty());
  EXPECT_TRUE(window.treeStack->empty());
  EXPECT_TRUE(window.pathwayslineEdit->text().isEmpty());
  EXPECT_EQ(window.list->size(), 9);
  EXPECT_EQ(window.pathwaysTable->rowCount(), 9);
  // The new drawing started from the network as imported: its root holds the pathways and one
  // quotient graph, not the first drawing's.
  std::vector<std::string> names;
  for (Graph *sub : drain(window.quotient->getRootGraph()->getDirectSubGraphs()))
    names.push_back(sub->getName());
  EXPECT_EQ(std::count(names.begin(), names.end(), "quotientgraph"), 1);
  EXPECT_EQ(window.viewGraphWidget->getRenderingParameters().getGraph(), window.quotient);
}

struct BrokenCopy {
  const char *name;
  void (*spoil)(const std::string &path);
};

class DrawRoadBrokenCopy : public ::testing::TestWithParam<BrokenCopy> {};

TEST_P(DrawRoadBrokenCopy, KeepsTheDrawingAndSaysWhy) {
  NetworkWindow window;
  window.open(textbook);
  window.drawAll();
  Graph *drawn = window.quotient;
  ASSERT_NE(drawn, nullptr);
  GetParam().spoil(window.workingCopy);

  window.drawAll();
  ASSERT_EQ(window.script->messages.size(), 1u);
  EXPECT_EQ(window.script->messages[0].tone, UserDialogs::Tone::Critical);
  EXPECT_EQ(window.script->messages[0].caption, "Dravon -- Draw network");
  EXPECT_TRUE(window.script->messages[0].text.contains(QString::fromStdString(window.workingCopy)));
  EXPECT_TRUE(window.statusMessages.contains("Draw network failed: working copy unreadable"));
  EXPECT_EQ(window.quotient, drawn);
  EXPECT_EQ(window.graph, drawn);
  EXPECT_TRUE(window.g_drawn);
  EXPECT_EQ(window.viewGraphWidget->getRenderingParameters().getGraph(), drawn);
  EXPECT_EQ(window.viewPathways, nullptr) << "the answered dialog is closed";
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawRoadBrokenCopy,
    ::testing::Values(BrokenCopy{"Deleted", [](const std::string &path) { ASSERT_EQ(std::remove(path.c_str()), 0); }},
                      BrokenCopy{"Corrupted",
                                 [](const std::string &path) {
                                   std::ofstream out(path, std::ios::binary | std::ios::trunc);
                                   out << "\x1f\x8b not a graph file at all";
                                 }}),
    [](const ::testing::TestParamInfo<BrokenCopy> &info) { return std::string(info.param.name); });

TEST(DrawRoad, OnlyTheLastDialogIsAnsweredAndOnlyOnce) {
  NetworkWindow window;
  window.open(textbook);
  QPointer<ViewPathwaysForm> first(window.askToDraw());
  QPointer<ViewPathwaysForm> second(window.askToDraw());
  ASSERT_FALSE(second.isNull());
  EXPECT_NE(first.data(), second.data());
  EXPECT_EQ(window.viewPathways, second.data());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull()) << "a replaced dialog is deleted";

  second->viewpathwaysButton->click();
  Graph *drawn = window.quotient;
  ASSERT_NE(drawn, nullptr);
  // A second "&Ok" of the answered dialog, before it is gone, draws nothing more.
  ASSERT_FALSE(second.isNull());
  second->viewpathwaysButton->click();
  EXPECT_EQ(window.quotient, drawn);
  EXPECT_TRUE(window.script->messages.empty());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(second.isNull());
}

TEST(DrawRoad, PathwayNamesReachTheDrawingAsUtf8) {
  NetworkWindow window;
  window.open(textbook);
  const QString chosen = QString::fromUtf8("Glycolyse_é_ß_") + QChar(0x4E2D) + "_";
  window.view(chosen);
  EXPECT_EQ(window.pathwaysAsked(), chosen.toUtf8().toStdString());
  EXPECT_TRUE(window.g_drawn);
}

TEST(DrawRoad, WithoutAShownGraphNothingIsDrawnOrSaved) {
  // What a drawing that made no quotient graph leaves: a drawn network and nothing shown.
  NetworkWindow window;
  window.open(textbook);
  window.drawAll();
  window.graph = window.quotient = nullptr;
  window.script->fileDialogs.clear();
  EXPECT_EQ(window.askToDraw(), nullptr);
  window.view("");
  EXPECT_EQ(window.quotient, nullptr);
  EXPECT_EQ(window.saveNetworkAs(), Skarel::SaveOutcome::NothingOpen);
  EXPECT_TRUE(window.script->fileDialogs.empty()) << "no save dialog for nothing";
  ASSERT_EQ(window.script->messages.size(), 1u);
  EXPECT_TRUE(window.script->messages[0].text.startsWith("Nothing to save"));
}

} // namespace
