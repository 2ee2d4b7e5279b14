// "Betweenness Centrality": for every node w, the sum over the ordered pairs (s, t) of distinct
// nodes other than w joined by a path of the share of shortest s-t paths that pass through w,
// edge directions ignored. Every unordered pair counts twice; no normalisation. Parallel edges
// count as separate paths; self-loops change nothing. Brandes' method for unweighted graphs
// (U. Brandes, A faster algorithm for betweenness centrality, J. Math. Sociol. 25, 2001): one
// breadth-first search per source, then the dependencies are accumulated from the farthest nodes
// back to the source. Time O(n (n + m)), memory O(n + m). Path counts are doubles (a 20 x 20 grid
// already has more than 2^31 shortest paths between opposite corners). Edge values are never
// written. The progress reporter is asked before each source; a non-zero answer ends the run with
// the sums over the sources handled so far, and the run then fails on a cancel. No parameters.
#include <memory>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphSnapshot.h>
#include <ombrix/PluginProgress.h>
#include <ombrix/PropertyAlgorithm.h>

using namespace obx;

class BetweennessCentrality : public DoubleAlgorithm {
public:
  explicit BetweennessCentrality(const PropertyContext &context) : DoubleAlgorithm(context) {}
  ~BetweennessCentrality() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    result->setAllNodeValue(0);
    const GraphSnapshot g(graph, GraphSnapshot::AllNeighbours, GraphSnapshot::WithoutEdges);
    const unsigned n = g.nbNodes();
    std::vector<double> centrality(n, 0.0);
    // Per-source state, reset after each source only where the search wrote.
    std::vector<double> paths(n, 0.0), dependency(n, 0.0);
    std::vector<int> distance(n, -1);
    // The predecessors of w sit in predecessor[incStart[w] ...], one per edge that reached w
    // (at most its degree), in the order the search found them.
    std::vector<unsigned> predecessor(g.neighbour.size()), predecessorCount(n, 0);
    std::vector<unsigned> order; // the breadth-first order: the queue, then the stack read backwards
    order.reserve(n);
    const int nodeCount = static_cast<int>(graph->nbNodes());
    int handled = 0;
    for (unsigned s = 0; s < n; ++s) {
      const bool goOn = pluginProgress == nullptr || pluginProgress->progress(handled, nodeCount) == OBX_CONTINUE;
      ++handled;
      if (!goOn)
        break;
      order.clear();
      paths[s] = 1;
      distance[s] = 0;
      order.push_back(s);
      for (size_t head = 0; head < order.size(); ++head) {
        const unsigned v = order[head];
        const int next = distance[v] + 1;
        for (const unsigned *w = g.begin(v); w != g.end(v); ++w) {
          if (distance[*w] < 0) {
            order.push_back(*w);
            distance[*w] = next;
          }
          if (distance[*w] == next) {
            paths[*w] += paths[v];
            predecessor[g.incStart[*w] + predecessorCount[*w]++] = v;
          }
        }
      }
      for (size_t k = order.size(); k-- > 0;) {
        const unsigned w = order[k];
        const unsigned *first = predecessor.data() + g.incStart[w];
        for (const unsigned *v = first; v != first + predecessorCount[w]; ++v) {
          const double q = paths[*v] / paths[w];
          dependency[*v] = q * dependency[w] + q + dependency[*v];
        }
        if (w != s)
          centrality[w] = centrality[w] + dependency[w];
      }
      for (unsigned v : order) {
        paths[v] = 0;
        dependency[v] = 0;
        distance[v] = -1;
        predecessorCount[v] = 0;
      }
    }
    for (unsigned v = 0; v < n; ++v)
      result->setNodeValue(g.nodes[v], centrality[v]);
    return pluginProgress == nullptr || pluginProgress->state() != OBX_CANCEL;
  }
};

DOUBLEPLUGINOFGROUP(BetweennessCentrality, "Betweenness Centrality", "Dravon team", "03/01/2005", "Alpha", "1", "0",
                    "Graph")
