// "Dendrogram": a rooted tree with its leaves flush on one line. The leaves stand side by side in
// depth-first order, each taking its width plus 1; every inner node is centred between the
// outermost of its children, and a node wider than its children's span pushes its subtree so that
// its box (with half a unit either side) starts no earlier than the span given to it. Every child
// lies 2 beyond its parent, box to box; then every leaf moves out so that the far sides of all
// leaves meet one line. Every edge between ends of different oriented x gets two bends, midway in
// the gap of 2 below the parent; straight edges keep the bends they had.
//
// Parameter: "Orientation" (the depth grows towards -y, +y, -x or +x; "up to down" without an
// entry). Sizes come from the "viewSize" the graph sees. A tree of one node stands at y = 0.
// Time O(n); every walk is iterative.
#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/SizeProperty.h>

#include "DatasetTools.h"
#include "EdgeTools.h"
#include "OrientableLayout.h"
#include "OrientableSizeProxy.h"
#include "RootedTree.h"
#include "TreeTools.h"

using namespace obx;

class Dendrogram : public LayoutAlgorithm {
public:
  explicit Dendrogram(const PropertyContext &context) : LayoutAlgorithm(context) {
    declare(layoutParameters::orientationChoice);
  }
  ~Dendrogram() override {}

  bool check(std::string &error) override { return checkIsTree(graph, error); }

  bool run() override {
    // check refuses the graphs that fail here; nothing is written for them.
    if (!tree.build(graph, searchRoot(graph)))
      return true;
    const orientationType mask = getMask(dataSet);
    OrientableLayout orientedLayout(result, mask);
    // Sizes are only read: the ones the graph sees, inherited ones included.
    OrientableSizeProxy orientedSizes(graph->getProperty<SizeProperty>("viewSize"), mask);
    const int n = tree.size();
    width.resize(n);
    height.resize(n);
    for (int i = 0; i < n; ++i) {
      const OrientableSize s = orientedSizes.getNodeValue(tree.nodes[i]);
      width[i] = s.getW();
      height[i] = s.getH();
    }
    x.assign(n, 0);
    y.assign(n, 0);
    subtreeShift.assign(n, 0);
    setAllNodesCoordX(0, 0);
    shiftAllNodes();
    setAllNodesCoordY();
    for (int i = 0; i < n; ++i)
      orientedLayout.setNodeValue(tree.nodes[i], orientedLayout.createCoord(x[i], y[i], 0));
    setOrthogonalEdge(&orientedLayout, &orientedSizes, graph, 2.0f);
    return true;
  }

  // Nothing is kept between runs.
  void reset() {}

private:
  // Preliminary x of the subtree of `top` starting at offset; answers where the next subtree to
  // the right may start. Depth first, with an explicit stack.
  float setAllNodesCoordX(int top, float offset) {
    struct Frame {
      int v;
      int next; // next child
      float offset;
      float end;
    };
    std::vector<Frame> stack;
    stack.push_back({top, tree.firstChild(top), offset, offset});
    float answer = 0;
    while (!stack.empty()) {
      Frame &f = stack.back();
      if (f.next < tree.endChild(f.v)) {
        const int c = f.next++;
        const float start = f.end;
        stack.push_back({c, tree.firstChild(c), start, start});
        continue;
      }
      const int v = f.v;
      float end = f.end;
      const float start = f.offset;
      const float boxWidth = width[v] + 1;
      float centre;
      if (tree.isLeaf(v)) {
        end = start + boxWidth;
        centre = start + (end - start) * 0.5f;
      } else
        centre = computeFatherXPosition(v);
      const float push = std::max(0.0f, start - (centre - boxWidth * 0.5f));
      const float overhang = std::max(0.0f, (centre + boxWidth * 0.5f) - end);
      subtreeShift[v] = push;
      x[v] = centre;
      y[v] = 0;
      answer = end + overhang + push;
      stack.pop_back();
      if (!stack.empty())
        stack.back().end = answer;
    }
    return answer;
  }

  // The middle of the outermost children, each with its pending push.
  float computeFatherXPosition(int v) const {
    float low = FLT_MAX, high = -FLT_MAX;
    for (int c = tree.firstChild(v); c < tree.endChild(v); ++c) {
      const float at = x[c] + subtreeShift[c];
      low = std::min(low, at);
      high = std::max(high, at);
    }
    return (low + high) * 0.5f;
  }

  // Every node moves by its own push and all its ancestors'.
  void shiftAllNodes() {
    const int n = tree.size();
    std::vector<float> total(n, 0);
    for (int i = 0; i < n; ++i) {
      total[i] = (i == 0 ? 0.0f : total[tree.parent[i]]) + subtreeShift[i];
      x[i] = x[i] + total[i];
    }
  }

  // Every child 2 beyond its parent, box to box; then the leaves out to the line of the farthest.
  void setAllNodesCoordY() {
    float leafY = -FLT_MAX, leafHalfHeight = -FLT_MAX;
    const int n = tree.size();
    for (int i = 1; i < n; ++i) {
      const int p = tree.parent[i];
      y[i] = height[i] * 0.5f + (height[p] * 0.5f + y[p] + 2.0f);
      if (tree.isLeaf(i)) {
        leafHalfHeight = std::max(leafHalfHeight, height[i] * 0.5f);
        leafY = std::max(leafY, y[i]);
      }
    }
    if (n == 1) // a lone root has no line to meet: it stays at 0
      return;
    for (int i = 1; i < n; ++i)
      if (tree.isLeaf(i))
        y[i] = leafY + leafHalfHeight - height[i] * 0.5f;
  }

  RootedTree tree;
  // Per-run tables by tree number, oriented.
  std::vector<float> width, height;
  std::vector<float> x, y;
  std::vector<float> subtreeShift;
};

LAYOUTPLUGINOFGROUP(Dendrogram, "Dendrogram", "", "03/12/04", "ok", "1", "0", "Tree")
