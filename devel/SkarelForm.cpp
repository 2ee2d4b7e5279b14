/*
 * Builds the main window from its designer form: it registers the compiled images resource, sets
 * up the widgets, fixes a starting size and connects every action and button to one of the class's
 * virtual slots. Because the connections name virtual member functions, a signal runs whichever
 * override a derived window supplies; the bodies here do nothing.
 */
#include "SkarelForm.h"

static void initImages() { Q_INIT_RESOURCE(images); }

skarel::skarel(QWidget *parent, const char *name, Qt::WindowFlags fl) : QMainWindow(parent, fl) {
  // Registered before setupUi, which loads the form's icons from this resource.
  initImages();
  setObjectName(name != nullptr ? name : "skarel");
  setupUi(this);
  // The form's one numbered button: the others take the group's automatic ids.
  buttonGroup1Buttons->setId(unselectButton, 1);
  // Each dimension only grows to meet the size hint: a hint of 1400x800 gives 1400x990.
  resize(QSize(1357, 990).expandedTo(minimumSizeHint()));

  connect(pathwaysTable, &QTableWidget::cellClicked, this, &skarel::selectPathways);
  connect(unselectAction, &QAction::triggered, this, &skarel::unselect);
  connect(fileOpenAction, &QAction::triggered, this, &skarel::fileOpen);
  connect(FindAction, &QAction::triggered, this, &skarel::findOccurence);
  connect(saveAsAction, &QAction::triggered, this, &skarel::fileSaveAs);
  connect(drawAction, &QAction::triggered, this, &skarel::drawNetwork);
  // currentCellChanged sends four ints and only the first two, the new row and column, reach the
  // slot, so a click that moves the current cell calls selectPathways twice.
  connect(pathwaysTable, &QTableWidget::currentCellChanged, this, &skarel::selectPathways);
  connect(goInsideAction, &QAction::triggered, this, &skarel::goInside);
  connect(goTopLevelAction, &QAction::triggered, this, &skarel::goTopLevel);
  connect(graphNavigateAction, &QAction::triggered, this, &skarel::graphNavigate);
  connect(selectNodeAction, &QAction::triggered, this, &skarel::selectNode);
  connect(selectnodeAndPathwaysAction, &QAction::triggered, this, &skarel::selectNodeAndPathways);
  connect(openClusterAction, &QAction::triggered, this, &skarel::ungroup);
  connect(groupClusterAction, &QAction::triggered, this, &skarel::regroup);
  connect(boxcSelectionAction, &QAction::triggered, this, &skarel::boxSelection);
  connect(goOutsideAction, &QAction::triggered, this, &skarel::goOutside);
  connect(selectNeighborAction, &QAction::triggered, this, &skarel::neighborSelection);
  connect(moveNodeAction, &QAction::triggered, this, &skarel::moveNode);
  // Runs on every change to the text, keystroke by keystroke, not only when editing ends.
  connect(pathwayslineEdit, &QLineEdit::textChanged, this, &skarel::updateNode);
  connect(graphNavigateButton, &QPushButton::clicked, this, &skarel::graphNavigate);
  connect(moveNodeButton, &QPushButton::clicked, this, &skarel::moveNode);
  connect(selectNodeButton, &QPushButton::clicked, this, &skarel::selectNode);
  connect(selectNodeAndPathwaysButton, &QPushButton::clicked, this, &skarel::selectNodeAndPathways);
  connect(selectNeighborButton, &QPushButton::clicked, this, &skarel::neighborSelection);
  connect(unselectButton, &QPushButton::clicked, this, &skarel::unselect);
  connect(goInsideButton, &QPushButton::clicked, this, &skarel::goInside);
  connect(goOutsideButton, &QPushButton::clicked, this, &skarel::goOutside);
  connect(goTopLevelButton, &QPushButton::clicked, this, &skarel::goTopLevel);
  connect(openClusterButton, &QPushButton::clicked, this, &skarel::ungroup);
  connect(groupClusterButton, &QPushButton::clicked, this, &skarel::regroup);
}

skarel::~skarel() {}

// Reapplies the form's translated texts to the existing widgets.
void skarel::languageChange() { retranslateUi(this); }

// Empty defaults, so a window that overrides only some slots still links and its other signals do
// nothing.
void skarel::fileOpen() {}
void skarel::findOccurence() {}
void skarel::find(const QString &) {}
void skarel::fileSaveAs() {}
void skarel::view(const QString &) {}
void skarel::selectNodeAndPathways() {}
void skarel::selectPathways(int, int) {}
void skarel::unselect() {}
void skarel::selectOrGoInside(obx::Graph *, obx::node) {}
void skarel::goInside() {}
void skarel::goTopLevel() {}
void skarel::graphNavigate() {}
void skarel::selectNode() {}
void skarel::drawNetwork() {}
void skarel::ungroup() {}
void skarel::regroup() {}
void skarel::boxSelection() {}
void skarel::goOutside() {}
void skarel::neighborSelection() {}
void skarel::moveNode() {}
void skarel::updateNode(const QString &) {}
void skarel::updateNodesTable(int, int) {}
