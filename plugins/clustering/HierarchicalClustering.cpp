// "Hierarchical": splits a graph by its "viewMetric" into a chain of halves. The nodes of the
// graph being split are sorted by value (a stable sort: equal values keep the node order); the
// lower half (half the node count, rounded down, plus every further node tied with the last one)
// goes into a sub-graph "Hierar Inf" with the edges among them, the rest into "Hierar Sup" (made
// first) with theirs, and "Hierar Sup" is split again, until a graph has fewer than 20 nodes.
// Edges between the halves belong to neither. The temporary selections "good select",
// "bad select" and "split result" live on the graph being split for one level only.
//
// Cost: O(n log n) over the whole chain (each level has at most half the nodes of the one above).
// No parameter; never refuses; always answers true.
#include <algorithm>
#include <list>
#include <vector>

#include <ombrix/BooleanProperty.h>
#include <ombrix/Clustering.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>

using namespace obx;

namespace {
/// Nodes in ascending order of the measure.
struct LessThan {
  DoubleProperty *metric;
  bool operator()(node a, node b) const { return metric->getNodeValue(a) < metric->getNodeValue(b); }
};
} // namespace

class HierarchicalClustering : public Clustering {
public:
  explicit HierarchicalClustering(ClusterContext context) : Clustering(context) {}
  ~HierarchicalClustering() override {}

  bool check(std::string &errorText) override {
    errorText = "";
    return true;
  }
  void reset() override {}

  /// Fills low with the lower half of the current graph's nodes and answers false, or answers
  /// true when the graph has fewer than 20 nodes.
  bool split(DoubleProperty *metric, std::list<node> &low) {
    std::vector<node> nodes;
    nodes.reserve(graph->nbNodes());
    node n;
    forEach(n, graph->getAllNodes()) nodes.push_back(n);
    std::stable_sort(nodes.begin(), nodes.end(), LessThan{metric});
    low.assign(nodes.begin(), nodes.end());
    const size_t half = nodes.size() / 2;
    if (half <= 9)
      return true;
    size_t keep = half;
    const double last = metric->getNodeValue(nodes[half - 1]);
    while (keep < nodes.size() && metric->getNodeValue(nodes[keep]) == last)
      ++keep;
    low.assign(nodes.begin(), nodes.begin() + keep);
    return false;
  }

  bool run() override {
    DoubleProperty *metric = graph->getProperty<DoubleProperty>("viewMetric");
    std::list<node> low;
    while (!split(metric, low)) {
      BooleanProperty *good = graph->getLocalProperty<BooleanProperty>("good select");
      BooleanProperty *bad = graph->getLocalProperty<BooleanProperty>("bad select");
      BooleanProperty *result = graph->getLocalProperty<BooleanProperty>("split result");
      for (BooleanProperty *p : {good, bad, result}) {
        p->setAllNodeValue(true);
        p->setAllEdgeValue(true);
      }
      for (node n : low)
        result->setNodeValue(n, false);
      node n;
      forEach(n, graph->getAllNodes()) {
        BooleanProperty *other = result->getNodeValue(n) ? bad : good;
        other->setNodeValue(n, false);
        edge e;
        forEach(e, graph->getIncidentEdges(n)) other->setEdgeValue(e, false);
      }
      Graph *sup = graph->createSubGraph(good);
      sup->setAttribute("name", std::string("Hierar Sup"));
      Graph *inf = graph->createSubGraph(bad);
      inf->setAttribute("name", std::string("Hierar Inf"));
      graph->removeLocalProperty("good select");
      graph->removeLocalProperty("bad select");
      graph->removeLocalProperty("split result");
      graph = sup;
    }
    return true;
  }
};

CLUSTERINGPLUGIN(HierarchicalClustering, "Hierarchical", "Dravon team", "27/01/2000", "Alpha", "1", "0")
