// The form "skarel": its widgets, the 16 actions and the 11 buttons of the strip, each reaching
// its slot, and the tool bar.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <string>
#include <vector>

#include <ombrix/widgets/ElementPropertiesWidget.h>
#include <ombrix/widgets/GWOverviewWidget.h>
#include <ombrix/widgets/GlGraphWidget.h>
#include "SkarelForm.h"

namespace {

/// The form with every slot writing its name down.
class RecordingForm : public skarel {
public:
  // Each slot the form calls, in order. Tests clear it before acting and then compare the whole
  // vector, so a signal that reaches two slots, or one slot twice, shows up as extra entries.
  std::vector<std::string> calls;
// Defines an override of a slot with no arguments that records the slot's own name, made by
// stringizing the macro argument. The macro is undefined right after the list.
#define RECORD(slot)                                                                                \
  void slot() override { calls.push_back(#slot); }
  RECORD(fileOpen)
  RECORD(findOccurence)
  RECORD(fileSaveAs)
  RECORD(selectNodeAndPathways)
  RECORD(unselect)
  RECORD(goInside)
  RECORD(goTopLevel)
  RECORD(graphNavigate)
  RECORD(selectNode)
  RECORD(drawNetwork)
  RECORD(ungroup)
  RECORD(regroup)
  RECORD(boxSelection)
  RECORD(goOutside)
  RECORD(neighborSelection)
  RECORD(moveNode)
#undef RECORD
  void selectPathways(int row, int column) override {
    // Records the cell as well as the slot name, so a test can tell which cell arrived:
    // setCurrentCell(0, 0) is recorded as "selectPathways 0,0".
    calls.push_back("selectPathways " + std::to_string(row) + "," + std::to_string(column));
  }
  // Records the new text, so setText("Glycolysis") is recorded as "updateNode Glycolysis".
  void updateNode(const QString &text) override { calls.push_back("updateNode " + text.toStdString()); }
};

// Each test gets a fresh form, so checked buttons and recorded calls never carry over from one
// test to the next.
class Form : public ::testing::Test {
protected:
  RecordingForm form;
};

TEST_F(Form, ActionsHaveTheirTextsShortcutsPlacesAndSlots) {
  struct Case {
    const char *name, *text, *shortcut;
    int toolBarIndex; // among the tool bar's actions, separators included; -1 when not on it
    const char *slot;
  } cases[] = {
      {"fileOpenAction", "Open", "Ctrl+O", 0, "fileOpen"},
      {"saveAsAction", "SaveAsAction", "Ctrl+S", 1, "fileSaveAs"},
      {"drawAction", "Draw network", "Ctrl+D", 3, "drawNetwork"},
      {"FindAction", "Find Occurence", "Ctrl+F", 5, "findOccurence"},
      {"unselectAction", "Unselect", "Ctrl+Z", -1, "unselect"},
      {"goInsideAction", "Go inside", "Ctrl+G", -1, "goInside"},
      {"goTopLevelAction", "Go to the top level", "", -1, "goTopLevel"},
      {"graphNavigateAction", "Action", "", -1, "graphNavigate"},
      {"selectNodeAction", "Select a node", "", -1, "selectNode"},
      {"selectnodeAndPathwaysAction", "Select a node and visualize its pathways", "", -1, "selectNodeAndPathways"},
      {"openClusterAction", "Open the selected cluster", "", -1, "ungroup"},
      {"groupClusterAction", "Group last opened cluster", "", -1, "regroup"},
      {"boxcSelectionAction", "Box Slection", "", -1, "boxSelection"},
      {"goOutsideAction", "Go outside", "", -1, "goOutside"},
      {"selectNeighborAction", "select neighborhood", "", -1, "neighborSelection"},
      {"moveNodeAction", "Move a node", "", -1, "moveNode"},
  };
  // Six entries: four actions at indices 0, 1, 3 and 5, with separators at 2 and 4. indexOf gives
  // -1 for the actions left off the tool bar, which matches their cases.
  QList<QAction *> toolBarActions = form.toolBar->actions();
  ASSERT_EQ(toolBarActions.size(), 6);
  EXPECT_TRUE(toolBarActions[2]->isSeparator());
  EXPECT_TRUE(toolBarActions[4]->isSeparator());
  EXPECT_EQ(form.toolBar->windowTitle(), "Tools");
  // Counts only actions whose parent is the form itself. Since all 16 cases are found by name,
  // this shows the form holds no other action.
  EXPECT_EQ(form.findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly).size(), 16);
  for (const Case &k : cases) {
    auto *action = form.findChild<QAction *>(k.name);
    ASSERT_NE(action, nullptr) << k.name;
    EXPECT_EQ(action->text(), k.text) << k.name;
    EXPECT_EQ(action->shortcut(), QKeySequence(k.shortcut)) << k.name;
    EXPECT_FALSE(action->isCheckable()) << k.name;
    EXPECT_TRUE(action->isEnabled()) << k.name;
    EXPECT_FALSE(action->icon().isNull()) << k.name;
    EXPECT_EQ(toolBarActions.indexOf(action), k.toolBarIndex) << k.name;
    // Cleared before every trigger, so each action is judged only by the calls it causes itself.
    form.calls.clear();
    action->trigger();
    ASSERT_FALSE(form.calls.empty()) << k.name;
    // The first call is checked before the count, so the failure message names the slot that ran
    // even when more than one ran.
    EXPECT_EQ(form.calls.front(), k.slot) << k.name;
    EXPECT_EQ(form.calls.size(), 1u) << k.name;
  }
  EXPECT_EQ(form.fileOpenAction->toolTip(), "Open");
}

TEST_F(Form, ShortcutsWorkAnywhereInTheWindow) {
  // Shortcuts only fire in an active window, so the window is shown and activated before any key
  // is sent.
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  struct Case {
    Qt::Key key;
    const char *slot;
  } cases[] = {{Qt::Key_Z, "unselect"}, {Qt::Key_G, "goInside"}, {Qt::Key_D, "drawNetwork"}, {Qt::Key_F, "findOccurence"}};
  for (const Case &k : cases) {
    // Other test programs on the same X server may take the focus for a moment: try again then.
    for (int attempt = 0; attempt < 3; ++attempt) {
      form.calls.clear();
      form.activateWindow();
      // If the window never becomes active within three attempts, calls stays empty and the check
      // below fails with the slot's name.
      if (!QTest::qWaitForWindowActive(&form))
        continue;
      // The key goes to the graph view rather than to the tool bar. This shows each shortcut works
      // while focus is elsewhere in the window.
      QTest::keyClick(form.viewGraphWidget, k.key, Qt::ControlModifier);
      if (!form.calls.empty())
        break;
    }
    // The slot must have been called exactly once, with no second call from another route.
    EXPECT_EQ(form.calls, std::vector<std::string>{k.slot}) << k.slot;
  }
}

TEST_F(Form, StripButtonsHaveTheirPlacesTipsAndSlots) {
  struct Case {
    const char *name;
    int y;
    bool toggle;
    const char *tip, *slot;
  } cases[] = {
      {"graphNavigateButton", 10, true, "Navigate", "graphNavigate"},
      {"moveNodeButton", 60, true, "Move selected nodes", "moveNode"},
      {"selectNodeButton", 110, true, "Select a node", "selectNode"},
      {"selectNeighborButton", 150, true, "view neighborhood of targeted node", "neighborSelection"},
      {"selectNodeAndPathwaysButton", 190, true, "View pathways of targeted node", "selectNodeAndPathways"},
      {"unselectButton", 230, false, "Unselect all nodes", "unselect"},
      {"goInsideButton", 280, true, "Go inside a metanode", "goInside"},
      {"goOutsideButton", 320, false, "Go outside", "goOutside"},
      {"goTopLevelButton", 360, false, "Go top level", "goTopLevel"},
      {"openClusterButton", 410, false, "Ungroup selectionned metanode", "ungroup"},
      {"groupClusterButton", 450, false, "Regroup opened metanode", "regroup"},
  };
  // The strip is 40 wide and at least 490 high. The lowest button starts at y 450 and is 34 high,
  // so it ends at 484 and fits.
  EXPECT_EQ(form.buttonGroup1->objectName(), "buttonGroup1");
  EXPECT_EQ(form.buttonGroup1->width(), 40);
  EXPECT_EQ(form.buttonGroup1->minimumHeight(), 490);
  EXPECT_EQ(form.buttonGroup1Buttons->buttons().size(), 11);
  // In an exclusive group, checking one mode button unchecks the others; StripTogglesAreExclusive
  // tests this directly.
  EXPECT_TRUE(form.buttonGroup1Buttons->exclusive());
  // The group gives the unselect button the id 1.
  EXPECT_EQ(form.buttonGroup1Buttons->id(form.unselectButton), 1);
  for (const Case &k : cases) {
    auto *button = form.buttonGroup1->findChild<QPushButton *>(k.name);
    ASSERT_NE(button, nullptr) << k.name;
    // Every button is 34 by 34 at x 0. The y values step by 40 or 50, so neighbouring buttons
    // never overlap.
    EXPECT_EQ(button->geometry(), QRect(0, k.y, 34, 34)) << k.name;
    EXPECT_EQ(button->isCheckable(), k.toggle) << k.name;
    EXPECT_EQ(button->toolTip(), k.tip) << k.name;
    EXPECT_TRUE(button->text().isEmpty()) << k.name;
    EXPECT_FALSE(button->icon().isNull()) << k.name;
    form.calls.clear();
    // click() on a checkable button both toggles it and emits the signal, so the check covers
    // modes and push buttons alike.
    button->click();
    EXPECT_EQ(form.calls, std::vector<std::string>{k.slot}) << k.name;
  }
  EXPECT_EQ(form.goInsideButton->whatsThis(), "Go inside a metanode");
  EXPECT_FALSE(form.groupClusterButton->isFlat());
}

TEST_F(Form, StripTogglesAreExclusive) {
  // Checking moveNode must uncheck selectNode, because the group is exclusive.
  form.selectNodeButton->click();
  form.moveNodeButton->click();
  EXPECT_TRUE(form.moveNodeButton->isChecked());
  EXPECT_FALSE(form.selectNodeButton->isChecked());
  form.unselectButton->click(); // a push button leaves the mode button alone
  EXPECT_TRUE(form.moveNodeButton->isChecked());
}

// Whether an Open changes the mode depends on how it ends: the window shows the mode in force.
TEST_F(Form, OpenLeavesTheModeButtonsAlone) {
  form.selectNodeButton->click();
  form.calls.clear();
  // The slot is overridden here and only records its name. Triggering twice shows that the action
  // alone changes neither the calls made nor the checked mode.
  form.fileOpenAction->trigger();
  form.fileOpenAction->trigger();
  EXPECT_EQ(form.calls, (std::vector<std::string>{"fileOpen", "fileOpen"}));
  EXPECT_TRUE(form.selectNodeButton->isChecked());
  EXPECT_FALSE(form.graphNavigateButton->isChecked());
}

TEST_F(Form, TablesAndLineEditReachTheirSlots) {
  form.calls.clear();
  // On this one-by-one table, setting the current cell is one route to selectPathways; the
  // cellClicked signal emitted below is the other.
  form.pathwaysTable->setCurrentCell(0, 0);
  EXPECT_EQ(form.calls, std::vector<std::string>{"selectPathways 0,0"});
  form.calls.clear();
  emit form.pathwaysTable->cellClicked(0, 0);
  EXPECT_EQ(form.calls, std::vector<std::string>{"selectPathways 0,0"});
  form.calls.clear();
  // The edit is read-only, but setText still changes its text, and that change must reach
  // updateNode.
  form.pathwayslineEdit->setText("Glycolysis");
  EXPECT_EQ(form.calls, std::vector<std::string>{"updateNode Glycolysis"});
}

TEST_F(Form, WidgetsAreLaidOutAsTheFormSays) {
  EXPECT_EQ(form.objectName(), "skarel");
  EXPECT_EQ(form.windowTitle(), "Dravon");
  EXPECT_EQ(form.centralWidget()->objectName(), "qt_central_widget");
  EXPECT_NE(form.statusBar(), nullptr);
  // The nesting checked below is: splitter8 holds splitter7 (the overview and pathwaysTable) and
  // splitter11. splitter11 holds splitter10 (splitter9, with the line edit and graph view, plus
  // the button strip) and splitter6 (pathwayTable and nodesProperties).
  EXPECT_EQ(form.splitter8->orientation(), Qt::Horizontal);
  EXPECT_EQ(form.splitter7->parent(), form.splitter8);
  EXPECT_EQ(form.overviewGraphWidget->parent(), form.splitter7);
  EXPECT_EQ(form.overviewGraphWidget->minimumSize(), QSize(240, 200));
  EXPECT_EQ(form.overviewGraphWidget->maximumSize(), QSize(300, 260));
  EXPECT_EQ(form.pathwaysTable->parent(), form.splitter7);
  EXPECT_EQ(form.pathwaysTable->rowCount(), 1);
  EXPECT_EQ(form.pathwaysTable->columnCount(), 1);
  EXPECT_EQ(form.pathwaysTable->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(form.splitter9->parent(), form.splitter10);
  EXPECT_EQ(form.splitter10->parent(), form.splitter11);
  EXPECT_EQ(form.splitter11->parent(), form.splitter8);
  EXPECT_EQ(form.pathwayslineEdit->parent(), form.splitter9);
  EXPECT_TRUE(form.pathwayslineEdit->isReadOnly());
  EXPECT_EQ(form.viewGraphWidget->parent(), form.splitter9);
  EXPECT_EQ(form.viewGraphWidget->minimumSize(), QSize(700, 550));
  EXPECT_EQ(form.viewGraphWidget->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(form.buttonGroup1->parent(), form.splitter10);
  EXPECT_EQ(form.splitter6->parent(), form.splitter11);
  EXPECT_EQ(form.pathwayTable->parent(), form.splitter6);
  EXPECT_EQ(form.pathwayTable->rowCount(), 0);
  // An ASSERT rather than an EXPECT, so the header lookup on column 0 below runs only when the
  // table has that column.
  ASSERT_EQ(form.pathwayTable->columnCount(), 1);
  EXPECT_EQ(form.pathwayTable->horizontalHeaderItem(0)->text(), "Compounds'id");
  EXPECT_EQ(form.pathwayTable->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(form.nodesProperties->parent(), form.splitter6);
  EXPECT_EQ(form.nodesProperties->maximumHeight(), 200);
  // The form must open at least as wide as its layout needs, so nothing starts out squeezed.
  EXPECT_GE(form.width(), form.minimumSizeHint().width());
}

} // namespace
