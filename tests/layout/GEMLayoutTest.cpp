// "GEM (Frick)": the start of each phase, what a stop and a cancel keep, 2-D and 3-D moves, the
// drawing's reproducibility under a pinned seed, the budget of a big graph, edge lengths that are
// not finite, the insertion of several components and the drawing's shape.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PluginProgress.h>
#include <ombrix/Random.h>
#include <ombrix/ombrix.h>

#include "TinyGraphs.h"

using namespace obx;

namespace {

/// Records every progress call; answers `answer` (and takes that state) at the first call that
/// `when` picks, and from then on.
class ScriptedProgress : public PluginProgress {
public:
  ScriptedProgress(std::function<bool(int, int)> when, ProgressState answer) : when(std::move(when)), answer(answer) {}
  ProgressState progress(int step, int max) override {
    calls.push_back({step, max});
    if (_state == OBX_CONTINUE && when(step, max)) {
      if (answer == OBX_CANCEL)
        cancel();
      else if (answer == OBX_STOP)
        stop();
    }
    return _state;
  }
  std::vector<std::array<int, 2>> calls;

private:
  std::function<bool(int, int)> when;
  ProgressState answer;
};

/// A reporter that ends the run at the first call of the arrangement phase (max neither 100
/// nor the node count), before any particle moves.
ScriptedProgress atArrangement(unsigned nodeCount, ProgressState answer) {
  return ScriptedProgress([nodeCount](int, int max) { return max != 100 && max != static_cast<int>(nodeCount); },
                          answer);
}

bool gem(Graph *g, LayoutProperty &result, DataSet *set, PluginProgress *progress = nullptr) {
  std::string message;
  return g->computeProperty("GEM (Frick)", &result, message, progress, set);
}

bool finite(const Coord &c) { return std::isfinite(c.getX()) && std::isfinite(c.getY()) && std::isfinite(c.getZ()); }

/// "viewLayout" of node i at (10 i, 7 (i % 3), z).
void spreadViewLayout(TestGraph &t, float z = 0) {
  LayoutProperty *view = t.graph->getProperty<LayoutProperty>("viewLayout");
  for (size_t i = 0; i < t.nodes.size(); ++i)
    view->setNodeValue(t.nodes[i], Coord(10.f * i, 7.f * (i % 3), z));
}

TEST(GEMLayout, WithoutParametersArrangesFromTheViewLayoutAndClearsBends) {
  TestGraph t = makeGraph(6, tiny::cycle(6));
  spreadViewLayout(t);
  LayoutProperty *view = t.graph->getProperty<LayoutProperty>("viewLayout");
  LayoutProperty result(t.graph.get());
  result.setEdgeValue(t.edges[0], {Coord(1, 2, 3)});

  // Stopped before the first round: the positions are the start positions, exactly.
  ScriptedProgress stopAtOnce = atArrangement(6, OBX_STOP);
  ASSERT_TRUE(gem(t.graph.get(), result, nullptr, &stopAtOnce));
  for (node n : t.nodes)
    EXPECT_EQ(result.getNodeValue(n), view->getNodeValue(n));
  EXPECT_TRUE(result.getEdgeValue(t.edges[0]).empty());
  for (const auto &call : stopAtOnce.calls)
    EXPECT_NE(call[1], 6) << "no insertion turn without \"initialisation\"";

  // Run to its end: the particles moved, the edges stay straight.
  seedRandom(3);
  result.setEdgeValue(t.edges[1], {Coord(1, 2, 3)});
  ASSERT_TRUE(gem(t.graph.get(), result, nullptr));
  EXPECT_TRUE(result.getEdgeValue(t.edges[1]).empty());
  int moved = 0;
  for (node n : t.nodes) {
    EXPECT_TRUE(finite(result.getNodeValue(n)));
    moved += result.getNodeValue(n) != view->getNodeValue(n);
    EXPECT_EQ(result.getNodeValue(n).getZ(), 0.f);
  }
  EXPECT_GT(moved, 0);
}

TEST(GEMLayout, InsertionKeepsTheCentreAtTheOrigin) {
  // A path of five nodes: the centre is the middle node.
  TestGraph t = makePath(5);
  spreadViewLayout(t);
  DataSet set;
  set.set("initialisation", true);
  LayoutProperty result(t.graph.get());
  ScriptedProgress stopBeforeArrangement([](int step, int max) { return step == 100 && max == 100; }, OBX_STOP);
  seedRandom(11);
  ASSERT_TRUE(gem(t.graph.get(), result, &set, &stopBeforeArrangement));
  EXPECT_EQ(result.getNodeValue(t.nodes[2]), Coord(0, 0, 0));
  // One turn per node, reported as turn i of 5.
  std::vector<std::array<int, 2>> turns;
  for (const auto &call : stopBeforeArrangement.calls)
    if (call[1] == 5)
      turns.push_back(call);
  ASSERT_EQ(turns.size(), 5u);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(turns[i][0], i);
  // The others were placed and relaxed away from it, and not from the "viewLayout".
  for (int i : {0, 1, 3, 4}) {
    EXPECT_NE(result.getNodeValue(t.nodes[i]), Coord(0, 0, 0)) << i;
    EXPECT_EQ(result.getNodeValue(t.nodes[i]).getZ(), 0.f) << i;
  }
}

TEST(GEMLayout, InsertionReachesEveryComponent) {
  // Two triangles and an isolated node: some turns find no particle waiting.
  TestGraph t = makeGraph(7, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}});
  DataSet set;
  set.set("initialisation", true);
  LayoutProperty result(t.graph.get());
  ScriptedProgress stopBeforeArrangement([](int step, int max) { return step == 100 && max == 100; }, OBX_STOP);
  seedRandom(2);
  ASSERT_TRUE(gem(t.graph.get(), result, &set, &stopBeforeArrangement));
  for (size_t i = 0; i < t.nodes.size(); ++i)
    for (size_t j = i + 1; j < t.nodes.size(); ++j)
      EXPECT_NE(result.getNodeValue(t.nodes[i]), result.getNodeValue(t.nodes[j])) << i << " and " << j;
}

TEST(GEMLayout, ThirdDimension) {
  TestGraph t = makeGraph(8, tiny::complete(8));
  LayoutProperty result(t.graph.get());

  // "3D layout": the shake reaches z.
  spreadViewLayout(t, 0);
  DataSet threeD;
  threeD.set("3D layout", true);
  seedRandom(4);
  ASSERT_TRUE(gem(t.graph.get(), result, &threeD));
  int offPlane = 0;
  for (node n : t.nodes)
    offPlane += result.getNodeValue(n).getZ() != 0.f;
  EXPECT_GT(offPlane, 0);

  // 2-D from a plane at z = 0 stays there.
  DataSet twoD;
  seedRandom(4);
  ASSERT_TRUE(gem(t.graph.get(), result, &twoD));
  for (node n : t.nodes)
    EXPECT_EQ(result.getNodeValue(n).getZ(), 0.f);

  // 2-D from non-zero z: gravity, repulsion and attraction still move z.
  LayoutProperty *view = t.graph->getProperty<LayoutProperty>("viewLayout");
  for (size_t i = 0; i < t.nodes.size(); ++i)
    view->setNodeValue(t.nodes[i], Coord(10.f * i, 7.f * (i % 3), 5.f * i));
  seedRandom(4);
  ASSERT_TRUE(gem(t.graph.get(), result, &twoD));
  int zMoved = 0;
  for (size_t i = 0; i < t.nodes.size(); ++i)
    zMoved += result.getNodeValue(t.nodes[i]).getZ() != 5.f * i;
  EXPECT_GT(zMoved, 0);
}

TEST(GEMLayout, CancelKeepsPositionsAndStopKeepsWhatWasReached) {
  TestGraph t = makeGraph(10, tiny::cycle(10));
  spreadViewLayout(t);
  LayoutProperty result(t.graph.get());
  for (node n : t.nodes)
    result.setNodeValue(n, Coord(-1, -2, -3));
  result.setEdgeValue(t.edges[0], {Coord(1, 1, 1)});

  // A cancel after a few rounds: false, positions as before the run, bends cleared.
  int arrangementCalls = 0;
  ScriptedProgress cancelLater(
      [&arrangementCalls](int, int max) { return max != 100 && ++arrangementCalls == 3; }, OBX_CANCEL);
  seedRandom(8);
  EXPECT_FALSE(gem(t.graph.get(), result, nullptr, &cancelLater));
  for (node n : t.nodes)
    EXPECT_EQ(result.getNodeValue(n), Coord(-1, -2, -3));
  EXPECT_TRUE(result.getEdgeValue(t.edges[0]).empty());

  // A stop at the same point: true, and the positions reached are written.
  arrangementCalls = 0;
  ScriptedProgress stopLater([&arrangementCalls](int, int max) { return max != 100 && ++arrangementCalls == 3; },
                             OBX_STOP);
  seedRandom(8);
  EXPECT_TRUE(gem(t.graph.get(), result, nullptr, &stopLater));
  for (node n : t.nodes) {
    EXPECT_NE(result.getNodeValue(n), Coord(-1, -2, -3));
    EXPECT_TRUE(finite(result.getNodeValue(n)));
  }
}

TEST(GEMLayout, TheSameSeedRepeatsTheDrawing) {
  TestGraph t = makeGraph(12, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {2, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {8, 9}, {9, 9}, {9, 8}});
  DataSet set;
  set.set("initialisation", true);
  LayoutProperty first(t.graph.get()), second(t.graph.get());
  seedRandom(21);
  ASSERT_TRUE(gem(t.graph.get(), first, &set));
  seedRandom(21);
  ASSERT_TRUE(gem(t.graph.get(), second, &set));
  for (node n : t.nodes) {
    EXPECT_EQ(first.getNodeValue(n), second.getNodeValue(n));
    EXPECT_TRUE(finite(first.getNodeValue(n)));
  }
}

TEST(GEMLayout, TheBudgetOfABigGraphDoesNotWrap) {
  // 3 n^2 for n = 40,000 is 4.8e9, beyond 32 bits: the half budget is reported on a scale of
  // INT_MAX, and the phase runs (a wrapped budget would report about 2.5e8).
  TestGraph t = makeGraph(40000, {});
  LayoutProperty result(t.graph.get());
  ScriptedProgress stopAtOnce = atArrangement(40000, OBX_STOP);
  ASSERT_TRUE(gem(t.graph.get(), result, nullptr, &stopAtOnce));
  std::vector<std::array<int, 2>> arrangement;
  for (const auto &call : stopAtOnce.calls)
    if (call[1] != 100)
      arrangement.push_back(call);
  ASSERT_EQ(arrangement.size(), 1u);
  EXPECT_EQ(arrangement[0][0], 0);
  EXPECT_EQ(arrangement[0][1], INT_MAX);
}

TEST(GEMLayout, EdgeLengthsThatAreNotFiniteCountWithTheBaseLength) {
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    TestGraph t = makeGraph(6, tiny::cycle(6));
    spreadViewLayout(t);
    DoubleProperty *metric = t.graph->getProperty<DoubleProperty>("viewMetric");
    metric->setAllEdgeValue(5);
    metric->setEdgeValue(t.edges[2], bad);
    DataSet set;
    set.set("use length", true);
    LayoutProperty result(t.graph.get());
    seedRandom(5);
    ASSERT_TRUE(gem(t.graph.get(), result, &set));
    for (node n : t.nodes)
      EXPECT_TRUE(finite(result.getNodeValue(n))) << bad;
  }
}

TEST(GEMLayout, NeighboursEndNearerThanOtherPairs) {
  // A ring of 16 from scattered start positions: attraction along the edges and repulsion between
  // all pairs leave every edge shorter than the mean distance of a pair.
  TestGraph t = makeGraph(16, tiny::cycle(16));
  LayoutProperty *view = t.graph->getProperty<LayoutProperty>("viewLayout");
  seedRandom(31);
  for (node n : t.nodes)
    view->setNodeValue(n, Coord(static_cast<float>(randomDraw() % 200), static_cast<float>(randomDraw() % 200), 0));
  LayoutProperty result(t.graph.get());
  ASSERT_TRUE(gem(t.graph.get(), result, nullptr));
  double pairs = 0;
  int count = 0;
  for (size_t i = 0; i < t.nodes.size(); ++i)
    for (size_t j = i + 1; j < t.nodes.size(); ++j) {
      pairs += result.getNodeValue(t.nodes[i]).dist(result.getNodeValue(t.nodes[j]));
      ++count;
    }
  const double meanPair = pairs / count;
  for (edge e : t.edges) {
    const double length =
        result.getNodeValue(t.graph->getEdgeSource(e)).dist(result.getNodeValue(t.graph->getEdgeTarget(e)));
    EXPECT_LT(length, meanPair);
  }
}

} // namespace
