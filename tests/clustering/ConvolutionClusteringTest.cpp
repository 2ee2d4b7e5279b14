// "Convolution" without its dialog: the automatic parameters, the smoothing, the valley search and
// the sub-graphs cut at given boundaries.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <list>
#include <string>
#include <vector>

#include <ombrix/ombrix.h>

#include "ConvolutionClustering.h"
#include "TinyGraphs.h"

using namespace obx;

namespace {

/// A graph of one node per value (in order), with its clustering bound to "viewMetric".
struct Valued {
  TestGraph t;
  std::unique_ptr<ConvolutionClustering> clustering;

  explicit Valued(const std::vector<double> &values, const std::vector<std::pair<unsigned, unsigned>> &edges = {})
      : t(makeGraph(static_cast<unsigned>(values.size()), edges)) {
    DoubleProperty *metric = t.graph->getProperty<DoubleProperty>("viewMetric");
    for (size_t i = 0; i < values.size(); ++i)
      metric->setNodeValue(t.nodes[i], values[i]);
    ClusterContext context;
    context.graph = t.graph.get();
    clustering.reset(new ConvolutionClustering(context));
    clustering->takeMetric();
  }
  std::vector<int> parameters() {
    int d, threshold, w;
    clustering->getParameters(d, threshold, w);
    return {d, w};
  }
};

std::vector<std::string> subGraphNames(Graph *g) {
  std::vector<std::string> names;
  for (Graph *sg : drain(g->getDirectSubGraphs()))
    names.push_back(sg->getName());
  return names;
}

std::vector<double> range(double from, double to, double step) {
  std::vector<double> values;
  for (int i = 0; from + i * step <= to + 1e-12; ++i)
    values.push_back(from + i * step);
  return values;
}

} // namespace

TEST(ConvolutionClustering, AutomaticBandsAndWidthFollowTheSpacingOfTheValues) {
  struct Case {
    const char *name;
    std::vector<double> values;
    int discretization, width;
  } cases[] = {
      {"four unit steps: 3 bands raised to 64", {0, 1, 2, 3}, 64, 16},
      {"41 evenly spaced values: 40 bands raised to 64", range(0, 10, 0.25), 64, 1},
      {"a tiny last step: about 10^5 bands cut to 16384", {0, 1, 1.00001}, 16384, 5461},
      {"unsorted values with repeats", {3, 0, 2, 1, 3, 0}, 64, 16},
      {"one distinct value: no spacing", {7, 7, 7}, 64, 0},
      {"values far beyond a double's range when subtracted", {-1e308, 0, 1e308}, 64, 21},
  };
  for (const Case &c : cases) {
    Valued v(c.values);
    v.clustering->setParameters(128, 0, 0);
    v.clustering->autoSetParameter();
    EXPECT_EQ(v.parameters(), (std::vector<int>{c.discretization, c.width})) << c.name;
  }
  // No node: the bands stay as they were and the width is not touched.
  Valued empty({});
  empty.clustering->setParameters(128, 0, 9);
  empty.clustering->autoSetParameter();
  EXPECT_EQ(empty.parameters(), (std::vector<int>{128, 9}));
}

TEST(ConvolutionClustering, ValleysAreTheFirstBandsAfterEachDescentMergedWithinHalfTheWidth) {
  const std::vector<double> h{5, 3, 3, 4, 1, 2};
  struct Case {
    std::vector<double> histogram;
    int width;
    std::list<int> valleys;
  } cases[] = {
      {h, 2, {0, 2, 5}},
      {h, 8, {1, 5}}, // the first valley merged with the leading 0
      {h, 10, {3}},   // both merged
      {{0, 0, 0, 0}, 4, {0}},
      {{1, 2, 3, 2, 1}, 2, {0}}, // a descent with no rise after it
      {{7}, 1, {0}},
      {{}, 1, {0}},
      {{2, 1, 1, 1, 3}, 0, {0, 2}}, // flat steps count as ascending
  };
  for (const Case &c : cases)
    EXPECT_EQ(ConvolutionClustering::localMinima(c.histogram, c.width), c.valleys)
        << "width " << c.width << ", " << c.histogram.size() << " bands";
}

TEST(ConvolutionClustering, SmoothingSpreadsEachCountOverATriangleOfHalfWidthBands) {
  // Nodes at 0 (twice) and 1: bands 0 and 4 (the largest value) of 4 bands.
  Valued v({0, 0, 1});
  v.clustering->setParameters(4, 0, 3);
  const std::vector<double> smoothed = *v.clustering->getHistogram();
  ASSERT_EQ(smoothed.size(), 4u);
  // Band 0 holds 2 nodes; band 4 lies past the last band and reaches bands 2 and 3 only.
  const double third = 1.0L / 3;
  EXPECT_NEAR(smoothed[0], 2, 1e-12);
  EXPECT_NEAR(smoothed[1], 2 * (1 - third), 1e-12);
  EXPECT_NEAR(smoothed[2], 2 * (1 - 2 * third) + (1 - 2 * third), 1e-12);
  EXPECT_NEAR(smoothed[3], 1 - third, 1e-12);

  v.clustering->setParameters(4, 0, 0); // a width of 0 adds nothing
  EXPECT_EQ(*v.clustering->getHistogram(), std::vector<double>(4, 0.0));
}

TEST(ConvolutionClustering, BandsAreClampedAndNonFiniteOrEqualValuesGoToBandZero) {
  const double inf = std::numeric_limits<double>::infinity();
  Valued v({0, 5, 1e308, inf, std::nan(""), -1e308});
  v.clustering->setParameters(10, 0, 1);
  // The range is taken over the finite values: -1e308 .. 1e308, a difference beyond a double.
  EXPECT_EQ(v.clustering->getInterval(v.t.nodes[3]), 0);
  EXPECT_EQ(v.clustering->getInterval(v.t.nodes[4]), 0);
  EXPECT_EQ(v.clustering->getInterval(v.t.nodes[5]), 0);
  EXPECT_EQ(v.clustering->getInterval(v.t.nodes[2]), 10);
  EXPECT_EQ(v.clustering->getInterval(v.t.nodes[0]), 5);

  Valued equal({4, 4});
  equal.clustering->setParameters(64, 0, 1);
  EXPECT_EQ(equal.clustering->getInterval(equal.t.nodes[1]), 0);
}

TEST(ConvolutionClustering, BoundariesBecomeNamedSubGraphsWithTheEdgesInsideEach) {
  // Values 0..6 over 6 bands: node i in band i, the largest value in band 6.
  const std::vector<std::pair<unsigned, unsigned>> edges{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 4}, {2, 0}};
  struct Case {
    std::vector<int> boundaries;
    std::vector<std::string> names;
    std::vector<unsigned> nodeCounts, edgeCounts;
  } cases[] = {
      // The valley list 3: Cluster_00000 keeps bands 0 to 2.
      {{0, 3, 6}, {"Cluster_00000", "Cluster_00001"}, {3, 4}, {3, 4}},
      // No valley: the list [0] gives 0, 0, 6, and the empty Cluster_00000 is removed.
      {{0, 0, 6}, {"Cluster_00001"}, {7}, {8}},
      {{0, 0, 2, 5, 6}, {"Cluster_00001", "Cluster_00002", "Cluster_00003"}, {2, 3, 2}, {1, 2, 1}},
  };
  for (const Case &c : cases) {
    Valued v({0, 1, 2, 3, 4, 5, 6}, edges);
    v.clustering->setParameters(6, 0, 1);
    v.clustering->buildSubGraphs(c.boundaries);
    EXPECT_EQ(subGraphNames(v.t.graph.get()), c.names);
    std::vector<unsigned> nodeCounts, edgeCounts;
    std::vector<Graph *> clusters = drain(v.t.graph->getDirectSubGraphs());
    for (Graph *sg : clusters) {
      nodeCounts.push_back(sg->nbNodes());
      edgeCounts.push_back(sg->nbEdges());
      for (edge e : tiny::edgesOf(sg))
        for (Graph *other : clusters)
          if (other != sg) {
            EXPECT_FALSE(other->hasNode(v.t.graph->getEdgeSource(e)));
            EXPECT_FALSE(other->hasNode(v.t.graph->getEdgeTarget(e)));
          }
    }
    EXPECT_EQ(nodeCounts, c.nodeCounts);
    EXPECT_EQ(edgeCounts, c.edgeCounts);
    EXPECT_TRUE(clusters.back()->hasNode(v.t.nodes[6])) << "the largest value lands in the last sub-graph";
  }
}

TEST(ConvolutionClustering, IsFoundByNameAndRefusesWithTheReasonWithoutADialogToAsk) {
  // This test program has no QApplication: the run cannot ask, says so and changes nothing.
  TestGraph t = makeGraph(3, {{0, 1}});
  std::string message = "x";
  EXPECT_FALSE(clusterizeGraph(t.graph.get(), message, nullptr, "Convolution"));
  EXPECT_EQ(message, "Convolution: the parameter dialog needs a running QApplication; the graph is left as it was");
  EXPECT_EQ(t.graph->numberOfSubGraphs(), 0u);
  EXPECT_FALSE(t.graph->hasProperty("viewMetric")) << "refused before reading its measure";
}
