#ifndef OBX_WIDGETS_ELEMENTPROPERTIESWIDGET_H
#define OBX_WIDGETS_ELEMENTPROPERTIESWIDGET_H
#include <QStringList>
#include <QTableWidget>

#include <ombrix/Edge.h>
#include <ombrix/Node.h>
#include <ombrix/ObservableGraph.h>

namespace obx {

class Graph;

/// A two-column table (property, value) of the listed properties of one node or edge of a graph,
/// in the order listed; a property that the graph does not have shows an empty value. The panel
/// reads the values when it is given the element or the list and shows them until the next
/// change; it forgets a graph that is destroyed, and shows no element once its element is deleted
/// from its graph.
class ElementPropertiesWidget : public QTableWidget, private GraphObserver {
  Q_OBJECT
public:
  explicit ElementPropertiesWidget(QWidget *parent = nullptr, const char *name = nullptr,
                                   Qt::WindowFlags flags = Qt::WindowFlags());
  ElementPropertiesWidget(Graph *graph, const QStringList &nodeProperties, const QStringList &edgeProperties,
                          QWidget *parent = nullptr, const char *name = nullptr,
                          Qt::WindowFlags flags = Qt::WindowFlags());
  ~ElementPropertiesWidget() override;

  /// The properties listed for nodes and edges from now on; an empty list lists none.
  void setCurrentListedProperties(const QStringList &names);
  void setCurrentListedProperties(const QStringList &nodeNames, const QStringList &edgeNames);
  QStringList getCurrentListedProperties() const { return nodeProperties; }
  /// Shows the values of the node in the graph.
  void setCurrentNode(Graph *graph, const node n);
  void setCurrentEdge(Graph *graph, const edge e);
  Graph *getGraph() const { return graph; }

private:
  void setup(const char *name, Qt::WindowFlags flags);
  void setGraph(Graph *g);
  void destroy(Graph *g) override;
  void delNode(Graph *g, const node n) override;
  void delEdge(Graph *g, const edge e) override;
  void refresh();

  Graph *graph = nullptr;
  QStringList nodeProperties;
  QStringList edgeProperties;
  node currentNode;
  edge currentEdge;
};

} // namespace obx
#endif
