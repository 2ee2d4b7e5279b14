// "Squarified Tree Map": a rooted tree as nested rectangles kept close to squares (Bruls, Huizing
// and van Wijk, 2000). The root covers a rectangle 1024 high and 1024 x "Aspect Ratio" wide; the
// rectangle of an inner node is filled with its children, heaviest first, in rows laid across the
// shorter side of the space left, each row taking children while that improves its worst aspect
// ratio (and always at least one). A leaf weighs its value in the measure (0, or a value that is
// not a finite number, weighs 1); an inner node the sum of its children. Every node stands at the
// centre of its rectangle, sized to it in the graph's own "viewSize", at z = 150 per level below
// the root (its children at 300). With "Texture?" every node gets the textured border square
// glyph (101) in the graph's own "viewShape", and a node whose glyph has a border keeps that
// border free inside its rectangle. Bends are left as they are.
//
// Parameters: "Aspect Ratio" (float, 1) and "Texture?" (bool, false); the measure is the entry
// "property" when the parameter set holds one, else the "viewMetric" the graph sees; a ratio that is
// not a finite number counts as 1. check refuses a missing measure, a graph that is not a rooted
// tree, a negative value, and a ratio too large for a finite drawing ("\"Aspect Ratio\" is too
// large for a finite drawing of this graph, got 3e+38"), in that order.
//
// Time O(sum of k log k) over the nodes' child counts k; single precision; no walk recurses over
// the depth.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/DrawingTools.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutParameters.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/TreeTest.h>

#include "RootedTree.h"
#include "TreeTools.h"

using namespace obx;

namespace {

const int TEXTUREDGLYPHID = 101;

typedef std::pair<int, float> Item; // (tree number, weight)

bool isGreater(const Item &a, const Item &b) { return a.second > b.second; }

namespace treeMap {
constexpr ParameterDescriptor<float> aspectRatio("Aspect Ratio", "1");
constexpr ParameterDescriptor<bool> texture("Texture?", "false");
// The weights, read without being declared: the graph's "viewMetric" without an entry; an entry
// holding no measure leaves none, which check refuses.
constexpr ParameterDescriptor<DoubleProperty> measure =
    ParameterDescriptor<DoubleProperty>("property", "viewMetric").readingNoneFromEmptyEntry();
} // namespace treeMap

} // namespace

class SquarifiedTreeMap : public LayoutAlgorithm {
public:
  explicit SquarifiedTreeMap(const PropertyContext &context)
      : LayoutAlgorithm(context), metric(nullptr), sizes(nullptr), glyphs(nullptr) {
    declare(treeMap::aspectRatio);
    declare(treeMap::texture);
  }
  ~SquarifiedTreeMap() override {}

  bool check(std::string &error) override {
    metric = parameter(dataSet, treeMap::measure, graph);
    if (metric == nullptr) {
      error = "Metric is not valid";
      return false;
    }
    if (!TreeTest::isTree(graph)) {
      error = "The Graph must be a Tree";
      return false;
    }
    if (!verifyMetricIsPositive()) {
      error = "Graph's nodes must have positive metric";
      return false;
    }
    // The root's width is 1024 times the ratio, and every other rectangle lies inside the root's.
    error = "";
    return layoutParameters::checkSpacing(treeMap::aspectRatio.name, aspectRatio(), 1024, error);
  }

  bool run() override {
    const float aspect = aspectRatio();
    const bool texture = parameter(dataSet, treeMap::texture);
    // check sets the measure; a run without it has nothing to weigh.
    if (metric == nullptr || !tree.build(graph, searchRoot(graph)))
      return true;
    sizes = graph->getLocalProperty<SizeProperty>("viewSize");
    // The glyph ids are only read unless every node gets the textured one: then they go into the
    // graph's own "viewShape". Without any "viewShape" no node has a border.
    if (texture) {
      glyphs = graph->getLocalProperty<IntegerProperty>("viewShape");
      glyphs->setAllNodeValue(TEXTUREDGLYPHID);
    } else
      glyphs = dynamic_cast<IntegerProperty *>(graph->getProperty("viewShape"));

    RectangleArea area(0, 0, 1024 * aspect, 1024);
    initializeMapSum();
    result->setNodeValue(tree.nodes[0], area.getCenterCoord());
    sizes->setNodeValue(tree.nodes[0], area.getSize());
    squarify(area);
    return true;
  }

private:
  /// The ratio of the set; one that is not a finite number counts as 1.
  float aspectRatio() const {
    const float aspect = parameter(dataSet, treeMap::aspectRatio);
    return std::isfinite(aspect) ? aspect : 1;
  }

  bool verifyMetricIsPositive() const {
    node n;
    forEach(n, graph->getAllNodes()) {
      if (metric->getNodeValue(n) < 0)
        return false;
    }
    return true;
  }

  // Children before parents: a leaf weighs its value, an inner node the sum of its children.
  void initializeMapSum() {
    const int n = tree.size();
    weight.assign(n, 0);
    for (int i = n; i-- > 0;) {
      if (tree.isLeaf(i)) {
        const float v = static_cast<float>(metric->getNodeValue(tree.nodes[i]));
        weight[i] = (v == 0 || !std::isfinite(v)) ? 1.0f : v;
        continue;
      }
      float sum = 0;
      for (int c = tree.firstChild(i); c < tree.endChild(i); ++c)
        sum += weight[c];
      weight[i] = sum;
    }
  }

  static float findWorstRatio(float w1, float w2, float rowSum, RectangleArea strip) {
    float worst = 0;
    for (float w : {w1, w2}) {
      float r = strip.getVirtualWidth() / (strip.getVirtualHeight() * (w / rowSum));
      r = std::max(r, 1 / r);
      worst = std::max(worst, r);
    }
    return worst;
  }

  static void computeNewSpace(RectangleArea *area, float border) {
    area->getVirtualHeight() -= 2 * border;
    area->getVirtualWidth() -= 2 * border;
    area->getVirtualX() += border;
    area->getVirtualY() += border;
  }

  struct Pending {
    int node;
    RectangleArea area;
    int depth; // 1 at the root
  };

  // Every inner node's children in rows inside its rectangle, from the root down.
  void squarify(const RectangleArea &rootArea) {
    std::vector<Pending> stack;
    stack.push_back({0, rootArea, 1});
    std::vector<Item> items;
    while (!stack.empty()) {
      const Pending p = stack.back();
      stack.pop_back();
      RectangleArea area = p.area;
      if (glyphs != nullptr && isBorderedGlyph(glyphs->getNodeValue(tree.nodes[p.node])))
        computeNewSpace(&area, evaluateBorderSize(p.depth, area, 0));
      items.clear();
      for (int c = tree.firstChild(p.node); c < tree.endChild(p.node); ++c)
        items.emplace_back(c, weight[c]);
      std::stable_sort(items.begin(), items.end(), isGreater);
      float total = weight[p.node];
      size_t start = 0;
      while (start < items.size()) {
        area.setDirection(area.getWidth() <= area.getHeight() ? 1 : 0);
        float rowSum = 0, best = FLT_MAX, stripWidth = 0;
        RectangleArea strip = area;
        size_t end = start;
        for (size_t k = start; k < items.size(); ++k) {
          const float cand = rowSum + items[k].second;
          // The share of what is left; rounding in the running total must not push a row past
          // the area's end (nor divide by a total that cancelled to 0).
          const float share = total > 0 ? std::min(1.0f, cand / total) : 1.0f;
          const float candWidth = share * area.getVirtualWidth();
          RectangleArea candStrip = area;
          candStrip.getVirtualWidth() = candWidth;
          const float worst = findWorstRatio(items[start].second, items[k].second, cand, candStrip);
          // An equal ratio closes the row too; but every row takes its first item, even one whose
          // ratio is infinite (an area of no width), so that the rows always advance.
          if (k > start && worst >= best)
            break;
          rowSum = cand;
          stripWidth = candWidth;
          strip = candStrip;
          best = worst;
          end = k + 1;
        }
        layRow(items, start, end, p.depth + 1, strip, rowSum, stack);
        area.getVirtualX() += stripWidth;
        area.getVirtualWidth() -= stripWidth;
        total -= rowSum;
        start = end;
      }
    }
  }

  void layRow(const std::vector<Item> &items, size_t first, size_t end, int depth, RectangleArea strip, float rowSum,
              std::vector<Pending> &stack) {
    const float h = strip.getVirtualHeight();
    for (size_t k = first; k < end; ++k) {
      const int i = items[k].first;
      RectangleArea itemArea = strip;
      itemArea.getVirtualHeight() = (items[k].second / rowSum) * h;
      Coord centre = itemArea.getCenterCoord();
      centre.setZ(static_cast<float>(depth * 150));
      result->setNodeValue(tree.nodes[i], centre);
      sizes->setNodeValue(tree.nodes[i], itemArea.getSize());
      if (!tree.isLeaf(i))
        stack.push_back({i, itemArea, depth});
      strip.getVirtualY() += itemArea.getVirtualHeight();
    }
  }

  DoubleProperty *metric;    // set by check
  SizeProperty *sizes;       // the graph's own "viewSize"
  IntegerProperty *glyphs;   // the glyph ids the graph sees, or null
  RootedTree tree;
  std::vector<float> weight; // by tree number
};

LAYOUTPLUGINOFGROUP(SquarifiedTreeMap, "Squarified Tree Map", "", "03/11/2004", "ok", "1", "0", "Tree")
