// "Mixed Model": refusals, the small components and their spacings (kept from run to run), the
// left-out edges of non-planar components, the quarter turn, a cancel or a stop leaving the graph
// as it was, and the planar edges of generated graphs drawn without crossings.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>

#include <ombrix/ConnectedTest.h>
#include <ombrix/ombrix.h>

#include "../DrawingChecks.h"
#include "../IteratorTools.h"
#include "../PlanarMaps.h"

using namespace obx;

namespace {

// Runs the registered "Mixed Model" layout through computeProperty, writing positions and bends
// into `result` and any refusal text into `message`; returns computeProperty's answer, and `set`
// may be null, as several tests pass.
bool layOut(Graph *g, LayoutProperty &result, DataSet *set, std::string &message, PluginProgress *progress = nullptr) {
  return g->computeProperty("Mixed Model", &result, message, progress, set);
}

// Builds the two spacing parameters; (2, 2) is the pair the tests use to put the remembered
// spacings back after a run that changed them.
DataSet spacings(float y, float x) {
  DataSet set;
  set.set("y node-node spacing", y);
  set.set("x node-node and edge-node spacing", x);
  return set;
}

/// Two joined nodes of widths 1 and 3: the x of the second is 2 + the current `spacing`.
float gapOfTwoNodes(DataSet *set) {
  // Layout of two nodes whose half widths add to 0.5 + 1.5 = 2; with spacings(5, 2) the second
  // node lands at x = 7, so the returned gap follows the first argument, the "y node-node
  // spacing". Since the layout remembers spacings between runs, calling this with a set also
  // resets them for later tests.
  std::vector<node> n;
  std::unique_ptr<Graph> g(planar::build(2, {{0, 1}}, &n));
  SizeProperty *sizes = g->getProperty<SizeProperty>("viewSize");
  sizes->setNodeValue(n[0], Size(1, 1, 1));
  sizes->setNodeValue(n[1], Size(3, 1, 1));
  LayoutProperty result(g.get());
  std::string message;
  EXPECT_TRUE(layOut(g.get(), result, set, message)) << message;
  // The first node stays at the origin and the single edge gets no bends.
  EXPECT_EQ(result.getNodeValue(n[0]), Coord(0, 0, 0));
  EXPECT_TRUE(result.getEdgeValue(g->getAnyEdge()).empty());
  return result.getNodeValue(n[1]).getX() - 2;
}

// Edges of the complete graph on nodes offset .. offset + n - 1, each pair once with the smaller
// index as source: n = 5 gives 10 edges.
planar::Edges complete(unsigned n, unsigned offset = 0) {
  planar::Edges e;
  for (unsigned a = 0; a < n; ++a)
    for (unsigned b = a + 1; b < n; ++b)
      e.push_back({offset + a, offset + b});
  return e;
}

TEST(MixedModel, RefusesLoopsMultipleEdgesAndBadSpacings) {
  // Sets the remembered spacing to 2 first, so the final check can show the refused values below
  // did not replace it.
  DataSet reset = spacings(2, 2);
  gapOfTwoNodes(&reset);
  struct Case {
    std::string name;
    planar::Edges edges;
    float spacing;
    std::string message;
  };
  // A quiet NaN, whose message is expected to contain "nan".
  const float nan = std::nanf("");
  // Each message is searched for as a substring of the returned text: a loop and two opposite
  // edges are both refused as not simple, and the spacing cases only need the bad value to appear.
  const std::vector<Case> cases{
      {"loop", {{0, 1}, {1, 1}}, 2, "The graph must be simple and without self-loop "},
      {"two edges, both ways", {{0, 1}, {1, 0}}, 2, "The graph must be simple and without self-loop "},
      {"negative spacing", {{0, 1}}, -1, "-1"},
      {"spacing not a number", {{0, 1}}, nan, "nan"},
      {"spacing too large for a finite drawing",
       {{0, 1}},
       3e38f,
       "\"y node-node spacing\" is too large for a finite drawing of this graph, got 3e+38"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Graph> g(planar::build(2, c.edges));
    LayoutProperty result(g.get());
    // Only the y spacing varies; the x spacing stays a valid 2.
    DataSet set = spacings(c.spacing, 2);
    std::string message;
    EXPECT_FALSE(layOut(g.get(), result, &set, message));
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
  // The refused values were not kept.
  EXPECT_EQ(gapOfTwoNodes(nullptr), 2);
}

// After a run with 5, a set with no spacing entries and a null set both lay out with 5 again; only
// an explicit entry changes it.
TEST(MixedModel, SpacingsLastFromRunToRun) {
  DataSet five = spacings(5, 2);
  EXPECT_EQ(gapOfTwoNodes(&five), 5);
  DataSet none;
  EXPECT_EQ(gapOfTwoNodes(&none), 5);
  EXPECT_EQ(gapOfTwoNodes(nullptr), 5);
  DataSet reset = spacings(2, 2);
  EXPECT_EQ(gapOfTwoNodes(&reset), 2);
}

TEST(MixedModel, ASpacingKeptFromAnEarlierRunIsCheckedOnTheGraphAtHand) {
  // Two nodes and an edge line a spacing up 16 times at most: 1e36 stays finite. A cycle of 40
  // lines it up 324 times: past half the float range, refused although the set holds no entry.
  DataSet large = spacings(1e36f, 2);
  // Float comparison, since the node sits at 2 + 1e36 and subtracting 2 at that magnitude leaves
  // 1e36 only up to rounding.
  EXPECT_FLOAT_EQ(gapOfTwoNodes(&large), 1e36f);
  std::unique_ptr<Graph> g(planar::build(40, planar::cycle(40)));
  LayoutProperty result(g.get());
  std::string message;
  // No set is passed, so the only spacing in play is the 1e36 remembered from the run above.
  EXPECT_FALSE(layOut(g.get(), result, nullptr, message));
  EXPECT_EQ(message, "\"y node-node spacing\" is too large for a finite drawing of this graph, got 1e+36");
  DataSet reset = spacings(2, 2);
  EXPECT_EQ(gapOfTwoNodes(&reset), 2);
}

TEST(MixedModel, AnEdgeNodeSpacingPastTheIntRangeRaisesTheTriangleEdge) {
  // The outer edge of a triangle runs above the row, at half the taller end node plus the
  // spacing, each cut to a whole number: 1 + 3e9 here.
  std::vector<node> n;
  std::unique_ptr<Graph> g(planar::build(3, {{0, 1}, {1, 2}, {0, 2}}, &n));
  SizeProperty *sizes = g->getProperty<SizeProperty>("viewSize");
  sizes->setNodeValue(n[1], Size(2, 3, 1));
  LayoutProperty result(g.get());
  // Only the x spacing (edge-node) is huge; 3e9 lies beyond the 32-bit int range of about 2.1e9.
  DataSet set = spacings(2, 3e9f);
  std::string message;
  ASSERT_TRUE(layOut(g.get(), result, &set, message)) << message;
  const std::vector<Coord> bends = result.getEdgeValue(g->findEdge(n[0], n[2]));
  ASSERT_EQ(bends.size(), 2u);
  // At this magnitude floats are 256 apart, so 1 + 3e9f equals 3e9f; the check is that the bend
  // rises by the full spacing.
  EXPECT_EQ(bends[0].getY(), 1 + 3e9f);
  DataSet reset = spacings(2, 2);
  EXPECT_EQ(gapOfTwoNodes(&reset), 2);
}

TEST(MixedModel, SmallComponentsStandInARow) {
  struct Case {
    std::string name;
    unsigned n;
    planar::Edges edges;
    std::vector<Size> sizes;
    std::vector<Coord> positions; // empty: only checked apart
    std::vector<Coord> bendsOfFirstToLast;
  };
  // Triangle trace: widths 2, 2, 4 give x = 0, then 1 + 1 + 2 = 4, then 4 + 1 + 2 + 2 = 9; its
  // outer edge runs at y = 1 + 2 = 3 by the rule above, bending over each end. In the reversed
  // case the edge goes from 2 to 0, so its bends are listed from x = 9.
  const std::vector<Case> cases{
      {"empty", 0, {}, {}, {}, {}},
      {"one node", 1, {}, {Size(5, 5, 1)}, {Coord(0, 0, 0)}, {}},
      {"two nodes", 2, {{0, 1}}, {Size(1, 1, 1), Size(3, 1, 1)}, {Coord(0, 0, 0), Coord(4, 0, 0)}, {}},
      {"triangle",
       3,
       {{0, 1}, {1, 2}, {0, 2}},
       {Size(2, 1, 1), Size(2, 3, 1), Size(4, 1, 1)},
       {Coord(0, 0, 0), Coord(4, 0, 0), Coord(9, 0, 0)},
       {Coord(0, 3, 0), Coord(9, 3, 0)}},
      {"path of three, outer end reversed",
       3,
       {{0, 1}, {1, 2}, {2, 0}},
       {Size(2, 1, 1), Size(2, 3, 1), Size(4, 1, 1)},
       {Coord(0, 0, 0), Coord(4, 0, 0), Coord(9, 0, 0)},
       {Coord(9, 3, 0), Coord(0, 3, 0)}},
      {"two isolated nodes", 2, {}, {Size(1, 1, 1), Size(1, 1, 1)}, {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<node> n;
    std::unique_ptr<Graph> g(planar::build(c.n, c.edges, &n));
    SizeProperty *sizes = g->getProperty<SizeProperty>("viewSize");
    for (unsigned i = 0; i < c.sizes.size(); ++i)
      sizes->setNodeValue(n[i], c.sizes[i]);
    LayoutProperty result(g.get());
    DataSet set = spacings(2, 2);
    std::string message;
    ASSERT_TRUE(layOut(g.get(), result, &set, message)) << message;
    for (unsigned i = 0; i < c.positions.size(); ++i)
      EXPECT_EQ(result.getNodeValue(n[i]), c.positions[i]) << "node " << i;
    // Two isolated nodes have no pinned positions; they only have to be placed apart.
    if (c.positions.empty() && c.n == 2) {
      EXPECT_NE(result.getNodeValue(n[0]), result.getNodeValue(n[1]));
    }
    // The outer edge is looked up both ways because one case stores it as 2 to 0.
    if (c.n == 3) {
      edge outer = g->findEdge(n[0], n[2]);
      if (!outer.isValid())
        outer = g->findEdge(n[2], n[0]);
      EXPECT_EQ(result.getEdgeValue(outer), c.bendsOfFirstToLast);
    }
    std::vector<edge> planarEdges;
    // The layout writes the edges it drew in the plane back into the set as "planar_edges"; every
    // small case is planar, so all its edges are listed.
    ASSERT_TRUE(set.get("planar_edges", planarEdges));
    EXPECT_EQ(planarEdges.size(), c.edges.size());
    EXPECT_EQ(g->numberOfSubGraphs(), 0u);
  }
}

/// A non-planar component keeps a spanning tree and every edge that still fits a face; the others
/// get one bend below the plane, shape 4 and a light grey. Two equal components: each left-out
/// bend stands where its own component puts it.
TEST(MixedModel, LeftOutEdgesLeaveThePlane) {
  for (unsigned copies : {1u, 2u}) {
    SCOPED_TRACE(copies);
    planar::Edges edges = complete(5);
    if (copies == 2)
      for (auto &e : complete(5, 5))
        edges.push_back(e);
    // One K5, or two disjoint K5 on nodes 0-4 and 5-9.
    std::unique_ptr<Graph> g(planar::build(5 * copies, edges));
    const std::vector<edge> all = drain(g->getAllEdges());
    LayoutProperty result(g.get());
    DataSet set;
    std::string message;
    ASSERT_TRUE(layOut(g.get(), result, &set, message)) << message;
    // The graph keeps all its edges, in the same order, and no subgraph is left behind.
    EXPECT_EQ(drain(g->getAllEdges()), all);
    EXPECT_EQ(g->numberOfSubGraphs(), 0u);
    std::vector<edge> planarEdges;
    ASSERT_TRUE(set.get("planar_edges", planarEdges));
    const std::set<edge> kept(planarEdges.begin(), planarEdges.end());
    EXPECT_EQ(kept.size(), planarEdges.size());
    // K5 has 10 edges; exactly one per copy is left out of the plane.
    EXPECT_EQ(planarEdges.size(), 9u * copies); // K5 minus one edge is planar and fits
    // Offset of each left-out bend from the midpoint of its edge's ends, collected per copy so the
    // two copies can be compared as multisets.
    std::multiset<std::pair<float, float>> offsets[2];
    for (edge e : all) {
      const std::vector<Coord> bends = result.getEdgeValue(e);
      if (kept.count(e)) {
        for (const Coord &c : bends)
          EXPECT_EQ(c.getZ(), 0);
        EXPECT_EQ(g->getProperty<IntegerProperty>("viewShape")->getEdgeValue(e), 0);
        continue;
      }
      ASSERT_EQ(bends.size(), 1u);
      EXPECT_LT(bends[0].getZ(), 0);
      EXPECT_EQ(g->getProperty<IntegerProperty>("viewShape")->getEdgeValue(e), 4);
      EXPECT_EQ(g->getProperty<ColorProperty>("viewColor")->getEdgeValue(e), Color(218, 218, 218, 255));
      const Coord s = result.getNodeValue(g->getEdgeSource(e)), t = result.getNodeValue(g->getEdgeTarget(e));
      // Source ids below 5 count for the first copy, the rest for the second.
      offsets[g->getEdgeSource(e).id / 5].insert(
          {bends[0].getX() - (s.getX() + t.getX()) / 2, bends[0].getY() - (s.getY() + t.getY()) / 2});
    }
    if (copies == 2) {
      EXPECT_EQ(offsets[0], offsets[1]);
    }
    // "viewSelection" serves as scratch during the run; it must end false on every node and edge.
    BooleanProperty *selection = g->getProperty<BooleanProperty>("viewSelection");
    for (edge e : all)
      EXPECT_FALSE(selection->getEdgeValue(e));
    for (node v : drain(g->getAllNodes()))
      EXPECT_FALSE(selection->getNodeValue(v));
  }
}

/// "horizontal" draws with widths and heights swapped and turns the drawing: (x, y, z) becomes
/// (-y, x, z) for nodes and bends; the sizes come back as they were.
TEST(MixedModel, HorizontalTurnsTheDrawing) {
  std::vector<node> n;
  // A grid of 16 nodes.
  std::unique_ptr<Graph> g(planar::build(16, planar::grid(4, false), &n));
  SizeProperty *sizes = g->getProperty<SizeProperty>("viewSize");
  auto setSizes = [&](bool swapped) {
    for (unsigned i = 0; i < n.size(); ++i) {
      // Widths 1 to 3 and heights 2 to 6 vary per node, so a swap of width and height changes the
      // drawing.
      const float w = 1 + i % 3, h = 2 + i % 5;
      sizes->setNodeValue(n[i], swapped ? Size(h, w, 1) : Size(w, h, 1));
    }
  };
  // The upright run is given the swapped sizes, which the horizontal run is expected to use before
  // it turns its drawing.
  setSizes(true);
  LayoutProperty upright(g.get());
  DataSet set = spacings(2, 2);
  std::string message;
  ASSERT_TRUE(layOut(g.get(), upright, &set, message)) << message;
  setSizes(false);
  LayoutProperty turned(g.get());
  // The same set is reused, so the spacings stay 2 and only the orientation differs.
  StringCollection orientation("vertical;horizontal;");
  orientation.setCurrent("horizontal");
  set.set("orientation", orientation);
  ASSERT_TRUE(layOut(g.get(), turned, &set, message)) << message;
  // Quarter turn counter-clockwise: (1, 0, z) becomes (0, 1, z).
  auto turn = [](const Coord &c) { return Coord(-c.getY(), c.getX(), c.getZ()); };
  for (unsigned i = 0; i < n.size(); ++i) {
    EXPECT_EQ(turned.getNodeValue(n[i]), turn(upright.getNodeValue(n[i]))) << "node " << i;
    // After the horizontal run the sizes read as they were set, not swapped.
    const Size s = sizes->getNodeValue(n[i]);
    EXPECT_EQ(s.getW(), 1 + i % 3);
    EXPECT_EQ(s.getH(), 2 + i % 5);
  }
  for (edge e : drain(g->getAllEdges())) {
    std::vector<Coord> expected = upright.getEdgeValue(e);
    for (Coord &c : expected)
      c = turn(c);
    EXPECT_EQ(turned.getEdgeValue(e), expected);
  }
}

/// Answers cancel or stop once a given step of a given scale is reported.
class Interrupting : public PluginProgress {
public:
  // Interrupts only progress reports whose maximum equals `scale` and whose step has reached
  // `minStep`.
  Interrupting(int minStep, int scale, ProgressState answer) : minStep(minStep), scale(scale), answer(answer) {}
  // Once the threshold is met, cancel() or stop() is called and state() is returned, so the layout
  // sees the new state on that same report.
  ProgressState progress(int step, int max) override {
    if (max == scale && step >= minStep)
      answer == OBX_CANCEL ? cancel() : stop();
    return state();
  }
  int minStep, scale;
  ProgressState answer;
};

TEST(MixedModel, CancelOrStopLeavesTheGraphAsItWas) {
  struct Case {
    std::string name;
    int step, scale;
    ProgressState answer;
    bool expected;
  };
  // The scale picks which reports are interrupted, as the names say; a cancel makes the run fail
  // and a stop makes it succeed.
  const std::vector<Case> cases{{"cancel before the ordering", 5, 100, OBX_CANCEL, false},
                                {"stop before the ordering", 5, 100, OBX_STOP, true},
                                {"cancel in the in/out points", 950, 1000, OBX_CANCEL, false},
                                {"stop in the in/out points", 950, 1000, OBX_STOP, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A tree (edges added to make it biconnected) beside K5 (left-out edges).
    planar::Edges edges{{0, 1}, {1, 2}, {1, 3}, {3, 4}};
    for (auto &e : complete(5, 5))
      edges.push_back(e);
    std::vector<node> n;
    std::unique_ptr<Graph> g(planar::build(10, edges, &n));
    SizeProperty *sizes = g->getProperty<SizeProperty>("viewSize");
    // Every width is 1 and heights grow with the index; a horizontal run swaps them while it
    // works, so a width of 1 afterwards shows the sizes were put back even when interrupted.
    for (unsigned i = 0; i < n.size(); ++i)
      sizes->setNodeValue(n[i], Size(1, 2 + i, 1));
    const std::vector<edge> all = drain(g->getAllEdges());
    LayoutProperty result(g.get());
    DataSet set;
    StringCollection orientation("vertical;horizontal;");
    orientation.setCurrent("horizontal");
    set.set("orientation", orientation);
    Interrupting progress(c.step, c.scale, c.answer);
    std::string message;
    EXPECT_EQ(layOut(g.get(), result, &set, message, &progress), c.expected);
    EXPECT_EQ(drain(g->getAllEdges()), all);
    EXPECT_EQ(g->numberOfSubGraphs(), 0u);
    // No "planar_edges" entry is written when the run is cut short.
    EXPECT_FALSE(set.exist("planar_edges"));
    for (unsigned i = 0; i < n.size(); ++i)
      EXPECT_EQ(sizes->getNodeValue(n[i]).getW(), 1) << "node " << i;
  }
}

/// Generated planar graphs (pinned seeds) and random planar graphs with larger faces: distinct
/// positions, no two planar edges crossing, the graph as it was, every node's depth 0.3.
TEST(MixedModel, PlanarEdgesNeverCross) {
  std::vector<std::pair<std::string, std::function<Graph *()>>> graphs;
  // Each generated graph uses its node count as seed, so the same graph comes back on every run.
  for (int nodes : {12, 60, 250}) {
    graphs.push_back({"Planar Graph " + std::to_string(nodes), [nodes] {
                        DataSet set;
                        set.set("nodes", nodes);
                        // The seed is pinned only around the import and released right after.
                        pinRandomSeed(static_cast<unsigned>(nodes));
                        Graph *g = importGraph("Planar Graph", set);
                        unpinRandomSeed();
                        return g;
                      }});
  }
  for (unsigned seed = 1; seed <= 8; ++seed)
    graphs.push_back({"sparse " + std::to_string(seed), [seed] {
                        std::mt19937 rng(seed);
                        // Between 4 and 123 nodes.
                        const unsigned n = 4 + rng() % 120;
                        planar::Edges edges;
                        // About one edge in three is dropped from a maximal planar graph, which
                        // opens larger faces and may leave the graph disconnected.
                        for (auto &e : planar::randomMaximalPlanar(n, rng))
                          if (rng() % 3 != 0)
                            edges.push_back(e);
                        return planar::build(n, edges);
                      }});
  graphs.push_back({"cycle", [] { return planar::build(300, planar::cycle(300)); }});
  for (auto &maker : graphs) {
    SCOPED_TRACE(maker.first);
    std::unique_ptr<Graph> g(maker.second());
    ASSERT_NE(g, nullptr);
    const std::vector<edge> all = drain(g->getAllEdges());
    // Ends recorded before the run, so a reversed edge would show up afterwards.
    std::vector<std::pair<node, node>> ends;
    for (edge e : all)
      ends.push_back({g->getEdgeSource(e), g->getEdgeTarget(e)});
    LayoutProperty result(g.get());
    DataSet set;
    std::string message;
    ASSERT_TRUE(layOut(g.get(), result, &set, message)) << message;
    EXPECT_EQ(drain(g->getAllEdges()), all);
    for (size_t i = 0; i < all.size(); ++i)
      EXPECT_EQ(std::make_pair(g->getEdgeSource(all[i]), g->getEdgeTarget(all[i])), ends[i]);
    // No two nodes may share an (x, y) position.
    std::set<std::pair<float, float>> places;
    for (node v : drain(g->getAllNodes())) {
      const Coord p = result.getNodeValue(v);
      EXPECT_TRUE(places.insert({p.getX(), p.getY()}).second) << "two nodes at " << p.getX() << ", " << p.getY();
    }
    std::vector<edge> planarEdges;
    ASSERT_TRUE(set.get("planar_edges", planarEdges));
    std::vector<drawing::Polyline> lines;
    // Only the edges drawn in the plane are checked for crossings; left-out edges may cross.
    for (edge e : planarEdges)
      lines.push_back(drawing::polylineOf(g.get(), e, &result));
    // Receives the indices of a crossing pair for the failure message.
    std::pair<size_t, size_t> pair;
    EXPECT_EQ(drawing::countCrossings(lines, &pair), 0u)
        << "edges " << planarEdges[pair.first].id << " and " << planarEdges[pair.second].id;
    // Depth 0.3 is checked only on connected graphs.
    if (ConnectedTest::isConnected(g.get())) {
      SizeProperty *sizes = g->getProperty<SizeProperty>("viewSize");
      for (node v : drain(g->getAllNodes()))
        EXPECT_FLOAT_EQ(sizes->getNodeValue(v).getD(), 0.3f);
    }
  }
}

} // namespace
