#ifndef OBX_OBSERVABLEGRAPH_H
#define OBX_OBSERVABLEGRAPH_H
#include <vector>

#include <ombrix/Edge.h>
#include <ombrix/Node.h>

namespace obx {

class Graph;

class ObservableGraph;

/// Told of changes to a graph's structure; every operation does nothing unless overridden.
/// An observer destroyed while it still watches graphs is detached from them.
class GraphObserver {
public:
  GraphObserver() {}
  /// A copy watches no graph.
  GraphObserver(const GraphObserver &) {}
  GraphObserver &operator=(const GraphObserver &) { return *this; }
  virtual ~GraphObserver();
  virtual void addNode(Graph *, const node) {}
  virtual void addEdge(Graph *, const edge) {}
  virtual void delNode(Graph *, const node) {}
  virtual void delEdge(Graph *, const edge) {}
  virtual void reverseEdge(Graph *, const edge) {}
  virtual void destroy(Graph *) {}

private:
  // The graphs watched, so that neither side is left pointing to the other once gone.
  std::vector<const ObservableGraph *> observedGraphs;
  friend class ObservableGraph;
};

/// The graph side of GraphObserver. Notifications are delivered at once, in the order the
/// observers were added; an observer may detach itself while being notified.
class ObservableGraph {
public:
  ObservableGraph() {}
  /// A copy has no observers.
  ObservableGraph(const ObservableGraph &) {}
  ObservableGraph &operator=(const ObservableGraph &) { return *this; }
  virtual ~ObservableGraph();
  void addGraphObserver(GraphObserver *) const;
  void removeGraphObserver(GraphObserver *) const;
  void removeGraphObservers() const;
  unsigned int countGraphObservers() const { return static_cast<unsigned int>(observers.size()); }

protected:
  void notifyAddNode(Graph *, const node n);
  void notifyAddEdge(Graph *, const edge e);
  void notifyDelNode(Graph *, const node n);
  void notifyDelEdge(Graph *, const edge e);
  void notifyReverseEdge(Graph *, const edge e);
  void notifyDestroy(Graph *);

private:
  template <class F> void forEachObserver(F f);
  mutable std::vector<GraphObserver *> observers;
  friend class GraphObserver;
};

} // namespace obx
#endif
