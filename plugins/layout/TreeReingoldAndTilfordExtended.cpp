#include "TreeReingoldAndTilfordExtended.h"

#include <algorithm>
#include <cmath>

#include <ombrix/Graph.h>
#include <ombrix/GraphTools.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutParameters.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringCollection.h>
#include <ombrix/TreeOutlines.h>
#include <ombrix/TreeTest.h>

#include "EdgeTools.h"

using namespace obx;

namespace {
namespace tidyTree {
constexpr ParameterDescriptor<bool> orthogonal{
    "orthogonal", "true",
    ParameterHelp("bool", "This parameter enables to choose if the tree is drawn orthogonally or not")};
// The run draws horizontally without an "orientation" entry, although the collection lists
// "vertical" first; the help says so.
constexpr ParameterDescriptor<StringCollection> orientation = layoutParameters::orientation.runningWith("horizontal");
constexpr ParameterDescriptor<bool> boundingCircles{
    "bounding circles", "false",
    ParameterHelp("bool", "Indicates if the node bounding objects are boxes or bounding circles.")};
} // namespace tidyTree
} // namespace

LAYOUTPLUGINOFGROUP(TreeReingoldAndTilfordExtended, "Hierarchical Tree (R-T Extended)", "Dravon developers",
                    "06/11/2002", "Beta", "2", "0", "Tree")

TreeReingoldAndTilfordExtended::TreeReingoldAndTilfordExtended(const PropertyContext &context)
    : LayoutAlgorithm(context), nodeSize(nullptr), edgeLength(nullptr), orthogonal(false), useLength(false),
      layerSpacing(0), nodeSpacing(0) {
  // The run reads every value below through parameter(): these are the only defaults.
  declare(layoutParameters::nodeSize);
  declare(layoutParameters::edgeLength);
  declare(tidyTree::orthogonal);
  declare(layoutParameters::useEdgeLength);
  declare(tidyTree::orientation);
  declare(layoutParameters::layerSpacing);
  declare(layoutParameters::nodeSpacing);
  declare(tidyTree::boundingCircles);
}

TreeReingoldAndTilfordExtended::~TreeReingoldAndTilfordExtended() {}

bool TreeReingoldAndTilfordExtended::check(std::string &error) {
  error = "";
  // An empty graph has nothing to place: the run accepts it and writes nothing.
  if (graph->nbNodes() == 0)
    return true;
  if (!TreeTest::isTree(graph)) {
    error = "The Graph must be a Tree";
    return false;
  }
  // Without a size property in the set the sizes are the graph's "viewSize": one of another
  // kind gives none to read (looked up here, not made, so that a refusal leaves the graph alone).
  const char *sizes = layoutParameters::nodeSize.runText();
  if (parameterOr(dataSet, layoutParameters::nodeSize, nullptr) == nullptr && graph->hasProperty(sizes) &&
      dynamic_cast<SizeProperty *>(graph->getProperty(sizes)) == nullptr) {
    error = std::string("The graph's \"") + sizes + "\" is not a SizeProperty";
    return false;
  }
  // The spacings are lined up once per level and once per node at most: the tree is listed here
  // to know its deepest level, and the run draws from that listing.
  readSpacingsAndLengths();
  node root;
  getSource(graph, root);
  treeListed = root.isValid() && buildTree(root);
  if (!treeListed)
    return true; // the run answers false
  const double levels = static_cast<double>(assignLevels()) + 1;
  return layoutParameters::checkSpacing(layoutParameters::layerSpacing.name, layerSpacing, levels, error) &&
         layoutParameters::checkSpacing(layoutParameters::nodeSpacing.name, nodeSpacing,
                                        static_cast<double>(order.size()), error);
}

void TreeReingoldAndTilfordExtended::readSpacingsAndLengths() {
  // Absent entries, null properties and entries of another type read as the declared defaults.
  edgeLength = parameter(dataSet, layoutParameters::edgeLength, graph);
  useLength = parameter(dataSet, layoutParameters::useEdgeLength);
  layerSpacing = parameter(dataSet, layoutParameters::layerSpacing);
  nodeSpacing = parameter(dataSet, layoutParameters::nodeSpacing);
}

void TreeReingoldAndTilfordExtended::readParameters(bool &boundingCircles) {
  nodeSize = parameter(dataSet, layoutParameters::nodeSize, graph);
  readSpacingsAndLengths();
  orthogonal = parameter(dataSet, tidyTree::orthogonal);
  boundingCircles = parameter(dataSet, tidyTree::boundingCircles);
  orientation = parameter(dataSet, tidyTree::orientation).getCurrentString();
}

bool TreeReingoldAndTilfordExtended::buildTree(node root) {
  placeOf.setAll(-1);
  order.assign(1, root);
  parentOf.assign(1, -1);
  childBegin.clear();
  childList.clear();
  childGap.clear();
  placeOf.set(root.id, 0);
  for (size_t i = 0; i < order.size(); ++i) {
    childBegin.push_back(static_cast<int>(childList.size()));
    if (graph->outDegree(order[i]) == 0) // leaves are half the tree: no iterator for them
      continue;
    OwnedIterator<edge> it(graph->getOutgoingEdges(order[i]));
    while (it->hasNext()) {
      edge e = it->next();
      node child = graph->getEdgeTarget(e);
      if (placeOf.get(child.id) != -1) // reached twice: a cycle or a shared child
        return false;
      long long gap = 1;
      if (useLength && edgeLength != nullptr)
        // Lengths below 1 would put a child on or above its parent's level.
        gap = std::max(1, edgeLength->getEdgeValue(e));
      int place = static_cast<int>(order.size());
      placeOf.set(child.id, place);
      order.push_back(child);
      parentOf.push_back(static_cast<int>(i));
      childList.push_back(place);
      childGap.push_back(gap);
    }
  }
  childBegin.push_back(static_cast<int>(childList.size()));
  return order.size() == graph->nbNodes();
}

long long TreeReingoldAndTilfordExtended::assignLevels() {
  const size_t n = order.size();
  nodeLevel.assign(n, 0);
  long long maxLevel = 0;
  for (size_t i = 0; i < n; ++i)
    for (int k = childBegin[i]; k < childBegin[i + 1]; ++k) {
      nodeLevel[childList[k]] = nodeLevel[i] + childGap[k];
      maxLevel = std::max(maxLevel, nodeLevel[childList[k]]);
    }
  return maxLevel;
}

void TreeReingoldAndTilfordExtended::TreeLevelSizing() {
  const size_t n = order.size();
  const long long maxLevel = assignLevels();
  bandTop.assign(n, 0);
  bandHeight.assign(n, 0);
  bandAbove.assign(n, 0);
  const double spacing = layerSpacing;
  if (maxLevel <= 4 * static_cast<long long>(n) + 64) {
    // One slot per level: levels that only long edges cross keep height 0.
    std::vector<double> levelHeight(maxLevel + 1, 0);
    std::vector<char> seen(maxLevel + 1, 0);
    for (size_t i = 0; i < n; ++i) {
      long long l = nodeLevel[i];
      if (!seen[l] || height[i] > levelHeight[l])
        levelHeight[l] = height[i];
      seen[l] = 1;
    }
    std::vector<double> top(maxLevel + 1, 0);
    for (long long l = 1; l <= maxLevel; ++l)
      top[l] = top[l - 1] + levelHeight[l - 1] + spacing;
    for (size_t i = 0; i < n; ++i) {
      const long long l = nodeLevel[i];
      bandTop[i] = top[l];
      bandHeight[i] = levelHeight[l];
      if (l > 0)
        bandAbove[i] = top[l - 1] + levelHeight[l - 1];
    }
    return;
  }
  // Huge edge lengths: only the levels that hold nodes get a slot.
  std::vector<size_t> byLevel(n);
  for (size_t i = 0; i < n; ++i)
    byLevel[i] = i;
  std::stable_sort(byLevel.begin(), byLevel.end(),
                   [this](size_t a, size_t b) { return nodeLevel[a] < nodeLevel[b]; });
  double top = 0;
  for (size_t j = 0; j < n;) {
    long long l = nodeLevel[byLevel[j]];
    size_t end = j;
    double h = height[byLevel[j]];
    while (end < n && nodeLevel[byLevel[end]] == l) {
      if (height[byLevel[end]] > h)
        h = height[byLevel[end]];
      ++end;
    }
    for (size_t k = j; k < end; ++k) {
      bandTop[byLevel[k]] = top;
      bandHeight[byLevel[k]] = h;
      bandAbove[byLevel[k]] = top - spacing; // the band just above is empty or ends there
    }
    if (end < n)
      top += h + spacing * static_cast<double>(nodeLevel[byLevel[end]] - l);
    j = end;
  }
}

void TreeReingoldAndTilfordExtended::TreePlace() {
  const size_t n = order.size();
  relativeX.assign(n, 0);
  outline.assign(n, -1);
  TreeOutlines<> outlines(nodeSpacing);
  outlines.reserve(2 * n);
  // Children come after their parent in `order`, so a backward walk places them first.
  for (size_t i = n; i-- > 0;) {
    const double w = width[i];
    const int first = childBegin[i], end = childBegin[i + 1];
    if (first == end) {
      outline[i] = outlines.leaf(w);
      continue;
    }
    int merged = -1;
    for (int k = first; k < end; ++k) {
      const int child = childList[k];
      int childOutline = outline[child];
      outline[child] = -1;
      if (childGap[k] > 1) // the edge keeps the child's width free on the levels it crosses
        childOutline = outlines.repeatHead(childOutline, childGap[k] - 1);
      relativeX[child] = outlines.addSibling(merged, childOutline);
    }
    double p;
    outline[i] = outlines.addParent(merged, w, p);
    for (int k = first; k < end; ++k)
      relativeX[childList[k]] -= p;
  }
  relativeX[0] = 0;
  outline.clear();
}

void TreeReingoldAndTilfordExtended::calcLayout(bool horizontal) {
  const size_t n = order.size();
  std::vector<double> x(n);
  std::vector<Coord> position(n);
  for (size_t i = 0; i < n; ++i) {
    x[i] = (i == 0 ? 0 : x[parentOf[i]]) + relativeX[i];
    const float px = static_cast<float>(x[i]);
    const float py = static_cast<float>(-(bandTop[i] + bandHeight[i] / 2));
    position[i] = horizontal ? Coord(-py, px, 0) : Coord(px, py, 0);
  }
  OwnedIterator<node> itN(graph->getAllNodes());
  while (itN->hasNext()) {
    node v = itN->next();
    result->setNodeValue(v, position[placeOf.get(v.id)]);
  }
  if (!orthogonal)
    return;
  // Two bends per edge, on the lower edge of the band just above the target's level.
  std::vector<Coord> bends(2);
  OwnedIterator<edge> itE(graph->getAllEdges());
  while (itE->hasNext()) {
    edge e = itE->next();
    const int s = placeOf.get(graph->getEdgeSource(e).id);
    const int t = placeOf.get(graph->getEdgeTarget(e).id);
    const float b = static_cast<float>(bandAbove[t]);
    const float xs = static_cast<float>(x[s]), xt = static_cast<float>(x[t]);
    if (horizontal) {
      bends[0] = Coord(b, xs, 0);
      bends[1] = Coord(b, xt, 0);
    } else {
      bends[0] = Coord(xs, -b, 0);
      bends[1] = Coord(xt, -b, 0);
    }
    result->setEdgeValue(e, bends);
  }
}

bool TreeReingoldAndTilfordExtended::run() {
  bool boundingCircles = false;
  readParameters(boundingCircles);
  if (graph->nbNodes() == 0)
    return true;
  // "viewSize" of another class than sizes gives no node sizes to read (check refuses it).
  if (nodeSize == nullptr)
    return false;
  // check listed the tree (and refuses other graphs); the tests here only keep the tables safe.
  if (!treeListed) {
    node root;
    getSource(graph, root);
    treeListed = root.isValid() && buildTree(root);
    if (!treeListed)
      return false;
  }

  // Bends of the laid-out edges are cleared; a property of an ancestor graph keeps the bends of
  // the edges outside this graph.
  clearEdgeBends(result, graph);

  const size_t n = order.size();
  width.assign(n, 0);
  height.assign(n, 0);
  const bool horizontal = orientation == "horizontal";
  // The horizontal drawing is made as a vertical one with width and height exchanged, then
  // turned. Bounding circles are squares in a table of the run's own, which the exchange leaves
  // as they are.
  const bool swapSizes = horizontal && !boundingCircles;
  OwnedIterator<node> itN(graph->getAllNodes());
  while (itN->hasNext()) {
    node v = itN->next();
    const int i = placeOf.get(v.id);
    Size s = nodeSize->getNodeValue(v);
    if (boundingCircles) {
      double w = s.getW(), h = s.getH();
      const float d = static_cast<float>(2 * std::sqrt(0.25 * w * w + 0.25 * h * h));
      width[i] = height[i] = d;
      continue;
    }
    if (swapSizes) {
      nodeSize->setNodeValue(v, Size(s.getH(), s.getW(), s.getD()));
      s = nodeSize->getNodeValue(v);
    }
    width[i] = s.getW();
    height[i] = s.getH();
  }

  TreeLevelSizing();
  TreePlace();
  calcLayout(horizontal);

  if (swapSizes) {
    itN.reset(graph->getAllNodes());
    while (itN->hasNext()) {
      node v = itN->next();
      const Size s = nodeSize->getNodeValue(v);
      nodeSize->setNodeValue(v, Size(s.getH(), s.getW(), s.getD()));
    }
  }
  return true;
}
