// "Strongly Connected Component": numbers the strongly connected components of the directed
// graph (two nodes share one when each reaches the other along edge directions), 0, 1, ... in the
// order in which one depth-first search closes them (Tarjan's method: nodes taken in getAllNodes
// order, successors in getOutNeighbours order). Components close in reverse topological order, so
// an edge between two components always leads to the smaller number. Every node gets its
// component's number, every edge inside a component that number, every edge between two
// components the number of components. Time O(n + m); the search keeps its pending nodes on
// explicit stacks, so paths of any length are fine. No parameters; accepts every graph (and
// empties the explanation); the progress reporter is not consulted.
#include <algorithm>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphSnapshot.h>
#include <ombrix/PropertyAlgorithm.h>

using namespace obx;

class StrongComponent : public DoubleAlgorithm {
public:
  explicit StrongComponent(const PropertyContext &context) : DoubleAlgorithm(context) {}
  ~StrongComponent() override {}

  bool check(std::string &explanation) override {
    explanation = "";
    return true;
  }

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    const GraphSnapshot g(graph, GraphSnapshot::OutNeighbours, GraphSnapshot::WithoutEdges);
    const unsigned n = g.nbNodes();
    std::vector<int> component(n, -1);
    int components = attachNumerotation(g, component);
    for (unsigned i = 0; i < n; ++i)
      result->setNodeValue(g.nodes[i], component[i]);
    edge e;
    forEach(e, graph->getAllEdges()) {
      const unsigned s = g.index(graph->getEdgeSource(e)), t = g.index(graph->getEdgeTarget(e));
      if (s == GraphSnapshot::NONE || t == GraphSnapshot::NONE)
        continue;
      result->setEdgeValue(e, component[s] == component[t] ? component[s] : components);
    }
    return true;
  }

private:
  // Fills the component of every node and answers the number of components. A node's smallest
  // attach number is its own visit number until its successors are done, then the smallest
  // answer its successors gave; a successor still on the stack answers its current smallest
  // attach number at once, a finished one is passed over.
  static int attachNumerotation(const GraphSnapshot &g, std::vector<int> &component) {
    const unsigned n = g.nbNodes();
    std::vector<int> attach(n, 0);
    std::vector<char> visited(n, 0), finished(n, 0);
    std::vector<unsigned> stack;
    struct Frame {
      unsigned node;
      unsigned entry; // next successor to look at
      int own;
      int best;
    };
    std::vector<Frame> frames;
    int visitCounter = 1, componentCounter = 0;
    auto enter = [&](unsigned v) {
      visited[v] = 1;
      const int own = visitCounter++;
      attach[v] = own;
      stack.push_back(v);
      frames.push_back(Frame{v, g.incStart[v], own, own});
    };
    for (unsigned root = 0; root < n; ++root) {
      if (visited[root])
        continue;
      enter(root);
      while (!frames.empty()) {
        Frame &f = frames.back();
        if (f.entry < g.incStart[f.node] + g.degree(f.node)) {
          const unsigned m = g.neighbour[f.entry++];
          if (finished[m])
            continue;
          if (visited[m])
            f.best = std::min(f.best, attach[m]);
          else
            enter(m); // invalidates f
          continue;
        }
        const Frame done = f;
        frames.pop_back();
        attach[done.node] = done.best;
        if (done.best == done.own) {
          // done.node closes a component: it and every node above it on the stack.
          unsigned u;
          do {
            u = stack.back();
            stack.pop_back();
            finished[u] = 1;
            attach[u] = done.best;
            component[u] = componentCounter;
          } while (u != done.node);
          ++componentCounter;
        }
        if (!frames.empty())
          frames.back().best = std::min(frames.back().best, done.best);
      }
    }
    return componentCounter;
  }
};

DOUBLEPLUGINOFGROUP(StrongComponent, "Strongly Connected Component", "Dravon team", "12/06/2001", "Alpha", "1", "0",
                    "Component")
