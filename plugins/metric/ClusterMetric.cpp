// "Cluster": the clustering coefficient of every node over the nodes within "depth" steps of it,
// edge directions ignored: with S those nodes (itself excluded) and k = |S|, the number of edge
// ends inside S counted from every member (an edge between two members twice, a loop twice) over
// k (k - 1), 0 when k < 2. With depth 1 this is the classic local clustering coefficient. Every
// edge then gets 1 - |s - t| / sqrt(s^2 + t^2) for the values s and t of its ends, 0 when both are
// 0. One breadth-first search bounded by the depth per node, on a snapshot of the neighbourhoods
// with a visit mark per node. Time O(sum over nodes of the degrees within the depth); memory
// O(n + m). Parameter "depth" (unsigned, default 1): a negative int becomes a very large depth (the
// whole component); 0 gives 0 everywhere. Accepts every graph.
#include <algorithm>
#include <cmath>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphSnapshot.h>
#include <ombrix/PropertyAlgorithm.h>

using namespace obx;

namespace {
namespace clusterMeasure {
constexpr ParameterDescriptor<unsigned int> depth{
    "depth", "1",
    ParameterHelp("int", "This parameter defines the maximal depth of a computed cluster.").values("[1 , |G|]")};
} // namespace clusterMeasure
} // namespace

class ClusterMetric : public DoubleAlgorithm {
public:
  explicit ClusterMetric(const PropertyContext &context) : DoubleAlgorithm(context) { declare(clusterMeasure::depth); }
  ~ClusterMetric() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    // An int entry reads as unsigned, so a negative depth wraps to a very large one; an unsigned
    // entry, as a set built from the declaration holds, is taken as it is.
    depth = parameter(dataSet, clusterMeasure::depth);
    const GraphSnapshot g(graph, GraphSnapshot::AllNeighbours, GraphSnapshot::WithEdges);
    snapshot = &g;
    visit.assign(g.nbNodes(), 0);
    stamp = 0;
    std::vector<double> value(g.nbNodes(), 0);
    for (unsigned v = 0; v < g.nbNodes(); ++v) {
      value[v] = getNodeValue(v);
      result->setNodeValue(g.nodes[v], value[v]);
    }
    for (unsigned e = 0; e < g.nbEdges(); ++e) {
      const double s = value[g.source[e]], t = value[g.target[e]];
      const double norm = s * s + t * t;
      result->setEdgeValue(g.edges[e], norm > 0 ? 1 - std::fabs(s - t) / std::sqrt(norm) : 0);
    }
    snapshot = nullptr;
    return true;
  }

private:
  /// Fills found with the nodes within maxDepth steps of start, start excluded, breadth first.
  /// Members are marked with the current stamp; the start is marked with the stamp too while the
  /// search runs, so that it is never added.
  void buildSubGraph(unsigned start, std::vector<unsigned> &found, unsigned maxDepth) {
    const GraphSnapshot &g = *snapshot;
    found.clear();
    if (++stamp == 0) { // wrapped: clear the old marks once
      std::fill(visit.begin(), visit.end(), 0);
      stamp = 1;
    }
    visit[start] = stamp;
    distance.clear();
    queue.clear();
    queue.push_back(start);
    distance.push_back(0);
    for (size_t head = 0; head < queue.size(); ++head) {
      const unsigned x = queue[head], d = distance[head];
      if (d >= maxDepth)
        continue;
      for (unsigned i = g.incStart[x]; i < g.incStart[x + 1]; ++i) {
        const unsigned y = g.neighbour[i];
        if (visit[y] == stamp)
          continue;
        visit[y] = stamp;
        queue.push_back(y);
        distance.push_back(d + 1);
        found.push_back(y);
      }
    }
  }

  double getNodeValue(unsigned n) {
    buildSubGraph(n, members, depth);
    const GraphSnapshot &g = *snapshot;
    // The start node carries the mark too: take it off so that edges to it do not count.
    visit[n] = stamp - 1;
    double count = 0;
    for (unsigned x : members)
      for (unsigned i = g.incStart[x]; i < g.incStart[x + 1]; ++i)
        if (visit[g.neighbour[i]] == stamp)
          count += 1;
    const double k = static_cast<double>(members.size());
    return members.size() <= 1 ? 0 : count / (k * (k - 1));
  }

  unsigned int depth = 1;
  const GraphSnapshot *snapshot = nullptr;
  std::vector<unsigned> visit, queue, distance, members;
  unsigned stamp = 0;
};

DOUBLEPLUGINOFGROUP(ClusterMetric, "Cluster", "Dravon team", "26/02/2003", "Beta", "2", "0", "Graph")
