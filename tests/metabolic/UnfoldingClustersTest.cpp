// "Unfolding2": pathway, group and cycle meta-nodes of the quotient graph.
#include <gtest/gtest.h>

#include <string>

#include "MetabolicTestTools.h"

using namespace obx;

namespace {

using Names = std::vector<std::string>;
const Color PATHWAY(105, 105, 205, 100), GROUP(130, 130, 255, 50), TOP_CYCLE(255, 250, 110, 100);

/// Runs the steps of a run up to the pathway and group meta-nodes (and, when asked, the cycles
/// left at the top), on a network built by the caller.
struct Clusters {
  Network &net;
  UnfoldingOn u;
  MutableContainer<Graph *> pathwayOf;
  Clusters(Network &net, const Names &chosen = {}, bool topCycles = false) : net(net), u(net) {
    u.chooseAndColour(net, chosen, pathwayOf);
    u->computeClusters(pathwayOf, u->computeMainColor(pathwayOf));
    if (topCycles)
      u->computeRecursiveCycle();
  }
  Graph *quotient() { return u->quotientClone; }
  Graph *inner(node m) { return quotient()->getProperty<GraphProperty>("viewMetaGraph")->getNodeValue(m); }
  std::set<std::string> innerNames(node m) {
    Graph *g = inner(m);
    if (g == nullptr)
      return {};
    std::vector<node> nodes = drain(g->getAllNodes());
    return net.names(std::set<node>(nodes.begin(), nodes.end()));
  }
  Color color(node m) { return quotient()->getProperty<ColorProperty>("viewColor")->getNodeValue(m); }
  std::string name(node m) { return quotient()->getProperty<StringProperty>("name")->getNodeValue(m); }
  std::vector<node> metaNodes() {
    std::vector<node> out;
    for (node n : drain(quotient()->getAllNodes()))
      if (inner(n) != nullptr)
        out.push_back(n);
    return out;
  }
  node of(const std::string &n) { return u->metaNodeOf.get(net[n].id); }
};

TEST(UnfoldingClusters, MainColourPathwayThatIsItsOwnCycle) {
  Network net;
  net.species("a");
  net.reactionNode("R1", {"a"}, {"b"});
  net.reactionNode("R2", {"b"}, {"a"});
  net.pathway("Cycle pathway", {"a", "R1", "b", "R2"});
  Clusters c(net);
  ASSERT_EQ(c.metaNodes().size(), 1u);
  const node m = c.metaNodes()[0];
  EXPECT_EQ(c.quotient()->nbNodes(), 1u);
  EXPECT_EQ(c.innerNames(m), (std::set<std::string>{"a", "R1", "b", "R2"}));
  EXPECT_EQ(c.color(m), PATHWAY);
  EXPECT_TRUE(c.u->isCycle.get(m.id));
  EXPECT_TRUE(c.u->isMetaNode.get(m.id));
  EXPECT_EQ(c.name(m), "Cycle pathway");
  for (const char *n : {"a", "R1", "b", "R2"})
    EXPECT_EQ(c.of(n), m) << n;
}

TEST(UnfoldingClusters, MainColourPathwayHoldsItsCycleAndItsOtherNodes) {
  // a -> b directly, b -> R -> a: a cycle of three; c and d hang off it.
  Network net;
  for (const char *s : {"a", "b", "c", "d"})
    net.species(s);
  net.graph->addEdge(net["a"], net["b"]);
  net.graph->addEdge(net["b"], net["c"]);
  net.graph->addEdge(net["c"], net["d"]);
  net.reactionNode("R", {"b"}, {"a"});
  net.pathway("P", {"a", "b", "c", "d", "R"});
  Clusters c(net);
  ASSERT_EQ(c.metaNodes().size(), 1u);
  const node outer = c.metaNodes()[0];
  EXPECT_EQ(c.quotient()->nbNodes(), 1u);
  std::vector<node> inside = drain(c.inner(outer)->getAllNodes());
  ASSERT_EQ(inside.size(), 3u);
  node cycle;
  for (node n : inside)
    if (c.inner(n) != nullptr)
      cycle = n;
  ASSERT_TRUE(cycle.isValid());
  EXPECT_EQ(c.innerNames(cycle), (std::set<std::string>{"a", "b", "R"}));
  EXPECT_EQ(c.color(cycle), PATHWAY);
  EXPECT_EQ(c.color(outer), PATHWAY);
  EXPECT_TRUE(c.u->isCycle.get(cycle.id));
  EXPECT_FALSE(c.u->isCycle.get(outer.id));
  EXPECT_TRUE(c.u->isMetaNode.get(outer.id));
  EXPECT_FALSE(c.u->isMetaNode.get(cycle.id));
  EXPECT_EQ(c.name(outer), "P");
  EXPECT_EQ(c.name(cycle), "");
  for (const char *n : {"a", "b", "c", "d", "R"})
    EXPECT_EQ(c.of(n), outer) << n;
  // The cycle meta-node was made before the pathway meta-node.
  EXPECT_LT(cycle.id, outer.id);
}

TEST(UnfoldingClusters, PathwaysTooSmallToGroup) {
  // Chosen A = {x}: a main-colour pathway of one node, no meta-node. B touches A: of its nodes
  // only p is private, and one node makes no group.
  Network net;
  net.species("x");
  net.species("p");
  net.graph->addEdge(net["x"], net["p"]);
  net.pathway("A", {"x"});
  net.pathway("B", {"x", "p"});
  Clusters c(net, {"A"});
  EXPECT_TRUE(c.metaNodes().empty());
  EXPECT_EQ(c.quotient()->nbNodes(), 2u);
  EXPECT_FALSE(c.of("x").isValid());
  EXPECT_FALSE(c.of("p").isValid());
  EXPECT_EQ(c.quotient()->numberOfSubGraphs(), 0u); // the temporary "cycle" is gone
}

TEST(UnfoldingClusters, PrivateNodesOfAnotherColourWithoutCycleMakeOneUnnamedGroup) {
  Network net;
  for (const char *s : {"x", "p", "q"})
    net.species(s);
  net.graph->addEdge(net["x"], net["p"]);
  net.graph->addEdge(net["p"], net["q"]);
  net.pathway("A", {"x"});
  net.pathway("B", {"x", "p", "q"});
  Clusters c(net, {"A"});
  ASSERT_EQ(c.metaNodes().size(), 1u);
  const node g = c.metaNodes()[0];
  EXPECT_EQ(c.innerNames(g), (std::set<std::string>{"p", "q"}));
  EXPECT_EQ(c.color(g), GROUP);
  EXPECT_EQ(c.name(g), "");
  EXPECT_TRUE(c.u->isMetaNode.get(g.id));
  EXPECT_FALSE(c.u->isCycle.get(g.id));
  EXPECT_EQ(c.of("p"), g);
  EXPECT_FALSE(c.of("x").isValid());
}

TEST(UnfoldingClusters, PrivateNodesThatAreACycleMakeOneCycleGroup) {
  Network net;
  net.species("x");
  net.species("a");
  net.reactionNode("R1", {"a"}, {"b"});
  net.reactionNode("R2", {"b"}, {"a"});
  net.graph->addEdge(net["x"], net["a"]);
  net.pathway("A", {"x"});
  net.pathway("B", {"x", "a", "b", "R1", "R2"});
  Clusters c(net, {"A"});
  ASSERT_EQ(c.metaNodes().size(), 1u);
  const node m = c.metaNodes()[0];
  EXPECT_EQ(c.innerNames(m), (std::set<std::string>{"a", "b", "R1", "R2"}));
  EXPECT_EQ(c.color(m), GROUP);
  EXPECT_TRUE(c.u->isCycle.get(m.id));
  EXPECT_TRUE(c.u->isMetaNode.get(m.id));
  EXPECT_EQ(c.of("R2"), m);
}

TEST(UnfoldingClusters, SharedNodesStayPlainAndTheirCycleIsFoldedAtTheTop) {
  // B and C both touch the chosen A and share x, y and rr, which form a cycle of three: no group,
  // then one top-level cycle meta-node.
  Network net;
  for (const char *s : {"u", "x", "y"})
    net.species(s);
  net.graph->addEdge(net["x"], net["y"]);
  net.reactionNode("rr", {"y"}, {"x"});
  net.pathway("A", {"u"});
  net.pathway("B", {"u", "x", "y", "rr"});
  net.pathway("C", {"u", "x", "y", "rr"});
  Clusters c(net, {"A"});
  EXPECT_TRUE(c.metaNodes().empty());
  c.u->computeRecursiveCycle();
  ASSERT_EQ(c.metaNodes().size(), 1u);
  const node m = c.metaNodes()[0];
  EXPECT_EQ(c.innerNames(m), (std::set<std::string>{"x", "y", "rr"}));
  EXPECT_EQ(c.color(m), TOP_CYCLE);
  EXPECT_TRUE(c.u->isCycle.get(m.id));
  EXPECT_TRUE(c.u->isMetaNode.get(m.id));
  EXPECT_EQ(c.of("rr"), m);
}

TEST(UnfoldingClusters, TopLevelCyclesFoldedLongestFirst) {
  // A cycle of three made first, a disjoint cycle of five after it; no pathway.
  Network net;
  for (const char *s : {"x", "y", "a", "b", "c"})
    net.species(s);
  net.graph->addEdge(net["x"], net["y"]);
  net.reactionNode("r3", {"y"}, {"x"});
  net.graph->addEdge(net["a"], net["b"]);
  net.reactionNode("r1", {"b"}, {"c"});
  net.reactionNode("r2", {"c"}, {"a"});
  Clusters c(net, {}, true);
  const std::vector<node> metas = c.metaNodes();
  ASSERT_EQ(metas.size(), 2u);
  EXPECT_EQ(c.innerNames(metas[0]), (std::set<std::string>{"a", "b", "c", "r1", "r2"}));
  EXPECT_EQ(c.innerNames(metas[1]), (std::set<std::string>{"x", "y", "r3"}));
  EXPECT_EQ(c.quotient()->nbNodes(), 2u);
}

} // namespace
