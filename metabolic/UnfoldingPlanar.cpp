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
// then, for each left-out edge whose ends lie in one component of the planar clone, the blocks
// that it would merge (found on the block-cut forest, kept up to date as edges come back), after
// the edges around it when those blocks are large (linear in the blocks each); the drawing is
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
#include <ombrix/GraphTools.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PlanarConMap.h>
#include <ombrix/PlanarityTest.h>
#include <ombrix/PluginProgress.h>
#include <ombrix/SizeProperty.h>

#include "ConstraintOrdering.h"

using namespace obx;

namespace {

/// The graph of the planar clone as plain adjacency lists with its blocks (biconnected
/// components), to decide whether an edge keeps it planar without testing the whole clone. The
/// clone is planar exactly when each of its blocks is, and a new edge changes only the block that
/// it closes, so the answer is exact:
/// - a loop, a second edge between two joined nodes, or an edge between two components (a
///   block of its own) keeps it planar, with no test;
/// - else the new edge merges the blocks on the path between its ends in the block-cut forest
///   (kept up to date as edges come: a bridge hangs the smaller tree under the larger one, an
///   accepted edge merges the blocks of its path, union-find over blocks), and only those
///   blocks with the new edge are tested;
/// - when they are large, the edges of theirs around the new edge, reached breadth-first from
///   both its ends up to `neighbourhoodEdges` and then 15 times as many, are tested first: a
///   subgraph that is not planar settles the answer (most refusals end here, next to a hub).
/// Cost: the path and the test are linear in the size of the merged blocks, bridges and merges
/// O(n log n) over the whole put-back.
class PlanarBlocks {
public:
  explicit PlanarBlocks(size_t neighbourhoodEdges) : neighbourhoodEdges(neighbourhoodEdges) {}
  const size_t neighbourhoodEdges;
  /// Planarity tests made.
  unsigned tests = 0;

  void addNode(node n) {
    if (index.count(n.id))
      return;
    const unsigned v = static_cast<unsigned>(adjacency.size());
    index[n.id] = v;
    component.push_back(v);
    componentSize.push_back(1);
    parentBlock.push_back(NONE);
    vertexMark.push_back(0);
    adjacency.emplace_back();
  }
  void addEdge(node s, node t) {
    addNode(s);
    addNode(t);
    const unsigned a = index[s.id], b = index[t.id];
    if (a == b || !joined.insert(pairKey(a, b)).second)
      return;
    if (findComponent(a) != findComponent(b)) {
      bridge(a, b, link(a, b));
      return;
    }
    findPath(a, b);
    mergePath(link(a, b));
  }
  /// Adds the edge s-t when the clone stays planar with it; answers whether it was added.
  bool addEdgeIfPlanar(node s, node t) {
    addNode(s);
    addNode(t);
    const unsigned a = index[s.id], b = index[t.id];
    if (a == b || joined.count(pairKey(a, b)))
      return true;
    if (findComponent(a) != findComponent(b)) {
      addEdge(s, t);
      return true;
    }
    const size_t size = findPath(a, b) + 1;
    const unsigned k = link(a, b);
    // Every graph of fewer than 9 edges is planar; a neighbourhood test pays only on a merged
    // block well beyond it.
    const size_t near = neighbourhoodEdges, far = 15 * neighbourhoodEdges;
    const bool planar = size < 9 || ((size <= 2 * near || neighbourhoodPlanar(a, b, k, near)) &&
                                     (size <= 2 * far || neighbourhoodPlanar(a, b, k, far)) && pathPlanar(k));
    if (planar) {
      joined.insert(pairKey(a, b));
      mergePath(k);
    } else {
      unlink(a, b);
    }
    return planar;
  }

private:
  static constexpr unsigned NONE = static_cast<unsigned>(-1);
  static uint64_t pairKey(unsigned a, unsigned b) { return uint64_t(std::min(a, b)) << 32 | std::max(a, b); }

  /// Connected components of the clone (union-find by size, halving paths).
  unsigned findComponent(unsigned v) {
    while (component[v] != v)
      v = component[v] = component[component[v]];
    return v;
  }
  /// Blocks merged into one (union-find, halving paths).
  unsigned findBlock(unsigned b) {
    while (blockRoot[b] != b)
      b = blockRoot[b] = blockRoot[blockRoot[b]];
    return b;
  }

  /// Takes back the edge a-b that link added last.
  void unlink(unsigned a, unsigned b) {
    adjacency[a].pop_back();
    adjacency[b].pop_back();
    ends.pop_back();
    blockOf.pop_back();
  }
  unsigned link(unsigned a, unsigned b) {
    const unsigned k = static_cast<unsigned>(ends.size());
    ends.push_back({a, b});
    blockOf.push_back(NONE);
    adjacency[a].push_back({b, k});
    adjacency[b].push_back({a, k});
    return k;
  }

  // The block-cut forest, rooted at a node of each tree: a node's parent is a block holding it
  // (NONE at the root), a block's parent is one of its nodes.
  unsigned newBlock(unsigned k, unsigned parent) {
    const unsigned b = static_cast<unsigned>(blockRoot.size());
    blockRoot.push_back(b);
    blockParent.push_back(parent);
    blockMark.push_back(0);
    blockEdges.push_back({k});
    blockOf[k] = b;
    return b;
  }
  /// Roots the tree of v at v: the parents on its path to the root turn round.
  void evert(unsigned v) {
    unsigned below = NONE;
    for (;;) {
      const unsigned p = parentBlock[v] == NONE ? NONE : findBlock(parentBlock[v]);
      parentBlock[v] = below;
      if (p == NONE)
        return;
      const unsigned up = blockParent[p];
      blockParent[p] = v;
      below = p;
      v = up;
    }
  }
  /// Edge k joins the trees of a and b: the smaller one, rooted at its end, hangs under k's block.
  void bridge(unsigned a, unsigned b, unsigned k) {
    unsigned ra = findComponent(a), rb = findComponent(b);
    if (componentSize[ra] < componentSize[rb]) {
      std::swap(a, b);
      std::swap(ra, rb);
    }
    evert(b);
    parentBlock[b] = newBlock(k, a);
    component[rb] = ra;
    componentSize[ra] += componentSize[rb];
  }

  /// The blocks on the path between a and b in their tree (into `path`, marked with `stamp`):
  /// both ends climb in turn until one meets a place the other has passed. Answers their edges.
  size_t findPath(unsigned a, unsigned b) {
    ++stamp;
    // A place of the forest: a node 2v, a block 2b + 1.
    auto up = [&](unsigned place) {
      if (place & 1)
        return 2 * blockParent[place >> 1];
      const unsigned p = parentBlock[place >> 1];
      return p == NONE ? NONE : 2 * findBlock(p) + 1;
    };
    auto mark = [&](unsigned place) -> unsigned & {
      return place & 1 ? blockMark[place >> 1] : vertexMark[place >> 1];
    };
    trail[0].assign(1, 2 * a);
    trail[1].assign(1, 2 * b);
    mark(2 * a) = mark(2 * b) = stamp;
    unsigned meet = NONE, side = 0;
    while (meet == NONE) {
      for (side = 0; side < 2; ++side) {
        const unsigned next = trail[side].back() == NONE ? NONE : up(trail[side].back());
        if (next == NONE) {
          if (trail[side].back() != NONE)
            trail[side].push_back(NONE); // at the root: this end waits
          continue;
        }
        if (mark(next) == stamp) {
          meet = next;
          break;
        }
        mark(next) = stamp;
        trail[side].push_back(next);
      }
    }
    // The other end's trail runs on past the meeting place: cut it there.
    std::vector<unsigned> &other = trail[1 - side];
    other.resize(std::find(other.begin(), other.end(), meet) - other.begin());
    ++stamp; // the marks now tell the blocks of the path
    path.clear();
    size_t edges = 0;
    for (const auto &t : trail)
      for (unsigned place : t)
        if (place != NONE && (place & 1)) {
          path.push_back(place >> 1);
          blockMark[place >> 1] = stamp;
          edges += blockEdges[place >> 1].size();
        }
    if (meet & 1) {
      path.push_back(meet >> 1);
      blockMark[meet >> 1] = stamp;
      edges += blockEdges[meet >> 1].size();
      top = blockParent[meet >> 1];
    } else {
      top = meet >> 1;
    }
    return edges;
  }

  /// Merges the blocks of the path with edge k into one (the largest takes the others' edges),
  /// under the top of the path.
  void mergePath(unsigned k) {
    unsigned merged = path[0];
    for (unsigned b : path)
      if (blockEdges[b].size() > blockEdges[merged].size())
        merged = b;
    for (unsigned b : path) {
      if (b == merged)
        continue;
      blockRoot[b] = merged;
      for (unsigned j : blockEdges[b]) {
        blockOf[j] = merged;
        blockEdges[merged].push_back(j);
      }
      std::vector<unsigned>().swap(blockEdges[b]);
    }
    blockEdges[merged].push_back(k);
    blockOf[k] = merged;
    blockParent[merged] = top;
  }

  /// Tests the edges of the path's blocks (and k) met breadth-first from a and b at once until
  /// about `limit` are met (the edges between the nodes reached, as seen from the nodes already
  /// left): a subgraph of the clone with the new edge, so a refusal is final and a pass settles
  /// nothing.
  bool neighbourhoodPlanar(unsigned a, unsigned b, unsigned k, size_t limit) {
    localOf.resize(adjacency.size(), NONE);
    reached.assign({a, b});
    localOf[a] = 0;
    localOf[b] = 1;
    pairs.clear();
    for (size_t head = 0; head < reached.size() && pairs.size() < limit; ++head) {
      const unsigned v = reached[head];
      for (const auto &step : adjacency[v]) {
        const unsigned w = step.first, j = step.second;
        if (j != k && blockMark[blockOf[j]] != stamp)
          continue;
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

  /// Tests the blocks of the path with edge k: the block that k would close.
  bool pathPlanar(unsigned k) {
    localOf.resize(adjacency.size(), NONE);
    reached.clear();
    pairs.clear();
    auto add = [&](unsigned j) {
      unsigned ends2[2] = {ends[j].first, ends[j].second};
      for (unsigned &end : ends2) {
        if (localOf[end] == NONE) {
          localOf[end] = static_cast<unsigned>(reached.size());
          reached.push_back(end);
        }
        end = localOf[end];
      }
      pairs.push_back({ends2[0], ends2[1]});
    };
    for (unsigned b : path)
      for (unsigned j : blockEdges[b])
        add(j);
    add(k);
    for (unsigned v : reached)
      localOf[v] = NONE;
    ++tests;
    return PlanarityTest::isPlanar(static_cast<unsigned>(reached.size()), pairs);
  }

  std::unordered_map<unsigned, unsigned> index;
  std::unordered_set<uint64_t> joined; // the pairs of nodes joined by an edge
  std::vector<std::vector<std::pair<unsigned, unsigned>>> adjacency;
  std::vector<std::pair<unsigned, unsigned>> ends, pairs;
  std::vector<unsigned> component, componentSize;
  std::vector<unsigned> parentBlock, vertexMark;                // per node
  std::vector<unsigned> blockOf;                                // per edge: its block's root
  std::vector<unsigned> blockRoot, blockParent, blockMark;      // per block
  std::vector<std::vector<unsigned>> blockEdges;                // per block (kept by the roots)
  std::vector<unsigned> trail[2], path, localOf, reached;
  unsigned stamp = 0, top = NONE;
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
  const std::vector<node> planarNodes = nodesOf(planarClone);
  // Sizes into the drawing frame, and back (also on every early end).
  for (node v : planarNodes) {
    const Size s = planarSizes->getNodeValue(v);
    planarSizes->setNodeValue(v, Size(s.getH(), s.getW(), 1));
  }
  auto endRun = [&](bool answer) {
    planarClone->removeSubGraphTree(fatherGraph);
    fatherGraph = componentGraph = nullptr;
    for (node v : planarNodes) {
      const Size s = planarSizes->getNodeValue(v);
      planarSizes->setNodeValue(v, Size(s.getH(), s.getW(), s.getD()));
    }
    return answer;
  };
  IntegerProperty *shapes = planarClone->getProperty<IntegerProperty>("viewShape");
  edge e;
  forEach(e, planarClone->getAllEdges()) shapes->setEdgeValue(e, 0);
  stops(pluginProgress, 1, 1000);

  fatherGraph = newCloneSubGraph(planarClone, "Father");
  const std::vector<Graph *> components = componentSubGraphs(fatherGraph);
  for (Graph *component : components) {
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
    bool answer = true;
    if (!drawMixedModelComponent(component, answer))
      return endRun(answer);
  }
  if (components.size() != 1)
    packComponents();
  endRun(true);
  // The drawing frame is the quotient's turned a quarter: nodes and bends turn back.
  turnQuarterLeft(planarLayout, quotientClone);
  return true;
}

bool Unfolding::drawMixedModelComponent(Graph *component, bool &answer) {
  // The mixed-model drawing of the component made biconnected.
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
  auto endEarly = [&](bool runAnswer) {
    cleanUp();
    answer = runAnswer;
    return false;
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
  if (!drawn)
    drawAsFallbackRow(component);
  return true;
}

void Unfolding::drawAsFallbackRow(Graph *component) {
  // The ordering failed or broke its contract: the component as a row, edges straight.
  ++rowFallbacks;
  drawRow(component, false);
  node v;
  forEach(v, component->getAllNodes()) {
    edge f;
    forEach(f, quotientClone->getIncidentEdges(v)) planarLayout->setEdgeValue(f, std::vector<Coord>());
  }
}

void Unfolding::packComponents() {
  LayoutProperty packed(quotientClone);
  DataSet parameters;
  parameters.set("coordinates", planarLayout);
  std::string error;
  quotientClone->computeProperty("Connected Componnent Packing", &packed, error, nullptr, &parameters);
  node n;
  forEach(n, quotientClone->getAllNodes()) planarLayout->setNodeValue(n, packed.getNodeValue(n));
  edge e;
  forEach(e, quotientClone->getAllEdges()) planarLayout->setEdgeValue(e, packed.getEdgeValue(e));
}
