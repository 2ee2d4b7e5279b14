// "Auto_sizing": every node becomes a cube whose side is half the distance from the node to its
// nearest other node in the "viewLayout" the graph sees (10 when it has no other node), so that
// neighbouring boxes do not overlap; an edge from S to T gets (|S| / 16, |T| / 16, |T| / 4), with
// |.| the Euclidean norm of the stored end sizes.
//
// Distances are computed in double from the float coordinates; of the other nodes, taken in node
// order, the first is taken without comparison and later ones only when strictly nearer. A
// distance that is not a finite number (a coordinate that is NaN or infinite) is left out of the
// search, and a node left with no distance at all gets 10, so every size is finite.
// Every node is compared with every other: time O(n^2 + m); memory O(n). No parameters; accepts
// every graph. The strength clustering runs it by name on graphs of fewer than 300 nodes.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <vector>

#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/SizeProperty.h>

using namespace obx;

namespace {
const double aloneDistance = 10;
const double nodeFactor = 0.5;
const float edgeWidthFactor = 0.0625f;
const float edgeDepthFactor = 0.25f;
} // namespace

class AutoSize : public SizeAlgorithm {
public:
  explicit AutoSize(const PropertyContext &context) : SizeAlgorithm(context) {}
  ~AutoSize() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    // Nothing in the run changes the layout: one look-up, one copy of the positions.
    LayoutProperty *layout = graph->getProperty<LayoutProperty>("viewLayout");
    std::vector<node> nodes;
    std::vector<std::array<double, 3>> positions;
    nodes.reserve(graph->nbNodes());
    positions.reserve(graph->nbNodes());
    node n;
    forEach(n, graph->getAllNodes()) {
      nodes.push_back(n);
      positions.push_back(position(layout->getNodeValue(n)));
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
      const float s = toFloat(nodeFactor * nearestDistance(positions, positions[i], i));
      result->setNodeValue(nodes[i], Size(s, s, s));
    }
    edge e;
    forEach(e, graph->getAllEdges()) {
      const float a = norm(result->getNodeValue(graph->getEdgeSource(e)));
      const float b = norm(result->getNodeValue(graph->getEdgeTarget(e)));
      result->setEdgeValue(e, Size(a * edgeWidthFactor, b * edgeWidthFactor, b * edgeDepthFactor));
    }
    return true;
  }

  /// The size of one node from the current layout; stores nothing.
  Size getNodeValue(node n) {
    LayoutProperty *layout = graph->getProperty<LayoutProperty>("viewLayout");
    std::vector<std::array<double, 3>> positions;
    size_t self = noPosition;
    node m;
    forEach(m, graph->getAllNodes()) {
      if (m == n)
        self = positions.size();
      positions.push_back(position(layout->getNodeValue(m)));
    }
    const float s = toFloat(nodeFactor * nearestDistance(positions, position(layout->getNodeValue(n)), self));
    return Size(s, s, s);
  }

private:
  static constexpr size_t noPosition = static_cast<size_t>(-1);

  static std::array<double, 3> position(const Coord &c) { return {double(c.getX()), double(c.getY()), double(c.getZ())}; }
  /// Distance from p to the nearest of the positions other than the one at self (noPosition when
  /// p is none of them), as described above.
  static double nearestDistance(const std::vector<std::array<double, 3>> &positions, const std::array<double, 3> &p,
                                size_t self) {
    bool found = false;
    double best = aloneDistance;
    for (size_t j = 0; j < positions.size(); ++j) {
      if (j == self)
        continue;
      const double dx = p[0] - positions[j][0], dy = p[1] - positions[j][1], dz = p[2] - positions[j][2];
      const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
      if (!std::isfinite(d))
        continue;
      if (!found || d < best) {
        best = d;
        found = true;
      }
    }
    return best;
  }
  static float norm(const Size &s) {
    const double w = s.getW(), h = s.getH(), d = s.getD();
    return toFloat(std::sqrt(w * w + h * h + d * d));
  }
  /// A finite double as a float; nodes at the far ends of the float range stay finite too.
  static float toFloat(double x) { return static_cast<float>(std::min(x, double(FLT_MAX))); }
};

SIZEPLUGIN(AutoSize, "Auto_sizing", "Dravon team", "04/05/2001", "0", "1", "0")
