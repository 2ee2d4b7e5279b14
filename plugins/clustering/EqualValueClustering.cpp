// "Equal Value": one direct sub-graph per distinct node value of a property, values compared as
// their text. Sub-graphs are named "c_000000", "c_000001", ... in the order in which the node
// list first meets each value; every node joins the sub-graph of its value and every edge whose
// two ends print the same text joins that sub-graph too. Time O((n + m) log k) for k values.
// Parameter "Property" (any property; without it, the property of the declared default's name
// that the graph sees).
// The progress reporter is told after each node and edge; a stop keeps the sub-graphs made so
// far and answers true, a cancel keeps them and answers false.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <ombrix/Clustering.h>
#include <ombrix/ClusteringParameters.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/PluginProgress.h>
#include <ombrix/PropertyInterface.h>

using namespace obx;

class EqualValueClustering : public Clustering {
public:
  explicit EqualValueClustering(ClusterContext context) : Clustering(context) {
    declare(clusteringParameters::equalValueProperty);
  }
  ~EqualValueClustering() override {}

  /// Refuses only when there is no property to read: neither a "Property" parameter nor a
  /// "viewMetric" property that the graph sees.
  bool check(std::string &errorText) override {
    if (graph == nullptr) {
      errorText = "Equal Value: no graph to cluster";
      return false;
    }
    if (partitionProperty() == nullptr) {
      errorText = "Equal Value: no \"Property\" parameter given and the graph has no property \"viewMetric\"";
      return false;
    }
    return true;
  }

  bool run() override {
    PropertyInterface *property = partitionProperty();
    if (graph == nullptr || property == nullptr)
      return false;
    // Values are looked up in an ordered map: the sub-graph order comes from the node order
    // alone, and the map only finds an existing cluster.
    std::map<std::string, Graph *> clusters;
    int counter = 0;

    std::vector<node> nodes;
    nodes.reserve(graph->nbNodes());
    node n;
    forEach(n, graph->getAllNodes()) nodes.push_back(n);
    setStatus("Partitioning nodes...");
    const int nodeCount = static_cast<int>(nodes.size());
    for (int i = 0; i < nodeCount; ++i) {
      const std::string text = property->getNodeStringValue(nodes[i]);
      auto it = clusters.find(text);
      if (it == clusters.end()) {
        Graph *sg = graph->createSubGraph();
        char name[32];
        std::snprintf(name, sizeof(name), "c_%06i", counter++);
        sg->setAttribute("name", std::string(name));
        it = clusters.emplace(text, sg).first;
      }
      it->second->addExistingNode(nodes[i]);
      if (!goOn(i + 1, nodeCount))
        return pluginProgress->state() != OBX_CANCEL;
    }

    std::vector<edge> edges;
    edges.reserve(graph->nbEdges());
    edge e;
    forEach(e, graph->getAllEdges()) edges.push_back(e);
    setStatus("Partitioning edges...");
    const int edgeCount = static_cast<int>(edges.size());
    for (int i = 0; i < edgeCount; ++i) {
      const std::string source = property->getNodeStringValue(graph->getEdgeSource(edges[i]));
      if (source == property->getNodeStringValue(graph->getEdgeTarget(edges[i]))) {
        auto it = clusters.find(source);
        if (it != clusters.end())
          it->second->addExistingEdge(edges[i]);
      }
      if (!goOn(i + 1, edgeCount))
        return pluginProgress->state() != OBX_CANCEL;
    }
    return true;
  }

private:
  PropertyInterface *partitionProperty() const {
    return parameter(dataSet, clusteringParameters::equalValueProperty, graph);
  }

  void setStatus(const char *text) {
    if (pluginProgress != nullptr)
      pluginProgress->setStatusText(text);
  }

  bool goOn(int step, int total) {
    if (pluginProgress == nullptr)
      return true;
    pluginProgress->progress(step, total);
    return pluginProgress->state() == OBX_CONTINUE;
  }
};

CLUSTERINGPLUGIN(EqualValueClustering, "Equal Value", "Dravon team", "13/06/2001", "Alpha", "1", "0")
