/*
 * Holds the code shared by the property kinds: explicit instantiations of the property template,
 * algorithm constructors and prototype cloning stamped out by macros, and each kind's whole-graph
 * operations. DoubleProperty caches node and edge minima and maxima per graph and observes every
 * graph it has cached, so that added or removed elements invalidate that graph's entry.
 * GraphProperty keeps, per referenced graph, the ids of the nodes and edges that point to it,
 * observes the graphs in use, and when one is destroyed resets the elements that pointed to it.
 * Most operations take an optional subgraph and use the owning graph when it is null.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <ombrix/BooleanProperty.h>
#include <ombrix/ColorProperty.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/Quantification.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

#include "VectorIterator.h"

namespace obx {

// Each property kind's template is instantiated here; the layout kind pairs a point type on nodes
// with a line type on edges, and the graph kind takes the generic PropertyAlgorithm as its
// algorithm base.
template class AbstractProperty<DoubleType, DoubleType, DoubleAlgorithm>;
template class AbstractProperty<IntegerType, IntegerType, IntegerAlgorithm>;
template class AbstractProperty<BooleanType, BooleanType, BooleanAlgorithm>;
template class AbstractProperty<SizeType, SizeType, SizeAlgorithm>;
template class AbstractProperty<ColorType, ColorType, ColorAlgorithm>;
template class AbstractProperty<StringType, StringType, StringAlgorithm>;
template class AbstractProperty<PointType, LineType, LayoutAlgorithm>;
template class AbstractProperty<GraphType, GraphType, PropertyAlgorithm<GraphType, GraphType>>;

PropertyInterface::~PropertyInterface() {}

// A property of another kind in the context gives no result rather than a pointer of the wrong type.
#define OBX_ALGORITHM_BASE_CTOR(Name, Property)                                                     \
  Name::Name(const PropertyContext &context)                                                       \
      : PropertyAlgorithm(context), graph(context.graph), pluginProgress(context.pluginProgress),   \
        dataSet(context.dataSet), result(dynamic_cast<Property *>(context.propertyProxy)) {}
// Each algorithm base copies the graph, progress and data set out of the context it is built from.
OBX_ALGORITHM_BASE_CTOR(DoubleAlgorithm, DoubleProperty)
OBX_ALGORITHM_BASE_CTOR(IntegerAlgorithm, IntegerProperty)
OBX_ALGORITHM_BASE_CTOR(BooleanAlgorithm, BooleanProperty)
OBX_ALGORITHM_BASE_CTOR(SizeAlgorithm, SizeProperty)
OBX_ALGORITHM_BASE_CTOR(ColorAlgorithm, ColorProperty)
OBX_ALGORITHM_BASE_CTOR(StringAlgorithm, StringProperty)
OBX_ALGORITHM_BASE_CTOR(LayoutAlgorithm, LayoutProperty)
#undef OBX_ALGORITHM_BASE_CTOR

#define OBX_CLONE_PROTOTYPE(Class)                                                                 \
  PropertyInterface *Class::clonePrototype(Graph *g, const std::string &name) {                    \
    if (g == nullptr)                                                                              \
      return nullptr;                                                                              \
    Class *p = g->getLocalProperty<Class>(name);                                                   \
    p->setAllNodeValue(getNodeDefaultValue());                                                     \
    p->setAllEdgeValue(getEdgeDefaultValue());                                                     \
    return p;                                                                                      \
  }
OBX_CLONE_PROTOTYPE(DoubleProperty)
OBX_CLONE_PROTOTYPE(IntegerProperty)
OBX_CLONE_PROTOTYPE(BooleanProperty)
OBX_CLONE_PROTOTYPE(SizeProperty)
OBX_CLONE_PROTOTYPE(ColorProperty)
OBX_CLONE_PROTOTYPE(StringProperty)
OBX_CLONE_PROTOTYPE(LayoutProperty)
OBX_CLONE_PROTOTYPE(GraphProperty)
#undef OBX_CLONE_PROTOTYPE

namespace {
// Calls f on each node that g->getAllNodes() yields, in that order; forEdges does the same for
// edges.
template <class F> void forNodes(const Graph *g, F f) {
  OwnedIterator<node> it(g->getAllNodes());
  while (it->hasNext())
    f(it->next());
}
template <class F> void forEdges(const Graph *g, F f) {
  OwnedIterator<edge> it(g->getAllEdges());
  while (it->hasNext())
    f(it->next());
}

} // namespace

// --- DoubleProperty ---------------------------------------------------------------------------

DoubleProperty::DoubleProperty(Graph *g) : AbstractProperty<DoubleType, DoubleType, DoubleAlgorithm>(g) {
  nodeWriteHook = edgeWriteHook = false; // no minimum or maximum kept yet
}

// cacheFor subscribed this property to every graph in the cache, so each one is unsubscribed here.
DoubleProperty::~DoubleProperty() {
  for (auto &entry : minMaxCache)
    entry.first->removeGraphObserver(this);
}

// Entries are only marked invalid, not erased, so their graphs stay observed and the next getter
// recomputes in place.
void DoubleProperty::clearCache() {
  for (auto &entry : minMaxCache) {
    entry.second.nodeValid = false;
    entry.second.edgeValid = false;
  }
  // Nothing valid is left for a write to invalidate.
  nodeWriteHook = edgeWriteHook = false;
}

// Subscribes to sg only when it first gets an entry; a new entry starts with both halves invalid,
// so the first getter computes it.
DoubleProperty::MinMax &DoubleProperty::cacheFor(Graph *sg) {
  auto it = minMaxCache.find(sg);
  if (it == minMaxCache.end()) {
    sg->addGraphObserver(this);
    it = minMaxCache.emplace(sg, MinMax{0, 0, 0, 0, false, false}).first;
  }
  return it->second;
}

namespace {
/// Smallest and greatest value over the elements an iterator yields; the default when none.
template <class Element, class Value>
void minMaxOver(OwnedIterator<Element> it, Value value, double fallback, double &mn, double &mx) {
  mn = mx = fallback;
  bool first = true;
  while (it->hasNext()) {
    double v = value(it->next());
    if (first) {
      mn = mx = v;
      first = false;
    } else {
      mn = std::min(mn, v);
      mx = std::max(mx, v);
    }
  }
}
} // namespace

// A graph without nodes reports the node default as both minimum and maximum.
void DoubleProperty::computeNodeMinMax(Graph *sg, MinMax &m) {
  minMaxOver(OwnedIterator<node>(sg->getAllNodes()), [this](node n) { return getNodeValue(n); }, nodeDefault, m.nodeMin, m.nodeMax);
  m.nodeValid = true;
  nodeWriteHook = edgeWriteHook = true; // any write now invalidates it
}

void DoubleProperty::computeEdgeMinMax(Graph *sg, MinMax &m) {
  minMaxOver(OwnedIterator<edge>(sg->getAllEdges()), [this](edge e) { return getEdgeValue(e); }, edgeDefault, m.edgeMin, m.edgeMax);
  m.edgeValid = true;
  nodeWriteHook = edgeWriteHook = true;
}

// A null sg means the owning graph. The first call for a graph subscribes to it and computes both
// node extremes at once; later calls reuse them until the entry is invalidated.
double DoubleProperty::getNodeMin(Graph *sg) {
  MinMax &m = cacheFor(sg ? sg : ownerGraph);
  if (!m.nodeValid)
    computeNodeMinMax(sg ? sg : ownerGraph, m);
  return m.nodeMin;
}
double DoubleProperty::getNodeMax(Graph *sg) {
  MinMax &m = cacheFor(sg ? sg : ownerGraph);
  if (!m.nodeValid)
    computeNodeMinMax(sg ? sg : ownerGraph, m);
  return m.nodeMax;
}
double DoubleProperty::getEdgeMin(Graph *sg) {
  MinMax &m = cacheFor(sg ? sg : ownerGraph);
  if (!m.edgeValid)
    computeEdgeMinMax(sg ? sg : ownerGraph, m);
  return m.edgeMin;
}
double DoubleProperty::getEdgeMax(Graph *sg) {
  MinMax &m = cacheFor(sg ? sg : ownerGraph);
  if (!m.edgeValid)
    computeEdgeMinMax(sg ? sg : ownerGraph, m);
  return m.edgeMax;
}

// Adding or removing a node invalidates only the node half of g's entry, and an edge only the edge
// half.
void DoubleProperty::addNode(Graph *g, const node) { minMaxCache[g].nodeValid = false; }
void DoubleProperty::delNode(Graph *g, const node) { minMaxCache[g].nodeValid = false; }
void DoubleProperty::addEdge(Graph *g, const edge) { minMaxCache[g].edgeValid = false; }
void DoubleProperty::delEdge(Graph *g, const edge) { minMaxCache[g].edgeValid = false; }
// The graph is going away: observing stops and its entry goes, so no key points to a dead graph.
void DoubleProperty::destroy(Graph *g) {
  g->removeGraphObserver(this);
  minMaxCache.erase(g);
}

// k of zero leaves every value as it is. All values are read before any is written, because the
// classes depend on the whole set; the class vector is parallel to the value vector. Nodes and
// edges are quantified separately, each over the owning graph.
void DoubleProperty::uniformQuantification(unsigned int k) {
  if (k == 0)
    return;
  std::vector<node> nodes;
  std::vector<double> nodeVals;
  forNodes(ownerGraph, [&](node n) {
    nodes.push_back(n);
    nodeVals.push_back(getNodeValue(n));
  });
  const std::vector<double> nodeClass = uniformQuantificationClasses(nodeVals, k);
  for (size_t i = 0; i < nodes.size(); ++i)
    setNodeValue(nodes[i], nodeClass[i]);
  std::vector<edge> edges;
  std::vector<double> edgeVals;
  forEdges(ownerGraph, [&](edge e) {
    edges.push_back(e);
    edgeVals.push_back(getEdgeValue(e));
  });
  const std::vector<double> edgeClass = uniformQuantificationClasses(edgeVals, k);
  for (size_t i = 0; i < edges.size(); ++i)
    setEdgeValue(edges[i], edgeClass[i]);
}

// --- BooleanProperty --------------------------------------------------------------------------

Iterator<node> *BooleanProperty::getNodesEqualTo(const bool val, Graph *sg) {
  // The matches are copied into a vector, so the returned iterator walks a snapshot that later
  // writes do not change.
  std::vector<node> out;
  forNodes(sg ? sg : ownerGraph, [&](node n) {
    if (getNodeValue(n) == val)
      out.push_back(n);
  });
  return new VectorIterator<node>(std::move(out));
}

namespace {
// The ids holding val, listed from the store; false when val is the default (every id holds it).
bool idsHolding(const MutableContainer<bool> &values, bool defaultValue, bool val, std::vector<unsigned int> &ids) {
  // When val is the default every id not stored explicitly holds it, so no finite list exists; the
  // answer is false and ids is left untouched. Otherwise the matching ids are appended to ids,
  // which is not cleared first.
  if (val == defaultValue)
    return false;
  OwnedIterator<unsigned int> it(values.findAll(val));
  while (it->hasNext())
    ids.push_back(it->next());
  return true;
}
} // namespace

bool BooleanProperty::nodeIdsHolding(const bool val, std::vector<unsigned int> &ids) const {
  return idsHolding(nodeValues, nodeDefault, val, ids);
}

bool BooleanProperty::edgeIdsHolding(const bool val, std::vector<unsigned int> &ids) const {
  return idsHolding(edgeValues, edgeDefault, val, ids);
}

// Flips every node and edge value of the owning graph, default ones included, one element at a
// time.
void BooleanProperty::reverse() {
  forNodes(ownerGraph, [&](node n) { setNodeValue(n, !getNodeValue(n)); });
  forEdges(ownerGraph, [&](edge e) { setEdgeValue(e, !getEdgeValue(e)); });
}

// --- SizeProperty -----------------------------------------------------------------------------

void SizeProperty::scale(const Vector<float, 3> &v, Graph *sg) {
  // Multiplies component by component, and edge sizes are scaled along with node sizes.
  Graph *g = sg ? sg : ownerGraph;
  forNodes(g, [&](node n) { setNodeValue(n, Size(getNodeValue(n)) * v); });
  forEdges(g, [&](edge e) { setEdgeValue(e, Size(getEdgeValue(e)) * v); });
}

namespace {
/// The component-wise extreme of the node sizes of g, pick choosing between two values; the
/// default when g has no node.
template <typename Pick> Size extremeSize(const SizeProperty &sizes, Graph *g, const Size &none, Pick pick) {
  // Components are picked independently: sizes (1,4,2) and (3,2,2) under max give (3,4,2), which
  // may match no single node. Edge sizes are not looked at.
  bool first = true;
  Size res = none;
  forNodes(g, [&](node n) {
    const Size &s = sizes.getNodeValue(n);
    if (first) {
      res = s;
      first = false;
    } else
      for (unsigned int i = 0; i < 3; ++i)
        res[i] = pick(res[i], s[i]);
  });
  return res;
}
} // namespace

Size SizeProperty::getMax(Graph *sg) {
  return extremeSize(*this, sg ? sg : ownerGraph, nodeDefault, [](float a, float b) { return std::max(a, b); });
}

Size SizeProperty::getMin(Graph *sg) {
  return extremeSize(*this, sg ? sg : ownerGraph, nodeDefault, [](float a, float b) { return std::min(a, b); });
}

// --- LayoutProperty ---------------------------------------------------------------------------

namespace {
// Nodes are moved directly; an edge moves only through its bend points, and an edge without bends
// is not written at all. The bends are copied before changing, since getEdgeValue hands back a
// const reference.
template <class F> void transformLayout(LayoutProperty *p, Graph *g, F f) {
  forNodes(g, [&](node n) { p->setNodeValue(n, f(p->getNodeValue(n))); });
  forEdges(g, [&](edge e) {
    const std::vector<Coord> &bends = p->getEdgeValue(e);
    if (bends.empty())
      return;
    std::vector<Coord> moved(bends);
    for (Coord &c : moved)
      c = f(c);
    p->setEdgeValue(e, moved);
  });
}
} // namespace

void LayoutProperty::translate(const Vector<float, 3> &v, Graph *sg) {
  transformLayout(this, sg ? sg : ownerGraph, [&](const Coord &c) { return c + v; });
}

void LayoutProperty::rotateZ(const double &alpha, Graph *sg) {
  // Turns degrees into radians and rotates about the z axis, leaving z as is: at 90 degrees
  // (1,0,z) becomes (0,1,z) up to float rounding.
  double rad = alpha * M_PI / 180.0;
  double cs = std::cos(rad), sn = std::sin(rad);
  transformLayout(this, sg ? sg : ownerGraph, [&](const Coord &c) {
    return Coord(static_cast<float>(c[0] * cs - c[1] * sn), static_cast<float>(c[0] * sn + c[1] * cs), c[2]);
  });
}

void LayoutProperty::scale(const Vector<float, 3> &v, Graph *sg) {
  transformLayout(this, sg ? sg : ownerGraph, [&](const Coord &c) { return c * v; });
}

namespace {
// Node positions and every edge bend count toward the box; with no node and no bend the answer is
// the origin.
template <class Pick> Coord layoutExtreme(LayoutProperty *p, Graph *g, Pick pick) {
  bool first = true;
  Coord res(0, 0, 0);
  auto take = [&](const Coord &c) {
    if (first) {
      res = c;
      first = false;
    } else
      for (unsigned int i = 0; i < 3; ++i)
        res[i] = pick(res[i], c[i]);
  };
  forNodes(g, [&](node n) { take(p->getNodeValue(n)); });
  forEdges(g, [&](edge e) {
    for (const Coord &c : p->getEdgeValue(e))
      take(c);
  });
  return res;
}
} // namespace

Coord LayoutProperty::getMax(Graph *sg) {
  return layoutExtreme(this, sg ? sg : ownerGraph, [](float a, float b) { return std::max(a, b); });
}
Coord LayoutProperty::getMin(Graph *sg) {
  return layoutExtreme(this, sg ? sg : ownerGraph, [](float a, float b) { return std::min(a, b); });
}

void LayoutProperty::center(Graph *sg) {
  // Moves the bounding box's midpoint to the origin: min (0,0,0) and max (4,2,0) give mid (2,1,0)
  // and a translation by (-2,-1,0). getMax and getMin each walk the whole graph.
  Coord mid = (getMax(sg) + getMin(sg)) / 2.0f;
  translate(Coord(0, 0, 0) - mid, sg);
}

// Length of the polyline from the source through each bend to the target: source (0,0,0), one bend
// (3,0,0), target (3,4,0) give 3 + 4 = 7. With no bend it is the straight distance. Ends are
// looked up in the owning graph.
double LayoutProperty::edgeLength(const edge e) const {
  Graph *g = ownerGraph;
  Coord prev = getNodeValue(g->getEdgeSource(e));
  double len = 0;
  for (const Coord &c : getEdgeValue(e)) {
    len += (c - prev).norm();
    prev = c;
  }
  return len + (getNodeValue(g->getEdgeTarget(e)) - prev).norm();
}

// --- GraphProperty ----------------------------------------------------------------------------

GraphProperty::GraphProperty(Graph *g)
    : AbstractProperty<GraphType, GraphType, PropertyAlgorithm<GraphType, GraphType>>(g) {}

// The graphs still watched are let go by the observer base.
GraphProperty::~GraphProperty() {}

// A null graph is ignored, since elements pointing to no graph need no observing.
void GraphProperty::watch(Graph *g) {
  if (g != nullptr)
    g->addGraphObserver(this);
}

// A graph is in use while it is either side's default or some node or edge id is listed against
// it; an empty leftover set does not count.
bool GraphProperty::inUse(Graph *g) const {
  if (g == nodeDefault || g == edgeDefault)
    return true;
  for (const auto *refs : {&referencedBy, &edgesReferencing}) {
    auto it = refs->find(g);
    if (it != refs->end() && !it->second.empty())
      return true;
  }
  return false;
}

// Erasing the map entries clears the empty sets retarget leaves behind before observing stops.
void GraphProperty::unwatchIfUnused(Graph *g) {
  if (g == nullptr || inUse(g))
    return;
  referencedBy.erase(g);
  edgesReferencing.erase(g);
  g->removeGraphObserver(this);
}

namespace {
/// Moves one element's entry in a table of references from its old graph to its new one; values
/// equal to the side's default are not listed (the default is watched on its own).
void retarget(std::map<Graph *, std::set<unsigned int>> &refs, unsigned int id, Graph *old, Graph *g, Graph *def) {
  if (old != def && old != nullptr) {
    auto it = refs.find(old);
    if (it != refs.end())
      it->second.erase(id);
  }
  if (g != def && g != nullptr)
    refs[g].insert(id);
}

/// The elements of one side that stand for g (a graph being destroyed) stand for none afterwards.
void dropGraph(std::map<Graph *, std::set<unsigned int>> &refs, MutableContainer<Graph *> &values, Graph *&def,
               Graph *g) {
  // The ids are swapped out and the entry erased first, then each element is reset to the side's
  // default.
  auto it = refs.find(g);
  if (it != refs.end()) {
    std::set<unsigned int> ids;
    ids.swap(it->second);
    refs.erase(it);
    for (unsigned int id : ids)
      values.set(id, def);
  }
  // setAll overwrites every element, so the elements listed against other graphs are collected
  // first and set back afterwards.
  if (def == g) {
    // Keep the other elements' graphs while the default becomes none.
    std::vector<std::pair<unsigned int, Graph *>> kept;
    for (auto &entry : refs)
      for (unsigned int id : entry.second)
        kept.emplace_back(id, entry.first);
    def = nullptr;
    values.setAll(nullptr);
    for (auto &k : kept)
      values.set(k.first, k.second);
  }
}
} // namespace

// Nothing happens when the value does not change. The old graph's listing is dropped before
// unwatchIfUnused checks it, so a graph no element points to any more stops being observed; the
// new graph is observed afterwards.
void GraphProperty::beforeSetNodeValue(const node n, Graph *const &g) {
  Graph *old = getNodeValue(n);
  if (old == g)
    return;
  retarget(referencedBy, n.id, old, g, nodeDefault);
  unwatchIfUnused(old);
  watch(g);
}

void GraphProperty::beforeSetEdgeValue(const edge e, Graph *const &g) {
  Graph *old = getEdgeValue(e);
  if (old == g)
    return;
  retarget(edgesReferencing, e.id, old, g, edgeDefault);
  unwatchIfUnused(old);
  watch(g);
}

// Every node is about to take g, so all node listings are dropped and each graph they named, and
// the old default, is released unless the edge side or the new default still uses it.
void GraphProperty::beforeSetAllNodeValue(Graph *const &g) {
  std::map<Graph *, std::set<unsigned int>> old;
  old.swap(referencedBy);
  Graph *oldDefault = nodeDefault;
  nodeDefault = g; // so that unwatchIfUnused keeps watching the new default
  for (auto &entry : old)
    unwatchIfUnused(entry.first);
  unwatchIfUnused(oldDefault);
  watch(g);
}

// Same as the node case, for edges and the edge default.
void GraphProperty::beforeSetAllEdgeValue(Graph *const &g) {
  std::map<Graph *, std::set<unsigned int>> old;
  old.swap(edgesReferencing);
  Graph *oldDefault = edgeDefault;
  edgeDefault = g;
  for (auto &entry : old)
    unwatchIfUnused(entry.first);
  unwatchIfUnused(oldDefault);
  watch(g);
}

void GraphProperty::destroy(Graph *g) {
  // The graph a meta-node stood for is going away: point to none rather than to freed memory.
  g->removeGraphObserver(this);
  // Both sides are reset before observers are told, so listeners see values that no longer point
  // to the destroyed graph.
  dropGraph(referencedBy, nodeValues, nodeDefault, g);
  dropGraph(edgesReferencing, edgeValues, edgeDefault, g);
  notifyObservers();
}

} // namespace obx
