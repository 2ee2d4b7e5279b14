#include "GraphImpl.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <unordered_map>

#include <ombrix/BooleanProperty.h>

#include "VectorIterator.h"

namespace obx {

namespace {
/// Walks one graph's elements in order.
template <class Element> class ElementSetIterator : public Iterator<Element> {
public:
  explicit ElementSetIterator(const ElementSet<Element> &set) : set(set), cursor(0) { current = set.next(cursor); }
  bool hasNext() override { return current.isValid(); }
  Element next() override {
    Element e = current;
    current = set.next(cursor);
    return e;
  }

private:
  const ElementSet<Element> &set;
  size_t cursor;
  Element current;
};


/// Walks one graph's nodes in order, the node handed out next being always the one found when
/// the previous one was handed out (a body that changes the graph sees the nodes it would see if
/// each step searched the set). A step searches the set only when the body since the last search
/// walked an edge list or changed a node set (the storage's listWalks moved), or when what that
/// search saw is used up; otherwise it takes the next node from it: a word of the root's bits, or
/// the sub-graph's joining order. A property pass so costs a few instructions per node. After a
/// body that walked lists (a neighbour loop), a step also prefetches the lists of the node a few
/// places ahead, which are then found in cache instead of waited for.
class NodeWalk : public Iterator<node> {
protected:
  static constexpr size_t PREFETCH_AHEAD = 12;
  NodeWalk(const ElementSet<node> &set, const GraphStorage *storage)
      : storage(storage), watched(storage->listWalks), set(set) {}

public:
  bool hasNext() final { return current.isValid(); }

protected:
  /// Whether the body since the last search left the set as it was and walked no list.
  bool quiet() const { return storage->listWalks == watched; }
  /// Finds the node after the cursor as the set's own search does; prefetches after a body that
  /// walked lists, and starts watching again.
  void search() {
    const bool readLists = !quiet();
    watched = storage->listWalks;
    current = set.next(cursor);
    if (!readLists)
      return;
    // In this body rather than a function of its own: GCC takes a function that only reads and
    // prefetches for one without effect, and drops the call.
    const unsigned int near = set.peekId(cursor, PREFETCH_AHEAD);
    const GraphStorage::Lists &lists = storage->lastWalkOut ? storage->out : storage->adj;
    if (near < lists.lists()) {
      const unsigned int size = lists.extent(near);
      if (size != 0) {
        const GraphStorage::Adjacency *first = lists.data(near);
        __builtin_prefetch(first);
        __builtin_prefetch(first + (size - 1)); // a list often spans two cache lines
      }
    }
  }

  node current; // handed out by the next step; invalid at the end
  const GraphStorage *storage;
  unsigned long long watched; // listWalks at the last search
  const ElementSet<node> &set;
  size_t cursor = 0; // where the set's search goes on: after current
};

/// The root's walk, by id: the rest of current's word of bits is kept from the last search.
class RootNodeWalk final : public NodeWalk {
public:
  RootNodeWalk(const ElementSet<node> &set, const GraphStorage *storage) : NodeWalk(set, storage) {
    current = set.next(cursor);
    keepRest();
  }
  node next() override {
    const node n = current;
    if (rest != 0 && quiet()) {
      current = node(wordBase + static_cast<unsigned int>(__builtin_ctzll(rest)));
      rest &= rest - 1;
      return n;
    }
    if (n.isValid())
      cursor = size_t(n.id) + 1;
    if (quiet()) { // the word is used up
      current = set.next(cursor);
      keepRest();
      return n;
    }
    // After a body that walked lists the next step searches anyway: nothing to keep.
    search();
    rest = 0;
    return n;
  }

private:
  void keepRest() {
    rest = current.isValid() ? set.bitsAfter(current) : 0;
    wordBase = current.id & ~63u;
  }
  uint64_t rest = 0; // the ids after current in its word
  unsigned int wordBase = 0;
};

/// A sub-graph's walk, by joining order: the order as the last search saw it is kept.
class JoinedNodeWalk final : public NodeWalk {
public:
  JoinedNodeWalk(const ElementSet<node> &set, const GraphStorage *storage) : NodeWalk(set, storage) { step(); }
  node next() override {
    const node n = current;
    if (cursor < end && quiet()) {
      const node m = order[cursor];
      if (m.isValid()) { // else a hole, which the search skips
        current = m;
        ++cursor;
        return n;
      }
    }
    step();
    return n;
  }

private:
  void step() {
    search();
    order = set.orderData();
    end = set.orderSize();
  }
  const node *order = nullptr;
  size_t end = 0;
};

/// An empty iterator, for queries about an element the graph does not hold.
template <class T> Iterator<T> *emptyIterator() { return new VectorIterator<T>(std::vector<T>()); }

enum Direction { OUT_EDGES = 1, IN_EDGES = 2, ALL_EDGES = 3 };

bool wanted(const GraphStorage::Adjacency &a, Direction dir) { return (dir & (a.outgoing() ? OUT_EDGES : IN_EDGES)) != 0; }

template <class T> T pick(const GraphStorage::Adjacency &a);
template <> edge pick<edge>(const GraphStorage::Adjacency &a) { return a.e; }
template <> node pick<node>(const GraphStorage::Adjacency &a) { return a.other(); }
} // namespace

namespace {
/// Blocks of the size of an adjacency iterator, kept after use (a few only, per thread): one
/// iterator is made per neighbour query, so a walk over every node's neighbours would otherwise
/// cost an allocation and a release per node.
constexpr size_t ITERATOR_BLOCK = 64;
#if defined(__SANITIZE_ADDRESS__)
constexpr bool KEEP_BLOCKS = false; // let the sanitizer see every iterator used after its deletion
#else
constexpr bool KEEP_BLOCKS = true;
#endif
/// The kept blocks, chained through their first word. Plain data, so that reaching it costs no
/// guard of a thread-local object; the first block kept arms the reaper below.
struct KeptBlocks {
  void *head;
  unsigned int count;
  bool armed;
};
constexpr unsigned int KEPT = 64;
thread_local KeptBlocks keptBlocks = {nullptr, 0, false};
/// Frees the thread's kept blocks when the thread ends.
struct KeptBlocksReaper {
  ~KeptBlocksReaper() {
    while (keptBlocks.head != nullptr) {
      void *p = keptBlocks.head;
      keptBlocks.head = *static_cast<void **>(p);
      ::operator delete(p);
    }
    keptBlocks.count = 0;
  }
};
void armReaper() {
  static thread_local KeptBlocksReaper reaper;
  (void)reaper;
  keptBlocks.armed = true;
}
} // namespace

/// Base of the adjacency iterators: made on the heap once per neighbour query, from the kept
/// blocks when there are some.
template <class T> class PooledIterator : public Iterator<T> {
public:
  static void *operator new(size_t size) {
    if (KEEP_BLOCKS && size <= ITERATOR_BLOCK && keptBlocks.head != nullptr) {
      void *p = keptBlocks.head;
      keptBlocks.head = *static_cast<void **>(p);
      --keptBlocks.count;
      return p;
    }
    return ::operator new(size <= ITERATOR_BLOCK ? ITERATOR_BLOCK : size);
  }
  static void operator delete(void *p, size_t size) {
    if (KEEP_BLOCKS && size <= ITERATOR_BLOCK && keptBlocks.count < KEPT) {
      if (!keptBlocks.armed)
        armReaper();
      *static_cast<void **>(p) = keptBlocks.head;
      keptBlocks.head = p;
      ++keptBlocks.count;
      return;
    }
    ::operator delete(p);
  }
};

/// The root's walk of one node's whole list, or of its outgoing list: every entry is wanted, so
/// a step is a bounds check and a read (and, in a list holding tombstones, skipping them). The
/// list's address and length are kept while the storage's list version stays the same, and found
/// again when it changes, so the graph may grow or shrink meanwhile.
template <class T> class ListIterator : public PooledIterator<T> {
public:
  ListIterator(const GraphStorage *storage, node n, bool outgoing)
      : storage(storage), i(0), n(n.id), outgoing(outgoing) {
    ++storage->listWalks;
    storage->lastWalkOut = outgoing;
    load();
  }
  bool hasNext() override {
    if (version != storage->listsVersion)
      load();
    if (withDead)
      skipDead();
    return i < size;
  }
  T next() override {
    if (version != storage->listsVersion)
      load();
    if (withDead)
      skipDead();
    if (i >= size) // the list shrank since hasNext
      return T();
    return pick<T>(entries[i++]);
  }

private:
  void load() {
    const GraphStorage::Lists &l = outgoing ? storage->out : storage->adj;
    entries = l.data(n);
    size = l.extent(n);
    withDead = l.hasDead(n);
    version = storage->listsVersion;
  }
  void skipDead() {
    while (i < size && entries[i].dead())
      ++i;
  }
  const GraphStorage *storage;
  const GraphStorage::Adjacency *entries;
  size_t size;
  size_t i;
  unsigned long long version;
  unsigned int n;
  bool outgoing;
  bool withDead; // the list holds tombstones
};

/// Walks a node's list in the shared storage, keeping one direction and, in a sub-graph, the
/// edges of that graph; yields the edges or their far ends. Reads the list's bounds at each step,
/// so the storage may grow meanwhile.
template <class T> class AdjacencyIterator : public PooledIterator<T> {
public:
  AdjacencyIterator(const GraphImpl *g, node n, Direction dir)
      : storage(g->storage), filter(g->isRoot() ? nullptr : &g->edgeSet),
        lists(dir == OUT_EDGES ? &storage->out : &storage->adj), i(0), version(0), n(n),
        dir(dir == OUT_EDGES ? ALL_EDGES : dir), more(false) {
    ++storage->listWalks;
    storage->lastWalkOut = dir == OUT_EDGES;
    advance();
  }
  bool hasNext() override {
    if (version != storage->listsVersion) // the list changed: find the next wanted entry again
      advance();
    return more;
  }
  T next() override {
    const GraphStorage::Lists::Span l = lists->list(n.id);
    while (i < l.size() && l[i].dead()) // removed since hasNext
      ++i;
    if (i >= l.size()) { // the list shrank since hasNext
      more = false;
      return T();
    }
    GraphStorage::Adjacency a = l[i++];
    advance();
    return pick<T>(a);
  }

private:
  void advance() {
    version = storage->listsVersion;
    const GraphStorage::Lists::Span l = lists->list(n.id);
    if (filter == nullptr && dir == ALL_EDGES) { // the root's whole list, or its outgoing list
      while (i < l.size() && l[i].dead())
        ++i;
      more = i < l.size();
      return;
    }
    while (i < l.size() && (l[i].dead() || !(wanted(l[i], dir) && (filter == nullptr || filter->contains(l[i].e)))))
      ++i;
    more = i < l.size();
  }
  const GraphStorage *storage;
  const ElementSet<edge> *filter;
  const GraphStorage::Lists *lists; // the whole lists or the outgoing ones
  size_t i;
  unsigned long long version; // of the lists when more was found
  node n;
  Direction dir; // within that list
  bool more;
};

namespace {
/// A new iterator over n's edges (or far ends) in one direction within g, which holds n.
template <class T> Iterator<T> *adjacency(const GraphImpl *g, const GraphStorage *storage, bool root, node n,
                                          Direction dir) {
  static_assert(sizeof(AdjacencyIterator<T>) <= ITERATOR_BLOCK && sizeof(ListIterator<T>) <= ITERATOR_BLOCK,
                "an adjacency iterator outgrew its block");
  if (root && dir != IN_EDGES)
    return new ListIterator<T>(storage, n, dir == OUT_EDGES);
  return new AdjacencyIterator<T>(g, n, dir);
}
} // namespace

namespace {
/// The i-th (from 1) far end of n's edges in one direction, or the invalid node.
node nthNeighbour(const GraphImpl *g, node n, unsigned int i, Direction dir) {
  if (!g->hasNode(n) || i == 0)
    return node();
  AdjacencyIterator<node> it(g, n, dir);
  while (it.hasNext()) {
    node m = it.next();
    if (--i == 0)
      return m;
  }
  return node();
}
} // namespace

GraphImpl::GraphImpl() : storage(new GraphStorage()), parent(this), root(this), nodeSet(true), edgeSet(true) {
  id = 0;
}

GraphImpl::GraphImpl(GraphImpl *p)
    : storage(p->storage), parent(p), root(p->root), nodeSet(false), edgeSet(false) {
  id = storage->nextGraphId++;
}

GraphImpl::~GraphImpl() {
  notifyDestroy(this);
  std::vector<GraphImpl *> children;
  children.swap(subGraphs);
  for (GraphImpl *sg : children)
    deleteTree(sg);
  for (auto &p : properties)
    delete p.second;
  properties.clear();
  if (isRoot()) {
    delete storage;
  } else {
    // Deleted directly rather than through removeSubGraph: the parent must not keep a dangling
    // child. Searched from the end, where deleteTree's order finds it at once.
    auto it = std::find(parent->subGraphs.rbegin(), parent->subGraphs.rend(), this);
    if (it != parent->subGraphs.rend())
      parent->subGraphs.erase(std::next(it).base());
  }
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
  // Preorder with an explicit stack (hierarchies can be deep), then deleted in reverse: every
  // graph goes after its descendants and finds no child left to delete, and the children of a
  // graph go last first, each the last of its parent's list, so that taking it out costs
  // constant time (a graph of 10^6 sub-graphs is let go in linear time).
  std::vector<GraphImpl *> stack{g}, order;
  while (!stack.empty()) {
    GraphImpl *cur = stack.back();
    stack.pop_back();
    order.push_back(cur);
    stack.insert(stack.end(), cur->subGraphs.rbegin(), cur->subGraphs.rend());
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    delete *it;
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
  std::vector<GraphImpl *> stack(subGraphs.rbegin(), subGraphs.rend());
  while (!stack.empty()) {
    GraphImpl *cur = stack.back();
    stack.pop_back();
    if (cur->getId() == gid)
      return cur;
    stack.insert(stack.end(), cur->subGraphs.rbegin(), cur->subGraphs.rend());
  }
  return nullptr;
}

std::vector<GraphImpl *> GraphImpl::pathFromRoot() {
  std::vector<GraphImpl *> path;
  for (GraphImpl *g = this; !g->isRoot(); g = g->parent)
    path.push_back(g);
  path.push_back(root);
  std::reverse(path.begin(), path.end());
  return path;
}

template <class Element> std::vector<GraphImpl *> GraphImpl::holdersBottomUp(Element x) {
  // Post-order with an explicit stack: each sub-graph's subtree in creation order, then the graph.
  std::vector<GraphImpl *> out;
  std::vector<std::pair<GraphImpl *, size_t>> stack{{this, 0}};
  while (!stack.empty()) {
    auto &top = stack.back();
    GraphImpl *g = top.first;
    if (top.second < g->subGraphs.size()) {
      GraphImpl *c = g->subGraphs[top.second++];
      bool holds;
      if constexpr (std::is_same<Element, node>::value)
        holds = c->hasNode(x);
      else
        holds = c->hasEdge(x);
      if (holds) // a sub-graph lacking the element has no descendant holding it
        stack.emplace_back(c, 0);
      continue;
    }
    out.push_back(g);
    stack.pop_back();
  }
  return out;
}

// --- elements ---------------------------------------------------------------------------------

void GraphImpl::addNodeHere(node n) {
  nodeSet.add(n);
  storage->nodeSetChanged();
  if (countGraphObservers() != 0) // a call per element saved when nobody listens
    notifyAddNode(this, n);
}

node GraphImpl::addNode() {
  if (storage->nodeSlots() >= GraphStorage::MAX_NODES)
    return node();
  node n(static_cast<unsigned int>(storage->nodeSlots()));
  storage->resizeNodeSlots(storage->nodeSlots() + 1);
  ++storage->listsVersion;
  // Root first, then down the path to this graph.
  if (isRoot())
    addNodeHere(n);
  else
    for (GraphImpl *g : pathFromRoot())
      g->addNodeHere(n);
  return n;
}

void GraphImpl::addExistingNode(const node n) {
  if (hasNode(n) || !root->hasNode(n))
    return;
  if (parent->hasNode(n)) { // the usual case (a clone, a selection): this graph alone
    addNodeHere(n);
    return;
  }
  std::vector<GraphImpl *> path;
  for (GraphImpl *g = this; !g->hasNode(n); g = g->parent)
    path.push_back(g);
  for (auto it = path.rbegin(); it != path.rend(); ++it)
    (*it)->addNodeHere(n);
}

void GraphImpl::addExistingNodes(const std::vector<node> &nodes) {
  // A sub-graph holding no node, that nobody watches, takes nodes of its parent, each once, in one
  // pass with the room made once (a clone of some of its parent's nodes). Otherwise one call each.
  if (!isRoot() && !nodes.empty() && nodeSet.size() == 0 && countGraphObservers() == 0 &&
      std::all_of(nodes.begin(), nodes.end(), [this](node n) { return parent->nodeSet.contains(n); }) &&
      nodeSet.assign(nodes.data(), nodes.size())) {
    storage->nodeSetChanged();
    return;
  }
  for (node n : nodes)
    addExistingNode(n);
}

namespace {
/// A set's elements in order, read a block at a time.
template <class Element> std::vector<Element> inOrder(const ElementSet<Element> &set) {
  std::vector<Element> out(set.size());
  size_t cursor = 0, got = 0;
  while (got < out.size()) {
    const size_t room = std::min<size_t>(out.size() - got, Graph::BLOCK);
    const unsigned int read = set.nextBlock(cursor, out.data() + got, static_cast<unsigned int>(room));
    if (read == 0)
      break;
    got += read;
  }
  out.resize(got);
  return out;
}
} // namespace

void GraphImpl::fillFromParent() {
  if (isRoot())
    return;
  if (nodeSet.size() != 0 || edgeSet.size() != 0 || countGraphObservers() != 0) {
    // Someone is told of each element, or the orders merge with what is held: one call each.
    for (node n : inOrder(parent->nodeSet))
      addExistingNode(n);
    for (edge e : inOrder(parent->edgeSet))
      addExistingEdge(e);
    return;
  }
  const std::vector<node> nodes = inOrder(parent->nodeSet);
  const std::vector<edge> edges = inOrder(parent->edgeSet);
  // Every edge of the parent is here, so each node has its parent's degrees. Made before the
  // sets change, so that a lack of memory leaves the graph empty.
  IdTable outs(0), ins(0);
  if (parent->isRoot()) {
    const unsigned int lo = nodes.empty() ? 1 : nodes.front().id, hi = nodes.empty() ? 0 : nodes.back().id; // by id
    outs.coverEmpty(lo, hi, nodes.size());
    ins.coverEmpty(lo, hi, nodes.size());
    const bool covered = outs.covers(lo, hi) && ins.covers(lo, hi);
    for (node n : nodes) {
      const unsigned int out = storage->out.size(n.id), in = storage->adj.size(n.id) - out;
      if (!covered) {
        outs.set(n.id, out);
        ins.set(n.id, in);
        continue;
      }
      if (out != 0)
        outs.setFresh(n.id, out);
      if (in != 0)
        ins.setFresh(n.id, in);
    }
  } else {
    outs = parent->outDeg;
    ins = parent->inDeg;
  }
  ElementSet<node> nodesHere(false);
  ElementSet<edge> edgesHere(false);
  nodesHere.assign(nodes.data(), nodes.size());
  edgesHere.assign(edges.data(), edges.size());
  std::swap(nodeSet, nodesHere);
  std::swap(edgeSet, edgesHere);
  storage->nodeSetChanged();
  std::swap(outDeg, outs);
  std::swap(inDeg, ins);
}

void GraphImpl::addEdgeHere(edge e) {
  edgeSet.add(e);
  if (!isRoot()) {
    const GraphStorage::EdgeData &d = storage->edges[e.id];
    outDeg.increment(d.source.id);
    inDeg.increment(d.target.id);
  }
  if (countGraphObservers() != 0)
    notifyAddEdge(this, e);
}

edge GraphImpl::addEdge(const node source, const node target) {
  if (!hasNode(source) || !hasNode(target) || storage->edges.size() >= GraphStorage::MAX_EDGES)
    return edge();
  edge e(static_cast<unsigned int>(storage->edges.size()));
  storage->edges.push_back({source, target});
  ++storage->listsVersion;
  storage->adj.push(source.id, {e, target.id * 2 + 1});
  storage->out.push(source.id, {e, target.id * 2 + 1});
  storage->adj.push(target.id, {e, source.id * 2});
  if (isRoot())
    addEdgeHere(e);
  else
    for (GraphImpl *g : pathFromRoot())
      g->addEdgeHere(e);
  return e;
}

void GraphStorage::reserveEdges(const std::vector<std::pair<node, node>> &ends) {
  if (ends.empty())
    return;
  if (edges.capacity() - edges.size() < ends.size()) // grown as pushes would, not to the exact need
    edges.reserve(std::max(edges.size() + ends.size(), 2 * edges.capacity()));
  // Entries to come per node: counted in a table over the span of the ends' ids when that span is
  // not much longer than the list of ends (new nodes, or a graph about this size), hashed otherwise.
  unsigned int lo = ~0u, hi = 0;
  for (const auto &st : ends) {
    lo = std::min({lo, st.first.id, st.second.id});
    hi = std::max({hi, st.first.id, st.second.id});
  }
  std::vector<std::pair<unsigned int, uint32_t>> toAdj, toOut;
  if (size_t(hi - lo) < 4 * ends.size() + 1024) {
    std::vector<uint32_t> all(size_t(hi - lo) + 1, 0), outgoing(size_t(hi - lo) + 1, 0);
    for (const auto &st : ends) {
      ++all[st.first.id - lo];
      ++all[st.second.id - lo];
      ++outgoing[st.first.id - lo];
    }
    for (size_t k = 0; k < all.size(); ++k) {
      if (all[k] != 0)
        toAdj.emplace_back(static_cast<unsigned int>(lo + k), all[k]);
      if (outgoing[k] != 0)
        toOut.emplace_back(static_cast<unsigned int>(lo + k), outgoing[k]);
    }
  } else {
    std::unordered_map<unsigned int, uint32_t> all, outgoing;
    for (const auto &st : ends) {
      ++all[st.first.id];
      ++all[st.second.id];
      ++outgoing[st.first.id];
    }
    toAdj.assign(all.begin(), all.end());
    toOut.assign(outgoing.begin(), outgoing.end());
    std::sort(toAdj.begin(), toAdj.end()); // lists that get room at the free end lie in id order
    std::sort(toOut.begin(), toOut.end());
  }
  ++listsVersion;
  adj.reserve(toAdj);
  out.reserve(toOut);
}

std::vector<edge> GraphImpl::addEdges(const std::vector<std::pair<node, node>> &ends) {
  std::vector<edge> made(ends.size());
  std::vector<std::pair<node, node>> valid;
  const bool allValid = std::all_of(ends.begin(), ends.end(), [this](const std::pair<node, node> &st) {
    return hasNode(st.first) && hasNode(st.second);
  });
  if (!allValid)
    std::copy_if(ends.begin(), ends.end(), std::back_inserter(valid),
                 [this](const std::pair<node, node> &st) { return hasNode(st.first) && hasNode(st.second); });
  storage->reserveEdges(allValid ? ends : valid);
  // As addEdge, with the path from the root found once.
  const std::vector<GraphImpl *> path = pathFromRoot();
  for (size_t k = 0; k < ends.size(); ++k) {
    const node source = ends[k].first, target = ends[k].second;
    if (!hasNode(source) || !hasNode(target) || storage->edges.size() >= GraphStorage::MAX_EDGES)
      continue;
    const edge e(static_cast<unsigned int>(storage->edges.size()));
    storage->edges.push_back({source, target});
    ++storage->listsVersion;
    storage->adj.pushGreatest(source.id, {e, target.id * 2 + 1});
    storage->out.pushGreatest(source.id, {e, target.id * 2 + 1});
    storage->adj.pushGreatest(target.id, {e, source.id * 2});
    for (GraphImpl *g : path)
      g->addEdgeHere(e);
    made[k] = e;
  }
  return made;
}

void GraphImpl::addExistingEdge(const edge e) {
  if (hasEdge(e) || !root->hasEdge(e))
    return;
  const GraphStorage::EdgeData d = storage->edges[e.id];
  addExistingNode(d.source);
  addExistingNode(d.target);
  if (parent->hasEdge(e)) {
    addEdgeHere(e);
    return;
  }
  std::vector<GraphImpl *> path;
  for (GraphImpl *g = this; !g->hasEdge(e); g = g->parent)
    path.push_back(g);
  for (auto it = path.rbegin(); it != path.rend(); ++it)
    (*it)->addEdgeHere(e);
}

void GraphImpl::removeEdgeHere(edge e) {
  if (countGraphObservers() != 0)
    notifyDelEdge(this, e);
  if (isRoot()) {
    edgeSet.remove(e);
    return;
  }
  // The ends read first and their degrees fetched while the edge leaves the set.
  const GraphStorage::EdgeData d = storage->edges[e.id];
  outDeg.prefetch(d.source.id);
  inDeg.prefetch(d.target.id);
  edgeSet.remove(e);
  outDeg.decrement(d.source.id);
  inDeg.decrement(d.target.id);
}

void GraphImpl::unlinkEdge(edge e) {
  ++storage->listsVersion;
  const GraphStorage::EdgeData &d = storage->edges[e.id];
  // The three lists' places fetched together rather than one miss after another.
  storage->out.prefetchRef(d.source.id);
  storage->adj.prefetchRef(d.source.id);
  storage->adj.prefetchRef(d.target.id);
  storage->out.prefetchList(d.source.id);
  storage->adj.prefetchList(d.source.id);
  storage->adj.prefetchList(d.target.id);
  storage->dropOut(d.source.id, e);
  storage->adj.removeKey(d.source.id, e.id); // both listings of a loop
  if (d.target != d.source)
    storage->adj.removeKey(d.target.id, e.id);
}

void GraphImpl::delEdge(const edge e) {
  if (!hasEdge(e))
    return;
  if (subGraphs.empty()) // no descendant to search: this graph alone
    removeEdgeHere(e);
  else
    for (GraphImpl *g : holdersBottomUp(e))
      g->removeEdgeHere(e);
  if (isRoot())
    unlinkEdge(e);
}

void GraphImpl::delEdgeEverywhere(const edge e) {
  if (root->hasEdge(e))
    root->delEdge(e);
}

void GraphImpl::removeNodeHere(node n) {
  if (countGraphObservers() != 0)
    notifyDelNode(this, n);
  nodeSet.remove(n);
  storage->nodeSetChanged();
  if (!isRoot()) {
    outDeg.set(n.id, 0);
    inDeg.set(n.id, 0);
  }
}

void GraphImpl::delNode(const node n) {
  if (!hasNode(n))
    return;
  if (isRoot() && subGraphs.empty() && countGraphObservers() == 0) {
    delLoneRootNode(n);
    return;
  }
  for (GraphImpl *g : holdersBottomUp(n)) {
    // n's edges in g in n's edge order, each once (a loop is listed twice)
    std::vector<edge> incident;
    for (const GraphStorage::Adjacency &a : storage->adj.list(n.id))
      if (!a.dead() && (a.outgoing() || a.other() != n) && (g->isRoot() || g->hasEdge(a.e)))
        incident.push_back(a.e);
    for (edge e : incident)
      g->removeEdgeHere(e);
    g->removeNodeHere(n);
  }
  if (isRoot()) {
    ++storage->listsVersion;
    // Removals in place move no list, so n's list stays where it is meanwhile.
    for (const GraphStorage::Adjacency &a : storage->adj.list(n.id)) {
      if (a.dead())
        continue;
      node other = a.other();
      if (other == n)
        continue;
      edge e = a.e;
      if (!a.outgoing())
        storage->dropOut(other.id, e); // the edge went from other to n
      storage->adj.removeKey(other.id, e.id);
    }
    storage->adj.release(n.id);
    storage->out.release(n.id);
  }
}

// delNode's work when nobody is told and no sub-graph holds anything: the edges leave the edge
// set and the far ends' lists as n's list is read, with no list of them made first. The lists a
// deletion touches are fetched ahead (n's own places together, then its neighbours' lists
// together): on a large graph each is a cache miss, and waiting for them one after the other is
// most of the time.
void GraphImpl::delLoneRootNode(node n) {
  GraphStorage &st = *storage;
  st.adj.prefetchRef(n.id);
  st.out.prefetchRef(n.id);
  ++st.listsVersion;
  // Removals in place move no list, so n's list stays where it is meanwhile.
  const GraphStorage::Lists::Span list = st.adj.list(n.id);
  for (const GraphStorage::Adjacency &a : list)
    if (!a.dead() && a.other() != n) {
      st.adj.prefetchRef(a.other().id);
      if (!a.outgoing())
        st.out.prefetchRef(a.other().id);
    }
  for (const GraphStorage::Adjacency &a : list)
    if (!a.dead() && a.other() != n) {
      st.adj.prefetchList(a.other().id);
      if (!a.outgoing())
        st.out.prefetchList(a.other().id);
    }
  for (const GraphStorage::Adjacency &a : list) {
    if (a.dead())
      continue;
    const node other = a.other();
    const edge e = a.e;
    if (other == n) {
      if (a.outgoing()) // a loop: its two listings are n's own, dropped with the list
        edgeSet.remove(e);
      continue;
    }
    edgeSet.remove(e);
    if (!a.outgoing())
      st.dropOut(other.id, e); // the edge went from other to n
    st.adj.removeKey(other.id, e.id);
  }
  nodeSet.remove(n);
  st.nodeSetChanged();
  st.adj.release(n.id);
  st.out.release(n.id);
}

void GraphImpl::delNodeEverywhere(const node n) {
  if (root->hasNode(n))
    root->delNode(n);
}

void GraphImpl::delAllElements() {
  for (node n : nodeSet.elements())
    delNode(n);
}

void GraphImpl::reorderEdges(const node n, const std::vector<edge> &order) {
  if (!hasNode(n))
    return;
  ++storage->listsVersion;
  storage->adj.compact(n.id); // the ranked listings are moved among the others, tombstones gone
  const GraphStorage::Lists::Span list = storage->adj.list(n.id);
  // Rank of each given edge of n in this graph; later repeats are ignored.
  std::unordered_map<unsigned int, size_t> rank;
  for (edge e : order) {
    if (!hasEdge(e))
      continue;
    const GraphStorage::EdgeData &d = storage->edges[e.id];
    if (d.source != n && d.target != n)
      continue;
    rank.emplace(e.id, rank.size());
  }
  if (rank.empty())
    return;
  // The listings of the ranked edges, sorted by rank; both ends of a loop stay together and in
  // their order (outgoing, then incoming).
  std::vector<size_t> slots;
  std::vector<GraphStorage::Adjacency> moved;
  for (size_t i = 0; i < list.size(); ++i)
    if (rank.count(list[i].e.id)) {
      slots.push_back(i);
      moved.push_back(list[i]);
    }
  std::stable_sort(moved.begin(), moved.end(), [&rank](const GraphStorage::Adjacency &a, const GraphStorage::Adjacency &b) {
    return rank.at(a.e.id) < rank.at(b.e.id);
  });
  for (size_t k = 0; k < slots.size(); ++k)
    list[slots[k]] = moved[k];
  storage->adj.reordered(n.id);
  storage->rebuildOut(n.id);
}

void GraphImpl::setNodeOrder(const std::vector<node> &nodes) {
  if (isRoot())
    return;
  nodeSet.reorder(nodes);
  storage->nodeSetChanged();
}

void GraphImpl::setEdgeOrder(const std::vector<edge> &edges) {
  if (!isRoot())
    edgeSet.reorder(edges);
}

void GraphImpl::reverseEdge(const edge e) {
  if (!hasEdge(e))
    return;
  GraphStorage::EdgeData &d = storage->edges[e.id];
  const node src = d.source, tgt = d.target;
  std::vector<GraphImpl *> holders = root->holdersBottomUp(e);
  for (GraphImpl *g : holders) {
    if (g->isRoot())
      continue;
    g->outDeg.set(src.id, g->outDeg.get(src.id) - 1);
    g->inDeg.set(tgt.id, g->inDeg.get(tgt.id) - 1);
    g->outDeg.set(tgt.id, g->outDeg.get(tgt.id) + 1);
    g->inDeg.set(src.id, g->inDeg.get(src.id) + 1);
  }
  if (src != tgt) {
    ++storage->listsVersion;
    // A tombstone of e cannot be there: e is live, and ids are never reused.
    for (GraphStorage::Adjacency &a : storage->adj.list(src.id))
      if (a.e == e)
        a.end = tgt.id * 2; // now its incoming end
    for (GraphStorage::Adjacency &a : storage->adj.list(tgt.id))
      if (a.e == e)
        a.end = src.id * 2 + 1; // now its outgoing end
    storage->dropOut(src.id, e);
    storage->rebuildOut(tgt.id);
  }
  d.source = tgt;
  d.target = src;
  // Root first, then down the hierarchy.
  for (auto it = holders.rbegin(); it != holders.rend(); ++it)
    (*it)->notifyReverseEdge(*it, e);
}

// --- queries ----------------------------------------------------------------------------------

Iterator<node> *GraphImpl::getAllNodes() const {
  if (isRoot())
    return new RootNodeWalk(nodeSet, storage);
  return new JoinedNodeWalk(nodeSet, storage);
}
Iterator<edge> *GraphImpl::getAllEdges() const { return new ElementSetIterator<edge>(edgeSet); }

Iterator<edge> *GraphImpl::getOutgoingEdges(const node n) const {
  if (!hasNode(n))
    return emptyIterator<edge>();
  return adjacency<edge>(this, storage, isRoot(), n, OUT_EDGES);
}
Iterator<edge> *GraphImpl::getIncomingEdges(const node n) const {
  if (!hasNode(n))
    return emptyIterator<edge>();
  return adjacency<edge>(this, storage, isRoot(), n, IN_EDGES);
}
Iterator<edge> *GraphImpl::getIncidentEdges(const node n) const {
  if (!hasNode(n))
    return emptyIterator<edge>();
  return adjacency<edge>(this, storage, isRoot(), n, ALL_EDGES);
}
Iterator<node> *GraphImpl::getInNeighbours(const node n) const {
  if (!hasNode(n))
    return emptyIterator<node>();
  return adjacency<node>(this, storage, isRoot(), n, IN_EDGES);
}
Iterator<node> *GraphImpl::getOutNeighbours(const node n) const {
  if (!hasNode(n))
    return emptyIterator<node>();
  return adjacency<node>(this, storage, isRoot(), n, OUT_EDGES);
}
Iterator<node> *GraphImpl::getAllNeighbours(const node n) const {
  if (!hasNode(n))
    return emptyIterator<node>();
  return adjacency<node>(this, storage, isRoot(), n, ALL_EDGES);
}

node GraphImpl::getInNeighbour(const node n, unsigned int i) const { return nthNeighbour(this, n, i, IN_EDGES); }
node GraphImpl::getOutNeighbour(const node n, unsigned int i) const { return nthNeighbour(this, n, i, OUT_EDGES); }

unsigned int GraphImpl::inOutDegree(const node n) const {
  if (!hasNode(n))
    return 0;
  if (isRoot())
    return storage->adj.size(n.id);
  return inDeg.get(n.id) + outDeg.get(n.id);
}
unsigned int GraphImpl::inDegree(const node n) const {
  if (!hasNode(n))
    return 0;
  if (isRoot()) {
    return storage->adj.size(n.id) - storage->out.size(n.id);
  }
  return inDeg.get(n.id);
}
unsigned int GraphImpl::outDegree(const node n) const {
  if (!hasNode(n))
    return 0;
  return isRoot() ? storage->out.size(n.id) : outDeg.get(n.id);
}

// The sets' order and the storage read directly: the degrees from the root's lists or a
// sub-graph's tables, the ends from the edge table.
void GraphImpl::forNodeBlocks(
    const std::function<void(const node *, const unsigned int *, const unsigned int *, unsigned int)> &visit) const {
  node nodes[BLOCK];
  unsigned int in[BLOCK], out[BLOCK];
  size_t cursor = 0;
  while (const unsigned int count = nodeSet.nextBlock(cursor, nodes, BLOCK)) {
    if (isRoot())
      for (unsigned int i = 0; i < count; ++i) {
        out[i] = storage->out.size(nodes[i].id);
        in[i] = storage->adj.size(nodes[i].id) - out[i];
      }
    else
      for (unsigned int i = 0; i < count; ++i) {
        out[i] = outDeg.get(nodes[i].id);
        in[i] = inDeg.get(nodes[i].id);
      }
    visit(nodes, in, out, count);
  }
}

void GraphImpl::forNodesInBlocks(const std::function<void(const node *, unsigned int)> &visit) const {
  node nodes[BLOCK];
  size_t cursor = 0;
  while (const unsigned int count = nodeSet.nextBlock(cursor, nodes, BLOCK))
    visit(nodes, count);
}

void GraphImpl::forEdgeBlocks(
    const std::function<void(const edge *, const node *, const node *, unsigned int)> &visit) const {
  edge edges[BLOCK];
  node sources[BLOCK], targets[BLOCK];
  size_t cursor = 0;
  while (const unsigned int count = edgeSet.nextBlock(cursor, edges, BLOCK)) {
    for (unsigned int i = 0; i < count; ++i) {
      const GraphStorage::EdgeData &d = storage->edges[edges[i].id];
      sources[i] = d.source;
      targets[i] = d.target;
    }
    visit(edges, sources, targets, count);
  }
}

// The root's edges come in ascending id order: a block of consecutive ids (no removal among
// them) has its ends in one stretch of the edge table, handed as they lie.
void GraphImpl::forEdgeEndBlocks(const std::function<void(const edge *, const EdgeEnds *, unsigned int)> &visit) const {
  edge edges[BLOCK];
  EdgeEnds gathered[BLOCK];
  size_t cursor = 0;
  const bool ascending = isRoot();
  while (const unsigned int count = edgeSet.nextBlock(cursor, edges, BLOCK)) {
    const EdgeEnds *table = storage->edges.data();
    if (ascending && edges[count - 1].id - edges[0].id == count - 1) {
      visit(edges, table + edges[0].id, count);
      continue;
    }
    for (unsigned int i = 0; i < count; ++i)
      gathered[i] = table[edges[i].id];
    visit(edges, gathered, count);
  }
}

void GraphImpl::forNodeDegreeBlocks(
    Incidence incidence, const std::function<void(const node *, const unsigned int *, unsigned int)> &visit) const {
  node nodes[BLOCK];
  unsigned int degrees[BLOCK];
  size_t cursor = 0;
  while (const unsigned int count = nodeSet.nextBlock(cursor, nodes, BLOCK)) {
    if (isRoot()) {
      // A loop is listed twice in adj, as the total degree counts it.
      if (incidence == Incidence::All)
        for (unsigned int i = 0; i < count; ++i)
          degrees[i] = storage->adj.size(nodes[i].id);
      else if (incidence == Incidence::Outgoing)
        for (unsigned int i = 0; i < count; ++i)
          degrees[i] = storage->out.size(nodes[i].id);
      else
        for (unsigned int i = 0; i < count; ++i)
          degrees[i] = storage->adj.size(nodes[i].id) - storage->out.size(nodes[i].id);
    } else if (incidence == Incidence::All)
      for (unsigned int i = 0; i < count; ++i)
        degrees[i] = inDeg.get(nodes[i].id) + outDeg.get(nodes[i].id);
    else
      for (unsigned int i = 0; i < count; ++i)
        degrees[i] = (incidence == Incidence::Outgoing ? outDeg : inDeg).get(nodes[i].id);
    visit(nodes, degrees, count);
  }
}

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
  for (const GraphStorage::Adjacency &a : storage->out.list(source.id))
    if (!a.dead() && a.other() == target && (isRoot() || hasEdge(a.e)))
      return a.e;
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
  if (prop == nullptr)
    return;
  auto it = properties.find(name);
  if (it != properties.end()) {
    if (it->second == prop)
      return;
    PropertyInterface *old = it->second;
    it->second = prop;
    delete old;
    return;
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
  if (!isRoot() || n.id >= GraphStorage::MAX_NODES || n.id < storage->nodeSlots())
    return false;
  storage->resizeNodeSlots(size_t(n.id) + 1);
  ++storage->listsVersion;
  addNodeHere(n);
  return true;
}

void GraphImpl::reserveNodes(size_t end) {
  if (!isRoot() || end <= storage->nodeSlots())
    return;
  storage->adj.reserveLists(end);
  storage->out.reserveLists(end);
  ++storage->listsVersion;
  nodeSet.reserve(end);
}

bool GraphImpl::restoreEdge(edge e, node source, node target) {
  if (!isRoot() || e.id >= GraphStorage::MAX_EDGES || e.id < storage->edges.size() || !hasNode(source) ||
      !hasNode(target))
    return false;
  storage->edges.resize(size_t(e.id) + 1);
  storage->edges.back() = {source, target};
  ++storage->listsVersion;
  storage->adj.push(source.id, {e, target.id * 2 + 1});
  storage->out.push(source.id, {e, target.id * 2 + 1});
  storage->adj.push(target.id, {e, source.id * 2});
  addEdgeHere(e);
  return true;
}

bool GraphImpl::restoreEdgeOrder(node n, const std::vector<edge> &order) {
  if (!isRoot() || !hasNode(n))
    return false;
  ++storage->listsVersion;
  storage->adj.compact(n.id); // tombstones gone: the span is the order
  const GraphStorage::Lists::Span list = storage->adj.list(n.id);
  // How often each edge of n is listed in its order now (a loop twice) and in the given one.
  std::unordered_map<unsigned int, std::pair<unsigned, unsigned>> times;
  for (size_t i = 0; i < list.size(); ++i)
    ++times[list[i].e.id].first;
  for (edge e : order) {
    auto it = times.find(e.id);
    if (it == times.end() || ++it->second.second > it->second.first)
      return false;
  }
  std::vector<GraphStorage::Adjacency> listings;
  listings.reserve(list.size());
  for (edge e : order) {
    const GraphStorage::EdgeData &d = storage->edges[e.id];
    std::pair<unsigned, unsigned> &t = times[e.id];
    if (d.source != d.target) {
      listings.push_back({e, d.source == n ? d.target.id * 2 + 1 : d.source.id * 2});
    } else if (t.second == 1) { // a loop listed once: both ends here
      listings.push_back({e, n.id * 2 + 1});
      listings.push_back({e, n.id * 2});
    } else { // listed twice: the outgoing end first
      listings.push_back({e, t.second == 2 ? n.id * 2 + 1 : n.id * 2});
      t.second = 3;
    }
  }
  if (listings.size() != list.size())
    return false;
  std::copy(listings.begin(), listings.end(), &list[0]);
  storage->adj.reordered(n.id);
  storage->rebuildOut(n.id);
  return true;
}

void GraphImpl::restoreGraphId(unsigned int graphId) {
  // The id this sub-graph was made with, the last one handed out, is taken back.
  if (storage->nextGraphId == id + 1)
    storage->nextGraphId = id;
  storage->nextGraphId = std::max(storage->nextGraphId, graphId + 1);
  id = graphId;
}

void GraphImpl::restoreNextGraphId(unsigned int next) {
  if (isRoot())
    storage->nextGraphId = std::max(storage->nextGraphId, next);
}

// The storage's lists read directly. The nodes of a breadth-first layer lie all over a large
// graph, a cache miss or two per list: the places of the lists two strides ahead and the entries
// of those one stride ahead are asked for early, so that several misses are waited for at once.
void GraphImpl::appendIncidences(const node *nodes, size_t count, Incidence incidence, std::vector<edge> &edges,
                                 std::vector<node> &ends) const {
  constexpr size_t AHEAD = 8;
  const GraphStorage::Lists &lists = incidence == Incidence::Outgoing ? storage->out : storage->adj;
  const size_t listCount = lists.lists();
  const bool filtered = !isRoot();
  const bool incomingOnly = incidence == Incidence::Incoming;
  for (size_t k = 0; k < count; ++k) {
    if (k + 2 * AHEAD < count && nodes[k + 2 * AHEAD].id < listCount)
      lists.prefetchRef(nodes[k + 2 * AHEAD].id);
    if (k + AHEAD < count && nodes[k + AHEAD].id < listCount)
      lists.prefetchList(nodes[k + AHEAD].id);
    const node n = nodes[k];
    if (!hasNode(n))
      continue;
    for (const GraphStorage::Adjacency &a : lists.list(n.id)) {
      if (a.dead() || (incomingOnly && a.outgoing()) || (filtered && !edgeSet.contains(a.e)))
        continue;
      edges.push_back(a.e);
      ends.push_back(a.other());
    }
  }
}

} // namespace obx
