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

DoubleProperty::~DoubleProperty() {
  for (auto &entry : minMaxCache)
    entry.first->removeGraphObserver(this);
}

void DoubleProperty::clearCache() {
  for (auto &entry : minMaxCache) {
    entry.second.nodeValid = false;
    entry.second.edgeValid = false;
  }
  // Nothing valid is left for a write to invalidate.
  nodeWriteHook = edgeWriteHook = false;
}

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

void DoubleProperty::addNode(Graph *g, const node) { minMaxCache[g].nodeValid = false; }
void DoubleProperty::delNode(Graph *g, const node) { minMaxCache[g].nodeValid = false; }
void DoubleProperty::addEdge(Graph *g, const edge) { minMaxCache[g].edgeValid = false; }
void DoubleProperty::delEdge(Graph *g, const edge) { minMaxCache[g].edgeValid = false; }
void DoubleProperty::destroy(Graph *g) {
  g->removeGraphObserver(this);
  minMaxCache.erase(g);
}

// Only the values at the k - 1 class boundaries are needed, not the whole order: a run of equal
// values ending at rank r (r values at most equal to it) takes the class that r reaches, so a value
// is above class c exactly when it is at least the value of rank floor((c + 1) N / k) in the
// sorted order. Those values are found without sorting: one pass counts the numbers in buckets of
// equal width between the least and the greatest finite one (a bucket function that never
// decreases, so each bucket holds a range of ranks), only the buckets where a boundary rank falls
// are sorted, and every value of another bucket takes its bucket's class; the others search the
// boundary values. A full sort of 10^6 values (and then a selection of ranks, both with a
// mispredicted branch per comparison) took most of a quantified mapping's time. A skewed measure
// that fills one bucket costs that bucket's sort: no more than the full sort.
std::vector<double> uniformQuantificationClasses(const std::vector<double> &values, unsigned int k) {
  if (k == 0)
    return values;
  const size_t count = values.size();
  // Values not a number count as one value after all others: they take the class of the last
  // boundaries and stay out of the buckets.
  size_t numbers = 0;
  double least = INFINITY, greatest = -INFINITY; // of the finite numbers
  for (double v : values) {
    if (std::isnan(v))
      continue;
    ++numbers;
    if (std::isfinite(v)) {
      least = std::min(least, v);
      greatest = std::max(greatest, v);
    }
  }
  // Boundary c (0 <= c < k - 1) is passed by a run whose running total exceeds perClass (c + 1):
  // by the values at least the one of rank floor(perClass (c + 1)). Ranks at or beyond the
  // numbers fall among the values not a number (or beyond every value).
  const double perClass = double(count) / double(k);
  std::vector<size_t> boundaryRank; // of the boundaries among the numbers, ascending
  size_t boundaries = 0;            // of the boundaries below count
  for (unsigned int c = 0; c + 1 < k; ++c) {
    const double limit = std::floor(perClass * double(c + 1));
    if (!(limit < double(count)))
      break;
    ++boundaries;
    if (limit < double(numbers))
      boundaryRank.push_back(static_cast<size_t>(limit));
  }
  // Buckets: 0 for minus infinity, 1 .. B - 2 for the finite numbers, B - 1 for infinity.
  const size_t bucketCount = std::max<size_t>(16, std::min<size_t>(65536, numbers / 8));
  const double width = greatest - least;
  const double scale = width > 0 && std::isfinite(width) ? double(bucketCount - 2) / width : 0;
  const auto bucketOf = [&](double v) -> size_t {
    if (v == -INFINITY)
      return 0;
    if (v == INFINITY)
      return bucketCount - 1;
    return 1 + std::min(bucketCount - 3, static_cast<size_t>((v - least) * scale));
  };
  std::vector<uint16_t> bucket(count);
  std::vector<size_t> bucketStart(bucketCount + 1, 0);
  for (size_t i = 0; i < count; ++i)
    if (!std::isnan(values[i])) {
      const size_t b = bucketOf(values[i]);
      bucket[i] = static_cast<uint16_t>(b);
      ++bucketStart[b + 1];
    }
  for (size_t b = 0; b < bucketCount; ++b)
    bucketStart[b + 1] += bucketStart[b];
  // A bucket where no boundary rank falls is pure: all its values lie above the same boundaries.
  static constexpr unsigned int PURE = static_cast<unsigned int>(-1);
  std::vector<unsigned int> bucketClass(bucketCount, 0);
  {
    size_t c = 0;
    for (size_t b = 0; b < bucketCount; ++b) {
      while (c < boundaryRank.size() && boundaryRank[c] < bucketStart[b])
        ++c;
      const bool pure = c == boundaryRank.size() || boundaryRank[c] >= bucketStart[b + 1];
      bucketClass[b] = pure ? static_cast<unsigned int>(c) : PURE;
    }
  }
  // The values of the other buckets, each bucket sorted in its own place: the boundary values.
  std::vector<size_t> gatherStart(bucketCount + 1, 0);
  for (size_t b = 0; b < bucketCount; ++b)
    gatherStart[b + 1] = gatherStart[b] + (bucketClass[b] == PURE ? bucketStart[b + 1] - bucketStart[b] : 0);
  std::vector<double> gathered(gatherStart[bucketCount]);
  {
    std::vector<size_t> fill(gatherStart.begin(), gatherStart.end() - 1);
    for (size_t i = 0; i < count; ++i)
      if (!std::isnan(values[i]) && bucketClass[bucket[i]] == PURE)
        gathered[fill[bucket[i]]++] = values[i];
  }
  const size_t numberBoundaries = boundaryRank.size();
  std::vector<double> threshold(numberBoundaries);
  {
    size_t c = 0;
    for (size_t b = 0; b < bucketCount && c < numberBoundaries; ++b) {
      if (bucketClass[b] != PURE)
        continue;
      std::sort(gathered.begin() + gatherStart[b], gathered.begin() + gatherStart[b + 1]);
      for (; c < numberBoundaries && boundaryRank[c] < bucketStart[b + 1]; ++c)
        threshold[c] = gathered[gatherStart[b] + (boundaryRank[c] - bucketStart[b])];
    }
  }
  std::vector<double> classOf(count);
  const double *t = threshold.data();
  for (size_t i = 0; i < count; ++i) {
    const double v = values[i];
    if (std::isnan(v)) {
      classOf[i] = double(boundaries);
      continue;
    }
    const unsigned int pure = bucketClass[bucket[i]];
    if (pure != PURE) {
      classOf[i] = double(pure);
      continue;
    }
    // The number of boundary values at most v (they ascend): a branch-free binary search.
    const double *base = t;
    size_t n = numberBoundaries; // not 0: a boundary falls in v's bucket
    while (n > 1) {
      const size_t half = n / 2;
      base = base[half] <= v ? base + half : base;
      n -= half;
    }
    classOf[i] = double(size_t(base - t) + (*base <= v ? 1 : 0));
  }
  return classOf;
}

namespace {
template <class Element, class Value>
std::vector<double> measured(const std::vector<Element> &elements, Value value, unsigned int k, double &minimum,
                             double &maximum) {
  std::vector<double> values;
  values.reserve(elements.size());
  for (Element x : elements)
    values.push_back(value(x));
  if (k != 0)
    values = uniformQuantificationClasses(values, k);
  minimum = maximum = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    minimum = i == 0 ? values[i] : std::min(minimum, values[i]);
    maximum = i == 0 ? values[i] : std::max(maximum, values[i]);
  }
  return values;
}
} // namespace

std::vector<double> measuredValues(const DoubleProperty &measure, const std::vector<node> &nodes, unsigned int k,
                                   double &minimum, double &maximum) {
  return measured(nodes, [&](node n) { return measure.getNodeValue(n); }, k, minimum, maximum);
}

std::vector<double> measuredValues(const DoubleProperty &measure, const std::vector<edge> &edges, unsigned int k,
                                   double &minimum, double &maximum) {
  return measured(edges, [&](edge e) { return measure.getEdgeValue(e); }, k, minimum, maximum);
}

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

void BooleanProperty::reverse() {
  forNodes(ownerGraph, [&](node n) { setNodeValue(n, !getNodeValue(n)); });
  forEdges(ownerGraph, [&](edge e) { setEdgeValue(e, !getEdgeValue(e)); });
}

// --- SizeProperty -----------------------------------------------------------------------------

void SizeProperty::scale(const Vector<float, 3> &v, Graph *sg) {
  Graph *g = sg ? sg : ownerGraph;
  forNodes(g, [&](node n) { setNodeValue(n, Size(getNodeValue(n)) * v); });
  forEdges(g, [&](edge e) { setEdgeValue(e, Size(getEdgeValue(e)) * v); });
}

namespace {
/// The component-wise extreme of the node sizes of g, pick choosing between two values; the
/// default when g has no node.
template <typename Pick> Size extremeSize(const SizeProperty &sizes, Graph *g, const Size &none, Pick pick) {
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
  Coord mid = (getMax(sg) + getMin(sg)) / 2.0f;
  translate(Coord(0, 0, 0) - mid, sg);
}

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

void GraphProperty::watch(Graph *g) {
  if (g != nullptr)
    g->addGraphObserver(this);
}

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
  auto it = refs.find(g);
  if (it != refs.end()) {
    std::set<unsigned int> ids;
    ids.swap(it->second);
    refs.erase(it);
    for (unsigned int id : ids)
      values.set(id, def);
  }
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
  dropGraph(referencedBy, nodeValues, nodeDefault, g);
  dropGraph(edgesReferencing, edgeValues, edgeDefault, g);
  notifyObservers();
}

} // namespace obx
