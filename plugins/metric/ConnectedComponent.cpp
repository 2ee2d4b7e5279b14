// "Connected Component": numbers the connected components of the graph, edge directions ignored.
// Components get 0, 1, 2, ... in the order in which getAllNodes first meets one of their nodes;
// every node gets its component's number and every edge the number of its source (its target
// lies in the same component). Time O(n + m); memory O(n). No parameters; accepts every graph.
// The search keeps its pending nodes on an explicit stack, so components of any depth are safe.
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/MutableContainer.h>
#include <ombrix/PropertyAlgorithm.h>

using namespace obx;

class ConnectedComponent : public DoubleAlgorithm {
public:
  explicit ConnectedComponent(const PropertyContext &context) : DoubleAlgorithm(context) {}
  ~ConnectedComponent() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    MutableContainer<bool> visited;
    visited.setAll(false);
    double component = 0;
    node n;
    forEach(n, graph->getAllNodes()) {
      if (visited.get(n.id))
        continue;
      dfs(n, visited, component);
      component += 1;
    }
    edge e;
    forEach(e, graph->getAllEdges()) result->setEdgeValue(e, result->getNodeValue(graph->getEdgeSource(e)));
    return true;
  }

  /// Gives number c to n and to every unmarked node reachable from it, marking them.
  void dfs(node start, MutableContainer<bool> &visited, double c) {
    if (visited.get(start.id))
      return;
    std::vector<node> pending;
    visited.set(start.id, true);
    result->setNodeValue(start, c);
    pending.push_back(start);
    while (!pending.empty()) {
      node u = pending.back();
      pending.pop_back();
      node v;
      forEach(v, graph->getAllNeighbours(u)) {
        if (visited.get(v.id))
          continue;
        visited.set(v.id, true);
        result->setNodeValue(v, c);
        pending.push_back(v);
      }
    }
  }
};

DOUBLEPLUGINOFGROUP(ConnectedComponent, "Connected Component", "Dravon team", "01/07/2002", "Alpha", "1", "0",
                    "Component")
