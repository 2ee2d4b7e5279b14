// "3-Connected (Tutte)": W. T. Tutte's barycentric drawing ("How to draw a graph", 1963). One cycle
// of the graph, found by a breadth-first search from a node of largest degree, is fixed on the
// circle of radius 100 centred at (200, 200); every other node is then moved again and again to
// the barycentre of its neighbours (Gauss-Seidel sweeps, each node seeing the moves made before it
// in the same sweep) until a sweep moves no node by more than 0.02 in x or in y. On a planar
// triconnected graph the result is a planar drawing with convex faces.
// Accepts only graphs that the core finds triconnected and whose nodes all have three edges or
// more ("Graph must be Triconnected" otherwise, nothing written). No parameters. Each sweep costs
// O(n + m); the number of sweeps depends on the graph. Every sweep asks the run's reporter: a stop
// writes the positions reached, a cancel writes nothing and answers false. Every edge is drawn
// straight; every z is 0.
#include <cmath>
#include <deque>
#include <list>
#include <string>
#include <vector>

#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/MutableContainer.h>
#include <ombrix/PluginProgress.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/TriconnectedTest.h>

using namespace obx;

namespace {

const char *const refusal = "Graph must be Triconnected";
/// A sweep that moves no node by more than this in x or y is the last one.
const float tolerance = 0.02f;

} // namespace

/// A cycle of the graph, in order around it: a breadth-first search from the first node of largest
/// degree stops at the first edge that closes a cycle, and the two tree paths from that edge's ends
/// climb in step until they meet. A loop closes no cycle here (it would fix the whole outer cycle
/// on one point). Empty for a graph without a cycle.
std::list<node> findCycle(Graph *graph) {
  std::list<node> cycle;
  node start;
  unsigned int largest = 0;
  node n;
  forEach(n, graph->getAllNodes()) {
    const unsigned int degree = graph->inOutDegree(n);
    if (!start.isValid() || degree > largest) {
      start = n;
      largest = degree;
    }
  }
  if (!start.isValid())
    return cycle;

  MutableContainer<node> father;
  MutableContainer<bool> visited;
  visited.setAll(false);
  father.set(start.id, start);
  std::deque<node> queue{start};
  node cur, m;
  bool closed = false;
  while (!queue.empty() && !closed) {
    cur = queue.front();
    queue.pop_front();
    OwnedIterator<node> it(graph->getAllNeighbours(cur));
    while (it->hasNext()) {
      const node next = it->next();
      if (next == father.get(cur.id) || next == cur)
        continue;
      if (visited.get(next.id)) {
        m = next;
        closed = true;
        break;
      }
      visited.set(next.id, true);
      father.set(next.id, cur);
      queue.push_back(next);
    }
  }
  if (!closed)
    return cycle;

  cycle.push_back(cur);
  cycle.push_back(m);
  node a = cur, b = m;
  for (;;) {
    const node fa = father.get(a.id), fb = father.get(b.id);
    if (a == b) {
      cycle.push_back(a);
      break;
    }
    if (fa == fb) {
      if (a != fa && b != fb)
        cycle.push_back(fa);
      break;
    }
    if (fb == a || fa == b)
      break;
    cycle.push_front(fa);
    cycle.push_back(fb);
    a = fa;
    b = fb;
  }
  return cycle;
}

class Tutte : public LayoutAlgorithm {
public:
  explicit Tutte(const PropertyContext &context) : LayoutAlgorithm(context) {}
  ~Tutte() override {}

  bool check(std::string &errorText) override {
    // The degrees first: the same answer, and linear where the triconnectivity test is quadratic.
    node n;
    forEach(n, graph->getAllNodes()) {
      if (graph->inOutDegree(n) <= 2) {
        errorText = refusal;
        return false;
      }
    }
    if (!TriconnectedTest::isTriconnected(graph)) {
      errorText = refusal;
      return false;
    }
    errorText = "";
    return true;
  }

  bool run() override {
    // Positions are worked out apart and written at the end, so that a cancel leaves the result
    // as it was.
    // Free nodes start from the positions the result holds.
    MutableContainer<Coord> position;
    position.setAll(Coord(0, 0, 0));
    {
      node n;
      forEach(n, graph->getAllNodes()) position.set(n.id, result->getNodeValue(n));
    }
    MutableContainer<bool> onCycle;
    onCycle.setAll(false);

    const std::list<node> cycle = findCycle(graph);
    const float step = static_cast<float>(2.0 * M_PI / static_cast<double>(cycle.size()));
    unsigned int i = 0;
    for (node c : cycle) {
      const float angle = static_cast<float>(i) * step;
      position.set(c.id, Coord(std::cos(angle) * 100.0f + 200.0f, std::sin(angle) * 100.0f + 200.0f, 0));
      onCycle.set(c.id, true);
      ++i;
    }

    // Free nodes in reverse node order.
    std::vector<node> freeNodes;
    std::vector<std::vector<node>> neighbours;
    {
      std::vector<node> all;
      node n;
      forEach(n, graph->getAllNodes()) all.push_back(n);
      for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (!onCycle.get(it->id)) {
          freeNodes.push_back(*it);
          neighbours.emplace_back();
          node m;
          forEach(m, graph->getAllNeighbours(*it)) neighbours.back().push_back(m);
        }
    }

    bool moved = true;
    for (unsigned int sweep = 0; moved; ++sweep) {
      if (pluginProgress->progress(static_cast<int>(sweep % 100), 100) != OBX_CONTINUE)
        break;
      moved = false;
      for (size_t k = 0; k < freeNodes.size(); ++k) {
        const std::vector<node> &around = neighbours[k];
        if (around.empty())
          continue;
        float sumX = 0, sumY = 0;
        for (node m : around) {
          const Coord p = position.get(m.id);
          sumX += p.getX();
          sumY += p.getY();
        }
        const float count = static_cast<float>(around.size());
        const Coord before = position.get(freeNodes[k].id);
        const Coord after(sumX / count, sumY / count, 0);
        if (std::fabs(after.getX() - before.getX()) > tolerance || std::fabs(after.getY() - before.getY()) > tolerance)
          moved = true;
        position.set(freeNodes[k].id, after);
      }
    }
    if (pluginProgress->state() == OBX_CANCEL)
      return false;

    result->setAllEdgeValue(std::vector<Coord>());
    node n;
    forEach(n, graph->getAllNodes()) result->setNodeValue(n, position.get(n.id));
    return true;
  }

  /// Nothing to forget between runs.
  void reset() {}
};

LAYOUTPLUGINOFGROUP(Tutte, "3-Connected (Tutte)", "Dravon team", "06/11/2002", "Beta", "2", "0", "Planar")
