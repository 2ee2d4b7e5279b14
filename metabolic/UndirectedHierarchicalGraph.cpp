/*
 * Lays a graph out in layers while ignoring edge directions, writing only into the result. run
 * drives the whole pass in a fixed order: it turns edges to a depth-first order, works on an
 * acyclic clone with one source, and draws it either as a tree (buildGrid, then the tree layout)
 * or as a proper hierarchy. It then builds loops from their ghost nodes, restores the graph, adds
 * stubs, aligns layers and turns the drawing horizontal if asked. The member grid, which holds
 * nodes by layer, links the drawing step to layerHeights. The members embedding and nodeSize point
 * at run-local properties only while the run lasts.
 */
#include "UndirectedHierarchicalGraph.h"

#include "DepthFirstOrder.h"
#include "FlatHierarchy.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <unordered_set>

#include <ombrix/DataSetKeys.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphTools.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutParameters.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PluginProgress.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringCollection.h>
#include <ombrix/TreeTest.h>

using namespace obx;

namespace {
namespace undirectedHierarchy {
// The hierarchical drawings' sizes, their help naming the type "SizeProxy".
constexpr ParameterDescriptor<SizeProperty> nodeSize = layoutParameters::nodeSize.withHelpType("SizeProxy");
} // namespace undirectedHierarchy

Coord shifted(Coord c, double dy) {
  c.setY(static_cast<float>(static_cast<double>(c.getY()) + dy));
  return c;
}

// A quarter turn, (x, y) to (-y, x): (3, 1) becomes (-1, 3).
Coord turned(const Coord &c) { return Coord(-c.getY(), c.getX(), c.getZ()); }

/// Height of a layer; a layer the table lacks counts with height 0.
double layerHeightAt(const std::vector<float> &height, int layer) {
  // A negative layer also reads 0, because layerOf gives 0 to nodes never placed in grid.
  return layer >= 0 && static_cast<size_t>(layer) < height.size() ? height[layer] : 0.0;
}
} // namespace

UndirectedHierarchicalGraph::UndirectedHierarchicalGraph(const PropertyContext &context) : LayoutAlgorithm(context) {
  declare(undirectedHierarchy::nodeSize);
  declare(layoutParameters::hierarchyOrientation);
  declare(layoutParameters::layerSpacing);
  declare(layoutParameters::nodeSpacing);
}

UndirectedHierarchicalGraph::~UndirectedHierarchicalGraph() {}

bool UndirectedHierarchicalGraph::check(std::string &error) {
  if (graph == nullptr)
    return true; // the run has nothing to do
  // The layers number at most n + 2m + 1 (each node, the ghost nodes of the loops, the source), a
  // long edge has one dummy per layer it crosses: the spacings line up no more often than that.
  const double n = graph->nbNodes(), m = graph->nbEdges();
  // With n = 10 and m = 20 this is 10 + 40 + 2 + 20 * 50 = 1052 places.
  const double places = n + 2 * m + 2 + m * (n + 2 * m);
  return layoutParameters::checkLayerAndNodeSpacing("Undirected Hierarchical Graph", dataSet, places, error);
}

bool UndirectedHierarchicalGraph::run() {
  if (graph == nullptr || result == nullptr)
    return true;
  grid.clear();
  // The edges are turned before the clone is made, so acyclicity, the source and the layers all
  // see the depth-first directions.
  const std::vector<edge> turnedToOrder = turnEdgesToDepthFirstOrder();
  // Stale bends from an earlier run are cleared, since addEdgeStubs picks its shape by whether an
  // edge's bends are empty.
  for (edge e : edgesOf(graph))
    result->setEdgeValue(e, std::vector<Coord>());

  // The working copy and the settings.
  Graph *copy = newCloneSubGraph(graph, "tmp clone");
  // Owns the fallback sizes until run returns; nodeSize is reset to nullptr on both exits, so the
  // member never outlives this.
  std::unique_ptr<SizeProperty> ownSizes;
  nodeSize = parameter(dataSet, undirectedHierarchy::nodeSize, graph);
  if (nodeSize == nullptr) { // "viewSize" is of another kind: every node counts with the default size
    ownSizes = std::make_unique<SizeProperty>(graph);
    nodeSize = ownSizes.get();
  }
  orientation = parameter(dataSet, layoutParameters::hierarchyOrientation).getCurrentString();
  const float layerSpacing = parameter(dataSet, layoutParameters::layerSpacing);
  const float nodeSpacing = parameter(dataSet, layoutParameters::nodeSpacing);
  const bool horizontal = orientation == "horizontal";
  const std::vector<node> nodes = nodesOf(graph);
  // Sizes are swapped before layout; turnToHorizontal or the refusal path swaps them back, and a
  // second swap restores them.
  if (horizontal)
    swapSizes(nodes);

  // Acyclic, one source; a rooted tree is drawn as it is, any other copy through its proper
  // hierarchy.
  std::vector<edge> reversed;
  std::vector<SelfLoops> loops;
  AcyclicTest::makeAcyclic(copy, reversed, loops);
  const node source = makeSimpleSource(copy);
  LayoutProperty layout(graph);
  if (TreeTest::isTree(copy)) {
    DoubleProperty order(copy);
    // embedding points at this local property only for buildGrid and is reset right after, so the
    // member never dangles.
    embedding = &order;
    buildGrid(copy);
    embedding = nullptr;
    layOutHierarchyTree(copy, nodeSize, nullptr, layerSpacing, nodeSpacing, &layout);
  } else if (!drawProperHierarchy(copy, &layout, reversed, layerSpacing, nodeSpacing)) {
    // Refused before any drawing: the graph is put back as it came.
    computeSelfLoops(copy, &layout, loops);
    // The graph is restored in the same order as on success, but layout is never copied into the
    // result.
    for (edge e : reversed)
      graph->reverseEdge(e);
    graph->delNodeEverywhere(source);
    graph->removeSubGraph(copy);
    if (horizontal)
      swapSizes(nodes);
    turnEdgesBack(turnedToOrder);
    grid.clear();
    nodeSize = nullptr;
    if (pluginProgress != nullptr)
      pluginProgress->setError(refusal);
    std::cerr << refusal << std::endl;
    return false;
  }
  // Positions are copied while the source and ghost nodes still exist; layerHeights later skips
  // nodes the graph has lost.
  for (node n : nodesOf(graph))
    result->setNodeValue(n, layout.getNodeValue(n));

  // Loops, then the copy and what it added are gone.
  computeSelfLoops(copy, &layout, loops);
  for (edge e : reversed)
    graph->reverseEdge(e);
  graph->delNodeEverywhere(source);
  graph->removeSubGraph(copy);

  MutableContainer<int> layerOf;
  const std::vector<float> height = layerHeights(layerOf);
  addEdgeStubs(layerOf, height, layerSpacing);
  // Stubs are placed from node centres before alignment. With a layer height of 40 and a node
  // height of 20, lift is 10: the node's centre drops by 10, so its side meets the band's side at
  // centre - 20.
  alignLayers(nodes, layerOf, height);
  if (horizontal)
    turnToHorizontal(nodes);
  // Comes last, so the bends already turned are reversed to read from each edge's restored source.
  turnEdgesBack(turnedToOrder);
  grid.clear();
  nodeSize = nullptr;
  return true;
}

std::vector<edge> UndirectedHierarchicalGraph::turnEdgesToDepthFirstOrder() {
  const std::vector<node> roots = parameter(dataSet, dataSetKeys::roots);
  std::vector<node> order;
  buildDfsOrdering(graph, order, roots);
  MutableContainer<int> position;
  position.setAll(0);
  for (size_t i = 0; i < order.size(); ++i)
    position.set(order[i].id, static_cast<int>(i));
  std::vector<edge> turnedToOrder;
  for (edge e : edgesOf(graph))
    if (position.get(graph->getEdgeSource(e).id) > position.get(graph->getEdgeTarget(e).id)) {
      graph->reverseEdge(e);
      turnedToOrder.push_back(e);
    }
  return turnedToOrder;
}

void UndirectedHierarchicalGraph::swapSizes(const std::vector<node> &nodes) {
  for (node n : nodes) {
    const Size s = nodeSize->getNodeValue(n);
    nodeSize->setNodeValue(n, Size(s.getH(), s.getW(), s.getD()));
  }
}

std::vector<float> UndirectedHierarchicalGraph::layerHeights(MutableContainer<int> &layerOf) {
  // A layer with no graph node keeps height 0. The source, the ghost nodes and the hierarchy's
  // extra nodes fail hasNode and add nothing.
  std::vector<float> height(grid.size(), 0.f);
  layerOf.setAll(0);
  for (size_t i = 0; i < grid.size(); ++i)
    for (node n : grid[i])
      if (graph->hasNode(n)) {
        layerOf.set(n.id, static_cast<int>(i));
        height[i] = std::max(height[i], nodeSize->getNodeValue(n).getH());
      }
  return height;
}

void UndirectedHierarchicalGraph::addEdgeStubs(const MutableContainer<int> &layerOf, const std::vector<float> &height,
                                               float layerSpacing) {
  // Half a band: half the layer's height plus a quarter of the spacing. With height 30 and spacing
  // 64 this is 15 + 16 = 31.
  auto bandHalf = [&](int layer) { return layerHeightAt(height, layer) * 0.5 + layerSpacing * 0.25; };
  for (edge e : edgesOf(graph)) {
    const node s = graph->getEdgeSource(e), t = graph->getEdgeTarget(e);
    // Loops already hold their bends through the ghost nodes from computeSelfLoops.
    if (s == t)
      continue;
    const int ls = layerOf.get(s.id), lt = layerOf.get(t.id);
    // An edge within one layer counts as going down (d = -1): the stub leaves its source on one
    // side and reaches its target from the other.
    const double d = ls <= lt ? -1 : 1;
    const Coord p = shifted(result->getNodeValue(s), d * bandHalf(ls));
    const Coord q = shifted(result->getNodeValue(t), -d * bandHalf(lt));
    std::vector<Coord> bends = result->getEdgeValue(e);
    if (bends.empty()) {
      result->setEdgeValue(e, {p, q});
    } else {
      const bool down = ls <= lt;
      // The first bend moves to the source-facing side of the next layer's band, and the last to
      // the target-facing side of the layer before the target. A chain with one point (f == g)
      // gives both b and c from that same point.
      const Coord b = shifted(bends.front(), -d * bandHalf(down ? ls + 1 : ls - 1));
      const Coord c = shifted(bends.back(), d * bandHalf(down ? lt - 1 : lt + 1));
      result->setEdgeValue(e, {p, b, c, q});
    }
  }
}

void UndirectedHierarchicalGraph::alignLayers(const std::vector<node> &nodes, const MutableContainer<int> &layerOf,
                                              const std::vector<float> &height) {
  for (node n : nodes) {
    // The shift is half the difference between the layer's tallest height and the node's own
    // height, so the tallest nodes do not move.
    const double lift = (layerHeightAt(height, layerOf.get(n.id)) - nodeSize->getNodeValue(n).getH()) * 0.5;
    result->setNodeValue(n, shifted(result->getNodeValue(n), -lift));
  }
}

void UndirectedHierarchicalGraph::turnToHorizontal(const std::vector<node> &nodes) {
  swapSizes(nodes);
  for (node n : nodes)
    result->setNodeValue(n, turned(result->getNodeValue(n)));
  for (edge e : edgesOf(graph)) {
    std::vector<Coord> bends = result->getEdgeValue(e);
    for (Coord &c : bends)
      c = turned(c);
    result->setEdgeValue(e, bends);
  }
}

void UndirectedHierarchicalGraph::turnEdgesBack(const std::vector<edge> &turnedToOrder) {
  for (edge e : turnedToOrder) {
    graph->reverseEdge(e);
    std::vector<Coord> bends = result->getEdgeValue(e);
    // The bends are reversed with the direction, so they still run from source to target.
    std::reverse(bends.begin(), bends.end());
    result->setEdgeValue(e, bends);
  }
}

void UndirectedHierarchicalGraph::buildGrid(Graph *copy) {
  DoubleProperty levels(copy);
  std::string error;
  // On failure the error is printed and grid stays empty, so every node later reads layer 0.
  if (!copy->computeProperty("DagLevel", &levels, error)) {
    std::cerr << "[ERROR] : " << error << "void UndirectedHierarchicalGraph::buildGrid(obx::Graph*)" << std::endl;
    return;
  }
  node n;
  forEach(n, copy->getAllNodes()) {
    const double level = levels.getNodeValue(n);
    // A level of 0 or below goes to layer 0. The embedding value is the node's place in its layer,
    // in the order getAllNodes visits.
    const size_t i = level > 0 ? static_cast<size_t>(level) : 0;
    if (grid.size() <= i)
      grid.resize(i + 1);
    embedding->setNodeValue(n, static_cast<double>(grid[i].size()));
    grid[i].push_back(n);
  }
}

bool UndirectedHierarchicalGraph::drawProperHierarchy(Graph *copy, LayoutProperty *layout,
                                                      const std::vector<edge> &reversed, float layerSpacing,
                                                      float nodeSpacing) {
  largeTables::BlockReuse reuse; // outlives the hierarchy's tables
  FlatHierarchy hierarchy;
  size_t chains = 0;
  // build refuses before anything is drawn and reports in chains how many chain nodes were needed.
  if (!hierarchy.build(graph, copy, chains)) {
    refusal = "Undirected Hierarchical Graph: the long edges of this graph would need " + std::to_string(chains) +
              " chain nodes, more than fit in memory";
    return false;
  }
  std::vector<Size> sizes;
  sizes.reserve(hierarchy.nodes.size());
  for (node n : hierarchy.nodes)
    sizes.push_back(nodeSize->getNodeValue(n));
  // A dummy is a new node like the source: it has the property's value for new nodes.
  const node source = hierarchy.nodes.back();
  hierarchy.draw(sizes, nodeSize->getNodeValue(source), layerSpacing, nodeSpacing);
  for (size_t v = 0; v < hierarchy.nodes.size(); ++v)
    layout->setNodeValue(hierarchy.nodes[v], hierarchy.position(static_cast<unsigned>(v)));
  for (const FlatHierarchy::TreeEdge &e : hierarchy.treeEdges)
    layout->setEdgeValue(e.e, {e.atSource, e.atTarget});
  // Long edges pass through their first and last dummies.
  const std::unordered_set<edge> wasReversed(reversed.begin(), reversed.end());
  for (unsigned c = 0; c < hierarchy.longEdges.size(); ++c) {
    const edge e = hierarchy.longEdges[c];
    const Coord f = hierarchy.chainStart(c), g = hierarchy.chainEnd(c);
    // A chain whose start and end coincide gives a single bend.
    if (f == g)
      result->setEdgeValue(e, {f});
    else if (wasReversed.count(e) == 1)
      result->setEdgeValue(e, {g, f});
    else
      result->setEdgeValue(e, {f, g});
  }
  // The layers of the graph's nodes, the sink's last (layerHeights reads them).
  grid.assign(hierarchy.layers + 1, {});
  for (size_t v = 0; v < hierarchy.nodes.size(); ++v)
    grid[hierarchy.level[v]].push_back(hierarchy.nodes[v]);
  return true;
}

void UndirectedHierarchicalGraph::computeSelfLoops(Graph *, LayoutProperty *layout, const std::vector<SelfLoops> &loops) {
  // Each loop's bends are built by chaining ghostEdge1, ghostNode1, ghostEdge2, ghostNode2 and
  // ghostEdge3, all read from layout. The ghost nodes are deleted only after their positions have
  // been read.
  for (auto it = loops.rbegin(); it != loops.rend(); ++it) {
    std::vector<Coord> bends;
    auto append = [&](edge e) {
      for (const Coord &c : layout->getEdgeValue(e))
        bends.push_back(c);
    };
    append(it->ghostEdge1);
    bends.push_back(layout->getNodeValue(it->ghostNode1));
    append(it->ghostEdge2);
    bends.push_back(layout->getNodeValue(it->ghostNode2));
    append(it->ghostEdge3);
    result->setEdgeValue(it->oldEdge, bends);
    graph->delNodeEverywhere(it->ghostNode1);
    graph->delNodeEverywhere(it->ghostNode2);
  }
}

LAYOUTPLUGIN(UndirectedHierarchicalGraph, "Undirected Hierarchical Graph", "Dravon team", "23/05/2000", "Alpha", "1",
             "0")
