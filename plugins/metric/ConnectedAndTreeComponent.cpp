// "Connected_Tree Component": separates the cyclic core of the graph from the trees that hang on
// it, edge directions ignored, and numbers the connected pieces of both. The core is what remains
// when nodes of degree below 2 are peeled off one after the other (a self-loop counts 2, parallel
// edges one each); the peeled nodes form the tree part. Core nodes get the number of their
// connected component within the core (0..k-1, as "Connected Component" numbers them); tree nodes
// get the number of their piece within the tree part plus the largest core number plus 1 (so the
// tree pieces count from 1 when the core is empty). Edge values are never written.
//
// The work happens on two temporary sub-graphs of the graph, removed before the run ends: a clone
// ("unnamed") from which the peeled nodes are removed, leaving the core, and the sub-graph induced
// by the peeled nodes ("induced subgraph"); "Connected Component" numbers each of them by name.
// The peeled set does not depend on the order of removal, so it is found with degree counters and
// a queue in O(n + m) before the nodes leave the clone. No parameters; accepts every graph; the
// progress reporter is not consulted.
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphSnapshot.h>
#include <ombrix/PropertyAlgorithm.h>

using namespace obx;

class ConnectedAndTreeComponent : public DoubleAlgorithm {
public:
  explicit ConnectedAndTreeComponent(const PropertyContext &context) : DoubleAlgorithm(context) {
    addDependency(typeid(DoubleAlgorithm).name(), "Connected Component");
  }
  ~ConnectedAndTreeComponent() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    // The clone holds what the graph holds, so the peeling reads the graph (a root answers its
    // neighbours without filtering them by membership).
    const std::set<node> treeSet = peel(graph);
    Graph *clone = newCloneSubGraph(graph, "unnamed");
    for (node n : treeSet)
      clone->delNode(n);
    std::string errorText;
    auto coreNumbers = std::make_unique<DoubleProperty>(clone);
    clone->computeProperty("Connected Component", coreNumbers.get(), errorText);
    Graph *treeGraph = inducedSubGraph(graph, treeSet, "induced subgraph");
    auto treeNumbers = std::make_unique<DoubleProperty>(treeGraph);
    treeGraph->computeProperty("Connected Component", treeNumbers.get(), errorText);

    double largest = 0;
    node n;
    forEach(n, clone->getAllNodes()) {
      const double v = coreNumbers->getNodeValue(n);
      if (v > largest)
        largest = v;
      result->setNodeValue(n, v);
    }
    const double offset = largest + 1;
    forEach(n, treeGraph->getAllNodes()) result->setNodeValue(n, offset + treeNumbers->getNodeValue(n));

    coreNumbers.reset();
    treeNumbers.reset();
    graph->removeSubGraphTree(clone);
    graph->removeSubGraphTree(treeGraph);
    return true;
  }

private:
  // The nodes that repeated removal of nodes of degree below 2 takes away.
  static std::set<node> peel(const Graph *g) {
    const GraphSnapshot s(g, GraphSnapshot::AllNeighbours, GraphSnapshot::WithoutEdges);
    const unsigned count = s.nbNodes();
    std::vector<unsigned> degree(count);
    std::vector<char> peeled(count, 0);
    std::vector<unsigned> queue;
    for (unsigned i = 0; i < count; ++i) {
      degree[i] = s.degree(i);
      if (degree[i] < 2) {
        peeled[i] = 1;
        queue.push_back(i);
      }
    }
    for (size_t head = 0; head < queue.size(); ++head) {
      const unsigned v = queue[head];
      for (const unsigned *w = s.begin(v); w != s.end(v); ++w) {
        if (peeled[*w])
          continue;
        if (--degree[*w] < 2) {
          peeled[*w] = 1;
          queue.push_back(*w);
        }
      }
    }
    std::set<node> treeSet;
    for (unsigned i = 0; i < count; ++i)
      if (peeled[i])
        treeSet.insert(treeSet.end(), s.nodes[i]);
    return treeSet;
  }
};

DOUBLEPLUGINOFGROUP(ConnectedAndTreeComponent, "Connected_Tree Component", "Dravon team", "03/01/2005", "Alpha", "1",
                    "0", "Component")
