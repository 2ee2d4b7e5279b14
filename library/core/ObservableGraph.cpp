#include <ombrix/ObservableGraph.h>

#include <algorithm>

namespace obx {

ObservableGraph::~ObservableGraph() {}

void ObservableGraph::addGraphObserver(GraphObserver *obs) const {
  if (std::find(observers.begin(), observers.end(), obs) == observers.end())
    observers.push_back(obs);
}

void ObservableGraph::removeGraphObserver(GraphObserver *obs) const {
  observers.erase(std::remove(observers.begin(), observers.end(), obs), observers.end());
}

void ObservableGraph::removeGraphObservers() const { observers.clear(); }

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
