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
// Time O(n + sum of k^2) over the nodes' child counts k: the ring radius is the largest radius
// that any pair of children on it asks for. Each smallest enclosing circle consumes draws of the
// shared random generator. No walk recurses over the depth.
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

class ConeTreeExtended : public LayoutAlgorithm {
public:
  explicit ConeTreeExtended(const PropertyContext &context) : LayoutAlgorithm(context), nodeSize(nullptr) {
    addNodeSizeAndOrientationParameters(this);
  }
  ~ConeTreeExtended() override {}

  bool check(std::string &error) override { return checkIsTree(graph, error); }

  bool run() override {
    // An entry of another type or a null property counts as absent.
    nodeSize = parameter<SizeProperty *>(dataSet, "nodeSize", graph);
    std::string orientation = "vertical";
    if (hasEntry<StringCollection>(dataSet, "orientation"))
      orientation = parameter<StringCollection>(dataSet, "orientation").getCurrentString();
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
      float rho = 0;
      for (int j = 0; j < k; ++j)
        for (int m = j + 1; m < k; ++m) {
          const float r = minRadius(static_cast<float>(radius[first + j]), static_cast<float>(angle[j]),
                                    static_cast<float>(radius[first + m]), static_cast<float>(angle[m]));
          if (r > rho) // two discs of radius 0 in one direction ask for nothing (0 / 0)
            rho = r;
        }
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
  std::vector<float> layerSize;    // depth -> tallest node height
  std::vector<float> yCoordinates; // depth -> distance of its centre line below the root's
  RootedTree tree;
};

LAYOUTPLUGINOFGROUP(ConeTreeExtended, "Cone Tree", "", "01/04/2001", "Stable", "0", "1", "Tree")
