/*
 * Template bodies of a property that keeps one value per node and one per edge, each kind with its
 * own default, where Tnode and Tedge supply the default and the text parsing. String setters parse
 * with fromString and forward to the typed setters only when parsing succeeds. Whole-graph setters
 * replace both the default and every stored value, then notify observers. Assignment copies values
 * for the elements that the target's graph and the source's graph share, reading all of them
 * before writing any. compute fills the property by running a named plug-in from the kind's
 * registry, refusing re-entry and holding observer notifications for the run.
 */
#ifndef OBX_ABSTRACTPROPERTY_CXX
#define OBX_ABSTRACTPROPERTY_CXX
#include <iostream>
#include <memory>

#include <ombrix/Graph.h>
#include <ombrix/PluginProgress.h>

// One registry per combination of template arguments, shared by every property of that kind; it
// stays null until initFactory, and runAlgorithm reads null as no registered algorithm.
template <class Tnode, class Tedge, class TPROPERTY>
typename obx::AbstractProperty<Tnode, Tedge, TPROPERTY>::Factory *obx::AbstractProperty<Tnode, Tedge, TPROPERTY>::factory = nullptr;

// Creates the registry only on the first call; later calls keep the existing one and its
// registrations.
template <class Tnode, class Tedge, class TPROPERTY> void obx::AbstractProperty<Tnode, Tedge, TPROPERTY>::initFactory() {
  if (factory == nullptr) {
    factory = new Factory();
    factory->pluginLoader = nullptr;
  }
}

template <class Tnode, class Tedge, class TPROPERTY>
obx::AbstractProperty<Tnode, Tedge, TPROPERTY>::AbstractProperty(Graph *graph)
    : ownerGraph(graph), inCompute(false), nodeDefault(Tnode::defaultValue()), edgeDefault(Tedge::defaultValue()) {
  // Every element starts at its kind's default; with SizeType as Tnode, for example, each node
  // starts at Size(1, 1, 1).
  nodeValues.setAll(nodeDefault);
  edgeValues.setAll(edgeDefault);
}

template <class Tnode, class Tedge, class TPROPERTY>
void obx::AbstractProperty<Tnode, Tedge, TPROPERTY>::setAllNodeValue(const NodeValue &v) {
  // The hook runs before the default and the values change, so it still sees the old ones.
  beforeSetAllNodeValue(v);
  // The default is replaced too, so getNodeDefaultValue agrees with the value just given to every
  // node.
  nodeDefault = v;
  nodeValues.setAll(v);
  notifyObservers();
}

template <class Tnode, class Tedge, class TPROPERTY>
void obx::AbstractProperty<Tnode, Tedge, TPROPERTY>::setAllEdgeValue(const EdgeValue &v) {
  beforeSetAllEdgeValue(v);
  edgeDefault = v;
  edgeValues.setAll(v);
  notifyObservers();
}

template <class Tnode, class Tedge, class TPROPERTY>
bool obx::AbstractProperty<Tnode, Tedge, TPROPERTY>::setNodeStringValue(const node n, const std::string &s) {
  // v is used only if parsing succeeds; on a failed parse nothing is written and false is
  // returned.
  NodeValue v;
  if (!Tnode::fromString(v, s))
    return false;
  setNodeValue(n, v);
  return true;
}

template <class Tnode, class Tedge, class TPROPERTY>
bool obx::AbstractProperty<Tnode, Tedge, TPROPERTY>::setEdgeStringValue(const edge e, const std::string &s) {
  EdgeValue v;
  if (!Tedge::fromString(v, s))
    return false;
  setEdgeValue(e, v);
  return true;
}

template <class Tnode, class Tedge, class TPROPERTY>
bool obx::AbstractProperty<Tnode, Tedge, TPROPERTY>::setAllNodeStringValue(const std::string &s) {
  NodeValue v;
  if (!Tnode::fromString(v, s))
    return false;
  setAllNodeValue(v);
  return true;
}

template <class Tnode, class Tedge, class TPROPERTY>
bool obx::AbstractProperty<Tnode, Tedge, TPROPERTY>::setAllEdgeStringValue(const std::string &s) {
  EdgeValue v;
  if (!Tedge::fromString(v, s))
    return false;
  setAllEdgeValue(v);
  return true;
}

template <class Tnode, class Tedge, class TPROPERTY>
void obx::AbstractProperty<Tnode, Tedge, TPROPERTY>::copy(const node dst, const node src, PropertyInterface *prop) {
  // A property of another kind fails the cast, and the copy then does nothing.
  auto *tp = dynamic_cast<AbstractProperty *>(prop);
  if (tp == nullptr)
    return;
  NodeValue v = tp->getNodeValue(src);
  setNodeValue(dst, v);
}

template <class Tnode, class Tedge, class TPROPERTY>
void obx::AbstractProperty<Tnode, Tedge, TPROPERTY>::copy(const edge dst, const edge src, PropertyInterface *prop) {
  auto *tp = dynamic_cast<AbstractProperty *>(prop);
  if (tp == nullptr)
    return;
  EdgeValue v = tp->getEdgeValue(src);
  setEdgeValue(dst, v);
}

template <class Tnode, class Tedge, class TPROPERTY>
obx::AbstractProperty<Tnode, Tedge, TPROPERTY> &
obx::AbstractProperty<Tnode, Tedge, TPROPERTY>::operator=(AbstractProperty &prop) {
  if (this == &prop)
    return *this;
  // A target without a graph takes the source's graph, so the copy below walks that graph.
  if (ownerGraph == nullptr)
    ownerGraph = prop.ownerGraph;
  Graph *source = prop.ownerGraph;
  if (source == nullptr) {
    // A source of no graph holds no element: only the defaults of two graph-less properties go.
    if (ownerGraph == nullptr) {
      setAllNodeValue(prop.getNodeDefaultValue());
      setAllEdgeValue(prop.getEdgeDefaultValue());
    }
    afterCopy(&prop);
    return *this;
  }
  // Every value of the source is read before the first write here.
  MutableContainer<NodeValue> nodeTmp;
  MutableContainer<EdgeValue> edgeTmp;
  nodeTmp.setAll(prop.getNodeDefaultValue());
  edgeTmp.setAll(prop.getEdgeDefaultValue());
  // Walks the target's elements and keeps those the source's graph also has: for a target with
  // nodes 1, 2 and 3 and a source graph with 2 and 3, nodes 2 and 3 take the source values and
  // node 1 keeps its own.
  OwnedIterator<node> itN(ownerGraph->getAllNodes());
  while (itN->hasNext()) {
    node n = itN->next();
    if (source->hasNode(n))
      nodeTmp.set(n.id, prop.getNodeValue(n));
  }
  OwnedIterator<edge> itE(ownerGraph->getAllEdges());
  while (itE->hasNext()) {
    edge e = itE->next();
    if (source->hasEdge(e))
      edgeTmp.set(e.id, prop.getEdgeValue(e));
  }
  // Only on the same graph are the defaults reset, so the whole property, defaults included,
  // matches the source; across graphs the target keeps its own defaults.
  if (ownerGraph == source) {
    setAllNodeValue(prop.getNodeDefaultValue());
    setAllEdgeValue(prop.getEdgeDefaultValue());
  }
  itN.reset(ownerGraph->getAllNodes());
  while (itN->hasNext()) {
    node n = itN->next();
    if (source->hasNode(n))
      setNodeValue(n, nodeTmp.get(n.id));
  }
  itE.reset(ownerGraph->getAllEdges());
  while (itE->hasNext()) {
    edge e = itE->next();
    if (source->hasEdge(e))
      setEdgeValue(e, edgeTmp.get(e.id));
  }
  afterCopy(&prop);
  return *this;
}

template <class Tnode, class Tedge, class TPROPERTY>
std::string obx::AbstractProperty<Tnode, Tedge, TPROPERTY>::computeSignature() {
  return std::string("bool obx::AbstractProperty<Tnode, Tedge, TPROPERTY>::compute(const std::string&, "
                     "std::string&, const obx::PropertyContext&) [with Tnode = ") +
         Tnode::className() + ", Tedge = " + Tedge::className() + ", TPROPERTY = " +
         AlgorithmClassName<TPROPERTY>::name() + "]";
}

template <class Tnode, class Tedge, class TPROPERTY>
bool obx::AbstractProperty<Tnode, Tedge, TPROPERTY>::compute(const std::string &algorithm, std::string &msg,
                                                             const PropertyContext &context) {
  // A graph fills only its own properties and those of its ancestors.
  if (ownerGraph == nullptr || context.graph == nullptr || !isAncestor(ownerGraph, context.graph))
    return false;
#ifndef NDEBUG
  std::cerr << computeSignature() << std::endl;
#endif
  if (inCompute) {
    // Called from inside the run that is filling this property: the mark belongs to that run.
#ifndef NDEBUG
    std::cerr << "Circular call of " << computeSignature() << " " << msg << std::endl;
#endif
    return false;
  }
  // Notifications are held for the whole run and notifyObservers is called before releasing them,
  // on both the normal path and the exception path.
  Observable::holdObservers();
  inCompute = true;
  bool answer = false;
  try {
    answer = runAlgorithm(algorithm, msg, context);
  } catch (...) {
    // A throwing plug-in must not leave the property marked or the notifications held.
    inCompute = false;
    notifyObservers();
    Observable::unholdObservers();
    throw;
  }
  inCompute = false;
  notifyObservers();
  Observable::unholdObservers();
  return answer;
}

template <class Tnode, class Tedge, class TPROPERTY>
bool obx::AbstractProperty<Tnode, Tedge, TPROPERTY>::runAlgorithm(const std::string &algorithm, std::string &msg,
                                                                  const PropertyContext &context) {
  // A kind with no registered algorithm has no registry.
  if (factory == nullptr) {
    msg = "No algorithm available with this name";
    return false;
  }
  // A copy of the caller's context that points the plug-in at this property, leaving the caller's
  // context as it was.
  PropertyContext tmpContext(context);
  tmpContext.propertyProxy = this;
  // The unique_ptr deletes the plug-in on every way out, a throw included.
  std::unique_ptr<TPROPERTY> tmpAlgo(factory->getPluginObject(algorithm, tmpContext));
  if (!tmpAlgo) {
    msg = "No algorithm available with this name";
    return false;
  }
  // A run that its check accepted but that failed (cancelled, a failed dependency) is a failure,
  // and the caller is told why even when the plug-in said nothing in its message.
  const bool answer = tmpAlgo->check(msg) && tmpAlgo->run();
  if (!answer && msg.empty())
    msg = failedRunMessage(algorithm, context.pluginProgress);
  return answer;
}

#endif
