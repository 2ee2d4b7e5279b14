// Opening a meta-node in place and closing it again. Ungroup replaces the one selected meta-node
// of the displayed graph by the nodes of its sub-graph, scaled into its box and joined to its
// neighbours by edges standing for the network's edges; the tree of meta-levels loses its level
// and a record goes on the undo stack. Regroup takes the last record and gathers its nodes into
// a new sub-graph "cluster" under the meta-node, which gets back its edges and their bends.
//
// An opening walks every edge of the root graph once (over a copy of the list, since it adds
// edges while it walks): its cost follows the whole network, not the meta-node.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "Skarel.h"
#include "StateGroup.h"
#include <ombrix/BooleanProperty.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/DrawingTools.h>
#include <ombrix/ForEach.h>
#include <ombrix/widgets/GlGraphWidget.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/GraphTools.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SimpleTest.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StableIterator.h>

using namespace obx;

StateGroup::StateGroup(Graph *graph)
    : gr(graph), wasGraph(nullptr), grId(graph != nullptr ? graph->getId() : 0), wasGraphId(0) {}

void deleteStates(std::stack<StateGroup *> *states) {
  if (states == nullptr)
    return;
  for (; !states->empty(); states->pop())
    delete states->top();
  delete states;
}

namespace {

GraphProperty *metaGraphsOf(Graph *g) { return dynamic_cast<GraphProperty *>(g->getProperty("viewMetaGraph")); }

Graph *innerOf(GraphProperty *metaGraphs, node n) {
  return metaGraphs != nullptr ? metaGraphs->getNodeValue(n) : nullptr;
}

/// Where an opening of n in g puts inside, the sub-graph of n: the inside's box, as inside sees
/// its drawing, fills n's box in g.
InsideMapping mappingInto(Graph *g, node n, Graph *inside) {
  InsideMapping mapping;
  const Size box = g->getProperty<SizeProperty>("viewSize")->getNodeValue(n);
  mapping.position = g->getProperty<LayoutProperty>("viewLayout")->getNodeValue(n);
  mapping.turn = g->getProperty<DoubleProperty>("viewRotation")->getNodeValue(n);
  const std::pair<Coord, Coord> bounds =
      computeBoundingBox(inside, inside->getProperty<LayoutProperty>("viewLayout"),
                         inside->getProperty<SizeProperty>("viewSize"), inside->getProperty<DoubleProperty>("viewRotation"));
  Coord extent = bounds.first - bounds.second;
  for (int i = 0; i < 3; ++i)
    if (extent[i] < 0.0001f)
      extent[i] = 1; // a flat inside keeps its extent on that axis
  mapping.centre = (bounds.first + bounds.second) / 2.f;
  mapping.factors = Coord(box[0] / extent[0], box[1] / extent[1], box[2] / extent[2]);
  return mapping;
}

/// Copies the values of g's nodes and edges from one property to another; nothing to do when
/// both are one property (a sub-graph sees its ancestor's).
template <class Property> void copyValues(Graph *g, Property *from, Property *to) {
  if (from == to)
    return;
  node v;
  forEach (v, g->getAllNodes())
    to->setNodeValue(v, from->getNodeValue(v));
  edge e;
  forEach (e, g->getAllEdges())
    to->setEdgeValue(e, from->getEdgeValue(e));
}

std::vector<Coord> shifted(const std::vector<Coord> &points, const Coord &by, float sign) {
  std::vector<Coord> out(points);
  for (Coord &c : out)
    c = c + by * sign;
  return out;
}

} // namespace

// --- Ungroup --------------------------------------------------------------------------------

void Skarel::ungroup() {
  if (!g_drawn || quotient == nullptr || graph == nullptr || stackOfStates == nullptr)
    return;
  if (graph == quotient->getRootGraph())
    graph = quotient;
  Graph *const g = graph;
  GraphProperty *metaGraphs = metaGraphsOf(g);
  if (metaGraphs == nullptr)
    return;
  BooleanProperty *selection = g->getProperty<BooleanProperty>("viewSelection");
  LayoutProperty *layout = g->getProperty<LayoutProperty>("viewLayout");

  // Exactly one selected meta-node of the displayed graph.
  node n;
  unsigned int count = 0;
  node v;
  forEach (v, selection->getNodesEqualTo(true)) {
    if (innerOf(metaGraphs, v) != nullptr && g->hasNode(v)) {
      ++count;
      n = v;
    }
  }
  if (count != 1)
    return;
  Graph *inside = innerOf(metaGraphs, n);
  // Closing a meta-node with nothing inside would have no node to stand for it: left closed.
  if (inside->nbNodes() == 0)
    return;

  auto record = std::make_unique<StateGroup>(g);
  record->ungroupedMetaNode = n;
  std::map<edge, std::vector<Coord>> relativeBends;
  std::unordered_map<node, edge> joining; // neighbour -> the edge met last towards it
  std::unordered_set<edge> leaving;
  edge e;
  forEach (e, g->getIncidentEdges(n)) {
    const node s = g->getEdgeSource(e);
    const std::vector<Coord> bends = layout->getEdgeValue(e);
    record->delEdges[e] = bends;
    relativeBends[e] = shifted(bends, layout->getNodeValue(s), -1);
    joining[g->getOtherEnd(e, n)] = e;
    if (s == n)
      leaving.insert(e);
  }
  record->wasGraph = inside;
  record->wasGraphId = inside->getId();
  std::unordered_set<node> inner;
  forEach (v, inside->getAllNodes()) {
    record->ungroupedNodes.push_back(v);
    inner.insert(v);
  }
  record->ungroupedEdges = edgesOf(inside);
  record->grNodes = nodesOf(g);
  record->grEdges = edgesOf(g);
  record->placed = mappingInto(g, n, inside);

  updateTreeUnGroup(n);
  openMetaNode(g, n);

  // The new edges towards each neighbour take the bends of the meta-node's edge to it, at the
  // top level only.
  for (const node u : record->ungroupedNodes) {
    forEach (e, g->getIncidentEdges(u)) {
      const node o = g->getOtherEnd(e, u);
      auto f = joining.find(o);
      if (inner.count(o) != 0 || f == joining.end())
        continue;
      std::vector<Coord> bends = record->delEdges[f->second];
      const bool fLeft = leaving.count(f->second) != 0, eLeaves = g->getEdgeSource(e) == u;
      if (fLeft != eLeaves)
        std::reverse(bends.begin(), bends.end());
      if (record->gr != quotient)
        bends.clear();
      layout->setEdgeValue(e, bends);
    }
  }
  record->delEdges = std::move(relativeBends);
  stackOfStates->push(record.release());
  viewGraphWidget->draw();
}

void Skarel::openMetaNode(Graph *g, node n) {
  if (g == nullptr)
    return;
  if (g == g->getRootGraph()) {
    std::cerr << "void Skarel::openMetaNode(obx::Graph*, obx::node)" << std::endl;
    std::cerr << "\t Error: Could not ungroup a meta node in the root graph" << std::endl;
    return;
  }
  GraphProperty *metaGraphs = metaGraphsOf(g);
  Graph *inside = innerOf(metaGraphs, n);
  if (inside == nullptr || !g->hasNode(n))
    return;

  // Which node of g's level, once the inside is out, stands for each end of a network edge:
  // outside, n's neighbours (a node nested in one maps to it); inside, the nodes of the
  // sub-graph (likewise).
  MutableContainer<node> outer, innerMap;
  outer.setAll(node());
  innerMap.setAll(node());
  buildMapping(g->getAllNeighbours(n), outer, metaGraphs, node());
  buildMapping(inside->getAllNodes(), innerMap, metaGraphsOf(inside), node());
  std::vector<node> insideNodes;
  node v;
  forEach (v, inside->getAllNodes())
    insideNodes.push_back(v);

  for (const node w : insideNodes)
    g->addExistingNode(w);
  edge e;
  forEach (e, inside->getAllEdges())
    g->addExistingEdge(e);
  updateLayoutUngroup(g, n);
  g->delNode(n);
  inside->getParentGraph()->removeSubGraph(inside);

  Graph *network = g->getRootGraph();
  std::set<std::pair<unsigned int, unsigned int>> joined;
  forEach (e, new StableIterator<edge>(network->getAllEdges())) {
    if (g->hasEdge(e))
      continue;
    const node s = network->getEdgeSource(e), t = network->getEdgeTarget(e);
    node u, w;
    if (g->hasNode(outer.get(s.id)) && g->hasNode(innerMap.get(t.id))) {
      u = outer.get(s.id);
      w = innerMap.get(t.id);
    } else if (g->hasNode(innerMap.get(s.id)) && g->hasNode(outer.get(t.id))) {
      u = innerMap.get(s.id);
      w = outer.get(t.id);
    } else {
      continue;
    }
    if (innerOf(metaGraphs, u) == nullptr && innerOf(metaGraphs, w) == nullptr) {
      g->addExistingEdge(e);
      continue;
    }
    if (!joined.insert({u.id, w.id}).second)
      continue;
    if (g->findEdge(u, w).isValid())
      std::cerr << "bug exist edge 1";
    else
      g->addEdge(u, w);
  }
}

void Skarel::updateLayoutUngroup(Graph *g, node n) {
  Graph *inside = innerOf(metaGraphsOf(g), n);
  if (inside == nullptr)
    return;
  LayoutProperty *layout = g->getProperty<LayoutProperty>("viewLayout");
  SizeProperty *sizes = g->getProperty<SizeProperty>("viewSize");
  DoubleProperty *rotations = g->getProperty<DoubleProperty>("viewRotation");
  const InsideMapping mapping = mappingInto(g, n, inside);

  LayoutProperty *innerLayout = inside->getProperty<LayoutProperty>("viewLayout");
  SizeProperty *innerSizes = inside->getProperty<SizeProperty>("viewSize");
  DoubleProperty *innerRotations = inside->getProperty<DoubleProperty>("viewRotation");
  innerLayout->translate(mapping.centre * -1.f, inside);
  innerLayout->rotateZ(-mapping.turn, inside);
  innerLayout->scale(mapping.factors, inside);
  innerLayout->translate(mapping.position, inside);
  innerSizes->scale(mapping.factors, inside);

  copyValues(inside, innerLayout, layout);
  copyValues(inside, innerSizes, sizes);
  node v;
  forEach (v, inside->getAllNodes())
    rotations->setNodeValue(v, innerRotations->getNodeValue(v) + mapping.turn);
}

void Skarel::updateTreeUnGroup(node n) {
  if (hierarchy == nullptr || treeStack == nullptr)
    return;
  const node t(invertMap.get(n.id));
  if (t == root || !hierarchy->hasNode(t))
    return;
  const node q = hierarchy->getInNeighbour(t, 1);
  std::vector<node> children;
  node c;
  forEach (c, hierarchy->getOutNeighbours(t))
    children.push_back(c);
  for (const node child : children)
    hierarchy->addEdge(q, child);
  treeStack->push(n.id);
  hierarchy->delNode(t);
  initDist();
}

// --- Regroup --------------------------------------------------------------------------------

void Skarel::regroup() {
  if (!g_drawn || stackOfStates == nullptr || stackOfStates->empty())
    return;
  std::unique_ptr<StateGroup> record(stackOfStates->top());
  stackOfStates->pop();
  Graph *g = record->gr;
  const std::vector<node> nodes = record->ungroupedNodes;
  if (g == nullptr || nodes.empty())
    return;

  updateTreeRegroup(nodes);
  Graph *cluster = inducedSubGraph(g->getParentGraph(), std::set<node>(nodes.begin(), nodes.end()), "cluster");
  // Records made inside the sub-graph this opening deleted now belong to its successor.
  std::vector<StateGroup *> older;
  for (; !stackOfStates->empty(); stackOfStates->pop())
    older.push_back(stackOfStates->top());
  for (auto it = older.rbegin(); it != older.rend(); ++it) {
    if ((*it)->grId == record->wasGraphId) {
      (*it)->gr = cluster;
      (*it)->grId = cluster->getId();
    }
    stackOfStates->push(*it);
  }
  std::vector<edge> removed;
  SimpleTest::makeSimple(cluster, removed);

  const node n = record->ungroupedMetaNode;
  g->addExistingNode(n);
  g->getProperty<GraphProperty>("viewMetaGraph")->setNodeValue(n, cluster);
  updateGroupLayout(g, cluster, n);
  for (const node v : nodes)
    g->delNode(v);

  LayoutProperty *layout = g->getProperty<LayoutProperty>("viewLayout");
  Graph *network = g->getRootGraph();
  for (const auto &[e, bends] : record->delEdges) {
    if (!network->hasEdge(e))
      continue;
    g->addExistingEdge(e);
    layout->setEdgeValue(e, shifted(bends, layout->getNodeValue(g->getEdgeSource(e)), 1));
  }
  // The meta-node and its edges go back to their places in the orders the view draws in, and
  // the inside to its own drawing, as it was before the opening.
  g->setNodeOrder(record->grNodes);
  g->setEdgeOrder(record->grEdges);
  cluster->setNodeOrder(nodes);
  cluster->setEdgeOrder(record->ungroupedEdges);
  placeInsideBack(cluster, record->placed);
  updateEdgeSelection(g);
  viewGraphWidget->draw();
}

void Skarel::placeInsideBack(Graph *cluster, const InsideMapping &placed) {
  // The opening's mapping undone step by step: the inner drawing gets back its own frame, and
  // with it its proportions and the depth of its boxes, wherever its nodes were moved meanwhile.
  LayoutProperty *layout = cluster->getProperty<LayoutProperty>("viewLayout");
  SizeProperty *sizes = cluster->getProperty<SizeProperty>("viewSize");
  DoubleProperty *rotations = cluster->getProperty<DoubleProperty>("viewRotation");
  // An axis the opening flattened (a box of no extent) cannot be stretched back: left as it is.
  Coord shrink(1, 1, 1);
  for (int i = 0; i < 3; ++i)
    if (placed.factors[i] != 0 && std::isfinite(1 / placed.factors[i]))
      shrink[i] = 1 / placed.factors[i];
  layout->translate(placed.position * -1.f, cluster);
  layout->scale(shrink, cluster);
  layout->rotateZ(placed.turn, cluster);
  layout->translate(placed.centre, cluster);
  sizes->scale(shrink, cluster);
  node v;
  forEach (v, cluster->getAllNodes())
    rotations->setNodeValue(v, rotations->getNodeValue(v) - placed.turn);
}

void Skarel::updateGroupLayout(Graph *g, Graph *cluster, node n) {
  LayoutProperty *layout = g->getProperty<LayoutProperty>("viewLayout");
  SizeProperty *sizes = g->getProperty<SizeProperty>("viewSize");
  DoubleProperty *rotations = g->getProperty<DoubleProperty>("viewRotation");
  const std::pair<Coord, Coord> bounds = computeBoundingBox(cluster, layout, sizes, rotations);
  layout->setNodeValue(n, (bounds.first + bounds.second) / 2.f);
  Coord extent = bounds.first - bounds.second;
  if (extent[2] < 0.0001f)
    extent[2] = 0.1f;
  sizes->setNodeValue(n, Size(extent[0], extent[1], extent[2]));

  copyValues(cluster, layout, cluster->getProperty<LayoutProperty>("viewLayout"));
  copyValues(cluster, sizes, cluster->getProperty<SizeProperty>("viewSize"));
}

void Skarel::updateTreeRegroup(const std::vector<node> &nodes) {
  if (hierarchy == nullptr || treeStack == nullptr || treeStack->empty() || nodes.empty())
    return;
  const node first(invertMap.get(nodes.front().id));
  if (!hierarchy->hasNode(first))
    return;
  const node q = hierarchy->getInNeighbour(first, 1);
  const node t = hierarchy->addNode();
  const unsigned int x = treeStack->top();
  treeStack->pop();
  map.set(t.id, x);
  invertMap.set(x, t.id);
  hierarchy->addEdge(q, t);
  for (const node v : nodes) {
    const node tv(invertMap.get(v.id));
    if (!hierarchy->hasNode(tv))
      continue;
    hierarchy->addEdge(t, tv);
    const edge old = hierarchy->findEdge(q, tv);
    if (old.isValid())
      hierarchy->delEdge(old);
  }
  initDist();
}
