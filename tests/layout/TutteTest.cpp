// "3-Connected (Tutte)": the fixed cycle on its circle, the barycentres of the free nodes, the
// refusals, a loop that must not become the cycle, and a cancel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <ombrix/LayoutProperty.h>
#include <ombrix/PluginProgress.h>
#include <ombrix/Random.h>
#include <ombrix/ombrix.h>

#include "TinyGraphs.h"

using namespace obx;

namespace {

const double piValue = 3.14159265358979323846;

bool tutte(Graph *g, LayoutProperty &result, std::string &message, PluginProgress *progress = nullptr) {
  return g->computeProperty("3-Connected (Tutte)", &result, message, progress);
}

/// The angle of a point of the circle about (200, 200), in [0, 2 pi).
double angleOf(const Coord &c) {
  double a = std::atan2(c.getY() - 200.0, c.getX() - 200.0);
  return a < -1e-6 ? a + 2 * piValue : a;
}

double radiusOf(const Coord &c) { return std::hypot(c.getX() - 200.0, c.getY() - 200.0); }

TEST(Tutte, K4TriangleOnTheCircleAndTheFourthNodeInItsCentre) {
  TestGraph t = makeGraph(4, tiny::complete(4));
  LayoutProperty result(t.graph.get());
  result.setEdgeValue(t.edges[0], {Coord(1, 1, 1)});
  std::string message = "old";
  ASSERT_TRUE(tutte(t.graph.get(), result, message));
  EXPECT_EQ(message, "");
  // The search from node 0 closes the cycle on the edge 1-2: the cycle is 1, 2, 0.
  const int order[] = {1, 2, 0};
  for (int i = 0; i < 3; ++i) {
    const Coord c = result.getNodeValue(t.nodes[order[i]]);
    EXPECT_NEAR(radiusOf(c), 100, 1e-3) << order[i];
    EXPECT_NEAR(angleOf(c), i * 2 * piValue / 3, 1e-5) << order[i];
    EXPECT_EQ(c.getZ(), 0.f);
  }
  const Coord centre = result.getNodeValue(t.nodes[3]);
  EXPECT_NEAR(centre.getX(), 200, 0.02);
  EXPECT_NEAR(centre.getY(), 200, 0.02);
  EXPECT_EQ(centre.getZ(), 0.f);
  EXPECT_TRUE(result.getEdgeValue(t.edges[0]).empty());
}

/// A wheel: hub 0 joined to rim nodes 1..rim, which form a cycle.
std::vector<std::pair<unsigned, unsigned>> wheel(unsigned rim) {
  std::vector<std::pair<unsigned, unsigned>> edges;
  for (unsigned i = 1; i <= rim; ++i)
    edges.push_back({0, i});
  for (unsigned i = 1; i <= rim; ++i)
    edges.push_back({i, i % rim + 1});
  return edges;
}

TEST(Tutte, WheelCycleStartsFromTheHub) {
  TestGraph t = makeGraph(7, wheel(6));
  LayoutProperty result(t.graph.get());
  std::string message;
  ASSERT_TRUE(tutte(t.graph.get(), result, message));
  // The hub has the largest degree; the first cycle is rim 1, rim 2 and the hub.
  const int order[] = {1, 2, 0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(radiusOf(result.getNodeValue(t.nodes[order[i]])), 100, 1e-3) << order[i];
    EXPECT_NEAR(angleOf(result.getNodeValue(t.nodes[order[i]])), i * 2 * piValue / 3, 1e-5) << order[i];
  }
  // The other rim nodes are free: strictly inside the circle.
  for (int i = 3; i <= 6; ++i)
    EXPECT_LT(radiusOf(result.getNodeValue(t.nodes[i])), 99.9) << i;
}

TEST(Tutte, RefusesWhatIsNotTriconnectedAndWritesNothing) {
  struct Case {
    const char *what;
    unsigned n;
    std::vector<std::pair<unsigned, unsigned>> edges;
  };
  auto k4MinusEdge = tiny::complete(4);
  k4MinusEdge.pop_back();
  const std::vector<Case> cases = {
      {"empty", 0, {}},
      {"a cycle", 5, tiny::cycle(5)},
      {"K4 minus an edge", 4, k4MinusEdge},
      {"K3", 3, tiny::complete(3)},
      {"K3 with doubled edges", 3, {{0, 1}, {1, 2}, {2, 0}, {0, 1}, {1, 2}, {2, 0}}},
      // Every degree is three or more, but removing nodes 0 and 1 cuts 4 and 5 off.
      {"two K4 sharing an edge", 6, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}, {0, 4}, {0, 5}, {1, 4}, {1, 5}, {4, 5}}},
  };
  for (const Case &c : cases) {
    TestGraph t = makeGraph(c.n, c.edges);
    LayoutProperty result(t.graph.get());
    result.setAllNodeValue(Coord(3, 4, 5));
    if (!t.edges.empty())
      result.setEdgeValue(t.edges[0], {Coord(1, 1, 1)});
    std::string message;
    EXPECT_FALSE(tutte(t.graph.get(), result, message)) << c.what;
    EXPECT_EQ(message, "Graph must be Triconnected") << c.what;
    for (node n : t.nodes)
      EXPECT_EQ(result.getNodeValue(n), Coord(3, 4, 5)) << c.what;
    if (!t.edges.empty()) {
      EXPECT_EQ(result.getEdgeValue(t.edges[0]).size(), 1u) << c.what;
    }
  }
}

TEST(Tutte, ALoopDoesNotBecomeTheOuterCycle) {
  // The loop on rim node 1 comes first in its edge order: the search meets it before any cycle.
  std::vector<std::pair<unsigned, unsigned>> edges = {{1, 1}};
  for (const auto &e : wheel(6))
    edges.push_back(e);
  TestGraph t = makeGraph(7, edges);
  LayoutProperty result(t.graph.get());
  std::string message;
  ASSERT_TRUE(tutte(t.graph.get(), result, message)) << message;
  int onCircle = 0;
  for (node n : t.nodes)
    onCircle += std::fabs(radiusOf(result.getNodeValue(n)) - 100) < 1e-3;
  EXPECT_EQ(onCircle, 3);
}

TEST(Tutte, FreeNodesOfTriangulationsSitAtTheirNeighboursBarycentre) {
  for (int nodes : {10, 60, 250}) {
    DataSet set;
    set.set("nodes", nodes);
    pinRandomSeed(static_cast<unsigned>(nodes));
    std::string message;
    std::unique_ptr<Graph> g(importGraph("Planar Graph", set, nullptr, nullptr, &message));
    unpinRandomSeed();
    ASSERT_NE(g, nullptr) << message;
    LayoutProperty result(g.get());
    ASSERT_TRUE(tutte(g.get(), result, message)) << nodes << ": " << message;
    int fixed = 0;
    for (node n : tiny::nodesOf(g.get())) {
      const Coord p = result.getNodeValue(n);
      if (std::fabs(radiusOf(p) - 100) < 1e-3) {
        ++fixed;
        continue;
      }
      double x = 0, y = 0;
      const std::vector<node> around = drain(g->getAllNeighbours(n));
      for (node m : around) {
        x += result.getNodeValue(m).getX();
        y += result.getNodeValue(m).getY();
      }
      EXPECT_NEAR(p.getX(), x / around.size(), 0.0201) << nodes << " node " << n.id;
      EXPECT_NEAR(p.getY(), y / around.size(), 0.0201) << nodes << " node " << n.id;
      EXPECT_LT(radiusOf(p), 100) << nodes << " node " << n.id;
    }
    EXPECT_GE(fixed, 3);
  }
}

/// Cancels at the third sweep.
class CancelAtThirdSweep : public PluginProgress {
public:
  ProgressState progress(int, int) override {
    if (++calls == 3)
      cancel();
    return state();
  }
  int calls = 0;
};

TEST(Tutte, CancelWritesNothing) {
  DataSet set;
  set.set("nodes", 80);
  pinRandomSeed(80);
  std::unique_ptr<Graph> g(importGraph("Planar Graph", set));
  unpinRandomSeed();
  ASSERT_NE(g, nullptr);
  LayoutProperty result(g.get());
  result.setAllNodeValue(Coord(1, 2, 3));
  CancelAtThirdSweep cancel;
  std::string message;
  EXPECT_FALSE(tutte(g.get(), result, message, &cancel));
  EXPECT_EQ(cancel.calls, 3);
  for (node n : tiny::nodesOf(g.get()))
    EXPECT_EQ(result.getNodeValue(n), Coord(1, 2, 3));
}

} // namespace
