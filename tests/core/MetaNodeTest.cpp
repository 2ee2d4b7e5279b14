// createMetaNode on a root with a clone sub-graph, as the metabolic drawing uses it.
#include <gtest/gtest.h>

#include <memory>

#include <ombrix/GraphProperty.h>
#include <ombrix/MetaNode.h>

#include "TinyGraphs.h"

using namespace obx;

// Three edges lie inside {a,b,c}; d->a, b->d, c->e and d->b cross it, so the quotient keeps m, d,
// e and 4 edges: 2 into m, 2 out.
TEST(CreateMetaNode, GroupsReroutesAndPlacesTheSubGraph) {
  // a->b, b->c, c->a inside; d->a, b->d, c->e, d->b outside.
  std::unique_ptr<Graph> root(tiny::build(5, {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {1, 3}, {2, 4}, {3, 1}}));
  std::vector<node> n = tiny::nodesOf(root.get());
  Graph *quotient = newCloneSubGraph(root.get(), "quotientgraph");
  node m = createMetaNode(quotient, {n[0], n[1], n[2]});
  ASSERT_TRUE(m.isValid());
  GraphProperty *meta = quotient->getProperty<GraphProperty>("viewMetaGraph");
  Graph *inner = meta->getNodeValue(m);
  ASSERT_NE(inner, nullptr);
  // The inner graph hangs under the root, not under the quotient.
  EXPECT_EQ(inner->getParentGraph(), root.get());
  EXPECT_EQ(tiny::nodesOf(inner), (std::vector<node>{n[0], n[1], n[2]}));
  EXPECT_EQ(inner->nbEdges(), 3u);
  // The grouped nodes left the quotient graph, not the root.
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_FALSE(quotient->hasNode(n[i]));
    EXPECT_TRUE(root->hasNode(n[i]));
  }
  EXPECT_TRUE(root->hasNode(m));
  // Four crossing edges, one new edge each, directions kept: d->m, m->d, m->e, d->m.
  EXPECT_EQ(quotient->nbNodes(), 3u);
  EXPECT_EQ(quotient->nbEdges(), 4u);
  EXPECT_EQ(quotient->inDegree(m), 2u);
  EXPECT_EQ(quotient->outDegree(m), 2u);
  EXPECT_TRUE(quotient->findEdge(m, n[4]).isValid());
  EXPECT_TRUE(quotient->findEdge(n[3], m).isValid());
  EXPECT_TRUE(quotient->findEdge(m, n[3]).isValid());
}

// m1 groups a and b; m2 then groups m1 and c, so the outer graph lists c before m1 by id and holds
// only the re-routed m1->c.
TEST(CreateMetaNode, MetaNodesNest) {
  std::unique_ptr<Graph> root(tiny::build(4, {{0, 1}, {1, 2}, {2, 3}}));
  std::vector<node> n = tiny::nodesOf(root.get());
  Graph *quotient = newCloneSubGraph(root.get(), "quotientgraph");
  node m1 = createMetaNode(quotient, {n[0], n[1]});
  node m2 = createMetaNode(quotient, {m1, n[2]});
  ASSERT_TRUE(m2.isValid());
  GraphProperty *meta = quotient->getProperty<GraphProperty>("viewMetaGraph");
  Graph *outer = meta->getNodeValue(m2);
  EXPECT_EQ(tiny::nodesOf(outer), (std::vector<node>{n[2], m1})); // ascending ids
  EXPECT_EQ(outer->nbEdges(), 1u); // the re-routed m1->c
  EXPECT_EQ(meta->getNodeValue(m1)->getParentGraph(), root.get());
  EXPECT_EQ(tiny::nodesOf(quotient), (std::vector<node>{n[3], m2}));
  EXPECT_EQ(quotient->nbEdges(), 1u);
  // The edge c->d is expected to end up as m2->d.
  EXPECT_TRUE(quotient->findEdge(m2, n[3]).isValid());
}

// Grouping in the root itself, grouping nothing, and grouping a node outside the sub-graph are
// each refused, leaving node counts, sub-graphs and properties unchanged.
TEST(CreateMetaNode, RefusalsChangeNothing) {
  std::unique_ptr<Graph> root(tiny::build(3, {{0, 1}}));
  std::vector<node> n = tiny::nodesOf(root.get());
  Graph *sub = inducedSubGraph(root.get(), {n[0], n[1]});
  EXPECT_FALSE(createMetaNode(root.get(), {n[0], n[1]}).isValid());
  EXPECT_FALSE(createMetaNode(sub, {}).isValid());
  EXPECT_FALSE(createMetaNode(sub, {n[0], n[2]}).isValid());
  EXPECT_EQ(root->nbNodes(), 3u);
  EXPECT_EQ(sub->nbNodes(), 2u);
  EXPECT_EQ(root->numberOfSubGraphs(), 1u);
  EXPECT_FALSE(root->hasProperty("viewMetaGraph"));
}
