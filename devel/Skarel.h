#ifndef SKAREL_MAIN_WINDOW_H
#define SKAREL_MAIN_WINDOW_H
#include <QString>
#include <QStringList>
#include <map>
#include <stack>
#include <string>
#include <unordered_map>
#include <vector>

#include "ombrix/GlGraphObserver.h"
#include "ombrix/MutableContainer.h"
#include "ombrix/Node.h"
#include "ombrix/Reflect.h"
#include "skarel.h"

class FindMotifForm;
class ViewPathwaysForm;
class StateGroup;

namespace obx {
class Graph;
class DoubleProperty;
class StringProperty;
} // namespace obx

/// The main window: the form's slots over the application's state. Its logic is split by concern
/// into several source files (construction and closing here; file handling, drawing, hierarchy,
/// navigation, ungroup and regroup in their own files).
class Skarel : public skarel, public obx::GlGraphObserver {
  Q_OBJECT

public:
  explicit Skarel(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags fl = Qt::Window);
  ~Skarel() override;

  /// The hierarchy-tree node recorded for an NCA label; the invalid node for a label never recorded.
  obx::node getNodeFromLabel(const std::string &label);

  // The application's state, shared by the window's source files (and read by the tests).
  FindMotifForm *findMotif;
  ViewPathwaysForm *viewPathways;
  /// The graph shown in the main view.
  obx::Graph *graph;
  /// Second import of the same file, never drawn: pathways are looked up in it.
  obx::Graph *inputGraph;
  obx::Graph *quotient;
  obx::Graph *planar;
  bool file_opened;
  bool go_inside;
  bool select_neighbor;
  bool select_mode;
  bool move_mode;
  bool select_paths_node;
  std::string openedFile;
  QString m_filename;
  bool g_drawn;
  obx::DataSet dataSet;
  unsigned int nbPathways;
  /// Pathway names in the order of the pathways table.
  QStringList *list;
  /// The property names listed by the node properties panel.
  QStringList *properties;
  /// Pathway sub-graphs of the input graph holding the node picked in pathways mode.
  std::vector<obx::Graph *> pathways;
  unsigned int currentPath;
  std::vector<obx::node> node_to_highlight;
  obx::node selected_node;
  /// Undo stack of opened meta-nodes.
  std::stack<StateGroup *> *stackOfStates;
  obx::MutableContainer<obx::node> node_mapping;
  /// Tree of meta-levels and its root.
  obx::Graph *hierarchy;
  obx::node root;
  std::stack<unsigned int> *treeStack;
  /// Hierarchy-tree node identifier to graph node identifier, and back.
  obx::MutableContainer<unsigned int> map;
  obx::MutableContainer<unsigned int> invertMap;
  std::map<std::string, obx::node> labelsToNode;
  obx::DoubleProperty *depthProxy;
  obx::StringProperty *ncaProxy;
  std::string delimiter;
  /// SBML identifier to node of the displayed graph.
  std::unordered_map<std::string, obx::node> idToNode;

protected:
  /// Ends the program with status 0 through the event loop: nothing asked, nothing saved.
  void closeEvent(QCloseEvent *event) override;
};

#endif
