// The colour "Metric Mapping": RGB interpolation between two colours, or a walk around the hue
// circle from 55 to 355 degrees, nodes and edges each by their own range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <ombrix/Quantification.h>
#include <ombrix/ombrix.h>

#include "TinyGraphs.h"

// The colour-space conversions of the colour mapping's source file.
void HSVtoRGB(float &r, float &g, float &b, float h, float s, float v);
// Declared here by hand with external linkage, so each signature must match its definition exactly
// or the test fails to link.
void RGBtoHSV(float r, float g, float b, float &h, float &s, float &v);

using namespace obx;

namespace {

// Builds a graph whose "viewMetric" holds the given values, then runs the colour mapping into its
// own ColorProperty, which is not registered on the graph by name.
struct Coloured {
  TestGraph t;
  DoubleProperty *metric;
  ColorProperty result;
  /// Nodes with the given "viewMetric" values, no edges unless asked.
  explicit Coloured(const std::vector<double> &values, const std::vector<double> &edgeValues = {})
      : t(makeGraph(static_cast<unsigned>(values.size()), {})), result(t.graph.get()) {
    // Each edge value adds a loop on node 0, so edge values need at least one node.
    for (double v : edgeValues) {
      (void)v;
      t.edges.push_back(t.graph->addEdge(t.nodes[0], t.nodes[0]));
    }
    // The graph's "viewMetric" is what the mapping reads when the set has no "property" entry, as
    // ParametersFromTheSet shows by replacing it.
    metric = t.graph->getLocalProperty<DoubleProperty>("viewMetric");
    for (size_t i = 0; i < values.size(); ++i)
      metric->setNodeValue(t.nodes[i], values[i]);
    for (size_t i = 0; i < edgeValues.size(); ++i)
      metric->setEdgeValue(t.edges[i], edgeValues[i]);
  }
  // The extra set is copied first and "colormodel" is written afterwards, so a "colormodel" in
  // extra is always overridden by model.
  void run(int model = 1, DataSet *extra = nullptr) {
    DataSet set;
    if (extra != nullptr)
      set = *extra;
    set.set("colormodel", model);
    std::string msg;
    // A failing ASSERT here returns only from run; the calling test keeps going and then compares
    // colours that were never computed.
    ASSERT_TRUE(t.graph->computeProperty("Metric Mapping", &result, msg, nullptr, &set));
  }
  Color node(size_t i) const { return result.getNodeValue(t.nodes[i]); }
};

// Arguments are red, green, blue, then alpha.
Color rgba(int r, int g, int b, int a) { return Color(r, g, b, a); }

TEST(MetricColorMapping, RowsOfBothModels) {
  struct Case {
    const char *name;
    int model;
    std::vector<Color> colours; // for 0, 2.5, 5, 7.5, 10
  } cases[] = {
      {"RGB",
       1,
       {rgba(255, 255, 0, 128), rgba(191, 191, 63, 153), rgba(127, 127, 127, 178), rgba(63, 63, 191, 203),
        rgba(0, 0, 255, 228)}},
      {"OtherModelIsRGB",
       2,
       {rgba(255, 255, 0, 128), rgba(191, 191, 63, 153), rgba(127, 127, 127, 178), rgba(63, 63, 191, 203),
        rgba(0, 0, 255, 228)}},
      {"HSV",
       0,
       {rgba(255, 233, 0, 128), rgba(0, 255, 42, 153), rgba(0, 148, 255, 178), rgba(169, 0, 255, 203),
        rgba(255, 0, 21, 228)}},
  };
  for (const Case &c : cases) {
    Coloured m({0, 2.5, 5, 7.5, 10});
    m.run(c.model);
    for (size_t i = 0; i < c.colours.size(); ++i)
      EXPECT_EQ(m.node(i), c.colours[i]) << c.name << ", value " << i * 2.5;
  }
}

// Equal values leave a zero range, so every node gets the first colour.
TEST(MetricColorMapping, EqualValuesGiveTheStart) {
  Coloured rgb({4, 4});
  rgb.run(1);
  EXPECT_EQ(rgb.node(1), rgba(255, 255, 0, 128));
  Coloured hsv({4, 4});
  hsv.run(0);
  EXPECT_EQ(hsv.node(1), rgba(255, 233, 0, 128));
}

// Edge values 100..200 set their own range, so 150 lands in the middle. Node 1, at the top of the
// node range 0..10, still gets the end colour.
TEST(MetricColorMapping, EdgesHaveTheirOwnRange) {
  Coloured m({0, 10}, {100, 200, 150});
  m.run(1);
  EXPECT_EQ(m.result.getEdgeValue(m.t.edges[0]), rgba(255, 255, 0, 128));
  EXPECT_EQ(m.result.getEdgeValue(m.t.edges[1]), rgba(0, 0, 255, 228));
  EXPECT_EQ(m.result.getEdgeValue(m.t.edges[2]), rgba(127, 127, 127, 178));
  EXPECT_EQ(m.node(1), rgba(0, 0, 255, 228));
}

TEST(MetricColorMapping, ValuesThatAreNotFiniteGetTheStart) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // A NaN among numbers: that node alone; an infinite value: the maximum is infinite, so all.
  for (int model : {1, 0}) {
    // The start colour differs by model: yellow in RGB, hue 55 in HSV.
    const Color start = model == 1 ? rgba(255, 255, 0, 128) : rgba(255, 233, 0, 128);
    Coloured withNan({0, nan, 10});
    withNan.run(model);
    EXPECT_EQ(withNan.node(1), start) << model;
    EXPECT_EQ(withNan.node(2), model == 1 ? rgba(0, 0, 255, 228) : rgba(255, 0, 21, 228)) << model;
    Coloured withInf({0, inf, 10});
    withInf.run(model);
    for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(withInf.node(i), start) << model << ", node " << i;
    // Node 0 is the minimum, so it gets the start colour whatever the span is; the case checks
    // that a span near the double limit still leaves it there.
    Coloured huge({-1e300, 1e300});
    huge.run(model);
    EXPECT_EQ(huge.node(0), start) << model;
  }
}

// other gives node 0 the value 10 and leaves node 1 at 0, so the colours swap against m's own
// values: color2 goes to node 0 and color1 to node 1.
TEST(MetricColorMapping, ParametersFromTheSet) {
  // Other colours, another measure, and a quantified measure whose classes spread 1, 2, 1000.
  Coloured m({0, 10});
  DoubleProperty other(m.t.graph.get());
  other.setNodeValue(m.t.nodes[0], 10);
  DataSet set;
  set.set("property", &other);
  set.set("color1", rgba(0, 0, 0, 0));
  set.set("color2", rgba(200, 100, 50, 255));
  m.run(1, &set);
  EXPECT_EQ(m.node(0), rgba(200, 100, 50, 255));
  EXPECT_EQ(m.node(1), rgba(0, 0, 0, 0));

  // "type" false selects the quantified mapping. Value 2 is the middle of the three classes, so it
  // gets the midpoint colour rather than one near the start.
  Coloured q({1, 1000, 2});
  DataSet quantified;
  quantified.set("type", false);
  q.run(1, &quantified);
  EXPECT_EQ(q.node(2), rgba(127, 127, 127, 178));
  // The quantified run leaves the measure's values as they were.
  EXPECT_EQ(q.metric->getNodeValue(q.t.nodes[1]), 1000);
}

// The help rows are pinned as written: "0", "red" and "green", beside the declared defaults "1"
// and (255,255,0,128).
TEST(MetricColorMapping, HelpTextsKeepTheirHistoricalDefaultRows) {
  const StructDef params = ColorProperty::factory->getPluginParameters("Metric Mapping");
  EXPECT_EQ(params.getDefValue("colormodel"), "1");
  EXPECT_NE(params.getHelp("colormodel").find("<b>default</b></td><td><FONT COLOR=\"red\">0<"), std::string::npos);
  EXPECT_EQ(params.getDefValue("color1"), "(255,255,0,128)");
  EXPECT_NE(params.getHelp("color1").find("<FONT COLOR=\"red\">red<"), std::string::npos);
  EXPECT_NE(params.getHelp("color2").find("<FONT COLOR=\"red\">green<"), std::string::npos);
}

// At s = v = 1 each hue at the middle of a sector gives one channel at 0.5. For 30: sector 0, f =
// 0.5, so (v, t, p) = (1, 0.5, 0). Converting back must give the hue again.
TEST(MetricColorMapping, ConversionsBySector) {
  struct Case {
    float hue, r, g, b;
  } cases[] = {{30, 1, 0.5f, 0}, {90, 0.5f, 1, 0}, {150, 0, 1, 0.5f}, {210, 0, 0.5f, 1}, {270, 0.5f, 0, 1}, {330, 1, 0, 0.5f}};
  for (const Case &c : cases) {
    float r, g, b;
    HSVtoRGB(r, g, b, c.hue, 1, 1);
    EXPECT_FLOAT_EQ(r, c.r) << c.hue;
    EXPECT_FLOAT_EQ(g, c.g) << c.hue;
    EXPECT_FLOAT_EQ(b, c.b) << c.hue;
    float h, s, v;
    RGBtoHSV(r, g, b, h, s, v);
    EXPECT_FLOAT_EQ(h, c.hue);
    EXPECT_FLOAT_EQ(s, 1);
    EXPECT_FLOAT_EQ(v, 1);
  }
  float r, g, b, h, s, v;
  // Zero saturation gives grey: red and blue both equal v.
  HSVtoRGB(r, g, b, 123, 0, 0.25f);
  EXPECT_EQ(r, 0.25f);
  EXPECT_EQ(b, 0.25f);
  HSVtoRGB(r, g, b, 60, 0.5f, 0.8f); // sector 1 at f = 0: (q, v, p) with q = v
  EXPECT_FLOAT_EQ(r, 0.8f);
  EXPECT_FLOAT_EQ(b, 0.4f);
  // Black has no hue and reports -1 with saturation 0. Grey (176) reports hue 0.
  RGBtoHSV(0, 0, 0, h, s, v);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(s, 0);
  RGBtoHSV(0.5f, 0.5f, 0.5f, h, s, v);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(v, 0.5f);
  RGBtoHSV(1, 0, 1, h, s, v); // red and blue tie: red counts
  EXPECT_FLOAT_EQ(h, 300);
}

} // namespace

namespace {

// Eight hex digits plus the terminator fill the nine chars exactly.
std::string hexOf(const Color &c) {
  char text[9];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x", c[0], c[1], c[2], c[3]);
  return text;
}

TEST(MetricColorMapping, QuantifiedColoursArePinned) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Ties, a value not a number, an outlier, fewer elements than classes: the classes spread with
  // gaps over 0..299 and the greatest is not 299.
  const std::vector<double> nodeValues = {5, -2, 5, nan, 7.25, 0, 100, -2, 3, 5, 1e6, 0.5};
  // The edges get their own ties, NaN and negative value, so the edge colours follow a separate
  // set of classes.
  const std::vector<double> edgeValues = {3, 3, 3, -1, 9, nan, 2};
  struct Case {
    int model;
    std::vector<std::string> nodes, edges; // rrggbbaa
  } cases[] = {
      {1,
       {"666699bc", "ffff0080", "666699bc", "0000ffe4", "4c4cb2c6", "e5e5198a", "3333ccd0", "ffff0080", "b2b24c9e",
        "666699bc", "1919e5da", "cccc3394"},
       {"5454aac2", "5454aac2", "5454aac2", "ffff0080", "2929d5d3", "0000ffe4", "d4d42a90"}},
      {0,
       {"0015ffbc", "ffe90080", "0015ffbc", "ff0015e4", "6a00ffc6", "94ff008a", "e900ffd0", "ffe90080", "00ff6a9e",
        "0015ffbc", "ff0094da", "15ff0094"},
       {"4300ffc2", "4300ffc2", "4300ffc2", "ffe90080", "ff00e5d3", "ff0015e3", "3eff0090"}},
  };
  for (const Case &c : cases) {
    // A fresh graph per model, so neither run sees the other's result.
    Coloured m(nodeValues, edgeValues);
    DataSet quantified;
    quantified.set("type", false);
    m.run(c.model, &quantified);
    for (size_t i = 0; i < nodeValues.size(); ++i)
      EXPECT_EQ(hexOf(m.node(i)), c.nodes[i]) << "model " << c.model << ", node " << i;
    for (size_t i = 0; i < edgeValues.size(); ++i)
      EXPECT_EQ(hexOf(m.result.getEdgeValue(m.t.edges[i])), c.edges[i]) << "model " << c.model << ", edge " << i;
  }
}

TEST(MetricColorMapping, QuantifiedIsLinearOverTheClasses) {
  // On seeded measures with long runs, values not a number and infinities, and more elements than
  // classes: a quantified run gives every element the colour that a linear run over the classes
  // themselves gives it, nodes and edges each by their own classes.
  std::mt19937 random(7);
  for (int round = 0; round < 6; ++round) {
    // count lies in 50..3049, always more elements than the 300 classes once it passes 300.
    const size_t count = 50 + random() % 3000;
    // With 40 distinct values in steps of 1/8, the measure has long runs of ties. With 1000000,
    // most values differ.
    const int distinct = round % 2 == 0 ? 40 : 1000000;
    std::vector<double> nodeValues(count), edgeValues(count / 2);
    for (std::vector<double> *values : {&nodeValues, &edgeValues})
      for (double &v : *values) {
        const unsigned r = random() % 50;
        // r lies in 0..49, so NaN, +inf and -inf each take roughly one value in fifty.
        v = r == 0 ? std::nan("") : r == 1 ? INFINITY : r == 2 ? -INFINITY : double(int(random() % distinct)) / 8;
      }
    for (int model : {1, 0}) {
      Coloured quantified(nodeValues, edgeValues);
      DataSet set;
      set.set("type", false);
      quantified.run(model, &set);
      // Classes are computed with 300, the same count the hue walk spans. The equality below holds
      // only if the quantified run uses the same helper and count.
      const std::vector<double> nodeClasses = uniformQuantificationClasses(nodeValues, 300),
                                edgeClasses = uniformQuantificationClasses(edgeValues, 300);
      Coloured linear(nodeClasses, edgeClasses);
      linear.run(model);
      // ASSERT stops at the first mismatch, so a broken round does not flood the output with
      // thousands of failures.
      for (size_t i = 0; i < count; ++i)
        ASSERT_EQ(quantified.node(i), linear.node(i)) << "round " << round << ", model " << model << ", node " << i;
      for (size_t i = 0; i < edgeValues.size(); ++i)
        ASSERT_EQ(quantified.result.getEdgeValue(quantified.t.edges[i]), linear.result.getEdgeValue(linear.t.edges[i]))
            << "round " << round << ", model " << model << ", edge " << i;
    }
  }
}

} // namespace
