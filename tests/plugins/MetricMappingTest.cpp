// The size "Metric Mapping": a measure mapped linearly onto [min size, max size].
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <ombrix/Quantification.h>
#include <ombrix/ombrix.h>

#include "TinyGraphs.h"

using namespace obx;

namespace {

/// A graph of nodes with the given "viewMetric" values and edges 0->1, 1->2, ... carrying
/// 10 times their index; "viewSize" holds (2, 3, 4) on every node and (5, 6, 7) on every edge.
struct Mapped {
  TestGraph t;
  DoubleProperty *metric;
  SizeProperty *input;
  explicit Mapped(const std::vector<double> &values) : t(makePath(static_cast<unsigned>(values.size()))) {
    metric = t.graph->getLocalProperty<DoubleProperty>("viewMetric");
    for (size_t i = 0; i < values.size(); ++i)
      metric->setNodeValue(t.nodes[i], values[i]);
    for (size_t i = 0; i < t.edges.size(); ++i)
      metric->setEdgeValue(t.edges[i], 10.0 * i);
    input = t.graph->getLocalProperty<SizeProperty>("viewSize");
    input->setAllNodeValue(Size(2, 3, 4));
    input->setAllEdgeValue(Size(5, 6, 7));
  }
  bool run(SizeProperty *result, DataSet *set, std::string &msg) {
    return t.graph->computeProperty("Metric Mapping", result, msg, nullptr, set);
  }
};

void expectSize(const Size &s, float w, float h, float d, const std::string &what) {
  EXPECT_FLOAT_EQ(s.getW(), w) << what;
  EXPECT_FLOAT_EQ(s.getH(), h) << what;
  EXPECT_FLOAT_EQ(s.getD(), d) << what;
}

TEST(MetricMappingSize, NodeValuesSpreadOverTheInterval) {
  Mapped m({0, 5, 10});
  SizeProperty result(m.t.graph.get());
  std::string msg;
  ASSERT_TRUE(m.run(&result, nullptr, msg));
  expectSize(result.getNodeValue(m.t.nodes[0]), 1, 1, 1, "min");
  expectSize(result.getNodeValue(m.t.nodes[1]), 5.5f, 5.5f, 5.5f, "middle");
  expectSize(result.getNodeValue(m.t.nodes[2]), 10, 10, 10, "max");
  expectSize(result.getEdgeValue(m.t.edges[0]), 5, 6, 7, "edges keep their input");
}

TEST(MetricMappingSize, FlagsChooseTheComputedDimensions) {
  struct Case {
    const char *name;
    bool width, height, depth, nodes;
    Size node1, edge1; // node 1 (value 5) and edge 1 (value 10, the edges' maximum)
  } cases[] = {
      {"HeightsOnly", false, true, false, true, Size(2, 5.5f, 4), Size(5, 6, 7)},
      {"NodesAllFlagsOff", false, false, false, true, Size(2, 3, 4), Size(5, 6, 7)},
      {"EdgesIgnoreTheFlags", false, false, false, false, Size(2, 3, 4), Size(10, 10, 7)},
      {"EdgesKeepTheirDepth", true, true, true, false, Size(2, 3, 4), Size(10, 10, 7)},
  };
  for (const Case &c : cases) {
    Mapped m({0, 5, 10});
    SizeProperty result(m.t.graph.get());
    DataSet set;
    set.set("width", c.width);
    set.set("height", c.height);
    set.set("depth", c.depth);
    set.set("node/edge", c.nodes);
    std::string msg;
    ASSERT_TRUE(m.run(&result, &set, msg)) << c.name;
    expectSize(result.getNodeValue(m.t.nodes[1]), c.node1.getW(), c.node1.getH(), c.node1.getD(), c.name);
    expectSize(result.getEdgeValue(m.t.edges[1]), c.edge1.getW(), c.edge1.getH(), c.edge1.getD(), c.name);
  }
  // Edge mode: edge 0 (value 0) gets min size.
  Mapped m({0, 5, 10});
  SizeProperty result(m.t.graph.get());
  DataSet set;
  set.set("node/edge", false);
  std::string msg;
  ASSERT_TRUE(m.run(&result, &set, msg));
  expectSize(result.getEdgeValue(m.t.edges[0]), 1, 1, 7, "edge at the minimum");
}

TEST(MetricMappingSize, InputMayBeTheResult) {
  // "viewSize" into "viewSize", depth not computed: the depths stay, widths and heights change.
  Mapped m({0, 10});
  m.input->setNodeValue(m.t.nodes[1], Size(7, 8, 9));
  DataSet set;
  set.set("depth", false);
  set.set("min size", 2.0);
  set.set("max size", 4.0);
  std::string msg;
  ASSERT_TRUE(m.run(m.input, &set, msg));
  expectSize(m.input->getNodeValue(m.t.nodes[0]), 2, 2, 4, "min");
  expectSize(m.input->getNodeValue(m.t.nodes[1]), 4, 4, 9, "max");
  expectSize(m.input->getEdgeValue(m.t.edges[0]), 5, 6, 7, "edge");
}

TEST(MetricMappingSize, InputMayBeTheResultWhateverFormItsStoreTakes) {
  // With its defaults the plug-in reads each edge's size from "viewSize" and writes it back there.
  // Edge sizes on a few of a thousand edges sit in the store's sparse form; with one more each
  // time, one of these counts leaves the store at the point where its next write changes form,
  // and that write must not read the value from the slot it has just freed.
  for (unsigned held = 2; held <= 80; ++held) {
    TestGraph t = makePath(1002);
    SizeProperty *sizes = t.graph->getLocalProperty<SizeProperty>("viewSize");
    std::vector<edge> sized = {t.edges[0], t.edges[1000]};
    for (unsigned i = 1; sized.size() < held; ++i)
      sized.push_back(t.edges[i]);
    for (size_t i = 0; i < sized.size(); ++i)
      sizes->setEdgeValue(sized[i], Size(float(i + 2), 1, 1));
    std::string msg;
    ASSERT_TRUE(t.graph->computeProperty("Metric Mapping", sizes, msg)) << msg;
    for (size_t i = 0; i < sized.size(); ++i)
      ASSERT_EQ(sizes->getEdgeValue(sized[i]), Size(float(i + 2), 1, 1)) << held << " sizes held, edge " << sized[i].id;
    ASSERT_EQ(sizes->getEdgeValue(t.edges[500]), Size()) << held;
  }
}

TEST(MetricMappingSize, RefusesAnEmptyIntervalAndBoundsASizeCannotHold) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double min, max;
    const char *message;
  } cases[] = {
      {5, 5, "max size must be greater than min size"},
      {10, 1, "max size must be greater than min size"},
      {-1e308, 10, "min size must be a finite number a size can hold, not -1e+308"},
      {-inf, 10, "min size must be a finite number a size can hold, not -inf"},
      {1, inf, "max size must be a finite number a size can hold, not inf"},
      {1, 1e39, "max size must be a finite number a size can hold, not 1e+39"},
      // A bound that is not a number was refused before, with the message it had then.
      {std::nan(""), 10, "max size must be greater than min size"},
  };
  for (const Case &c : cases) {
    Mapped m({0, 5, 10});
    SizeProperty result(m.t.graph.get());
    result.setAllNodeValue(Size(9, 9, 9));
    DataSet set;
    set.set("min size", c.min);
    set.set("max size", c.max);
    std::string msg;
    EXPECT_FALSE(m.run(&result, &set, msg)) << c.message;
    EXPECT_EQ(msg, c.message);
    expectSize(result.getNodeValue(m.t.nodes[2]), 9, 9, 9, "untouched");
  }
  // Refused before the properties are looked up: a graph without a measure is left without one.
  TestGraph bare = makePath(3);
  SizeProperty *sizes = bare.graph->getLocalProperty<SizeProperty>("viewSize");
  for (const double min : {5.0, -1e308}) {
    DataSet set;
    set.set("min size", min);
    set.set("max size", 1.0);
    std::string msg;
    EXPECT_FALSE(bare.graph->computeProperty("Metric Mapping", sizes, msg, nullptr, &set));
    EXPECT_FALSE(bare.graph->hasProperty("viewMetric")) << msg;
  }
  // The widest bounds a size can hold still map.
  Mapped m({0, 5, 10});
  SizeProperty result(m.t.graph.get());
  DataSet set;
  set.set("min size", -double(std::numeric_limits<float>::max()));
  set.set("max size", double(std::numeric_limits<float>::max()));
  std::string msg;
  ASSERT_TRUE(m.run(&result, &set, msg)) << msg;
  expectSize(result.getNodeValue(m.t.nodes[1]), 0, 0, 0, "middle");
  EXPECT_EQ(result.getNodeValue(m.t.nodes[2]).getW(), std::numeric_limits<float>::max());
}

TEST(MetricMappingSize, QuantifiedValuesAreSpreadByTheirClasses) {
  // Linear, 1, 2 and 1000 would give 1, 1.009 and 10; their classes (evenly filled) give 1, 5.5, 10.
  Mapped m({1, 1000, 2});
  SizeProperty result(m.t.graph.get());
  DataSet set;
  set.set("type", false);
  std::string msg;
  ASSERT_TRUE(m.run(&result, &set, msg));
  EXPECT_FLOAT_EQ(result.getNodeValue(m.t.nodes[0]).getW(), 1);
  EXPECT_FLOAT_EQ(result.getNodeValue(m.t.nodes[2]).getW(), 5.5f);
  EXPECT_FLOAT_EQ(result.getNodeValue(m.t.nodes[1]).getW(), 10);
  // The copy is gone and the measure is untouched.
  EXPECT_EQ(m.metric->getNodeValue(m.t.nodes[1]), 1000);
}

TEST(MetricMappingSize, DegenerateMeasuresGiveMinSize) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char *name;
    std::vector<double> values;
    std::vector<float> widths;
  } cases[] = {
      {"RangeZero", {3, 3, 3}, {1, 1, 1}},
      {"NotANumber", {0, nan, 10}, {1, 1, 10}},
      {"Infinite", {0, inf, 10}, {1, 1, 1}},
  };
  for (const Case &c : cases) {
    Mapped m(c.values);
    SizeProperty result(m.t.graph.get());
    std::string msg;
    ASSERT_TRUE(m.run(&result, nullptr, msg)) << c.name;
    for (size_t i = 0; i < c.values.size(); ++i)
      EXPECT_FLOAT_EQ(result.getNodeValue(m.t.nodes[i]).getW(), c.widths[i]) << c.name << ", node " << i;
  }
}

TEST(MetricMappingSize, PropertiesFromTheSetOrTheGraph) {
  // Nothing on the graph: "viewMetric" and "viewSize" are made (all 0 and the default size).
  TestGraph t = makePath(2);
  SizeProperty result(t.graph.get());
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("Metric Mapping", &result, msg));
  EXPECT_TRUE(t.graph->hasLocalProperty("viewMetric"));
  EXPECT_TRUE(t.graph->hasLocalProperty("viewSize"));
  EXPECT_FLOAT_EQ(result.getNodeValue(t.nodes[1]).getW(), 1);
  // Entries naming other properties; null entries count as absent.
  Mapped m({0, 10});
  SizeProperty mapped(m.t.graph.get());
  DoubleProperty other(m.t.graph.get());
  other.setNodeValue(m.t.nodes[0], 10);
  SizeProperty otherInput(m.t.graph.get());
  otherInput.setAllNodeValue(Size(1, 1, 42));
  DataSet set;
  set.set("property", &other);
  set.set("input", &otherInput);
  set.set("depth", false);
  ASSERT_TRUE(m.run(&mapped, &set, msg));
  expectSize(mapped.getNodeValue(m.t.nodes[0]), 10, 10, 42, "other measure, other input");
  set.set("property", static_cast<DoubleProperty *>(nullptr));
  set.set("input", static_cast<SizeProperty *>(nullptr));
  ASSERT_TRUE(m.run(&mapped, &set, msg));
  expectSize(mapped.getNodeValue(m.t.nodes[0]), 1, 1, 4, "graph's measure and input");
}

} // namespace

namespace {

TEST(MetricMappingSize, QuantifiedSizesArePinned) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Ties, a value not a number, an outlier, fewer elements than classes (so the classes spread
  // with gaps, the greatest below 299), for the nodes and then for the edges.
  const std::vector<double> values = {5, -2, 5, nan, 7.25, 0, 100, -2, 3, 5, 1e6, 0.5};
  const std::vector<double> edgeValues = {3, 3, 3, -1, 9, nan, 2, 3, 0.25, 1e-9, -1e9};
  const std::vector<float> nodeSizes = {4.4000001f, 0.5f,        4.4000001f, 7,          5.05000019f, 1.14999998f,
                                        5.69999981f, 0.5f,       2.45000005f, 4.4000001f, 6.3499999f,  1.79999995f};
  const std::vector<float> edgeSizes = {5.70955896f, 5.70955896f, 5.70955896f, 1.14522064f, 6.35477924f, 7,
                                        3.10477948f, 5.70955896f, 2.45955873f, 1.79044116f, 0.5f};
  for (bool nodes : {true, false}) {
    Mapped m(values);
    for (size_t i = 0; i < edgeValues.size(); ++i)
      m.metric->setEdgeValue(m.t.edges[i], edgeValues[i]);
    SizeProperty result(m.t.graph.get());
    DataSet set;
    set.set("type", false);
    set.set("node/edge", nodes);
    set.set("min size", 0.5);
    set.set("max size", 7.0);
    std::string msg;
    ASSERT_TRUE(m.run(&result, &set, msg));
    for (size_t i = 0; i < values.size(); ++i) {
      const float s = nodeSizes[i];
      EXPECT_EQ(result.getNodeValue(m.t.nodes[i]), nodes ? Size(s, s, s) : Size(2, 3, 4)) << "node " << i;
    }
    for (size_t i = 0; i < edgeValues.size(); ++i) {
      const float s = edgeSizes[i];
      EXPECT_EQ(result.getEdgeValue(m.t.edges[i]), nodes ? Size(5, 6, 7) : Size(s, s, 7)) << "edge " << i;
    }
  }
}

TEST(MetricMappingSize, QuantifiedIsLinearOverTheClasses) {
  // Seeded measures with long runs, values not a number and infinities, more elements than
  // classes: a quantified run maps each element as a linear run over the classes themselves does.
  std::mt19937 random(11);
  for (int round = 0; round < 4; ++round) {
    const size_t count = 50 + random() % 3000;
    const int distinct = round % 2 == 0 ? 40 : 1000000;
    std::vector<double> values(count), edgeValues(count - 1);
    for (std::vector<double> *side : {&values, &edgeValues})
      for (double &v : *side) {
        const unsigned r = random() % 50;
        v = r == 0 ? std::nan("") : r == 1 ? INFINITY : r == 2 ? -INFINITY : double(int(random() % distinct)) / 8;
      }
    const std::vector<double> classes = uniformQuantificationClasses(values, 300),
                              edgeClasses = uniformQuantificationClasses(edgeValues, 300);
    for (bool nodes : {true, false}) {
      Mapped quantified(values), linear(classes);
      for (size_t i = 0; i < edgeValues.size(); ++i) {
        quantified.metric->setEdgeValue(quantified.t.edges[i], edgeValues[i]);
        linear.metric->setEdgeValue(linear.t.edges[i], edgeClasses[i]);
      }
      SizeProperty byClass(quantified.t.graph.get()), byValue(linear.t.graph.get());
      DataSet set;
      set.set("node/edge", nodes);
      std::string msg;
      ASSERT_TRUE(linear.run(&byValue, &set, msg));
      set.set("type", false);
      ASSERT_TRUE(quantified.run(&byClass, &set, msg));
      for (size_t i = 0; i < count; ++i)
        ASSERT_EQ(byClass.getNodeValue(quantified.t.nodes[i]), byValue.getNodeValue(linear.t.nodes[i]))
            << "round " << round << ", node " << i;
      for (size_t i = 0; i < edgeValues.size(); ++i)
        ASSERT_EQ(byClass.getEdgeValue(quantified.t.edges[i]), byValue.getEdgeValue(linear.t.edges[i]))
            << "round " << round << ", edge " << i;
    }
  }
}

} // namespace
