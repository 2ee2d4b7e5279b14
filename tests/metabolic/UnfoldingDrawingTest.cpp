// "Unfolding2": the inner drawings of meta-nodes, their sizes, and the widths of repeated edges.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <ombrix/DrawingTools.h>

#include "MetabolicTestTools.h"

using namespace obx;

namespace {

Graph *inner(Graph *g, node n) { return g->getProperty<GraphProperty>("viewMetaGraph")->getNodeValue(n); }

/// A quotient graph over a network, meta-nodes made by hand.
struct Quotient {
  Network net;
  std::unique_ptr<UnfoldingOn> u;
  Graph *q = nullptr;
  SizeProperty *sizes = nullptr;
  void start() {
    sizes = net.graph->getProperty<SizeProperty>("viewSize");
    for (node n : drain(net.graph->getAllNodes()))
      sizes->setNodeValue(n, Size(20, 10, 3));
    // The drawing's properties live on the network, as a run of "Unfolding2" makes sure.
    net.graph->getProperty<GraphProperty>("viewMetaGraph");
    net.graph->getProperty<LayoutProperty>("viewLayout");
    u = std::make_unique<UnfoldingOn>(net);
    q = newCloneSubGraph(net.graph.get(), "quotientgraph");
    (*u)->quotientClone = q;
  }
  node group(const std::vector<std::string> &names) {
    const std::vector<node> v = net.nodes(names);
    return createMetaNode(q, std::set<node>(v.begin(), v.end()));
  }
  Coord at(node n) { return net.graph->getProperty<LayoutProperty>("viewLayout")->getNodeValue(n); }
};

/// Width and height of the box that the nodes of g cover at their "viewLayout" positions.
Size coveredBox(Graph *g) {
  LayoutProperty *layout = g->getProperty<LayoutProperty>("viewLayout");
  SizeProperty *sizes = g->getProperty<SizeProperty>("viewSize");
  const auto box = computeBoundingBox(g, layout, sizes, nullptr);
  return Size(box.first.getX() - box.second.getX(), box.first.getY() - box.second.getY(), 0);
}

TEST(UnfoldingDrawing, MetaNodeSizedToItsInsideWithDepthOne) {
  Quotient t;
  for (const char *s : {"a", "b", "c"})
    t.net.species(s);
  t.net.graph->addEdge(t.net["a"], t.net["b"]);
  t.net.graph->addEdge(t.net["b"], t.net["c"]);
  t.start();
  const node m = t.group({"a", "b", "c"});
  t.u->unfolding.recursiveDrawing(t.q);
  const Size s = t.sizes->getNodeValue(m);
  const Size covered = coveredBox(inner(t.q, m));
  EXPECT_FLOAT_EQ(s.getW(), covered.getW());
  EXPECT_FLOAT_EQ(s.getH(), covered.getH());
  EXPECT_EQ(s.getD(), 1);
  // Depth raised by one, width and height kept.
  EXPECT_EQ(t.sizes->getNodeValue(t.net["a"]), Size(20, 10, 4));
  // A vertical chain rooted at its first end: a above b above c.
  EXPECT_GT(t.at(t.net["a"]).getY(), t.at(t.net["b"]).getY());
  EXPECT_GT(t.at(t.net["b"]).getY(), t.at(t.net["c"]).getY());
  // The component sub-graph that "Equal Value" made stays under the inside.
  EXPECT_EQ(inner(t.q, m)->numberOfSubGraphs(), 1u);
}

TEST(UnfoldingDrawing, InsideWithoutEdgesAndInsideOfTwoChains) {
  Quotient t;
  for (const char *s : {"p", "q", "r", "a", "b", "c", "d", "e", "f"})
    t.net.species(s);
  t.net.graph->addEdge(t.net["a"], t.net["b"]);
  t.net.graph->addEdge(t.net["b"], t.net["c"]);
  t.net.graph->addEdge(t.net["e"], t.net["d"]);
  t.net.graph->addEdge(t.net["e"], t.net["f"]);
  t.start();
  const node lonely = t.group({"p", "q", "r"});
  const node chains = t.group({"a", "b", "c", "d", "e", "f"});
  t.u->unfolding.recursiveDrawing(t.q);
  // No edge: three components of one node each, no roots; the nodes share one layer.
  EXPECT_EQ(inner(t.q, lonely)->numberOfSubGraphs(), 3u);
  EXPECT_EQ(t.at(t.net["p"]).getY(), t.at(t.net["q"]).getY());
  EXPECT_EQ(t.at(t.net["q"]).getY(), t.at(t.net["r"]).getY());
  // Two chains: each rooted at its first node with one edge (a, then d).
  EXPECT_EQ(inner(t.q, chains)->numberOfSubGraphs(), 2u);
  EXPECT_GT(t.at(t.net["a"]).getY(), t.at(t.net["b"]).getY());
  EXPECT_GT(t.at(t.net["d"]).getY(), t.at(t.net["e"]).getY());
  EXPECT_GT(t.at(t.net["e"]).getY(), t.at(t.net["f"]).getY());
}

TEST(UnfoldingDrawing, CycleInsidePathwayIsDrawnAndSizedFirst) {
  Quotient t;
  t.net.species("a");
  t.net.species("x");
  t.net.reactionNode("R1", {"a"}, {"b"});
  t.net.reactionNode("R2", {"b"}, {"a"});
  t.net.graph->addEdge(t.net["b"], t.net["x"]);
  t.start();
  const node cycle = t.group({"a", "R1", "b", "R2"});
  t.u->unfolding.isCycle.set(cycle.id, true);
  const node pathway = createMetaNode(t.q, {cycle, t.net["x"]});
  t.u->unfolding.recursiveDrawing(t.q);
  const Size cycleSize = t.sizes->getNodeValue(cycle);
  const Size covered = coveredBox(inner(t.q, cycle));
  EXPECT_FLOAT_EQ(cycleSize.getW(), covered.getW());
  EXPECT_FLOAT_EQ(cycleSize.getH(), covered.getH());
  EXPECT_GT(cycleSize.getW(), 20);
  // The pathway's drawing counts the cycle's size.
  const Size pathwaySize = t.sizes->getNodeValue(pathway);
  EXPECT_GE(pathwaySize.getW(), cycleSize.getW());
  EXPECT_GE(pathwaySize.getH(), cycleSize.getH() + 10);
  // On a circle: the cycle R2, b, R1, a from the origin.
  EXPECT_EQ(t.at(t.net["R2"]), Coord(0, 0, 0));
  // The cycle's inside is not split into components.
  EXPECT_EQ(inner(t.q, cycle)->numberOfSubGraphs(), 0u);
}

TEST(UnfoldingDrawing, EdgeWidthsFollowTheirCounts) {
  Quotient t;
  for (const char *s : {"m1", "m2", "x", "y", "z"})
    t.net.species(s);
  t.net.graph->addEdge(t.net["m1"], t.net["m2"]);
  t.start();
  const edge plain = t.q->addEdge(t.net["x"], t.net["y"]);
  const node m = t.group({"m1", "m2"});
  const edge one = t.q->addEdge(m, t.net["x"]), two = t.q->addEdge(t.net["y"], m), five = t.q->addEdge(m, t.net["z"]);
  Unfolding &u = t.u->unfolding;
  u.edgeMultiplicity[m.id][t.net["x"].id] = 1;
  u.edgeMultiplicity[m.id][t.net["y"].id] = 2;
  u.edgeMultiplicity[m.id][t.net["z"].id] = 5;
  u.edgeMultiplicity[t.net["x"].id][t.net["y"].id] = 4; // plain nodes are never looked at
  SizeProperty *sizes = t.sizes;
  ColorProperty *colors = t.net.graph->getProperty<ColorProperty>("viewColor");
  sizes->setAllEdgeValue(Size(0.5f, 0.5f, 2));
  u.recursiveEdgeDrawing(t.q);
  EXPECT_EQ(sizes->getEdgeValue(one), Size(0.1f, 0.1f, 8));
  EXPECT_NEAR(sizes->getEdgeValue(two).getW(), 0.26667, 1e-5);
  EXPECT_NEAR(sizes->getEdgeValue(five).getW(), 0.36667, 1e-5);
  EXPECT_EQ(sizes->getEdgeValue(five).getD(), 8);
  EXPECT_EQ(colors->getEdgeValue(one), Color(0, 0, 0, 255));
  EXPECT_EQ(colors->getEdgeValue(two), Color(0, 85, 127, 255));
  EXPECT_EQ(colors->getEdgeValue(five), Color(0, 85, 127, 255));
  EXPECT_EQ(sizes->getEdgeValue(plain), Size(0.5f, 0.5f, 2));
}

} // namespace
