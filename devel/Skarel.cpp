/*
 * Builds and tears down the main window. The constructor starts every pointer empty and every mode
 * flag false, and lists the node properties the panel shows. It then puts the main view in
 * navigation mode on a white background and links the overview to it. The destructor frees what
 * the window owns directly, and closing quits the event loop.
 */
#include "Skarel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTemporaryDir>

#include "ApplicationCursor.h"
#include "QtUserDialogs.h"
#include "StateGroup.h"
#include <ombrix/widgets/ElementPropertiesWidget.h>
#include <ombrix/widgets/GWOverviewWidget.h>
#include <ombrix/widgets/GlGraphWidget.h>
#include <ombrix/widgets/MouseNKeysNavigator.h>

using namespace obx;

Skarel::Skarel(QWidget *parent, const char *name, Qt::WindowFlags fl)
    : skarel(parent, name, fl), GlGraphObserver(), findMotif(nullptr), viewPathways(nullptr), graph(nullptr),
      inputGraph(nullptr), quotient(nullptr), planar(nullptr), file_opened(false), go_inside(false),
      select_neighbor(false), select_mode(false), move_mode(false), select_paths_node(false), g_drawn(false),
      nbPathways(0), list(nullptr), properties(nullptr), currentPath(0), stackOfStates(nullptr), hierarchy(nullptr),
      treeStack(nullptr), depthProxy(nullptr), ncaProxy(nullptr), dialogs(std::make_unique<QtUserDialogs>()) {
  // Every node maps to the invalid node until a drawing fills node_mapping.
  node_mapping.setAll(node());

  properties = new QStringList{"name",
                               "viewLabel",
                               "id",
                               "sub_system",
                               "reversible",
                               "proteine_association",
                               "gene_association",
                               "compartment",
                               "initial_amount",
                               "boundary_condition",
                               "stoichiometry"};
  nodesProperties->setCurrentListedProperties(*properties);

  setApplicationCursor(Qt::PointingHandCursor);

  // The navigator becomes the view's interactor before the scene is centred and drawn.
  viewGraphWidget->resetInteractors(new MouseNKeysNavigator());
  // The strip shows the mode in force: navigation.
  graphNavigateButton->setChecked(true);
  viewGraphWidget->centerScene();

  // The rendering parameters come back as a value, so the white background only takes effect once
  // they are set again.
  GlGraphRenderingParameters parameters = viewGraphWidget->getRenderingParameters();
  parameters.setBackgroundColor(Color(255, 255, 255, 255));
  viewGraphWidget->setRenderingParameters(parameters);

  // The overview follows the main view, which is then drawn once.
  overviewGraphWidget->setObservedView(viewGraphWidget);
  viewGraphWidget->draw();
}

Skarel::~Skarel() {
  // The window made the list; the panel keeps its own copy.
  delete properties;
  // releaseHierarchy frees the tree of meta-levels with its label and depth properties; the undo
  // stack's groups go through deleteStates.
  releaseHierarchy();
  deleteStates(stackOfStates);
  delete treeStack;
  // The working copy's private folder goes with the window (QTemporaryDir removes it).
}

// A find, not operator[], so an unknown label is never inserted into labelsToNode and yields
// node().
node Skarel::getNodeFromLabel(const std::string &label) {
  auto it = labelsToNode.find(label);
  return it == labelsToNode.end() ? node() : it->second;
}

void Skarel::closeEvent(QCloseEvent *event) {
  // exit only asks the event loop to end, so this handler returns first and the close goes ahead
  // as accepted.
  event->accept();
  QCoreApplication::exit(0);
}
