// The mixed-model engine on hand-made orderings and on the core's canonical ordering: in-points of a fan top for 2 to 5 in-edges,
// out-points of the base, the base's spacing, a part's height over what it covers, the bends of
// an edge between parts, and orderings outside the contract answered as broken, never read out
// of range.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>

#include <ombrix/BiconnectedTest.h>
#include <ombrix/CanonicalOrdering.h>
#include <ombrix/ImpossibleOperation.h>
#include <ombrix/MixedModelDrawing.h>
#include <ombrix/PlanarConMap.h>
#include <ombrix/PluginProgress.h>
#include <ombrix/SizeProperty.h>

#include "DrawingChecks.h"
#include "PlanarMaps.h"

using namespace obx;

namespace {

/// Base path b0 .. b(m-1) and a top node joined to every base node; parts [base], [top].
struct Fan {
  std::unique_ptr<Graph> g;
  std::vector<node> nodes;
  std::unique_ptr<PlanarConMap> map;
  MixedModelDrawing drawing;
  SizeProperty *sizes;
  explicit Fan(unsigned m, const std::vector<Size> &boxes = {}) {
    planar::Edges e;
    for (unsigned i = 0; i + 1 < m; ++i)
      e.push_back({i, i + 1});
    for (unsigned i = 0; i < m; ++i)
      e.push_back({m, i});
    g.reset(planar::build(m + 1, e, &nodes));
    map.reset(new PlanarConMap(g.get()));
    sizes = g->getProperty<SizeProperty>("viewSize");
    for (unsigned i = 0; i <= m; ++i)
      sizes->setNodeValue(nodes[i], i < boxes.size() ? boxes[i] : Size(10, 10, 1));
    drawing.map = map.get();
  }
  std::vector<node> base() const { return std::vector<node>(nodes.begin(), nodes.end() - 1); }
  node top() const { return nodes.back(); }
};

std::vector<std::pair<float, float>> sorted(const std::vector<Coord> &points) {
  std::vector<std::pair<float, float>> out;
  for (const Coord &c : points)
    out.push_back({c.getX(), c.getY()});
  std::sort(out.begin(), out.end());
  return out;
}

TEST(MixedModelDrawing, InPointsFormAValleyUnderTheNode) {
  struct Case {
    unsigned in;
    std::vector<std::pair<float, float>> points;
  };
  const std::vector<Case> cases{
      {2, {{0, 0}, {0, 0}}},
      {3, {{0, 0}, {0, 0}, {0, 0}}},
      {4, {{0, -1}, {0, 0}, {1, -1}, {1, 0}}},
      {5, {{-1, -1}, {-1, 0}, {0, -1}, {1, -1}, {1, 0}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.in);
    Fan fan(c.in);
    ASSERT_TRUE(fan.drawing.setPartition({fan.base(), {fan.top()}}));
    ASSERT_EQ(fan.drawing.assignInOutPoints(nullptr), MixedModelDrawing::DONE);
    std::vector<Coord> points;
    for (edge e : fan.drawing.edgesIn[fan.top()])
      points.push_back(fan.drawing.inPoints[e].at(0));
    EXPECT_EQ(sorted(points), c.points);
    // The in-list runs from the left contour neighbour to the right one.
    const std::vector<edge> &in = fan.drawing.edgesIn[fan.top()];
    EXPECT_EQ(fan.map->getOtherEnd(in.front(), fan.top()), fan.base().front());
    EXPECT_EQ(fan.map->getOtherEnd(in.back(), fan.top()), fan.base().back());
    EXPECT_EQ(fan.drawing.leftV(1), fan.base().front());
    EXPECT_EQ(fan.drawing.rightV(1), fan.base().back());
    // The base's ends gave their rightmost and leftmost free out-points, the others their only
    // one.
    for (node b : fan.base())
      EXPECT_TRUE(fan.drawing.outPoints[b].empty()) << "node " << b.id;
  }
}

TEST(MixedModelDrawing, BaseSpacingAndThePartAbove) {
  // Base widths 20 and 40 (boxes 40 and 60), heights 10 and 30; the top 16 high.
  Fan fan(2, {Size(20, 10, 1), Size(40, 30, 1), Size(10, 16, 1)});
  ASSERT_TRUE(fan.drawing.setPartition({fan.base(), {fan.top()}}));
  ASSERT_EQ(fan.drawing.assignInOutPoints(nullptr), MixedModelDrawing::DONE);
  ASSERT_EQ(fan.drawing.computeCoords(fan.sizes), MixedModelDrawing::DONE);
  const Coord b0 = fan.drawing.coordOf(fan.base()[0]), b1 = fan.drawing.coordOf(fan.base()[1]);
  EXPECT_EQ(b0, Coord(20, 0, 0));
  EXPECT_EQ(b1, Coord(20 + 20 + 30 + 8, 0, 0));
  // Over the higher of the two (15), plus its own half-height (8), plus 8.
  const Coord t = fan.drawing.coordOf(fan.top());
  EXPECT_EQ(t.getY(), 15 + 8 + 8);
  EXPECT_GE(t.getX(), b0.getX());
  EXPECT_LE(t.getX(), b1.getX());
  // The edges from the base rise from an out-point straight up to the top's height: at most a
  // corner, never a bend below their lower end.
  for (edge e : fan.drawing.edgesIn[fan.top()]) {
    const std::vector<Coord> bends = fan.drawing.bends(e);
    EXPECT_LE(bends.size(), 3u);
    for (const Coord &c : bends)
      EXPECT_GE(c.getY(), 0);
  }
  // The base edge lies in one part: no bends.
  EXPECT_TRUE(fan.drawing.bends(fan.map->findEdge(fan.base()[0], fan.base()[1])).empty());
}

TEST(MixedModelDrawing, OrderingsOutsideTheContractAreBroken) {
  Fan fan(4);
  const std::vector<node> b = fan.base();
  // Not every node, a node twice, a base of one node: refused.
  EXPECT_FALSE(fan.drawing.setPartition({b}));
  EXPECT_FALSE(fan.drawing.setPartition({b, {fan.top(), b[0]}}));
  EXPECT_FALSE(fan.drawing.setPartition({{b[0]}, {b[1], b[2], b[3], fan.top()}}));
  // A chain whose inner nodes reach the contour, and parts that join nothing on it: the steps
  // answer broken (or finish) without reading out of range.
  const std::vector<std::vector<std::vector<node>>> odd{
      {{b[0], b[1]}, {b[2], b[3], fan.top()}},
      {{b[1], b[3]}, {b[0]}, {fan.top()}, {b[2]}},
      {{fan.top(), b[2]}, {b[0], b[1], b[3]}},
  };
  for (const auto &parts : odd) {
    MixedModelDrawing d;
    d.map = fan.map.get();
    ASSERT_TRUE(d.setPartition(parts));
    if (d.assignInOutPoints(nullptr) == MixedModelDrawing::DONE)
      d.computeCoords(fan.sizes);
    for (edge e : drain(fan.map->getAllEdges()))
      d.bends(e);
  }
  // A reporter that stops: STOPPED at the first part.
  struct Stop : PluginProgress {
    ProgressState progress(int, int) override { return OBX_STOP; }
  } stop;
  ASSERT_TRUE(fan.drawing.setPartition({b, {fan.top()}}));
  EXPECT_EQ(fan.drawing.assignInOutPoints(&stop), MixedModelDrawing::STOPPED);
}

} // namespace

namespace {

/// The canonical ordering drawn by the engine: no two edges of the map cross (this checks the
/// ordering's properties, its sense of left and right against the map's rotation, and the
/// engine together), every node in one part, the chords listed.
TEST(CanonicalOrdering, OrderingsOfPlanarFamiliesDrawWithoutCrossings) {
  struct Input {
    std::string name;
    unsigned n;
    planar::Edges edges;
  };
  std::vector<Input> inputs{{"triangle", 3, planar::cycle(3)}, {"cycle 9", 9, planar::cycle(9)},
                            {"wheel 7", 8, planar::wheel(7)},   {"grid 6", 36, planar::grid(6, false)},
                            {"triangulated grid 5", 25, planar::grid(5, true)}, {"cycle 120", 120, planar::cycle(120)}};
  planar::Edges path = planar::cycle(120);
  path.pop_back();
  inputs.push_back({"path 120", 120, path});
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    const unsigned n = 4 + rng() % 150;
    inputs.push_back({"random maximal planar " + std::to_string(seed), n, planar::randomMaximalPlanar(n, rng)});
    unsigned nodes;
    planar::Edges sp = planar::seriesParallel(4 + rng() % 80, rng, nodes);
    inputs.push_back({"series-parallel " + std::to_string(seed), nodes, sp});
  }
  for (const Input &in : inputs) {
    SCOPED_TRACE(in.name);
    std::unique_ptr<Graph> g(planar::build(in.n, in.edges));
    const unsigned edgesBefore = g->nbEdges();
    PlanarConMap map(g.get());
    std::vector<edge> biconnecting, added;
    if (!BiconnectedTest::isBiconnected(&map))
      BiconnectedTest::makeBiconnected(&map, biconnecting);
    const unsigned edgesBefore2 = g->nbEdges();
    const std::vector<std::vector<node>> parts = computeCanonicalOrdering(&map, &added, nullptr);
    ASSERT_FALSE(parts.empty());
    EXPECT_EQ(g->nbEdges(), edgesBefore + biconnecting.size() + added.size());
    EXPECT_EQ(edgesBefore2, edgesBefore + biconnecting.size());
    for (edge e : added)
      EXPECT_TRUE(g->hasEdge(e));
    MixedModelDrawing drawing;
    drawing.map = &map;
    ASSERT_TRUE(drawing.setPartition(parts));
    ASSERT_EQ(drawing.assignInOutPoints(nullptr), MixedModelDrawing::DONE);
    SizeProperty *sizes = g->getProperty<SizeProperty>("viewSize");
    ASSERT_EQ(drawing.computeCoords(sizes), MixedModelDrawing::DONE);
    std::vector<drawing::Polyline> lines;
    std::vector<edge> edges = drain(map.getAllEdges());
    for (edge e : edges) {
      drawing::Polyline p;
      p.source = map.getEdgeSource(e).id;
      p.target = map.getEdgeTarget(e).id;
      const Coord s = drawing.coordOf(map.getEdgeSource(e)), t = drawing.coordOf(map.getEdgeTarget(e));
      p.points.push_back({s.getX(), s.getY()});
      for (const Coord &c : drawing.bends(e))
        p.points.push_back({c.getX(), c.getY()});
      p.points.push_back({t.getX(), t.getY()});
      lines.push_back(p);
    }
    std::pair<size_t, size_t> pair;
    EXPECT_EQ(drawing::countCrossings(lines, &pair), 0u) << "edges " << edges[pair.first].id << " and " << edges[pair.second].id;
  }
}

/// Long faces are cut in linear time and without gathering chords at one node: one part per
/// node, a maximal planar simple map afterwards, every chord listed and new, degrees kept low.
TEST(CanonicalOrdering, LongFacesAreCutIntoTrianglesEvenly) {
  struct Input {
    std::string name;
    unsigned n;
    planar::Edges edges;
    unsigned maxDegree;
  };
  planar::Edges ring = planar::cycle(1200);
  planar::Edges ringOfSquares; // two rings of 500 joined by spokes: 500 squares, two long faces
  for (unsigned i = 0; i < 500; ++i) {
    ringOfSquares.push_back({i, (i + 1) % 500});
    ringOfSquares.push_back({500 + i, 500 + (i + 1) % 500});
    ringOfSquares.push_back({i, 500 + i});
  }
  const std::vector<Input> inputs{{"cycle of 1200", 1200, ring, 2 + 2 * 11},
                                  {"wheel of 800", 801, planar::wheel(800), 800 + 2 * 10},
                                  {"ring of squares", 1000, ringOfSquares, 3 + 2 * 10},
                                  {"grid 25", 625, planar::grid(25, false), 4 + 2 * 10}};
  for (const Input &in : inputs) {
    SCOPED_TRACE(in.name);
    std::unique_ptr<Graph> g(planar::build(in.n, in.edges));
    PlanarConMap map(g.get());
    std::vector<edge> added;
    const std::vector<std::vector<node>> parts = computeCanonicalOrdering(&map, &added, nullptr);
    ASSERT_EQ(parts.size(), in.n - 1);
    std::set<node> seen;
    for (const auto &part : parts)
      for (node v : part)
        EXPECT_TRUE(seen.insert(v).second);
    EXPECT_EQ(seen.size(), in.n);
    EXPECT_EQ(g->nbEdges(), 3 * in.n - 6);
    EXPECT_EQ(g->nbEdges(), in.edges.size() + added.size());
    std::set<std::pair<unsigned, unsigned>> pairs;
    for (edge e : drain(g->getAllEdges())) {
      const unsigned a = g->getEdgeSource(e).id, b = g->getEdgeTarget(e).id;
      EXPECT_TRUE(pairs.insert({std::min(a, b), std::max(a, b)}).second) << "edge " << e.id << " doubled";
    }
    unsigned maxDegree = 0;
    for (node v : drain(g->getAllNodes()))
      maxDegree = std::max(maxDegree, g->inOutDegree(v));
    EXPECT_LE(maxDegree, in.maxDegree);
  }
}

TEST(CanonicalOrdering, MapsOutsideTheContractGiveNothing) {
  std::unique_ptr<Graph> path(planar::build(4, {{0, 1}, {1, 2}, {2, 3}}));
  PlanarConMap map(path.get());
  std::vector<edge> added;
  EXPECT_TRUE(computeCanonicalOrdering(&map, &added, nullptr).empty());
  EXPECT_TRUE(added.empty());
  std::unique_ptr<Graph> pair(planar::build(2, {{0, 1}}));
  PlanarConMap small(pair.get());
  EXPECT_TRUE(computeCanonicalOrdering(&small, &added, nullptr).empty());
}

} // namespace

namespace {

/// sameFace and splitFace(face, edge): a star's single face takes the edges between its leaves
/// one by one, as long as their ends still share a face; a face that no longer holds both ends
/// is none.
TEST(PlanarConMapGrowing, EdgesJoinAFaceHoldingBothEnds) {
  std::vector<node> n;
  std::unique_ptr<Graph> root(planar::build(5, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 3}, {2, 4}, {1, 2}}, &n));
  Graph *tree = newSubGraph(root.get(), "tree");
  for (node v : n)
    tree->addExistingNode(v);
  std::vector<edge> edges = drain(root->getAllEdges());
  for (unsigned i = 0; i < 4; ++i)
    tree->addExistingEdge(edges[i]);
  PlanarConMap map(tree);
  EXPECT_EQ(map.nbFaces(), 1u);
  const Face f = map.sameFace(n[1], n[3]);
  ASSERT_TRUE(f.isValid());
  map.splitFace(f, edges[4]); // 1-3
  EXPECT_TRUE(tree->hasEdge(edges[4]));
  EXPECT_EQ(map.nbFaces(), 2u);
  // 2 and 4 lie on either side of the cycle 0-1-3: no face holds both.
  EXPECT_FALSE(map.sameFace(n[2], n[4]).isValid());
  const Face g = map.sameFace(n[1], n[2]);
  ASSERT_TRUE(g.isValid());
  map.splitFace(g, edges[6]); // 1-2
  EXPECT_EQ(map.nbFaces(), 3u);
  planar::checkMap(map);
  EXPECT_THROW(map.splitFace(map.sameFace(n[0], n[1]), edges[5]), ImpossibleOperation);
}

} // namespace
