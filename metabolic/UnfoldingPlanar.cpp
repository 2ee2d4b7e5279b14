// "Unfolding2": the planar drawing of the quotient graph.
//
// planarize drops nodes of greatest degree from the clone "planar" until it is planar, then puts
// back every edge of the quotient graph that keeps it planar (the dropped nodes are recorded in
// the sub-graph "rest"). run2 draws each connected component of the planar clone: one node at the
// origin, two or three in a row, four or more with the mixed-model drawing (MixedModelDrawing) on
// the constrained canonical ordering (ConstraintOrdering), the edges left out of the planar
// clone routed through channels below and beside the drawing. Components are packed by
// "Connected Componnent Packing"; the drawing is made with widths and heights swapped and turned
// a quarter turn at the end, so that the parts run from right to left.
//
// Cost: planarize tests the whole clone a logarithmic number of times to find how many nodes go,
// then, for each left-out edge whose ends lie in one component of the planar clone, the edges
// around it and, when those are planar, the block that it closes (linear each); the drawing is
// dominated by the ordering.
#include "Unfolding.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>
#include <numeric>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <ombrix/BiconnectedTest.h>
#include <ombrix/ComponentSubGraphs.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PlanarConMap.h>
#include <ombrix/PlanarityTest.h>
#include <ombrix/PluginProgress.h>
#include <ombrix/SizeProperty.h>

#include "ConstraintOrdering.h"

using namespace obx;

namespace {

/// The graph of the planar clone as plain adjacency lists, to decide whether an edge keeps it
/// planar without testing the whole clone. The clone is planar exactly when each of its blocks
/// is, and a new edge changes only the block that it closes, so the answer is exact:
/// - a loop, a second edge between two joined nodes, or an edge between two components (a
///   block of its own) keeps it planar, with no test;
/// - else the edges around the new edge, reached breadth-first from both its ends up to
///   `neighbourhoodEdges` and then 15 times as many, are tested first: a subgraph that is not
///   planar settles the answer (most refusals end here, next to a hub);
/// - else the block that the edge closes is found by a depth-first search and tested.
class PlanarBlocks {
public:
  explicit PlanarBlocks(size_t neighbourhoodEdges) : neighbourhoodEdges(neighbourhoodEdges) {}
  const size_t neighbourhoodEdges;
  /// Planarity tests made.
  unsigned tests = 0;

  void addNode(node n) {
    if (index.count(n.id))
      return;
    index[n.id] = static_cast<unsigned>(adjacency.size());
    component.push_back(static_cast<unsigned>(adjacency.size()));
    adjacency.emplace_back();
  }
  void addEdge(node s, node t) {
    addNode(s);
    addNode(t);
    const unsigned a = index[s.id], b = index[t.id];
    if (a == b || !joined.insert(pairKey(a, b)).second)
      return;
    link(a, b);
    join(a, b);
  }
  /// Adds the edge s-t when the clone stays planar with it; answers whether it was added.
  bool addEdgeIfPlanar(node s, node t) {
    addNode(s);
    addNode(t);
    const unsigned a = index[s.id], b = index[t.id];
    if (a == b || joined.count(pairKey(a, b)))
      return true;
    if (find(a) != find(b)) {
      addEdge(s, t);
      return true;
    }
    const unsigned k = link(a, b);
    const bool planar = neighbourhoodPlanar(a, b, neighbourhoodEdges) &&
                        neighbourhoodPlanar(a, b, 15 * neighbourhoodEdges) && blockPlanar(a, k);
    if (planar)
      joined.insert(pairKey(a, b));
    else
      unlink(a, b);
    return planar;
  }

private:
  static uint64_t pairKey(unsigned a, unsigned b) { return uint64_t(std::min(a, b)) << 32 | std::max(a, b); }

  /// Connected components of the clone (union-find, halving paths).
  unsigned find(unsigned v) {
    while (component[v] != v)
      v = component[v] = component[component[v]];
    return v;
  }
  void join(unsigned a, unsigned b) { component[find(a)] = find(b); }

  /// Takes back the edge a-b that link added last.
  void unlink(unsigned a, unsigned b) {
    adjacency[a].pop_back();
    adjacency[b].pop_back();
    ends.pop_back();
  }
  unsigned link(unsigned a, unsigned b) {
    const unsigned k = static_cast<unsigned>(ends.size());
    ends.push_back({a, b});
    adjacency[a].push_back({b, k});
    adjacency[b].push_back({a, k});
    return k;
  }

  /// Tests the edges met breadth-first from a and b at once until about `limit` are met (the
  /// edges between the nodes reached, as seen from the nodes already left): a subgraph of the
  /// clone with the new edge, so a refusal is final and a pass settles nothing.
  bool neighbourhoodPlanar(unsigned a, unsigned b, size_t limit) {
    localOf.resize(adjacency.size(), NONE);
    reached.assign({a, b});
    localOf[a] = 0;
    localOf[b] = 1;
    pairs.clear();
    for (size_t head = 0; head < reached.size() && pairs.size() < limit; ++head) {
      const unsigned v = reached[head];
      for (const auto &step : adjacency[v]) {
        const unsigned w = step.first;
        if (localOf[w] == NONE) {
          localOf[w] = static_cast<unsigned>(reached.size());
          reached.push_back(w);
        } else if (localOf[w] < localOf[v]) {
          pairs.push_back({localOf[v], localOf[w]});
        }
      }
    }
    for (unsigned v : reached)
      localOf[v] = NONE;
    ++tests;
    return PlanarityTest::isPlanar(static_cast<unsigned>(reached.size()), pairs);
  }

  /// Tests the block (biconnected component) holding edge k, found by a depth-first search from
  /// its end a (Hopcroft and Tarjan, explicit stacks).
  bool blockPlanar(unsigned a, unsigned k) {
    disc.assign(adjacency.size(), NONE);
    low.assign(adjacency.size(), NONE);
    frames.assign(1, Frame{a, NONE, 0});
    edgeStack.clear();
    block.clear();
    unsigned time = 0;
    disc[a] = low[a] = time++;
    while (!frames.empty() && block.empty()) {
      Frame &f = frames.back();
      const unsigned v = f.v;
      if (f.next < adjacency[v].size()) {
        const auto step = adjacency[v][f.next++];
        const unsigned w = step.first, j = step.second;
        if (j == f.parentEdge)
          continue;
        if (disc[w] == NONE) {
          edgeStack.push_back(j);
          disc[w] = low[w] = time++;
          frames.push_back({w, j, 0});
        } else if (disc[w] < disc[v]) {
          edgeStack.push_back(j);
          low[v] = std::min(low[v], disc[w]);
        }
        continue;
      }
      const unsigned parentEdge = f.parentEdge;
      frames.pop_back();
      if (frames.empty())
        break;
      const unsigned p = frames.back().v;
      low[p] = std::min(low[p], low[v]);
      if (low[v] < disc[p])
        continue;
      // A block ends at p: its edges are on the stack down to the tree edge p-v.
      const size_t top = edgeStack.size();
      size_t bottom = top;
      while (edgeStack[--bottom] != parentEdge) {
      }
      if (std::find(edgeStack.begin() + bottom, edgeStack.end(), k) != edgeStack.end())
        block.assign(edgeStack.begin() + bottom, edgeStack.end());
      edgeStack.resize(bottom);
    }
    if (block.size() < 9) // every graph of fewer than 9 edges is planar
      return true;
    localOf.resize(adjacency.size(), NONE);
    reached.clear();
    pairs.clear();
    for (unsigned j : block)
      for (unsigned end : {ends[j].first, ends[j].second})
        if (localOf[end] == NONE) {
          localOf[end] = static_cast<unsigned>(reached.size());
          reached.push_back(end);
        }
    for (unsigned j : block)
      pairs.push_back({localOf[ends[j].first], localOf[ends[j].second]});
    for (unsigned v : reached)
      localOf[v] = NONE;
    ++tests;
    return PlanarityTest::isPlanar(static_cast<unsigned>(reached.size()), pairs);
  }

  static constexpr unsigned NONE = static_cast<unsigned>(-1);
  struct Frame {
    unsigned v, parentEdge;
    size_t next;
  };
  std::unordered_map<unsigned, unsigned> index;
  std::unordered_set<uint64_t> joined; // the pairs of nodes joined by an edge
  std::vector<unsigned> disc, low, localOf, reached, edgeStack, block;
  std::vector<Frame> frames;
  std::vector<std::pair<unsigned, unsigned>> pairs;
  std::vector<std::vector<std::pair<unsigned, unsigned>>> adjacency;
  std::vector<std::pair<unsigned, unsigned>> ends;
  std::vector<unsigned> component;
};

bool cancelled(PluginProgress *progress) { return progress != nullptr && progress->state() == OBX_CANCEL; }

bool stops(PluginProgress *progress, int step, int max) {
  return progress != nullptr && progress->progress(step, max) != OBX_CONTINUE;
}

/// Passes reports on to the run's reporter and remembers whether one was answered with a stop.
struct WatchedProgress : public PluginProgress {
  PluginProgress *inner;
  bool askedToStop = false;
  explicit WatchedProgress(PluginProgress *inner) : inner(inner) {}
  ProgressState progress(int step, int max) override {
    const ProgressState answer = inner->progress(step, max);
    askedToStop = askedToStop || answer != OBX_CONTINUE;
    return answer;
  }
  void cancel() override { inner->cancel(); }
  void stop() override { inner->stop(); }
  ProgressState state() const override { return inner->state(); }
};

/// The nodes that leave the planar clone, in turn: each time the first node (in the clone's order)
/// of greatest degree, until no edge is left. The order depends on degrees alone, not on the
/// planarity tests, so it is worked out beforehand.
std::vector<node> dropOrder(Graph *planar) {
  std::vector<node> nodes;
  std::unordered_map<unsigned, unsigned> place;
  node n;
  forEach(n, planar->getAllNodes()) {
    place[n.id] = static_cast<unsigned>(nodes.size());
    nodes.push_back(n);
  }
  std::vector<unsigned> degree(nodes.size());
  std::vector<std::vector<unsigned>> neighbours(nodes.size());
  edge e;
  forEach(e, planar->getAllEdges()) {
    const unsigned s = place[planar->getEdgeSource(e).id], t = place[planar->getEdgeTarget(e).id];
    if (s != t) {
      neighbours[s].push_back(t);
      neighbours[t].push_back(s);
    }
  }
  // Greatest degree first, then the first in the clone's order.
  std::set<std::pair<unsigned, unsigned>, std::greater<>> byDegree;
  auto rank = [&](unsigned i) { return std::make_pair(degree[i], static_cast<unsigned>(nodes.size()) - i); };
  for (unsigned i = 0; i < nodes.size(); ++i) {
    degree[i] = planar->inOutDegree(nodes[i]);
    if (degree[i] > 0)
      byDegree.insert(rank(i));
  }
  std::vector<bool> gone(nodes.size(), false);
  std::vector<node> order;
  while (!byDegree.empty()) {
    const unsigned best = static_cast<unsigned>(nodes.size()) - byDegree.begin()->second;
    byDegree.erase(byDegree.begin());
    gone[best] = true;
    order.push_back(nodes[best]);
    for (unsigned w : neighbours[best]) {
      if (gone[w])
        continue;
      byDegree.erase(rank(w));
      if (--degree[w] > 0)
        byDegree.insert(rank(w));
    }
  }
  return order;
}

/// Whether the planar clone without the first `count` nodes of `order` is planar.
bool planarWithout(Graph *planar, const std::vector<node> &order, size_t count) {
  std::unordered_set<unsigned> without;
  for (size_t i = 0; i < count; ++i)
    without.insert(order[i].id);
  std::unordered_map<unsigned, unsigned> local;
  std::vector<std::pair<unsigned, unsigned>> pairs;
  auto at = [&](node v) { return local.emplace(v.id, static_cast<unsigned>(local.size())).first->second; };
  edge e;
  forEach(e, planar->getAllEdges()) {
    const node s = planar->getEdgeSource(e), t = planar->getEdgeTarget(e);
    if (!without.count(s.id) && !without.count(t.id))
      pairs.push_back({at(s), at(t)});
  }
  return PlanarityTest::isPlanar(static_cast<unsigned>(local.size()), pairs);
}

} // namespace

void Unfolding::planarize(Graph *quotient, Graph *planar) {
  std::cerr << "void Unfolding::planarize(obx::Graph*, obx::Graph*)" << std::endl;
  // Drop nodes of greatest degree until the clone is planar. Planarity only grows as nodes leave,
  // so the shortest planar prefix of the drop order is found by doubling then halving: a few
  // tests of the whole clone instead of one per dropped node.
  std::set<node> dropped;
  planarityTests = 1;
  if (!PlanarityTest::isPlanar(planar)) {
    const std::vector<node> order = dropOrder(planar);
    size_t notPlanar = 0, planarAt = 1; // without order[0, planarAt) the clone is planar
    while (planarAt < order.size() && (++planarityTests, !planarWithout(planar, order, planarAt))) {
      notPlanar = planarAt;
      planarAt = std::min(order.size(), 2 * planarAt);
    }
    while (planarAt - notPlanar > 1) {
      const size_t middle = notPlanar + (planarAt - notPlanar) / 2;
      ++planarityTests;
      (planarWithout(planar, order, middle) ? planarAt : notPlanar) = middle;
    }
    for (size_t i = 0; i < planarAt && i < order.size(); ++i) {
      planar->delNode(order[i]);
      dropped.insert(order[i]);
    }
  }
  // Put back every edge that keeps the clone planar, in edge order (PlanarBlocks decides).
  PlanarBlocks blocks(neighbourhoodEdges);
  node n;
  forEach(n, quotient->getAllNodes()) blocks.addNode(n);
  edge e;
  forEach(e, planar->getAllEdges()) blocks.addEdge(planar->getEdgeSource(e), planar->getEdgeTarget(e));
  std::vector<edge> edges;
  forEach(e, quotient->getAllEdges()) edges.push_back(e);
  for (edge f : edges) {
    if (planar->hasEdge(f))
      continue;
    const node s = quotient->getEdgeSource(f), t = quotient->getEdgeTarget(f);
    if (!planar->hasNode(s))
      planar->addExistingNode(s);
    if (!planar->hasNode(t))
      planar->addExistingNode(t);
    planar->addExistingEdge(f);
    if (!blocks.addEdgeIfPlanar(s, t))
      planar->delEdge(f);
  }
  planarityTests += blocks.tests;
  inducedSubGraph(quotient, dropped, "rest");
}

void Unfolding::computeConstraints(Graph *overlap, MutableContainer<Graph *> &pathwayOf, int mainColour) {
  node n;
  forEach(n, quotientClone->getAllNodes()) {
    node m;
    forEach(m, quotientClone->getAllNeighbours(n)) {
      if (m != n)
        constraints[n].insert(m);
    }
  }
  if (overlap == nullptr)
    return;
  node p;
  forEach(p, overlap->getAllNodes()) {
    if (pathwayColor.get(p.id) == mainColour)
      continue;
    Graph *pathway = pathwayOf.get(p.id);
    if (pathway == nullptr)
      continue;
    std::vector<node> members;
    node v;
    forEach(v, pathway->getAllNodes()) {
      const node meta = metaNodeOf.get(v.id);
      members.push_back(meta.isValid() ? meta : v);
    }
    for (node u : members)
      for (node w : members)
        if (u != w)
          constraints[u].insert(w);
  }
}

void Unfolding::initPartition() {
  mixed.partition.clear();
  mixed.partitionRank.clear();
  partitionComplete = false;
  partitionStopped = false;
  std::unique_ptr<WatchedProgress> watched(pluginProgress != nullptr ? new WatchedProgress(pluginProgress) : nullptr);
  std::vector<std::vector<node>> parts;
  {
    ConstraintOrdering order(planarMap, constraints, watched.get(), 50, 850, 1000);
    if (cancelled(pluginProgress))
      return;
    addedEdges = order.addedEdges;
    if (order.failed())
      return;
    parts = order.computeConstraintCanonicalOrdering(watched.get(), 900, 50, 1000);
  }
  if (cancelled(pluginProgress))
    return;
  partitionStopped = watched != nullptr && watched->askedToStop;
  // A stopped ordering hands out a partial partition: it is not drawn.
  partitionComplete = !partitionStopped && mixed.setPartition(parts);
}

MixedModelDrawing::Outcome Unfolding::assignInOutPoints() { return mixed.assignInOutPoints(pluginProgress); }

MixedModelDrawing::Outcome Unfolding::computeCoords() { return mixed.computeCoords(planarSizes); }

void Unfolding::placeNodesEdges() {
  SizeProperty *viewSize = planarClone->getProperty<SizeProperty>("viewSize");
  node n;
  forEach(n, planarMap->getAllNodes()) {
    const Coord box = mixed.boxSizes.get(n.id);
    viewSize->setNodeValue(n, Size(box.getX() - mixed.settings.boxMargin, box.getY(), 1));
    planarLayout->setNodeValue(n, mixed.coordOf(n));
  }
  edge e;
  forEach(e, planarMap->getAllEdges()) {
    const std::vector<Coord> bends = mixed.bends(e);
    if (!bends.empty())
      planarLayout->setEdgeValue(e, bends);
  }
}

void Unfolding::addUnPlanarEdges() {
  if (mixed.partition.empty())
    return;
  const float spacing = mixed.settings.spacing;
  auto W = [&](node v) { return mixed.boxSizes.get(v.id).getX(); };
  auto H = [&](node v) { return mixed.boxSizes.get(v.id).getY(); };
  float Hmax = 0, Wmax = 0;
  for (node u : mixed.partition[0]) {
    Hmax = std::max(Hmax, H(u));
    Wmax = std::max(Wmax, W(u));
  }
  float bottom = Hmax / 2 + spacing;
  float left = Wmax / 2 + spacing;
  float right = Wmax / 2 + mixed.coordOf(mixed.partition[0].back()).getX() + spacing;
  std::set<edge> routed;
  for (unsigned k = 0; k < mixed.partition.size(); ++k) {
    float level = 0;
    for (node v : mixed.partition[k]) {
      bool usedBottom = false, usedLeft = false, usedRight = false;
      std::vector<edge> incident;
      edge e;
      forEach(e, quotientClone->getIncidentEdges(v)) incident.push_back(e);
      for (edge f : incident) {
        if (planarMap->hasEdge(f) || !routed.insert(f).second)
          continue;
        const node w = quotientClone->getOtherEnd(f, v);
        const Coord cv = mixed.coordOf(v), cw = mixed.coordOf(w);
        const bool fromV = quotientClone->getEdgeSource(f) == v;
        std::vector<Coord> bends;
        if (mixed.rankOf(w) == k) {
          if (level == 0)
            for (node u : mixed.partition[k])
              level = std::max(level, H(u));
          const float d = (level + spacing) / 2;
          const Coord below_v(cv.getX(), cv.getY() - d, 0), below_w(cw.getX(), cw.getY() - d, 0);
          bends = fromV ? std::vector<Coord>{below_v, below_w} : std::vector<Coord>{below_w, below_v};
        } else {
          const bool toLeft = cw.getX() <= cv.getX();
          const float side = toLeft ? -left : right;
          (toLeft ? usedLeft : usedRight) = true;
          usedBottom = true;
          const Coord down(cv.getX(), -bottom, 0), across(side, -bottom, 0), up(side, cw.getY(), 0);
          bends = fromV ? std::vector<Coord>{down, across, up} : std::vector<Coord>{up, across, down};
        }
        planarLayout->setEdgeValue(f, bends);
      }
      if (usedBottom)
        bottom += spacing;
      if (usedLeft)
        left += spacing;
      if (usedRight)
        right += spacing;
    }
  }
}

void Unfolding::drawRow(Graph *component, bool bendOuterEdge) {
  SizeProperty *sizes = component->getProperty<SizeProperty>("viewSize");
  std::vector<node> nodes;
  node n;
  forEach(n, component->getAllNodes()) nodes.push_back(n);
  float x = 0;
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (i > 0)
      x += sizes->getNodeValue(nodes[i - 1]).getW() / 2 + 8 + sizes->getNodeValue(nodes[i]).getW() / 2;
    planarLayout->setNodeValue(nodes[i], Coord(x, 0, -0.5f));
  }
  if (!bendOuterEdge)
    return;
  edge e = component->findEdge(nodes[0], nodes[2]);
  if (!e.isValid())
    e = component->findEdge(nodes[2], nodes[0]);
  if (!e.isValid())
    return;
  const float y = std::trunc(std::max(sizes->getNodeValue(nodes[0]).getH(), sizes->getNodeValue(nodes[1]).getH()) / 2) + 20;
  const float x3 = planarLayout->getNodeValue(nodes[2]).getX();
  planarLayout->setEdgeValue(e, std::vector<Coord>{Coord(0, y, 0), Coord(x3, y, 0)});
}

bool Unfolding::run2() {
  if (planarClone == nullptr || quotientClone == nullptr)
    return true;
  planarLayout = planarClone->getProperty<LayoutProperty>("viewLayout");
  planarSizes = planarClone->getProperty<SizeProperty>("viewSize");
  std::vector<node> planarNodes;
  node n;
  forEach(n, planarClone->getAllNodes()) planarNodes.push_back(n);
  // Sizes into the drawing frame, and back (also on every early end).
  for (node v : planarNodes) {
    const Size s = planarSizes->getNodeValue(v);
    planarSizes->setNodeValue(v, Size(s.getH(), s.getW(), 1));
  }
  auto swapBack = [&]() {
    for (node v : planarNodes) {
      const Size s = planarSizes->getNodeValue(v);
      planarSizes->setNodeValue(v, Size(s.getH(), s.getW(), s.getD()));
    }
  };
  IntegerProperty *shapes = planarClone->getProperty<IntegerProperty>("viewShape");
  edge e;
  forEach(e, planarClone->getAllEdges()) shapes->setEdgeValue(e, 0);
  stops(pluginProgress, 1, 1000);

  fatherGraph = newCloneSubGraph(planarClone, "Father");
  const std::vector<Graph *> components = componentSubGraphs(fatherGraph);
  unsigned count = 0;
  for (Graph *component : components) {
    ++count;
    componentGraph = component;
    const unsigned size = component->nbNodes();
    if (size == 1) {
      planarLayout->setNodeValue(component->getAnyNode(), Coord(0, 0, 0));
      continue;
    }
    if (size <= 3) {
      drawRow(component, size == 3);
      continue;
    }
    // Four nodes or more: the mixed-model drawing of the component made biconnected.
    Graph *working = newCloneSubGraph(component, "unnamed");
    stops(pluginProgress, 5, 1000);
    planarMap = new PlanarConMap(working);
    stops(pluginProgress, 1, 100);
    std::vector<edge> biconnecting;
    if (!BiconnectedTest::isBiconnected(planarMap))
      BiconnectedTest::makeBiconnected(planarMap, biconnecting);
    stops(pluginProgress, 2, 100);
    addedEdges.clear();
    auto cleanUp = [&]() {
      for (edge f : addedEdges)
        if (component->getRootGraph()->hasEdge(f))
          component->delEdgeEverywhere(f);
      for (edge f : biconnecting)
        if (component->getRootGraph()->hasEdge(f))
          component->delEdgeEverywhere(f);
      addedEdges.clear();
      delete planarMap;
      planarMap = nullptr;
      mixed.map = nullptr;
      component->removeSubGraphTree(working);
    };
    auto endEarly = [&](bool answer) {
      cleanUp();
      planarClone->removeSubGraphTree(fatherGraph);
      fatherGraph = componentGraph = nullptr;
      swapBack();
      return answer;
    };
    if (stops(pluginProgress, 5, 100))
      return endEarly(!cancelled(pluginProgress));
    mixed.clear();
    mixed.map = planarMap;
    initPartition();
    if (cancelled(pluginProgress))
      return endEarly(false);
    bool drawn = false;
    if (partitionComplete) {
      const MixedModelDrawing::Outcome points = assignInOutPoints();
      if (points == MixedModelDrawing::STOPPED)
        return endEarly(!cancelled(pluginProgress));
      if (points == MixedModelDrawing::DONE && computeCoords() == MixedModelDrawing::DONE) {
        placeNodesEdges();
        addUnPlanarEdges();
        drawn = true;
      }
    } else if (partitionStopped) {
      return endEarly(true);
    }
    cleanUp();
    if (!drawn) {
      // The ordering failed or broke its contract: the component as a row, edges straight.
      ++rowFallbacks;
      drawRow(component, false);
      node v;
      forEach(v, component->getAllNodes()) {
        edge f;
        forEach(f, quotientClone->getIncidentEdges(v)) planarLayout->setEdgeValue(f, std::vector<Coord>());
      }
    }
  }
  if (count != 1) {
    LayoutProperty packed(quotientClone);
    DataSet parameters;
    parameters.set("coordinates", planarLayout);
    std::string error;
    quotientClone->computeProperty("Connected Componnent Packing", &packed, error, nullptr, &parameters);
    forEach(n, quotientClone->getAllNodes()) planarLayout->setNodeValue(n, packed.getNodeValue(n));
    forEach(e, quotientClone->getAllEdges()) planarLayout->setEdgeValue(e, packed.getEdgeValue(e));
  }
  planarClone->removeSubGraphTree(fatherGraph);
  fatherGraph = componentGraph = nullptr;
  // The quarter turn back.
  swapBack();
  forEach(n, quotientClone->getAllNodes()) {
    const Coord c = planarLayout->getNodeValue(n);
    planarLayout->setNodeValue(n, Coord(-c.getY(), c.getX(), c.getZ()));
  }
  forEach(e, quotientClone->getAllEdges()) {
    std::vector<Coord> bends = planarLayout->getEdgeValue(e);
    if (bends.empty())
      continue;
    for (Coord &c : bends)
      c = Coord(-c.getY(), c.getX(), c.getZ());
    planarLayout->setEdgeValue(e, bends);
  }
  return true;
}
