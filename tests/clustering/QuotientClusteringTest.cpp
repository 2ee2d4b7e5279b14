// "QuotientClustering" by name: meta-nodes, meta-edges and boxes of the quotient graph.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <ombrix/DrawingTools.h>
#include <ombrix/ombrix.h>

#include "TinyGraphs.h"

using namespace obx;

namespace {

/// A direct sub-graph of g holding the listed nodes (and the edges among them).
Graph *cluster(Graph *g, const TestGraph &t, const std::vector<unsigned> &members) {
  // The members go into a std::set, so a repeated position adds its node once, and at() throws if
  // a position is past the graph's node count.
  std::set<node> nodes;
  for (unsigned i : members)
    nodes.insert(t.nodes.at(i));
  return inducedSubGraph(g, nodes);
}

/// Runs the quotient clustering and answers the quotient graph, with its meta-edges as pairs of
/// meta-node positions.
Graph *quotientOf(Graph *g, std::vector<std::pair<unsigned, unsigned>> &metaEdges, DataSet *data) {
  // The message starts non-empty, so the check below shows that clusterizeGraph cleared it rather
  // than leaving it as it was.
  std::string message = "x";
  EXPECT_TRUE(clusterizeGraph(g, message, data, "QuotientClustering"));
  EXPECT_EQ(message, "");
  // The quotient is looked for under the root, not under g, and is taken as the last direct
  // sub-graph because it is made after every cluster.
  Graph *root = g->getRootGraph();
  std::vector<Graph *> subs = drain(root->getDirectSubGraphs());
  Graph *quotient = subs.back();
  // Only when a parameter set is given is the quotient reported under "quotientGraph", and it must
  // be the very graph found under the root.
  if (data != nullptr) {
    Graph *reported = nullptr;
    EXPECT_TRUE(data->get("quotientGraph", reported));
    EXPECT_EQ(reported, quotient);
  }
  EXPECT_EQ(quotient->getName(), "unnamed");
  std::vector<node> metas = tiny::nodesOf(quotient);
  // A meta-node's position is its index in the quotient's node order; a node not found would give
  // metas.size().
  auto position = [&](node n) { return unsigned(std::find(metas.begin(), metas.end(), n) - metas.begin()); };
  for (edge e : tiny::edgesOf(quotient))
    metaEdges.push_back({position(quotient->getEdgeSource(e)), position(quotient->getEdgeTarget(e))});
  return quotient;
}

} // namespace

// Each case builds its clusters as direct sub-graphs of the root in listed order, so meta-node i
// stands for cluster i.
TEST(QuotientClustering, MetaEdgesFollowTheEdgesBetweenClustersOncePerOrderedPair) {
  using Pairs = std::vector<std::pair<unsigned, unsigned>>;
  struct Case {
    const char *name;
    unsigned nodes;
    Pairs edges;
    std::vector<std::vector<unsigned>> clusters;
    // Meta-edges are pairs of meta-node positions. In "A->B twice and B->A", edges 0->2 and 1->3
    // both go from cluster 0 to cluster 1, 3->0 goes back, and 0->1 stays inside, giving exactly
    // {0,1} then {1,0}.
    Pairs metaEdges;
  } cases[] = {
      {"edges inside one cluster make none", 3, {{0, 1}, {1, 2}, {2, 0}}, {{0, 1, 2}}, {}},
      {"A->B twice and B->A", 4, {{0, 2}, {1, 3}, {3, 0}, {0, 1}}, {{0, 1}, {2, 3}}, {{0, 1}, {1, 0}}},
      {"a node in two clusters links each of them", 3, {{1, 2}}, {{0, 1}, {1}, {2}}, {{0, 2}, {1, 2}}},
      {"nodes in no cluster link nothing", 3, {{0, 1}, {1, 2}}, {{0}, {2}}, {}},
      {"order of the first edge of each pair", 3, {{2, 0}, {0, 1}, {1, 2}}, {{0}, {1}, {2}}, {{2, 0}, {0, 1}, {1, 2}}},
  };
  for (const Case &c : cases) {
    TestGraph t = makeGraph(c.nodes, c.edges);
    for (const auto &members : c.clusters)
      cluster(t.graph.get(), t, members);
    // Clustering the root: the quotient graph becomes a sub-graph of it and gets no meta-node.
    Pairs metaEdges;
    DataSet data;
    Graph *quotient = quotientOf(t.graph.get(), metaEdges, &data);
    EXPECT_EQ(quotient->nbNodes(), c.clusters.size()) << c.name;
    EXPECT_EQ(metaEdges, c.metaEdges) << c.name;
    // The root's own "viewMetaGraph" maps each meta-node to its cluster. Since the quotient is the
    // last sub-graph and the loop stops at metas.size(), subs[i] is always a cluster and never the
    // quotient.
    GraphProperty *meta = t.graph->getLocalProperty<GraphProperty>("viewMetaGraph");
    std::vector<Graph *> subs = drain(t.graph->getDirectSubGraphs());
    std::vector<node> metas = tiny::nodesOf(quotient);
    for (size_t i = 0; i < metas.size(); ++i)
      EXPECT_EQ(meta->getNodeValue(metas[i]), subs[i]) << c.name;
  }
}

TEST(QuotientClustering, NestedSubGraphsBelongToTheirClusterAndTheQuotientGoesUnderTheRoot) {
  TestGraph t = makeGraph(4, {{0, 1}, {1, 2}, {2, 3}});
  // The clusters hang under a clone, yet the quotient is still expected directly under the root.
  Graph *clone = newCloneSubGraph(t.graph.get());
  Graph *a = cluster(clone, t, {0, 1});
  cluster(a, t, {0}); // nested: adds no meta-node
  cluster(clone, t, {2, 3});
  std::vector<std::pair<unsigned, unsigned>> metaEdges;
  Graph *quotient = quotientOf(clone, metaEdges, nullptr); // no set: made, not reported
  EXPECT_EQ(quotient->getParentGraph(), t.graph.get());
  EXPECT_EQ(quotient->nbNodes(), 2u);
  // Only edge 1->2 crosses from {0, 1} to {2, 3}, so it becomes the single meta-edge; edges 0->1
  // and 2->3 stay inside their clusters.
  EXPECT_EQ(metaEdges, (std::vector<std::pair<unsigned, unsigned>>{{0, 1}}));
  // The root was given its own "viewMetaGraph", which the quotient graph writes into.
  ASSERT_TRUE(t.graph->hasLocalProperty("viewMetaGraph"));
  EXPECT_FALSE(quotient->hasLocalProperty("viewMetaGraph"));
}

TEST(QuotientClustering, WithoutSubGraphsTheQuotientIsEmptyButMadeAndReported) {
  TestGraph t = makeGraph(2, {{0, 1}});
  std::vector<std::pair<unsigned, unsigned>> metaEdges;
  DataSet data;
  Graph *quotient = quotientOf(t.graph.get(), metaEdges, &data);
  EXPECT_EQ(quotient->nbNodes(), 0u);
  // The one sub-graph the root now has is the empty quotient itself.
  EXPECT_EQ(t.graph->numberOfSubGraphs(), 1u);
}

TEST(QuotientClustering, MetaNodesTakeTheCentreAndSizeOfTheirClustersBox) {
  TestGraph t = makeGraph(4, {{0, 2}});
  LayoutProperty *layout = t.graph->getProperty<LayoutProperty>("viewLayout");
  SizeProperty *size = t.graph->getProperty<SizeProperty>("viewSize");
  // With every size zero, only node 1 gives its cluster's box any extent beyond the node
  // positions.
  size->setAllNodeValue(Size(0, 0, 0));
  layout->setNodeValue(t.nodes[0], Coord(0, 0, 0));
  layout->setNodeValue(t.nodes[1], Coord(4, 2, 0));
  layout->setNodeValue(t.nodes[2], Coord(7, 7, 1)); // both nodes of the second cluster at one point
  layout->setNodeValue(t.nodes[3], Coord(7, 7, 1));
  // Node 1 at (4, 2, 0) with size 2 reaches one unit each way, x 3..5, y 1..3 and z -1..1, so with
  // node 0 at the origin the box is 5 by 3 by 2, centred at (2.5, 1.5, 0).
  size->setNodeValue(t.nodes[1], Size(2, 2, 2));
  cluster(t.graph.get(), t, {0, 1});
  cluster(t.graph.get(), t, {2, 3});
  std::vector<std::pair<unsigned, unsigned>> metaEdges;
  Graph *quotient = quotientOf(t.graph.get(), metaEdges, nullptr);
  std::vector<node> metas = tiny::nodesOf(quotient);
  ASSERT_EQ(metas.size(), 2u);
  SizeProperty *metaSize = quotient->getProperty<SizeProperty>("viewSize");
  // Box of the first: x -0..5, y 0..3, z -1..1.
  EXPECT_EQ(layout->getNodeValue(metas[0]), Coord(2.5f, 1.5f, 0));
  EXPECT_EQ(metaSize->getNodeValue(metas[0]), Size(5, 3, 2));
  // Both nodes of the second cluster sit at one point with zero size, so its box collapses to that
  // point and a zero size.
  EXPECT_EQ(layout->getNodeValue(metas[1]), Coord(7, 7, 1));
  EXPECT_EQ(metaSize->getNodeValue(metas[1]), Size(0, 0, 0));
}
