#include "UndirectedHierarchicalGraph.h"

#include "DepthFirstOrder.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <unordered_set>

#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphTools.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutParameters.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/SortTargetEdgeIterator.h>
#include <ombrix/StableIterator.h>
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

Coord turned(const Coord &c) { return Coord(-c.getY(), c.getX(), c.getZ()); }

/// Height of a layer; a layer the table lacks counts with height 0.
double layerHeightAt(const std::vector<float> &height, int layer) {
  return layer >= 0 && static_cast<size_t>(layer) < height.size() ? height[layer] : 0.0;
}

} // namespace

bool UndirectedHierarchicalGraph::LessThanNode2::operator()(node a, node b) const {
  return metric->getNodeValue(a) < metric->getNodeValue(b);
}

bool UndirectedHierarchicalGraph::LessThanEdge::operator()(edge a, edge b) const {
  return metric->getNodeValue(g->getEdgeSource(a)) < metric->getNodeValue(g->getEdgeSource(b));
}

UndirectedHierarchicalGraph::UndirectedHierarchicalGraph(const PropertyContext &context) : LayoutAlgorithm(context) {
  declare(undirectedHierarchy::nodeSize);
  declare(layoutParameters::hierarchyOrientation);
  declare(layoutParameters::layerSpacing);
  declare(layoutParameters::nodeSpacing);
}

UndirectedHierarchicalGraph::~UndirectedHierarchicalGraph() {}

bool UndirectedHierarchicalGraph::run() {
  if (graph == nullptr || result == nullptr)
    return true;
  grid.clear();
  const std::vector<edge> turnedToOrder = turnEdgesToDepthFirstOrder();
  for (edge e : edgesOf(graph))
    result->setEdgeValue(e, std::vector<Coord>());

  // The working copy and the settings.
  Graph *copy = newCloneSubGraph(graph, "tmp clone");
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
  if (horizontal)
    swapSizes(nodes);

  // Acyclic, one source, proper layers ordered, then a spanning tree.
  std::vector<edge> reversed;
  std::vector<SelfLoops> loops;
  AcyclicTest::makeAcyclic(copy, reversed, loops);
  const node source = makeSimpleSource(copy);
  std::vector<node> dummies;
  std::vector<std::pair<node, std::vector<edge>>> reordered;
  std::unordered_map<edge, edge> replaced;
  std::unique_ptr<IntegerProperty> lengths;
  orderLayers(copy, dummies, replaced, lengths, reordered);

  LayoutProperty layout(graph);
  layOutHierarchyTree(copy, nodeSize, lengths.get(), layerSpacing, nodeSpacing, &layout);
  for (node n : nodesOf(graph))
    result->setNodeValue(n, layout.getNodeValue(n));

  // Every node's edge order as it was (the dummies' edges still exist).
  for (auto it = reordered.rbegin(); it != reordered.rend(); ++it)
    graph->reorderEdges(it->first, it->second);

  // Long edges and loops, then the copy and what it added are gone.
  computeEdgeBends(copy, &layout, replaced, reversed);
  computeSelfLoops(copy, &layout, loops);
  for (edge e : reversed)
    graph->reverseEdge(e);
  graph->delNodeEverywhere(source);
  for (auto it = dummies.rbegin(); it != dummies.rend(); ++it)
    graph->delNodeEverywhere(*it);
  graph->removeSubGraph(copy);
  lengths.reset();

  MutableContainer<int> layerOf;
  const std::vector<float> height = layerHeights(layerOf);
  addEdgeStubs(layerOf, height, layerSpacing);
  alignLayers(nodes, layerOf, height);
  if (horizontal)
    turnToHorizontal(nodes);
  turnEdgesBack(turnedToOrder);
  grid.clear();
  nodeSize = nullptr;
  return true;
}

std::vector<edge> UndirectedHierarchicalGraph::turnEdgesToDepthFirstOrder() {
  std::vector<node> roots;
  if (dataSet != nullptr)
    dataSet->get("roots", roots);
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

void UndirectedHierarchicalGraph::orderLayers(Graph *copy, std::vector<node> &dummies,
                                              std::unordered_map<edge, edge> &replaced,
                                              std::unique_ptr<IntegerProperty> &lengths,
                                              std::vector<std::pair<node, std::vector<edge>>> &reordered) {
  std::unique_ptr<DoubleProperty> ownEmbedding;
  if (TreeTest::isTree(copy)) {
    ownEmbedding = std::make_unique<DoubleProperty>(copy);
    embedding = ownEmbedding.get();
    buildGrid(copy);
  } else {
    lengths = std::make_unique<IntegerProperty>(copy);
    makeProperDag(copy, dummies, replaced, lengths.get());
    ownEmbedding = std::make_unique<DoubleProperty>(copy);
    embedding = ownEmbedding.get();
    buildGrid(copy);
    crossReduction(copy);
    keepSweptEdgeOrders(copy, reordered);
    DagLevelSpanningTree(copy, embedding);
  }
  embedding = nullptr;
}

void UndirectedHierarchicalGraph::keepSweptEdgeOrders(Graph *copy,
                                                      std::vector<std::pair<node, std::vector<edge>>> &reordered) {
  for (node n : nodesOf(graph)) {
    if (!copy->hasNode(n) || copy->outDegree(n) < 2)
      continue;
    std::vector<edge> before, sorted;
    edge e;
    forEach(e, copy->getOutgoingEdges(n)) before.push_back(e);
    forEach(e, new SortTargetEdgeIterator(copy->getOutgoingEdges(n), copy, embedding)) sorted.push_back(e);
    copy->reorderEdges(n, sorted);
    reordered.emplace_back(n, std::move(before));
  }
}

std::vector<float> UndirectedHierarchicalGraph::layerHeights(MutableContainer<int> &layerOf) {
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
  auto bandHalf = [&](int layer) { return layerHeightAt(height, layer) * 0.5 + layerSpacing * 0.25; };
  for (edge e : edgesOf(graph)) {
    const node s = graph->getEdgeSource(e), t = graph->getEdgeTarget(e);
    if (s == t)
      continue;
    const int ls = layerOf.get(s.id), lt = layerOf.get(t.id);
    const double d = ls <= lt ? -1 : 1;
    const Coord p = shifted(result->getNodeValue(s), d * bandHalf(ls));
    const Coord q = shifted(result->getNodeValue(t), -d * bandHalf(lt));
    std::vector<Coord> bends = result->getEdgeValue(e);
    if (bends.empty()) {
      result->setEdgeValue(e, {p, q});
    } else {
      const bool down = ls <= lt;
      const Coord b = shifted(bends.front(), -d * bandHalf(down ? ls + 1 : ls - 1));
      const Coord c = shifted(bends.back(), d * bandHalf(down ? lt - 1 : lt + 1));
      result->setEdgeValue(e, {p, b, c, q});
    }
  }
}

void UndirectedHierarchicalGraph::alignLayers(const std::vector<node> &nodes, const MutableContainer<int> &layerOf,
                                              const std::vector<float> &height) {
  for (node n : nodes) {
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
    std::reverse(bends.begin(), bends.end());
    result->setEdgeValue(e, bends);
  }
}

void UndirectedHierarchicalGraph::buildGrid(Graph *copy) {
  DoubleProperty levels(copy);
  std::string error;
  if (!copy->computeProperty("DagLevel", &levels, error)) {
    std::cerr << "[ERROR] : " << error << "void UndirectedHierarchicalGraph::buildGrid(obx::Graph*)" << std::endl;
    return;
  }
  node n;
  forEach(n, copy->getAllNodes()) {
    const double level = levels.getNodeValue(n);
    const size_t i = level > 0 ? static_cast<size_t>(level) : 0;
    if (grid.size() <= i)
      grid.resize(i + 1);
    embedding->setNodeValue(n, static_cast<double>(grid[i].size()));
    grid[i].push_back(n);
  }
}

void UndirectedHierarchicalGraph::crossReduction(Graph *copy) {
  const node sink = copy->addNode();
  embedding->setNodeValue(sink, 0);
  std::vector<node> ends;
  node n;
  forEach(n, copy->getAllNodes()) {
    if (copy->outDegree(n) == 0)
      ends.push_back(n);
  }
  for (node v : ends)
    copy->addEdge(v, sink);
  grid.push_back({sink});

  node start;
  getSource(copy, start);
  MutableContainer<bool> visited;
  visited.setAll(false);
  if (start.isValid())
    initCross(copy, start, visited, 1);

  auto sortLayers = [this]() {
    for (std::vector<node> &layer : grid) {
      std::stable_sort(layer.begin(), layer.end(), LessThanNode2{embedding});
      for (size_t k = 0; k < layer.size(); ++k)
        embedding->setNodeValue(layer[k], static_cast<double>(k));
    }
  };
  sortLayers();
  for (int round = 0; round < 4; ++round) {
    for (size_t i = grid.size(); i-- > 0;)
      twoLayerCrossReduction(static_cast<unsigned int>(i));
    for (size_t i = 0; i < grid.size(); ++i)
      twoLayerCrossReduction(static_cast<unsigned int>(i));
  }
  sortLayers();
  copy->delNodeEverywhere(sink);
}

void UndirectedHierarchicalGraph::initCross(Graph *copy, node start, MutableContainer<bool> &visited, int depth) {
  struct Frame {
    std::vector<node> next;
    size_t at;
    int depth;
  };
  std::vector<Frame> stack;
  auto enter = [&](node v, int d) {
    if (visited.get(v.id))
      return;
    visited.set(v.id, true);
    embedding->setNodeValue(v, d);
    Frame frame{{}, 0, d};
    node w;
    forEach(w, copy->getOutNeighbours(v)) frame.next.push_back(w);
    stack.push_back(std::move(frame));
  };
  enter(start, depth);
  while (!stack.empty()) {
    Frame &top = stack.back();
    if (top.at == top.next.size()) {
      stack.pop_back();
      continue;
    }
    const node v = top.next[top.at++];
    const int d = top.depth + 1;
    enter(v, d);
  }
}

void UndirectedHierarchicalGraph::twoLayerCrossReduction(unsigned int layer) {
  for (node n : grid[layer]) {
    double sum = embedding->getNodeValue(n);
    node m;
    forEach(m, graph->getAllNeighbours(n)) sum += embedding->getNodeValue(m);
    embedding->setNodeValue(n, sum / (graph->inOutDegree(n) + 1.0));
  }
}

void UndirectedHierarchicalGraph::DagLevelSpanningTree(Graph *copy, DoubleProperty *metric) {
  for (node n : nodesOf(copy)) {
    if (copy->inDegree(n) < 2)
      continue;
    std::vector<edge> incoming;
    edge e;
    forEach(e, copy->getIncomingEdges(n)) incoming.push_back(e);
    std::stable_sort(incoming.begin(), incoming.end(), LessThanEdge{metric, copy});
    const size_t kept = incoming.size() / 2;
    for (size_t k = 0; k < incoming.size(); ++k)
      if (k != kept)
        copy->delEdge(incoming[k]);
  }
}

void UndirectedHierarchicalGraph::computeEdgeBends(Graph *, LayoutProperty *layout,
                                                   const std::unordered_map<edge, edge> &replaced,
                                                   const std::vector<edge> &reversed) {
  const std::unordered_set<edge> wasReversed(reversed.begin(), reversed.end());
  for (const auto &entry : replaced) {
    const edge p = entry.first;
    const node end = graph->getEdgeTarget(p);
    edge last = entry.second;
    // Along the chain of dummies, each with one outgoing edge in the graph.
    for (unsigned int steps = 0; graph->getEdgeTarget(last) != end && steps <= graph->nbNodes(); ++steps) {
      edge next;
      edge out;
      forEach(out, graph->getOutgoingEdges(graph->getEdgeTarget(last))) {
        next = out;
        break;
      }
      if (!next.isValid())
        break;
      last = next;
    }
    const Coord f = layout->getNodeValue(graph->getEdgeTarget(entry.second));
    const Coord g = layout->getNodeValue(graph->getEdgeSource(last));
    const bool turnedBack = wasReversed.count(p) == 1;
    if (f == g)
      result->setEdgeValue(p, {f});
    else if (turnedBack)
      result->setEdgeValue(p, {g, f});
    else
      result->setEdgeValue(p, {f, g});
  }
}

void UndirectedHierarchicalGraph::computeSelfLoops(Graph *, LayoutProperty *layout, const std::vector<SelfLoops> &loops) {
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
