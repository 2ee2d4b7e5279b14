// "Cone Tree": a rooted tree in three dimensions. Every inner node stands above the centre of the
// smallest circle, in the x-z plane, that holds the discs of its children's subtrees laid side by
// side on a ring (a cone tree after Robertson, Mackinlay and Card, with discs sized by subtree);
// the depths are slabs stacked downwards along y, each as thick as its tallest node, the root at
// the origin. A leaf's disc has half the diagonal of its width x depth footprint as radius.
//
// Parameters: "nodeSize" (a size property, by default the graph's "viewSize") and "orientation"
// ("vertical" or "horizontal"; a run without the entry draws vertically, any other text too).
// The horizontal drawing is the vertical one drawn with width and height exchanged and turned:
// (x, y, z) becomes (-y, x, z), so the tree grows towards +x; the sizes are given back unchanged.
// Every edge of the laid-out graph ends with no bends.
//
// The ring radius is the largest radius that any pair of children on it asks for; the pair search
// skips the pairs that cannot beat the largest found (PairSearch), which makes a star of k leaves
// O(k log k) instead of O(k^2). Each smallest enclosing circle consumes draws of the shared random
// generator. No walk recurses over the depth.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <ombrix/Circle.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphTools.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringCollection.h>

#include "DatasetTools.h"
#include "EdgeTools.h"
#include "RootedTree.h"
#include "TreeTools.h"

using namespace obx;

// The smallest radius of a ring on which a disc of radius r1 in direction a1 and a disc of radius
// r2 in direction a2 (radians) do not overlap: the sum of the radii over the chord between the two
// directions on the unit circle. Single precision.
float minRadius(float r1, float a1, float r2, float a2) {
  const float dx = std::cos(a1) - std::cos(a2);
  const float dy = std::sin(a1) - std::sin(a2);
  return std::sqrt((r1 + r2) * (r1 + r2) / (dx * dx + dy * dy));
}

// The largest ring radius that any pair of discs asks for (minRadius over every pair j < m, single
// precision), the discs standing side by side on a ring of radius R: consecutive ones at angles
// (r[j-1] + r[j]) / R apart, all within one turn. The answer is the one of the search over every
// pair, bit for bit (a maximum does not depend on the order of the pairs); only pairs that cannot
// beat the largest radius found so far are skipped.
//
// A pair asks for (r1 + r2) / chord, where the chord 2 sin(d / 2) grows with the pair's angular
// distance d up to half a turn. Walking from each disc forwards around the ring over half a turn
// (every pair is within half a turn one way round), a segment tree over the radii bounds a whole
// run of discs at once: (r + the run's largest radius) over the chord to the run's nearest disc.
// The bound allows for the single-precision rounding of angles, cosines and sines (a chord is
// computed within 2e-6 of its exact value), so a pair whose computed radius could be larger is
// always computed. On a star of k equal discs each disc computes a couple of pairs: O(k log k)
// against k^2 / 2 pairs.
class PairSearch {
public:
  float largest(const double *radius, const std::vector<double> &angle, double ringRadius) {
    const int k = static_cast<int>(angle.size());
    // The bounds hold while a pair's squared radius sum stays a float: radii below 1e18.
    bool bounded = std::isfinite(ringRadius);
    for (int j = 0; j < k && bounded; ++j)
      bounded = radius[j] < 1e18 && std::isfinite(angle[j]);
    float rho = 0;
    auto pair = [&](int j, int m) {
      const float r = minRadius(static_cast<float>(radius[j]), static_cast<float>(angle[j]), static_cast<float>(radius[m]),
                                static_cast<float>(angle[m]));
      if (r > rho) // two discs of radius 0 in one direction ask for nothing (0 / 0)
        rho = r;
    };
    if (k <= SMALL || !bounded) {
      for (int j = 0; j < k; ++j)
        for (int m = j + 1; m < k; ++m)
          pair(j, m);
      return rho;
    }
    // Neighbours first: they set the level that prunes the rest.
    for (int j = 0; j + 1 < k; ++j)
      pair(j, j + 1);
    pair(0, k - 1);

    // Positions 0 .. 2k-1 go round the ring twice: position t is disc t mod k, one turn further on
    // for t >= k.
    const double TURN = 6.283185307179586, HALF = 3.141592653589793;
    auto at = [&](int t) { return t < k ? angle[t] : angle[t - k] + TURN; };
    leaves = 1;
    while (leaves < 2 * k)
      leaves *= 2;
    largestRadius.assign(2 * leaves, 0);
    for (int t = 0; t < 2 * k; ++t)
      largestRadius[leaves + t] = radius[t % k];
    for (int v = leaves - 1; v > 0; --v)
      largestRadius[v] = std::max(largestRadius[2 * v], largestRadius[2 * v + 1]);

    int end = 1; // first position past half a turn from disc j (or j + k)
    for (int j = 0; j < k; ++j) {
      end = std::max(end, j + 1);
      while (end < j + k && at(end) - angle[j] <= HALF + 1e-9)
        ++end;
      // Segment tree nodes over [j + 1, end), nearest first.
      stack.clear();
      stack.push_back({1, 0, leaves});
      while (!stack.empty()) {
        const Span v = stack.back();
        stack.pop_back();
        const int lo = std::max(v.lo, j + 1), hi = std::min(v.hi, end);
        if (lo >= hi)
          continue;
        const double chord = 2 * std::sin(0.5 * (at(lo) - angle[j])) * (1 - 1e-6) - 2e-6;
        if (chord > 0 && (radius[j] + largestRadius[v.node]) * (1 + 1e-6) / chord <= rho)
          continue;
        if (v.hi - v.lo == 1) {
          const int m = v.lo % k;
          pair(std::min(j, m), std::max(j, m));
          continue;
        }
        const int mid = (v.lo + v.hi) / 2;
        stack.push_back({2 * v.node + 1, mid, v.hi});
        stack.push_back({2 * v.node, v.lo, mid});
      }
    }
    return rho;
  }

private:
  static constexpr int SMALL = 32; // up to this many discs, every pair is computed
  struct Span {
    int node, lo, hi;
  };
  int leaves = 0;
  std::vector<double> largestRadius; // segment tree: 1 is the root, leaves from `leaves` on
  std::vector<Span> stack;
};

class ConeTreeExtended : public LayoutAlgorithm {
public:
  explicit ConeTreeExtended(const PropertyContext &context) : LayoutAlgorithm(context), nodeSize(nullptr) {
    declare(layoutParameters::nodeSize);
    declare(layoutParameters::orientation);
  }
  ~ConeTreeExtended() override {}

  bool check(std::string &error) override { return checkIsTree(graph, error); }

  bool run() override {
    // An entry of another type or a null property counts as absent.
    nodeSize = parameter(dataSet, layoutParameters::nodeSize, graph);
    const std::string orientation = parameter(dataSet, layoutParameters::orientation).getCurrentString();
    node root;
    getSource(graph, root);
    // check refuses the graphs that fail here; nothing is written for them.
    if (nodeSize == nullptr || !tree.build(graph, root))
      return true;
    const bool horizontal = orientation == "horizontal";
    if (horizontal)
      swapWidthAndHeight();

    // Bends go for the edges laid out here; those of an ancestor's other edges stay.
    clearEdgeBends(result, graph);

    std::vector<double> offsetX, offsetZ;
    treePlace3D(offsetX, offsetZ);
    computeYCoodinates();
    calcLayout(offsetX, offsetZ);

    if (horizontal) {
      swapWidthAndHeight();
      OwnedIterator<node> itN(graph->getAllNodes());
      while (itN->hasNext()) {
        node n = itN->next();
        const Coord c = result->getNodeValue(n);
        result->setNodeValue(n, Coord(-c.getY(), c.getX(), c.getZ()));
      }
    }
    return true;
  }

private:
  void swapWidthAndHeight() {
    OwnedIterator<node> itN(graph->getAllNodes());
    while (itN->hasNext()) {
      node n = itN->next();
      const Size s = nodeSize->getNodeValue(n);
      nodeSize->setNodeValue(n, Size(s.getH(), s.getW(), s.getD()));
    }
  }

  // Every node's offset from the point below which its parent centres its children, children's
  // subtrees before their parent; the disc radius of every subtree.
  void treePlace3D(std::vector<double> &offsetX, std::vector<double> &offsetZ) {
    const int n = tree.size();
    offsetX.assign(n, 0);
    offsetZ.assign(n, 0);
    std::vector<double> radius(n, 0);
    std::vector<double> angle;
    std::vector<Circle<float>> circles;
    for (int i = n; i-- > 0;) {
      const int first = tree.firstChild(i), end = tree.endChild(i), k = end - first;
      if (k == 0) {
        const Size s = nodeSize->getNodeValue(tree.nodes[i]);
        const double w = s.getW(), d = s.getD();
        radius[i] = 0.5 * std::sqrt(w * w + d * d);
        continue;
      }
      if (k == 1) {
        radius[i] = radius[first];
        continue;
      }
      double sum = 0;
      for (int c = first; c < end; ++c)
        sum += 2 * radius[c];
      const double ringRadius = sum / 6.283185307179586;
      if (!(ringRadius > 0)) {
        // Discs of radius 0 all stand at their parent's centre: its disc has radius 0 too.
        radius[i] = 0;
        continue;
      }
      angle.assign(k, 0);
      for (int j = 1; j < k; ++j)
        angle[j] = angle[j - 1] + (radius[first + j - 1] + radius[first + j]) / ringRadius;
      float rho = pairSearch.largest(&radius[first], angle, ringRadius);
      if (rho == 0)
        rho = static_cast<float>(ringRadius);
      circles.clear();
      for (int j = 0; j < k; ++j)
        circles.emplace_back(static_cast<float>(std::cos(angle[j]) * rho),
                             static_cast<float>(std::sin(angle[j]) * rho), static_cast<float>(radius[first + j]));
      const Circle<float> enclosing = enclosingCircle<float>(circles);
      for (int j = 0; j < k; ++j) {
        offsetX[first + j] = std::cos(angle[j]) * rho - enclosing[0];
        offsetZ[first + j] = std::sin(angle[j]) * rho - enclosing[1];
      }
      radius[i] = enclosing.radius;
    }
  }

  // The tallest node of every depth, then the y of every depth's centre line below the root's.
  void computeYCoodinates() {
    layerSize.clear();
    yCoordinates.clear();
    for (int i = 0; i < tree.size(); ++i) {
      const size_t depth = static_cast<size_t>(tree.depth[i]);
      if (layerSize.size() < depth + 1)
        layerSize.push_back(0);
      const float h = nodeSize->getNodeValue(tree.nodes[i]).getH();
      if (h > layerSize[depth])
        layerSize[depth] = h;
    }
    yCoordinates.assign(layerSize.size(), 0);
    for (size_t i = 1; i < layerSize.size(); ++i)
      yCoordinates[i] = yCoordinates[i - 1] + 0.5f * layerSize[i - 1] + 0.5f * layerSize[i];
  }

  // Parents before children: each node at its parent's point plus its own offset.
  void calcLayout(const std::vector<double> &offsetX, const std::vector<double> &offsetZ) {
    const int n = tree.size();
    std::vector<double> x(n), z(n);
    for (int i = 0; i < n; ++i) {
      const double px = i == 0 ? 0 : x[tree.parent[i]], pz = i == 0 ? 0 : z[tree.parent[i]];
      x[i] = px + offsetX[i];
      z[i] = pz + offsetZ[i];
      result->setNodeValue(tree.nodes[i], Coord(static_cast<float>(x[i]), -yCoordinates[tree.depth[i]],
                                                static_cast<float>(z[i])));
    }
  }

  SizeProperty *nodeSize;
  PairSearch pairSearch;
  std::vector<float> layerSize;    // depth -> tallest node height
  std::vector<float> yCoordinates; // depth -> distance of its centre line below the root's
  RootedTree tree;
};

LAYOUTPLUGINOFGROUP(ConeTreeExtended, "Cone Tree", "", "01/04/2001", "Stable", "0", "1", "Tree")
