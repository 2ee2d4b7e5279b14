// "Kruskal": a minimum spanning tree of a connected graph by Kruskal's method. Edges are taken
// in ascending order of the weight measure "Edge weight" and kept when they join two classes of
// nodes not yet joined; every node is selected. Edge directions play no part.
//
// The sort is stable: edges of equal weight keep the graph's edge order, and a weight that is not
// a number comes after every number. Classes are disjoint sets (union by size, path halving),
// which keep exactly the edges that relabelling every node of the absorbed class would keep.
// Time O(m log m + m a(n)); memory O(n + m).
//
// Parameter: "Edge weight" (DoubleProperty, default the graph's "viewMetric", made on the graph
// when absent). Refuses a graph that is not connected with "The Graph must be connected".
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <ombrix/BooleanProperty.h>
#include <ombrix/ConnectedTest.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphSnapshot.h>
#include <ombrix/PropertyAlgorithm.h>

using namespace obx;

namespace {
namespace kruskal {
constexpr ParameterDescriptor<DoubleProperty> edgeWeight{
    "Edge weight", "viewMetric",
    ParameterHelp("DoubleProperty", "This parameter defines the metric used for edges weight.")
        .defaultRowText("\"viewMetric\"")};
} // namespace kruskal
} // namespace

class Kruskal : public BooleanAlgorithm {
public:
  explicit Kruskal(const PropertyContext &context) : BooleanAlgorithm(context) { declare(kruskal::edgeWeight); }
  ~Kruskal() override {}

  bool check(std::string &errorText) override {
    if (graph == nullptr || !ConnectedTest::isConnected(graph)) {
      errorText = "The Graph must be connected";
      return false;
    }
    if (weightProperty() == nullptr) {
      errorText = "The edge weight \"viewMetric\" of the graph is not a DoubleProperty";
      return false;
    }
    errorText = "";
    return true;
  }

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    DoubleProperty *weight = weightProperty();
    if (weight == nullptr)
      return false;
    numbering.reset(new GraphSnapshot(graph, GraphSnapshot::NodesOnly, GraphSnapshot::WithoutEdges));
    classCount = static_cast<int>(numbering->nbNodes());
    parent.resize(numbering->nbNodes());
    classSize.assign(numbering->nbNodes(), 1);
    for (unsigned int i = 0; i < numbering->nbNodes(); ++i)
      parent[i] = i;

    std::vector<edge> edges;
    edges.reserve(graph->nbEdges());
    edge e;
    forEach(e, graph->getAllEdges()) edges.push_back(e);

    result->setAllNodeValue(true);
    result->setAllEdgeValue(false);

    std::vector<ltEdge::Key> order(edges.size());
    for (size_t i = 0; i < edges.size(); ++i)
      order[i] = {weight->getEdgeValue(edges[i]), static_cast<unsigned int>(i)};
    std::sort(order.begin(), order.end(), ltEdge());

    // On a connected graph the list always holds a joining edge while two classes are left; a
    // run reached on another graph stops when the list runs out.
    for (size_t k = 0; k < order.size() && classCount > 1; ++k) {
      const edge candidate = edges[order[k].position];
      if (!edgeOk(candidate))
        continue;
      result->setEdgeValue(candidate, true);
      makeUnion(graph->getEdgeSource(candidate).id, graph->getEdgeTarget(candidate).id);
    }
    numbering.reset();
    parent.clear();
    classSize.clear();
    return true;
  }

  /// The order of the sort: ascending weight, a weight that is not a number after every number,
  /// then the graph's edge order (so that the sort is stable).
  struct ltEdge {
    struct Key {
      double weight;
      unsigned int position;
    };
    bool operator()(const Key &a, const Key &b) const {
      const bool aNan = std::isnan(a.weight), bNan = std::isnan(b.weight);
      if (aNan != bNan)
        return bNan;
      if (!aNan && a.weight != b.weight)
        return a.weight < b.weight;
      return a.position < b.position;
    }
  };

  /// The class of the node of that id: the representative of its disjoint set.
  int getClass(unsigned int id) {
    unsigned int x = numbering->index(node(id));
    while (parent[x] != x) {
      parent[x] = parent[parent[x]];
      x = parent[x];
    }
    return static_cast<int>(x);
  }
  /// Whether the edge joins two classes.
  bool edgeOk(edge e) { return getClass(graph->getEdgeSource(e).id) != getClass(graph->getEdgeTarget(e).id); }
  /// Joins the classes of the nodes of ids a and b.
  void makeUnion(unsigned int a, unsigned int b) {
    unsigned int ca = static_cast<unsigned int>(getClass(a)), cb = static_cast<unsigned int>(getClass(b));
    if (ca == cb)
      return;
    if (classSize[ca] < classSize[cb])
      std::swap(ca, cb);
    parent[cb] = ca;
    classSize[ca] += classSize[cb];
    --classCount;
  }

private:
  DoubleProperty *weightProperty() { return parameter(dataSet, kruskal::edgeWeight, graph); }

  std::unique_ptr<GraphSnapshot> numbering;
  std::vector<unsigned int> parent;
  std::vector<unsigned int> classSize;
  int classCount = 0;
};

BOOLEANPLUGIN(Kruskal, "Kruskal", "Dravon team", "14/04/03", "Alpha", "1", "0")
