// "Undirected Hierarchical Graph": stubs, dummies, loops, the turn, directions given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include <ombrix/PluginProgress.h>

#include "GraphStructure.h"
#include "MetabolicTestTools.h"

using namespace obx;

namespace {

using Bends = std::vector<Coord>;

/// A graph of named nodes and its drawing by the layout.
struct Drawing {
  Network net;
  SizeProperty *sizes = net.graph->getProperty<SizeProperty>("viewSize");
  LayoutProperty layout{net.graph.get()};

  node add(const std::string &name, float w = 10, float h = 10) {
    const node n = net.species(name);
    sizes->setNodeValue(n, Size(w, h, 1));
    return n;
  }
  edge link(const std::string &a, const std::string &b) { return net.graph->addEdge(net[a], net[b]); }
  /// Runs the layout; vertical unless told otherwise, with the given roots.
  void draw(const std::vector<std::string> &roots = {}, const char *orientation = "vertical", bool withSet = true) {
    DataSet data;
    data.set("orientation", StringCollection(std::string(orientation) == "vertical" ? "vertical;horizontal;"
                                                                                     : "horizontal;vertical;"));
    if (!roots.empty())
      data.set("roots", net.nodes(roots));
    std::string error;
    EXPECT_TRUE(net.graph->computeProperty("Undirected Hierarchical Graph", &layout, error, nullptr,
                                           withSet ? &data : nullptr));
  }
  Coord at(const std::string &n) { return layout.getNodeValue(net[n]); }
  Bends bends(edge e) { return layout.getEdgeValue(e); }
};

TEST(UndirectedHierarchicalGraph, EmptyAndSingleNode) {
  Drawing empty;
  empty.draw();
  EXPECT_EQ(empty.net.graph->nbNodes(), 0u);
  EXPECT_EQ(empty.net.graph->numberOfSubGraphs(), 0u);
  Drawing one;
  one.add("a");
  one.draw({}, "horizontal", false);
  EXPECT_EQ(one.net.graph->nbNodes(), 1u);
  EXPECT_EQ(one.net.graph->numberOfSubGraphs(), 0u);
  EXPECT_TRUE(std::isfinite(one.at("a").getX()) && std::isfinite(one.at("a").getY()));
}

TEST(UndirectedHierarchicalGraph, RootedTreeGetsTwoStubsPerEdge) {
  // Heights 10 and layer spacing 64: stubs 5 + 16 = 21 from the centres, below the source and
  // above the target (deeper layers have smaller y).
  Drawing d;
  for (const char *n : {"r", "a", "b", "c"})
    d.add(n);
  const edge ra = d.link("r", "a"), rb = d.link("r", "b"), ac = d.link("a", "c");
  d.draw({"r"});
  for (edge e : {ra, rb, ac}) {
    const Bends b = d.bends(e);
    ASSERT_EQ(b.size(), 2u);
    const Coord s = d.layout.getNodeValue(d.net.graph->getEdgeSource(e)),
                t = d.layout.getNodeValue(d.net.graph->getEdgeTarget(e));
    EXPECT_FLOAT_EQ(b[0].getX(), s.getX());
    EXPECT_FLOAT_EQ(b[0].getY(), s.getY() - 21);
    EXPECT_FLOAT_EQ(b[1].getX(), t.getX());
    EXPECT_FLOAT_EQ(b[1].getY(), t.getY() + 21);
  }
  EXPECT_GT(d.at("r").getY(), d.at("a").getY());
  EXPECT_LT(d.at("a").getX(), d.at("b").getX()); // children in edge order
}

TEST(UndirectedHierarchicalGraph, EdgeCrossingALayerPassesThroughItsDummy) {
  Drawing d;
  for (const char *n : {"a", "b", "c"})
    d.add(n);
  d.link("a", "b");
  d.link("b", "c");
  const edge ac = d.link("a", "c");
  d.draw({"a"});
  const Bends b = d.bends(ac);
  ASSERT_EQ(b.size(), 4u);
  EXPECT_FLOAT_EQ(b[0].getY(), d.at("a").getY() - 21);
  EXPECT_FLOAT_EQ(b[3].getY(), d.at("c").getY() + 21);
  // The dummy sits on b's layer: moved up and down by half the layer's height plus 16.
  EXPECT_FLOAT_EQ(b[1].getX(), b[2].getX());
  EXPECT_FLOAT_EQ(b[1].getY(), d.at("b").getY() + 21);
  EXPECT_FLOAT_EQ(b[2].getY(), d.at("b").getY() - 21);
  EXPECT_NE(b[1].getX(), d.at("b").getX());
}

TEST(UndirectedHierarchicalGraph, LoopsParallelEdgesAndDirectionsComeBack) {
  Drawing d;
  for (const char *n : {"a", "b", "c"})
    d.add(n);
  const edge loop = d.link("a", "a");
  const edge p1 = d.link("a", "b"), p2 = d.link("a", "b");
  const edge against = d.link("c", "b"); // runs against the depth-first order a, b, c
  d.draw({"a"});
  const Bends l = d.bends(loop);
  EXPECT_GE(l.size(), 2u);
  EXPECT_EQ(d.bends(p1), d.bends(p2));
  EXPECT_EQ(d.net.graph->getEdgeSource(against), d.net["c"]);
  const Bends b = d.bends(against);
  ASSERT_EQ(b.size(), 2u);
  // Bends run from the source c to the target b.
  EXPECT_FLOAT_EQ(b.front().getX(), d.at("c").getX());
  EXPECT_FLOAT_EQ(b.back().getX(), d.at("b").getX());
  EXPECT_LT(b.front().getY(), b.back().getY());
  EXPECT_EQ(d.net.graph->nbNodes(), 3u);
  EXPECT_EQ(d.net.graph->nbEdges(), 4u);
  EXPECT_EQ(d.net.graph->numberOfSubGraphs(), 0u);
}

TEST(UndirectedHierarchicalGraph, HorizontalIsTheVerticalDrawingTurned) {
  auto build = [](Drawing &d, bool exchanged) {
    const float w = 30, h = 10;
    for (const char *n : {"a", "b", "c", "e"})
      d.add(n, exchanged ? h : w, exchanged ? w : h);
    d.link("a", "b");
    d.link("b", "c");
    d.link("a", "c");
    d.link("e", "a");
  };
  Drawing vertical, horizontal;
  build(vertical, true);
  build(horizontal, false);
  vertical.draw({"a"});
  horizontal.draw({"a"}, "horizontal");
  for (const char *n : {"a", "b", "c", "e"}) {
    EXPECT_FLOAT_EQ(horizontal.at(n).getX(), -vertical.at(n).getY()) << n;
    EXPECT_FLOAT_EQ(horizontal.at(n).getY(), vertical.at(n).getX()) << n;
    EXPECT_EQ(horizontal.sizes->getNodeValue(horizontal.net[n]), Size(30, 10, 1)) << n;
  }
  for (edge e : drain(horizontal.net.graph->getAllEdges())) {
    const Bends hb = horizontal.bends(e), vb = vertical.bends(e);
    ASSERT_EQ(hb.size(), vb.size());
    for (size_t k = 0; k < hb.size(); ++k) {
      EXPECT_FLOAT_EQ(hb[k].getX(), -vb[k].getY());
      EXPECT_FLOAT_EQ(hb[k].getY(), vb[k].getX());
    }
  }
}

TEST(UndirectedHierarchicalGraph, SameGraphSameDrawing) {
  Drawing first, second, undrawn;
  for (Drawing *d : {&first, &second, &undrawn}) {
    for (int i = 0; i < 12; ++i)
      d->add("n" + std::to_string(i), 5 + i, 8);
    for (int i = 0; i < 12; ++i)
      for (int j : {i + 1, i * 3 % 12, (i * 5 + 2) % 12})
        if (j < 12 && j != i)
          d->link("n" + std::to_string(i), "n" + std::to_string(j));
  }
  first.draw({"n3"});
  second.draw({"n3"});
  for (node n : drain(first.net.graph->getAllNodes()))
    EXPECT_EQ(first.layout.getNodeValue(n), second.layout.getNodeValue(n));
  for (edge e : drain(first.net.graph->getAllEdges()))
    EXPECT_EQ(first.layout.getEdgeValue(e), second.layout.getEdgeValue(e));
  // Drawn again on the same graph: the same drawing, and every node's edge order as before any
  // drawing (the layout sorts the edges of its working copy, whose order the whole hierarchy shares).
  first.draw({"n3"});
  for (node n : drain(first.net.graph->getAllNodes())) {
    EXPECT_EQ(drain(first.net.graph->getIncidentEdges(n)), drain(undrawn.net.graph->getIncidentEdges(n))) << n.id;
    EXPECT_EQ(first.layout.getNodeValue(n), second.layout.getNodeValue(n)) << n.id;
  }
  for (edge e : drain(first.net.graph->getAllEdges()))
    EXPECT_EQ(first.layout.getEdgeValue(e), second.layout.getEdgeValue(e)) << e.id;
}

// Small graphs whose drawing is pinned by its discrete traits: the order of the nodes along x and
// the number of points of every edge. The layout keeps its dummies in tables of its own; these
// catch a step that drifts from the graph steps it stands for (a sweep summing other neighbours,
// the sink's own loop, a tree edge's orthogonal bends on a loop's ghost edges, a child order).
TEST(UndirectedHierarchicalGraph, RefusesGraphsWhoseChainsOutgrowMemory) {
  // A path of 10^4 nodes, then 7,000 edges from its first node to its last: the depth-first order
  // follows the path, so each of those edges crosses 9,998 layers, about 7 * 10^7 chain nodes.
  Network net;
  Graph *g = net.graph.get();
  std::vector<node> path;
  for (int i = 0; i < 10000; ++i)
    path.push_back(g->addNode());
  for (size_t i = 0; i + 1 < path.size(); ++i)
    g->addEdge(path[i], path[i + 1]);
  for (int k = 0; k < 7000; ++k)
    g->addEdge(path.front(), path.back());
  SizeProperty *sizes = g->getProperty<SizeProperty>("viewSize");
  const GraphStructure before = structureOf(g, sizes);
  LayoutProperty layout(g);
  std::string error;
  PluginProgress progress;
  EXPECT_FALSE(g->computeProperty("Undirected Hierarchical Graph", &layout, error, &progress));
  EXPECT_NE(progress.getError().find("Undirected Hierarchical Graph: the long edges of this graph would need"),
            std::string::npos)
      << progress.getError();
  EXPECT_TRUE(structureOf(g, sizes) == before);
}

TEST(UndirectedHierarchicalGraph, RefusesASpacingNoFiniteDrawingCanUse) {
  // A triangle lines a spacing up at most 3 + 6 + 2 + 3 * 9 = 38 times: 4e36 stays within half
  // the float range, 5e36 does not.
  struct Case {
    const char *parameter;
    float value;
    std::string refusal; // empty: accepted
  };
  const std::vector<Case> cases{
      {"layer spacing", std::nanf(""), "Undirected Hierarchical Graph: \"layer spacing\" must be a finite number, got nan"},
      {"node spacing", HUGE_VALF, "Undirected Hierarchical Graph: \"node spacing\" must be a finite number, got inf"},
      {"node spacing", 5e36f,
       "Undirected Hierarchical Graph: \"node spacing\" is too large for a finite drawing of this graph, got 5e+36"},
      {"layer spacing", 4e36f, ""},
      {"node spacing", -1, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.parameter) + " " + std::to_string(c.value));
    Drawing d;
    for (const char *name : {"a", "b", "c"})
      d.add(name);
    d.link("a", "b");
    d.link("b", "c");
    d.link("a", "c");
    const GraphStructure before = structureOf(d.net.graph.get(), d.sizes);
    d.layout.setAllNodeValue(Coord(7, 7, 7));
    DataSet data;
    data.set(c.parameter, c.value);
    std::string error;
    const bool accepted = d.net.graph->computeProperty("Undirected Hierarchical Graph", &d.layout, error, nullptr, &data);
    EXPECT_TRUE(structureOf(d.net.graph.get(), d.sizes) == before);
    if (!c.refusal.empty()) {
      EXPECT_FALSE(accepted);
      EXPECT_EQ(error, c.refusal);
      EXPECT_EQ(d.at("a"), Coord(7, 7, 7));
      continue;
    }
    ASSERT_TRUE(accepted) << error;
    for (const char *name : {"a", "b", "c"})
      EXPECT_TRUE(std::isfinite(d.at(name).getX()) && std::isfinite(d.at(name).getY())) << name;
  }
}

TEST(UndirectedHierarchicalGraph, SeededGraphsKeepTheirDrawing) {
  struct Case {
    const char *name, *edges, *sizes, *xOrder, *points;
    bool sizedDummies; // the size property's value for new nodes (dummies, ghosts) is 20 x 10
  };
  const Case cases[] = {
      {"equal sizes, an isolated node", "5-2 0-12 7-12 5-6 5-4 4-2 2-9 8-1 3-6 3-8 8-10 6-8 1-6",
       "20x10 20x10 20x10 20x10 20x10 20x10 20x10 20x10 20x10 20x10 20x10 20x10 20x10", "11 7 12 0 10 3 8 9 2 5 6 1 4",
       "2222422222244", true},
      {"sizes apart, a loop, parallel edges",
       "7-0 9-10 3-1 6-7 11-5 11-0 1-0 2-3 0-1 5-9 0-1 5-5 8-2 3-4 8-6 7-11 0-9 7-12 3-5",
       "9x7 28x18 1x1 6x1 20x2 22x15 30x6 20x7 25x16 15x1 30x17 17x12 9x13", "4 3 2 8 6 5 7 12 11 0 1 10 9",
       "2222244242442224422", false},
      {"dense, four loops",
       "7-0 9-10 3-1 6-7 11-5 11-0 1-0 2-3 0-1 5-9 0-1 5-5 8-2 3-4 8-6 7-11 0-9 7-12 3-5 5-7 3-3 9-7 5-3 2-5 "
       "7-9 10-10 3-3 2-11 5-9 12-0 12-1 8-4",
       "9x7 28x18 1x1 6x1 20x2 22x15 30x6 20x7 25x16 15x1 30x17 17x12 9x13", "1 10 9 3 2 0 5 8 6 11 4 7 12",
       "22222442424422244424442444442424", false},
  };
  for (const Case &c : cases) {
    Drawing d;
    if (c.sizedDummies)
      d.sizes->setAllNodeValue(Size(20, 10, 1));
    std::istringstream sizes(c.sizes), links(c.edges);
    std::string token;
    std::vector<node> nodes;
    while (sizes >> token) {
      const size_t x = token.find('x');
      nodes.push_back(
          d.add(std::to_string(nodes.size()), std::stof(token.substr(0, x)), std::stof(token.substr(x + 1))));
    }
    std::vector<edge> edges;
    while (links >> token) {
      const size_t dash = token.find('-');
      edges.push_back(d.link(token.substr(0, dash), token.substr(dash + 1)));
    }
    d.draw();
    std::vector<node> byX = nodes;
    std::stable_sort(byX.begin(), byX.end(), [&](node a, node b) {
      const Coord p = d.layout.getNodeValue(a), q = d.layout.getNodeValue(b);
      return p.getX() < q.getX() || (p.getX() == q.getX() && p.getY() < q.getY());
    });
    std::string order, points;
    for (node n : byX)
      order += (order.empty() ? "" : " ") + std::to_string(n.id - nodes.front().id);
    for (edge e : edges)
      points += std::to_string(d.bends(e).size());
    EXPECT_EQ(order, c.xOrder) << c.name;
    EXPECT_EQ(points, c.points) << c.name;
  }
}

} // namespace
