// "Mixed Model": the refusals, the small components, a non-planar component (left-out edges out
// of the plane, grey, shape 4, "planar_edges" exact) and the planar edges of generated graphs
// drawn without crossings.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include <ombrix/ombrix.h>

#include "../DrawingChecks.h"
#include "../IteratorTools.h"
#include "../PlanarMaps.h"

using namespace obx;

namespace {

bool layOut(Graph *g, LayoutProperty &result, DataSet *set, std::string &message) {
  return g->computeProperty("Mixed Model", &result, message, nullptr, set);
}

TEST(MixedModel, RefusesLoopsAndBadSpacings) {
  std::unique_ptr<Graph> g(planar::build(2, {{0, 0}}));
  LayoutProperty result(g.get());
  std::string message;
  EXPECT_FALSE(layOut(g.get(), result, nullptr, message));
  EXPECT_EQ(message, "The graph must be simple and without self-loop ");
  std::unique_ptr<Graph> h(planar::build(2, {{0, 1}}));
  LayoutProperty r2(h.get());
  DataSet set;
  set.set("y node-node spacing", -1.f);
  EXPECT_FALSE(layOut(h.get(), r2, &set, message));
  EXPECT_NE(message.find("-1"), std::string::npos) << message;
}

TEST(MixedModel, SmallComponentsStandInARow) {
  // Triangle of widths 2, 2, 4 and heights 1, 3, 1, spacings 2.
  std::vector<node> n;
  std::unique_ptr<Graph> g(planar::build(3, {{0, 1}, {1, 2}, {0, 2}}, &n));
  SizeProperty *sizes = g->getProperty<SizeProperty>("viewSize");
  sizes->setNodeValue(n[0], Size(2, 1, 1));
  sizes->setNodeValue(n[1], Size(2, 3, 1));
  sizes->setNodeValue(n[2], Size(4, 1, 1));
  LayoutProperty result(g.get());
  DataSet set;
  set.set("y node-node spacing", 2.f);
  set.set("x node-node and edge-node spacing", 2.f);
  std::string message;
  ASSERT_TRUE(layOut(g.get(), result, &set, message)) << message;
  EXPECT_EQ(result.getNodeValue(n[0]), Coord(0, 0, 0));
  EXPECT_EQ(result.getNodeValue(n[1]), Coord(4, 0, 0));
  EXPECT_EQ(result.getNodeValue(n[2]), Coord(9, 0, 0));
  EXPECT_EQ(result.getEdgeValue(g->findEdge(n[0], n[2])), (std::vector<Coord>{Coord(0, 3, 0), Coord(9, 3, 0)}));
  std::vector<edge> planarEdges;
  ASSERT_TRUE(set.get("planar_edges", planarEdges));
  EXPECT_EQ(planarEdges.size(), 3u);
}

TEST(MixedModel, LeftOutEdgesLeaveThePlane) {
  planar::Edges k5;
  for (unsigned a = 0; a < 5; ++a)
    for (unsigned b = a + 1; b < 5; ++b)
      k5.push_back({a, b});
  std::unique_ptr<Graph> g(planar::build(5, k5));
  LayoutProperty result(g.get());
  DataSet set;
  std::string message;
  ASSERT_TRUE(layOut(g.get(), result, &set, message)) << message;
  std::vector<edge> planarEdges;
  ASSERT_TRUE(set.get("planar_edges", planarEdges));
  EXPECT_LT(planarEdges.size(), 10u);
  EXPECT_EQ(g->nbEdges(), 10u);
  EXPECT_EQ(g->numberOfSubGraphs(), 0u);
  std::set<edge> planarSet(planarEdges.begin(), planarEdges.end());
  for (edge e : drain(g->getAllEdges())) {
    if (planarSet.count(e))
      continue;
    const std::vector<Coord> bends = result.getEdgeValue(e);
    ASSERT_EQ(bends.size(), 1u);
    EXPECT_LT(bends[0].getZ(), 0);
    EXPECT_EQ(g->getProperty<IntegerProperty>("viewShape")->getEdgeValue(e), 4);
    EXPECT_EQ(g->getProperty<ColorProperty>("viewColor")->getEdgeValue(e), Color(218, 218, 218, 255));
  }
  BooleanProperty *selection = g->getProperty<BooleanProperty>("viewSelection");
  for (edge e : drain(g->getAllEdges()))
    EXPECT_FALSE(selection->getEdgeValue(e));
}

TEST(MixedModel, PlanarEdgesNeverCross) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    const unsigned n = 4 + rng() % 120;
    planar::Edges edges;
    for (auto &e : planar::randomMaximalPlanar(n, rng))
      if (rng() % 3 != 0)
        edges.push_back(e);
    std::unique_ptr<Graph> g(planar::build(n, edges));
    LayoutProperty result(g.get());
    DataSet set;
    std::string message;
    ASSERT_TRUE(layOut(g.get(), result, &set, message)) << message;
    EXPECT_EQ(g->nbEdges(), edges.size());
    std::vector<edge> planarEdges;
    ASSERT_TRUE(set.get("planar_edges", planarEdges));
    std::vector<drawing::Polyline> lines;
    for (edge e : planarEdges)
      lines.push_back(drawing::polylineOf(g.get(), e, &result));
    EXPECT_EQ(drawing::countCrossings(lines), 0u) << "seed " << seed;
  }
}

} // namespace
