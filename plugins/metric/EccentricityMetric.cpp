// "Eccentricity": how central each node is, edge directions ignored. Every node first gets its
// eccentricity (the largest number of edges on a shortest path to a node it reaches; 0 for a node
// that reaches none) or, with "all paths", its mean distance to the nodes of the graph (a node it
// does not reach counts as the number of nodes, as maxDistance gives it). The values are then
// rescaled to (max - v) / (max - min), so that the most central nodes get 1 and the least central
// 0; when every value is the same positive number (a cycle, a complete graph) every node gets 1,
// and when the largest value is 0 nothing is rescaled. One breadth-first search per node:
// O(n (n + m)) time, O(n + m) memory. Edge values are never written.
// Parameter "all paths" (bool, default false). The progress reporter is asked before each node;
// a non-zero answer ends the first pass, the rescaling still runs over every node, and the run
// fails on a cancel.
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphSnapshot.h>
#include <ombrix/PluginProgress.h>
#include <ombrix/PropertyAlgorithm.h>

using namespace obx;

namespace {
namespace eccentricity {
constexpr ParameterDescriptor<bool> allPaths{
    "all paths", "false",
    ParameterHelp("bool", "If true the eccentricity will be computed using all path between a node to the other (not "
                          "only the maximum one, ie radiality)")
        .values("[true , false]")};
} // namespace eccentricity
} // namespace

class EccentricityMetric : public DoubleAlgorithm {
public:
  explicit EccentricityMetric(const PropertyContext &context) : DoubleAlgorithm(context) {
    declare(eccentricity::allPaths);
  }
  ~EccentricityMetric() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    const bool allPaths = parameter(dataSet, eccentricity::allPaths);
    const GraphSnapshot g(graph, GraphSnapshot::AllNeighbours, GraphSnapshot::WithoutEdges);
    const unsigned n = g.nbNodes();
    const unsigned nodeCount = graph->nbNodes();
    // Distances of the current search; a node it does not reach holds the node count.
    std::vector<unsigned> distance(n, nodeCount);
    std::vector<unsigned> queue;
    queue.reserve(n);
    double max = 0, min = 1.7976931348623157e308;
    for (unsigned i = 0; i < n; ++i) {
      if (pluginProgress != nullptr &&
          pluginProgress->progress(static_cast<int>(i), static_cast<int>(nodeCount)) != OBX_CONTINUE)
        break;
      queue.clear();
      queue.push_back(i);
      distance[i] = 0;
      unsigned farthest = 0;
      for (size_t head = 0; head < queue.size(); ++head) {
        const unsigned v = queue[head];
        const unsigned next = distance[v] + 1;
        for (const unsigned *w = g.begin(v); w != g.end(v); ++w)
          if (distance[*w] == nodeCount) {
            distance[*w] = next;
            farthest = next;
            queue.push_back(*w);
          }
      }
      double value = 0;
      if (allPaths) {
        for (unsigned m = 0; m < n; ++m)
          value = static_cast<double>(distance[m]) / static_cast<double>(nodeCount) + value;
      } else {
        value = farthest;
      }
      result->setNodeValue(g.nodes[i], value);
      if (value > max)
        max = value;
      if (value < min)
        min = value;
      for (unsigned v : queue)
        distance[v] = nodeCount;
    }
    if (max > 0) {
      for (unsigned i = 0; i < n; ++i) {
        const node v = g.nodes[i];
        result->setNodeValue(v, max > min ? (max - result->getNodeValue(v)) / (max - min) : 1.0);
      }
    }
    return pluginProgress == nullptr || pluginProgress->state() != OBX_CANCEL;
  }
};

DOUBLEPLUGINOFGROUP(EccentricityMetric, "Eccentricity", "Dravon team", "18/06/2004", "Alpha", "1", "0", "Graph")
