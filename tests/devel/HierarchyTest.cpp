// The main window's hierarchy of meta-levels (the tree, its maps and labels), the nearest common
// ancestor read off two labels, and the edge highlighting through the hierarchy, on drawings made
// by hand with createMetaNode.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "IteratorTools.h"
#include "NcaLabel.h"
#include "RandomTrees.h"
#include "Skarel.h"
#include <ombrix/BooleanProperty.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/MetaNode.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>
#include <ombrix/TreeTest.h>

using namespace obx;

namespace {

const unsigned none = static_cast<unsigned>(-1);

/// A network with named nodes and edges and a quotient graph whose meta-nodes are made by hand.
/// The network holds "viewMetaGraph", "viewSelection" and "viewSize", so that every level shares
/// them, as in a drawing; edges start at the size a cleared selection gives them.
struct HandDrawing {
  std::unique_ptr<Graph> network{newGraph()};
  Graph *quotient = nullptr;
  GraphProperty *metaGraphs = network->getLocalProperty<GraphProperty>("viewMetaGraph");
  BooleanProperty *selection = network->getLocalProperty<BooleanProperty>("viewSelection");
  SizeProperty *sizes = network->getLocalProperty<SizeProperty>("viewSize");
  std::map<std::string, node> nodes;
  std::map<std::string, edge> edges;

  HandDrawing(const std::vector<std::string> &names, const std::vector<std::pair<std::string, std::string>> &joins) {
    for (const std::string &name : names)
      nodes[name] = network->addNode();
    for (const auto &j : joins)
      edges[j.first + j.second] = network->addEdge(nodes.at(j.first), nodes.at(j.second));
    sizes->setAllEdgeValue(Size(0.1f, 0.1f, 8));
    quotient = newCloneSubGraph(network.get(), "quotientgraph");
  }
  /// Groups the named nodes of g into the meta-node `name`.
  node group(Graph *g, const std::string &name, const std::vector<std::string> &members) {
    std::set<node> set;
    for (const std::string &m : members)
      set.insert(nodes.at(m));
    node meta = createMetaNode(g, set);
    EXPECT_TRUE(meta.isValid()) << name;
    nodes[name] = meta;
    return meta;
  }
  Graph *inner(const std::string &meta) { return metaGraphs->getNodeValue(nodes.at(meta)); }
  /// The edge of g between the two named nodes, either way.
  edge between(Graph *g, const std::string &a, const std::string &b) {
    edge e = g->findEdge(nodes.at(a), nodes.at(b));
    return e.isValid() ? e : g->findEdge(nodes.at(b), nodes.at(a));
  }
  void clearSelection() {
    selection->setAllEdgeValue(false);
    sizes->setAllEdgeValue(Size(0.1f, 0.1f, 8));
  }
  /// The edges selected anywhere, each checked to be widened as well.
  std::set<edge> highlighted() {
    std::set<edge> out;
    for (edge e : drain(network->getAllEdges())) {
      const bool on = selection->getEdgeValue(e);
      EXPECT_EQ(sizes->getEdgeValue(e), on ? Size(5, 5, 8) : Size(0.1f, 0.1f, 8)) << "edge " << e.id;
      if (on)
        out.insert(e);
    }
    return out;
  }
};

/// The drawing of the highlighting cases. Top level: u1, u2 (joined; u1 with a loop and an edge
/// to h, which is not drawn), M1 {a, b, b2}, M2 {c}, M3 {d, M' {e, f}}.
struct NestedDrawing : HandDrawing {
  NestedDrawing()
      : HandDrawing({"u1", "u2", "a", "b", "b2", "c", "d", "e", "f", "h"},
                    {{"u1", "u2"}, {"u1", "u1"}, {"u1", "h"}, {"a", "c"}, {"b", "c"}, {"a", "b"}, {"d", "e"},
                     {"e", "f"}}) {
    quotient->delNode(nodes["h"]);
    group(quotient, "M1", {"a", "b", "b2"});
    group(quotient, "M2", {"c"});
    group(quotient, "M3", {"d", "e", "f"});
    group(inner("M3"), "M'", {"e", "f"});
  }
};

/// Every tree node but the root stands for a drawing node held by the graph of its parent's level
/// (the quotient graph under the root, else the sub-graph of the meta-node the parent stands
/// for), and invertMap leads back to it. Answers the number of tree nodes checked.
unsigned expectTreeMatchesDrawing(Skarel &w) {
  EXPECT_TRUE(TreeTest::isTree(w.hierarchy));
  auto *metaGraphs = dynamic_cast<GraphProperty *>(w.quotient->getRootGraph()->getProperty("viewMetaGraph"));
  unsigned count = 0;
  for (node t : drain(w.hierarchy->getAllNodes())) {
    if (t == w.root)
      continue;
    ++count;
    const node n(w.map.get(t.id));
    const node parent = w.hierarchy->getInNeighbour(t, 1);
    Graph *level = parent == w.root ? w.quotient : metaGraphs->getNodeValue(node(w.map.get(parent.id)));
    EXPECT_TRUE(level != nullptr && level->hasNode(n)) << "tree node " << t.id;
    EXPECT_EQ(w.invertMap.get(n.id), t.id);
  }
  return count;
}

TEST(Hierarchy, QuotientWithoutMetaNodesGivesOneLevelInItsNodeOrder) {
  HandDrawing d({"p0", "p1", "p2", "p3"}, {{"p0", "p1"}, {"p2", "p3"}});
  // A quotient graph whose node order is not the network's.
  d.network->removeSubGraph(d.quotient);
  d.quotient = newSubGraph(d.network.get(), "quotientgraph");
  for (const char *name : {"p2", "p0", "p3", "p1"})
    d.quotient->addExistingNode(d.nodes[name]);
  Skarel w;
  w.quotient = d.quotient;
  w.buildTreeHierarchy();
  ASSERT_NE(w.hierarchy, nullptr);
  ASSERT_NE(w.ncaProxy, nullptr);
  ASSERT_NE(w.depthProxy, nullptr);
  EXPECT_EQ(w.delimiter, ".");
  EXPECT_EQ(w.hierarchy->nbNodes(), 5u);
  EXPECT_EQ(w.ncaProxy->getNodeValue(w.root), "1");
  EXPECT_EQ(w.depthProxy->getNodeValue(w.root), 0);
  const std::vector<std::pair<const char *, const char *>> expected = {
      {"p2", "2"}, {"p0", "1.1.1"}, {"p3", "1.2.1"}, {"p1", "1.3.1"}};
  std::vector<node> treeNodes;
  for (const auto &[name, label] : expected) {
    const node t(w.invertMap.get(d.nodes[name].id));
    ASSERT_TRUE(w.hierarchy->hasNode(t)) << name;
    EXPECT_EQ(w.ncaProxy->getNodeValue(t), label) << name;
    EXPECT_EQ(w.depthProxy->getNodeValue(t), 1) << name;
    EXPECT_EQ(w.getNodeFromLabel(label), t);
    treeNodes.push_back(t);
  }
  EXPECT_EQ(drain(w.hierarchy->getOutNeighbours(w.root)), treeNodes);
  for (node s : treeNodes) {
    for (node t : treeNodes) {
      if (s != t) {
        EXPECT_EQ(w.getNcaLabel(s, t), "1");
      }
    }
  }
  EXPECT_EQ(expectTreeMatchesDrawing(w), 4u);
}

TEST(Hierarchy, NestedMetaNodesGiveDeeperLevelsAndCompleteMaps) {
  NestedDrawing d;
  Skarel w;
  w.quotient = d.quotient;
  w.buildTreeHierarchy();
  ASSERT_NE(w.depthProxy, nullptr);
  // Quotient: u1 u2 M1 M2 M3; M1: a b b2; M2: c; M3: d M'; M': e f.
  EXPECT_EQ(expectTreeMatchesDrawing(w), 13u);
  const std::map<std::string, double> depth = {{"u1", 1}, {"M1", 1}, {"a", 2}, {"c", 2},  {"M3", 1},
                                               {"d", 2},  {"M'", 2}, {"e", 3}, {"f", 3}};
  for (const auto &[name, level] : depth)
    EXPECT_EQ(w.depthProxy->getNodeValue(node(w.invertMap.get(d.nodes[name].id))), level) << name;
  EXPECT_EQ(w.invertMap.get(d.nodes["h"].id), none); // not drawn
  EXPECT_EQ(w.map.get(w.root.id), w.root.id);
  const node e(w.invertMap.get(d.nodes["e"].id)), f(w.invertMap.get(d.nodes["f"].id)),
      m3(w.invertMap.get(d.nodes["M3"].id)), dd(w.invertMap.get(d.nodes["d"].id));
  EXPECT_EQ(w.getNodeFromLabel(w.getNcaLabel(e, f)), node(w.invertMap.get(d.nodes["M'"].id)));
  EXPECT_EQ(w.getNodeFromLabel(w.getNcaLabel(e, dd)), m3);

  // A new drawing replaces the tree; labels of the old tree that no longer occur name nothing.
  std::set<std::string> oldLabels;
  for (node t : drain(w.hierarchy->getAllNodes()))
    oldLabels.insert(w.ncaProxy->getNodeValue(t));
  HandDrawing small({"x", "y"}, {{"x", "y"}});
  w.quotient = small.quotient;
  w.buildTreeHierarchy();
  EXPECT_EQ(w.hierarchy->nbNodes(), 3u);
  EXPECT_EQ(expectTreeMatchesDrawing(w), 2u);
  std::set<std::string> newLabels;
  for (node t : drain(w.hierarchy->getAllNodes()))
    newLabels.insert(w.ncaProxy->getNodeValue(t));
  for (const std::string &label : oldLabels)
    EXPECT_EQ(w.labelsToNode.count(label), newLabels.count(label)) << label;
  EXPECT_EQ(w.labelsToNode.size(), newLabels.size());
  EXPECT_EQ(w.getNodeFromLabel("2"), node(w.invertMap.get(small.nodes["x"].id)));
}

TEST(Hierarchy, BrokenTreesAndLoopingMetaNodesAreRefusedOrCut) {
  {
    // Before any drawing: no tree to label.
    Skarel w;
    testing::internal::CaptureStderr();
    w.initDist();
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "void Skarel::initDist() : selection must be a directed rooted tree\n"),
              std::string::npos);
    EXPECT_EQ(w.ncaProxy, nullptr);
    EXPECT_EQ(w.delimiter, "");
    EXPECT_EQ(w.getNcaLabel(node(0), node(1)), "");
  }
  NestedDrawing d;
  Skarel w;
  w.quotient = d.quotient;
  w.buildTreeHierarchy();
  StringProperty *labels = w.ncaProxy;
  ASSERT_NE(labels, nullptr);
  const node e(w.invertMap.get(d.nodes["e"].id)), a(w.invertMap.get(d.nodes["a"].id));
  const std::string labelOfE = labels->getNodeValue(e);
  // A second parent for e: no longer a tree. The previous labels stay in force.
  w.hierarchy->addEdge(a, e);
  testing::internal::CaptureStderr();
  w.initDist();
  EXPECT_NE(testing::internal::GetCapturedStderr().find(
                "void Skarel::initDist() : selection must be a directed rooted tree\n"),
            std::string::npos);
  EXPECT_EQ(w.ncaProxy, labels);
  EXPECT_EQ(w.ncaProxy->getNodeValue(e), labelOfE);
  EXPECT_EQ(w.delimiter, ".");

  // A meta-node whose sub-graph is the graph that holds it stays a leaf instead of looping.
  d.metaGraphs->setNodeValue(d.nodes["M2"], d.quotient);
  w.buildTreeHierarchy();
  EXPECT_EQ(w.hierarchy->nbNodes(), 1u + 5u + 3u + 2u + 2u);
  EXPECT_EQ(w.hierarchy->outDegree(node(w.invertMap.get(d.nodes["M2"].id))), 0u);
}

TEST(Hierarchy, NcaOfLabelsReadsTheHeavyPathRule) {
  const struct {
    const char *a, *b, *nca;
  } cases[] = {
      {"3", "1.1.1", "1"},       // a1 and b of the r/a/a1/a2/b/c tree: the root
      {"2.1.1", "3", "2"},       // a2 and a1: a
      {"1.1.1", "1.2.1", "1"},   // b and c part at a light rank: r
      {"2.1.1", "2", "2"},       // a2 and a: a is a prefix
      {"2", "2.1.1", "2"},       //   either way round
      {"1.2.1", "1.2.1", "1.2.1"}, // a node with itself
      {"10", "9", "9"},          // heavy positions compare as numbers
      {"1.1.9", "1.1.10", "1.1.9"},
      {"1.3.12.1.4", "1.3.12.2.1", "1.3.12"},
      {"1.3.12.1.4", "1.3.7", "1.3.7"},
      {"07", "7", "7"},          // equal numbers: the second label's entry
      {"7", "07", "07"},
      {"", "1", ""},             // no label
      {"1", "", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ncaOfLabels(c.a, c.b, "."), c.nca) << c.a << " with " << c.b;
}

TEST(Hierarchy, NcaLabelOfEveryPairIsTheAncestorFoundByWalkingParents) {
  Skarel w;
  std::mt19937 rng(3109);
  for (int round = 0; round < 300; ++round) {
    // A hand-made tree in the window's place (its labelling is all that is used here).
    std::unique_ptr<Graph> old(w.hierarchy);
    delete w.ncaProxy;
    delete w.depthProxy;
    w.ncaProxy = nullptr;
    w.depthProxy = nullptr;
    old.reset();
    w.hierarchy = newGraph();
    trees::ShuffledTree t = trees::addRandomTree(w.hierarchy, 1 + rng() % 60, rng);
    w.root = t.root;
    w.initDist();
    ASSERT_NE(w.ncaProxy, nullptr);
    ASSERT_EQ(w.depthProxy->getNodeValue(t.root), 0);
    for (int pair = 0; pair < 40; ++pair) {
      const node a = t.nodes[rng() % t.nodes.size()], b = t.nodes[rng() % t.nodes.size()];
      ASSERT_EQ(w.getNodeFromLabel(w.getNcaLabel(a, b)), trees::walkNca(t, a, b))
          << w.ncaProxy->getNodeValue(a) << " with " << w.ncaProxy->getNodeValue(b);
    }
    EXPECT_EQ(w.getNcaLabel(t.nodes[0], node(t.nodes.size() + 5)), ""); // outside the tree
  }
}

struct HighlightCase {
  const char *name;
  std::vector<std::string> listed;
  std::vector<std::pair<std::string, std::vector<std::string>>> expected; // level graph, edge ends
};

TEST(Highlight, EdgeAtTheLevelWhereTwoListedNodesPart) {
  NestedDrawing d;
  Skarel w;
  w.quotient = d.quotient;
  w.buildTreeHierarchy();
  const HighlightCase cases[] = {
      {"both in the quotient graph", {"u1", "u2"}, {{"", {"u1", "u2"}}}},
      {"in two top-level meta-nodes", {"a", "c"}, {{"", {"M1", "M2"}}}},
      {"many pairs, one quotient edge", {"c", "a", "b"}, {{"", {"M1", "M2"}}, {"M1", {"a", "b"}}}},
      {"beside a nested meta-node", {"d", "e"}, {{"M3", {"d", "M'"}}}},
      {"edge found the other way", {"e", "d"}, {{"M3", {"d", "M'"}}}},
      {"deepest level", {"f", "e"}, {{"M'", {"e", "f"}}}},
      {"not joined, though their meta-nodes are", {"b2", "c"}, {}},
      {"not joined at all", {"u2", "c", "f"}, {}},
      {"a node with itself (it has a loop)", {"u1", "u1"}, {}},
      {"empty list", {}, {}},
      {"one node", {"u1"}, {}},
      {"a node outside the hierarchy", {"u1", "h"}, {}},
  };
  for (const HighlightCase &c : cases) {
    SCOPED_TRACE(c.name);
    d.clearSelection();
    std::vector<node> listed;
    for (const std::string &name : c.listed)
      listed.push_back(d.nodes.at(name));
    w.edgesSel(listed);
    std::set<edge> expected;
    for (const auto &[level, ends] : c.expected) {
      Graph *g = level.empty() ? d.quotient : d.inner(level);
      const edge e = d.between(g, ends[0], ends[1]);
      ASSERT_TRUE(e.isValid());
      expected.insert(e);
    }
    EXPECT_EQ(d.highlighted(), expected);
  }
  // Nodes of another graph (identifiers the network never gave) and a list without a drawing.
  d.clearSelection();
  w.edgesSel({d.nodes["u1"], node(100000), node(none - 1)});
  EXPECT_TRUE(d.highlighted().empty());
  Skarel undrawn;
  undrawn.edgesSel({d.nodes["u1"], d.nodes["u2"]});
  EXPECT_TRUE(d.highlighted().empty());
}

TEST(Highlight, FollowsTheNodesASelectionHolds) {
  NestedDrawing d;
  Skarel w;
  w.quotient = d.quotient;
  w.buildTreeHierarchy();
  for (const char *name : {"a", "c", "d", "e"})
    d.selection->setNodeValue(d.nodes[name], true);
  w.updateEdgeSelection(d.quotient);
  EXPECT_EQ(d.highlighted(), (std::set<edge>{d.between(d.quotient, "M1", "M2"), d.between(d.inner("M3"), "d", "M'")}));
  w.updateEdgeSelection(nullptr); // nothing to follow
}

TEST(Highlight, WheelStepsThroughThePathwaysOfAPickedNode) {
  std::unique_ptr<Graph> input(newGraph());
  std::vector<node> n;
  for (int i = 0; i < 5; ++i)
    n.push_back(input->addNode());
  const std::vector<std::pair<std::string, std::vector<int>>> made = {
      {"glycolysis", {3, 0, 1}}, {"TCA cycle", {1, 4}}, {"", {1}}};
  std::vector<Graph *> pathways;
  for (const auto &[name, members] : made) {
    Graph *p = name.empty() ? input->createSubGraph() : newSubGraph(input.get(), name); // one without a name
    for (int i : members)
      p->addExistingNode(n[i]);
    pathways.push_back(p);
  }
  Skarel w;
  w.getNodesToHighlight(); // no pathway: nothing changes
  EXPECT_TRUE(w.node_to_highlight.empty());
  EXPECT_EQ(w.currentPath, 0u);

  w.pathways = pathways;
  const int expected[] = {0, 1, 2, 0};
  for (int step = 0; step < 4; ++step) {
    w.getNodesToHighlight();
    const int k = expected[step];
    EXPECT_EQ(w.node_to_highlight, drain(pathways[k]->getAllNodes())) << "step " << step;
    EXPECT_EQ(w.pathwayslineEdit->text().toStdString(), made[k].first) << "step " << step;
    EXPECT_EQ(w.currentPath, unsigned(k + 1));
  }
  w.currentPath = 9; // past the end: back to the first
  w.getNodesToHighlight();
  EXPECT_EQ(w.pathwayslineEdit->text().toStdString(), "glycolysis");
}

} // namespace
