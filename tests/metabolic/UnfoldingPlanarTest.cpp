// The planar drawing of the quotient graph: planarization against a plain reference, the
// constraints, the small components and the turn, the early ends, then invariants over
// generated quotients (planar ones in several components, non-planar hub graphs): every node
// placed, finite, boxes apart, the planar edges uncrossed, the graph as it was. The real models
// are drawn by the run tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include <ombrix/ombrix.h>
#include <ombrix/PlanarityTest.h>

#include "DrawingChecks.h"
#include "MetabolicTestTools.h"
#include "PlanarMaps.h"

using namespace obx;

namespace {

/// A quotient graph as the driver leaves it: a root (the network), its clone "quotientgraph" and
/// under it the clone "planar", with an Unfolding whose members point at them.
struct PlanarQuotient {
  std::unique_ptr<Graph> root{newGraph()};
  std::vector<node> nodes;
  Graph *quotient = nullptr;
  Unfolding unfolding{UnfoldingOn::context(root.get(), nullptr)};
  SizeProperty *sizes = root->getProperty<SizeProperty>("viewSize");
  LayoutProperty *layout = root->getProperty<LayoutProperty>("viewLayout");

  PlanarQuotient(unsigned n, const planar::Edges &edges, const std::vector<Size> &boxes = {}) {
    for (unsigned i = 0; i < n; ++i) {
      nodes.push_back(root->addNode());
      sizes->setNodeValue(nodes.back(), i < boxes.size() ? boxes[i] : Size(10, 6, 1));
    }
    for (auto &e : edges)
      root->addEdge(nodes[e.first], nodes[e.second]);
    quotient = newCloneSubGraph(root.get(), "quotientgraph");
    unfolding.quotientClone = quotient;
    unfolding.metaNodeOf.setAll(node());
    unfolding.planarClone = newCloneSubGraph(quotient, "planar");
  }
  Graph *planar() const { return unfolding.planarClone; }
  std::string planarize() {
    ::testing::internal::CaptureStderr();
    unfolding.planarize(quotient, planar());
    return ::testing::internal::GetCapturedStderr();
  }
  bool draw(PluginProgress *progress = nullptr) {
    planarize();
    MutableContainer<Graph *> none;
    none.setAll(nullptr);
    unfolding.computeConstraints(nullptr, none, 0);
    unfolding.pluginProgress = progress;
    ::testing::internal::CaptureStderr();
    const bool answer = unfolding.run2();
    ::testing::internal::GetCapturedStderr();
    return answer;
  }
  Coord at(unsigned i) const { return layout->getNodeValue(nodes[i]); }
};

/// The plain rule: a planarity test of the whole clone for every edge put back.
std::set<unsigned> referenceLeftOut(unsigned n, const planar::Edges &edges) {
  std::unique_ptr<Graph> g(planar::build(n, edges));
  std::vector<node> nodes = drain(g->getAllNodes());
  Graph *p = newCloneSubGraph(g.get(), "p");
  while (!PlanarityTest::isPlanar(p)) {
    node best;
    unsigned most = 0;
    for (node v : drain(p->getAllNodes()))
      if (p->inOutDegree(v) > most) {
        most = p->inOutDegree(v);
        best = v;
      }
    p->delNode(best);
  }
  std::set<unsigned> out;
  for (edge e : drain(g->getAllEdges())) {
    if (p->hasEdge(e))
      continue;
    for (node v : {g->getEdgeSource(e), g->getEdgeTarget(e)})
      if (!p->hasNode(v))
        p->addExistingNode(v);
    p->addExistingEdge(e);
    if (!PlanarityTest::isPlanar(p)) {
      p->delEdge(e);
      out.insert(e.id);
    }
  }
  return out;
}

/// A hub graph like the real quotients: a sparse planar backbone, bipartite hubs joined to many
/// nodes, and a few extra chords.
planar::Edges hubGraph(unsigned n, unsigned hubs, std::mt19937 &rng) {
  planar::Edges e = planar::randomMaximalPlanar(n, rng);
  planar::Edges sparse;
  for (auto &x : e)
    if (rng() % 2 == 0)
      sparse.push_back(x);
  for (unsigned h = 0; h < hubs; ++h) {
    const unsigned hub = rng() % n, degree = 5 + rng() % 20;
    for (unsigned k = 0; k < degree; ++k) {
      const unsigned w = rng() % n;
      if (w != hub)
        sparse.push_back({hub, w});
    }
  }
  // Simple, as the driver makes the quotient graph.
  std::set<std::pair<unsigned, unsigned>> seen;
  planar::Edges out;
  for (auto &x : sparse)
    if (x.first != x.second && seen.insert({std::min(x.first, x.second), std::max(x.first, x.second)}).second)
      out.push_back(x);
  return out;
}

/// Cycles hung on one another at single nodes, with pendant edges, listed in shuffled order, and
/// hubs joined across it: the clone is built from trees that meet in any order, and the hubs'
/// edges put back merge blocks along long paths of the block-cut forest.
planar::Edges cactusGraph(unsigned n, unsigned hubs, std::mt19937 &rng) {
  planar::Edges e;
  unsigned next = 1;
  while (next < n) {
    const unsigned at = rng() % next, length = rng() % 6;
    if (length < 2 || next + length > n) {
      e.push_back({at, next++});
      continue;
    }
    unsigned previous = at;
    for (unsigned k = 0; k < length; ++k, previous = next++)
      e.push_back({previous, next});
    e.push_back({previous, at});
  }
  std::shuffle(e.begin(), e.end(), rng);
  std::set<std::pair<unsigned, unsigned>> seen;
  for (auto &x : e)
    seen.insert({std::min(x.first, x.second), std::max(x.first, x.second)});
  for (unsigned h = 0; h < hubs; ++h) {
    const unsigned hub = rng() % n;
    for (unsigned k = 5 + rng() % 20; k > 0; --k) {
      const unsigned w = rng() % n;
      if (w != hub && seen.insert({std::min(hub, w), std::max(hub, w)}).second)
        e.push_back({hub, w});
    }
  }
  return e;
}

TEST(UnfoldingPlanarize, AgreesWithTestingTheWholeCloneEveryTime) {
  struct Case {
    std::string name;
    unsigned n;
    planar::Edges edges;
  };
  std::vector<Case> cases{{"K5", 5, {}}, {"K3,3", 6, {}}, {"planar wheel", 9, planar::wheel(8)}};
  for (unsigned a = 0; a < 5; ++a)
    for (unsigned b = a + 1; b < 5; ++b)
      cases[0].edges.push_back({a, b});
  for (unsigned a = 0; a < 3; ++a)
    for (unsigned b = 3; b < 6; ++b)
      cases[1].edges.push_back({a, b});
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    const unsigned n = 8 + rng() % 120;
    cases.push_back({"hubs " + std::to_string(seed), n, hubGraph(n, 1 + rng() % 6, rng)});
  }
  // Dense enough that many nodes go, with ties of degree among them.
  for (unsigned seed = 1; seed <= 3; ++seed) {
    std::mt19937 rng(100 + seed);
    Case dense{"dense " + std::to_string(seed), 40, {}};
    std::set<std::pair<unsigned, unsigned>> seen;
    while (dense.edges.size() < 240) {
      const unsigned a = rng() % 40, b = rng() % 40;
      if (a != b && seen.insert({std::min(a, b), std::max(a, b)}).second)
        dense.edges.push_back({a, b});
    }
    cases.push_back(dense);
  }
  for (unsigned seed = 1; seed <= 8; ++seed) {
    std::mt19937 rng(200 + seed);
    const unsigned n = 20 + rng() % 150;
    cases.push_back({"cactus " + std::to_string(seed), n, cactusGraph(n, 2 + rng() % 5, rng)});
  }
  // Repeated pairs (both ways) and loops, as a quotient may hold; a repeat of a left-out edge
  // stays out too.
  {
    std::mt19937 rng(40);
    Case repeats{"repeats and loops", 60, hubGraph(60, 4, rng)};
    const size_t simple = repeats.edges.size();
    for (size_t i = 0; i < simple; i += 3)
      repeats.edges.push_back({repeats.edges[i].second, repeats.edges[i].first});
    for (unsigned v = 0; v < 60; v += 7)
      repeats.edges.push_back({v, v});
    cases.push_back(repeats);
  }
  // The neighbourhood tested before a block changes the time only: the default, one so small
  // that the blocks decide most edges, and one so large that none is tested (the blocks decide
  // every edge). So do the threads testing ahead (none, or three).
  const std::vector<std::pair<size_t, int>> settings{{200, 0}, {2, 0}, {size_t(1) << 20, 0}, {200, 3}, {2, 3}};
  for (const Case &c : cases) {
    const std::set<unsigned> reference = referenceLeftOut(c.n, c.edges);
    for (const auto &[around, helpers] : settings) {
      SCOPED_TRACE(c.name + " around " + std::to_string(around) + " helpers " + std::to_string(helpers));
      PlanarQuotient q(c.n, c.edges);
      q.unfolding.neighbourhoodEdges = around;
      q.unfolding.putBackHelpers = helpers;
      EXPECT_EQ(q.planarize(), "void Unfolding::planarize(obx::Graph*, obx::Graph*)\n");
      EXPECT_TRUE(PlanarityTest::isPlanar(q.planar()));
      std::set<unsigned> leftOut;
      for (edge e : drain(q.quotient->getAllEdges()))
        if (!q.planar()->hasEdge(e))
          leftOut.insert(e.id);
      EXPECT_EQ(leftOut, reference);
      // Every node is back; a left-out edge joins two nodes of one component of the clone, so
      // that the drawing of that component routes it.
      EXPECT_EQ(q.planar()->nbNodes(), q.quotient->nbNodes());
      planar::Edges kept;
      for (edge e : drain(q.planar()->getAllEdges()))
        kept.push_back({q.planar()->getEdgeSource(e).id, q.planar()->getEdgeTarget(e).id});
      std::map<unsigned, unsigned> parent;
      std::function<unsigned(unsigned)> find = [&](unsigned x) {
        while (parent.count(x) && parent[x] != x)
          x = parent[x];
        return x;
      };
      for (auto &k : kept)
        parent[find(k.first)] = find(k.second), parent[find(k.second)] = find(k.second);
      for (unsigned id : leftOut) {
        const edge e(id);
        EXPECT_EQ(find(q.quotient->getEdgeSource(e).id), find(q.quotient->getEdgeTarget(e).id)) << "edge " << id;
      }
      Graph *rest = subGraphNamed(q.quotient, "rest");
      ASSERT_NE(rest, nullptr);
      if (c.name == "planar wheel") {
        EXPECT_EQ(rest->nbNodes(), 0u);
      }
      if (c.name == "K5") {
        // The first node of greatest degree goes; it comes back with all its edges but one.
        EXPECT_EQ(drain(rest->getAllNodes()), std::vector<node>{q.nodes[0]});
        EXPECT_EQ(q.planar()->nbEdges(), 9u);
      }
    }
  }
}

TEST(UnfoldingPlanarize, AnIsolatedNodeStaysAndGetsNoPartner) {
  planar::Edges k5;
  for (unsigned a = 0; a < 5; ++a)
    for (unsigned b = a + 1; b < 5; ++b)
      k5.push_back({a, b});
  PlanarQuotient q(6, k5);
  q.planarize();
  EXPECT_TRUE(q.planar()->hasNode(q.nodes[5]));
  MutableContainer<Graph *> none;
  none.setAll(nullptr);
  q.unfolding.computeConstraints(nullptr, none, 0);
  EXPECT_EQ(q.unfolding.constraints.count(q.nodes[5]), 0u);
  EXPECT_EQ(q.unfolding.constraints[q.nodes[0]], (std::set<node>{q.nodes[1], q.nodes[2], q.nodes[3], q.nodes[4]}));
}

TEST(UnfoldingConstraints, PathwaysOutsideTheMainColourTieTheirMembers) {
  // PlanarQuotient: a path a - b - c - d; pathways over the root's nodes; b and x stand in meta-node m.
  PlanarQuotient q(6, {{0, 1}, {1, 2}, {2, 3}});
  const node a = q.nodes[0], b = q.nodes[1], c = q.nodes[2], d = q.nodes[3], x = q.nodes[4], m = q.nodes[5];
  q.unfolding.metaNodeOf.set(x.id, m);
  std::unique_ptr<Graph> overlap(newGraph());
  MutableContainer<Graph *> pathwayOf;
  pathwayOf.setAll(nullptr);
  auto pathway = [&](std::set<node> members, int colour) {
    const node p = overlap->addNode();
    pathwayOf.set(p.id, inducedSubGraph(q.root.get(), members, "pathway"));
    q.unfolding.pathwayColor.set(p.id, colour);
  };
  pathway({a, d}, 1);    // main colour: nothing
  pathway({c}, 2);       // one member: nothing
  pathway({a, d, x}, 2); // x counts as m
  q.unfolding.computeConstraints(overlap.get(), pathwayOf, 1);
  auto &t = q.unfolding.constraints;
  EXPECT_EQ(t[a], (std::set<node>{b, d, m}));
  EXPECT_EQ(t[b], (std::set<node>{a, c}));
  EXPECT_EQ(t[c], (std::set<node>{b, d}));
  EXPECT_EQ(t[d], (std::set<node>{c, a, m}));
  EXPECT_EQ(t[m], (std::set<node>{a, d}));
  EXPECT_EQ(t.count(x), 0u);
}

TEST(UnfoldingRun2, SmallComponentsAndTheTurn) {
  // Sizes before the run (width, height); the drawing frame swaps them.
  const std::vector<Size> boxes{Size(30, 10, 1), Size(50, 14, 1), Size(20, 6, 1)};
  {
    PlanarQuotient q(1, {}, boxes);
    EXPECT_TRUE(q.draw());
    EXPECT_EQ(q.at(0), Coord(0, 0, 0));
  }
  {
    PlanarQuotient q(2, {{0, 1}}, boxes);
    EXPECT_TRUE(q.draw());
    EXPECT_EQ(q.at(0), Coord(0, 0, -0.5f));
    EXPECT_EQ(q.at(1), Coord(0, 10.f / 2 + 8 + 14.f / 2, -0.5f));
    EXPECT_EQ(q.sizes->getNodeValue(q.nodes[0]), Size(30, 10, 1));
    EXPECT_EQ(q.sizes->getNodeValue(q.nodes[1]), Size(50, 14, 1));
  }
  {
    PlanarQuotient q(3, {{0, 1}, {1, 2}}, boxes);
    EXPECT_TRUE(q.draw());
    for (edge e : drain(q.root->getAllEdges()))
      EXPECT_TRUE(q.layout->getEdgeValue(e).empty());
  }
  {
    PlanarQuotient q(3, {{0, 1}, {1, 2}, {2, 0}}, boxes);
    EXPECT_TRUE(q.draw());
    const float x3 = 10.f / 2 + 16 + 14 + 6.f / 2;
    EXPECT_EQ(q.at(2), Coord(0, x3, -0.5f));
    // The edge u1-u3 passes over the middle node, which after the turn is on its left.
    const float y = std::trunc(std::max(30.f, 50.f) / 2) + 20;
    EXPECT_EQ(q.layout->getEdgeValue(q.root->findEdge(q.nodes[2], q.nodes[0])),
              (std::vector<Coord>{Coord(-y, 0, 0), Coord(-y, x3, 0)}));
  }
  {
    PlanarQuotient q(0, {});
    EXPECT_TRUE(q.draw());
  }
}

/// Everything a drawing must leave: the root as it was, no working sub-graph, sizes back, every
/// position and bend finite, node boxes apart, and no two edges of the planar clone that lie in
/// one component crossing.
void expectSoundDrawing(PlanarQuotient &q, const std::vector<Size> &sizesBefore, const std::string &what) {
  SCOPED_TRACE(what);
  Graph *root = q.root.get();
  EXPECT_EQ(root->nbEdges(), q.quotient->nbEdges());
  std::vector<Graph *> stack{root};
  while (!stack.empty()) {
    Graph *g = stack.back();
    stack.pop_back();
    EXPECT_NE(g->getName(), "Father");
    EXPECT_NE(g->getName(), "unnamed");
    for (Graph *s : drain(g->getDirectSubGraphs()))
      stack.push_back(s);
  }
  std::vector<node> nodes = drain(root->getAllNodes());
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Size s = q.sizes->getNodeValue(nodes[i]);
    ASSERT_EQ(Size(s.getW(), s.getH(), 1), Size(sizesBefore[i].getW(), sizesBefore[i].getH(), 1)) << "node " << i;
    const Coord c = q.layout->getNodeValue(nodes[i]);
    ASSERT_TRUE(std::isfinite(c.getX()) && std::isfinite(c.getY()) && std::isfinite(c.getZ())) << "node " << i;
  }
  for (edge e : drain(root->getAllEdges()))
    for (const Coord &c : q.layout->getEdgeValue(e))
      ASSERT_TRUE(std::isfinite(c.getX()) && std::isfinite(c.getY())) << "edge " << e.id;
  size_t a = 0, b = 0;
  EXPECT_FALSE(findOverlap(boxesOf(nodes, q.layout, q.sizes), a, b)) << "nodes " << a << " and " << b;
  std::vector<drawing::Polyline> lines;
  std::vector<edge> planarEdges = drain(q.planar()->getAllEdges());
  for (edge e : planarEdges)
    lines.push_back(drawing::polylineOf(root, e, q.layout));
  // Components are packed apart, so edges of two components never meet either.
  std::pair<size_t, size_t> pair;
  EXPECT_EQ(drawing::countCrossings(lines, &pair), 0u)
      << "edges " << planarEdges[pair.first].id << " and " << planarEdges[pair.second].id;
}

TEST(UnfoldingRun2, GeneratedQuotientsAreDrawnSoundly) {
  for (unsigned seed = 1; seed <= 24; ++seed) {
    std::mt19937 rng(seed);
    // Several components: random planar pieces (triangulations thinned out, trees, cycles) and,
    // every third seed, a non-planar hub graph.
    planar::Edges edges;
    unsigned n = 0;
    const unsigned pieces = 1 + rng() % 4;
    for (unsigned p = 0; p < pieces; ++p) {
      const unsigned size = 1 + rng() % (seed % 8 == 0 ? 300 : 50);
      planar::Edges piece;
      const unsigned kind = rng() % 4;
      if (size >= 3 && kind == 0)
        piece = planar::randomMaximalPlanar(size, rng);
      else if (size >= 3 && kind == 1)
        for (auto &e : planar::randomMaximalPlanar(size, rng)) {
          if (rng() % 3 != 0)
            piece.push_back(e);
        }
      else if (size >= 3 && kind == 2)
        piece = planar::cycle(size);
      else
        for (unsigned v = 1; v < size; ++v)
          piece.push_back({rng() % v, v});
      if (seed % 3 == 0 && p == 0 && size >= 8)
        piece = hubGraph(size, 1 + rng() % 3, rng);
      for (auto &e : piece)
        edges.push_back({e.first + n, e.second + n});
      n += size;
    }
    std::vector<Size> sizes;
    for (unsigned i = 0; i < n; ++i)
      sizes.push_back(Size(4 + rng() % 60, 4 + rng() % 30, 1));
    PlanarQuotient q(n, edges, sizes);
    EXPECT_TRUE(q.draw());
    expectSoundDrawing(q, sizes, "seed " + std::to_string(seed));
    EXPECT_EQ(q.unfolding.rowFallbacks, 0u) << "seed " << seed;
    if (HasFailure())
      return;
  }
}

/// Stops (or cancels) at the given report.
struct StopAt : public PluginProgress {
  int at, seen = 0;
  bool cancelling;
  StopAt(int at, bool cancelling) : at(at), cancelling(cancelling) {}
  ProgressState progress(int, int) override {
    if (++seen < at)
      return OBX_CONTINUE;
    if (cancelling)
      cancel();
    else
      stop();
    return state();
  }
};

TEST(UnfoldingRun2, AStopOrACancelAtAnyReportLeavesNothingBehind) {
  std::mt19937 rng(7);
  const planar::Edges edges = hubGraph(30, 2, rng);
  std::vector<Size> sizes(30, Size(12, 8, 1));
  for (bool cancelling : {false, true})
    for (int at = 1; at <= 40; at += 3) {
      PlanarQuotient q(30, edges, sizes);
      StopAt progress(at, cancelling);
      const bool answer = q.draw(&progress);
      SCOPED_TRACE(std::string(cancelling ? "cancel" : "stop") + " at report " + std::to_string(at));
      if (progress.seen >= at && cancelling) {
        EXPECT_FALSE(answer);
      }
      if (!cancelling || progress.seen < at) {
        EXPECT_TRUE(answer);
      }
      EXPECT_EQ(q.root->nbEdges(), q.quotient->nbEdges());
      for (unsigned i = 0; i < 30; ++i)
        EXPECT_EQ(q.sizes->getNodeValue(q.nodes[i]), Size(12, 8, 1));
      EXPECT_EQ(subGraphNamed(q.planar(), "Father"), nullptr);
    }
}

} // namespace
