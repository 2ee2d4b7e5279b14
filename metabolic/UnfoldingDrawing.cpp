// "Unfolding2": the drawings inside the meta-nodes and the widths of the edges at meta-nodes.
//
// Nested meta-nodes are drawn first (depth first, on an explicit stack); a cycle meta-node's
// inside goes on a circle ("circular_new"), any other inside into layers
// ("Undirected Hierarchical Graph", one root per connected component: the first node with a single
// edge). Each meta-node is then sized to the bounding box of its inside (node sizes counted,
// depth 1, no margin). An edge at a meta-node that stands for k edges gets the width
// 0.4 - (1/(3k) - 1/30) (0.1 for one edge, towards 13/30), and a colour of its own from k = 2.
#include <cmath>

#include <ombrix/ColorProperty.h>
#include <ombrix/ComponentSubGraphs.h>
#include <ombrix/DataSetKeys.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/DrawingTools.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/GraphTools.h>
#include <ombrix/LayoutParameters.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringCollection.h>

#include "Unfolding.h"

using namespace obx;

namespace {
const Color MULTIPLE_EDGE_COLOR(0, 85, 127, 255);

/// The meta-node property the graph sees, or null (then no node is a meta-node).
GraphProperty *metaGraphs(Graph *g) { return dynamic_cast<GraphProperty *>(g->getProperty("viewMetaGraph")); }

Graph *innerOf(GraphProperty *metas, node n) { return metas == nullptr ? nullptr : metas->getNodeValue(n); }

/// Copies the inner drawing into "viewLayout" (with the bends when asked), raises the inner
/// nodes' depth by one, and sizes the meta-node to the drawing's bounding box.
void adoptDrawing(Graph *inner, Graph *outer, node metaNode, LayoutProperty &drawing, SizeProperty *sizes, bool bends) {
  LayoutProperty *layout = inner->getProperty<LayoutProperty>("viewLayout");
  SizeProperty *innerSizes = inner->getProperty<SizeProperty>("viewSize");
  for (node v : nodesOf(inner)) {
    layout->setNodeValue(v, drawing.getNodeValue(v));
    const Size s = sizes->getNodeValue(v);
    innerSizes->setNodeValue(v, Size(s.getW(), s.getH(), s.getD() + 1));
  }
  if (bends) {
    edge e;
    forEach(e, inner->getAllEdges()) layout->setEdgeValue(e, drawing.getEdgeValue(e));
  }
  DoubleProperty rotation(inner);
  const std::pair<Coord, Coord> box = computeBoundingBox(inner, &drawing, sizes, &rotation);
  outer->getProperty<SizeProperty>("viewSize")
      ->setNodeValue(metaNode, Size(std::fabs(box.first.getX() - box.second.getX()),
                                    std::fabs(box.first.getY() - box.second.getY()), 1));
}
} // namespace

void Unfolding::recursiveDrawing(Graph *g) {
  // A frame draws the meta-nodes of one graph; one opened for a nested graph then draws the
  // meta-node that holds it.
  struct Frame {
    Graph *g;
    std::vector<node> nodes;
    size_t next;
    Graph *outer;
    node metaNode;
  };
  std::vector<Frame> stack;
  stack.push_back({g, nodesOf(g), 0, nullptr, node()});
  while (!stack.empty()) {
    Frame &top = stack.back();
    if (top.next == top.nodes.size()) {
      const Frame done = std::move(top);
      stack.pop_back();
      if (done.metaNode.isValid())
        drawHierarchical(done.g, done.outer, done.metaNode);
      continue;
    }
    Graph *current = top.g;
    const node n = top.nodes[top.next++];
    GraphProperty *metas = metaGraphs(current);
    Graph *inner = innerOf(metas, n);
    if (inner == nullptr)
      continue;
    if (isCycle.get(n.id)) {
      drawCircle(inner, current, n);
      continue;
    }
    bool nested = false;
    GraphProperty *innerMetas = metaGraphs(inner);
    node v;
    forEach(v, inner->getAllNodes()) {
      if (innerOf(innerMetas, v) != nullptr) {
        nested = true;
        break;
      }
    }
    if (nested)
      stack.push_back({inner, nodesOf(inner), 0, current, n});
    else
      drawHierarchical(inner, current, n);
  }
}

void Unfolding::drawCircle(Graph *inner, Graph *outer, node metaNode) {
  SizeProperty *sizes = inner->getProperty<SizeProperty>("viewSize");
  LayoutProperty drawing(inner);
  DataSet parameters;
  parameters.set(layoutParameters::nodeSize.name, sizes);
  parameters.set(dataSetKeys::products.name, products);
  parameters.set(dataSetKeys::reactants.name, reactants);
  std::string error;
  inner->computeProperty("circular_new", &drawing, error, nullptr, &parameters);
  adoptDrawing(inner, outer, metaNode, drawing, sizes, false);
}

node Unfolding::drawHierarchical(Graph *inner, Graph *outer, node metaNode) {
  SizeProperty *sizes = outer->getProperty<SizeProperty>("viewSize");
  LayoutProperty drawing(inner);
  StringCollection orientation(std::vector<std::string>{"vertical"});
  DataSet parameters;
  parameters.set(layoutParameters::nodeSize.name, sizes);
  parameters.set(layoutParameters::hierarchyOrientation.name, orientation);
  std::vector<node> roots;
  for (Graph *k : componentSubGraphs(inner)) {
    node v;
    forEach(v, k->getAllNodes()) {
      if (k->inOutDegree(v) == 1) {
        roots.push_back(v);
        break;
      }
    }
  }
  if (!roots.empty())
    parameters.set(dataSetKeys::roots.name, roots);
  std::string error;
  inner->computeProperty("Undirected Hierarchical Graph", &drawing, error, nullptr, &parameters);
  adoptDrawing(inner, outer, metaNode, drawing, sizes, true);
  return metaNode;
}

void Unfolding::recursiveEdgeDrawing(Graph *g) {
  std::vector<Graph *> graphs{g};
  while (!graphs.empty()) {
    Graph *current = graphs.back();
    graphs.pop_back();
    GraphProperty *metas = metaGraphs(current);
    if (metas == nullptr)
      continue;
    ColorProperty *colors = current->getProperty<ColorProperty>("viewColor");
    SizeProperty *sizes = current->getProperty<SizeProperty>("viewSize");
    std::vector<Graph *> nested;
    for (node n : nodesOf(current)) {
      Graph *inner = metas->getNodeValue(n);
      if (inner == nullptr)
        continue;
      auto counts = edgeMultiplicity.find(n.id);
      edge e;
      forEach(e, current->getIncidentEdges(n)) {
        if (counts == edgeMultiplicity.end())
          break;
        auto count = counts->second.find(current->getOtherEnd(e, n).id);
        if (count == counts->second.end())
          continue;
        const double k = count->second;
        const float w = static_cast<float>(0.4 - (1.0 / (3.0 * k) - 1.0 / 30.0));
        sizes->setEdgeValue(e, Size(w, w, 8));
        if (count->second >= 2)
          colors->setEdgeValue(e, MULTIPLE_EDGE_COLOR);
      }
      nested.push_back(inner);
    }
    // Depth first, the first meta-node's inside first.
    graphs.insert(graphs.end(), nested.rbegin(), nested.rend());
  }
}
