// What one network leaves in the window must not spoil the next: sequences of the actions a
// person takes (open, open again, draw, a mode, a pathway picked) end in the state a fresh program
// reaches with the last steps alone: the same drawing with the same rendering parameters, the
// same frame, the mode shown being the mode in force, and no table row picked.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "DrawnWindow.h"
#include "SavedDrawing.h"
#include "ViewPathwaysForm.h"
#include <ombrix/BooleanProperty.h>
#include <ombrix/DataSetKeys.h>
#include <ombrix/widgets/ElementPropertiesWidget.h>
#include <ombrix/widgets/MouseNKeysNavigator.h>
#include <ombrix/widgets/MouseSelectionEditor.h>

using namespace obx;
using drawn::Window;

namespace {

/// A network of more edges than the view shows before its drawing: a chain of species, each
/// reaction taking one to the next, in five pathways.
std::string wideNetwork(int reactions) {
  std::string text = "<?xml version=\"1.0\"?>\n<sbml xmlns=\"http://www.sbml.org/sbml/level2\" level=\"2\" "
                     "version=\"1\" xmlns:html=\"http://www.w3.org/1999/xhtml\"><model id=\"w\" name=\"W\">"
                     "<listOfSpecies>";
  for (int i = 0; i <= reactions; ++i)
    text += "<species id=\"S" + std::to_string(i) + "\" name=\"S" + std::to_string(i) + "\" compartment=\"c\"/>";
  text += "</listOfSpecies><listOfReactions>";
  for (int i = 0; i < reactions; ++i)
    text += "<reaction id=\"R" + std::to_string(i) + "\" name=\"R" + std::to_string(i) +
            "\" reversible=\"false\"><notes><html:p>SUBSYSTEM: P" + std::to_string(i % 5) +
            "</html:p></notes><listOfReactants><speciesReference species=\"S" + std::to_string(i) +
            "\"/></listOfReactants><listOfProducts><speciesReference species=\"S" + std::to_string(i + 1) +
            "\"/></listOfProducts></reaction>";
  return text + "</listOfReactions></model></sbml>\n";
}

enum class Handling { None, Navigator, Editor };

/// What the window shows and does at the end of a sequence, as far as a person can tell.
struct EndState {
  bool opened = false, drawn = false;
  std::string layoutName;
  bool edgesShown = false;
  std::string displayingLayout;
  bool displayingEdges = false;
  /// Positions of the shown graph's nodes, by node id, in the layout the view draws them with.
  std::map<unsigned, Coord> positions;
  Handling handling = Handling::None;
  std::string modeFlag;
  std::string checkedButton;
  Qt::CursorShape cursor = Qt::BlankCursor;
  bool pathwayRowPicked = false;
  int compoundsRows = 0;
  int panelRows = 0;
  QString lineEdit;
  int pathwayRows = 0;
  QImage frame, overview;

  auto tied() const {
    return std::tie(opened, drawn, layoutName, edgesShown, displayingLayout, displayingEdges, positions, handling,
                    modeFlag, checkedButton, cursor, pathwayRowPicked, compoundsRows, panelRows, lineEdit, pathwayRows);
  }
  bool operator==(const EndState &o) const { return tied() == o.tied(); }
  /// How many places the nodes stand on: one for nodes piled up, one per node when all are apart.
  size_t places() const {
    std::set<std::pair<float, float>> distinct;
    for (const auto &[id, p] : positions)
      distinct.insert({p[0], p[1]});
    return distinct.size();
  }
};

void PrintTo(const EndState &s, std::ostream *os) {
  *os << "{opened " << s.opened << ", drawn " << s.drawn << ", layout \"" << s.layoutName << "\", edges "
      << s.edgesShown << ", displaying \"" << s.displayingLayout << "\" edges " << s.displayingEdges << ", "
      << s.positions.size() << " nodes at " << s.places() << " places, handling " << int(s.handling) << ", mode \""
      << s.modeFlag << "\", checked \"" << s.checkedButton << "\", cursor " << int(s.cursor) << ", pathway row picked "
      << s.pathwayRowPicked << ", " << s.compoundsRows << " compounds, panel " << s.panelRows << " rows, line \""
      << s.lineEdit.toStdString() << "\", " << s.pathwayRows << " pathways}";
}

EndState endState(Window &w) {
  EndState s;
  s.opened = w.file_opened;
  s.drawn = w.g_drawn;
  const GlGraphRenderingParameters parameters = w.viewGraphWidget->getRenderingParameters();
  s.layoutName = parameters.getLayoutName();
  s.edgesShown = parameters.isDisplayEdges();
  DataSet displaying;
  if (w.dataSet.get(dataSetKeys::displaying, displaying)) {
    displaying.get("layoutName", s.displayingLayout);
    displaying.get("displayEdges", s.displayingEdges);
  }
  if (Graph *shown = parameters.getGraph()) {
    auto *layout = dynamic_cast<LayoutProperty *>(shown->getProperty(s.layoutName));
    node n;
    forEach (n, shown->getAllNodes())
      s.positions[n.id] = layout != nullptr ? layout->getNodeValue(n) : Coord(NAN, NAN, NAN);
  }
  const auto &interactors = w.viewGraphWidget->getInteractors();
  if (interactors.size() == 1 && dynamic_cast<MouseNKeysNavigator *>(interactors[0]) != nullptr)
    s.handling = Handling::Navigator;
  else if (interactors.size() == 1 && dynamic_cast<MouseSelectionEditor *>(interactors[0]) != nullptr)
    s.handling = Handling::Editor;
  const std::pair<bool Skarel::*, const char *> flags[] = {{&Skarel::go_inside, "inside"},
                                                           {&Skarel::select_mode, "select"},
                                                           {&Skarel::select_neighbor, "neighbours"},
                                                           {&Skarel::select_paths_node, "pathways"},
                                                           {&Skarel::move_mode, "move"}};
  for (const auto &[flag, name] : flags)
    if (w.*flag)
      s.modeFlag += name;
  if (QAbstractButton *checked = w.buttonGroup1Buttons->checkedButton())
    s.checkedButton = checked->objectName().toStdString();
  if (QApplication::overrideCursor() != nullptr)
    s.cursor = QApplication::overrideCursor()->shape();
  s.pathwayRowPicked = !w.pathwaysTable->selectedItems().isEmpty() || w.pathwaysTable->currentRow() >= 0;
  s.compoundsRows = w.pathwayTable->rowCount();
  s.panelRows = w.nodesProperties->rowCount();
  s.lineEdit = w.pathwayslineEdit->text();
  s.pathwayRows = w.pathwaysTable->rowCount();
  w.viewGraphWidget->draw();
  s.frame = w.viewGraphWidget->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  s.overview = w.overviewGraphWidget->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  return s;
}

/// What the mouse does in the view: a drag over empty space moves the camera (navigation) or
/// not, and a click on a node selects it or not.
struct MouseEffect {
  bool dragPans = false;
  bool clickSelects = false;
  bool operator==(const MouseEffect &o) const { return dragPans == o.dragPans && clickSelects == o.clickSelects; }
};
void PrintTo(const MouseEffect &m, std::ostream *os) {
  *os << "{drag pans " << m.dragPans << ", click selects " << m.clickSelects << "}";
}

MouseEffect mouseEffect(Window &w) {
  MouseEffect effect;
  if (w.graph == nullptr)
    return effect;
  // A drag from a corner, where no node lies after the scene is centred.
  const Camera before = w.viewGraphWidget->getCamera();
  w.drag(QPointF(5, 5), QPointF(65, 45));
  effect.dragPans = !(w.viewGraphWidget->getCamera() == before);
  w.viewGraphWidget->centerScene();
  w.viewGraphWidget->draw();
  const std::vector<node> plain = w.pickableNodes(false);
  if (!plain.empty()) {
    BooleanProperty *selection = w.graph->getProperty<BooleanProperty>("viewSelection");
    w.click(plain.front());
    effect.clickSelects = selection->getNodeValue(plain.front());
  }
  return effect;
}

class Sequences : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    freshEnds = new std::map<Steps, std::pair<EndState, MouseEffect>>();
    folder = new QTemporaryDir();
    ASSERT_TRUE(folder->isValid());
    std::ofstream(QFile::encodeName(wide()).toStdString()) << wideNetwork(600);
    std::ofstream(QFile::encodeName(small()).toStdString()) << wideNetwork(6);
    std::ofstream(QFile::encodeName(empty()).toStdString());
    // A saved drawing of the textbook model.
    Window w;
    w.open(drawn::textbook);
    draw(w);
    w.script->saveNames.push_back(saved());
    ASSERT_EQ(w.saveNetworkAs(), Skarel::SaveOutcome::Saved);
  }
  static void TearDownTestSuite() {
    delete freshEnds;
    freshEnds = nullptr;
    delete folder;
    folder = nullptr;
  }
  static QString wide() { return folder->filePath("wide.xml"); }
  static QString small() { return folder->filePath("small.xml"); }
  static QString empty() { return folder->filePath("empty.xml"); }
  static QString saved() { return folder->filePath("textbook-drawn.obx.gz"); }
  /// What the step "save" wrote last.
  static QString kept() { return folder->filePath("kept.obx.gz"); }

  /// Draw network, answered "&Ok" with no particular pathway, as a person does it.
  static void draw(Window &w) {
    w.drawNetwork();
    ASSERT_NE(w.viewPathways, nullptr);
    ::testing::internal::CaptureStderr();
    w.viewPathways->viewPathways();
    ::testing::internal::GetCapturedStderr();
  }

  /// A person's steps, each named by a few words: "open" and a file (small, wide, textbook, saved,
  /// or kept: the one "save" writes), "draw", "save", a button of the strip by what it does, a
  /// click on a node ("click plain", "click meta"), "wheel", "drag", "find", "pick row 2".
  using Steps = std::vector<std::string>;
  static void take(Window &w, const std::string &step) {
    using Action = std::function<void(Window &)>;
    auto open = [](const QString &path) -> Action { return [path](Window &w) { w.open(path); }; };
    auto press = [](QPushButton *Ui::SkarelForm::*button) -> Action {
      return [button](Window &w) { (w.*button)->click(); };
    };
    auto clickNode = [](bool metaNode) -> Action {
      return [metaNode](Window &w) {
        const std::vector<node> nodes = w.graph != nullptr ? w.pickableNodes(metaNode) : std::vector<node>();
        if (!nodes.empty())
          w.click(nodes[nodes.size() / 2]);
      };
    };
    const std::map<std::string, Action> actions = {
        {"open small", open(small())},
        {"open wide", open(wide())},
        {"open textbook", open(drawn::textbook)},
        {"open saved", open(saved())},
        {"open kept", open(kept())},
        {"draw", draw},
        {"save",
         [](Window &w) {
           w.script->saveNames.push_back(kept());
           w.script->answers.push_back(0);
           w.saveNetworkAs();
           w.script->answers.clear();
         }},
        {"navigate", press(&Window::graphNavigateButton)},
        {"select", press(&Window::selectNodeButton)},
        {"move", press(&Window::moveNodeButton)},
        {"neighbours", press(&Window::selectNeighborButton)},
        {"pathways", press(&Window::selectNodeAndPathwaysButton)},
        {"inside", press(&Window::goInsideButton)},
        {"outside", press(&Window::goOutsideButton)},
        {"top", press(&Window::goTopLevelButton)},
        {"unselect", press(&Window::unselectButton)},
        {"ungroup", press(&Window::openClusterButton)},
        {"regroup", press(&Window::groupClusterButton)},
        {"click plain", clickNode(false)},
        {"click meta", clickNode(true)},
        {"wheel", [](Window &w) { w.wheel(); }},
        {"drag",
         [](Window &w) {
           const QPointF from(w.viewGraphWidget->width() / 2.0, w.viewGraphWidget->height() / 2.0);
           w.drag(from, from + QPointF(30, 20));
         }},
        {"find", [](Window &w) { w.find("ACALD,ACALDt,ACKr,acald_c,glc__D_e,S2,R3"); }},
        {"pick row 2",
         [](Window &w) {
           QTest::mouseClick(w.pathwaysTable->viewport(), Qt::LeftButton, Qt::NoModifier,
                             w.pathwaysTable->visualItemRect(w.pathwaysTable->item(2, 0)).center());
         }},
    };
    auto action = actions.find(step);
    if (action == actions.end())
      ADD_FAILURE() << "no such step: " << step;
    else
      action->second(w);
  }
  /// A window shown at one size, taken through the steps.
  static std::unique_ptr<Window> after(const Steps &steps) {
    auto w = std::make_unique<Window>();
    w->resize(1100, 820);
    EXPECT_TRUE(w->showNow());
    for (const std::string &step : steps)
      take(*w, step);
    return w;
  }
  /// The sequence ends as a fresh program does after the reference steps: state, frame and mouse.
  static void expectSameEnd(const Steps &sequence, const Steps &reference) {
    std::unique_ptr<Window> w = after(sequence);
    const EndState got = endState(*w);
    const auto &[expected, expectedMouse] = freshEnd(reference);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(drawn::differingPixels(got.frame, expected.frame), 0);
    EXPECT_EQ(drawn::differingPixels(got.overview, expected.overview), 0);
    EXPECT_EQ(mouseEffect(*w), expectedMouse);
  }
  /// What a fresh program shows after the steps, and what the mouse then does; made once for
  /// each list of steps.
  static const std::pair<EndState, MouseEffect> &freshEnd(const Steps &steps) {
    auto known = freshEnds->find(steps);
    if (known == freshEnds->end()) {
      std::unique_ptr<Window> fresh = after(steps);
      EndState state = endState(*fresh);
      known = freshEnds->emplace(steps, std::make_pair(std::move(state), mouseEffect(*fresh))).first;
    }
    return known->second;
  }
  struct Case {
    const char *name;
    Steps sequence, reference;
  };

  static QTemporaryDir *folder;
  static std::map<Steps, std::pair<EndState, MouseEffect>> *freshEnds;
};
QTemporaryDir *Sequences::folder = nullptr;
std::map<Sequences::Steps, std::pair<EndState, MouseEffect>> *Sequences::freshEnds = nullptr;

// --- A drawing after a network left undrawn -------------------------------------------------

TEST_F(Sequences, ADrawingIsTheSameWhateverWasOpenedBefore) {
  const Case cases[] = {
      {"after an undrawn network", {"open small", "open textbook", "draw"}, {"open textbook", "draw"}},
      {"after an undrawn network whose edges are hidden", {"open wide", "open textbook", "draw"},
       {"open textbook", "draw"}},
      {"the same model opened again", {"open textbook", "open textbook", "draw"}, {"open textbook", "draw"}},
      {"a saved drawing after an undrawn network", {"open wide", "open saved"}, {"open saved"}},
      {"after a drawing made after an undrawn network", {"open small", "open textbook", "draw", "open small", "draw"},
       {"open small", "draw"}},
      {"drawn twice", {"open wide", "open textbook", "draw", "draw"}, {"open textbook", "draw"}},
      {"a saved undrawn network", {"open textbook", "save", "open kept", "draw"}, {"open textbook", "draw"}},
      {"a saved drawing, ungrouped and selected", {"open textbook", "draw", "select", "click meta", "ungroup",
       "click plain", "save", "open kept", "draw"}, {"open textbook", "draw"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    expectSameEnd(c.sequence, c.reference);
  }
}

// The network before its drawing is shown in rows, its edges hidden when they are many; the
// drawing shows its own layout with every edge.
TEST_F(Sequences, TheDrawingIsShownWithItsOwnLayoutAndEdges) {
  std::unique_ptr<Window> w = after({"open wide"});
  EndState s = endState(*w);
  EXPECT_EQ(s.layoutName, savedDrawing::spreadLayoutName);
  EXPECT_FALSE(s.edgesShown);
  EXPECT_EQ(s.displayingLayout, "viewLayout");
  EXPECT_TRUE(s.displayingEdges);
  w->open(drawn::textbook);
  draw(*w);
  s = endState(*w);
  EXPECT_EQ(s.layoutName, "viewLayout");
  EXPECT_TRUE(s.edgesShown);
  EXPECT_EQ(s.places(), s.positions.size());
}

// --- The mode shown is the mode in force -----------------------------------------------------

TEST_F(Sequences, ANewNetworkOrDrawingStartsInNavigation) {
  const Case cases[] = {
      {"select, open, draw", {"open textbook", "select", "open textbook", "draw"}, {"open textbook", "draw"}},
      {"select, open", {"open small", "select", "open textbook"}, {"open textbook"}},
      {"select, draw again", {"open textbook", "draw", "select", "draw"}, {"open textbook", "draw"}},
      {"select before the first drawing", {"open textbook", "select", "draw"}, {"open textbook", "draw"}},
      {"move, open", {"open textbook", "draw", "move", "open textbook", "draw"}, {"open textbook", "draw"}},
      {"neighbourhood, open", {"open textbook", "draw", "neighbours", "open textbook", "draw"},
       {"open textbook", "draw"}},
      {"go inside, open", {"open small", "inside", "open textbook"}, {"open textbook"}},
      {"two opens", {"open small", "open textbook"}, {"open textbook"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    expectSameEnd(c.sequence, c.reference);
  }
  // A fresh program shows navigation too, before any network.
  std::unique_ptr<Window> w = after({});
  EXPECT_TRUE(w->graphNavigateButton->isChecked());
}

TEST_F(Sequences, AnOpenThatDoesNotHappenKeepsTheMode) {
  std::unique_ptr<Window> w = after({"open textbook", "draw"});
  const struct {
    const char *step;
    QPushButton *button;
    bool Skarel::*flag;
  } modes[] = {
      {"select", w->selectNodeButton, &Skarel::select_mode},
      {"move", w->moveNodeButton, &Skarel::move_mode},
  };
  const struct {
    const char *name;
    std::function<void(Window &)> open;
  } opens[] = {
      {"cancelled in the dialog",
       [](Window &w) {
         w.script->answers.push_back(2);
         w.fileOpenAction->trigger();
       }},
      {"cancelled at the question",
       [](Window &w) {
         w.script->answers.push_back(1);
         w.script->openNames.push_back(drawn::textbook);
         w.fileOpenAction->trigger();
         w.script->openNames.clear();
       }},
      {"failing on an empty file",
       [](Window &w) {
         w.script->answers.push_back(2);
         w.script->openNames.push_back(empty());
         w.fileOpenAction->trigger();
       }},
  };
  for (const auto &m : modes) {
    for (const auto &o : opens) {
      SCOPED_TRACE(std::string(m.step) + ", then File Open " + o.name);
      take(*w, m.step);
      Graph *shown = w->graph;
      const EndState before = endState(*w);
      o.open(*w);
      EXPECT_EQ(w->graph, shown);
      EXPECT_EQ(endState(*w), before);
      EXPECT_TRUE(m.button->isChecked());
      EXPECT_TRUE((*w).*(m.flag));
    }
  }
  // A click still selects in select mode.
  w->selectNode();
  w->script->answers.push_back(2);
  w->fileOpenAction->trigger();
  const std::vector<node> plain = w->pickableNodes(false);
  ASSERT_FALSE(plain.empty());
  w->click(plain.front());
  EXPECT_EQ(w->selected_node, plain.front());
}

TEST_F(Sequences, AModeEnteredByItsActionIsShownOnItsButton) {
  std::unique_ptr<Window> w = after({"open textbook"});
  const std::pair<QAction *, QPushButton *> pairs[] = {{w->selectNodeAction, w->selectNodeButton},
                                                       {w->moveNodeAction, w->moveNodeButton},
                                                       {w->goInsideAction, w->goInsideButton},
                                                       {w->selectNeighborAction, w->selectNeighborButton},
                                                       {w->selectnodeAndPathwaysAction, w->selectNodeAndPathwaysButton},
                                                       {w->graphNavigateAction, w->graphNavigateButton}};
  for (const auto &[action, button] : pairs) {
    SCOPED_TRACE(action->objectName().toStdString());
    action->trigger();
    EXPECT_EQ(w->buttonGroup1Buttons->checkedButton(), button);
  }
}

// --- Tables, panel and labels ---------------------------------------------------------------

TEST_F(Sequences, NoPathwayRowIsPickedInANewNetwork) {
  const Case cases[] = {
      {"picked before the drawing, then another model", {"open textbook", "pick row 2", "open small"}, {"open small"}},
      {"picked in the drawing, then another model", {"open textbook", "draw", "pick row 2", "open small"},
       {"open small"}},
      {"picked in the drawing, then drawn again", {"open textbook", "draw", "pick row 2", "draw"},
       {"open textbook", "draw"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Window> w = after(c.sequence);
    EXPECT_TRUE(w->pathwaysTable->selectedItems().isEmpty());
    EXPECT_EQ(w->pathwaysTable->currentRow(), -1);
    EXPECT_EQ(endState(*w), freshEnd(c.reference).first);
  }
}

TEST_F(Sequences, ThePanelShowsNoNodeOnceItsMetaNodeIsUngrouped) {
  std::unique_ptr<Window> w = after({"open textbook"});
  w->drawNetworkNow();
  const std::vector<node> metaNodes = w->pickableNodes(true);
  ASSERT_FALSE(metaNodes.empty());
  w->selectNode();
  w->click(metaNodes.front());
  ASSERT_GT(w->nodesProperties->rowCount(), 0);
  w->ungroup();
  ASSERT_FALSE(w->quotient->hasNode(metaNodes.front()));
  EXPECT_EQ(w->nodesProperties->rowCount(), 0);
  // A node picked afterwards is shown again.
  const std::vector<node> plain = w->pickableNodes(false);
  ASSERT_FALSE(plain.empty());
  w->click(plain.front());
  EXPECT_GT(w->nodesProperties->rowCount(), 0);
}

// The tree of meta-levels and its labels go with the drawing they stand for.
TEST_F(Sequences, ANewNetworkLeavesNoLabelOfTheLastDrawing) {
  std::unique_ptr<Window> w = after({"open textbook", "draw"});
  std::set<std::string> earlier;
  node t;
  forEach (t, w->hierarchy->getAllNodes())
    earlier.insert(w->ncaProxy->getNodeValue(t));
  w->open(small());
  EXPECT_EQ(w->hierarchy, nullptr);
  for (const std::string &label : earlier)
    EXPECT_FALSE(w->getNodeFromLabel(label).isValid()) << label;
}

// A pathways dialog left open offers the pathways of the network it was made for.
TEST_F(Sequences, APathwaysDialogLeftOpenGoesWithItsNetwork) {
  std::unique_ptr<Window> w = after({"open textbook"});
  w->drawNetwork();
  QPointer<ViewPathwaysForm> left = w->viewPathways;
  ASSERT_TRUE(left->isVisible());
  w->open(small());
  EXPECT_EQ(w->viewPathways, nullptr);
  EXPECT_TRUE(left.isNull() || !left->isVisible());
  if (!left.isNull()) {
    left->viewPathways();
    EXPECT_FALSE(w->g_drawn);
  }
}

// Random sequences of the steps above: whatever came before, a File Open (and a drawing) and the
// steps after it end as they do in a fresh program. SEED and ROUNDS in the environment try others.
TEST_F(Sequences, RandomSequencesEndAsTheirLastStepsDoAlone) {
  const char *const middle[] = {"open small", "open textbook", "open saved", "open kept", "draw", "select", "move",
                                "neighbours", "inside", "pathways", "navigate", "click plain", "click meta",
                                "click meta", "wheel", "ungroup", "regroup", "outside", "top", "unselect", "find",
                                "save", "drag", "pick row 2"};
  const char *const last[] = {"open small", "open textbook", "open saved"};
  std::mt19937 random(unsigned(std::getenv("SEED") ? std::atoi(std::getenv("SEED")) : 1));
  const int rounds = std::getenv("ROUNDS") ? std::atoi(std::getenv("ROUNDS")) : 8;
  for (int round = 0; round < rounds; ++round) {
    Steps sequence{"open textbook", "draw"};
    const int length = 3 + int(random() % 10);
    for (int i = 0; i < length; ++i)
      sequence.push_back(middle[random() % std::size(middle)]);
    const std::string file = last[random() % std::size(last)];
    const bool drawAtEnd = random() % 2 == 0;
    sequence.push_back(file);
    Steps reference{file};
    if (drawAtEnd) {
      sequence.push_back("draw");
      reference.push_back("draw");
    }
    const int following = int(random() % 5);
    for (int i = 0; i < following; ++i) {
      const std::string step = middle[random() % std::size(middle)];
      if (step.rfind("open", 0) == 0 || step == "save")
        continue;
      sequence.push_back(step);
      reference.push_back(step);
    }
    std::string text;
    for (const std::string &step : sequence)
      text += step + "; ";
    SCOPED_TRACE(text);
    expectSameEnd(sequence, reference);
  }
}

} // namespace
