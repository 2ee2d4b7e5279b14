#ifndef OBX_ABSTRACTPROPERTY_H
#define OBX_ABSTRACTPROPERTY_H
#include <string>
#include <utility>

#include <ombrix/MutableContainer.h>
#include <ombrix/PluginContext.h>
#include <ombrix/PropertyInterface.h>
#include <ombrix/ReturnType.h>
#include <ombrix/TemplateFactory.h>
#include <ombrix/Types.h>

namespace obx {

template <class TPROPERTY> class PropertyFactory;

/// Typed node and edge values with defaults for one graph. Every write of one value calls the
/// kind's hook first (seeing the old value) and notifies the observers last; setAllNodeValue and
/// setAllEdgeValue replace the default of one side and drop that side's own values.
/// A write costs a flag test for the hook and a test for observers when the kind has no hook at
/// work and none listens: passes over every element write values one by one, or a block at a
/// time with setNodeValues and setEdgeValues (a block of consecutive ids is copied straight into
/// place), and read them a block at a time with getNodeValues and getEdgeValues.
template <class Tnode, class Tedge, class TPROPERTY> class AbstractProperty : public PropertyInterface {
public:
  typedef typename Tnode::RealType NodeValue;
  typedef typename Tedge::RealType EdgeValue;
  typedef TemplateFactory<PropertyFactory<TPROPERTY>, TPROPERTY, PropertyContext> Factory;

  /// Registry of the kind's algorithms; null until the first algorithm registers.
  static Factory *factory;
  static void initFactory();

  explicit AbstractProperty(Graph *graph);
  ~AbstractProperty() override {}

  typename ReturnType<NodeValue>::Value getNodeValue(const node n) const { return nodeValues.get(n.id); }
  typename ReturnType<EdgeValue>::Value getEdgeValue(const edge e) const { return edgeValues.get(e.id); }
  void setNodeValue(const node n, const NodeValue &v) {
    if (nodeWriteHook)
      beforeSetNodeValue(n, v);
    nodeValues.set(n.id, v);
    notifyObservers();
  }
  void setEdgeValue(const edge e, const EdgeValue &v) {
    if (edgeWriteHook)
      beforeSetEdgeValue(e, v);
    edgeValues.set(e.id, v);
    notifyObservers();
  }
  /// The same, moving the value in (a text or a list is stored without a copy).
  void setNodeValue(const node n, NodeValue &&v) {
    if (nodeWriteHook)
      beforeSetNodeValue(n, v);
    nodeValues.set(n.id, std::move(v));
    notifyObservers();
  }
  void setEdgeValue(const edge e, EdgeValue &&v) {
    if (edgeWriteHook)
      beforeSetEdgeValue(e, v);
    edgeValues.set(e.id, std::move(v));
    notifyObservers();
  }
  /// Gives nodes[i] the value values[i] for every i below count, in that order: the same values
  /// and hook calls as count setNodeValue calls. Observers see the same too: while notifications
  /// are held (as during a computation) the writes of one observable merge into one anyway, so
  /// they are told once at the end; with none listening nobody is told; otherwise each write
  /// notifies as setNodeValue does, so that an observer reads the value just written.
  void setNodeValues(const node *nodes, const NodeValue *values, unsigned int count) {
    if (count == 0)
      return;
    if (countObservers() != 0 && Observable::holdCount() == 0) {
      for (unsigned int i = 0; i < count; ++i)
        setNodeValue(nodes[i], values[i]);
      return;
    }
    if (!nodeWriteHook)
      nodeValues.setMany(nodes, values, count);
    else
      for (unsigned int i = 0; i < count; ++i) {
        if (nodeWriteHook)
          beforeSetNodeValue(nodes[i], values[i]);
        nodeValues.set(nodes[i].id, values[i]);
      }
    notifyObservers();
  }
  /// The same for edges.
  void setEdgeValues(const edge *edges, const EdgeValue *values, unsigned int count) {
    if (count == 0)
      return;
    if (countObservers() != 0 && Observable::holdCount() == 0) {
      for (unsigned int i = 0; i < count; ++i)
        setEdgeValue(edges[i], values[i]);
      return;
    }
    if (!edgeWriteHook)
      edgeValues.setMany(edges, values, count);
    else
      for (unsigned int i = 0; i < count; ++i) {
        if (edgeWriteHook)
          beforeSetEdgeValue(edges[i], values[i]);
        edgeValues.set(edges[i].id, values[i]);
      }
    notifyObservers();
  }
  /// values[i] = getNodeValue(nodes[i]) for every i below count.
  void getNodeValues(const node *nodes, NodeValue *values, unsigned int count) const {
    nodeValues.getMany(nodes, values, count);
  }
  /// The same for edges.
  void getEdgeValues(const edge *edges, EdgeValue *values, unsigned int count) const {
    edgeValues.getMany(edges, values, count);
  }
  /// Makes room for the values of the nodes (edges) whose ids lie in lowest.id..highest.id, so
  /// that writing them in ascending id order allocates nothing but the values themselves.
  /// Changes no value.
  void reserveNodeValues(const node lowest, const node highest) { nodeValues.reserve(lowest.id, highest.id); }
  void reserveEdgeValues(const edge lowest, const edge highest) { edgeValues.reserve(lowest.id, highest.id); }
  void setAllNodeValue(const NodeValue &v);
  void setAllEdgeValue(const EdgeValue &v);
  NodeValue getNodeDefaultValue() const { return nodeDefault; }
  EdgeValue getEdgeDefaultValue() const { return edgeDefault; }
  /// Copies the values that the source holds for the elements of this property's graph; takes
  /// the source's defaults too when both belong to the same graph.
  AbstractProperty &operator=(AbstractProperty &prop);

  /// Runs the algorithm registered under the name into this property (see Graph::computeProperty).
  bool compute(const std::string &algorithm, std::string &msg, const PropertyContext &context);

  // PropertyInterface
  Graph *getGraph() const override { return ownerGraph; }
  std::string getNodeStringValue(const node n) const override { return Tnode::toString(getNodeValue(n)); }
  std::string getEdgeStringValue(const edge e) const override { return Tedge::toString(getEdgeValue(e)); }
  bool setNodeStringValue(const node n, const std::string &value) override;
  bool setEdgeStringValue(const edge e, const std::string &value) override;
  bool setAllNodeStringValue(const std::string &value) override;
  bool setAllEdgeStringValue(const std::string &value) override;
  std::string getNodeDefaultStringValue() const override { return Tnode::toString(nodeDefault); }
  std::string getEdgeDefaultStringValue() const override { return Tedge::toString(edgeDefault); }
  bool isNodeDefault(const node n) const override { return getNodeValue(n) == nodeDefault; }
  bool isEdgeDefault(const edge e) const override { return getEdgeValue(e) == edgeDefault; }
  void copy(const node dst, const node src, PropertyInterface *prop) override;
  void copy(const edge dst, const edge src, PropertyInterface *prop) override;
  void erase(const node n) override { setNodeValue(n, nodeDefault); }
  void erase(const edge e) override { setEdgeValue(e, edgeDefault); }

  /// Signature written by the debug trace of compute.
  static std::string computeSignature();

protected:
  virtual void afterCopy(AbstractProperty *) {}
  virtual void beforeSetAllNodeValue(const NodeValue &) {}
  virtual void beforeSetAllEdgeValue(const EdgeValue &) {}
  /// The hooks of the writes of one value run while their flag (nodeWriteHook, edgeWriteHook) is
  /// set, as it is at first. These defaults do nothing and clear their own flag the first time
  /// they run, so that a kind without a hook pays a flag test per write rather than a call; an
  /// override must not call them. A kind whose hook has nothing to do for a while may clear the
  /// flag itself and set it again once it has (DoubleProperty does, while it keeps no minimum or
  /// maximum).
  virtual void beforeSetEdgeValue(const edge, const EdgeValue &) { edgeWriteHook = false; }
  virtual void beforeSetNodeValue(const node, const NodeValue &) { nodeWriteHook = false; }
  bool nodeWriteHook = true;
  bool edgeWriteHook = true;

  /// The registry's part of compute: makes, checks, runs and deletes the algorithm instance.
  bool runAlgorithm(const std::string &algorithm, std::string &msg, const PropertyContext &context);

  MutableContainer<NodeValue> nodeValues;
  MutableContainer<EdgeValue> edgeValues;
  Graph *ownerGraph;
  bool inCompute;
  NodeValue nodeDefault;
  EdgeValue edgeDefault;
};

/// The name of an algorithm base as the compute trace writes it.
template <class T> struct AlgorithmClassName;

} // namespace obx

#endif
