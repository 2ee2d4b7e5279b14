// File handling of the main window: File Open (the unsaved-changes question, the import of the
// SBML file and its copy kept as a reference, the working copy, the view set-up, the identifier
// index, the pathways table and a new properties panel), Save As, and the compounds table and
// properties panel that follow the user's choices.
//
// File Open imports into new graphs and writes their working copy before it changes anything:
// a file that cannot be read or a working copy that cannot be written leaves the open network,
// its tables and its working copy as they were. Paths go to the file system through
// QFile::encodeName, and texts read from SBML are UTF-8 both ways.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "ApplicationCursor.h"
#include "RetiredNetwork.h"
#include "SavedDrawing.h"
#include "Skarel.h"
#include <ombrix/DataSetKeys.h>
#include <ombrix/widgets/ElementPropertiesWidget.h>
#include <ombrix/ForEach.h>
#include <ombrix/widgets/GWOverviewWidget.h>
#include <ombrix/widgets/GlGraphWidget.h>
#include <ombrix/widgets/GlStatePrimer.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphCopy.h>
#include <ombrix/GraphFile.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/ReactionMap.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

using namespace obx;

namespace {

const int fileStatusTime = 2000;
/// The most edges a network shown before its drawing keeps on screen.
const unsigned spreadEdgesShown = 1000;
const char *const workingCopyName = "save_graph.obx.gz";

std::string fileSystemPath(const QString &path) { return QFile::encodeName(path).toStdString(); }

QString qFromUtf8(const std::string &text) { return QString::fromUtf8(text.data(), int(text.size())); }

} // namespace

/// The two graphs of one file, deleted unless handed over: the network shown, and the same
/// network kept as a reference. For a graph file, shown is the whole saved hierarchy and
/// reference the network it was drawn from.
struct ImportedNetwork {
  Graph *shown = nullptr;
  Graph *reference = nullptr;
  DataSet results;
  /// Set for a graph file: what it says of itself.
  bool graphFile = false;
  savedDrawing::Contents contents;
  ImportedNetwork() = default;
  ImportedNetwork(const ImportedNetwork &) = delete;
  ImportedNetwork &operator=(const ImportedNetwork &) = delete;
  ~ImportedNetwork() {
    delete shown;
    delete reference;
  }

  /// Imports the file; the reference is a copy of the import, which a second import of the file
  /// would give again at the cost of reading it. False with the reason when the import fails.
  bool importFile(const std::string &path, std::string &error) {
    results.set(dataSetKeys::fileName, path);
    shown = importGraph("SBMLImport", results, nullptr, nullptr, &error);
    if (shown == nullptr)
      return false;
    reference = copyGraph(shown);
    return true;
  }

  /// Reads a graph file: the drawing as saved, and a copy reduced to the network it holds.
  bool loadFile(const std::string &path, std::string &error) {
    graphFile = true;
    shown = loadGraph(path, &error);
    if (shown == nullptr || !savedDrawing::read(shown, contents, error))
      return false;
    reference = copyGraph(shown);
    savedDrawing::Contents same;
    if (!savedDrawing::read(reference, same, error))
      return false;
    savedDrawing::reduceToNetwork(reference, same);
    // What the import would have left for the drawing.
    ReactionMap reactants, products;
    savedDrawing::reactionSides(reference, reactants, products);
    results.set(dataSetKeys::reactants.name, reactants);
    results.set(dataSetKeys::products.name, products);
    return true;
  }

  /// The network as imported: what the working copy holds.
  Graph *network() const { return graphFile ? reference : shown; }
};

void Skarel::setUserDialogs(std::unique_ptr<UserDialogs> userDialogs) {
  if (userDialogs)
    dialogs = std::move(userDialogs);
}

void Skarel::reportFailure(const QString &status, const QString &caption, const QString &text) {
  statusBar()->showMessage(status, fileStatusTime);
  dialogs->tell(this, UserDialogs::Tone::Critical, caption, text);
}

bool Skarel::writeWorkingCopy(Graph *g, std::string &error) {
  if (!workingFolder || !workingFolder->isValid() || !QFileInfo(workingFolder->path()).isDir()) {
    workingFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/dravon-XXXXXX");
    if (!workingFolder->isValid()) {
      error = "cannot make a private folder in \"" + fileSystemPath(QDir::tempPath()) +
              "\": " + workingFolder->errorString().toStdString();
      workingFolder.reset();
      return false;
    }
  }
  std::string path = fileSystemPath(workingFolder->filePath(workingCopyName));
  // The copy goes with the window: it need not be compressed nor forced to the disk.
  if (!saveGraph(g, path, &error, SaveMode::Scratch))
    return false;
  workingCopy = path;
  return true;
}

// File Open in three steps: ask (keep or save the open work, choose a file), import (the network,
// its reference copy and the working copy; nothing shown changes), adopt (the new network
// replaces the old one).
void Skarel::fileOpen() {
  QString chosen;
  if (!askFileToOpen(chosen))
    return;
  ImportedNetwork network;
  if (!importNetwork(chosen, network))
    return;
  adoptNetwork(chosen, network);
}

bool Skarel::askFileToOpen(QString &chosen) {
  if (file_opened) {
    int answer = dialogs->ask(this, UserDialogs::Tone::Information, "Dravon -- Unsaved Changes",
                              "Unnamed metabolic network ", {"&Save", "Cancel", "&Abandon"}, 0, 1);
    if (answer == 1)
      return false;
    // "&Save" goes on to the open dialog only once the work is saved: a save given up or failed
    // stops here, as "Cancel" does, so that the open work is not thrown away. With nothing to
    // save (a drawing that made no graph) there is nothing to lose.
    if (answer == 0) {
      const SaveOutcome saved = saveNetworkAs();
      if (saved == SaveOutcome::Abandoned || saved == SaveOutcome::Failed)
        return false;
    }
  }

  // Gzipped models and renamed drawings are read by their content: they are listed too.
  chosen = dialogs->openFileName(this, "file open", "Dravon -- File Open",
                                 "Metabolic Network (*.xml *.xml.gz *.obx.gz);;All files (*)");
  if (chosen.isEmpty()) {
    m_filename.clear();
    statusBar()->showMessage("File Open abandoned", fileStatusTime);
    return false;
  }
  return true;
}

bool Skarel::importNetwork(const QString &chosen, ImportedNetwork &network) {
  setApplicationCursor(Qt::WaitCursor);
  // Meanwhile the views make their drawing programs, for the first frame of the network; done
  // before anything is shown or told.
  GlStatePrimer primer({viewGraphWidget, overviewGraphWidget});
  std::string error;
  // A graph file is known by its content; one named so that cannot be read says why. What is
  // neither a graph file nor XML is not handed to the SBML reader, whose parser would speak of
  // missing or extra content.
  const std::string path = fileSystemPath(chosen);
  const savedDrawing::FileContent content = savedDrawing::contentOf(path);
  bool imported = false;
  if (content == savedDrawing::FileContent::Empty)
    error = "the file is empty";
  else if (content == savedDrawing::FileContent::GraphFile || chosen.endsWith(".obx.gz"))
    imported = network.loadFile(path, error);
  else if (content == savedDrawing::FileContent::Other)
    error = "not an XML or graph file";
  else
    imported = network.importFile(path, error);
  if (!imported && error.empty())
    error = "the file cannot be read";
  // Before anything changes, so that a failure keeps the open network with its working copy.
  bool copied = imported && writeWorkingCopy(network.network(), error);
  primer.finish();
  if (copied)
    return true;
  setApplicationCursor(modeCursor());
  QString why = imported ? QString("Cannot keep a working copy of\n'%1':\n%2") : QString("Cannot open\n'%1':\n%2");
  reportFailure(imported ? "File Open failed: no working copy" : "File Open failed", "Dravon -- File Open",
                why.arg(chosen, qFromUtf8(error)));
  return false;
}

void Skarel::adoptNetwork(const QString &chosen, ImportedNetwork &network) {
  m_filename = chosen;
  // A pathways dialog still open offers the pathways of the network replaced: its answer would
  // draw the new one with them.
  closePathwaysDialog();

  // The network replaced; released when this goes, after the view, the panel and the tables.
  RetiredNetwork retired;
  retired.reference = inputGraph;
  retireShownNetwork(retired);
  openedFile = fileSystemPath(chosen);

  dataSet.set(dataSetKeys::fileName, openedFile);
  for (const char *key : {dataSetKeys::products.name, dataSetKeys::reactants.name})
    if (const ReactionMap *reactionMap = network.results.valueOf<ReactionMap>(key))
      dataSet.set(key, *reactionMap);
  graph = shownRoot = network.shown;
  inputGraph = network.reference;
  network.shown = network.reference = nullptr;

  showNetwork();
  initIdNode();
  addPathways();
  if (network.graphFile)
    showSavedDrawing(network.contents.shown);

  navigateNewNetwork();
  overviewGraphWidget->setObservedView(viewGraphWidget);
  viewGraphWidget->draw();
}

void Skarel::retireShownNetwork(RetiredNetwork &retired) {
  retired.shownRoot = shownRoot;
  retired.list = list;
  retired.states = stackOfStates;
  retired.treeStack = treeStack;
  shownRoot = nullptr;

  list = new QStringList();
  stackOfStates = new std::stack<StateGroup *>();
  treeStack = new std::stack<unsigned int>();
  pathwayslineEdit->clear();

  node_mapping.setAll(node());
  file_opened = true;
  g_drawn = false;
  go_inside = select_neighbor = select_mode = move_mode = select_paths_node = false;
  selected_node = node();
  // They point into the retired graphs, and the tree of meta-levels stands for their drawing.
  quotient = planar = nullptr;
  releaseHierarchy();
  pathways.clear();
  currentPath = 0;
  node_to_highlight.clear();
}

void Skarel::showNetwork() {
  GlGraphRenderingParameters parameters = viewGraphWidget->getRenderingParameters();
  parameters.setGraph(graph);
  parameters.setViewNodeLabel(true);
  parameters.setEdge3D(false);
  parameters.setViewMetaLabel(true);
  parameters.setEdgeColorInterpolate(false);
  parameters.setEdgeSizeInterpolate(false);
  // What the drawing is shown with, whatever the view showed before: the drawing's own layout and
  // its edges, not the rows or the hidden edges of a network left undrawn.
  parameters.setLayoutName("viewLayout");
  parameters.setDisplayEdges(true);
  dataSet.set(dataSetKeys::displaying, parameters.getParameters());
  if (spreadNetwork(graph)) {
    parameters.setLayoutName(savedDrawing::spreadLayoutName);
    // Where the whole network fits the view, thousands of straight edges across the rows would
    // cover it black; the drawing shows them again ("displaying" keeps them on).
    if (graph->nbEdges() > spreadEdgesShown)
      parameters.setDisplayEdges(false);
  }
  viewGraphWidget->setRenderingParameters(parameters);
  viewGraphWidget->centerScene();

  connect(this, &skarel::addHierarchy, pathwaysTable, &QTableWidget::setRowCount, Qt::UniqueConnection);
  connect(this, &skarel::adjustColumn, pathwaysTable, &QTableWidget::resizeColumnToContents,
          Qt::UniqueConnection);
}

void Skarel::initIdNode() {
  idToNode.clear();
  // The network's own nodes: a reopened drawing's root also holds the meta-nodes.
  Graph *network = inputGraph != nullptr ? inputGraph : graph;
  if (network != nullptr) {
    StringProperty *ids = network->getProperty<StringProperty>("id");
    node n;
    forEach (n, network->getAllNodes())
      idToNode[ids->getNodeValue(n)] = n;
  }
  connect(pathwayTable, &QTableWidget::currentCellChanged, this, &skarel::updateNodesTable, Qt::UniqueConnection);
}

void Skarel::addPathways() {
  {
    // Filling the table is not the user picking a pathway.
    QSignalBlocker quiet(pathwaysTable);
    // The pathways are the sub-graphs of the network as imported (the shown graph's as well,
    // until a drawing adds its own).
    Graph *network = inputGraph != nullptr ? inputGraph : graph;
    nbPathways = network != nullptr ? network->numberOfSubGraphs() : 0;
    emit addHierarchy(int(nbPathways));
    if (network != nullptr) {
      int row = 0;
      Graph *pathway;
      forEach (pathway, network->getDirectSubGraphs())
        pathwaysTable->setItem(row++, 0, new QTableWidgetItem(qFromUtf8(pathway->getName())));
    }
    pathwaysTable->sortItems(0, Qt::AscendingOrder);
    // The row picked in the network before is not a pick in this one.
    pathwaysTable->clearSelection();
    pathwaysTable->setCurrentCell(-1, -1);
    for (int row = 0; row < pathwaysTable->rowCount(); ++row) {
      QTableWidgetItem *item = pathwaysTable->item(row, 0);
      list->append(item != nullptr ? item->text() : QString());
    }
    emit adjustColumn(0);
  }

  delete nodesProperties;
  nodesProperties = new ElementPropertiesWidget(graph, *properties, *properties, splitter6, "nodesProperties");
  nodesProperties->setEnabled(true);
  nodesProperties->setMaximumHeight(200);
  nodesProperties->setMouseTracking(false);
  nodesProperties->show();
}

void Skarel::updateNode(const QString &text) {
  if (text.isEmpty()) {
    pathwayTable->setRowCount(0);
    nodesProperties->setCurrentListedProperties(QStringList());
    return;
  }
  if (inputGraph == nullptr)
    return;
  const std::string name = text.toUtf8().toStdString();
  Graph *pathway;
  forEach (pathway, inputGraph->getDirectSubGraphs()) {
    if (pathway->getName() != name)
      continue;
    StringProperty *ids = pathway->getProperty<StringProperty>("id");
    pathwayTable->setRowCount(int(pathway->nbNodes()));
    int row = 0;
    node n;
    forEach (n, pathway->getAllNodes())
      pathwayTable->setItem(row++, 0, new QTableWidgetItem(qFromUtf8(ids->getNodeValue(n))));
  }
}

void Skarel::updateNodesTable(int row, int column) {
  QTableWidgetItem *cell = pathwayTable->item(row, column);
  if (cell == nullptr || graph == nullptr)
    return;
  auto found = idToNode.find(cell->text().toUtf8().toStdString());
  if (found == idToNode.end())
    return;
  nodesProperties->setCurrentNode(graph->getRootGraph(), found->second);
  nodesProperties->setCurrentListedProperties(*properties);
}

void Skarel::fileSaveAs() { saveNetworkAs(); }

Skarel::SaveOutcome Skarel::saveNetworkAs() {
  if (!file_opened)
    return SaveOutcome::NothingOpen;
  if (graph == nullptr) {
    // A drawing that made no quotient graph leaves nothing shown to save.
    statusBar()->showMessage("Nothing to save", fileStatusTime);
    dialogs->tell(this, UserDialogs::Tone::Information, "Dravon -- File Save As",
                  "Nothing to save: the last drawing made no graph.\nOpen the network again to draw it.");
    return SaveOutcome::NothingOpen;
  }
  QString chosen =
      dialogs->saveFileName(this, "file save as", "Dravon -- File Save As", "Metabolic Network (*.obx.gz)");
  // A name typed without a suffix takes the graph file's, as a dialog's default suffix does, so
  // that File Open's filter lists the file; a name with a suffix stays as typed.
  if (!chosen.isEmpty() && !QFileInfo(chosen).fileName().contains('.') && !QFileInfo(chosen).isDir())
    chosen += ".obx.gz";
  QFileInfo target(chosen);
  bool goAhead = !chosen.isEmpty();
  if (goAhead && target.exists())
    goAhead = dialogs->ask(this, UserDialogs::Tone::Warning, "Dravon -- Overwrite File",
                           QString("Overwrite\n'%1'?").arg(chosen), {"&Yes", "&No"}, 1, 1) == 0;
  if (!goAhead) {
    statusBar()->showMessage("Saving abandoned", fileStatusTime);
    return SaveOutcome::Abandoned;
  }

  std::string error;
  bool saved = false;
  if (target.exists() && !(target.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther))) {
    // The write goes through a new file renamed over the old one, which a read-only file would
    // not stop: refuse it here, by its mode bits (which bind even a user allowed everything).
    error = "the file is read-only";
  } else {
    // The whole hierarchy, from the root: every meta-node keeps its inside, and File Open shows
    // again the graph shown now.
    Graph *root = graph->getRootGraph();
    savedDrawing::record(root, graph, nbPathways, inputGraph);
    saved = saveGraph(root, fileSystemPath(chosen), &error);
  }
  if (!saved) {
    reportFailure("Saving failed", "Dravon -- File Save As",
                  QString("Cannot save\n'%1':\n%2").arg(chosen, qFromUtf8(error)));
    return SaveOutcome::Failed;
  }
  m_filename = chosen;
  openedFile = fileSystemPath(chosen);
  return SaveOutcome::Saved;
}

void Skarel::showSavedDrawing(Graph *shown) {
  setCurrentGraph();
  if (quotient == nullptr)
    return; // a network not drawn: shown as imported
  g_drawn = true;
  // Its bends were trimmed before it was saved.
  presentQuotient();
  graph = shown;
  if (graph != quotient)
    showInView(graph);
}

bool Skarel::spreadNetwork(Graph *g) {
  if (g == nullptr || g->nbNodes() < 2)
    return false;
  auto *layout = dynamic_cast<LayoutProperty *>(g->getProperty("viewLayout"));
  if (layout != nullptr) {
    OwnedIterator<node> it(g->getAllNodes());
    const Coord first = layout->getNodeValue(it->next());
    while (it->hasNext())
      if (!(layout->getNodeValue(it->next()) == first))
        return false;
  }
  // Nodes in rows, pathway by pathway (the rest last), each in a cell as wide as its label in
  // the view's 12-unit font: apart, and no label over another.
  std::vector<node> order;
  std::unordered_set<unsigned> placed;
  auto place = [&](node n) {
    if (placed.insert(n.id).second)
      order.push_back(n);
  };
  Graph *pathway;
  forEach (pathway, g->getDirectSubGraphs()) {
    node n;
    forEach (n, pathway->getAllNodes())
      place(n);
  }
  node n;
  forEach (n, g->getAllNodes())
    place(n);
  auto *labels = dynamic_cast<StringProperty *>(g->getProperty("viewLabel"));
  const double charWidth = 12 * 0.7, rowHeight = 12 * 2.5;
  std::vector<double> widths;
  double area = 0;
  for (node v : order) {
    const size_t length = labels != nullptr ? QString::fromUtf8(labels->getNodeValue(v).c_str()).size() : 0;
    widths.push_back(std::max<double>(3, double(length)) * charWidth + charWidth);
    area += widths.back() * rowHeight;
  }
  // About as wide as the view is, for four thirds of its height.
  const double rowWidth = std::max(*std::max_element(widths.begin(), widths.end()), std::sqrt(area * 4 / 3));
  auto *spread = new LayoutProperty(g);
  g->registerLocalProperty(savedDrawing::spreadLayoutName, spread);
  double x = 0, y = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    if (x > 0 && x + widths[i] > rowWidth) {
      x = 0;
      y -= rowHeight;
    }
    spread->setNodeValue(order[i], Coord(float(x + widths[i] / 2), float(y), 0));
    x += widths[i];
  }
  return true;
}
