// "Biconnected Component": every edge gets the number of the biconnected component (block) that
// holds it, edge directions ignored: two edges share a number when they lie on a common cycle, a
// bridge has a number of its own. Blocks are numbered 0, 1, ... in the order in which one
// depth-first search (Hopcroft and Tarjan's low-point method) closes them. Every node value, the
// value of every self-loop and both defaults of the result property are -1. Time O(n + m); the
// search keeps its pending nodes on an explicit stack, so components of any depth are fine.
// No parameters; accepts every graph; the progress reporter is not consulted.
#include "BiconnectedComponent.h"

#include <algorithm>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphSnapshot.h>
#include <ombrix/PropertyAlgorithm.h>

using namespace obx;

namespace {

struct BicoState {
  const GraphSnapshot &g;
  MutableContainer<int> &edgeComponent;
  std::vector<int> visit;        // 1, 2, ... in first-visit order; -1 = not visited
  std::vector<int> low;          // smallest visit number reached from the node's search subtree
  std::vector<unsigned> father;  // NONE for a search root
  std::vector<unsigned> nodeStack;
  int visitCounter = 0;
  int componentCounter = 0;

  BicoState(const GraphSnapshot &g, MutableContainer<int> &edgeComponent)
      : g(g), edgeComponent(edgeComponent), visit(g.nbNodes(), -1), low(g.nbNodes(), 0),
        father(g.nbNodes(), GraphSnapshot::NONE) {}

  // Pops the nodes of the block that v closes, down to v itself, labelling each popped node's
  // edges towards nodes visited before it (its tree edge and its back edges).
  void closeBlock(unsigned v) {
    unsigned u;
    do {
      u = nodeStack.back();
      nodeStack.pop_back();
      for (unsigned entry = g.incStart[u], last = g.incStart[u] + g.degree(u); entry < last; ++entry)
        if (visit[g.neighbour[entry]] < visit[u])
          edgeComponent.set(g.edges[g.incEdge[entry]].id, componentCounter);
    } while (u != v);
    ++componentCounter;
  }

  // The depth-first search from root, which is already visited and on the node stack. Each frame
  // is a node and the position of the next incident edge to look at.
  void search(unsigned root) {
    std::vector<std::pair<unsigned, unsigned>> frames;
    low[root] = visit[root];
    frames.emplace_back(root, g.incStart[root]);
    while (!frames.empty()) {
      const unsigned v = frames.back().first;
      unsigned &entry = frames.back().second;
      if (entry < g.incStart[v] + g.degree(v)) {
        const unsigned w = g.neighbour[entry++];
        if (visit[w] == -1) {
          visit[w] = ++visitCounter;
          nodeStack.push_back(w);
          father[w] = v;
          low[w] = visit[w];
          frames.emplace_back(w, g.incStart[w]);
        } else {
          low[v] = std::min(low[v], visit[w]);
        }
        continue;
      }
      frames.pop_back();
      const unsigned f = father[v];
      if (f == GraphSnapshot::NONE)
        continue;
      // low[v] never exceeds the father's visit number (the edge to the father counts), so
      // equality means that nothing below v reaches above the father: v's block closes.
      if (low[v] == visit[f])
        closeBlock(v);
      low[f] = std::min(low[f], low[v]);
    }
  }
};

} // namespace

int biconnectedComponents(const Graph *graph, MutableContainer<int> &edgeComponent) {
  if (graph == nullptr)
    return 0;
  const GraphSnapshot g(graph, GraphSnapshot::AllNeighbours, GraphSnapshot::WithEdges);
  BicoState state(g, edgeComponent);
  int lone = 0;
  for (unsigned n = 0; n < g.nbNodes(); ++n) {
    if (state.visit[n] != -1)
      continue;
    state.visit[n] = ++state.visitCounter;
    const bool alone = std::all_of(g.begin(n), g.end(n), [n](unsigned w) { return w == n; });
    if (alone) {
      ++lone;
      continue;
    }
    state.nodeStack.push_back(n);
    state.search(n);
    state.nodeStack.pop_back();
  }
  return lone + state.componentCounter;
}

class BiconnectedComponent : public DoubleAlgorithm {
public:
  explicit BiconnectedComponent(const PropertyContext &context) : DoubleAlgorithm(context) {}
  ~BiconnectedComponent() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    MutableContainer<int> edgeComponent;
    edgeComponent.setAll(-1);
    biconnectedComponents(graph, edgeComponent);
    result->setAllEdgeValue(-1);
    result->setAllNodeValue(-1);
    edge e;
    forEach(e, graph->getAllEdges()) result->setEdgeValue(e, edgeComponent.get(e.id));
    return true;
  }
};

DOUBLEPLUGINOFGROUP(BiconnectedComponent, "Biconnected Component", "Dravon team", "03/01/2005", "Alpha", "1", "0",
                    "Component")
