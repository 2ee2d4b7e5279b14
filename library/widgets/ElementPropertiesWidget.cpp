/*
 * Shows the listed properties of one node or one edge of a graph as a read-only table of name and
 * value rows, and keeps that table in step with the graph by observing it. setCurrentNode and
 * setCurrentEdge choose the element and attach the widget to its graph. The destroy, delNode and
 * delEdge callbacks clear the element when it or its graph goes away. Every change ends in
 * refresh, which rebuilds all rows, and nodes and edges keep separate lists of property names.
 */
#include <ombrix/widgets/ElementPropertiesWidget.h>

#include <QHeaderView>

#include <ombrix/Graph.h>
#include <ombrix/PropertyInterface.h>

using namespace obx;

ElementPropertiesWidget::ElementPropertiesWidget(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QTableWidget(parent) {
  setup(name, flags);
}

ElementPropertiesWidget::ElementPropertiesWidget(Graph *g, const QStringList &nodeNames, const QStringList &edgeNames,
                                                 QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QTableWidget(parent), nodeProperties(nodeNames), edgeProperties(edgeNames) {
  setup(name, flags);
  setGraph(g);
}

// Detaching here takes the widget off the graph's observers before it goes away.
ElementPropertiesWidget::~ElementPropertiesWidget() { setGraph(nullptr); }

void ElementPropertiesWidget::setup(const char *name, Qt::WindowFlags flags) {
  if (name != nullptr)
    setObjectName(QString::fromUtf8(name));
  if (flags != Qt::WindowFlags())
    setWindowFlags(flags);
  setColumnCount(2);
  setHorizontalHeaderLabels(QStringList() << "Property" << "Value");
  horizontalHeader()->setStretchLastSection(true);
  verticalHeader()->setVisible(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::NoSelection);
}

void ElementPropertiesWidget::setGraph(Graph *g) {
  // With the same graph, returning early avoids removing and re-adding this widget as an observer.
  if (g == graph)
    return;
  if (graph != nullptr)
    graph->removeGraphObserver(this);
  graph = g;
  if (graph != nullptr)
    graph->addGraphObserver(this);
}

void ElementPropertiesWidget::destroy(Graph *g) {
  if (g == graph) {
    // The graph is going away, so the widget forgets it and the element, and refresh then empties
    // the table.
    setGraph(nullptr);
    currentNode = node();
    currentEdge = edge();
    refresh();
  }
}

void ElementPropertiesWidget::delNode(Graph *g, const node n) {
  if (g == graph && n == currentNode) {
    currentNode = node();
    refresh();
  }
}

void ElementPropertiesWidget::delEdge(Graph *g, const edge e) {
  if (g == graph && e == currentEdge) {
    currentEdge = edge();
    refresh();
  }
}

void ElementPropertiesWidget::setCurrentListedProperties(const QStringList &names) {
  setCurrentListedProperties(names, names);
}

void ElementPropertiesWidget::setCurrentListedProperties(const QStringList &nodeNames, const QStringList &edgeNames) {
  nodeProperties = nodeNames;
  edgeProperties = edgeNames;
  refresh();
}

void ElementPropertiesWidget::setCurrentNode(Graph *g, const node n) {
  setGraph(g);
  currentNode = n;
  // Clearing the edge matters because refresh shows a node whenever one is valid.
  currentEdge = edge();
  refresh();
}

void ElementPropertiesWidget::setCurrentEdge(Graph *g, const edge e) {
  setGraph(g);
  currentNode = node();
  currentEdge = e;
  refresh();
}

void ElementPropertiesWidget::refresh() {
  bool showNode = currentNode.isValid();
  // A valid node wins. Otherwise the edge is shown, so clearing the node is what switches the
  // table to edge mode.
  const QStringList &names = showNode ? nodeProperties : edgeProperties;
  // The table is empty when there is no graph or the element is not in it, for example an invalid
  // edge after delEdge.
  bool any = graph != nullptr && (showNode ? graph->hasNode(currentNode) : graph->hasEdge(currentEdge));
  setRowCount(any ? names.size() : 0);
  if (!any)
    return;
  for (int row = 0; row < names.size(); ++row) {
    QString value;
    // A name with no such property in the graph still gets a row, with an empty value.
    if (PropertyInterface *p = graph->getProperty(names[row].toStdString())) {
      std::string text = showNode ? p->getNodeStringValue(currentNode) : p->getEdgeStringValue(currentEdge);
      value = QString::fromUtf8(text.data(), int(text.size()));
    }
    setItem(row, 0, new QTableWidgetItem(names[row]));
    setItem(row, 1, new QTableWidgetItem(value));
  }
}
