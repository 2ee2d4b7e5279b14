#include "SkarelForm.h"

#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>

#include <ombrix/ElementPropertiesWidget.h>
#include <ombrix/GWOverviewWidget.h>
#include <ombrix/GlGraphWidget.h>

static void initImages() { Q_INIT_RESOURCE(images); }

namespace {

QPushButton *stripButton(QWidget *strip, QButtonGroup *group, const char *name, int y, bool toggle,
                         const QPixmap &image, int id = -1) {
  auto *button = new QPushButton(strip);
  button->setObjectName(name);
  button->setGeometry(0, y, 34, 34);
  button->setCheckable(toggle);
  button->setIcon(QIcon(image));
  button->setIconSize(image.size());
  button->setFlat(true);
  group->addButton(button, id);
  return button;
}

QAction *makeAction(QWidget *window, const char *name, const QPixmap &image) {
  auto *action = new QAction(window);
  action->setObjectName(name);
  action->setCheckable(false);
  action->setEnabled(true);
  action->setIcon(QIcon(image));
  // Shortcuts of an action work only while a widget it belongs to is shown.
  window->addAction(action);
  return action;
}

} // namespace

skarel::skarel(QWidget *parent, const char *name, Qt::WindowFlags fl) : QMainWindow(parent, fl) {
  initImages();
  QPixmap *images[] = {&image0,  &image1,  &image2,  &image3,  &image4,  &image5,  &image6,
                       &image7,  &image8,  &image9,  &image10, &image11, &image12, &image13,
                       &image14, &image15, &image16, &image17, &image18, &image19, &image20};
  for (int i = 0; i < 21; ++i)
    *images[i] = QPixmap(QString(":/images/image%1.xpm").arg(i));

  (void)statusBar();
  setObjectName(name != nullptr ? name : "skarel");
  setMouseTracking(false);
  auto *central = new QWidget(this);
  central->setObjectName("qt_central_widget");
  setCentralWidget(central);
  skarelLayout = new QGridLayout(central);
  skarelLayout->setObjectName("skarelLayout");
  skarelLayout->setContentsMargins(11, 11, 11, 11);
  skarelLayout->setSpacing(6);

  splitter8 = new QSplitter(Qt::Horizontal, central);
  splitter8->setObjectName("splitter8");

  splitter7 = new QSplitter(Qt::Vertical, splitter8);
  splitter7->setObjectName("splitter7");

  overviewGraphWidget = new obx::GWOverviewWidget(splitter7, "overviewGraphWidget", false, Qt::WindowFlags());
  overviewGraphWidget->setMinimumSize(240, 200);
  overviewGraphWidget->setMaximumSize(300, 260);
  overviewGraphWidget->setMouseTracking(true);
  overviewGraphWidget->setFocusPolicy(Qt::StrongFocus);

  pathwaysTable = new QTableWidget(1, 1, splitter7);
  pathwaysTable->setObjectName("pathwaysTable");
  pathwaysTable->setMinimumSize(240, 300);
  pathwaysTable->setMaximumWidth(300);
  pathwaysTable->setMouseTracking(true);
  pathwaysTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pathwaysTable->setSelectionMode(QAbstractItemView::ExtendedSelection);

  splitter11 = new QSplitter(Qt::Vertical, splitter8);
  splitter11->setObjectName("splitter11");

  splitter10 = new QSplitter(Qt::Horizontal, splitter11);
  splitter10->setObjectName("splitter10");

  splitter9 = new QSplitter(Qt::Vertical, splitter10);
  splitter9->setObjectName("splitter9");

  pathwayslineEdit = new QLineEdit(splitter9);
  pathwayslineEdit->setObjectName("pathwayslineEdit");
  pathwayslineEdit->setReadOnly(true);
  pathwayslineEdit->setAlignment(Qt::AlignHCenter);
  pathwayslineEdit->setDragEnabled(false);
  pathwayslineEdit->setAcceptDrops(false);

  viewGraphWidget = new obx::GlGraphWidget(splitter9, "viewGraphWidget");
  viewGraphWidget->setMinimumSize(700, 550);
  viewGraphWidget->setCursor(Qt::PointingHandCursor);
  viewGraphWidget->setMouseTracking(false);
  viewGraphWidget->setAcceptDrops(false);

  auto *strip = new QGroupBox(splitter10);
  strip->setObjectName("buttonGroup1");
  strip->setTitle(QString());
  strip->setFixedWidth(40);
  strip->setMinimumHeight(490);
  buttonGroup1 = strip;
  buttonGroup1Buttons = new QButtonGroup(this);
  buttonGroup1Buttons->setObjectName("buttonGroup1Buttons");
  buttonGroup1Buttons->setExclusive(true);
  graphNavigateButton = stripButton(strip, buttonGroup1Buttons, "graphNavigateButton", 10, true, image7);
  moveNodeButton = stripButton(strip, buttonGroup1Buttons, "moveNodeButton", 60, true, image6);
  selectNodeButton = stripButton(strip, buttonGroup1Buttons, "selectNodeButton", 110, true, image5);
  selectNeighborButton = stripButton(strip, buttonGroup1Buttons, "selectNeighborButton", 150, true, image4);
  selectNodeAndPathwaysButton =
      stripButton(strip, buttonGroup1Buttons, "selectNodeAndPathwaysButton", 190, true, image3);
  unselectButton = stripButton(strip, buttonGroup1Buttons, "unselectButton", 230, false, image2, 1);
  goInsideButton = stripButton(strip, buttonGroup1Buttons, "goInsideButton", 280, true, image8);
  goOutsideButton = stripButton(strip, buttonGroup1Buttons, "goOutsideButton", 320, false, image1);
  goTopLevelButton = stripButton(strip, buttonGroup1Buttons, "goTopLevelButton", 360, false, image0);
  openClusterButton = stripButton(strip, buttonGroup1Buttons, "openClusterButton", 410, false, image9);
  groupClusterButton = stripButton(strip, buttonGroup1Buttons, "groupClusterButton", 450, false, image10);
  groupClusterButton->setFlat(false);

  splitter6 = new QSplitter(Qt::Horizontal, splitter11);
  splitter6->setObjectName("splitter6");

  pathwayTable = new QTableWidget(0, 1, splitter6);
  pathwayTable->setObjectName("pathwayTable");
  pathwayTable->setMinimumWidth(270);
  pathwayTable->setMaximumWidth(300);
  pathwayTable->setMouseTracking(true);
  pathwayTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pathwayTable->setSelectionMode(QAbstractItemView::SingleSelection);

  nodesProperties = new obx::ElementPropertiesWidget(splitter6, "nodesProperties");
  nodesProperties->setEnabled(true);
  nodesProperties->setMaximumHeight(200);
  nodesProperties->setMouseTracking(false);

  skarelLayout->addWidget(splitter8, 0, 0);

  fileOpenAction = makeAction(this, "fileOpenAction", image11);
  saveAsAction = makeAction(this, "saveAsAction", image13);
  drawAction = makeAction(this, "drawAction", image14);
  FindAction = makeAction(this, "FindAction", image12);
  unselectAction = makeAction(this, "unselectAction", image2);
  goInsideAction = makeAction(this, "goInsideAction", image15);
  goTopLevelAction = makeAction(this, "goTopLevelAction", image16);
  graphNavigateAction = makeAction(this, "graphNavigateAction", image7);
  selectNodeAction = makeAction(this, "selectNodeAction", image17);
  selectnodeAndPathwaysAction = makeAction(this, "selectnodeAndPathwaysAction", image18);
  openClusterAction = makeAction(this, "openClusterAction", image9);
  groupClusterAction = makeAction(this, "groupClusterAction", image10);
  boxcSelectionAction = makeAction(this, "boxcSelectionAction", image19);
  goOutsideAction = makeAction(this, "goOutsideAction", image20);
  selectNeighborAction = makeAction(this, "selectNeighborAction", image4);
  moveNodeAction = makeAction(this, "moveNodeAction", image6);

  toolBar = new QToolBar(this);
  toolBar->setObjectName("toolBar");
  toolBar->setCursor(Qt::ArrowCursor);
  addToolBar(Qt::TopToolBarArea, toolBar);
  toolBar->addAction(fileOpenAction);
  toolBar->addAction(saveAsAction);
  toolBar->addSeparator();
  toolBar->addAction(drawAction);
  toolBar->addSeparator();
  toolBar->addAction(FindAction);

  languageChange();
  resize(QSize(1357, 990).expandedTo(minimumSizeHint()));

  connect(pathwaysTable, &QTableWidget::cellClicked, this, &skarel::selectPathways);
  connect(unselectAction, &QAction::triggered, this, &skarel::unselect);
  connect(fileOpenAction, &QAction::triggered, this, &skarel::fileOpen);
  connect(FindAction, &QAction::triggered, this, &skarel::findOccurence);
  connect(saveAsAction, &QAction::triggered, this, &skarel::fileSaveAs);
  connect(drawAction, &QAction::triggered, this, &skarel::drawNetwork);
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
  connect(fileOpenAction, &QAction::triggered, this, &skarel::toggleNavigateButton);
}

skarel::~skarel() {}

void skarel::languageChange() {
  setWindowTitle("Dravon");
  struct {
    QPushButton *button;
    const char *tip;
  } buttons[] = {{graphNavigateButton, "Navigate"},
                 {moveNodeButton, "Move selected nodes"},
                 {selectNodeButton, "Select a node"},
                 {selectNeighborButton, "view neighborhood of targeted node"},
                 {selectNodeAndPathwaysButton, "View pathways of targeted node"},
                 {unselectButton, "Unselect all nodes"},
                 {goInsideButton, "Go inside a metanode"},
                 {goOutsideButton, "Go outside"},
                 {goTopLevelButton, "Go top level"},
                 {openClusterButton, "Ungroup selectionned metanode"},
                 {groupClusterButton, "Regroup opened metanode"}};
  for (auto &b : buttons) {
    b.button->setText(QString());
    b.button->setToolTip(b.tip);
  }
  goInsideButton->setWhatsThis("Go inside a metanode");
  pathwayTable->setHorizontalHeaderLabels(QStringList() << "Compounds'id");

  struct {
    QAction *action;
    const char *text;
    const char *shortcut;
  } actions[] = {{fileOpenAction, "Open", "Ctrl+O"},
                 {saveAsAction, "SaveAsAction", "Ctrl+S"},
                 {drawAction, "Draw network", "Ctrl+D"},
                 {FindAction, "Find Occurence", "Ctrl+F"},
                 {unselectAction, "Unselect", "Ctrl+Z"},
                 {goInsideAction, "Go inside", "Ctrl+G"},
                 {goTopLevelAction, "Go to the top level", ""},
                 {graphNavigateAction, "Action", ""},
                 {selectNodeAction, "Select a node", ""},
                 {selectnodeAndPathwaysAction, "Select a node and visualize its pathways", ""},
                 {openClusterAction, "Open the selected cluster", ""},
                 {groupClusterAction, "Group last opened cluster", ""},
                 {boxcSelectionAction, "Box Slection", ""},
                 {goOutsideAction, "Go outside", ""},
                 {selectNeighborAction, "select neighborhood", ""},
                 {moveNodeAction, "Move a node", ""}};
  for (auto &a : actions) {
    a.action->setText(a.text);
    a.action->setShortcut(QKeySequence(a.shortcut));
  }
  fileOpenAction->setToolTip("Open");
  fileOpenAction->setWhatsThis(QString());
  toolBar->setWindowTitle("Tools");
}

void skarel::toggleNavigateButton() {
  if (!graphNavigateButton->isChecked()) {
    graphNavigateButton->toggle(); // the group switches the other toggle buttons off
    return;
  }
  // An exclusive group refuses to switch its checked button off.
  bool exclusive = buttonGroup1Buttons->exclusive();
  buttonGroup1Buttons->setExclusive(false);
  graphNavigateButton->toggle();
  buttonGroup1Buttons->setExclusive(exclusive);
}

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
