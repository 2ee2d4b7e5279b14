// "QuotientClustering": the quotient graph of a clustered graph, made as a new sub-graph
// "unnamed" of the root: one meta-node per direct sub-graph (cluster) of the clustered graph, in
// sub-graph order, whose "viewMetaGraph" is its cluster; one meta-edge per ordered pair of
// distinct clusters joined by an edge (directions kept; a node in several clusters connects each
// of them); each meta-node placed at the centre of its cluster's bounding box ("viewLayout",
// "viewSize", "viewRotation" of the clustered graph) and sized by the box in the quotient
// graph's "viewSize". The quotient graph goes to the caller's set under "quotientGraph".
// When the root has no "viewMetaGraph" of its own, one is made on it first, so that every
// quotient graph of the hierarchy writes into the same one.
//
// Cost: O(n + m + k) for k clusters, plus, per edge, the product of the numbers of clusters holding
// its ends: the clusters of each node are indexed once; the pairs joined are found by a counting
// sort on their source cluster when the clusters share no node, hashed otherwise. No parameter;
// never refuses; always answers true.
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <ombrix/Clustering.h>
#include <ombrix/DataSetKeys.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/DrawingTools.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/MutableContainer.h>
#include <ombrix/SizeProperty.h>

using namespace obx;

class QuotientClustering : public Clustering {
public:
  explicit QuotientClustering(ClusterContext context) : Clustering(context) {}
  ~QuotientClustering() override {}

  bool check(std::string &errorText) override {
    errorText = "";
    return true;
  }
  void reset() override {}

  bool run() override {
    Graph *root = graph->getRootGraph();
    if (!root->hasLocalProperty("viewMetaGraph"))
      root->getLocalProperty<GraphProperty>("viewMetaGraph");
    Graph *quotient = newSubGraph(root, "unnamed");
    GraphProperty *metaGraph = quotient->getProperty<GraphProperty>("viewMetaGraph");

    // Meta-nodes, and the clusters of every node (in sub-graph order): the first one in a table
    // indexed by node id, the further ones, for the few nodes in several clusters, aside.
    std::vector<node> metaNodes;
    MutableContainer<unsigned int> firstCluster; // cluster index + 1; 0 for a node in none
    firstCluster.setAll(0);
    std::unordered_map<unsigned int, std::vector<unsigned int>> furtherClusters;
    Graph *cluster;
    forEach(cluster, graph->getDirectSubGraphs()) {
      if (cluster == quotient)
        continue;
      const node meta = quotient->addNode();
      metaGraph->setNodeValue(meta, cluster);
      const unsigned int index = static_cast<unsigned int>(metaNodes.size());
      metaNodes.push_back(meta);
      node n;
      forEach(n, cluster->getAllNodes()) {
        if (firstCluster.get(n.id) == 0)
          firstCluster.set(n.id, index + 1);
        else
          furtherClusters[n.id].push_back(index);
      }
    }
    const auto forClustersOf = [&](node n, auto f) {
      const unsigned int first = firstCluster.get(n.id);
      if (first == 0)
        return;
      f(first - 1);
      if (furtherClusters.empty())
        return;
      const auto further = furtherClusters.find(n.id);
      if (further != furtherClusters.end())
        for (unsigned int c : further->second)
          f(c);
    };

    // Meta-edges, in the order of the edges that first join each ordered pair (listed first, then
    // added: the clustered graph may be the root, which the additions change).
    std::vector<std::pair<unsigned int, unsigned int>> joined;
    if (furtherClusters.empty())
      joined = firstPairsOfPartition(metaNodes.size(), forClustersOf);
    else {
      // Nodes in several clusters can make many pairs per edge: the pairs met are hashed, so
      // memory follows the distinct pairs.
      std::unordered_set<unsigned long long> made;
      graph->forEdgeBlocks([&](const edge *, const node *sources, const node *targets, unsigned int count) {
        for (unsigned int i = 0; i < count; ++i)
          forClustersOf(sources[i], [&](unsigned int s) {
            forClustersOf(targets[i], [&](unsigned int t) {
              if (s != t && made.insert((static_cast<unsigned long long>(s) << 32) | t).second)
                joined.emplace_back(s, t);
            });
          });
      });
    }
    std::vector<std::pair<node, node>> metaEdges;
    metaEdges.reserve(joined.size());
    for (const auto &p : joined)
      metaEdges.emplace_back(metaNodes[p.first], metaNodes[p.second]);
    quotient->addEdges(metaEdges);

    // Boxes.
    SizeProperty *metaSize = quotient->getProperty<SizeProperty>("viewSize");
    LayoutProperty *layout = graph->getProperty<LayoutProperty>("viewLayout");
    SizeProperty *size = graph->getProperty<SizeProperty>("viewSize");
    DoubleProperty *rotation = graph->getProperty<DoubleProperty>("viewRotation");
    for (node meta : metaNodes) {
      const Graph *members = metaGraph->getNodeValue(meta);
      const std::pair<Coord, Coord> box = computeBoundingBox(members, layout, size, rotation);
      layout->setNodeValue(meta, (box.first + box.second) / 2.0f);
      metaSize->setNodeValue(meta, Size(box.first - box.second));
    }

    if (dataSet != nullptr)
      dataSet->set(dataSetKeys::quotientGraph, quotient);
    return true;
  }

private:
  /// The ordered pairs of distinct clusters joined by an edge, each once, in the order of the
  /// edges that first join them, when every node is in one cluster at most (one pair per edge at
  /// most). The pairs are listed in edge order; grouped by source cluster (a counting sort, each
  /// group still in edge order), the first of each pair is the first to find its target cluster
  /// unstamped by the group. Flat arrays rather than a hash of the pairs, which cost a heap node
  /// and a cache miss per edge.
  template <class ClustersOf>
  std::vector<std::pair<unsigned int, unsigned int>> firstPairsOfPartition(size_t clusters, const ClustersOf &clustersOf) {
    std::vector<std::pair<unsigned int, unsigned int>> pairs;
    pairs.reserve(graph->nbEdges());
    graph->forEdgeBlocks([&](const edge *, const node *sources, const node *targets, unsigned int count) {
      for (unsigned int i = 0; i < count; ++i)
        clustersOf(sources[i], [&](unsigned int s) {
          clustersOf(targets[i], [&](unsigned int t) {
            if (s != t)
              pairs.emplace_back(s, t);
          });
        });
    });
    std::vector<size_t> groupStart(clusters + 1, 0);
    for (const auto &p : pairs)
      ++groupStart[p.first + 1];
    for (size_t c = 0; c < clusters; ++c)
      groupStart[c + 1] += groupStart[c];
    std::vector<size_t> bySource(pairs.size());
    {
      std::vector<size_t> fill(groupStart.begin(), groupStart.end() - 1);
      for (size_t i = 0; i < pairs.size(); ++i)
        bySource[fill[pairs[i].first]++] = i;
    }
    std::vector<size_t> stamp(clusters, static_cast<size_t>(-1)); // the last source group to reach it
    std::vector<bool> firstOfPair(pairs.size(), false);
    for (size_t s = 0; s < clusters; ++s)
      for (size_t j = groupStart[s]; j < groupStart[s + 1]; ++j) {
        const size_t i = bySource[j];
        size_t &seen = stamp[pairs[i].second];
        if (seen != s) {
          seen = s;
          firstOfPair[i] = true;
        }
      }
    std::vector<std::pair<unsigned int, unsigned int>> first;
    for (size_t i = 0; i < pairs.size(); ++i)
      if (firstOfPair[i])
        first.push_back(pairs[i]);
    return first;
  }
};

CLUSTERINGPLUGIN(QuotientClustering, "QuotientClustering", "Dravon team", "13/06/2001", "Alpha", "1", "0")
