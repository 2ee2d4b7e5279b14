/*
 * Splits a graph into clusters by cutting weak edges at the threshold whose partition scores best
 * by MQ. It then builds one induced sub-graph per cluster under a clone, clusters dense clusters
 * again with nested runs, and replaces the clusters by a simplified quotient graph. run drives the
 * steps in order. computeStrengths fills values, and findBestThreshold calls computeNodePartition
 * and computeMQValue for each candidate threshold. recursiveCall fills a cluster-to-result map
 * that adjustMetaGraphProtperty reads. The file-scope nestedRuns counter is shared by every run,
 * nested ones included, and bounds their depth.
 */
#include "StrengthClustering.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <unordered_map>
#include <utility>

#include <ombrix/DataSetKeys.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/GraphTools.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/SimpleTest.h>
#include <ombrix/SizeProperty.h>

using namespace obx;

namespace {
/// Nesting of the runs in progress: a nested run starts only below maxNestedRuns.
int nestedRuns = 0;

// Counts a nested run for as long as it lives; the destructor undoes the increment on every exit
// from the scope, an exception included.
struct NestedRun {
  NestedRun() { ++nestedRuns; }
  ~NestedRun() { --nestedRuns; }
};

namespace strength {
constexpr ParameterDescriptor<DoubleProperty> metric{
    "metric", "viewMetric",
    ParameterHelp("DoubleProperty", "This parameter defines the property used in order to multiply strength values.")
        .values("An existing metric property")
        .defaultRowText("viewSize")};
constexpr ParameterDescriptor<bool> multiply{
    "multiply", "false",
    ParameterHelp("bool", "If true the strength value wiil be multipplied by the metric proxy given in parameter.")
        .values("[true, false] o(nlog(n)) / o(n)")};
} // namespace strength
} // namespace

// values stays null outside run; the two dependencies name the algorithms that computeStrengths
// and computeNodePartition compute through the graph.
StrengthClustering::StrengthClustering(ClusterContext context) : Clustering(context), values(nullptr) {
  declare(strength::metric);
  declare(strength::multiply);
  addDependency(typeid(DoubleAlgorithm).name(), "Connected Component");
  addDependency(typeid(DoubleAlgorithm).name(), "Strength");
}

StrengthClustering::~StrengthClustering() {}

// Never refuses: any graph is accepted and errorText is emptied.
bool StrengthClustering::check(std::string &errorText) {
  errorText = "";
  return true;
}

bool StrengthClustering::run() {
  // The strengths live only during the run: values points into this property and is reset to null
  // before returning.
  std::unique_ptr<DoubleProperty> strengths(new DoubleProperty(graph));
  values = strengths.get();
  computeStrengths();
  const double threshold = findBestThreshold(100);
  const Partition partition = computeNodePartition(threshold);

  Graph *result;
  // A single cluster means nothing was cut apart at the best threshold, so the graph itself is
  // drawn and reported, with no sub-graphs or quotient built.
  if (partition.size() == 1) {
    drawGraph(graph);
    result = graph;
  } else {
    std::map<Graph *, Graph *> map;
    Graph *clusters = buildSubGraphs(partition);
    recursiveCall(clusters, map);
    result = buildQuotientGraph(clusters);
    adjustMetaGraphProtperty(result, map);
  }
  // dataSet may be null when no caller asked for the result graph.
  if (dataSet != nullptr)
    dataSet->set(dataSetKeys::strengthGraph, result);
  values = nullptr;
  return true;
}

void StrengthClustering::computeStrengths() {
  std::string ignored;
  graph->computeProperty("Strength", values, ignored);
  // Example: with "multiply" true, an edge of strength 0.5 whose metric falls in class 3 of 100
  // gets 0.5 * 4 = 2.0; the + 1 keeps edges in class 0 from dropping to zero.
  if (!parameter(dataSet, strength::multiply))
    return;
  DoubleProperty *metric = parameter(dataSet, strength::metric, graph);
  if (metric == nullptr)
    return;
  // Quantified on a copy, so the metric property itself is not changed.
  DoubleProperty quantified(graph);
  quantified = *metric;
  quantified.uniformQuantification(100);
  for (edge e : edgesOf(graph))
    values->setEdgeValue(e, values->getEdgeValue(e) * (quantified.getEdgeValue(e) + 1));
}

double StrengthClustering::findBestThreshold(int steps) {
  const double min = values->getEdgeMin(graph);
  const double max = values->getEdgeMax(graph);
  // Example: strengths from 0 to 10 with steps 100 give step 0.1 and thresholds 0, 0.1, ... below
  // 10. When max equals min the step is 0, t < max fails at once and min is returned.
  const double step = (max - min) / steps;
  double bestQuality = -2.0;
  double bestThreshold = min;
  // The thresholds are accumulated; when the step is below the resolution of t, t stops moving,
  // so no more than steps + 1 of them are tried.
  int tried = 0;
  for (double t = min; t < max && tried <= steps; t += step, ++tried) {
    const double quality = computeMQValue(computeNodePartition(t), graph);
    // Strictly greater keeps the lower threshold on ties.
    if (quality > bestQuality) {
      bestQuality = quality;
      bestThreshold = t;
    }
  }
  return bestThreshold;
}

StrengthClustering::Partition StrengthClustering::computeNodePartition(double threshold) {
  // Edges are cut in a throw-away clone, so graph keeps all its edges; the clone and its
  // sub-graphs are removed before returning.
  Graph *clone = newCloneSubGraph(graph, "unnamed");
  const std::vector<edge> edges = edgesOf(graph);
  // An edge is cut only when it is weaker than the threshold and neither end has degree 1 in
  // graph, so a leaf always stays with its neighbour.
  for (edge e : edges)
    if (values->getEdgeValue(e) < threshold && graph->inOutDegree(graph->getEdgeSource(e)) > 1 &&
        graph->inOutDegree(graph->getEdgeTarget(e)) > 1)
      clone->delEdge(e);

  // Isolated neighbours stay together.
  std::unordered_map<node, bool> isolated;
  node n;
  // Degrees are read after the cuts; only edges whose two ends are both isolated are put back, so
  // such a pair forms one cluster instead of two lone nodes.
  forEach(n, clone->getAllNodes()) isolated[n] = clone->inOutDegree(n) == 0;
  for (edge e : edges)
    if (isolated[graph->getEdgeSource(e)] && isolated[graph->getEdgeTarget(e)])
      clone->addExistingEdge(e);

  Partition partition;
  {
    DoubleProperty components(clone);
    std::string ignored;
    clone->computeProperty("Connected Component", &components, ignored);
    // The nodes still alone form one set.
    bool loneSeen = false;
    double loneValue = 0;
    forEach(n, clone->getAllNodes()) {
      if (clone->inOutDegree(n) != 0)
        continue;
      if (!loneSeen) {
        loneSeen = true;
        loneValue = components.getNodeValue(n);
      } else
        components.setNodeValue(n, loneValue);
    }
    // Sets are numbered in the order their first node is met, so the partition follows the clone's
    // node order.
    std::map<double, size_t> setOf;
    forEach(n, clone->getAllNodes()) {
      const double value = components.getNodeValue(n);
      auto it = setOf.find(value);
      if (it == setOf.end()) {
        it = setOf.emplace(value, partition.size()).first;
        partition.emplace_back();
      }
      partition[it->second].insert(n);
    }
  }
  graph->removeSubGraphTree(clone);
  return partition;
}

double StrengthClustering::computeMQValue(const Partition &partition, Graph *graph) {
  // Example: two triangles joined by one edge give 2*3/6 = 1 for each set, innerPart = 1, and
  // outer 1/(3*3) over 1 pair, so MQ = 1 - 0.111 = 0.889.
  const size_t k = partition.size();
  if (k == 0)
    return 0;
  std::unordered_map<node, size_t> setOf;
  for (size_t i = 0; i < k; ++i)
    for (node n : partition[i])
      setOf[n] = i;
  std::vector<double> inner(k, 0);
  std::map<std::pair<size_t, size_t>, double> outer;
  edge e;
  forEach(e, graph->getAllEdges()) {
    const auto source = setOf.find(graph->getEdgeSource(e));
    const auto target = setOf.find(graph->getEdgeTarget(e));
    // An edge with an end outside every set counts in neither sum.
    if (source == setOf.end() || target == setOf.end())
      continue;
    if (source->second == target->second)
      inner[source->second] += 1;
    else
      outer[std::minmax(source->second, target->second)] += 1;
  }
  double innerPart = 0;
  for (size_t i = 0; i < k; ++i) {
    const double size = static_cast<double>(partition[i].size());
    // Single-node sets add nothing to the inner sum but still count in k, which lowers the mean.
    if (size >= 2)
      innerPart += 2 * inner[i] / (size * (size - 1));
  }
  innerPart /= k;
  double outerPart = 0;
  for (const auto &pair : outer)
    outerPart += pair.second / (static_cast<double>(partition[pair.first.first].size()) *
                                static_cast<double>(partition[pair.first.second].size()));
  // With one set there are no pairs and outerPart stays 0.
  if (k > 1)
    outerPart /= k * (k - 1) / 2.0;
  return innerPart - outerPart;
}

Graph *StrengthClustering::buildSubGraphs(const Partition &partition) {
  // With at most one cluster graph itself is returned and nothing is created.
  if (partition.size() <= 1)
    return graph;
  Graph *clone = newCloneSubGraph(graph, "unnamed");
  // Each cluster becomes an induced sub-graph of the clone; recursiveCall and buildQuotientGraph
  // read them back as the clone's direct sub-graphs.
  for (const std::set<node> &cluster : partition)
    inducedSubGraph(clone, cluster, "induced subgraph");
  return clone;
}

bool StrengthClustering::worthClusteringAgain(const Graph *cluster) {
  // The cheap tests first: the average path length costs a search per node.
  if (cluster->nbNodes() <= 10 || !(averageCluster(cluster) > 0.25))
    return false;
  const double pathLength = averagePathLength(cluster);
  return 1 < pathLength && pathLength < 4;
}

void StrengthClustering::recursiveCall(Graph *parent, std::map<Graph *, Graph *> &map) {
  // A snapshot: nested runs add their quotient graphs to the root, which may be the parent.
  std::vector<Graph *> clusters;
  Graph *sg;
  forEach(sg, parent->getDirectSubGraphs()) clusters.push_back(sg);
  for (Graph *cluster : clusters) {
    Graph *result = cluster;
    if (worthClusteringAgain(cluster)) {
      // At the depth limit the cluster is reported on the standard error stream and kept as it is.
      if (nestedRuns >= maxNestedRuns) {
        std::cerr << "Strength: clusters nested " << maxNestedRuns << " levels deep; a cluster of "
                  << cluster->nbNodes() << " nodes is not clustered again" << std::endl;
      } else {
        const NestedRun nested;
        DataSet nestedSet;
        std::string ignored;
        clusterizeGraph(cluster, ignored, &nestedSet, "Strength");
        Graph *nestedResult = nullptr;
        // Without a result graph in the nested set, the cluster itself stands as the result.
        if (nestedSet.get(dataSetKeys::strengthGraph, nestedResult) && nestedResult != nullptr)
          result = nestedResult;
      }
    }
    map[cluster] = result;
    // A nested run already drew its own result, so only clusters kept as they are get drawn here.
    if (result == cluster)
      drawGraph(cluster);
  }
}

Graph *StrengthClustering::buildQuotientGraph(Graph *parent) {
  DataSet quotientSet;
  std::string ignored;
  clusterizeGraph(parent, ignored, &quotientSet, "QuotientClustering");
  Graph *quotient = nullptr;
  // When QuotientClustering yields no quotient graph, parent stands as the result and nothing is
  // drawn.
  if (!quotientSet.get(dataSetKeys::quotientGraph, quotient) || quotient == nullptr)
    return parent;
  std::vector<edge> removed;
  // The edges makeSimple lists in removed are deleted with delEdgeEverywhere before the quotient
  // is drawn.
  SimpleTest::makeSimple(quotient, removed);
  for (edge e : removed)
    quotient->delEdgeEverywhere(e);
  drawGraph(quotient);
  return quotient;
}

void StrengthClustering::adjustMetaGraphProtperty(Graph *quotient, std::map<Graph *, Graph *> &map) {
  // Nothing is repointed when the quotient is graph itself.
  if (quotient == graph)
    return;
  Graph *root = graph->getRootGraph();
  GraphProperty *metaGraph = root->getLocalProperty<GraphProperty>("viewMetaGraph");
  GraphProperty *strengthMetaGraph = root->getLocalProperty<GraphProperty>("strengthMetaGraph");
  node n;
  forEach(n, quotient->getAllNodes()) {
    // The meta-node's viewMetaGraph value, its cluster, is saved in strengthMetaGraph, then
    // replaced by the cluster's result from map, or by null when map has no entry for it.
    Graph *cluster = metaGraph->getNodeValue(n);
    strengthMetaGraph->setNodeValue(n, cluster);
    const auto it = map.find(cluster);
    metaGraph->setNodeValue(n, it == map.end() ? nullptr : it->second);
  }
}

// At exactly 300 nodes a graph gets "GEM (Frick)" but, by drawingSized, no auto-sizing.
const char *drawingLayout(unsigned int nodes) { return nodes > 300 ? "Circular" : "GEM (Frick)"; }

bool drawingSized(unsigned int nodes) { return nodes < 300; }

void drawGraph(Graph *graph) {
  std::string ignored;
  LayoutProperty *layout = graph->getLocalProperty<LayoutProperty>("viewLayout");
  graph->computeProperty(drawingLayout(graph->nbNodes()), layout, ignored);
  if (drawingSized(graph->nbNodes())) {
    SizeProperty *size = graph->getLocalProperty<SizeProperty>("viewSize");
    graph->computeProperty("Auto_sizing", size, ignored);
  }
}

CLUSTERINGPLUGIN(StrengthClustering, "Strength", "Dravon team", "27/01/2003", "Alpha", "1", "0")
