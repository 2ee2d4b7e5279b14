// Opening a meta-node in place and closing it again (ungroup and regroup with the undo stack):
// on hand-made drawings for the exact cases, on the drawn textbook model for the invariants of
// the tree of meta-levels and one end-to-end run with real clicks, and on the drawn textbook and
// iJO1366 models for the drawing given back, frame and graph, after every meta-node.
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "DrawnWindow.h"
#include "IteratorTools.h"
#include "StateGroup.h"
#include <ombrix/BooleanProperty.h>
#include <ombrix/ColorProperty.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/DrawingTools.h>
#include <ombrix/MetaNode.h>
#include <ombrix/SimpleTest.h>
#include <ombrix/TreeTest.h>

using namespace obx;

namespace {

const float eps = 1e-3f;

std::vector<Coord> line(std::initializer_list<Coord> points) { return std::vector<Coord>(points); }

void expectNear(const Coord &a, const Coord &b, const std::string &what) {
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(a[i], b[i], 1e-2) << what << " [" << i << "]";
}
void expectNear(const std::vector<Coord> &a, const std::vector<Coord> &b, const std::string &what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); ++i)
    expectNear(a[i], b[i], what + " bend " + std::to_string(i));
}

/// A drawing made by hand and handed to a window as if drawn. Top level: o (ordinary), X {x1,
/// x2}, A {a1, a2, B {b1, b2}}. Network edges: o->a1 and a2->o (A joined twice to o), x1->a1 and
/// a1->x2 (both ways to X), a1->b1, b2->a2, o->b1, a1->a2, o->x1.
struct HandDrawn {
  std::unique_ptr<Graph> network{newGraph()};
  Graph *quotient = nullptr;
  GraphProperty *metaGraphs = network->getLocalProperty<GraphProperty>("viewMetaGraph");
  BooleanProperty *selection = network->getLocalProperty<BooleanProperty>("viewSelection");
  LayoutProperty *layout = network->getLocalProperty<LayoutProperty>("viewLayout");
  SizeProperty *sizes = network->getLocalProperty<SizeProperty>("viewSize");
  DoubleProperty *rotations = network->getLocalProperty<DoubleProperty>("viewRotation");
  std::map<std::string, node> n;
  std::map<std::string, edge> e;
  Skarel w;

  HandDrawn() {
    for (const char *name : {"o", "x1", "x2", "a1", "a2", "b1", "b2"})
      n[name] = network->addNode();
    const std::pair<const char *, const char *> joins[] = {{"o", "a1"},  {"a2", "o"},  {"x1", "a1"},
                                                           {"a1", "x2"}, {"a1", "b1"}, {"b2", "a2"},
                                                           {"o", "b1"},  {"a1", "a2"}, {"o", "x1"}};
    for (const auto &[s, t] : joins)
      e[std::string(s) + t] = network->addEdge(n[s], n[t]);
    // Insides drawn at their own places and sizes.
    const std::map<std::string, Coord> at = {{"o", Coord(0, 0, 0)},     {"x1", Coord(0, 0, 0)},
                                             {"x2", Coord(10, 0, 0)},   {"a1", Coord(0, 0, 0)},
                                             {"a2", Coord(30, 20, 0)},  {"b1", Coord(0, 0, 0)},
                                             {"b2", Coord(4, 4, 0)}};
    for (const auto &[name, c] : at) {
      layout->setNodeValue(n[name], c);
      sizes->setNodeValue(n[name], Size(4, 2, 1));
    }
    sizes->setAllEdgeValue(Size(0.1f, 0.1f, 8));
    quotient = newCloneSubGraph(network.get(), "quotientgraph");
    group(quotient, "B", {"b1", "b2"}, Coord(10, 10, 0), Size(8, 6, 1));
    group(quotient, "A", {"a1", "a2", "B"}, Coord(100, 0, 0), Size(60, 40, 1));
    group(quotient, "X", {"x1", "x2"}, Coord(0, 100, 0), Size(20, 10, 1));
    layout->setNodeValue(n["o"], Coord(-100, 0, 0));
    // Bends on the top level's edges; the meta-node's edges to o differ.
    int k = 0;
    for (edge q : drain(quotient->getAllEdges()))
      layout->setEdgeValue(q, line({Coord(float(k), 50, 0), Coord(float(k++), 60, 0)}));

    w.quotient = quotient;
    w.graph = quotient;
    w.g_drawn = true;
    w.file_opened = true;
    w.stackOfStates = new std::stack<StateGroup *>();
    w.treeStack = new std::stack<unsigned int>();
    w.buildTreeHierarchy();
  }
  /// Groups the named nodes of g into the meta-node `name`, placed and sized.
  void group(Graph *g, const std::string &name, const std::vector<std::string> &members, Coord c, Size s) {
    std::set<node> set;
    for (const std::string &m : members)
      set.insert(n.at(m));
    n[name] = createMetaNode(g, set);
    ASSERT_TRUE(n[name].isValid()) << name;
    layout->setNodeValue(n[name], c);
    sizes->setNodeValue(n[name], s);
  }
  Graph *inner(const std::string &meta) { return metaGraphs->getNodeValue(n.at(meta)); }
  void select(std::initializer_list<const char *> names) {
    selection->setAllNodeValue(false);
    for (const char *name : names)
      selection->setNodeValue(n.at(name), true);
  }
  size_t records() const { return w.stackOfStates->size(); }
  std::set<edge> edgesOf(Graph *g, const std::string &name) {
    auto v = drain(g->getIncidentEdges(n.at(name)));
    return std::set<edge>(v.begin(), v.end());
  }
  /// The edges of g between the two named nodes, from the first to the second.
  std::vector<edge> from(Graph *g, const std::string &s, const std::string &t) {
    std::vector<edge> out;
    for (edge x : drain(g->getOutgoingEdges(n.at(s))))
      if (g->getEdgeTarget(x) == n.at(t))
        out.push_back(x);
    return out;
  }
};

/// The tree of meta-levels matches the drawing: every drawn node's tree parent stands for the
/// meta-node whose sub-graph holds it (the root at the top level), every label leads back to its
/// tree node, and the tree is a tree.
void expectTreeFollowsDrawing(Skarel &w) {
  ASSERT_TRUE(TreeTest::isTree(w.hierarchy));
  auto *metaGraphs = dynamic_cast<GraphProperty *>(w.quotient->getRootGraph()->getProperty("viewMetaGraph"));
  struct Level {
    Graph *g;
    node treeParent;
  };
  std::vector<Level> pending{{w.quotient, w.root}};
  size_t drawnNodes = 0;
  while (!pending.empty()) {
    const Level level = pending.back();
    pending.pop_back();
    for (node v : drain(level.g->getAllNodes())) {
      ++drawnNodes;
      const node t(w.invertMap.get(v.id));
      ASSERT_TRUE(w.hierarchy->hasNode(t)) << "node " << v.id;
      EXPECT_EQ(w.map.get(t.id), v.id);
      EXPECT_EQ(w.hierarchy->getInNeighbour(t, 1), level.treeParent) << "node " << v.id;
      if (Graph *s = metaGraphs->getNodeValue(v))
        pending.push_back({s, t});
    }
  }
  EXPECT_EQ(w.hierarchy->nbNodes(), drawnNodes + 1);
  for (node t : drain(w.hierarchy->getAllNodes()))
    EXPECT_EQ(w.getNodeFromLabel(w.ncaProxy->getNodeValue(t)), t);
}

TEST(Group, RefusalsChangeNothingAndPushNothing) {
  HandDrawn d;
  const unsigned nodes = d.quotient->nbNodes(), edges = d.quotient->nbEdges();
  // A meta-node with nothing inside.
  const node empty = d.quotient->addNode();
  d.metaGraphs->setNodeValue(empty, newSubGraph(d.network.get(), "nothing"));
  const struct {
    const char *name;
    std::vector<const char *> selected;
    bool drawn;
    bool showInside;
  } cases[] = {
      {"no drawing", {"A"}, false, false},
      {"nothing selected", {}, true, false},
      {"only ordinary nodes", {"o", "a1"}, true, false},
      {"two meta-nodes", {"A", "X"}, true, false},
      {"a meta-node of another graph", {"B"}, true, false},
      {"a meta-node outside the graph shown", {"X"}, true, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    d.selection->setAllNodeValue(false);
    for (const char *name : c.selected)
      d.selection->setNodeValue(d.n.at(name), true);
    d.w.g_drawn = c.drawn;
    d.w.graph = c.showInside ? d.inner("A") : d.quotient;
    Graph *shown = d.w.graph;
    d.w.ungroup();
    EXPECT_EQ(d.records(), 0u);
    EXPECT_EQ(d.w.treeStack->size(), 0u);
    EXPECT_EQ(d.quotient->nbNodes(), nodes + 1);
    EXPECT_EQ(d.quotient->nbEdges(), edges);
    EXPECT_EQ(d.w.graph, shown);
  }
  d.w.g_drawn = true;
  d.w.graph = d.quotient;
  d.selection->setAllNodeValue(false);
  d.selection->setNodeValue(empty, true);
  d.w.ungroup();
  EXPECT_EQ(d.records(), 0u);
  EXPECT_TRUE(d.quotient->hasNode(empty));

  d.w.regroup(); // an empty stack
  EXPECT_EQ(d.quotient->nbNodes(), nodes + 1);

  // On a root graph: two lines, nothing else.
  ::testing::internal::CaptureStderr();
  d.w.openMetaNode(d.network.get(), d.n["A"]);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "void Skarel::openMetaNode(obx::Graph*, obx::node)\n"
            "\t Error: Could not ungroup a meta node in the root graph\n");
  EXPECT_NE(d.inner("A"), nullptr);
  // Before any drawing, with nothing at all.
  Skarel bare;
  bare.ungroup();
  bare.regroup();
}

TEST(Group, OpeningAtTheTopLevelThenRegroupingGivesTheMetaNodeBack) {
  HandDrawn d;
  const node A = d.n["A"];
  const std::vector<node> orderBefore = drain(d.quotient->getAllNodes());
  const std::vector<edge> edgeOrderBefore = drain(d.quotient->getAllEdges());
  std::map<node, std::pair<Coord, Size>> insideBefore;
  for (node v : drain(d.inner("A")->getAllNodes()))
    insideBefore[v] = {d.layout->getNodeValue(v), d.sizes->getNodeValue(v)};
  const std::set<edge> edgesBefore = d.edgesOf(d.quotient, "A");
  std::map<edge, std::vector<Coord>> bendsBefore;
  for (edge x : edgesBefore)
    bendsBefore[x] = d.layout->getEdgeValue(x);
  const Coord position = d.layout->getNodeValue(A);
  const Size size = d.sizes->getNodeValue(A);
  Graph *wasInside = d.inner("A");
  // The later of A's two edges to o; its bends go to every new edge towards o.
  const std::vector<edge> toO = drain(d.quotient->getIncidentEdges(A));
  edge laterToO;
  for (edge x : toO)
    if (d.quotient->getOtherEnd(x, A) == d.n["o"])
      laterToO = x;
  ASSERT_TRUE(laterToO.isValid());
  const bool laterLeavesA = d.quotient->getEdgeSource(laterToO) == A;
  const std::vector<Coord> laterBends = d.layout->getEdgeValue(laterToO);

  d.select({"A"});
  d.w.ungroup();
  ASSERT_EQ(d.records(), 1u);
  StateGroup *r = d.w.stackOfStates->top();
  EXPECT_EQ(r->gr, d.quotient);
  EXPECT_EQ(r->wasGraph, wasInside);
  EXPECT_EQ(r->ungroupedMetaNode, A);
  EXPECT_EQ(r->ungroupedNodes, (std::vector<node>{d.n["a1"], d.n["a2"], d.n["B"]}));
  EXPECT_EQ(r->delEdges.size(), edgesBefore.size());
  EXPECT_TRUE(r->addedges.empty());
  EXPECT_FALSE(d.quotient->hasNode(A));
  EXPECT_TRUE(d.network->hasNode(A)) << "the meta-node stays in the ancestors";
  EXPECT_EQ(d.metaGraphs->getNodeValue(A), nullptr) << "its sub-graph is gone";
  for (const char *name : {"a1", "a2", "B"})
    EXPECT_TRUE(d.quotient->hasNode(d.n[name])) << name;

  // The inside fills A's box.
  std::set<node> insideNodes{d.n["a1"], d.n["a2"], d.n["B"]};
  BooleanProperty only(d.quotient);
  for (node v : insideNodes)
    only.setNodeValue(v, true);
  const auto filled = computeBoundingBox(d.quotient, d.layout, d.sizes, d.rotations, &only);
  expectNear(filled.first, position + Coord(size[0] / 2, size[1] / 2, 0.5f), "max corner");
  expectNear(filled.second, position - Coord(size[0] / 2, size[1] / 2, 0.5f), "min corner");

  // Edges: ordinary ends keep the network's own edges; a meta-node end gets one edge per
  // direction; the new top-level edges towards o carry the later edge's bends.
  EXPECT_TRUE(d.quotient->hasEdge(d.e["oa1"]));
  EXPECT_TRUE(d.quotient->hasEdge(d.e["a2o"]));
  EXPECT_TRUE(d.quotient->hasEdge(d.e["a1a2"]));
  EXPECT_EQ(d.from(d.quotient, "X", "a1").size(), 1u);
  EXPECT_EQ(d.from(d.quotient, "a1", "X").size(), 1u);
  EXPECT_EQ(d.from(d.quotient, "o", "B").size(), 1u);
  for (edge x : {d.e["oa1"], d.e["a2o"]}) {
    std::vector<Coord> expected = laterBends;
    const bool leavesInside = d.quotient->getEdgeSource(x) != d.n["o"];
    if (leavesInside != laterLeavesA)
      std::reverse(expected.begin(), expected.end());
    expectNear(d.layout->getEdgeValue(x), expected, "edge " + std::to_string(x.id));
  }
  // The tree lost A's level.
  EXPECT_EQ(d.w.treeStack->size(), 1u);
  EXPECT_EQ(d.w.treeStack->top(), A.id);
  expectTreeFollowsDrawing(d.w);

  // Someone picks a1 and o before closing: the highlighting is renewed afterwards.
  d.select({"a1", "o"});
  d.w.regroup();
  EXPECT_EQ(d.records(), 0u);
  EXPECT_EQ(d.w.treeStack->size(), 0u);
  ASSERT_TRUE(d.quotient->hasNode(A));
  Graph *cluster = d.inner("A");
  ASSERT_NE(cluster, nullptr);
  EXPECT_EQ(cluster->getName(), "cluster");
  const std::vector<node> clustered = drain(cluster->getAllNodes());
  EXPECT_EQ(std::set<node>(clustered.begin(), clustered.end()), insideNodes);
  EXPECT_TRUE(SimpleTest::isSimple(cluster));
  for (node v : insideNodes)
    EXPECT_FALSE(d.quotient->hasNode(v));
  EXPECT_EQ(d.edgesOf(d.quotient, "A"), edgesBefore);
  for (const auto &[x, bends] : bendsBefore)
    expectNear(d.layout->getEdgeValue(x), bends, "edge " + std::to_string(x.id));
  expectNear(d.layout->getNodeValue(A), position, "position");
  expectNear(Coord(d.sizes->getNodeValue(A)), Coord(size), "size");
  expectTreeFollowsDrawing(d.w);
  const edge oA = d.from(d.quotient, "o", "A").at(0);
  EXPECT_TRUE(d.selection->getEdgeValue(oA));
  EXPECT_EQ(d.sizes->getEdgeValue(oA), Size(5, 5, 8));
  // The meta-node and its edges are back at their places in the orders the view draws in, and
  // the inside has its own drawing back, not the box's stretched one (60 x 40 over an inside
  // of other proportions).
  EXPECT_EQ(drain(d.quotient->getAllNodes()), orderBefore);
  EXPECT_EQ(drain(d.quotient->getAllEdges()), edgeOrderBefore);
  for (const auto &[v, was] : insideBefore) {
    expectNear(d.layout->getNodeValue(v), was.first, "inside position of " + std::to_string(v.id));
    expectNear(Coord(d.sizes->getNodeValue(v)), Coord(was.second), "inside size of " + std::to_string(v.id));
  }
}

TEST(Group, ANodeMovedWhileOpenKeepsItsMoveInTheInsidesOwnFrame) {
  HandDrawn d;
  const node a2 = d.n["a2"];
  const Coord a1Before = d.layout->getNodeValue(d.n["a1"]), a2Before = d.layout->getNodeValue(a2);
  d.select({"A"});
  d.w.ungroup();
  const StateGroup *r = d.w.stackOfStates->top();
  const Coord factors = r->placed.factors;
  ASSERT_GT(factors[0], 0);
  // Moved by 6 x 4 units of the box while open.
  d.layout->setNodeValue(a2, d.layout->getNodeValue(a2) + Coord(6, 4, 0));
  d.w.regroup();
  expectNear(d.layout->getNodeValue(d.n["a1"]), a1Before, "a1 stays");
  expectNear(d.layout->getNodeValue(a2), a2Before + Coord(6 / factors[0], 4 / factors[1], 0), "a2 moved");
}

TEST(Group, OpeningInsideAMetaNodeGivesNewEdgesNoBends) {
  HandDrawn d;
  Graph *insideA = d.inner("A");
  for (edge x : drain(insideA->getAllEdges()))
    d.layout->setEdgeValue(x, line({Coord(1, 2, 0)}));
  d.w.graph = insideA;
  d.select({"B"});
  d.w.ungroup();
  ASSERT_EQ(d.records(), 1u);
  EXPECT_EQ(d.w.stackOfStates->top()->gr, insideA);
  EXPECT_TRUE(insideA->hasEdge(d.e["a1b1"]));
  EXPECT_TRUE(insideA->hasEdge(d.e["b2a2"]));
  EXPECT_TRUE(d.layout->getEdgeValue(d.e["a1b1"]).empty());
  EXPECT_TRUE(d.layout->getEdgeValue(d.e["b2a2"]).empty());
  expectTreeFollowsDrawing(d.w);
}

TEST(Group, NestedOpeningsCloseInReverseOrderAndOlderRecordsFollowTheNewCluster) {
  {
    SCOPED_TRACE("A, then its inner B, then two regroups");
    HandDrawn d;
    d.select({"A"});
    d.w.ungroup();
    d.select({"B"});
    d.w.ungroup();
    ASSERT_EQ(d.records(), 2u);
    EXPECT_TRUE(d.quotient->hasNode(d.n["b1"]));
    expectTreeFollowsDrawing(d.w);
    d.w.regroup();
    ASSERT_TRUE(d.quotient->hasNode(d.n["B"]));
    EXPECT_FALSE(d.quotient->hasNode(d.n["A"]));
    expectTreeFollowsDrawing(d.w);
    d.w.regroup();
    ASSERT_TRUE(d.quotient->hasNode(d.n["A"]));
    EXPECT_TRUE(d.inner("A")->hasNode(d.n["B"]));
    EXPECT_TRUE(d.inner("B")->hasNode(d.n["b1"]));
    expectTreeFollowsDrawing(d.w);
  }
  {
    SCOPED_TRACE("B inside A's sub-graph, then A at the top");
    HandDrawn d;
    d.w.graph = d.inner("A");
    d.select({"B"});
    d.w.ungroup();
    d.w.graph = d.quotient;
    d.select({"A"});
    d.w.ungroup();
    ASSERT_EQ(d.records(), 2u);
    d.w.regroup();
    Graph *cluster = d.inner("A");
    ASSERT_NE(cluster, nullptr);
    ASSERT_EQ(d.records(), 1u);
    EXPECT_EQ(d.w.stackOfStates->top()->gr, cluster) << "the older record follows A's new sub-graph";
    EXPECT_TRUE(cluster->hasNode(d.n["b1"]));
    d.w.regroup();
    EXPECT_FALSE(cluster->hasNode(d.n["b1"]));
    ASSERT_TRUE(cluster->hasNode(d.n["B"]));
    EXPECT_TRUE(d.inner("B")->hasNode(d.n["b1"]));
    expectTreeFollowsDrawing(d.w);
  }
}

TEST(Group, AFlatInsideOrBoxIsPlacedAndPutBackWithoutDividingByZero) {
  HandDrawn d;
  for (const char *name : {"x1", "x2"}) {
    d.layout->setNodeValue(d.n[name], Coord(5, 5, 0));
    d.sizes->setNodeValue(d.n[name], Size(0, 0, 0));
  }
  d.select({"X"});
  d.w.ungroup();
  ASSERT_EQ(d.records(), 1u);
  for (const char *name : {"x1", "x2"}) {
    const Coord c = d.layout->getNodeValue(d.n[name]);
    expectNear(c, Coord(0, 100, 0), name);
  }
  d.w.regroup();
  for (const char *name : {"x1", "x2"})
    expectNear(d.layout->getNodeValue(d.n[name]), Coord(5, 5, 0), name);

  // A box of no depth flattens the inside's depth, which closing cannot stretch back: it stays
  // flat and finite.
  d.layout->setNodeValue(d.n["x2"], Coord(5, 5, 3));
  d.sizes->setNodeValue(d.n["X"], Size(20, 10, 0));
  d.select({"X"});
  d.w.ungroup();
  d.w.regroup();
  expectNear(d.layout->getNodeValue(d.n["x1"]), Coord(5, 5, 1.5f), "x1 in the middle of the depth");
  expectNear(d.layout->getNodeValue(d.n["x2"]), Coord(5, 5, 1.5f), "x2 likewise");
}

// --- On the drawn textbook model --------------------------------------------------------------

/// What the view draws of a graph and of the insides of its meta-nodes, level by level: one
/// entry per node, per edge and per level's orders, keyed by the path of meta-nodes above.
/// Texts must be equal, numbers equal within a relative tolerance.
struct Fact {
  std::string text;
  std::vector<double> numbers;
};
using Facts = std::map<std::string, Fact>;

std::string textOf(Graph *g, const char *name, node n) {
  PropertyInterface *p = g->getProperty(name);
  return p != nullptr ? p->getNodeStringValue(n) : std::string();
}
std::string textOf(Graph *g, const char *name, edge e) {
  PropertyInterface *p = g->getProperty(name);
  // A graph without a selection (made before anything was selected in it) selects nothing.
  return p != nullptr ? p->getEdgeStringValue(e) : std::string(name) == "viewSelection" ? "false" : "";
}
void put(std::vector<double> &numbers, const Coord &c) { numbers.insert(numbers.end(), {c[0], c[1], c[2]}); }

Facts drawnFacts(Graph *shown) {
  Facts facts;
  std::vector<std::pair<Graph *, std::string>> pending{{shown, ""}};
  while (!pending.empty()) {
    const auto [g, path] = pending.back();
    pending.pop_back();
    auto *layout = g->getProperty<LayoutProperty>("viewLayout");
    auto *sizes = g->getProperty<SizeProperty>("viewSize");
    auto *rotations = g->getProperty<DoubleProperty>("viewRotation");
    auto *metaGraphs = dynamic_cast<GraphProperty *>(g->getProperty("viewMetaGraph"));
    Fact &order = facts[path + "order"];
    for (node n : drain(g->getAllNodes())) {
      order.text += "n" + std::to_string(n.id) + " ";
      Fact &f = facts[path + "n" + std::to_string(n.id)];
      for (const char *name : {"viewColor", "viewBorderColor", "viewLabelColor", "viewShape", "viewLabel"})
        f.text += std::string(name) + "=" + textOf(g, name, n) + " ";
      put(f.numbers, layout->getNodeValue(n));
      put(f.numbers, Coord(sizes->getNodeValue(n)));
      f.numbers.push_back(rotations->getNodeValue(n));
      if (Graph *inside = metaGraphs != nullptr ? metaGraphs->getNodeValue(n) : nullptr) {
        f.text += "meta-node";
        pending.push_back({inside, path + "n" + std::to_string(n.id) + "/"});
      }
    }
    for (edge e : drain(g->getAllEdges())) {
      order.text += "e" + std::to_string(e.id) + " ";
      Fact &f = facts[path + "e" + std::to_string(e.id)];
      f.text = std::to_string(g->getEdgeSource(e).id) + "->" + std::to_string(g->getEdgeTarget(e).id) + " ";
      for (const char *name : {"viewColor", "viewShape", "viewSelection"})
        f.text += std::string(name) + "=" + textOf(g, name, e) + " ";
      for (const Coord &bend : layout->getEdgeValue(e))
        put(f.numbers, bend);
      put(f.numbers, Coord(sizes->getEdgeValue(e)));
    }
  }
  return facts;
}

/// The two texts from a little before the first place they differ (orders are long).
std::string whereTextsDiffer(const std::string &a, const std::string &b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at])
    ++at;
  const size_t from = at > 40 ? at - 40 : 0;
  return "'..." + a.substr(from, 100) + "' became '..." + b.substr(from, 100) + "'";
}

/// The first few differences between two sets of facts. Numbers may differ by float rounding
/// at the drawing's scale (a bend kept relative to its source at 10^4 units loses 10^-3).
std::vector<std::string> differences(const Facts &before, const Facts &after) {
  double scale = 1;
  for (const auto &entry : before)
    for (double x : entry.second.numbers)
      scale = std::max(scale, std::fabs(x));
  std::vector<std::string> out;
  auto say = [&](const std::string &s) {
    if (out.size() < 10)
      out.push_back(s);
  };
  for (const auto &[key, f] : before) {
    auto a = after.find(key);
    if (a == after.end()) {
      say(key + " is gone");
      continue;
    }
    if (a->second.text != f.text)
      say(key + ": " + whereTextsDiffer(f.text, a->second.text));
    else if (a->second.numbers.size() != f.numbers.size())
      say(key + ": " + std::to_string(f.numbers.size()) + " numbers became " +
          std::to_string(a->second.numbers.size()));
    else
      for (size_t i = 0; i < f.numbers.size(); ++i) {
        const double x = f.numbers[i], y = a->second.numbers[i];
        if (!(std::fabs(x - y) <= std::max(1e-4 * std::fabs(x), 1e-6 * scale))) {
          say(key + ": number " + std::to_string(i) + " " + std::to_string(x) + " became " + std::to_string(y));
          break;
        }
      }
  }
  for (const auto &[key, f] : after)
    if (before.count(key) == 0)
      say(key + " is new: " + f.text);
  return out;
}


/// Selects n alone in the displayed graph, as a click in select mode does.
void select(Skarel &w, node n) {
  BooleanProperty *selection = w.graph->getProperty<BooleanProperty>("viewSelection");
  selection->setAllNodeValue(false);
  selection->setNodeValue(n, true);
}

TEST(GroupDrawn, RandomOpeningsAndClosingsKeepTheTreeAndGiveTheDrawingBack) {
  drawn::Window w;
  w.open(drawn::textbook);
  w.drawNetworkNow();
  ASSERT_NE(w.quotient, nullptr);
  const Facts before = drawnFacts(w.quotient);
  std::mt19937 rng(3111);
  size_t opened = 0;
  ::testing::internal::CaptureStderr();
  for (int step = 0; step < 40; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    if (rng() % 3 == 0 && !w.stackOfStates->empty()) {
      w.regroup();
      --opened;
    } else {
      // A meta-node of the top level, or of the inside of one.
      Graph *level = w.quotient;
      std::vector<node> metas;
      for (node v : drain(level->getAllNodes()))
        if (w.inner(v) != nullptr)
          metas.push_back(v);
      if (metas.empty())
        continue;
      const node m = metas[rng() % metas.size()];
      if (rng() % 2 == 0) {
        std::vector<node> nested;
        for (node v : drain(w.inner(m)->getAllNodes()))
          if (w.inner(v) != nullptr)
            nested.push_back(v);
        if (!nested.empty()) {
          w.graph = w.inner(m);
          const node picked = nested[rng() % nested.size()];
          select(w, picked);
          w.ungroup();
          w.graph = w.quotient;
          ++opened;
          ASSERT_EQ(w.stackOfStates->size(), opened);
          expectTreeFollowsDrawing(w);
          continue;
        }
      }
      select(w, m);
      w.ungroup();
      ++opened;
    }
    ASSERT_EQ(w.stackOfStates->size(), opened);
    ASSERT_EQ(w.treeStack->size(), opened);
    expectTreeFollowsDrawing(w);
  }
  while (!w.stackOfStates->empty())
    w.regroup();
  ::testing::internal::GetCapturedStderr();
  expectTreeFollowsDrawing(w);
  for (const std::string &d : differences(before, drawnFacts(w.quotient)))
    ADD_FAILURE() << d;
}

/// The pixels of the image inside the rectangle that have the colour.
int countColour(const QImage &image, const QRect &r, QRgb colour) {
  int count = 0;
  for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), image.height() - 1); ++y)
    for (int x = std::max(r.left(), 0); x <= std::min(r.right(), image.width() - 1); ++x)
      count += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
  return count;
}

TEST(GroupDrawn, OpenAndGroupButtonsWithRealClicks) {
  drawn::Window w;
  ASSERT_TRUE(w.showNow());
  w.open(drawn::textbook);
  w.drawNetworkNow();
  ASSERT_NE(w.quotient, nullptr);
  // The meta-node that covers most of the view.
  node m;
  double largest = 0;
  SizeProperty *sizes = w.quotient->getProperty<SizeProperty>("viewSize");
  for (node v : w.pickableNodes(true)) {
    const Size s = sizes->getNodeValue(v);
    if (double(s[0]) * s[1] > largest) {
      largest = double(s[0]) * s[1];
      m = v;
    }
  }
  ASSERT_TRUE(m.isValid());
  const Coord c = w.quotient->getProperty<LayoutProperty>("viewLayout")->getNodeValue(m);
  const Size s = sizes->getNodeValue(m);
  const Coord corner1 = w.viewGraphWidget->worldToWidget(c - Coord(s[0] / 2, s[1] / 2, 0));
  const Coord corner2 = w.viewGraphWidget->worldToWidget(c + Coord(s[0] / 2, s[1] / 2, 0));
  const QRect box = QRect(QPoint(int(std::min(corner1[0], corner2[0])), int(std::min(corner1[1], corner2[1]))),
                          QPoint(int(std::max(corner1[0], corner2[0])), int(std::max(corner1[1], corner2[1]))))
                        .adjusted(2, 2, -2, -2);
  ASSERT_GT(box.width() * box.height(), 400);

  // The commonest colour inside the box, other than the background: the meta-node's own fill.
  QImage before = w.viewGraphWidget->grabFramebuffer();
  std::map<QRgb, int> histogram;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      ++histogram[before.pixel(x, y) & 0xffffff];
  histogram.erase(0xffffff);
  ASSERT_FALSE(histogram.empty());
  QRgb fill = histogram.begin()->first;
  for (const auto &[colour, count] : histogram)
    if (count > histogram[fill])
      fill = colour;
  const int fillBefore = countColour(before, box, fill);

  w.selectNode();
  w.click(m);
  QTest::mouseClick(w.openClusterButton, Qt::LeftButton);
  ASSERT_EQ(w.stackOfStates->size(), 1u);
  EXPECT_FALSE(w.quotient->hasNode(m));
  QImage opened = w.viewGraphWidget->grabFramebuffer();
  EXPECT_LT(countColour(opened, box, fill), fillBefore / 4) << "the box is gone";
  // The inner drawing shows inside the former box: pixels of neither the background nor the fill.
  int innerPixels = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      const QRgb p = opened.pixel(x, y) & 0xffffff;
      innerPixels += p != 0xffffff && p != fill;
    }
  EXPECT_GT(innerPixels, 20);

  QTest::mouseClick(w.groupClusterButton, Qt::LeftButton);
  EXPECT_TRUE(w.stackOfStates->empty());
  EXPECT_TRUE(w.quotient->hasNode(m));
  QImage regrouped = w.viewGraphWidget->grabFramebuffer();
  EXPECT_GT(countColour(regrouped, box, fill), fillBefore / 2) << "the box is back";
}


// --- Regroup gives the drawing back -----------------------------------------------------------

/// Every meta-node of the drawing with the meta-node whose inside holds it (the invalid node at
/// the top level), top level first. Meta-nodes rather than graphs: a regroup replaces insides.
std::vector<std::pair<node, node>> allMetaNodes(drawn::Window &w) {
  std::vector<std::pair<node, node>> out;
  std::vector<std::pair<Graph *, node>> levels{{w.quotient, node()}};
  for (size_t i = 0; i < levels.size(); ++i)
    for (node v : drain(levels[i].first->getAllNodes()))
      if (Graph *inside = w.inner(v)) {
        out.push_back({levels[i].second, v});
        levels.push_back({inside, v});
      }
  return out;
}

/// The view's frame after Unselect, as a person sees it.
QImage frameAfterUnselect(drawn::Window &w) {
  w.unselect();
  // The emptied line edit and compounds table settle the window's layout first.
  QTest::qWait(300);
  w.viewGraphWidget->draw();
  return w.viewGraphWidget->grabFramebuffer();
}

struct RegroupCase {
  const char *name;
  QString model;
  /// The meta-nodes opened with real clicks, then regrouped: those of these pathways' names,
  /// and as many more of the largest that can be clicked.
  std::vector<std::string> pathways;
  size_t largest;
};
void PrintTo(const RegroupCase &c, std::ostream *os) { *os << c.name; }

class RegroupGivesTheDrawingBack : public ::testing::TestWithParam<RegroupCase> {};

// Regroup once put the meta-node and its edges back at the end of the graph's orders, so that
// its edges were drawn over their neighbours' (3,765 pixels of iJO1366's view after "Transport,
// Inner Membrane"), and left its inside in the box's frame (squashed in depth, stretched where
// the box's proportions differ from the inside's).
TEST_P(RegroupGivesTheDrawingBack, ThroughTheButtonsAndForEveryMetaNode) {
  const RegroupCase &c = GetParam();
  drawn::Window w;
  ASSERT_TRUE(w.showNow());
  w.open(c.model);
  w.drawNetworkNow();
  ASSERT_NE(w.quotient, nullptr);
  ASSERT_EQ(w.graph, w.quotient);
  // The tables and the panel change the splitters' sizes as they fill: the view keeps one size,
  // so that frames compare.
  w.viewGraphWidget->setFixedSize(w.viewGraphWidget->size());

  // A person's way: select the meta-node, Ungroup, ..., Regroup as often, Unselect.
  std::vector<node> picked, pickable = w.pickableNodes(true);
  StringProperty *names = w.quotient->getProperty<StringProperty>("name");
  for (const std::string &pathway : c.pathways)
    for (node v : pickable)
      if (names->getNodeValue(v) == pathway)
        picked.push_back(v);
  ASSERT_EQ(picked.size(), c.pathways.size());
  SizeProperty *sizes = w.quotient->getProperty<SizeProperty>("viewSize");
  std::stable_sort(pickable.begin(), pickable.end(), [&](node a, node b) {
    const Size sa = sizes->getNodeValue(a), sb = sizes->getNodeValue(b);
    return double(sa[0]) * sa[1] > double(sb[0]) * sb[1];
  });
  ASSERT_GE(pickable.size(), c.largest);
  picked.insert(picked.end(), pickable.begin(), pickable.begin() + long(c.largest));
  w.selectNode();
  for (node m : picked)
    w.click(m);
  const QImage before = frameAfterUnselect(w);
  const Facts factsBefore = drawnFacts(w.quotient);
  for (node m : picked) {
    w.click(m);
    QTest::mouseClick(w.openClusterButton, Qt::LeftButton);
    ASSERT_FALSE(w.quotient->hasNode(m));
  }
  for (size_t i = 0; i < picked.size(); ++i)
    QTest::mouseClick(w.groupClusterButton, Qt::LeftButton);
  ASSERT_TRUE(w.stackOfStates->empty());
  const QImage after = frameAfterUnselect(w);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(drawn::differingPixels(before, after), 0);
  for (const std::string &d : differences(factsBefore, drawnFacts(w.quotient)))
    ADD_FAILURE() << d;

  // Every meta-node, at the top level and inside others: the same drawing after each.
  const Facts facts = drawnFacts(w.quotient);
  for (const auto &[above, m] : allMetaNodes(w)) {
    SCOPED_TRACE("meta-node " + std::to_string(m.id) + (above.isValid() ? " inside" : " at the top level"));
    w.graph = above.isValid() ? w.inner(above) : w.quotient;
    BooleanProperty *selection = w.graph->getProperty<BooleanProperty>("viewSelection");
    selection->setNodeValue(m, true);
    w.ungroup();
    ASSERT_EQ(w.stackOfStates->size(), 1u);
    w.regroup();
    selection->setNodeValue(m, false);
    w.graph = w.quotient;
    const Facts after = drawnFacts(w.quotient);
    const std::vector<std::string> found = differences(facts, after);
    for (const std::string &d : found)
      ADD_FAILURE() << d;
    if (!found.empty())
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    GroupDrawn, RegroupGivesTheDrawingBack,
    ::testing::Values(RegroupCase{"Textbook", drawn::textbook, {}, 2},
                      RegroupCase{"iJO1366", OBX_TEST_DATA "/sbml/iJO1366_ecoli_L2v1.xml",
                                  {"Transport, Inner Membrane"}, 0}),
    [](const ::testing::TestParamInfo<RegroupCase> &info) { return std::string(info.param.name); });

} // namespace
