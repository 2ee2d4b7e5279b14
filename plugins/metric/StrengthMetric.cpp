// "Strength": how strongly the neighbourhoods of an edge's two ends overlap, and for every node
// the mean over its edges. For an edge u-v (directions ignored), U holds the neighbours of u other
// than v, V those of v other than u, W the common ones, each node once, and U and V then lose W:
//   value = (e(W) + ((e(U,W) + e(V,W)) + e(U,V)) + |W|)
//         / ((|W|(|U| + |V|) + |U||V|) + |W|(|W| - 1)/2 + (|W| + |U| + |V|)),
// 0 when U or V (before the removal) is empty or the denominator is at most 1e-5. e(A) counts the
// edges inside A, e(A,B) those between A and B, both by the neighbour occurrences that
// getAllNeighbours yields (a loop gives its node twice, parallel edges count each). A node gets
// the mean of its incident edges' values (a loop counts twice), 0 without edges. Membership is a
// mark per node on a snapshot of the neighbourhoods, and each count between two sets walks the
// smaller one. Time O(sum over edges of the degrees of the nodes around both ends); memory
// O(n + m). No parameters; accepts every graph. The clustering by strength runs it by name and
// reads the edge values.
#include <cstdint>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphSnapshot.h>
#include <ombrix/PropertyAlgorithm.h>

using namespace obx;

class StrengthMetric : public DoubleAlgorithm {
public:
  explicit StrengthMetric(const PropertyContext &context) : DoubleAlgorithm(context) {}
  ~StrengthMetric() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    const GraphSnapshot g(graph, GraphSnapshot::AllNeighbours, GraphSnapshot::WithEdges);
    snapshot = &g;
    mark.assign(g.nbNodes(), NONE);
    std::vector<double> edgeValue(g.nbEdges(), 0);
    for (unsigned e = 0; e < g.nbEdges(); ++e) {
      edgeValue[e] = getEdgeValue(g.source[e], g.target[e]);
      result->setEdgeValue(g.edges[e], edgeValue[e]);
    }
    for (unsigned v = 0; v < g.nbNodes(); ++v) {
      // The degree counts a loop twice, as the incidence list does.
      const unsigned degree = g.degree(v);
      double sum = 0;
      for (unsigned i = g.incStart[v]; i < g.incStart[v + 1]; ++i)
        sum += edgeValue[g.incEdge[i]];
      result->setNodeValue(g.nodes[v], degree == 0 ? 0 : sum / degree);
    }
    snapshot = nullptr;
    return true;
  }

  /// Number of edges inside a set: every neighbour occurrence in the set counts, halved.
  double e(const std::vector<unsigned> &set, unsigned char label) const {
    double count = 0;
    for (unsigned x : set)
      count += occurrences(x, label);
    return count * 0.5;
  }
  /// Number of edges between two disjoint sets, walking the smaller (b when both are as large).
  double e(const std::vector<unsigned> &a, unsigned char labelA, const std::vector<unsigned> &b,
           unsigned char labelB) const {
    const bool walkA = a.size() < b.size();
    const std::vector<unsigned> &walked = walkA ? a : b;
    const unsigned char other = walkA ? labelB : labelA;
    double count = 0;
    for (unsigned x : walked)
      count += occurrences(x, other);
    return count;
  }
  /// Density inside a set: 2 e(A) / (|A| (|A| - 1)), 0 below two nodes.
  double s(const std::vector<unsigned> &set, unsigned char label) const {
    const double n = static_cast<double>(set.size());
    return set.size() < 2 ? 0 : 2 * e(set, label) / (n * (n - 1));
  }
  /// Density between two sets: e(A,B) / (|B| |A|), 0 when either is empty.
  double s(const std::vector<unsigned> &a, unsigned char labelA, const std::vector<unsigned> &b,
           unsigned char labelB) const {
    if (a.empty() || b.empty())
      return 0;
    return e(a, labelA, b, labelB) / (static_cast<double>(b.size()) * static_cast<double>(a.size()));
  }

private:
  static constexpr unsigned char NONE = 0, IN_U = 1, IN_V = 2, IN_W = 3;

  unsigned occurrences(unsigned x, unsigned char label) const {
    unsigned count = 0;
    for (unsigned i = snapshot->incStart[x]; i < snapshot->incStart[x + 1]; ++i)
      count += mark[snapshot->neighbour[i]] == label;
    return count;
  }

  /// The value of the edge u -> v (local indices).
  double getEdgeValue(unsigned u, unsigned v) {
    const GraphSnapshot &g = *snapshot;
    // U or V empty gives 0: found at the first other neighbour, before any set is built (a hub's
    // edges to its leaves then cost nothing).
    if (!hasNeighbourBesides(u, v) || !hasNeighbourBesides(v, u))
      return 0;
    touched.clear();
    for (unsigned i = g.incStart[u]; i < g.incStart[u + 1]; ++i) {
      const unsigned x = g.neighbour[i];
      if (x != v && mark[x] == NONE) {
        mark[x] = IN_U;
        touched.push_back(x);
      }
    }
    for (unsigned i = g.incStart[v]; i < g.incStart[v + 1]; ++i) {
      const unsigned x = g.neighbour[i];
      if (x == u)
        continue;
      if (mark[x] == IN_U) {
        mark[x] = IN_W;
      } else if (mark[x] == NONE) {
        mark[x] = IN_V;
        touched.push_back(x);
      }
    }
    const double value = disjointSetsValue();
    for (unsigned x : touched)
      mark[x] = NONE;
    return value;
  }

  bool hasNeighbourBesides(unsigned x, unsigned other) const {
    const GraphSnapshot &g = *snapshot;
    for (unsigned i = g.incStart[x]; i < g.incStart[x + 1]; ++i)
      if (g.neighbour[i] != other)
        return true;
    return false;
  }

  double disjointSetsValue() {
    setU.clear();
    setV.clear();
    setW.clear();
    for (unsigned x : touched)
      (mark[x] == IN_U ? setU : mark[x] == IN_V ? setV : setW).push_back(x);
    const double numerator = e(setW, IN_W) +
                             ((e(setU, IN_U, setW, IN_W) + e(setV, IN_V, setW, IN_W)) + e(setU, IN_U, setV, IN_V)) +
                             static_cast<double>(setW.size());
    // 64-bit products: degrees of 65,536 and more would wrap 32 bits.
    const uint64_t u = setU.size(), v = setV.size(), w = setW.size();
    const double denominator = static_cast<double>(w * (u + v) + u * v) +
                               0.5 * static_cast<double>(w == 0 ? 0 : w * (w - 1)) + static_cast<double>(w + u + v);
    return denominator > 0.00001 ? numerator / denominator : 0;
  }

  const GraphSnapshot *snapshot = nullptr;
  std::vector<unsigned char> mark;
  std::vector<unsigned> touched, setU, setV, setW;
};

DOUBLEPLUGINOFGROUP(StrengthMetric, "Strength", "Dravon team", "26/02/2003", "Alpha", "1", "0", "Graph")
