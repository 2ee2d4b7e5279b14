// "Tree Radial": a rooted tree on concentric circles. The root stands at the origin, every node
// of depth d on the circle of radius d, and every subtree in a sector of its parent's in
// proportion to its number of leaves (from the measure "Leaf"), counter-clockwise from angle 0 in
// the children's order; the full turn is taken as 6.283. A node of depth d >= 1 passes on at most
// the sector 2 acos(d / (d + 1)) centred on its own angle, so that the subtrees below stay near
// it. Every node gets the size (0.5, 0.5, 0.5) in the graph's own "viewSize", or less, half its
// arc, when its sector is narrow. Bends are left as they are. No parameter.
// Time O(n) besides the leaf count; no walk recurses over the depth.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphTools.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/SizeProperty.h>

#include "RootedTree.h"
#include "TreeTools.h"

using namespace obx;

class TreeRadial : public LayoutAlgorithm {
public:
  explicit TreeRadial(const PropertyContext &context) : LayoutAlgorithm(context), leafCount(nullptr) {
    addDependency(typeid(DoubleAlgorithm).name(), "Leaf");
  }
  ~TreeRadial() override {}

  bool check(std::string &error) override { return checkIsTree(graph, error); }

  bool run() override {
    node root;
    getSource(graph, root);
    RootedTree tree;
    // check refuses the graphs that fail here; nothing is written for them.
    if (!tree.build(graph, root))
      return true;
    SizeProperty *sizes = graph->getLocalProperty<SizeProperty>("viewSize");
    sizes->setAllNodeValue(Size(0.5f, 0.5f, 0.5f));
    std::unique_ptr<DoubleProperty> counts(new DoubleProperty(graph));
    leafCount = counts.get();
    std::string explanation;
    graph->computeProperty("Leaf", leafCount, explanation);
    const int n = tree.size();
    // Every node counts at least its own leaf, whatever the measure answered.
    std::vector<double> leaves(n);
    for (int i = 0; i < n; ++i)
      leaves[i] = std::max(1.0, leafCount->getNodeValue(tree.nodes[i]));
    leafCount = nullptr;

    // The sector each node receives, parents before children.
    std::vector<double> from(n, 0), to(n, 0);
    result->setNodeValue(tree.nodes[0], Coord(static_cast<float>(0 * std::cos(3.1415)),
                                              static_cast<float>(0 * std::sin(3.1415)), 0));
    for (int i = 0; i < n; ++i) {
      const int d = tree.depth[i];
      double b = 0, c = 6.283;
      if (d > 0) {
        b = from[i];
        c = to[i];
        const double m = (b + c) * 0.5;
        const double alpha = std::acos(d / (d + 1.0));
        if (c - b > 2 * alpha) {
          b = m - alpha;
          c = m + alpha;
        }
        result->setNodeValue(tree.nodes[i], Coord(static_cast<float>(d * std::cos(m)),
                                                  static_cast<float>(d * std::sin(m)), 0));
      }
      if (tree.isLeaf(i))
        continue;
      const double step = (c - b) / leaves[i];
      double sum = 0;
      for (int r = tree.firstChild(i); r < tree.endChild(i); ++r) {
        from[r] = b + sum * step;
        to[r] = b + (sum + leaves[r]) * step;
        sum += leaves[r];
        // Half the child's arc on its own circle.
        const double s = (d + 1) * (to[r] - from[r]) * 0.5;
        if (s < 0.5)
          sizes->setNodeValue(tree.nodes[r], Size(static_cast<float>(s), static_cast<float>(s), static_cast<float>(s)));
      }
    }
    return true;
  }

private:
  DoubleProperty *leafCount; // each node's number of leaves, during a run
};

LAYOUTPLUGINOFGROUP(TreeRadial, "Tree Radial", "", "03/03/2001", "Ok", "1", "0", "Tree")
