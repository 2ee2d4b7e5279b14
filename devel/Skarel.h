#ifndef OBX_DEVEL_SKAREL_H
#define OBX_DEVEL_SKAREL_H
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <stack>
#include <string>
#include <unordered_map>
#include <vector>

#include <ombrix/Coord.h>
#include <ombrix/render/GlGraphObserver.h>
#include <ombrix/Iterator.h>
#include <ombrix/MutableContainer.h>
#include <ombrix/Node.h>
#include <ombrix/Reflect.h>
#include <ombrix/Size.h>
#include "UserDialogs.h"
#include "SkarelForm.h"

class FindMotifForm;
struct ImportedNetwork;
struct RetiredNetwork;
class QTemporaryDir;
class ViewPathwaysForm;
class StateGroup;
struct InsideMapping;

class QMouseEvent;
class QWheelEvent;

namespace obx {
class Graph;
class GraphProperty;
class GWInteractor;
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

  // File handling (SkarelFile.cpp).
  /// How a Save As ended.
  enum class SaveOutcome { NothingOpen, Saved, Abandoned, Failed };
  /// The seam through which the window asks the user and tells failures; the window owns it.
  /// Qt's own dialogs by default; tests put answers in a person's place.
  void setUserDialogs(std::unique_ptr<UserDialogs> userDialogs);
  UserDialogs &userDialogs() { return *dialogs; }
  /// Save As (the slot fileSaveAs runs it); File Open's "&Save" answer needs its outcome.
  SaveOutcome saveNetworkAs();
  /// Indexes the displayed graph's nodes by their "id" value.
  void initIdNode();
  /// Fills the pathways table and the pathway list, and gives the displayed graph a new panel.
  void addPathways();

  // Drawing the network (SkarelDraw.cpp). The road: drawNetwork asks which pathways in a new
  // dialog; its answer reaches view, which reloads the working copy after an earlier drawing,
  // runs drawGraph, setCurrentGraph and checkBends, shows the quotient graph and fills
  // node_mapping.
  /// "Fit to label" into the displayed graph's "viewSize", then "Unfolding2" with dataSet; marks
  /// the network drawn whatever they answered.
  void drawGraph();
  /// Finds "quotientgraph" and "planar" among the direct sub-graphs of graph (a later one of a
  /// name wins), then builds the tree of meta-levels.
  void setCurrentGraph();
  /// Trims the bends of every edge of quotient at its end nodes' boxes (inside2DBox, updateBend),
  /// then redraws the main view. Edges without bends keep none.
  void checkBends();
  /// Whether p lies in the box of that centre and size, boundary included, in x and y only.
  static bool inside2DBox(const obx::Coord &center, const obx::Size &size, const obx::Coord &p);
  /// Moves bend towards other by the box's half extents: from the centre it lands on the ellipse
  /// inscribed in the box. A bend on the other point stays where it is.
  static void updateBend(const obx::Coord &center, const obx::Size &size, obx::Coord &bend,
                         const obx::Coord &other);
  /// For each node of nodes (which it takes and deletes) and, at any depth, of the sub-graphs of
  /// the meta-nodes among them: mapping[n] = top when top is valid, else n for the nodes of
  /// nodes and the enclosing node of nodes for the nested ones. Explicit stack: any depth.
  static void buildMapping(obx::Iterator<obx::node> *nodes, obx::MutableContainer<obx::node> &mapping,
                           obx::GraphProperty *metaGraphs, obx::node top);

  // Hierarchy of meta-levels (SkarelHierarchy.cpp).
  /// Replaces the tree of meta-levels by a new one for `quotient` (its maps reset), then initDist.
  void buildTreeHierarchy();
  /// Adds under parent a tree node for every node of g, in g's order, and below each meta-node
  /// the tree nodes of its sub-graph, depth first (an explicit stack: any nesting depth).
  void recMap(obx::Graph *g, obx::node parent);
  /// Labels the tree ("NCA labels"), records the labels in labelsToNode and gives the depths
  /// ("DagLevel"); installs ncaProxy, depthProxy and delimiter only when both succeed. Failures
  /// go to the standard error stream and leave the previous labels.
  void initDist();
  /// The label of the nearest common ancestor of two tree nodes; empty when either has none.
  std::string getNcaLabel(obx::node a, obx::node b);

  // Edge highlighting (SkarelHighlight.cpp).
  /// For every two listed nodes joined in the network, selects and widens the edge at the level
  /// where they part. Nothing is cleared or redrawn.
  void edgesSel(const std::vector<obx::node> &nodes);
  /// Makes the next pathway of `pathways` the one highlighted (node_to_highlight, the line edit).
  void getNodesToHighlight();
  /// edgesSel over the nodes that g's "viewSelection" holds true.
  void updateEdgeSelection(obx::Graph *g);

  // Navigation and selection in the view (SkarelNavigation.cpp).
  /// Watches the main view: a left release picks the node under the pointer and acts by mode;
  /// the wheel steps through the pathways of the node picked in pathways mode.
  bool eventFilter(QObject *watched, QEvent *event) override;
  /// Selects, in the graph where it is found, every ordinary node of g or nested at any depth in
  /// its meta-nodes whose "id" equals one of the identifiers, and appends it to found once per
  /// equal identifier. Meta-nodes are never matched.
  void recursiveFind(obx::Graph *g, const std::vector<std::string> &identifiers, std::vector<obx::node> &found);
  /// Marks every ordinary node of g and of its meta-nodes' sub-graphs at any depth.
  void recursiveSelect(obx::Graph *g, obx::MutableContainer<bool> &marks);
  /// Empties the line edit, clears the selection of g and of every nested sub-graph and gives
  /// their edges the plain width (0.1, 0.1, 8).
  void recursiveUnselect(obx::Graph *g);
  /// The graph holding the meta-node whose sub-graph is the displayed graph, searched from g
  /// down; null when none.
  obx::Graph *findGraphFather(obx::Graph *g);
  /// The pathways of the input graph that hold n, in its order; the wheel starts at the first.
  void computePaths(obx::node n);

  // Ungroup and regroup of meta-nodes (SkarelGroup.cpp).
  /// Brings the inside of the meta-node n of g into g, placed in n's box (updateLayoutUngroup),
  /// deletes n from g and its sub-graph, and joins the inner nodes to n's neighbours by edges
  /// standing for the network's edges. Refused, with two lines on the standard error stream, on
  /// a root graph.
  void openMetaNode(obx::Graph *g, obx::node n);
  /// Maps the inner drawing of n into n's box in g (scaled per axis, turned by n's rotation).
  void updateLayoutUngroup(obx::Graph *g, obx::node n);
  /// Gives n the position and size, in g, of the box holding the nodes of cluster.
  void updateGroupLayout(obx::Graph *g, obx::Graph *cluster, obx::node n);
  /// Maps the drawing of cluster back by the inverse of the opening's mapping: the inside gets
  /// back its own frame, proportions and depth.
  void placeInsideBack(obx::Graph *cluster, const InsideMapping &placed);
  /// The tree of meta-levels without n's level: its children go to its parent; relabelled.
  void updateTreeUnGroup(obx::node n);
  /// The tree of meta-levels with a new level over the nodes' tree nodes, standing for the
  /// meta-node opened last; relabelled.
  void updateTreeRegroup(const std::vector<obx::node> &nodes);

  // Find (SkarelFind.cpp).
  /// Appends to pieces the maximal runs of text holding none of the delimiter characters.
  static void tokenize(const std::string &text, std::vector<std::string> &pieces, const std::string &delimiters);

  // The application's state, shared by the window's source files (and read by the tests).
  FindMotifForm *findMotif;
  ViewPathwaysForm *viewPathways;
  /// The graph shown in the main view. A File Open that succeeds deletes the root of the graph
  /// shown before and the input graph it replaces (and clears quotient, planar and pathways,
  /// which point into them).
  obx::Graph *graph;
  /// The network as imported, a second graph of its own (a copy of the import), never drawn:
  /// pathways are looked up in it.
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
  /// The working copy written by the last File Open (a path in the file system's encoding, in a
  /// folder private to this window), read back by the drawing; empty before the first File Open.
  std::string workingCopy;

public slots:
  void fileOpen() override;
  void drawNetwork() override;
  void view(const QString &text) override;
  void fileSaveAs() override;
  void updateNode(const QString &text) override;
  void updateNodesTable(int row, int column) override;
  // Modes, navigation and selection (SkarelNavigation.cpp).
  void graphNavigate() override;
  void goInside() override;
  void selectNode() override;
  void neighborSelection() override;
  void selectNodeAndPathways() override;
  void moveNode() override;
  void goTopLevel() override;
  void goOutside() override;
  void unselect() override;
  void selectPathways(int row, int column) override;
  // Ungroup and regroup (SkarelGroup.cpp).
  void ungroup() override;
  void regroup() override;
  // Find (SkarelFind.cpp).
  void findOccurence() override;
  void find(const QString &text) override;

protected:
  /// Ends the program with status 0 through the event loop: nothing asked, nothing saved.
  void closeEvent(QCloseEvent *event) override;

private:
  // The steps of File Open (SkarelFile.cpp). Ask: settles the open work and chooses the file;
  // false when the user stops. Import: imports the file, copies it as the reference and writes
  // the working copy, changing nothing shown; false, the failure told, when either fails.
  // Adopt: the imported network replaces the one shown, which is released.
  bool askFileToOpen(QString &chosen);
  bool importNetwork(const QString &chosen, ImportedNetwork &network);
  void adoptNetwork(const QString &chosen, ImportedNetwork &network);
  /// Moves the shown network's root, the pathway list and the two stacks into retired, makes new
  /// empty ones and clears what points into the old graphs: the line edit, node_mapping, the
  /// mode flags, the picked node, quotient and planar, and the tree of meta-levels.
  void retireShownNetwork(RetiredNetwork &retired);
  /// Shows graph as a network is shown before any drawing (labels, flat edges, no interpolation),
  /// keeping those rendering parameters under "displaying", centred.
  void showNetwork();
  // The steps of a drawing after the first (SkarelDraw.cpp). Reload: reads the working copy back
  // into a new graph; false, the failure told and nothing changed, when it cannot. Adopt: the
  // reloaded network replaces the drawn one, which is released.
  obx::Graph *reloadWorkingCopy();
  /// Closes the pathways dialog made last, if any; it is released once its signals are over.
  void closePathwaysDialog();
  void adoptReloadedNetwork(obx::Graph *reloaded);
  /// Trims the quotient's bends, then presentQuotient.
  void showQuotient();
  /// Shows quotient with the "displaying" parameters and maps every drawn node to its top node.
  void presentQuotient();
  /// After the root of a graph file is shown: when it holds a drawing, finds its quotient graph,
  /// builds the tree of meta-levels, shows the quotient graph and then the graph shown when it
  /// was saved; the network counts as drawn.
  void showSavedDrawing(obx::Graph *shown);
  /// When every node of g lies on one point (no drawing yet), places them apart in a layout of
  /// their own (savedDrawing::spreadLayoutName) for the view alone; answers whether it did.
  /// Draw network removes it before drawing.
  bool spreadNetwork(obx::Graph *g);
  /// Shows a failure in the status bar and in a message box.
  void reportFailure(const QString &status, const QString &caption, const QString &text);
  /// Writes the graph as the working copy into this window's private folder (made on first use,
  /// and again when it has vanished); false with the reason when it cannot be written.
  bool writeWorkingCopy(obx::Graph *g, std::string &error);
  /// Deletes the tree of meta-levels with its label and depth properties.
  void releaseHierarchy();
  // Navigation helpers (SkarelNavigation.cpp).
  /// Removes the event filter, gives the view its only interactor (or none), installs the filter
  /// again when asked, leaves flag (if any) the one mode flag set, and shows the mode: its cursor
  /// and its checked button.
  void enterMode(obx::GWInteractor *interactor, bool filter, bool *flag);
  /// The cursor that tells the mode in force: pointing hand in navigation, arrow to go inside,
  /// cross in the other modes.
  Qt::CursorShape modeCursor() const;
  /// Navigation, shown and in force, for a network just opened or drawn; the event filter stays
  /// installed, as File Open installs it.
  void navigateNewNetwork();
  /// Makes g the graph of the main view's rendering parameters; the overview follows; centred
  /// and drawn.
  void showInView(obx::Graph *g);
  /// The event filter's answer to a left release on node n of the displayed graph.
  bool pickedNode(obx::node n, QMouseEvent *release);
  /// The event filter's answer to the wheel in pathways mode.
  bool wheelOverPathways(QWheelEvent *wheel);

  std::unique_ptr<UserDialogs> dialogs;
  std::unique_ptr<QTemporaryDir> workingFolder;
  /// The root of the network shown (graph and quotient are inside it, or none); released with it.
  obx::Graph *shownRoot = nullptr;
};

#endif
