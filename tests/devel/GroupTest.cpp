// Opening a meta-node in place and closing it again (ungroup and regroup with the undo stack):
// on hand-made drawings for the exact cases, and on the drawn textbook model for the invariants
// of the tree of meta-levels and one end-to-end run with real clicks.
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <algorithm>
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

TEST(Group, AFlatInsideIsPlacedWithoutDividingByZero) {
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
}

// --- On the drawn textbook model --------------------------------------------------------------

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
  auto nodes = drain(w.quotient->getAllNodes());
  auto edges = drain(w.quotient->getAllEdges());
  const std::set<node> nodesBefore(nodes.begin(), nodes.end());
  const std::set<edge> edgesBefore(edges.begin(), edges.end());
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
  nodes = drain(w.quotient->getAllNodes());
  edges = drain(w.quotient->getAllEdges());
  EXPECT_EQ(std::set<node>(nodes.begin(), nodes.end()), nodesBefore);
  EXPECT_EQ(std::set<edge>(edges.begin(), edges.end()), edgesBefore);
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

} // namespace
