// "Scatter Plot" (cells from measures, the one-measure histogram, the refusals) and "Random"
// (integer positions in the cube, repeatable under a seed).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/Random.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/ombrix.h>

#include "TinyGraphs.h"

using namespace obx;

namespace {

/// A graph of one node per value (a path through them), the values in measure "m1".
struct ScatterFixture {
  // The fixture owns the graph; m1 and m2 are fetched by name from it, so the plugin sees the same
  // measures the test writes.
  TestGraph t;
  DoubleProperty *m1;
  DoubleProperty *m2;
  // Node i gets values[i] in m1 and second[i] in m2, or 0 where second is shorter. For three
  // values the path is 0->1->2.
  explicit ScatterFixture(const std::vector<double> &values, const std::vector<double> &second = {}) {
    std::vector<std::pair<unsigned, unsigned>> path;
    // Starting at 1 keeps an empty or one-value fixture edgeless, with no unsigned underflow.
    for (unsigned i = 1; i < values.size(); ++i)
      path.emplace_back(i - 1, i);
    t = makeGraph(static_cast<unsigned>(values.size()), path);
    m1 = t.graph->getProperty<DoubleProperty>("m1");
    m2 = t.graph->getProperty<DoubleProperty>("m2");
    for (size_t i = 0; i < values.size(); ++i) {
      m1->setNodeValue(t.nodes[i], values[i]);
      m2->setNodeValue(t.nodes[i], i < second.size() ? second[i] : 0.0);
    }
  }
  // The parameter set is passed by pointer because the plugin writes "histoMax" back into it,
  // which later checks read.
  bool run(DataSet &set, LayoutProperty &result, std::string &message) {
    return t.graph->computeProperty("Scatter Plot", &result, message, nullptr, &set);
  }
};

// Cells truncate toward zero at step 1: 0.4 and 0.6 share cell 0, 1.2 and 1.7 share cell 1, and
// -1.5 goes to cell -1, not -2. The second node in a cell drops to y = -1, and histoMax is 1, that
// deepest offset.
TEST(ScatterPlot, OneMeasureStacksEachCellDownwardsAndReportsTheTallest) {
  ScatterFixture f({0.4, 0.6, 1.2, 1.7, 2.0, -1.5});
  // Bends are put on viewLayout and the result is prefilled with (5,5,5) bends, so the empty
  // result edges checked below must come from the plugin.
  for (edge e : f.t.edges)
    f.t.graph->getProperty<LayoutProperty>("viewLayout")->setEdgeValue(e, {Coord(1, 1, 1)});
  LayoutProperty result(f.t.graph.get());
  result.setAllEdgeValue({Coord(5, 5, 5)});
  DataSet set;
  set.set("nMetrics", 1);
  set.set("usedMetric1", f.m1);
  std::string message;
  ASSERT_TRUE(f.run(set, result, message)) << message;
  const std::vector<Coord> expected = {Coord(0, 0, 0), Coord(0, -1, 0), Coord(1, 0, 0),
                                       Coord(1, -1, 0), Coord(2, 0, 0), Coord(-1, 0, 0)};
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(result.getNodeValue(f.t.nodes[i]), expected[i]) << "node " << i;
  // -7 is a sentinel: the check only passes if the plugin overwrote it.
  int histoMax = -7;
  ASSERT_TRUE(set.get("histoMax", histoMax));
  EXPECT_EQ(histoMax, 1);
  for (edge e : f.t.edges)
    EXPECT_TRUE(result.getEdgeValue(e).empty());
  // With shape conversion left at its default, the node size defaults to 1 and the shape to 1.
  EXPECT_EQ(f.t.graph->getProperty<SizeProperty>("viewSize")->getNodeDefaultValue(), Size(1, 1, 1));
  EXPECT_EQ(f.t.graph->getProperty<IntegerProperty>("viewShape")->getNodeDefaultValue(), 1);
}

// x = m1 / step1 and y = -(m2 / step2), both truncated. Node 1: 3.9 -> 3 and 4.5 / 2 = 2.25 -> -2.
// Node 2: -2.5 -> -2 and 7 / 2 = 3.5 -> -3.
TEST(ScatterPlot, TwoMeasuresGiveXAndMinusYWithZZeroAndNoHistogram) {
  ScatterFixture f({0.5, 3.9, -2.5}, {1.0, 4.5, 7.0});
  LayoutProperty result(f.t.graph.get());
  DataSet set;
  set.set("nMetrics", 2);
  set.set("usedMetric1", f.m1);
  set.set("usedMetric2", f.m2);
  set.set("discretizationStep2", 2.0);
  set.set("shapeConversion", false);
  std::string message;
  ASSERT_TRUE(f.run(set, result, message)) << message;
  EXPECT_EQ(result.getNodeValue(f.t.nodes[0]), Coord(0, 0, 0));
  EXPECT_EQ(result.getNodeValue(f.t.nodes[1]), Coord(3, -2, 0));
  EXPECT_EQ(result.getNodeValue(f.t.nodes[2]), Coord(-2, -3, 0));
  int histoMax = -7;
  ASSERT_TRUE(set.get("histoMax", histoMax));
  EXPECT_EQ(histoMax, 0);
  // Without shape conversion the shapes are not touched.
  EXPECT_FALSE(f.t.graph->hasProperty("viewShape"));
  EXPECT_EQ(f.t.graph->getProperty<SizeProperty>("viewSize")->getNodeDefaultValue(), Size(1, 1, 1));
}

// m1 drives both axes, so every y is the negated x. 1e300 and 5e9 clamp to the int maximum, and
// -1e300 clamps to the minimum. NaN and infinity fall to cell 0.
TEST(ScatterPlot, NonFiniteValuesGoToCellZeroAndHugeOnesClampToTheIntRange) {
  ScatterFixture f({std::nan(""), 1e300, -1e300, std::numeric_limits<double>::infinity(), 5e9});
  LayoutProperty result(f.t.graph.get());
  DataSet set;
  set.set("nMetrics", 2);
  set.set("usedMetric1", f.m1);
  set.set("usedMetric2", f.m1);
  std::string message;
  // stderr is captured to count the per-node warnings.
  testing::internal::CaptureStderr();
  ASSERT_TRUE(f.run(set, result, message)) << message;
  const std::string err = testing::internal::GetCapturedStderr();
  // int max is not representable as a float and rounds to 2^31. Negating the float of int min
  // gives the same value.
  const float top = static_cast<float>(std::numeric_limits<int>::max());
  const float bottom = static_cast<float>(std::numeric_limits<int>::min());
  EXPECT_EQ(result.getNodeValue(f.t.nodes[0]), Coord(0, 0, 0));
  EXPECT_EQ(result.getNodeValue(f.t.nodes[1]), Coord(top, -top, 0));
  EXPECT_EQ(result.getNodeValue(f.t.nodes[2]), Coord(bottom, -bottom, 0));
  EXPECT_EQ(result.getNodeValue(f.t.nodes[3]), Coord(0, 0, 0));
  EXPECT_EQ(result.getNodeValue(f.t.nodes[4]), Coord(top, -top, 0));
  // One line for each node with a value that is not finite, naming it.
  const std::string line = "Scatter Plot: node %1 has a measure value that is not finite; it goes to cell 0\n";
  // "Scatter Plot: node " is 19 characters, so characters 19 and 20 are the "%1" placeholder,
  // swapped here for the node id.
  auto lineFor = [&line](node n) { return line.substr(0, 19) + std::to_string(n.id) + line.substr(21); };
  size_t lines = 0;
  // Each occurrence of the prefix is counted. Only the NaN and infinite values warn, so the huge
  // finite ones are clamped silently.
  for (size_t at = err.find("Scatter Plot: node"); at != std::string::npos; at = err.find("Scatter Plot: node", at + 1))
    ++lines;
  EXPECT_EQ(lines, 2u) << err;
  EXPECT_NE(err.find(lineFor(f.t.nodes[0])), std::string::npos) << err;
  EXPECT_NE(err.find(lineFor(f.t.nodes[3])), std::string::npos) << err;
}

// The cases pin the order of checks. A count of 4 is refused for the count even though step1 is 0.
// A zero step2 is refused with one measure, where it is unused. NaN also fails the open interval.
TEST(ScatterPlot, RefusesABadCountBeforeABadStepAndEveryStepEvenUnused) {
  struct Case {
    std::string what;
    int nMetrics;
    double step1, step2, step3;
    const char *refusal;
  };
  const char *badCount = "Invalid number of metric";
  const char *badStep = "Invalid discretization step (must be in the interval : ]0; +infinite[)";
  const std::vector<Case> cases = {
      {"zero measures", 0, 1, 1, 1, badCount},
      {"four measures", 4, 0, 1, 1, badCount},
      {"zero step, unused", 1, 1, 0, 1, badStep},
      {"negative step", 3, 1, 1, -2, badStep},
      {"NaN step", 2, std::nan(""), 1, 1, badStep},
  };
  for (const Case &c : cases) {
    // A one-node graph, so any refusal comes from the parameters and not from an empty graph.
    ScatterFixture f({1.0});
    LayoutProperty result(f.t.graph.get());
    DataSet set;
    set.set("nMetrics", c.nMetrics);
    set.set("discretizationStep1", c.step1);
    set.set("discretizationStep2", c.step2);
    set.set("discretizationStep3", c.step3);
    std::string message;
    EXPECT_FALSE(f.run(set, result, message)) << c.what;
    EXPECT_EQ(message, c.refusal) << c.what;
  }
}

// nMetrics given as a string and an int step are ignored as if missing. The expected positions put
// viewMetric on x, -y and z at step 1: 4 -> (4,-4,4) and -3 -> (-3,3,-3).
TEST(ScatterPlot, ParametersOfAnotherTypeCountAsAbsentAndTheDefaultsUseViewMetric) {
  ScatterFixture f({2.5, 7.0});
  DoubleProperty *view = f.t.graph->getProperty<DoubleProperty>("viewMetric");
  view->setNodeValue(f.t.nodes[0], 4.0);
  view->setNodeValue(f.t.nodes[1], -3.0);
  LayoutProperty result(f.t.graph.get());
  DataSet set;
  set.set("nMetrics", std::string("1"));
  set.set("discretizationStep1", 0); // an int, not a double
  std::string message;
  ASSERT_TRUE(f.run(set, result, message)) << message;
  EXPECT_EQ(result.getNodeValue(f.t.nodes[0]), Coord(4, -4, 4));
  EXPECT_EQ(result.getNodeValue(f.t.nodes[1]), Coord(-3, 3, -3));
  int histoMax = -7;
  ASSERT_TRUE(set.get("histoMax", histoMax));
  EXPECT_EQ(histoMax, 0);
}

// Even with no node to place, histoMax is still written as 0.
TEST(ScatterPlot, EmptyGraphGivesNoPositionAndHistoMaxZero) {
  ScatterFixture f({});
  LayoutProperty result(f.t.graph.get());
  DataSet set;
  set.set("nMetrics", 1);
  std::string message;
  ASSERT_TRUE(f.run(set, result, message)) << message;
  int histoMax = -7;
  ASSERT_TRUE(set.get("histoMax", histoMax));
  EXPECT_EQ(histoMax, 0);
}

// Runs "Random" into a fresh layout and returns the positions in the order the graph lists its
// nodes, so runs can be compared element by element.
std::vector<Coord> randomLayout(Graph *g) {
  LayoutProperty result(g);
  std::string message;
  EXPECT_TRUE(g->computeProperty("Random", &result, message));
  std::vector<Coord> out;
  for (node n : drain(g->getAllNodes()))
    out.push_back(result.getNodeValue(n));
  return out;
}

// The self loop on node 1 must not stop the layout. Reseeding with 3 repeats the first run, while
// the unseeded second run differs. Every coordinate is an integer in [0, 1023], and z varies.
TEST(RandomLayout, IntegerPositionsInTheCubeRepeatableUnderOneSeed) {
  TestGraph t = makeGraph(500, {{0, 1}, {1, 1}});
  t.graph->getProperty<SizeProperty>("viewSize")->setAllNodeValue(Size(4, 4, 4));
  seedRandom(3);
  const std::vector<Coord> first = randomLayout(t.graph.get());
  const std::vector<Coord> second = randomLayout(t.graph.get());
  seedRandom(3);
  const std::vector<Coord> again = randomLayout(t.graph.get());
  EXPECT_EQ(first, again);
  EXPECT_NE(first, second);
  bool zVaries = false;
  for (const Coord &p : first) {
    for (float v : {p.getX(), p.getY(), p.getZ()}) {
      EXPECT_EQ(v, std::floor(v));
      EXPECT_GE(v, 0);
      EXPECT_LE(v, 1023);
    }
    zVaries = zVaries || p.getZ() != first[0].getZ();
  }
  EXPECT_TRUE(zVaries);
  // The preset 4 x 4 x 4 sizes are expected to be reset to 1 x 1 x 1, both as the default and per
  // node.
  EXPECT_EQ(t.graph->getProperty<SizeProperty>("viewSize")->getNodeDefaultValue(), Size(1, 1, 1));
  EXPECT_EQ(t.graph->getProperty<SizeProperty>("viewSize")->getNodeValue(t.nodes[0]), Size(1, 1, 1));
}

} // namespace
