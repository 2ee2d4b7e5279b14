// "Tree Map (Shneiderman)": a rooted tree as nested rectangles by slice and dice (Shneiderman,
// 1992). The root covers the square 0 .. 1024 on x and y; the rectangle of an inner node, less a
// margin of 1 on its low-x and low-y sides, is cut into strips for its children in proportion to
// their weights, along x at even depths and along y at odd ones. Every node stands at the centre
// of its rectangle, sized to it (depth 1) in the graph's own "viewSize", at z = 1 for the root and
// 4 more per depth. A leaf weighs its value in the "viewMetric" the graph sees when that value is
// a number above 0 (and finite), else 1; an inner node weighs the sum of its children. Bends are
// left as they are. No parameter. Time O(n); no walk recurses over the depth.
//
// A rectangle less than 1 wide (or high) has no room for the margin: the margin is then its whole
// width (or height) and its children are 0 wide (or high) at its far side, so that no rectangle
// turns inside out or leaves its parent (deep chains and parents of thousands of children reach
// such strips). Rectangles of at least 1 by 1 are cut as above.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/SizeProperty.h>

#include "RootedTree.h"
#include "TreeTools.h"

using namespace obx;

class TreeMap : public LayoutAlgorithm {
public:
  explicit TreeMap(const PropertyContext &context) : LayoutAlgorithm(context), sizes(nullptr), metric(nullptr) {}
  ~TreeMap() override {}

  bool check(std::string &error) override { return checkIsTree(graph, error); }

  bool run() override {
    metric = graph->getProperty<DoubleProperty>("viewMetric");
    sizes = graph->getLocalProperty<SizeProperty>("viewSize");
    // check refuses the graphs that fail here; nothing is placed for them.
    if (!tree.build(graph, searchRoot(graph)))
      return true;
    initVal();
    dfsPlacement();
    weight.clear();
    return true;
  }

private:
  // Weights, children before their parent; an inner node sums its children in their order.
  void initVal() {
    const int n = tree.size();
    weight.assign(n, 0);
    for (int i = n; i-- > 0;) {
      if (tree.isLeaf(i)) {
        const double v = metric->getNodeValue(tree.nodes[i]);
        weight[i] = v > 0 && std::isfinite(v) ? v : 1;
        continue;
      }
      double sum = 0;
      for (int c = tree.firstChild(i); c < tree.endChild(i); ++c)
        sum += weight[c];
      weight[i] = sum;
    }
  }

  // Rectangles, parents before their children.
  void dfsPlacement() {
    struct Box {
      double x, y, w, h;
      int z;
      bool alongX;
    };
    const int n = tree.size();
    std::vector<Box> box(n);
    box[0] = {0, 0, 1024, 1024, 1, true};
    for (int i = 0; i < n; ++i) {
      const Box b = box[i];
      result->setNodeValue(tree.nodes[i], Coord(static_cast<float>(b.x + 0.5 * b.w), static_cast<float>(b.y + 0.5 * b.h),
                                                static_cast<float>(b.z)));
      sizes->setNodeValue(tree.nodes[i], Size(static_cast<float>(b.w), static_cast<float>(b.h), 1));
      if (tree.isLeaf(i))
        continue;
      const double marginX = std::min(1.0, b.w), marginY = std::min(1.0, b.h);
      if (b.alongX) {
        const double step = (b.w - marginX) / weight[i];
        double cx = b.x + marginX;
        for (int c = tree.firstChild(i); c < tree.endChild(i); ++c) {
          box[c] = {cx, b.y + marginY, step * weight[c], b.h - marginY, b.z + 4, false};
          cx += step * weight[c];
        }
      } else {
        const double step = (b.h - marginY) / weight[i];
        double cy = b.y + marginY;
        for (int c = tree.firstChild(i); c < tree.endChild(i); ++c) {
          box[c] = {b.x + marginX, cy, b.w - marginX, step * weight[c], b.z + 4, true};
          cy += step * weight[c];
        }
      }
    }
  }

  SizeProperty *sizes;
  DoubleProperty *metric;
  RootedTree tree;
  std::vector<double> weight; // by tree number
};

LAYOUTPLUGINOFGROUP(TreeMap, "Tree Map (Shneiderman)", "", "01/12/1999", "ok", "1", "0", "Tree")
