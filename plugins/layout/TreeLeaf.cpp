// "Tree Leaf": the leaves of a rooted tree side by side at x = 2, 4, 6, ... in depth-first order,
// every inner node at the integer middle (truncated) of its children's least and greatest x, and
// 2 units down per depth (the root at y = 0). Every node of the graph gets the size (1, 1, 1) and
// every edge (0.125, 0.125, 0.5) in the graph's own "viewSize"; bends are left as they are.
// No parameter. Time O(n); no walk recurses over the depth.
#include <string>
#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/SizeProperty.h>

#include "RootedTree.h"
#include "TreeTools.h"

using namespace obx;

class TreeLeaf : public LayoutAlgorithm {
public:
  explicit TreeLeaf(const PropertyContext &context) : LayoutAlgorithm(context) {}
  ~TreeLeaf() override {}

  bool check(std::string &error) override { return checkIsTree(graph, error); }

  bool run() override {
    SizeProperty *sizes = graph->getLocalProperty<SizeProperty>("viewSize");
    sizes->setAllNodeValue(Size(1, 1, 1));
    sizes->setAllEdgeValue(Size(0.125f, 0.125f, 0.5f));
    RootedTree tree;
    // check refuses the graphs that fail here; nothing is placed for them.
    if (!tree.build(graph, searchRoot(graph)))
      return true;
    const int n = tree.size();
    std::vector<int> x(n, 0);
    int counter = 0;
    for (int i : tree.preorder())
      if (tree.isLeaf(i)) {
        counter += 2;
        x[i] = counter;
      }
    // Children before their parent.
    for (int i = n; i-- > 0;) {
      if (tree.isLeaf(i))
        continue;
      int least = x[tree.firstChild(i)], greatest = least;
      for (int c = tree.firstChild(i) + 1; c < tree.endChild(i); ++c) {
        least = std::min(least, x[c]);
        greatest = std::max(greatest, x[c]);
      }
      x[i] = (least + greatest) / 2;
    }
    for (int i = 0; i < n; ++i)
      result->setNodeValue(tree.nodes[i], Coord(static_cast<float>(x[i]), static_cast<float>(-2 * tree.depth[i]), 0));
    return true;
  }
};

LAYOUTPLUGINOFGROUP(TreeLeaf, "Tree Leaf", "", "01/12/1999", "ok", "1", "0", "Tree")
