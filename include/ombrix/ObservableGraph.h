#ifndef OBX_OBSERVABLEGRAPH_H
#define OBX_OBSERVABLEGRAPH_H
#include <vector>

#include "Edge.h"
#include "Node.h"

namespace obx {

class Graph;

/// Told of changes to a graph's structure; every operation does nothing unless overridden.
class GraphObserver {
public:
  virtual ~GraphObserver() {}
  virtual void addNode(Graph *, const node) {}
  virtual void addEdge(Graph *, const edge) {}
  virtual void delNode(Graph *, const node) {}
  virtual void delEdge(Graph *, const edge) {}
  virtual void reverseEdge(Graph *, const edge) {}
  virtual void destroy(Graph *) {}
};

/// The graph side of GraphObserver. Notifications are delivered at once, in the order the
/// observers were added; an observer may detach itself while being notified.
class ObservableGraph {
public:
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
};

} // namespace obx
#endif
