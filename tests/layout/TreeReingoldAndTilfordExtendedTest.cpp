/*
 * Tests the "Hierarchical Tree (R-T Extended)" layout through a local TreeBench that owns a graph
 * with layout, size and integer length properties and runs the plug-in into the layout. A table of
 * small trees compares exact node coordinates and edge bends, and checks that sizes come back
 * unchanged and that no "bounding circle sizes" property is left. Further tests check that
 * refusals leave the layout untouched, that an empty graph writes nothing, and that a user's
 * property or edges outside a laid-out sub-graph survive. layOutAndCheck derives bands, gaps,
 * centring, packing and bends from parent indices, and is fed random trees and 100,000-node paths
 * and caterpillars.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <ombrix/ombrix.h>

#include "IteratorTools.h"
#include "TreeLayoutBench.h"

using namespace obx;

namespace {

const char *const RT = "Hierarchical Tree (R-T Extended)";
// vertical() passes these spacings, and layOutAndCheck builds its expected values from the same
// constants, so the two stay in step.
const float LAYER_SPACING = 64, NODE_SPACING = 18;

// A graph with its layout, sizes and edge lengths, and runs of the plug-in on them.
struct TreeBench {
  // The members initialise in declaration order, so the graph exists before the three properties
  // are fetched from it; the destructor deletes the graph.
  Graph *graph = newGraph();
  LayoutProperty *layout = graph->getLocalProperty<LayoutProperty>("viewLayout");
  SizeProperty *sizes = graph->getLocalProperty<SizeProperty>("viewSize");
  IntegerProperty *lengths = graph->getLocalProperty<IntegerProperty>("lengths");
  std::string message;

  ~TreeBench() { delete graph; }

  bool runLayout(DataSet *ds) {
    // The sentinel lets the empty-message checks show that the run itself wrote the message.
    message = "untouched";
    // A null set leaves the plug-in on its presets, which the horizontal cases below rely on.
    return graph->computeProperty(RT, layout, message, nullptr, ds);
  }
  // The parameters the hierarchical drawings pass, with the presets' spacings.
  DataSet vertical() {
    DataSet ds;
    ds.set("nodeSize", sizes);
    ds.set("layer spacing", LAYER_SPACING);
    ds.set("node spacing", NODE_SPACING);
    ds.set("orientation", StringCollection("vertical;horizontal;"));
    ds.set("ortogonal", false);
    return ds;
  }
  node addNode(float w = 1, float h = 1) {
    node n = graph->addNode();
    sizes->setNodeValue(n, Size(w, h, 1));
    return n;
  }
  // The edge from the parent gets the given length in "lengths", which is read only when a case
  // passes it as "edgeLength".
  node addChild(node parent, float w = 1, float h = 1, int length = 1) {
    node n = addNode(w, h);
    lengths->setEdgeValue(graph->addEdge(parent, n), length);
    return n;
  }
};

typedef std::vector<Coord> Bends;

struct LayoutCase {
  const char *name;
  // Builds the tree and its parameters; clearing withParameters runs on the presets.
  std::function<void(TreeBench &, DataSet &, bool &withParameters)> setUp;
  std::vector<Coord> nodes; // expected coordinates in node order
  std::vector<Bends> edges; // expected bends in edge order
};

// One child directly under a 1 x 1 root: both bends sit at x 0 on the root band's lower edge, y
// -1.
const Bends vertical1 = {Coord(0, -1, 0), Coord(0, -1, 0)};
// With 1 x 1 nodes the leaves at ±9.5 leave 9 - (-9) = 18 between their boxes. Band 1 starts at 1
// + 64 = 65, so its centres lie at -65.5.
const std::vector<Coord> rootAndTwoLeaves = {Coord(0, -0.5, 0), Coord(-9.5, -65.5, 0), Coord(9.5, -65.5, 0)};
const std::vector<Bends> rootAndTwoLeavesBends = {{Coord(0, -1, 0), Coord(-9.5, -1, 0)},
                                                  {Coord(0, -1, 0), Coord(9.5, -1, 0)}};
// The preset drawing grows along +x, with leaves at y ±9.5 and bends at x 1, the far edge of the
// root's band.
const std::vector<Coord> rootAndTwoLeavesTurned = {Coord(0.5, 0, 0), Coord(65.5, -9.5, 0), Coord(65.5, 9.5, 0)};
const std::vector<Bends> rootAndTwoLeavesTurnedBends = {{Coord(1, 0, 0), Coord(1, -9.5, 0)},
                                                        {Coord(1, 0, 0), Coord(1, 9.5, 0)}};

void rootWithTwoLeaves(TreeBench &t) {
  node r = t.addNode();
  t.addChild(r);
  t.addChild(r);
}

TEST(TreeReingoldAndTilfordExtended, EdgeCases) {
  const std::vector<LayoutCase> cases = {
      {"one node, vertical, centred on its band",
       [](TreeBench &t, DataSet &ds, bool &) {
         t.addNode(3, 4);
         // A lone 3 x 4 node is centred half its height down its band, at -2.
         ds = t.vertical();
       },
       {Coord(0, -2, 0)},
       {}},
      {"one node, horizontal preset",
       [](TreeBench &t, DataSet &, bool &with) {
         // The presets turn the drawing, so the same node is centred half its width along x, at
         // 1.5.
         t.addNode(3, 4);
         with = false;
       },
       {Coord(1.5, 0, 0)},
       {}},
      {"root and two leaves, vertical, orthogonal",
       [](TreeBench &t, DataSet &ds, bool &) {
         rootWithTwoLeaves(t);
         ds = t.vertical();
       },
       rootAndTwoLeaves, rootAndTwoLeavesBends},
      {"root and two leaves, horizontal preset, sizes restored",
       [](TreeBench &t, DataSet &, bool &with) {
         rootWithTwoLeaves(t);
         with = false;
       },
       rootAndTwoLeavesTurned, rootAndTwoLeavesTurnedBends},
      {"horizontal with unequal sides: the tree grows along +x, sizes restored",
       [](TreeBench &t, DataSet &ds, bool &) {
         node r = t.addNode(4, 2);
         t.addChild(r, 10, 6);
         ds.set("orientation", StringCollection("horizontal;"));
       },
       // Turned, a node is as tall as it is wide: the root's band is 4 deep, the child's 10.
       {Coord(2, 0, 0), Coord(73, 0, 0)},
       {{Coord(4, 0, 0), Coord(4, 0, 0)}}},
      {"unequal leaf widths: parent over the span, not over the centres",
       [](TreeBench &t, DataSet &ds, bool &) {
         // The 2-wide leaf spans -13 to -11 and the 6-wide leaf 7 to 13, 18 apart. The span -13 to
         // 13 centres the parent at 0, whereas the mean of the centres would give -1.
         node r = t.addNode();
         t.addChild(r, 2, 1);
         t.addChild(r, 6, 1);
         ds = t.vertical();
         ds.set("orthogonal", false);
       },
       {Coord(0, -0.5, 0), Coord(-12, -65.5, 0), Coord(10, -65.5, 0)},
       {{}, {}}},
      {"edge of length 3 crosses two empty bands",
       [](TreeBench &t, DataSet &ds, bool &) {
         // Levels 1 and 2 are empty with height 0: band tops fall at 65, 129 and 193, so the child
         // sits at -193.5, and the bends sit at -129, the bottom of band 2.
         t.addChild(t.addNode(), 1, 1, 3);
         ds = t.vertical();
         ds.set("use length", true);
         ds.set("edgeLength", t.lengths);
       },
       {Coord(0, -0.5, 0), Coord(0, -193.5, 0)},
       {{Coord(0, -129, 0), Coord(0, -129, 0)}}},
      {"a long edge keeps its child's width free on the levels it crosses",
       [](TreeBench &t, DataSet &ds, bool &) {
         // The length-2 child sits on level 2 at -9.5 and the grandchild at 9.5. Band 2 starts at
         // 65 + 1 + 64 = 130.
         node r = t.addNode();
         t.addChild(r, 1, 1, 2);
         t.addChild(t.addChild(r, 1, 1, 1), 1, 1, 1);
         ds = t.vertical();
         ds.set("use length", true);
         ds.set("edgeLength", t.lengths);
         ds.set("orthogonal", false);
       },
       {Coord(0, -0.5, 0), Coord(-9.5, -130.5, 0), Coord(9.5, -65.5, 0), Coord(9.5, -130.5, 0)},
       {{}, {}, {}}},
      {"an edge of length 1000: empty bands of height 0, one spacing each",
       [](TreeBench &t, DataSet &ds, bool &) {
         // Band 2 starts at 130 and each empty band adds 64, so band 1000 starts at 130 + 998 · 64
         // = 64002. Its bends sit at the bottom of band 999, 130 + 997 · 64 = 63938.
         node r = t.addNode();
         t.addChild(r, 1, 1, 1000);
         t.addChild(r, 1, 1, 1);
         ds = t.vertical();
         ds.set("use length", true);
         ds.set("edgeLength", t.lengths);
       },
       {Coord(0, -0.5, 0), Coord(-9.5, -64002.5, 0), Coord(9.5, -65.5, 0)},
       {{Coord(0, -63938, 0), Coord(-9.5, -63938, 0)}, {Coord(0, -1, 0), Coord(9.5, -1, 0)}}},
      {"lengths below 1 count as 1",
       [](TreeBench &t, DataSet &ds, bool &) {
         node r = t.addNode();
         // Lengths 0 and -2 both become 1, which gives the plain root-and-two-leaves drawing.
         t.addChild(r, 1, 1, 0);
         t.addChild(r, 1, 1, -2);
         ds = t.vertical();
         ds.set("use length", true);
         ds.set("edgeLength", t.lengths);
       },
       rootAndTwoLeaves, rootAndTwoLeavesBends},
      {"use length with a null length property: every length is 1",
       [](TreeBench &t, DataSet &ds, bool &) {
         t.addChild(t.addNode(), 1, 1, 3);
         ds = t.vertical();
         ds.set("use length", true);
         ds.set("edgeLength", static_cast<IntegerProperty *>(nullptr));
       },
       {Coord(0, -0.5, 0), Coord(0, -65.5, 0)},
       {vertical1}},
      {"use length without a length property: every length is 1",
       [](TreeBench &t, DataSet &ds, bool &) {
         t.addChild(t.addNode(), 1, 1, 3);
         ds = t.vertical();
         ds.set("use length", true);
       },
       {Coord(0, -0.5, 0), Coord(0, -65.5, 0)},
       {vertical1}},
      {"bounding circles: a 3 x 4 node counts as a 5 x 5 square",
       [](TreeBench &t, DataSet &ds, bool &) {
         // A 3 x 4 node's diagonal is 5, giving a 5 x 5 box. The root centres at -2.5, band 1
         // starts at 5 + 64 = 69, and the leaves at ±11.5 leave 18 between their 5-wide boxes.
         node r = t.addNode(3, 4);
         t.addChild(r, 3, 4);
         t.addChild(r, 3, 4);
         ds = t.vertical();
         ds.set("bounding circles", true);
       },
       {Coord(0, -2.5, 0), Coord(-11.5, -71.5, 0), Coord(11.5, -71.5, 0)},
       {{Coord(0, -5, 0), Coord(-11.5, -5, 0)}, {Coord(0, -5, 0), Coord(11.5, -5, 0)}}},
      {"only \"orthogonal\" false removes the bends",
       [](TreeBench &t, DataSet &ds, bool &) {
         t.addChild(t.addNode());
         ds = t.vertical();
         ds.set("orthogonal", false);
       },
       {Coord(0, -0.5, 0), Coord(0, -65.5, 0)},
       {{}}},
      {"an orientation other than \"horizontal\" draws vertically",
       [](TreeBench &t, DataSet &ds, bool &) {
         t.addChild(t.addNode());
         ds = t.vertical();
         ds.set("orientation", StringCollection("diagonal;"));
       },
       {Coord(0, -0.5, 0), Coord(0, -65.5, 0)},
       {vertical1}},
      {"wrongly typed entries count as absent",
       [](TreeBench &t, DataSet &ds, bool &) {
         rootWithTwoLeaves(t);
         // Each of these mistyped entries is ignored, so the run falls back on its presets and
         // matches the turned drawing.
         ds.set("layer spacing", 10.0); // a double, not a float
         ds.set("node spacing", 2);     // an int
         ds.set("orthogonal", std::string("false"));
         ds.set("orientation", std::string("vertical")); // a text, not a collection
         ds.set("nodeSize", t.lengths);                  // not a size property
       },
       rootAndTwoLeavesTurned, rootAndTwoLeavesTurnedBends},
  };
  for (const LayoutCase &c : cases) {
    SCOPED_TRACE(c.name);
    TreeBench t;
    DataSet ds;
    bool withParameters = true;
    c.setUp(t, ds, withParameters);
    // The sizes are recorded before the run so the check below can show any horizontal swap of
    // width and height is undone.
    std::vector<Size> before;
    node n;
    forEach(n, t.graph->getAllNodes()) before.push_back(t.sizes->getNodeValue(n));
    // A cleared flag runs with no set, so the presets apply.
    ASSERT_TRUE(t.runLayout(withParameters ? &ds : nullptr));
    EXPECT_EQ(t.message, "");
    size_t i = 0;
    forEach(n, t.graph->getAllNodes()) {
      // The ASSERT keeps the index into the expected list in range; the count check after the loop
      // catches too few nodes.
      ASSERT_LT(i, c.nodes.size());
      EXPECT_EQ(t.layout->getNodeValue(n), c.nodes[i]) << "node " << i;
      EXPECT_EQ(t.sizes->getNodeValue(n), before[i]) << "size of node " << i;
      ++i;
    }
    EXPECT_EQ(i, c.nodes.size());
    i = 0;
    edge e;
    forEach(e, t.graph->getAllEdges()) {
      ASSERT_LT(i, c.edges.size());
      EXPECT_EQ(t.layout->getEdgeValue(e), c.edges[i]) << "edge " << i;
      ++i;
    }
    // A temporary property the run may use for bounding circles must not remain on the graph.
    EXPECT_FALSE(t.graph->hasProperty("bounding circle sizes"));
  }
}

TEST(TreeReingoldAndTilfordExtended, RefusesWhatIsNotATreeAndWritesNothing) {
  // The bench header supplies the shared non-tree shapes; a self-loop on a root that also has a
  // child is added here.
  auto cases = treebench::nonTrees<TreeBench>();
  cases.push_back({"loop on the root", [](TreeBench &t) {
                     node a = t.addNode();
                     t.addChild(a);
                     t.graph->addEdge(a, a);
                   }});
  for (const auto &c : cases) {
    SCOPED_TRACE(c.first);
    TreeBench t;
    c.second(t);
    treebench::expectRefusedUntouched(t, [](TreeBench &b) {
      DataSet ds = b.vertical();
      return b.runLayout(&ds);
    });
  }
}

TEST(TreeReingoldAndTilfordExtended, RefusesASpacingNoFiniteDrawingCanUse) {
  // A root with two children at edge length 2^30: with "use length" the deepest level is 2^30,
  // and a layer spacing of 1e30 lined up over it leaves the float range; without, it stays.
  struct Case {
    const char *name;
    const char *parameter;
    float value;
    bool useLength;
    std::string refusal; // empty: accepted
  };
  const std::vector<Case> cases{
      {"not a number", "layer spacing", std::nanf(""), false, "\"layer spacing\" must be a finite number, got nan"},
      {"infinite", "node spacing", -HUGE_VALF, false, "\"node spacing\" must be a finite number, got -inf"},
      {"overflowing", "node spacing", 3e38f, false,
       "\"node spacing\" is too large for a finite drawing of this graph, got 3e+38"},
      {"large, over two levels", "layer spacing", 1e30f, false, ""},
      {"large, over the levels of the edge lengths", "layer spacing", 1e30f, true,
       "\"layer spacing\" is too large for a finite drawing of this graph, got 1e+30"},
      {"negative", "layer spacing", -1, true, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TreeBench t;
    node r = t.addNode();
    t.addChild(r, 1, 1, 1 << 30);
    t.addChild(r, 1, 1, 1 << 30);
    // The marker position lets a refusal be shown to write nothing.
    t.layout->setAllNodeValue(Coord(7, 7, 7));
    DataSet ds = t.vertical();
    ds.set("edgeLength", t.lengths);
    ds.set("use length", c.useLength);
    // The value is stored as a float, the type the plug-in reads; mistyped entries count as
    // absent.
    ds.set(c.parameter, c.value);
    const bool accepted = t.runLayout(&ds);
    if (!c.refusal.empty()) {
      EXPECT_FALSE(accepted);
      EXPECT_EQ(t.message, c.refusal);
      EXPECT_EQ(t.layout->getNodeValue(r), Coord(7, 7, 7));
      continue;
    }
    ASSERT_TRUE(accepted) << t.message;
    // Accepted runs must give finite coordinates even with a spacing of 1e30 or -1.
    for (node n : drain(t.graph->getAllNodes())) {
      const Coord p = t.layout->getNodeValue(n);
      EXPECT_TRUE(std::isfinite(p.getX()) && std::isfinite(p.getY()));
    }
  }
}

TEST(TreeReingoldAndTilfordExtended, RefusesAViewSizeOfAnotherKindUnlessSizesAreGiven) {
  // A "viewSize" that holds no sizes gives the run none to read: refused, naming it, the result
  // and the graph's properties as they were; sizes given in the set are read instead.
  for (const bool sizesGiven : {false, true}) {
    SCOPED_TRACE(sizesGiven ? "sizes given" : "no sizes given");
    std::unique_ptr<Graph> g(newGraph());
    const node root = g->addNode();
    g->addEdge(root, g->addNode());
    g->addEdge(root, g->addNode());
    // "viewSize" is created as a DoubleProperty. The size and layout properties passed to the run
    // are separate objects built on the graph.
    g->getLocalProperty<DoubleProperty>("viewSize");
    SizeProperty sizes(g.get());
    sizes.setAllNodeValue(Size(1, 1, 1));
    LayoutProperty layout(g.get());
    layout.setAllNodeValue(Coord(7, 7, 7));
    DataSet ds;
    if (sizesGiven)
      ds.set("nodeSize", &sizes);
    // The names of the local properties are recorded so the run can be shown to add and remove
    // none.
    const std::vector<std::string> properties = drain(g->getLocalProperties());
    std::string message;
    const bool accepted = g->computeProperty(RT, &layout, message, nullptr, &ds);
    EXPECT_EQ(drain(g->getLocalProperties()), properties);
    if (sizesGiven) {
      EXPECT_TRUE(accepted) << message;
      EXPECT_NE(layout.getNodeValue(root), Coord(7, 7, 7));
      continue;
    }
    EXPECT_FALSE(accepted);
    EXPECT_EQ(message, "The graph's \"viewSize\" is not a SizeProperty");
    EXPECT_EQ(layout.getNodeValue(root), Coord(7, 7, 7));
  }
}

TEST(TreeReingoldAndTilfordExtended, EmptyGraphIsAcceptedAndNothingIsWritten) {
  TreeBench t;
  const Bends marker = {Coord(7, 7, 7)};
  // On an empty graph this sets the edge default, which the check below reads back to show the run
  // wrote nothing.
  t.layout->setAllEdgeValue(marker);
  EXPECT_TRUE(t.runLayout(nullptr));
  EXPECT_EQ(t.layout->getEdgeDefaultValue(), marker);
}

TEST(TreeReingoldAndTilfordExtended, UsersBoundingCircleSizesPropertySurvives) {
  TreeBench t;
  node r = t.addNode(3, 4);
  t.addChild(r, 3, 4);
  // A user's property under the same name must keep its identity and values, and must not be read
  // as the circle sizes.
  SizeProperty *own = t.graph->getLocalProperty<SizeProperty>("bounding circle sizes");
  own->setNodeValue(r, Size(9, 8, 7));
  DataSet ds = t.vertical();
  ds.set("bounding circles", true);
  ASSERT_TRUE(t.runLayout(&ds));
  ASSERT_TRUE(t.graph->hasLocalProperty("bounding circle sizes"));
  EXPECT_EQ(t.graph->getLocalProperty<SizeProperty>("bounding circle sizes"), own);
  EXPECT_EQ(own->getNodeValue(r), Size(9, 8, 7));
  EXPECT_EQ(t.layout->getNodeValue(r), Coord(0, -2.5, 0)); // 5 x 5, not 9 x 8
}

TEST(TreeReingoldAndTilfordExtended, AncestorsLayoutKeepsBendsOutsideTheTree) {
  TreeBench t;
  node r = t.addNode();
  node c = t.addChild(r);
  node other = t.addNode();
  // The edge into c from a node outside the tree carries marker bends that the run must leave
  // alone.
  edge outside = t.graph->addEdge(other, c);
  const Bends marker = {Coord(7, 7, 7)};
  t.layout->setEdgeValue(outside, marker);
  Graph *tree = newSubGraph(t.graph, "tree");
  tree->addExistingNode(r);
  tree->addExistingEdge(t.graph->getAnyEdge());
  DataSet ds = t.vertical();
  std::string message;
  // The run is made on the sub-graph, yet it writes into the root graph's layout property.
  ASSERT_TRUE(tree->computeProperty(RT, t.layout, message, nullptr, &ds));
  EXPECT_EQ(t.layout->getNodeValue(c), Coord(0, -65.5, 0));
  EXPECT_EQ(t.layout->getEdgeValue(outside), marker);
}

// Builds a tree from parent indices (parent[i] < i; the first node is the root) and checks the
// layout against the rules the drawing promises: every level a band as tall as its tallest node,
// bands "layer spacing" apart; in a band, neighbouring boxes at least "node spacing" apart; every
// parent centred over the span of its children's boxes; two bends per edge on the lower edge of
// the band above the child.
struct TreeShape {
  // parent[i] must be below i for i > 0; the value at index 0 is never read.
  std::vector<int> parent;
  std::vector<float> w, h;
  // The entry at index 0 is never read.
  std::vector<int> length; // edge into node i
};

// Builds the tree, lays it out with the vertical parameters and checks the drawing rules. ASSERT
// failures return only from this function, so callers must check HasFatalFailure.
void layOutAndCheck(const TreeShape &shape, bool useLength) {
  TreeBench t;
  const size_t n = shape.parent.size();
  std::vector<node> nodes;
  for (size_t i = 0; i < n; ++i) {
    node v = t.addNode(shape.w[i], shape.h[i]);
    nodes.push_back(v);
    if (i > 0)
      t.lengths->setEdgeValue(t.graph->addEdge(nodes[shape.parent[i]], v), shape.length[i]);
  }
  DataSet ds = t.vertical();
  ds.set("use length", useLength);
  ds.set("edgeLength", t.lengths);
  ASSERT_TRUE(t.runLayout(&ds));

  // A node's level is its parent's level plus the edge length when lengths are used, otherwise
  // plus 1.
  std::vector<long long> level(n, 0);
  std::vector<std::vector<int>> children(n);
  long long maxLevel = 0;
  for (size_t i = 1; i < n; ++i) {
    level[i] = level[shape.parent[i]] + (useLength ? shape.length[i] : 1);
    maxLevel = std::max(maxLevel, level[i]);
    children[shape.parent[i]].push_back(static_cast<int>(i));
  }
  // Bands with no node keep height 0, so an empty level takes only one layer spacing.
  std::vector<double> bandHeight(maxLevel + 1, 0), bandTop(maxLevel + 1, 0);
  for (size_t i = 0; i < n; ++i)
    bandHeight[level[i]] = std::max<double>(bandHeight[level[i]], shape.h[i]);
  for (long long l = 1; l <= maxLevel; ++l)
    bandTop[l] = bandTop[l - 1] + bandHeight[l - 1] + LAYER_SPACING;

  const double eps = 1e-3;
  std::vector<Coord> at(n);
  for (size_t i = 0; i < n; ++i) {
    at[i] = t.layout->getNodeValue(nodes[i]);
    ASSERT_TRUE(std::isfinite(at[i].getX()));
    // The expected centre lies half the band's height below the band's top, with y pointing down
    // as negative values.
    ASSERT_NEAR(at[i].getY(), -(bandTop[level[i]] + bandHeight[level[i]] / 2), eps) << "node " << i;
  }
  std::vector<std::vector<int>> byLevel(maxLevel + 1);
  for (size_t i = 0; i < n; ++i)
    byLevel[level[i]].push_back(static_cast<int>(i));
  for (std::vector<int> &band : byLevel) {
    // After sorting each band by x, every neighbouring pair's gap between box edges must be at
    // least the node spacing.
    std::sort(band.begin(), band.end(), [&](int a, int b) { return at[a].getX() < at[b].getX(); });
    for (size_t k = 1; k < band.size(); ++k) {
      int a = band[k - 1], b = band[k];
      double gap = (at[b].getX() - shape.w[b] / 2) - (at[a].getX() + shape.w[a] / 2);
      ASSERT_GE(gap, NODE_SPACING - eps) << "nodes " << a << " and " << b;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    if (children[i].empty())
      continue;
    int first = children[i].front(), last = children[i].back();
    // Children are taken in index order, so the first and last must be the leftmost and rightmost
    // for their outer box edges to bound the span.
    double span = ((at[first].getX() - shape.w[first] / 2) + (at[last].getX() + shape.w[last] / 2)) / 2;
    // The tolerance grows with the span's magnitude to allow for float rounding at large x.
    ASSERT_NEAR(at[i].getX(), span, eps * (1 + std::fabs(span))) << "parent " << i;
  }
  // Packed as closely as allowed: each subtree (but the first) of a parent touches, on some level,
  // its left siblings' subtrees at exactly the node spacing. Checked on small trees without edge
  // lengths (quadratic here).
  if (!useLength && n <= 200) {
    std::vector<std::vector<int>> below(n); // every node of i's subtree
    // Walking backwards works because every child has a larger index than its parent, so each
    // subtree is complete before it is merged into its parent's list.
    for (size_t i = n; i-- > 0;) {
      below[i].push_back(static_cast<int>(i));
      if (i > 0) {
        std::vector<int> &p = below[shape.parent[i]];
        p.insert(p.end(), below[i].begin(), below[i].end());
      }
    }
    for (size_t p = 0; p < n; ++p)
      for (size_t k = 1; k < children[p].size(); ++k) {
        // A level left at -1e30 holds no node of the left siblings' subtrees, so it is skipped
        // below.
        std::vector<double> rightOfLeft(maxLevel + 1, -1e30);
        for (size_t j = 0; j < k; ++j)
          for (int v : below[children[p][j]])
            rightOfLeft[level[v]] = std::max(rightOfLeft[level[v]], at[v].getX() + shape.w[v] / 2.0);
        double closest = 1e30;
        for (int v : below[children[p][k]])
          if (rightOfLeft[level[v]] > -1e30)
            closest = std::min(closest, at[v].getX() - shape.w[v] / 2.0 - rightOfLeft[level[v]]);
        // The smallest gap over the shared levels must equal the spacing, which shows the subtree
        // could not have been placed closer.
        ASSERT_NEAR(closest, NODE_SPACING, eps) << "child " << k << " of " << p;
      }
  }
  for (size_t i = 1; i < n; ++i) {
    edge e = t.graph->findEdge(nodes[shape.parent[i]], nodes[i]);
    const Bends &bends = t.layout->getEdgeValue(e);
    ASSERT_EQ(bends.size(), 2u);
    // The bends lie on the lower edge of the band just above the child. With edge lengths that
    // band may be an empty one rather than the parent's.
    double bottom = bandTop[level[i] - 1] + bandHeight[level[i] - 1];
    EXPECT_NEAR(bends[0].getY(), -bottom, eps);
    EXPECT_NEAR(bends[1].getY(), -bottom, eps);
    // The first bend is exactly under the parent and the second exactly over the child.
    EXPECT_EQ(bends[0].getX(), at[shape.parent[i]].getX());
    EXPECT_EQ(bends[1].getX(), at[i].getX());
  }
}

TEST(TreeReingoldAndTilfordExtended, RandomTreesKeepBandsSpacingAndCentring) {
  // A fixed seed gives 200 reproducible trees of 1 to 80 nodes, with sides between 0.5 and 40 and
  // edge lengths of 1 to 3.
  std::mt19937 random(20240610);
  for (int tree = 0; tree < 200; ++tree) {
    SCOPED_TRACE("tree " + std::to_string(tree));
    std::uniform_int_distribution<int> size(1, 80);
    const int n = size(random);
    // Every fourth tree is stringy (a parent among the last few nodes), the rest bushy.
    const bool stringy = tree % 4 == 0;
    TreeShape shape;
    std::uniform_real_distribution<float> side(0.5f, 40.f);
    std::uniform_int_distribution<int> len(1, 3);
    for (int i = 0; i < n; ++i) {
      int p = -1;
      if (i > 0) {
        int from = stringy ? std::max(0, i - 3) : 0;
        p = std::uniform_int_distribution<int>(from, i - 1)(random);
      }
      shape.parent.push_back(p);
      shape.w.push_back(side(random));
      shape.h.push_back(side(random));
      shape.length.push_back(len(random));
    }
    // Odd trees use the edge lengths, so every other stringy and bushy tree is checked both ways.
    layOutAndCheck(shape, tree % 2 == 1);
    // This stops the test at the first fatal failure inside layOutAndCheck, which ASSERT alone
    // would not do.
    if (HasFatalFailure())
      return;
  }
}

TEST(TreeReingoldAndTilfordExtended, LongPathAndCaterpillarsComplete) {
  const int n = 100000;
  TreeShape path;
  for (int i = 0; i < n; ++i) {
    // Each node's parent is the previous node, so the path is 100,000 levels deep.
    path.parent.push_back(i - 1);
    path.w.push_back(1);
    path.h.push_back(1);
    path.length.push_back(1);
  }
  layOutAndCheck(path, false);
  // A spine with one leaf per spine node, the leaf listed before or after the spine's next node
  // (the leaf first makes every merge hang a deep outline below a shallow one).
  for (bool leafFirst : {true, false}) {
    SCOPED_TRACE(leafFirst ? "leaf first" : "spine first");
    TreeShape caterpillar;
    caterpillar.parent.push_back(-1);
    int spine = 0;
    // The loop grows the caterpillar by two nodes per step from 1, ending at 99,999 nodes.
    while (static_cast<int>(caterpillar.parent.size()) + 2 <= n) {
      // The next spine node is the second of the pair when the leaf comes first, and the first
      // otherwise.
      const int next = static_cast<int>(caterpillar.parent.size()) + (leafFirst ? 1 : 0);
      caterpillar.parent.push_back(spine); // the leaf or the next spine node, then the other
      caterpillar.parent.push_back(spine);
      spine = next;
    }
    caterpillar.w.assign(caterpillar.parent.size(), 2);
    caterpillar.h.assign(caterpillar.parent.size(), 1);
    caterpillar.length.assign(caterpillar.parent.size(), 1);
    // With over 200 nodes the packing check is skipped; bands, gaps, centring and bends are still
    // checked.
    layOutAndCheck(caterpillar, false);
  }
}

} // namespace
