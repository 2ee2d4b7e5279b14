// "Circular": ring positions from the node radii, the big node, degenerate sizes, the order with
// and without the cycle search, a stop during the search, and no overlap on random drawings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <random>
#include <string>
#include <vector>

#include <ombrix/LayoutProperty.h>
#include <ombrix/PluginProgress.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/ombrix.h>

#include "TinyGraphs.h"

using namespace obx;

namespace {

const double pi = 3.14159265358979323846;

// Runs the "Circular" plugin into result and returns whether computeProperty succeeded; the
// message is dropped. "search_cycle" is set only when asked for, so the other calls exercise the
// plugin's default.
bool circular(TestGraph &t, LayoutProperty &result, bool searchCycle = false, PluginProgress *progress = nullptr) {
  DataSet set;
  if (searchCycle)
    set.set("search_cycle", true);
  std::string message;
  return t.graph->computeProperty("Circular", &result, message, progress, &set);
}

/// Node i at distance d[i] and angle a[i].
Coord polar(double distance, double angle) {
  // Both parts are narrowed to float with z 0, matching what expectCoordNear compares against.
  return Coord(static_cast<float>(distance * std::cos(angle)), static_cast<float>(distance * std::sin(angle)), 0);
}

// x and y may differ by 1e-4 to absorb the float rounding of polar, but z must be exactly 0.
void expectCoordNear(const Coord &got, const Coord &want, const std::string &what) {
  EXPECT_NEAR(got.getX(), want.getX(), 1e-4) << what;
  EXPECT_NEAR(got.getY(), want.getY(), 1e-4) << what;
  EXPECT_EQ(got.getZ(), 0.f) << what;
}

// A node's radius is half its box diagonal: a 2x2 box gives sqrt(1 + 1) = sqrt 2. With three equal
// nodes at distance R = sqrt 2 / sin(pi / 3), neighbours lie a chord of 2 R sin(pi / 3) = 2 sqrt 2
// apart, which is exactly two radii. So the expected rings are the tightest in which no two node
// circles overlap.
TEST(Circular, PositionsFromTheRadii) {
  const double s2 = std::sqrt(2.0);
  const double unit = std::sqrt(0.5);
  struct Case {
    std::string what;
    unsigned n;
    std::vector<std::pair<unsigned, unsigned>> edges;
    std::vector<Size> sizes; // none: no "viewSize" on the graph
    std::vector<Coord> expected;
  };
  const std::vector<Case> cases = {
      {"empty", 0, {}, {}, {}},
      {"one 2x2 node", 1, {}, {Size(2, 2, 1)}, {Coord(static_cast<float>(s2 / 2), 0, 0)}},
      {"two nodes at plus and minus rmax / 2", 2, {{0, 1}}, {Size(2, 2, 1), Size(4, 2, 9)},
       {Coord(static_cast<float>(std::sqrt(5.0) / 2), 0, 0), Coord(static_cast<float>(-std::sqrt(5.0) / 2), 0, 0)}},
      {"three equal nodes", 3, {{0, 1}, {1, 2}}, {Size(2, 2, 1), Size(2, 2, 1), Size(2, 2, 1)},
       {polar(s2 / std::sin(pi / 3), pi / 3), polar(s2 / std::sin(pi / 3), pi),
        polar(s2 / std::sin(pi / 3), 5 * pi / 3)}},
      {"radii 10, 1, 1: a big node", 3, {}, {Size(10 * s2, 10 * s2, 1), Size(s2, s2, 1), Size(s2, s2, 1)},
       {polar(10, pi / 2), polar(s2, 5 * pi / 4), polar(s2, 7 * pi / 4)}},
      {"depth-first order", 3, {{0, 2}}, {Size(2, 2, 1), Size(2, 2, 1), Size(2, 2, 1)},
       {polar(s2 / std::sin(pi / 3), pi / 3), polar(s2 / std::sin(pi / 3), 5 * pi / 3),
        polar(s2 / std::sin(pi / 3), pi)}},
      {"no viewSize: unit boxes", 3, {}, {}, {polar(unit / std::sin(pi / 3), pi / 3), polar(unit / std::sin(pi / 3), pi),
                                              polar(unit / std::sin(pi / 3), 5 * pi / 3)}},
      {"every box empty: unit boxes", 3, {}, {Size(0, 0, 0), Size(0, 0, 3), Size(0, 0, 0)},
       {polar(unit / std::sin(pi / 3), pi / 3), polar(unit / std::sin(pi / 3), pi),
        polar(unit / std::sin(pi / 3), 5 * pi / 3)}},
      // An empty box among others: no sector, on the limit radius S / pi.
      {"one empty box", 3, {}, {Size(2, 2, 1), Size(0, 0, 0), Size(2, 2, 1)},
       {polar(s2, pi / 2), polar(2 * s2 / pi, pi), polar(s2, 3 * pi / 2)}},
  };
  // Each case builds a fresh graph. "viewSize" is filled only when the case lists sizes, so the
  // empty-list cases see the property absent.
  for (const Case &c : cases) {
    TestGraph t = makeGraph(c.n, c.edges);
    if (!c.sizes.empty()) {
      SizeProperty *sizes = t.graph->getProperty<SizeProperty>("viewSize");
      for (unsigned i = 0; i < c.n; ++i)
        sizes->setNodeValue(t.nodes[i], c.sizes[i]);
    }
    LayoutProperty result(t.graph.get());
    ASSERT_TRUE(circular(t, result)) << c.what;
    for (unsigned i = 0; i < c.n; ++i)
      expectCoordNear(result.getNodeValue(t.nodes[i]), c.expected[i], c.what + ", node " + std::to_string(i));
    // When the graph had no "viewSize", the plugin must leave one behind holding the unit box
    // 1x1x1 for the nodes.
    if (c.sizes.empty() && c.n > 0) {
      ASSERT_TRUE(t.graph->hasProperty("viewSize")) << c.what;
      EXPECT_EQ(t.graph->getProperty<SizeProperty>("viewSize")->getNodeValue(t.nodes[0]), Size(1, 1, 1)) << c.what;
    }
  }
}

// The given property's 6x8 box has radius sqrt(9 + 16) = 5, and a lone node sits at radius / 2 =
// 2.5. The 100x100 "viewSize", whose radius would be far larger, must therefore be ignored.
TEST(Circular, NodeSizeParameterWinsOverViewSize) {
  TestGraph t = makeGraph(1, {});
  t.graph->getProperty<SizeProperty>("viewSize")->setAllNodeValue(Size(100, 100, 1));
  SizeProperty mine(t.graph.get());
  mine.setAllNodeValue(Size(6, 8, 1));
  LayoutProperty result(t.graph.get());
  DataSet set;
  set.set("nodeSize", &mine);
  std::string message;
  ASSERT_TRUE(t.graph->computeProperty("Circular", &result, message, nullptr, &set));
  expectCoordNear(result.getNodeValue(t.nodes[0]), Coord(2.5, 0, 0), "radius 5");
}

/// The nodes in ring order (by angle from 0 to 2 pi).
std::vector<unsigned> ringOrder(const TestGraph &t, const LayoutProperty &result) {
  // atan2 answers in (-pi, pi]; adding 2 pi to negative angles maps them onto [0, 2 pi). Sorting
  // the (angle, index) pairs then gives the ring order, with ties going to the lower index.
  std::vector<std::pair<double, unsigned>> byAngle;
  for (unsigned i = 0; i < t.nodes.size(); ++i) {
    const Coord p = result.getNodeValue(t.nodes[i]);
    double a = std::atan2(p.getY(), p.getX());
    if (a < 0)
      a += 2 * pi;
    byAngle.emplace_back(a, i);
  }
  std::sort(byAngle.begin(), byAngle.end());
  std::vector<unsigned> out;
  for (const auto &p : byAngle)
    out.push_back(p.second);
  return out;
}

TEST(Circular, CycleSearchLeadsTheOrderWithTheLongestCycleFound) {
  // The cycle search must write this line to stderr, and the first case checks that the captured
  // stderr holds it.
  const std::string trace = "std::vector<obx::node, std::allocator<obx::node> > <unnamed>::findMaxCycle(obx::Graph*, "
                            "obx::PluginProgress*)\n";
  {
    // A star with its centre last: without the search the first leaf leads, with it the first
    // two-node cycle found (centre, first leaf).
    TestGraph t = makeGraph(4, {{3, 0}, {3, 1}, {3, 2}});
    LayoutProperty result(t.graph.get());
    ASSERT_TRUE(circular(t, result));
    // Without the search, the ring follows a depth-first walk from node 0: through the centre 3,
    // then the leaves 1 and 2.
    EXPECT_EQ(ringOrder(t, result), (std::vector<unsigned>{0, 3, 1, 2}));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(circular(t, result, true));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ringOrder(t, result), (std::vector<unsigned>{3, 0, 1, 2}));
    EXPECT_NE(err.find(trace), std::string::npos) << err;
    // The search must leave no sub-graph behind on the graph.
    EXPECT_EQ(t.graph->numberOfSubGraphs(), 0u);
  }
  {
    // A pendant node 0 on a five-cycle 1-2-3-4-5 with the chord 2-4, and a separate triangle.
    TestGraph t = makeGraph(9, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}, {2, 4}, {6, 7}, {7, 8}, {8, 6}});
    LayoutProperty result(t.graph.get());
    ASSERT_TRUE(circular(t, result, true));
    const std::vector<unsigned> order = ringOrder(t, result);
    // The first five nodes in ring order must be the five-cycle's nodes, and each must be joined
    // to the next (wrapping from the fifth to the first) by an edge in either direction. So the
    // cycle sits contiguously on the ring, not merely first.
    std::vector<unsigned> lead(order.begin(), order.begin() + 5);
    std::vector<unsigned> sorted = lead;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, (std::vector<unsigned>{1, 2, 3, 4, 5})) << "the five-cycle leads";
    for (unsigned i = 0; i < 5; ++i) {
      const node a = t.nodes[lead[i]], b = t.nodes[lead[(i + 1) % 5]];
      EXPECT_TRUE(t.graph->findEdge(a, b).isValid() || t.graph->findEdge(b, a).isValid())
          << lead[i] << " then " << lead[(i + 1) % 5] << " is no edge";
    }
    // Then the rest in depth-first preorder.
    EXPECT_EQ(std::vector<unsigned>(order.begin() + 5, order.end()), (std::vector<unsigned>{0, 6, 7, 8}));
    EXPECT_EQ(t.graph->numberOfSubGraphs(), 0u);
  }
}

/// Stops (or cancels) at its first report.
struct EndingProgress : PluginProgress {
  bool cancelling;
  int reports = 0;
  explicit EndingProgress(bool cancelling) : cancelling(cancelling) {}
  // Each report must have step in [0, 100) and max 100. The progress then stops or cancels on the
  // spot and returns that state to the plugin.
  ProgressState progress(int step, int max) override {
    ++reports;
    EXPECT_GE(step, 0);
    EXPECT_LT(step, 100);
    EXPECT_EQ(max, 100);
    if (cancelling)
      cancel();
    else
      stop();
    return state();
  }
};

// K10 has 45 edges. With either stop or cancel, the plugin must still succeed after exactly one
// report, keep no sub-graph, and give the 10 nodes 10 distinct angles. The search's stderr output
// is captured only to keep it quiet.
TEST(Circular, StopOrCancelDuringTheCycleSearchStillPlacesEveryNode) {
  // A complete graph on 10 nodes: millions of simple paths, so only an early end finishes soon.
  std::vector<std::pair<unsigned, unsigned>> edges;
  for (unsigned i = 0; i < 10; ++i)
    for (unsigned j = i + 1; j < 10; ++j)
      edges.emplace_back(i, j);
  for (bool cancelling : {false, true}) {
    TestGraph t = makeGraph(10, edges);
    LayoutProperty result(t.graph.get());
    EndingProgress progress(cancelling);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(circular(t, result, true, &progress));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(progress.reports, 1);
    EXPECT_EQ(t.graph->numberOfSubGraphs(), 0u);
    const std::vector<unsigned> order = ringOrder(t, result);
    EXPECT_EQ(std::set<unsigned>(order.begin(), order.end()).size(), 10u) << "every node has its own angle";
  }
}

TEST(Circular, NoTwoNodeCirclesOverlapOnRandomDrawings) {
  // The fixed seed makes the 40 drawings repeat from run to run. Each has 3 to 32 nodes and n
  // random edges, among which self-loops and duplicate edges may occur.
  std::mt19937 random(36);
  for (int trial = 0; trial < 40; ++trial) {
    const unsigned n = 3 + random() % 30;
    std::vector<std::pair<unsigned, unsigned>> edges;
    for (unsigned k = 0; k < n; ++k)
      edges.emplace_back(random() % n, random() % n);
    TestGraph t = makeGraph(n, edges);
    SizeProperty *sizes = t.graph->getProperty<SizeProperty>("viewSize");
    std::vector<double> radius;
    // One trial in four draws box sides from [0, 100) instead of [0, 5), so the radii can differ
    // by more than an order of magnitude.
    std::uniform_real_distribution<float> extent(0.f, trial % 4 == 0 ? 100.f : 5.f);
    for (node v : t.nodes) {
      // Now and then one node dwarfs the others.
      const float w = extent(random), h = extent(random);
      sizes->setNodeValue(v, Size(w, h, 1));
      // This is the same half-diagonal radius the plugin is expected to use, computed here in
      // double precision.
      radius.push_back(std::sqrt(double(w) * w / 4 + double(h) * h / 4));
    }
    LayoutProperty result(t.graph.get());
    // The cycle search runs only on odd trials with fewer than 12 nodes, keeping the path search
    // on small graphs.
    ASSERT_TRUE(circular(t, result, trial % 2 == 1 && n < 12));
    for (unsigned i = 0; i < n; ++i)
      for (unsigned j = i + 1; j < n; ++j) {
        const Coord d = result.getNodeValue(t.nodes[i]) - result.getNodeValue(t.nodes[j]);
        const double gap = std::sqrt(double(d.getX()) * d.getX() + double(d.getY()) * d.getY());
        // Every pair of centres must lie at least the sum of their radii apart, less a relative
        // 1e-4 slack for float positions; touching circles, as in the exact cases above, pass.
        EXPECT_GE(gap, (radius[i] + radius[j]) * (1 - 1e-4)) << "trial " << trial << ", nodes " << i << " and " << j;
      }
  }
}

} // namespace
