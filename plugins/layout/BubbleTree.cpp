// "Bubble Tree": a rooted tree drawn radially as nested bubbles (after Grivet, Auber, Domenger
// and Melancon, 2006). Bottom-up, every inner node arranges the bubbles of its children's
// subtrees on a circle around itself, keeping one slot free towards its own parent, and the
// smallest circle holding them all becomes its bubble. Top-down, every bubble is turned so that
// its free slot faces the parent, and the nodes are placed (z = 0). An edge into an inner node
// gets one bend where it enters the child's bubble, unless parent, entry and child are in line;
// an edge into a leaf gets none. A node's own disc has half its box's diagonal as radius.
//
// Parameters: "nodeSize" (by default the "viewSize" the graph sees; when it sees none, one is made
// on the graph with (1, 1, 1) for every node, and kept) and "complexity" (true: the angles around
// a node are shared in proportion to the bubbles' radii, in time linear in the children; false:
// each bubble first gets the least angle it fits in, largest first, in O(k log k)).
//
// Each smallest enclosing circle consumes draws of the shared random generator. No walk recurses
// over the depth.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <ombrix/Circle.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphTools.h>
#include <ombrix/LayoutParameters.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/Vector.h>

#include "EdgeTools.h"
#include "RootedTree.h"
#include "TreeTools.h"

using namespace obx;

namespace {

namespace bubble {
constexpr ParameterDescriptor<bool> complexity{
    "complexity", "true",
    ParameterHelp("bool", "This parameter enables to choose the complexity of the algorithm.")
        .values("[true, false] o(nlog(n)) / o(n)")};
} // namespace bubble

const double TWO_PI = 6.283185307179586;

// Slot numbers ordered by radius, largest first.
struct greaterRadius {
  const std::vector<double> *radius;
  bool operator()(int a, int b) const { return (*radius)[a] > (*radius)[b]; }
};

// v scaled to length 1; false (v untouched) for a zero or non-finite length.
bool toUnit(double &x, double &y) {
  const double length = std::sqrt(x * x + y * y);
  if (!(length > 0) || !std::isfinite(length))
    return false;
  x /= length;
  y /= length;
  return true;
}

} // namespace

class BubbleTree : public LayoutAlgorithm {
public:
  explicit BubbleTree(const PropertyContext &context)
      : LayoutAlgorithm(context), nodeSize(nullptr), complexity(true) {
    declare(layoutParameters::nodeSize);
    declare(bubble::complexity);
  }
  ~BubbleTree() override {}

  bool check(std::string &error) override { return checkIsTree(graph, error); }

  bool run() override {
    node root;
    getSource(graph, root);
    // check refuses the graphs that fail here; nothing is written for them.
    if (!tree.build(graph, root))
      return true;
    // An entry of another type or a null property counts as absent; the graph's "viewSize" is made
    // (every node 1 x 1 x 1) when it has none.
    nodeSize = parameter(dataSet, layoutParameters::nodeSize, graph);
    if (nodeSize == nullptr) // "viewSize" of another class: no sizes to read
      return false;
    complexity = parameter(dataSet, bubble::complexity);

    // Bends go for the edges laid out here; those of an ancestor's other edges stay.
    clearEdgeBends(result, graph);
    relativePosition.assign(tree.size(), Vector<double, 5>());
    computeRelativePosition();
    calcLayout();
    relativePosition.clear();
    return true;
  }

private:
  // Children before parents: every node's bubble around its children's, and where each child's
  // bubble lies in it.
  void computeRelativePosition() {
    const int n = tree.size();
    std::vector<double> bubble(n, 0); // radius of each node's bubble
    std::vector<double> radius, working, angle;
    std::vector<int> slots;
    std::vector<Circle<double>> circles;
    for (int i = n; i-- > 0;) {
      Vector<double, 5> &rel = relativePosition[i];
      rel.fill(0);
      const Size size = nodeSize->getNodeValue(tree.nodes[i]);
      const double w = size.getW(), h = size.getH();
      double rho = 0.5 * std::sqrt(w * w + h * h);
      if (tree.isLeaf(i)) {
        rel[4] = rho;
        bubble[i] = rho;
        continue;
      }
      if (rho < 0.00001)
        rho = 1;
      const int first = tree.firstChild(i), k = tree.nbChildren(i), m = k + 1;
      radius.assign(m, 0);
      radius[0] = i == 0 ? 0 : 1;
      for (int s = 1; s < m; ++s)
        radius[s] = bubble[first + s - 1];
      double total = 0;
      for (double r : radius)
        total += r;
      angle.assign(m, 0);
      double gap = 0;
      if (!(total > 0)) {
        // Nothing has a size: the slots share the circle equally.
        gap = TWO_PI / m;
      } else if (complexity) {
        int largest = 0;
        for (int s = 1; s < m; ++s)
          if (radius[s] > radius[largest])
            largest = s;
        const double most = radius[largest];
        working = radius;
        if (most > total / 2) {
          // The largest bubble gets exactly half of the circle.
          const double f = total - most <= 0.00001 ? 1 : most / (total - most);
          for (int s = 0; s < m; ++s)
            if (s != largest)
              working[s] *= f;
          total = 2 * most;
        }
        for (int s = 0; s < m; ++s)
          angle[s] = working[s] * TWO_PI / total;
      } else {
        double rest = TWO_PI;
        slots.resize(m);
        for (int s = 0; s < m; ++s)
          slots[s] = s;
        std::stable_sort(slots.begin(), slots.end(), greaterRadius{&radius});
        int stopped = -1;
        for (int j = 0; j < m; ++j) {
          const int slot = slots[j];
          const double r = radius[slot];
          if (!(total > 0)) {
            // Only bubbles of radius 0 are left: no angle, the rest is spread as the gap.
            angle[slot] = 0;
            continue;
          }
          const double least = 2 * std::asin(r / (r + rho));
          if (r * rest / total <= least) {
            stopped = j;
            break;
          }
          angle[slot] = least;
          total -= r;
          rest -= least;
        }
        if (stopped == -1)
          gap = rest / m;
        else
          for (int j = stopped; j < m; ++j)
            angle[slots[j]] = rest * radius[slots[j]] / total;
      }
      circles.resize(m);
      double theta = 0;
      for (int s = 0; s < m; ++s) {
        if (s > 0)
          theta += (angle[s - 1] + angle[s]) / 2 + gap;
        const double chord = std::fabs(std::sin(angle[s])) <= 0.00001 ? 0 : radius[s] / std::sin(angle[s] / 2);
        const double d = std::max(rho + radius[s], chord);
        circles[s] = Circle<double>(std::cos(theta) * d, std::sin(theta) * d, radius[s]);
      }
      const Circle<double> e = enclosingCircle<double>(circles);
      rel[2] = -e[0];
      rel[3] = -e[1];
      rel[4] = std::sqrt(std::max(0.0, e.radius * e.radius - e[1] * e[1])) - std::fabs(e[0]);
      for (int s = 1; s < m; ++s) {
        relativePosition[first + s - 1][0] = circles[s][0] - e[0];
        relativePosition[first + s - 1][1] = circles[s][1] - e[1];
      }
      bubble[i] = e.radius;
    }
  }

  // Parents before children: each bubble turned so that its entry faces the parent.
  void calcLayout() {
    const int n = tree.size();
    // Centre of each node's bubble and its parent's position, in the drawing.
    std::vector<double> centreX(n, 0), centreY(n, 0), fatherX(n, 0), fatherY(n, 0);
    result->setNodeValue(tree.nodes[0], Coord(0, 0, 0));
    for (int c = tree.firstChild(0); c < tree.endChild(0); ++c) {
      centreX[c] = relativePosition[c][0] - relativePosition[0][2];
      centreY[c] = relativePosition[c][1] - relativePosition[0][3];
    }
    std::vector<Coord> bend(1);
    for (int i = 1; i < n; ++i) {
      const Vector<double, 5> &rel = relativePosition[i];
      const double px = centreX[i], py = centreY[i];
      const double sx = rel[2], sy = rel[3];
      const double ax = sx + rel[4], ay = sy;
      // The turn that carries the entry direction onto the direction of the parent; none when
      // either is undefined.
      double ux = fatherX[i] - px, uy = fatherY[i] - py, bx = ax, by = ay;
      double cosT = 1, sinT = 0;
      if (toUnit(ux, uy) && toUnit(bx, by)) {
        cosT = ux * bx + uy * by;
        sinT = ux * by - uy * bx;
      }
      auto turnX = [&](double x, double y) { return cosT * x + sinT * y; };
      auto turnY = [&](double x, double y) { return -sinT * x + cosT * y; };
      const double qx = px + turnX(sx, sy), qy = py + turnY(sx, sy);
      result->setNodeValue(tree.nodes[i], Coord(static_cast<float>(qx), static_cast<float>(qy), 0));
      if (tree.isLeaf(i))
        continue;
      const double entryX = px + turnX(ax, ay), entryY = py + turnY(ax, ay);
      double vx = qx - entryX, vy = qy - entryY, wx = fatherX[i] - entryX, wy = fatherY[i] - entryY;
      if (toUnit(vx, vy) && toUnit(wx, wy) && 1 - std::fabs(vx * wx + vy * wy) > 0.001) {
        bend[0] = Coord(static_cast<float>(entryX), static_cast<float>(entryY), 0);
        OwnedIterator<edge> in(graph->getIncomingEdges(tree.nodes[i]));
        result->setEdgeValue(in->next(), bend);
      }
      for (int c = tree.firstChild(i); c < tree.endChild(i); ++c) {
        centreX[c] = px + turnX(relativePosition[c][0], relativePosition[c][1]);
        centreY[c] = py + turnY(relativePosition[c][0], relativePosition[c][1]);
        fatherX[c] = qx;
        fatherY[c] = qy;
      }
    }
  }

  SizeProperty *nodeSize;
  bool complexity;
  RootedTree tree;
  // By tree number, in the node's own frame: [0], [1] its bubble's centre from its parent's
  // bubble's centre; [2], [3] the node from its bubble's centre; [4] for an inner node the
  // distance from the node to where the edge from its parent enters the bubble, for a leaf its
  // radius.
  std::vector<Vector<double, 5>> relativePosition;
};

LAYOUTPLUGINOFGROUP(BubbleTree, "Bubble Tree", "", "16/05/2003", "Stable", "1", "1", "Tree")
