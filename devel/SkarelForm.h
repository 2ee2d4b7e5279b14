#ifndef OBX_DEVEL_SKARELFORM_H
#define OBX_DEVEL_SKARELFORM_H
#include <QMainWindow>

// The whole graph class, not a declaration: moc's check of the slots' argument types asks
// whether Graph derives from QObject, and GCC 16 warns (-Wsfinae-incomplete) when that was asked
// of a class that a later file of the same unity batch completes.
#include <ombrix/Graph.h>
#include <ombrix/Node.h>

#include "ui_SkarelForm.h" // made from SkarelForm.ui by CMake's AUTOUIC

/// The main window's form (SkarelForm.ui): splitters around the overview, the pathways table,
/// the pathway line edit, the main OpenGL view, the strip of mode buttons (buttonGroup1), the
/// compounds table and the node properties panel; a tool bar of actions and a status bar. It
/// wires its widgets to its own virtual slots, which do nothing here: the main window overrides
/// them.
class skarel : public QMainWindow, public Ui::SkarelForm {
  Q_OBJECT

public:
  explicit skarel(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags fl = Qt::Window);
  ~skarel() override;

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

protected slots:
  virtual void languageChange();
};

#endif
