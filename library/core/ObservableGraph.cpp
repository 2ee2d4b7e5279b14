/*
 * Keeps two-way links between an ObservableGraph and its GraphObservers, and forwards graph events
 * to each observer. Each side holds a vector of the other, and adding or removing an observer
 * updates both vectors. The destructors unlink their side so that no stored pointer outlives its
 * object. The graph's list is changed from const methods. Every notify method goes through
 * forEachObserver, which walks a copy of the list so that a callback can detach observers.
 */
#include <ombrix/ObservableGraph.h>

#include <algorithm>

namespace obx {

namespace {
template <class T> void eraseFirst(std::vector<T *> &v, T *x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end())
    v.erase(it);
}
} // namespace

// Removes this observer from every graph it watches, so a later notification cannot reach it.
GraphObserver::~GraphObserver() {
  for (const ObservableGraph *g : observedGraphs)
    eraseFirst(g->observers, this);
}

ObservableGraph::~ObservableGraph() { removeGraphObservers(); }

void ObservableGraph::addGraphObserver(GraphObserver *obs) const {
  // A null pointer, or an observer that is already linked, is ignored, so each observer is told
  // each event only once.
  if (obs == nullptr || std::find(observers.begin(), observers.end(), obs) != observers.end())
    return;
  observers.push_back(obs);
  obs->observedGraphs.push_back(this);
}

void ObservableGraph::removeGraphObserver(GraphObserver *obs) const {
  auto it = std::find(observers.begin(), observers.end(), obs);
  if (it == observers.end())
    return;
  observers.erase(it);
  eraseFirst(obs->observedGraphs, static_cast<const ObservableGraph *>(this));
}

void ObservableGraph::removeGraphObservers() const {
  // The unlinked observers are not told; each one only loses this graph from its own list.
  for (GraphObserver *o : observers)
    eraseFirst(o->observedGraphs, static_cast<const ObservableGraph *>(this));
  observers.clear();
}

template <class F> void ObservableGraph::forEachObserver(F f) {
  if (observers.empty())
    return;
  // A copy: an observer may detach itself (or another) while being told.
  std::vector<GraphObserver *> copy(observers);
  for (GraphObserver *o : copy)
    if (std::find(observers.begin(), observers.end(), o) != observers.end())
      f(o);
}

void ObservableGraph::notifyAddNode(Graph *g, const node n) {
  forEachObserver([&](GraphObserver *o) { o->addNode(g, n); });
}
void ObservableGraph::notifyAddEdge(Graph *g, const edge e) {
  forEachObserver([&](GraphObserver *o) { o->addEdge(g, e); });
}
void ObservableGraph::notifyDelNode(Graph *g, const node n) {
  forEachObserver([&](GraphObserver *o) { o->delNode(g, n); });
}
void ObservableGraph::notifyDelEdge(Graph *g, const edge e) {
  forEachObserver([&](GraphObserver *o) { o->delEdge(g, e); });
}
void ObservableGraph::notifyReverseEdge(Graph *g, const edge e) {
  forEachObserver([&](GraphObserver *o) { o->reverseEdge(g, e); });
}
void ObservableGraph::notifyDestroy(Graph *g) {
  forEachObserver([&](GraphObserver *o) { o->destroy(g); });
}

} // namespace obx
