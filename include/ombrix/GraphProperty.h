#ifndef OBX_GRAPHPROPERTY_H
#define OBX_GRAPHPROPERTY_H
#include <map>
#include <set>

#include <ombrix/ObservableGraph.h>
#include <ombrix/PropertyTypes.h>

namespace obx {

/// The sub-graph behind each meta-node (default none). Watches the graphs it points to: when one
/// is destroyed, the nodes and edges that pointed to it point to none.
class GraphProperty : public AbstractProperty<GraphType, GraphType, PropertyAlgorithm<GraphType, GraphType>>,
                      private GraphObserver {
public:
  explicit GraphProperty(Graph *g);
  // A copy would share the watched graphs without watching them.
  GraphProperty(const GraphProperty &) = delete;
  ~GraphProperty() override;
  /// Copies the values as every property does; the watched graphs follow through the hooks.
  GraphProperty &operator=(GraphProperty &prop) {
    AbstractProperty<GraphType, GraphType, PropertyAlgorithm<GraphType, GraphType>>::operator=(prop);
    return *this;
  }
  std::string getTypename() const override { return "graph"; }
  PropertyInterface *clonePrototype(Graph *g, const std::string &name) override;

protected:
  void beforeSetNodeValue(const node n, Graph *const &g) override;
  void beforeSetEdgeValue(const edge e, Graph *const &g) override;
  void beforeSetAllNodeValue(Graph *const &g) override;
  void beforeSetAllEdgeValue(Graph *const &g) override;

private:
  void destroy(Graph *g) override;
  void watch(Graph *g);
  /// Whether a default or an element still points to g.
  bool inUse(Graph *g) const;
  void unwatchIfUnused(Graph *g);
  /// Nodes (edges) holding a graph of their own (other than the default), by graph.
  std::map<Graph *, std::set<unsigned int>> referencedBy;
  std::map<Graph *, std::set<unsigned int>> edgesReferencing;
};

} // namespace obx
#endif
