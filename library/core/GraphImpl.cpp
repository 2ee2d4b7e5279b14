#include "GraphImpl.h"

#include <algorithm>

#include <ombrix/BooleanProperty.h>
#include <ombrix/StlIterator.h>

namespace obx {

namespace {
const unsigned int NONE = static_cast<unsigned int>(-1);

/// Walks one graph's elements in order, skipping the holes left by removals.
template <class Element> class ElementSetIterator : public Iterator<Element> {
public:
  explicit ElementSetIterator(const ElementSet<Element> &set) : set(set), i(0) { skip(); }
  bool hasNext() override { return i < set.slots(); }
  Element next() override {
    Element e = set.slot(i++);
    skip();
    return e;
  }

private:
  void skip() {
    while (i < set.slots() && !set.slot(i).isValid())
      ++i;
  }
  const ElementSet<Element> &set;
  size_t i;
};

/// Iterates over an owned copy.
template <class T> class VectorIterator : public Iterator<T> {
public:
  explicit VectorIterator(std::vector<T> &&v) : data(std::move(v)), i(0) {}
  bool hasNext() override { return i < data.size(); }
  T next() override { return data[i++]; }

private:
  std::vector<T> data;
  size_t i;
};
} // namespace

enum EdgeDirection { OUT_EDGES, IN_EDGES, ALL_EDGES };

/// Walks a node's edge list in the root's storage, keeping the edges of one graph and one
/// direction. A loop is listed twice: the first listing is its outgoing end, the second its
/// incoming one. Re-reads the storage at each step, so nodes may be added meanwhile.
class EdgeListIterator : public Iterator<edge> {
public:
  EdgeListIterator(const GraphImpl *g, node n, EdgeDirection dir) : g(g), n(n), dir(dir), i(0) { advance(); }
  bool hasNext() override { return current.isValid(); }
  edge next() override {
    edge e = current;
    ++i;
    advance();
    return e;
  }
  /// The end of the current edge opposite n.
  node otherEnd(edge e) const {
    const GraphStorage::EdgeData &d = g->storage->edges[e.id];
    return d.source == n ? d.target : d.source;
  }

private:
  void advance() {
    current = edge();
    const std::vector<edge> &list = g->storage->nodes[n.id].edges;
    const bool filter = !g->isRoot();
    for (; i < list.size(); ++i) {
      edge e = list[i];
      if (filter && !g->edgeSet.contains(e))
        continue;
      const GraphStorage::EdgeData &d = g->storage->edges[e.id];
      if (d.source == d.target) {
        bool seen = std::find(loopsSeen.begin(), loopsSeen.end(), e) != loopsSeen.end();
        if (!seen)
          loopsSeen.push_back(e);
        if (dir == ALL_EDGES || (dir == OUT_EDGES && !seen) || (dir == IN_EDGES && seen)) {
          current = e;
          return;
        }
        continue;
      }
      if (dir == ALL_EDGES || (dir == OUT_EDGES && d.source == n) || (dir == IN_EDGES && d.target == n)) {
        current = e;
        return;
      }
    }
  }
  const GraphImpl *g;
  node n;
  EdgeDirection dir;
  size_t i;
  edge current;
  std::vector<edge> loopsSeen;
};

namespace {
/// The nodes at the far end of an edge iterator's edges.
class NeighbourIterator : public Iterator<node> {
public:
  explicit NeighbourIterator(EdgeListIterator *it) : it(it) {}
  ~NeighbourIterator() override { delete it; }
  bool hasNext() override { return it->hasNext(); }
  node next() override { return it->otherEnd(it->next()); }

private:
  EdgeListIterator *it;
};

/// An empty iterator, for queries about an element the graph does not hold.
template <class T> Iterator<T> *emptyIterator() { return new VectorIterator<T>(std::vector<T>()); }
} // namespace

GraphImpl::GraphImpl() : storage(new GraphStorage()), parent(this), root(this) {
  id = 0;
  outDeg.setAll(0);
  inDeg.setAll(0);
}

GraphImpl::GraphImpl(GraphImpl *p) : storage(p->storage), parent(p), root(p->root) {
  id = storage->nextGraphId++;
  outDeg.setAll(0);
  inDeg.setAll(0);
}

GraphImpl::~GraphImpl() {
  notifyDestroy(this);
  for (GraphImpl *sg : std::vector<GraphImpl *>(subGraphs))
    delete sg;
  subGraphs.clear();
  for (auto &p : properties)
    delete p.second;
  properties.clear();
  if (isRoot())
    delete storage;
}

// --- hierarchy --------------------------------------------------------------------------------

Graph *GraphImpl::createSubGraph(BooleanProperty *selection) {
  GraphImpl *sg = new GraphImpl(this);
  subGraphs.push_back(sg);
  if (selection != nullptr) {
    for (node n : nodeSet.elements())
      if (selection->getNodeValue(n))
        sg->addExistingNode(n);
    for (edge e : edgeSet.elements())
      if (selection->getEdgeValue(e))
        sg->addExistingEdge(e);
  }
  return sg;
}

void GraphImpl::removeSubGraph(Graph *g) {
  auto it = std::find(subGraphs.begin(), subGraphs.end(), g);
  if (it == subGraphs.end())
    return;
  GraphImpl *sg = *it;
  // Its own sub-graphs take its place, in order.
  std::vector<GraphImpl *> children;
  children.swap(sg->subGraphs);
  for (GraphImpl *c : children)
    c->parent = this;
  it = subGraphs.erase(it);
  subGraphs.insert(it, children.begin(), children.end());
  delete sg;
}

void GraphImpl::removeSubGraphTree(Graph *g) {
  auto it = std::find(subGraphs.begin(), subGraphs.end(), g);
  if (it == subGraphs.end())
    return;
  GraphImpl *sg = *it;
  subGraphs.erase(it);
  deleteTree(sg);
}

void GraphImpl::deleteTree(GraphImpl *g) {
  // Deepest first, without recursion: hierarchies can be deep.
  std::vector<GraphImpl *> stack{g}, order;
  while (!stack.empty()) {
    GraphImpl *cur = stack.back();
    stack.pop_back();
    order.push_back(cur);
    for (GraphImpl *c : cur->subGraphs)
      stack.push_back(c);
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    (*it)->subGraphs.clear();
    delete *it;
  }
}

Iterator<Graph *> *GraphImpl::getDirectSubGraphs() const {
  return new VectorIterator<Graph *>(std::vector<Graph *>(subGraphs.begin(), subGraphs.end()));
}

bool GraphImpl::isSubGraph(const Graph *g) const {
  return std::find(subGraphs.begin(), subGraphs.end(), g) != subGraphs.end();
}

bool GraphImpl::isDescendantGraph(const Graph *g) const {
  if (g == nullptr || g == this || g->getRootGraph() != root)
    return false;
  for (const Graph *cur = g; cur != root; cur = cur->getParentGraph())
    if (cur->getParentGraph() == this)
      return true;
  return false;
}

Graph *GraphImpl::getSubGraph(unsigned int gid) const {
  for (GraphImpl *sg : subGraphs)
    if (sg->getId() == gid)
      return sg;
  return nullptr;
}

Graph *GraphImpl::getDescendantGraph(unsigned int gid) const {
  std::vector<GraphImpl *> stack(subGraphs.begin(), subGraphs.end());
  while (!stack.empty()) {
    GraphImpl *cur = stack.back();
    stack.pop_back();
    if (cur->getId() == gid)
      return cur;
    stack.insert(stack.end(), cur->subGraphs.begin(), cur->subGraphs.end());
  }
  return nullptr;
}

// --- elements ---------------------------------------------------------------------------------

void GraphImpl::addNodeHere(node n) {
  nodeSet.add(n);
  notifyAddNode(this, n);
}

node GraphImpl::addNode() {
  node n(static_cast<unsigned int>(storage->nodes.size()));
  storage->nodes.emplace_back();
  storage->nodes.back().alive = true;
  // Root first, then down the path to this graph.
  std::vector<GraphImpl *> path;
  for (GraphImpl *g = this; !g->isRoot(); g = g->parent)
    path.push_back(g);
  path.push_back(root);
  for (auto it = path.rbegin(); it != path.rend(); ++it)
    (*it)->addNodeHere(n);
  return n;
}

void GraphImpl::addExistingNode(const node n) {
  if (hasNode(n) || !root->hasNode(n))
    return;
  std::vector<GraphImpl *> path;
  for (GraphImpl *g = this; !g->hasNode(n); g = g->parent)
    path.push_back(g);
  for (auto it = path.rbegin(); it != path.rend(); ++it)
    (*it)->addNodeHere(n);
}

void GraphImpl::addEdgeHere(edge e) {
  edgeSet.add(e);
  const GraphStorage::EdgeData &d = storage->edges[e.id];
  outDeg.set(d.source.id, outDeg.get(d.source.id) + 1);
  inDeg.set(d.target.id, inDeg.get(d.target.id) + 1);
  notifyAddEdge(this, e);
}

edge GraphImpl::addEdge(const node source, const node target) {
  if (!hasNode(source) || !hasNode(target))
    return edge();
  edge e(static_cast<unsigned int>(storage->edges.size()));
  storage->edges.push_back({source, target, true});
  storage->nodes[source.id].edges.push_back(e);
  storage->nodes[target.id].edges.push_back(e);
  std::vector<GraphImpl *> path;
  for (GraphImpl *g = this; !g->isRoot(); g = g->parent)
    path.push_back(g);
  path.push_back(root);
  for (auto it = path.rbegin(); it != path.rend(); ++it)
    (*it)->addEdgeHere(e);
  return e;
}

void GraphImpl::addExistingEdge(const edge e) {
  if (hasEdge(e) || !root->hasEdge(e))
    return;
  const GraphStorage::EdgeData &d = storage->edges[e.id];
  addExistingNode(d.source);
  addExistingNode(d.target);
  std::vector<GraphImpl *> path;
  for (GraphImpl *g = this; !g->hasEdge(e); g = g->parent)
    path.push_back(g);
  for (auto it = path.rbegin(); it != path.rend(); ++it)
    (*it)->addEdgeHere(e);
}

void GraphImpl::removeEdgeHere(edge e) {
  notifyDelEdge(this, e);
  const GraphStorage::EdgeData &d = storage->edges[e.id];
  outDeg.set(d.source.id, outDeg.get(d.source.id) - 1);
  inDeg.set(d.target.id, inDeg.get(d.target.id) - 1);
  edgeSet.remove(e);
}

void GraphImpl::delEdge(const edge e) {
  if (!hasEdge(e))
    return;
  for (GraphImpl *sg : std::vector<GraphImpl *>(subGraphs))
    if (sg->hasEdge(e))
      sg->delEdge(e);
  removeEdgeHere(e);
  if (isRoot()) {
    GraphStorage::EdgeData &d = storage->edges[e.id];
    for (node end : {d.source, d.target}) {
      std::vector<edge> &list = storage->nodes[end.id].edges;
      auto it = std::find(list.begin(), list.end(), e);
      if (it != list.end())
        list.erase(it);
    }
    d.alive = false;
  }
}

void GraphImpl::delEdgeEverywhere(const edge e) { root->delEdge(e); }

void GraphImpl::removeNodeHere(node n) {
  notifyDelNode(this, n);
  nodeSet.remove(n);
  outDeg.set(n.id, 0);
  inDeg.set(n.id, 0);
}

void GraphImpl::delNode(const node n) {
  if (!hasNode(n))
    return;
  for (GraphImpl *sg : std::vector<GraphImpl *>(subGraphs))
    if (sg->hasNode(n))
      sg->delNode(n);
  std::vector<edge> incident;
  {
    EdgeListIterator it(this, n, ALL_EDGES);
    while (it.hasNext())
      incident.push_back(it.next());
  }
  for (edge e : incident)
    delEdge(e); // a loop is listed twice; the second call finds it gone
  removeNodeHere(n);
  if (isRoot()) {
    storage->nodes[n.id].alive = false;
    std::vector<edge>().swap(storage->nodes[n.id].edges);
  }
}

void GraphImpl::delNodeEverywhere(const node n) { root->delNode(n); }

void GraphImpl::delAllElements() {
  for (node n : nodeSet.elements())
    delNode(n);
}

void GraphImpl::reorderEdges(const node n, const std::vector<edge> &order) {
  if (!root->hasNode(n))
    return;
  std::vector<edge> &list = storage->nodes[n.id].edges;
  std::vector<edge> wanted;
  for (edge e : order) {
    if (!hasEdge(e) || std::find(wanted.begin(), wanted.end(), e) != wanted.end())
      continue;
    const GraphStorage::EdgeData &d = storage->edges[e.id];
    if (d.source != n && d.target != n)
      continue;
    wanted.push_back(e);
    if (d.source == d.target)
      wanted.push_back(e); // both ends of a loop stay together
  }
  std::vector<size_t> slots;
  for (size_t i = 0; i < list.size(); ++i)
    if (std::find(wanted.begin(), wanted.end(), list[i]) != wanted.end())
      slots.push_back(i);
  for (size_t k = 0; k < slots.size() && k < wanted.size(); ++k)
    list[slots[k]] = wanted[k];
}

template <class F> void GraphImpl::forGraphsHolding(edge e, F f) {
  std::vector<GraphImpl *> stack{this};
  while (!stack.empty()) {
    GraphImpl *g = stack.back();
    stack.pop_back();
    if (!g->hasEdge(e))
      continue;
    f(g);
    stack.insert(stack.end(), g->subGraphs.begin(), g->subGraphs.end());
  }
}

void GraphImpl::reverseEdge(const edge e) {
  if (!hasEdge(e))
    return;
  GraphStorage::EdgeData &d = storage->edges[e.id];
  node src = d.source, tgt = d.target;
  root->forGraphsHolding(e, [&](GraphImpl *g) {
    g->outDeg.set(src.id, g->outDeg.get(src.id) - 1);
    g->inDeg.set(tgt.id, g->inDeg.get(tgt.id) - 1);
    g->outDeg.set(tgt.id, g->outDeg.get(tgt.id) + 1);
    g->inDeg.set(src.id, g->inDeg.get(src.id) + 1);
  });
  d.source = tgt;
  d.target = src;
  root->forGraphsHolding(e, [&](GraphImpl *g) { g->notifyReverseEdge(g, e); });
}

// --- queries ----------------------------------------------------------------------------------

Iterator<node> *GraphImpl::getAllNodes() const { return new ElementSetIterator<node>(nodeSet); }
Iterator<edge> *GraphImpl::getAllEdges() const { return new ElementSetIterator<edge>(edgeSet); }

Iterator<edge> *GraphImpl::getOutgoingEdges(const node n) const {
  if (!hasNode(n))
    return emptyIterator<edge>();
  return new EdgeListIterator(this, n, OUT_EDGES);
}
Iterator<edge> *GraphImpl::getIncomingEdges(const node n) const {
  if (!hasNode(n))
    return emptyIterator<edge>();
  return new EdgeListIterator(this, n, IN_EDGES);
}
Iterator<edge> *GraphImpl::getIncidentEdges(const node n) const {
  if (!hasNode(n))
    return emptyIterator<edge>();
  return new EdgeListIterator(this, n, ALL_EDGES);
}
Iterator<node> *GraphImpl::getInNeighbours(const node n) const {
  if (!hasNode(n))
    return emptyIterator<node>();
  return new NeighbourIterator(new EdgeListIterator(this, n, IN_EDGES));
}
Iterator<node> *GraphImpl::getOutNeighbours(const node n) const {
  if (!hasNode(n))
    return emptyIterator<node>();
  return new NeighbourIterator(new EdgeListIterator(this, n, OUT_EDGES));
}
Iterator<node> *GraphImpl::getAllNeighbours(const node n) const {
  if (!hasNode(n))
    return emptyIterator<node>();
  return new NeighbourIterator(new EdgeListIterator(this, n, ALL_EDGES));
}

node GraphImpl::getInNeighbour(const node n, unsigned int i) const {
  if (!hasNode(n) || i == 0)
    return node();
  EdgeListIterator it(this, n, IN_EDGES);
  while (it.hasNext()) {
    edge e = it.next();
    if (--i == 0)
      return it.otherEnd(e);
  }
  return node();
}

node GraphImpl::getOutNeighbour(const node n, unsigned int i) const {
  if (!hasNode(n) || i == 0)
    return node();
  EdgeListIterator it(this, n, OUT_EDGES);
  while (it.hasNext()) {
    edge e = it.next();
    if (--i == 0)
      return it.otherEnd(e);
  }
  return node();
}

unsigned int GraphImpl::inOutDegree(const node n) const {
  return hasNode(n) ? inDeg.get(n.id) + outDeg.get(n.id) : 0;
}
unsigned int GraphImpl::inDegree(const node n) const { return hasNode(n) ? inDeg.get(n.id) : 0; }
unsigned int GraphImpl::outDegree(const node n) const { return hasNode(n) ? outDeg.get(n.id) : 0; }

node GraphImpl::getEdgeSource(const edge e) const {
  return root->hasEdge(e) ? storage->edges[e.id].source : node();
}
node GraphImpl::getEdgeTarget(const edge e) const {
  return root->hasEdge(e) ? storage->edges[e.id].target : node();
}
node GraphImpl::getOtherEnd(const edge e, const node n) const {
  if (!root->hasEdge(e))
    return node();
  const GraphStorage::EdgeData &d = storage->edges[e.id];
  return d.source == n ? d.target : d.source;
}

edge GraphImpl::findEdge(const node source, const node target) const {
  if (!hasNode(source) || !hasNode(target))
    return edge();
  EdgeListIterator it(this, source, OUT_EDGES);
  while (it.hasNext()) {
    edge e = it.next();
    if (storage->edges[e.id].target == target)
      return e;
  }
  return edge();
}

// --- properties -------------------------------------------------------------------------------

PropertyInterface *GraphImpl::getProperty(const std::string &name) const {
  for (const GraphImpl *g = this;; g = g->parent) {
    auto it = g->properties.find(name);
    if (it != g->properties.end())
      return it->second;
    if (g->isRoot())
      return nullptr;
  }
}

bool GraphImpl::hasProperty(const std::string &name) const { return getProperty(name) != nullptr; }

bool GraphImpl::hasLocalProperty(const std::string &name) const { return properties.count(name) != 0; }

void GraphImpl::removeLocalProperty(const std::string &name) {
  auto it = properties.find(name);
  if (it == properties.end())
    return;
  PropertyInterface *p = it->second;
  properties.erase(it);
  delete p;
}

void GraphImpl::registerLocalProperty(const std::string &name, PropertyInterface *prop) {
  auto it = properties.find(name);
  if (it != properties.end()) {
    if (it->second == prop)
      return;
    delete it->second;
  }
  properties[name] = prop;
}

Iterator<std::string> *GraphImpl::getLocalProperties() const {
  std::vector<std::string> names;
  for (const auto &p : properties)
    names.push_back(p.first);
  return new VectorIterator<std::string>(std::move(names));
}

Iterator<std::string> *GraphImpl::getInheritedProperties() const {
  std::set<std::string> names;
  if (!isRoot())
    for (const GraphImpl *g = parent;; g = g->parent) {
      for (const auto &p : g->properties)
        if (!properties.count(p.first))
          names.insert(p.first);
      if (g->isRoot())
        break;
    }
  return new VectorIterator<std::string>(std::vector<std::string>(names.begin(), names.end()));
}

Iterator<std::string> *GraphImpl::getProperties() const {
  std::set<std::string> names;
  for (const GraphImpl *g = this;; g = g->parent) {
    for (const auto &p : g->properties)
      names.insert(p.first);
    if (g->isRoot())
      break;
  }
  return new VectorIterator<std::string>(std::vector<std::string>(names.begin(), names.end()));
}

// --- reading back -----------------------------------------------------------------------------

bool GraphImpl::restoreNode(node n) {
  if (!isRoot() || !n.isValid() || n.id < storage->nodes.size())
    return false;
  storage->nodes.resize(n.id + 1);
  storage->nodes.back().alive = true;
  addNodeHere(n);
  return true;
}

bool GraphImpl::restoreEdge(edge e, node source, node target) {
  if (!isRoot() || !e.isValid() || e.id < storage->edges.size() || !hasNode(source) || !hasNode(target))
    return false;
  storage->edges.resize(e.id + 1);
  storage->edges.back() = {source, target, true};
  storage->nodes[source.id].edges.push_back(e);
  storage->nodes[target.id].edges.push_back(e);
  addEdgeHere(e);
  return true;
}

void GraphImpl::restoreGraphId(unsigned int graphId) {
  id = graphId;
  storage->nextGraphId = std::max(storage->nextGraphId, graphId + 1);
}

} // namespace obx
