// "Circular": every node on one ring around the origin. Each node gets an angular sector in
// proportion to its radius (half its box diagonal) and sits where its circle touches both rays
// of the sector, so that with three nodes or more no two nodes overlap; a node larger than all
// the others together takes half the ring. The order on the ring is a depth-first preorder of
// the graph, optionally led by the longest cycle an exhaustive search finds ("search_cycle").
// Only node positions are written (z = 0); edges are left as they are.
// Time O(n + m) without the cycle search; the search enumerates every simple path from one node
// of each component (exponential), reports progress every 10,000 steps and ends early on a stop
// or cancel, the layout then using the best cycle found so far.
// When no node has an extent (every box empty) the nodes count as unit boxes; a node with an
// empty box among larger ones gets an empty sector on the ring's mean radius.
#include <cmath>
#include <deque>
#include <iostream>
#include <string>
#include <typeinfo>
#include <vector>

#include <ombrix/Clustering.h>
#include <ombrix/ComponentSubGraphs.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/LayoutParameters.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/MutableContainer.h>
#include <ombrix/PluginProgress.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/Random.h>
#include <ombrix/Reflect.h>
#include <ombrix/SizeProperty.h>

using namespace obx;

namespace {

namespace circular {
constexpr ParameterDescriptor<bool> searchCycle{
    "search_cycle", "false",
    ParameterHelp("bool", "If true search the maximum length cycle. Be careful, this problem is NP-Complete else "
                          "order the node using a depth first search")
        .values("true/false")};
} // namespace circular

/// The simple-path search of one component, on an explicit stack of frames that reproduces the
/// order of the recursive search exactly.
struct CycleSearch {
  Graph *component;
  PluginProgress *progress;
  std::deque<node> &stack; // the path, its top at the back
  std::vector<node> &best;
  MutableContainer<bool> &onStack;
  unsigned int &calls;
};

/// The nodes from the top of the stack down to n, n included.
std::vector<node> extractCycle(node n, const std::deque<node> &stack) {
  std::vector<node> cycle;
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    cycle.push_back(*it);
    if (*it == n)
      break;
  }
  return cycle;
}

/// Visits n: either closes a cycle (n is on the path) or extends the path through n to each of
/// its neighbours in turn.
void dfs(node start, Graph *component, std::deque<node> &stack, std::vector<node> &best, MutableContainer<bool> &onStack,
         unsigned int &calls, PluginProgress *progress) {
  struct Frame {
    node n;
    std::vector<node> neighbours;
    size_t next;
  };
  std::vector<Frame> frames;
  // One visit: answers whether n was pushed (its frame then waits on the frame stack).
  auto visit = [&](node n) {
    if (++calls % 10000 == 0) {
      progress->progress(randomDraw() % 100, 100);
      calls = 0;
    }
    if (progress->state() != OBX_CONTINUE)
      return;
    if (onStack.get(n.id)) {
      std::vector<node> cycle = extractCycle(n, stack);
      if (cycle.size() > best.size())
        best.swap(cycle);
      return;
    }
    stack.push_back(n);
    onStack.set(n.id, true);
    Frame f{n, {}, 0};
    node m;
    forEach(m, component->getAllNeighbours(n)) f.neighbours.push_back(m);
    frames.push_back(std::move(f));
  };
  visit(start);
  while (!frames.empty()) {
    Frame &top = frames.back();
    if (top.next < top.neighbours.size()) {
      visit(top.neighbours[top.next++]);
      continue;
    }
    onStack.set(top.n.id, false);
    stack.pop_back();
    frames.pop_back();
  }
}

/// The longest cycle found by an exhaustive simple-path search from one node of each connected
/// component (empty when no component has two nodes or more).
std::vector<node> findMaxCycle(Graph *graph, PluginProgress *progress) {
  std::cerr << "std::vector<obx::node, std::allocator<obx::node> > <unnamed>::findMaxCycle(obx::Graph*, "
               "obx::PluginProgress*)"
            << std::endl;
  Graph *clone = newCloneSubGraph(graph, "unnamed");
  const std::vector<Graph *> components = componentSubGraphs(clone);
  std::vector<node> overall;
  unsigned int calls = 0;
  std::deque<node> stack;
  MutableContainer<bool> onStack;
  for (Graph *component : components) {
    if (component->nbNodes() <= 1)
      continue;
    stack.clear();
    std::vector<node> best;
    onStack.setAll(false);
    dfs(component->getAnyNode(), component, stack, best, onStack, calls, progress);
    if (best.size() > overall.size())
      overall.swap(best);
  }
  graph->removeSubGraphTree(clone);
  return overall;
}

/// Appends the nodes reached from n that are not yet visited, in depth-first preorder.
void dfsRecCall(Graph *graph, std::vector<node> &order, MutableContainer<bool> &visited, node n) {
  struct Frame {
    std::vector<node> neighbours;
    size_t next;
  };
  std::vector<Frame> frames;
  auto enter = [&](node m) {
    visited.set(m.id, true);
    order.push_back(m);
    Frame f{{}, 0};
    node k;
    forEach(k, graph->getAllNeighbours(m)) f.neighbours.push_back(k);
    frames.push_back(std::move(f));
  };
  enter(n);
  while (!frames.empty()) {
    Frame &top = frames.back();
    if (top.next == top.neighbours.size()) {
      frames.pop_back();
      continue;
    }
    const node m = top.neighbours[top.next++];
    if (!visited.get(m.id))
      enter(m);
  }
}

/// Every node of the graph in depth-first preorder, one component after another.
void buildDfsOrdering(Graph *graph, std::vector<node> &order) {
  MutableContainer<bool> visited;
  visited.setAll(false);
  node n;
  forEach(n, graph->getAllNodes()) {
    if (!visited.get(n.id))
      dfsRecCall(graph, order, visited, n);
  }
}

} // namespace

class Circular : public LayoutAlgorithm {
public:
  explicit Circular(const PropertyContext &context) : LayoutAlgorithm(context) {
    declare(layoutParameters::nodeSize);
    declare(circular::searchCycle);
    addDependency(typeid(DoubleAlgorithm).name(), "Connected Component");
    addDependency(typeid(Clustering).name(), "Equal Value");
  }
  ~Circular() override {}

  bool run() override {
    // The set's sizes, else the graph's "viewSize" (made, every node 1 x 1 x 1, when absent); null
    // when that is of another kind: unit boxes.
    SizeProperty *sizes = parameter(dataSet, layoutParameters::nodeSize, graph);
    const bool searchCycle = parameter(dataSet, circular::searchCycle);

    // Radii: half the diagonal of each node's width x height box.
    MutableContainer<double> radius;
    radius.setAll(0);
    double sum = 0, rmax = 0;
    node nmax;
    unsigned int count = 0;
    node n;
    forEach(n, graph->getAllNodes()) {
      double r = unitRadius;
      if (sizes != nullptr) {
        const Size s = sizes->getNodeValue(n);
        const double w = s.getW(), h = s.getH();
        r = std::sqrt(w * w / 4 + h * h / 4);
      }
      radius.set(n.id, r);
      sum += r;
      if (r > rmax || !nmax.isValid()) {
        rmax = r;
        nmax = n;
      }
      ++count;
    }

    if (count <= 2) {
      float x = static_cast<float>(rmax / 2);
      forEach(n, graph->getAllNodes()) {
        result->setNodeValue(n, Coord(x, 0, 0));
        x = -x;
      }
      return true;
    }

    if (!(sum > 0)) {
      // No node has an extent: every node counts as a unit box.
      forEach(n, graph->getAllNodes()) radius.set(n.id, unitRadius);
      sum = unitRadius * count;
      rmax = unitRadius;
    }

    const bool bigNode = rmax / sum > 0.5;
    if (bigNode)
      sum -= rmax;

    std::vector<node> order;
    MutableContainer<bool> placed;
    placed.setAll(false);
    if (searchCycle) {
      for (node c : findMaxCycle(graph, pluginProgress)) {
        if (!placed.get(c.id)) {
          placed.set(c.id, true);
          order.push_back(c);
        }
      }
    }
    std::vector<node> dfsOrder;
    buildDfsOrdering(graph, dfsOrder);
    for (node d : dfsOrder) {
      if (!placed.get(d.id)) {
        placed.set(d.id, true);
        order.push_back(d);
      }
    }

    const double share = bigNode ? M_PI / 2 : M_PI;
    double angle = 0;
    for (node v : order) {
      const double r = radius.get(v.id);
      double half, distance;
      if (bigNode && v == nmax) {
        half = M_PI / 2;
        distance = r;
      } else {
        half = r / sum * share;
        // An empty box has an empty sector: it sits on the limit of r / sin(half) as r goes to 0.
        distance = r > 0 ? r / std::sin(half) : sum / share;
      }
      const double theta = angle + half;
      result->setNodeValue(v, Coord(static_cast<float>(distance * std::cos(theta)),
                                    static_cast<float>(distance * std::sin(theta)), 0));
      angle = theta + half;
    }
    return true;
  }

private:
  /// The radius of a 1 x 1 box.
  static constexpr double unitRadius = 0.70710678118654752440;
};

LAYOUTPLUGINOFGROUP(Circular, "Circular", "", "25/11/2004", "Ok", "1", "0", "Basic")
