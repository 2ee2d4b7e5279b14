// "Connected Component": numbers the connected components of the graph, edge directions ignored.
// Components get 0, 1, 2, ... in the order in which getAllNodes first meets one of their nodes;
// every node gets its component's number and every edge the number of its source (its target
// lies in the same component). The components are found by merging the ends of every edge in
// disjoint sets (no search, so no depth limit). Time O((n + m) a(n)); memory O(largest node
// id). No parameters; accepts every graph; the progress reporter is not consulted.
#include <algorithm>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/PropertyAlgorithm.h>

using namespace obx;

namespace {
/// Disjoint sets over node ids, with union by size and path halving.
class DisjointSets {
public:
  explicit DisjointSets(size_t count) : parent(count), size(count, 1) {
    for (size_t i = 0; i < count; ++i)
      parent[i] = static_cast<unsigned int>(i);
  }
  unsigned int find(unsigned int x) {
    while (parent[x] != x) {
      parent[x] = parent[parent[x]];
      x = parent[x];
    }
    return x;
  }
  void unite(unsigned int a, unsigned int b) {
    a = find(a);
    b = find(b);
    if (a == b)
      return;
    if (size[a] < size[b])
      std::swap(a, b);
    parent[b] = a;
    size[a] += size[b];
  }

private:
  std::vector<unsigned int> parent;
  std::vector<unsigned int> size;
};
} // namespace

class ConnectedComponent : public DoubleAlgorithm {
public:
  explicit ConnectedComponent(const PropertyContext &context) : DoubleAlgorithm(context) {}
  ~ConnectedComponent() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    std::vector<node> nodes;
    nodes.reserve(graph->nbNodes());
    unsigned int maxId = 0;
    node n;
    forEach(n, graph->getAllNodes()) {
      nodes.push_back(n);
      maxId = std::max(maxId, n.id);
    }
    if (nodes.empty())
      return true;
    // The components are the classes of "joined by an edge". One sequential pass over the
    // edges, with near-constant work per edge, beats a search that hops across memory.
    const size_t slots = static_cast<size_t>(maxId) + 1;
    DisjointSets sets(slots);
    edge e;
    forEach(e, graph->getAllEdges()) {
      const node source = graph->getEdgeSource(e), target = graph->getEdgeTarget(e);
      if (source.id < slots && target.id < slots)
        sets.unite(source.id, target.id);
    }
    // Numbers in the order in which the node list first meets each component.
    std::vector<unsigned int> number(slots, UNNUMBERED);
    unsigned int count = 0;
    for (node v : nodes) {
      const unsigned int root = sets.find(v.id);
      if (number[root] == UNNUMBERED)
        number[root] = count++;
      number[v.id] = number[root];
    }
    for (node v : nodes)
      result->setNodeValue(v, number[v.id]);
    forEach(e, graph->getAllEdges()) {
      const node source = graph->getEdgeSource(e);
      if (source.id < slots)
        result->setEdgeValue(e, number[source.id]);
    }
    return true;
  }

private:
  static constexpr unsigned int UNNUMBERED = static_cast<unsigned int>(-1);
};

DOUBLEPLUGINOFGROUP(ConnectedComponent, "Connected Component", "Dravon team", "01/07/2002", "Alpha", "1", "0",
                    "Component")
