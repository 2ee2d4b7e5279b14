// "DagLevel": the level of every node of a directed acyclic graph, the number of edges on the
// longest directed path that ends at it (0 for a node without incoming edges). Levels are
// computed within the graph of the run, so on a sub-graph only its own edges count. A
// first-in first-out sweep from the nodes without incoming edges releases a node when the last
// of its incoming edges has been walked. Time O(n + m); memory O(n). No parameters.
// Refuses a graph with a directed cycle (a loop included) with "The Graph must be a acylic".
#include <deque>

#include <ombrix/AcyclicTest.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/MutableContainer.h>
#include <ombrix/PropertyAlgorithm.h>

using namespace obx;

class DagLevelMetric : public DoubleAlgorithm {
public:
  explicit DagLevelMetric(const PropertyContext &context) : DoubleAlgorithm(context) {}
  ~DagLevelMetric() override {}

  bool check(std::string &errorText) override {
    if (graph != nullptr && AcyclicTest::isAcyclic(graph)) {
      errorText = "";
      return true;
    }
    errorText = "The Graph must be a acylic";
    return false;
  }

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    // Incoming edges not yet walked, minus one: the last one walked sets the level.
    MutableContainer<unsigned int> pending;
    pending.setAll(0);
    std::deque<node> queue;
    node n;
    forEach(n, graph->getAllNodes()) {
      const unsigned int d = graph->inDegree(n);
      if (d > 0) {
        pending.set(n.id, d - 1);
      } else {
        queue.push_back(n);
        result->setNodeValue(n, 0);
      }
    }
    while (!queue.empty()) {
      const node u = queue.front();
      queue.pop_front();
      const double next = result->getNodeValue(u) + 1;
      node v;
      forEach(v, graph->getOutNeighbours(u)) {
        const unsigned int count = pending.get(v.id);
        if (count > 0) {
          pending.set(v.id, count - 1);
        } else {
          result->setNodeValue(v, next);
          queue.push_back(v);
        }
      }
    }
    return true;
  }
};

DOUBLEPLUGINOFGROUP(DagLevelMetric, "DagLevel", "Dravon team", "10/03/2000", "Alpha", "1", "0", "Tree")
