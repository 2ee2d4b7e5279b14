#ifndef OBX_PLUGINS_CLUSTERING_STRENGTHCLUSTERING_H
#define OBX_PLUGINS_CLUSTERING_STRENGTHCLUSTERING_H
// "Strength": clusters a graph by the strength of its edges (the measure "Strength", optionally
// multiplied by 1 + the quantified "metric" when "multiply" is true). The threshold whose
// partition scores the best MQ among `steps` evenly spaced thresholds from the smallest strength
// up (the lower one on ties) cuts the graph: edges weaker than it are dropped (never an edge at a
// node of degree one), isolated neighbours are put back together, and the connected components
// are the clusters, every node left alone joining one set of lone nodes.
//
// With two clusters or more, a clone "unnamed" of the graph gets one sub-graph "induced subgraph"
// per cluster; every cluster of more than 10 nodes with 1 < average path length < 4 and average
// clustering > 0.25 is clustered again by a nested "Strength" run; "QuotientClustering" builds
// the quotient graph of the clusters under the root (made simple), whose meta-nodes point through
// the root's "viewMetaGraph" to their cluster's own quotient graph (or the cluster itself) and
// through "strengthMetaGraph" to their cluster. Every graph left as the result of a level is
// drawn: "GEM (Frick)" up to 300 nodes, "Circular" above, and "Auto_sizing" below 300 nodes, into
// its own "viewLayout" and "viewSize". The caller's set receives the quotient graph (the graph
// itself when it stays one cluster) under "strengthGraph".
//
// MQ of k sets: the mean over the sets of their edge density (sets of two nodes or more add
// 2 inner / (|C|(|C| - 1))) minus the mean over the pairs of sets of the density of the edges
// between them (outer / (|A||B|), divided by k(k - 1)/2).
//
// Cost: the threshold search makes up to steps + 1 partitions, each O(n + m) plus a sorted map
// of the pairs of sets; the recursion test measures the average path length of each candidate
// cluster (O(c (c + m_c))). Nested runs stop at 256 levels. Never refuses; always answers true.
// Parameters: "metric" (DoubleProperty, default "viewMetric"), "multiply" (bool, default false).
#include <map>
#include <set>
#include <string>
#include <vector>

#include <ombrix/Clustering.h>
#include <ombrix/Node.h>

namespace obx {
class DoubleProperty;
class Graph;
} // namespace obx

class StrengthClustering : public obx::Clustering {
public:
  typedef std::vector<std::set<obx::node>> Partition;
  /// Deepest nesting of runs on clusters of clusters.
  static constexpr int maxNestedRuns = 256;

  explicit StrengthClustering(obx::ClusterContext context);
  ~StrengthClustering() override;

  bool check(std::string &errorText) override;
  bool run() override;
  void reset() override {}

  /// Fills `values` with the edge strengths, multiplied by 1 + the quantified metric when asked.
  void computeStrengths();
  /// The threshold of best MQ among the thresholds min, min + step, ... below max (at most
  /// steps + 1 of them), step = (max - min) / steps over the edge strengths in `values`.
  double findBestThreshold(int steps);
  /// The clusters at a threshold, in the order of their first node.
  Partition computeNodePartition(double threshold);
  /// The quality of a partition of the graph's nodes (0 for no set).
  double computeMQValue(const Partition &partition, obx::Graph *graph);

  /// Whether a cluster is clustered again: more than 10 nodes, average clustering above 0.25 and
  /// average path length strictly between 1 and 4.
  static bool worthClusteringAgain(const obx::Graph *cluster);

  obx::Graph *buildSubGraphs(const Partition &partition);
  void recursiveCall(obx::Graph *parent, std::map<obx::Graph *, obx::Graph *> &map);
  obx::Graph *buildQuotientGraph(obx::Graph *parent);
  void adjustMetaGraphProtperty(obx::Graph *quotient, std::map<obx::Graph *, obx::Graph *> &map);

  /// The strength of every edge during a run (owned by the run).
  obx::DoubleProperty *values;
};

/// Lays out a graph into its own "viewLayout" with drawingLayout and, when drawingSized, sizes its
/// nodes into its own "viewSize" with "Auto_sizing".
void drawGraph(obx::Graph *graph);
/// "GEM (Frick)" up to 300 nodes, "Circular" above.
const char *drawingLayout(unsigned int nodes);
/// Below 300 nodes.
bool drawingSized(unsigned int nodes);

#endif
