// "Strength": the quality measure, the partition at a threshold, the threshold search, the test
// for clustering a cluster again, the drawing, and whole runs by name.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <ombrix/ombrix.h>

#include "StrengthClustering.h"
#include "TinyGraphs.h"

using namespace obx;

namespace {

using Edges = std::vector<std::pair<unsigned, unsigned>>;
using Sets = std::vector<std::vector<unsigned>>;

/// Two triangles {0, 1, 2} and {3, 4, 5} joined by the edge 2 -> 3 (ends of degree 3).
Edges twoTriangles() { return {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {2, 3}}; }

/// A clustering bound to a graph, with edge strengths set by hand.
struct Bound {
  TestGraph t;
  DoubleProperty strengths;
  StrengthClustering clustering;
  static ClusterContext context(Graph *g) {
    ClusterContext c;
    c.graph = g;
    return c;
  }
  Bound(unsigned n, const Edges &edges, const std::vector<double> &values)
      : t(makeGraph(n, edges)), strengths(t.graph.get()), clustering(context(t.graph.get())) {
    for (size_t i = 0; i < values.size(); ++i)
      strengths.setEdgeValue(t.edges[i], values[i]);
    clustering.values = &strengths;
  }
  StrengthClustering::Partition partitionOf(const Sets &sets) const {
    StrengthClustering::Partition p;
    for (const auto &set : sets) {
      p.emplace_back();
      for (unsigned i : set)
        p.back().insert(t.nodes[i]);
    }
    return p;
  }
  Sets sets(const StrengthClustering::Partition &p) const {
    Sets out;
    for (const auto &set : p) {
      out.emplace_back();
      for (node n : set)
        out.back().push_back(unsigned(std::find(t.nodes.begin(), t.nodes.end(), n) - t.nodes.begin()));
    }
    return out;
  }
};

} // namespace

TEST(StrengthClustering, QualityRewardsDenseSetsAndPenalisesEdgesBetweenThem) {
  struct Case {
    const char *name;
    unsigned nodes;
    Edges edges;
    Sets sets;
    double mq;
  } cases[] = {
      {"two triangles split", 6, twoTriangles(), {{0, 1, 2}, {3, 4, 5}}, 8.0 / 9},
      {"two triangles as one set", 6, twoTriangles(), {{0, 1, 2, 3, 4, 5}}, 7.0 / 15},
      {"one set of 5 nodes, 4 edges", 5, tiny::chain(5), {{0, 1, 2, 3, 4}}, 2.0 * 4 / 20},
      {"a set of one node adds nothing but counts in k", 3, {{0, 1}}, {{0, 1}, {2}}, 0.5},
      {"parallel edges and a loop all count", 2, {{0, 1}, {0, 1}, {1, 1}}, {{0, 1}}, 3.0},
      {"no set", 0, {}, {}, 0},
  };
  for (const Case &c : cases) {
    Bound b(c.nodes, c.edges, {});
    EXPECT_DOUBLE_EQ(b.clustering.computeMQValue(b.partitionOf(c.sets), b.t.graph.get()), c.mq) << c.name;
  }
}

TEST(StrengthClustering, PartitionDropsWeakEdgesBetweenNodesOfDegreeTwoOrMore) {
  struct Case {
    const char *name;
    unsigned nodes;
    Edges edges;
    std::vector<double> strengths;
    double threshold;
    Sets sets;
  } cases[] = {
      {"the bridge below the threshold", 6, twoTriangles(), {1, 1, 1, 1, 1, 1, 0}, 0.5, {{0, 1, 2}, {3, 4, 5}}},
      {"nothing strictly below the threshold", 6, twoTriangles(), {1, 1, 1, 1, 1, 1, 0}, 0, {{0, 1, 2, 3, 4, 5}}},
      {"a weak path of three nodes: its ends have degree one", 3, tiny::chain(3), {0, 0}, 1, {{0, 1, 2}}},
      {"no edges: one set of lone nodes", 3, {}, {}, 1, {{0, 1, 2}}},
      // Node 6 loses both its edges and joins node 7 (alone from the start) in the lone set.
      {"a node whose edges all go joins the lone nodes",
       8,
       {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {6, 0}, {6, 3}},
       {1, 1, 1, 1, 1, 1, 0, 0},
       0.5,
       {{0, 1, 2}, {3, 4, 5}, {6, 7}}},
      // Nodes 6 and 7 both lose every edge: the weak edge between them is put back.
      {"isolated neighbours stay together",
       9,
       {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {6, 0}, {7, 3}, {6, 7}},
       {1, 1, 1, 1, 1, 1, 0, 0, 0},
       0.5,
       {{0, 1, 2}, {3, 4, 5}, {6, 7}, {8}}},
  };
  for (const Case &c : cases) {
    Bound b(c.nodes, c.edges, c.strengths);
    EXPECT_EQ(b.sets(b.clustering.computeNodePartition(c.threshold)), c.sets) << c.name;
    EXPECT_EQ(b.t.graph->numberOfSubGraphs(), 0u) << c.name << ": the working clone is removed";
  }
}

TEST(StrengthClustering, ThresholdSearchTakesTheBestQualityAndAlwaysEnds) {
  Bound split(6, twoTriangles(), {1, 1, 1, 1, 1, 1, 0});
  EXPECT_DOUBLE_EQ(split.clustering.findBestThreshold(100), 0.01); // the first one above the bridge

  Bound equal(6, twoTriangles(), std::vector<double>(7, 0.5));
  EXPECT_EQ(equal.clustering.findBestThreshold(100), 0.5);

  // Two strengths a few units in the last place apart: the step is below the resolution of t.
  const double low = 1.0, high = std::nextafter(std::nextafter(1.0, 2.0), 2.0);
  Bound stalled(6, twoTriangles(), {high, high, high, high, high, high, low});
  EXPECT_EQ(stalled.clustering.findBestThreshold(100), low);
}

TEST(StrengthClustering, OnlyClustersOfMoreThanTenNodesWithShortPathsAndDenseNeighbourhoodsAreClusteredAgain) {
  auto almostComplete = [](unsigned n) {
    Edges edges = tiny::complete(n);
    edges.pop_back();
    return edges;
  };
  /// Triangles (local clustering 1) beside one path (0), each its own component.
  auto trianglesAndPath = [](unsigned triangles, unsigned pathNodes) {
    Edges edges;
    for (unsigned t = 0; t < triangles; ++t)
      for (auto e : Edges{{0, 1}, {1, 2}, {2, 0}})
        edges.push_back({3 * t + e.first, 3 * t + e.second});
    for (unsigned i = 0; i + 1 < pathNodes; ++i)
      edges.push_back({3 * triangles + i, 3 * triangles + i + 1});
    return std::make_pair(3 * triangles + pathNodes, edges);
  };
  struct Case {
    const char *name;
    unsigned nodes;
    Edges edges;
    bool again;
  } cases[] = {
      {"11 nodes", 11, almostComplete(11), true},
      {"10 nodes", 10, almostComplete(10), false},
      {"a clique: average path length exactly 1", 11, tiny::complete(11), false},
      {"average clustering exactly 0.25", trianglesAndPath(1, 9).first, trianglesAndPath(1, 9).second, false},
      {"average clustering 0.5", trianglesAndPath(2, 6).first, trianglesAndPath(2, 6).second, true},
      // 208 triangles and a path of 27 nodes: 7800 / 1950 = 4 exactly.
      {"average path length exactly 4", trianglesAndPath(208, 27).first, trianglesAndPath(208, 27).second, false},
      {"average path length just below 4", trianglesAndPath(209, 27).first, trianglesAndPath(209, 27).second, true},
  };
  for (const Case &c : cases) {
    TestGraph t = makeGraph(c.nodes, c.edges);
    EXPECT_EQ(StrengthClustering::worthClusteringAgain(t.graph.get()), c.again) << c.name;
  }
}

TEST(StrengthClustering, DrawsWithForcesUpTo300NodesInACircleAboveAndSizesBelow300) {
  struct Case {
    unsigned nodes;
    std::string layout;
    bool sized;
  } cases[] = {{12, "GEM (Frick)", true},  {299, "GEM (Frick)", true}, {300, "GEM (Frick)", false},
               {301, "Circular", false},   {100000, "Circular", false}};
  for (const Case &c : cases) {
    EXPECT_EQ(drawingLayout(c.nodes), c.layout) << c.nodes;
    EXPECT_EQ(drawingSized(c.nodes), c.sized) << c.nodes;
  }

  // Real drawings: a star of 12 with forces (the hub in the middle, sized), a cycle of 301 on a
  // circle (not sized; the circular layout may make unit sizes).
  for (unsigned n : {12u, 301u}) {
    TestGraph t = n == 12 ? makeGraph(n, [] {
      Edges star;
      for (unsigned i = 1; i < 12; ++i)
        star.push_back({0, i});
      return star;
    }())
                          : makeGraph(n, tiny::cycle(n));
    drawGraph(t.graph.get());
    ASSERT_TRUE(t.graph->hasLocalProperty("viewLayout"));
    bool sized = false;
    if (t.graph->hasLocalProperty("viewSize")) {
      SizeProperty *size = t.graph->getLocalProperty<SizeProperty>("viewSize");
      for (node v : t.nodes)
        sized = sized || size->getNodeValue(v) != Size(1, 1, 1);
    }
    EXPECT_EQ(sized, n < 300) << n;
    LayoutProperty *layout = t.graph->getLocalProperty<LayoutProperty>("viewLayout");
    Coord centre(0, 0, 0);
    for (node v : t.nodes)
      centre += layout->getNodeValue(v);
    centre /= static_cast<float>(n);
    float nearest = 1e30f, farthest = 0;
    for (node v : t.nodes) {
      const float d = (layout->getNodeValue(v) - centre).norm();
      nearest = std::min(nearest, d);
      farthest = std::max(farthest, d);
    }
    EXPECT_GT(farthest, 0) << n << " nodes are spread out";
    if (n > 300)
      EXPECT_NEAR(nearest / farthest, 1, 1e-3) << n;
    else
      EXPECT_LT(nearest / farthest, 0.5) << n;
  }
}

namespace {

/// Runs "Strength" by name; answers the clusters as node positions (the sub-graphs of the clone
/// it made, or one set of every node when it made none).
Sets strengthClusters(TestGraph &t, DataSet *data) {
  std::string message = "x";
  EXPECT_TRUE(clusterizeGraph(t.graph.get(), message, data, "Strength"));
  EXPECT_EQ(message, "");
  Sets out;
  std::vector<Graph *> subs = drain(t.graph->getDirectSubGraphs());
  if (subs.empty() || subs[0]->getName() != "unnamed" || subs[0]->numberOfSubGraphs() == 0) {
    out.emplace_back();
    for (unsigned i = 0; i < t.nodes.size(); ++i)
      out.back().push_back(i);
    return out;
  }
  for (Graph *cluster : drain(subs[0]->getDirectSubGraphs())) {
    EXPECT_EQ(cluster->getName(), "induced subgraph");
    out.emplace_back();
    for (unsigned i = 0; i < t.nodes.size(); ++i)
      if (cluster->hasNode(t.nodes[i]))
        out.back().push_back(i);
  }
  return out;
}

/// Every meta-node of every quotient graph under the root leads through "viewMetaGraph" to a
/// graph, and through "strengthMetaGraph" to a cluster "induced subgraph" whose nodes it stands for.
void expectLinkedQuotients(Graph *root, unsigned expectedQuotients) {
  GraphProperty *meta = root->getLocalProperty<GraphProperty>("viewMetaGraph");
  GraphProperty *strengthMeta = root->getLocalProperty<GraphProperty>("strengthMetaGraph");
  unsigned quotients = 0;
  for (Graph *sg : drain(root->getDirectSubGraphs())) {
    if (sg->numberOfSubGraphs() != 0 || sg->nbNodes() == 0 || sg->getName() != "unnamed")
      continue; // a clone
    ++quotients;
    EXPECT_TRUE(sg->hasLocalProperty("viewLayout")) << "a quotient graph is drawn";
    for (node n : tiny::nodesOf(sg)) {
      Graph *below = meta->getNodeValue(n);
      Graph *cluster = strengthMeta->getNodeValue(n);
      ASSERT_NE(below, nullptr);
      ASSERT_NE(cluster, nullptr);
      EXPECT_EQ(cluster->getName(), "induced subgraph");
      EXPECT_TRUE(below == cluster || below->getParentGraph() == root);
      EXPECT_TRUE(below->hasLocalProperty("viewLayout")) << "the graph below is drawn";
    }
  }
  EXPECT_EQ(quotients, expectedQuotients);
}

} // namespace

TEST(StrengthClustering, TwoTrianglesBecomeTwoDrawnClustersUnderAQuotientGraph) {
  TestGraph t = makeGraph(6, twoTriangles());
  DataSet data;
  EXPECT_EQ(strengthClusters(t, &data), (Sets{{0, 1, 2}, {3, 4, 5}}));
  Graph *reported = nullptr;
  ASSERT_TRUE(data.get("strengthGraph", reported));
  std::vector<Graph *> subs = drain(t.graph->getDirectSubGraphs());
  ASSERT_EQ(subs.size(), 2u); // the clone, then the quotient graph
  EXPECT_EQ(reported, subs[1]);
  EXPECT_EQ(reported->nbNodes(), 2u);
  EXPECT_EQ(reported->nbEdges(), 1u);
  expectLinkedQuotients(t.graph.get(), 1);
  // The strength values were the run's own: the graph has no new property besides the drawing's.
  std::vector<std::string> names = drain(t.graph->getLocalProperties());
  EXPECT_EQ(names, (std::vector<std::string>{"strengthMetaGraph", "viewMetaGraph"}));
}

TEST(StrengthClustering, OneSetIsDrawnInPlaceAndReportedAsItself) {
  TestGraph t = makeGraph(5, {}); // no edges: one set of lone nodes
  DataSet data;
  EXPECT_EQ(strengthClusters(t, &data).size(), 1u);
  Graph *reported = nullptr;
  ASSERT_TRUE(data.get("strengthGraph", reported));
  EXPECT_EQ(reported, t.graph.get());
  EXPECT_EQ(t.graph->numberOfSubGraphs(), 0u);
  EXPECT_TRUE(t.graph->hasLocalProperty("viewLayout"));
  EXPECT_TRUE(t.graph->hasLocalProperty("viewSize"));

  // Without a parameter set the same is done and nothing is reported.
  TestGraph u = makeGraph(6, twoTriangles());
  EXPECT_EQ(strengthClusters(u, nullptr).size(), 2u);
  expectLinkedQuotients(u.graph.get(), 1);
}

TEST(StrengthClustering, AnEmptyGraphTakesItsOwnSubGraphsAsClusters) {
  TestGraph t = makeGraph(0, {});
  Graph *a = newSubGraph(t.graph.get(), "a");
  Graph *b = newSubGraph(t.graph.get(), "b");
  DataSet data;
  std::string message;
  EXPECT_TRUE(clusterizeGraph(t.graph.get(), message, &data, "Strength"));
  Graph *reported = nullptr;
  ASSERT_TRUE(data.get("strengthGraph", reported));
  ASSERT_NE(reported, nullptr);
  EXPECT_EQ(reported->getParentGraph(), t.graph.get());
  std::vector<node> metas = tiny::nodesOf(reported);
  ASSERT_EQ(metas.size(), 2u);
  GraphProperty *meta = t.graph->getLocalProperty<GraphProperty>("viewMetaGraph");
  GraphProperty *strengthMeta = t.graph->getLocalProperty<GraphProperty>("strengthMetaGraph");
  EXPECT_EQ(meta->getNodeValue(metas[0]), a);
  EXPECT_EQ(meta->getNodeValue(metas[1]), b);
  EXPECT_EQ(strengthMeta->getNodeValue(metas[1]), b);
}

TEST(StrengthClustering, MultiplyScalesStrengthsByTheQuantifiedMetric) {
  // "viewMetric" singles out edge 0 (inside a triangle); "other" is equal everywhere. Each edge's
  // strength is compared with the measure's own value: the ratio is 1 + its quantified metric.
  struct Case {
    const char *name;
    bool giveSet, multiply;
    const char *metric; // null: none given; "int": a property of another type
    const char *ratios; // "one": all 1; "equal": all equal; "edge0": edge 0 above the others, all equal
  } cases[] = {
      {"no parameter set", false, false, nullptr, "one"},
      {"multiply by the \"viewMetric\" the graph sees", true, true, nullptr, "edge0"},
      {"multiply by the given metric", true, true, "viewMetric", "edge0"},
      {"multiply by a metric of equal values", true, true, "other", "equal"},
      {"a metric of another type counts as absent", true, true, "int", "edge0"},
      {"a metric without multiply is not read", true, false, "viewMetric", "one"},
  };
  for (const Case &c : cases) {
    TestGraph t = makeGraph(6, twoTriangles());
    DoubleProperty *metric = t.graph->getProperty<DoubleProperty>("viewMetric");
    metric->setEdgeValue(t.edges[0], 1000);
    t.graph->getProperty<DoubleProperty>("other");
    DataSet data;
    data.set("multiply", c.multiply);
    if (c.metric != nullptr && std::string(c.metric) == "int")
      data.set("metric", t.graph->getProperty<IntegerProperty>("int"));
    else if (c.metric != nullptr)
      data.set("metric", t.graph->getProperty<DoubleProperty>(c.metric));
    ClusterContext context;
    context.graph = t.graph.get();
    context.dataSet = c.giveSet ? &data : nullptr;
    StrengthClustering clustering(context);
    DoubleProperty values(t.graph.get()), plain(t.graph.get());
    clustering.values = &values;
    clustering.computeStrengths();
    std::string ignored;
    ASSERT_TRUE(t.graph->computeProperty("Strength", &plain, ignored));
    std::vector<double> ratios;
    for (edge e : t.edges)
      if (plain.getEdgeValue(e) != 0)
        ratios.push_back(values.getEdgeValue(e) / plain.getEdgeValue(e));
    ASSERT_EQ(ratios.size(), 6u) << "the bridge has strength 0";
    const std::string kind = c.ratios;
    for (size_t i = 2; i < ratios.size(); ++i)
      EXPECT_DOUBLE_EQ(ratios[i], ratios[1]) << c.name;
    if (kind == "one") {
      EXPECT_DOUBLE_EQ(ratios[0], 1) << c.name;
    }
    if (kind == "one" || kind == "equal") {
      EXPECT_DOUBLE_EQ(ratios[0], ratios[1]) << c.name;
    } else {
      EXPECT_GT(ratios[0], ratios[1]) << c.name;
    }
    if (kind != "one") {
      EXPECT_GT(ratios[1], 1) << c.name << ": equal values fall in a class above 0 as well";
    }
  }
}

TEST(StrengthClustering, DenseClustersAreClusteredAgainAndLinkedIntoTheLevelAbove) {
  // Four groups of 7 (edges inside with probability 0.9), pairs of groups joined with 0.3, the
  // two pairs with 0.02: the first split keeps pairs of groups together, and a nested run splits
  // one of them again.
  std::mt19937 rng(2);
  Edges edges;
  for (unsigned i = 0; i < 28; ++i)
    for (unsigned j = i + 1; j < 28; ++j) {
      const unsigned permille = i / 7 == j / 7 ? 900 : i / 14 == j / 14 ? 300 : 20;
      if (rng() % 1000 < permille)
        edges.push_back({i, j});
    }
  TestGraph t = makeGraph(28, edges);
  DataSet data;
  std::string message;
  ASSERT_TRUE(clusterizeGraph(t.graph.get(), message, &data, "Strength"));
  Graph *top = nullptr;
  ASSERT_TRUE(data.get("strengthGraph", top));
  expectLinkedQuotients(t.graph.get(), 2);
  // One meta-node of the top quotient graph leads to the nested run's quotient graph.
  GraphProperty *meta = t.graph->getLocalProperty<GraphProperty>("viewMetaGraph");
  GraphProperty *strengthMeta = t.graph->getLocalProperty<GraphProperty>("strengthMetaGraph");
  unsigned nested = 0;
  for (node n : tiny::nodesOf(top))
    nested += meta->getNodeValue(n) != strengthMeta->getNodeValue(n);
  EXPECT_EQ(nested, 1u);
}
