#ifndef SKARELFORM_H
#define SKARELFORM_H
#include <QMainWindow>
#include <QPixmap>

#include <ombrix/Node.h>

class QAction;
class QButtonGroup;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableWidget;
class QToolBar;
class QWidget;

namespace obx {
class Graph;
class GlGraphWidget;
class GWOverviewWidget;
class ElementPropertiesWidget;
} // namespace obx

/// The main window's form: splitters around the overview, the pathways table, the pathway line
/// edit, the main OpenGL view, the strip of mode buttons, the compounds table and the node
/// properties panel; a tool bar of actions and a status bar. It wires its widgets to its own
/// virtual slots, which do nothing here: the main window overrides them.
class skarel : public QMainWindow {
  Q_OBJECT

public:
  explicit skarel(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags fl = Qt::Window);
  ~skarel() override;

  QSplitter *splitter8;
  QSplitter *splitter7;
  obx::GWOverviewWidget *overviewGraphWidget;
  QTableWidget *pathwaysTable;
  QSplitter *splitter11;
  QSplitter *splitter10;
  QSplitter *splitter9;
  QLineEdit *pathwayslineEdit;
  obx::GlGraphWidget *viewGraphWidget;
  /// The strip that holds the mode buttons.
  QWidget *buttonGroup1;
  /// The buttons of the strip as one exclusive group: switching a toggle button on switches the
  /// others off.
  QButtonGroup *buttonGroup1Buttons;
  QPushButton *graphNavigateButton;
  QPushButton *moveNodeButton;
  QPushButton *selectNodeButton;
  QPushButton *selectNeighborButton;
  QPushButton *selectNodeAndPathwaysButton;
  QPushButton *unselectButton;
  QPushButton *goInsideButton;
  QPushButton *goOutsideButton;
  QPushButton *goTopLevelButton;
  QPushButton *openClusterButton;
  QPushButton *groupClusterButton;
  QSplitter *splitter6;
  QTableWidget *pathwayTable;
  obx::ElementPropertiesWidget *nodesProperties;
  QToolBar *toolBar;
  QAction *fileOpenAction;
  QAction *saveAsAction;
  QAction *drawAction;
  QAction *FindAction;
  QAction *unselectAction;
  QAction *goInsideAction;
  QAction *goTopLevelAction;
  QAction *graphNavigateAction;
  QAction *selectNodeAction;
  QAction *selectnodeAndPathwaysAction;
  QAction *openClusterAction;
  QAction *groupClusterAction;
  QAction *boxcSelectionAction;
  QAction *goOutsideAction;
  QAction *selectNeighborAction;
  QAction *moveNodeAction;

public slots:
  virtual void fileOpen();
  virtual void findOccurence();
  virtual void find(const QString &);
  virtual void fileSaveAs();
  virtual void view(const QString &);
  virtual void selectNodeAndPathways();
  virtual void selectPathways(int row, int column);
  virtual void unselect();
  virtual void selectOrGoInside(obx::Graph *, obx::node);
  virtual void goInside();
  virtual void goTopLevel();
  virtual void graphNavigate();
  virtual void selectNode();
  virtual void drawNetwork();
  virtual void ungroup();
  virtual void regroup();
  virtual void boxSelection();
  virtual void goOutside();
  virtual void neighborSelection();
  virtual void moveNode();
  virtual void updateNode(const QString &);
  virtual void updateNodesTable(int row, int column);

signals:
  void addHierarchy(int);
  void adjustColumn(int);

protected:
  QGridLayout *skarelLayout;

protected slots:
  virtual void languageChange();

private slots:
  /// Open flips the navigate button, on or off, even though the group is exclusive.
  void toggleNavigateButton();

private:
  QPixmap image0, image1, image2, image3, image4, image5, image6, image7, image8, image9, image10, image11,
      image12, image13, image14, image15, image16, image17, image18, image19, image20;
};

#endif
