// "Tree Map (Shneiderman)" and "Squarified Tree Map": rooted trees as nested rectangles.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <ombrix/DrawingTools.h>
#include <ombrix/ForEach.h>

#include "TreeLayoutBench.h"

using namespace obx;
using namespace treebench;

namespace {

// Layout names handed to the bench's run. The random test below compares layout pointers against
// these same constants, so each name needs this single definition.
const char *const SLICE = "Tree Map (Shneiderman)";
const char *const SQUARIFIED = "Squarified Tree Map";

// One table row for a layout. Index i of nodes and sizes matches the bench's i-th created node,
// and sizes must be at least as long as nodes.
struct MapCase {
  const char *name;
  // Builds the tree, its weights in "viewMetric" and the parameters.
  std::function<void(TreeBench &, DoubleProperty *, DataSet &)> setUp;
  std::vector<Coord> nodes; // expected centres, in creation order
  std::vector<Size> sizes;  // expected sizes
};

// Each case gets a fresh bench and parameter set, so no case sees another's graph. A failed run,
// or a node count that differs from the expected list, ends the whole function through ASSERT;
// that also keeps the indexing of nodes and sizes in range. Otherwise every centre and every
// width, height and depth is compared within 1e-3, and each failure is tagged with the layout, the
// case and the node index.
void runCases(const char *layout, const std::vector<MapCase> &cases) {
  for (const MapCase &c : cases) {
    SCOPED_TRACE(std::string(layout) + ": " + c.name);
    TreeBench t;
    DataSet ds;
    c.setUp(t, t.graph->getLocalProperty<DoubleProperty>("viewMetric"), ds);
    ASSERT_TRUE(t.run(layout, &ds)) << t.message;
    // A successful run must also leave the bench's message empty.
    EXPECT_EQ(t.message, "");
    ASSERT_EQ(t.nodes.size(), c.nodes.size());
    for (size_t i = 0; i < c.nodes.size(); ++i) {
      expectNear(t.at(i), c.nodes[i], 1e-3, "node " + std::to_string(i));
      const Size s = t.sizes->getNodeValue(t.nodes[i]);
      EXPECT_NEAR(s.getW(), c.sizes[i].getW(), 1e-3) << "node " << i;
      EXPECT_NEAR(s.getH(), c.sizes[i].getH(), 1e-3) << "node " << i;
      EXPECT_NEAR(s.getD(), c.sizes[i].getD(), 1e-3) << "node " << i;
    }
  }
}

// In the slice cut the root fills 1024 by 1024 at z 1, and z grows by 4 per level. Children share
// their parent's rectangle less a margin of 1 on the low x and y sides: the root's children are
// cut along x, the next level along y. With two equal leaves the free strip runs from 1 to 1024,
// which is 1023 wide, so each leaf gets 511.5, centred at 1 + 255.75 = 256.75 and 512.5 + 255.75 =
// 768.25.
TEST(TreeMapShneiderman, Cases) {
  runCases(SLICE,
           {
               {"one node", [](TreeBench &t, DoubleProperty *, DataSet &) { t.addNode(); }, {Coord(512, 512, 1)},
                {Size(1024, 1024, 1)}},
               {"two equal leaves, cut along x with a margin of 1 on the low sides",
                [](TreeBench &t, DoubleProperty *, DataSet &) { t.addStar(2); },
                {Coord(512, 512, 1), Coord(256.75f, 512.5f, 5), Coord(768.25f, 512.5f, 5)},
                {Size(1024, 1024, 1), Size(511.5f, 1023, 1), Size(511.5f, 1023, 1)}},
               {"weights 3 and 1",
                [](TreeBench &t, DoubleProperty *w, DataSet &) {
                  t.addStar(2);
                  // 3 of 4 parts of 1023 is 767.25, centred at 1 + 383.625 = 384.625. The last
                  // part, 255.75, runs from 768.25 to 1024 and is centred at 896.125.
                  w->setNodeValue(t.nodes[1], 3);
                  w->setNodeValue(t.nodes[2], 1);
                },
                {Coord(512, 512, 1), Coord(384.625f, 512.5f, 5), Coord(896.125f, 512.5f, 5)},
                {Size(1024, 1024, 1), Size(767.25f, 1023, 1), Size(255.75f, 1023, 1)}},
               {"grandchildren cut along y",
                [](TreeBench &t, DoubleProperty *, DataSet &) {
                  // a spans 1 to 1024 on both axes. Its children lose 1 more on the low sides,
                  // spanning 2 to 1024 (1022 wide), and halve the y range into 511 each, centred
                  // at 2 + 255.5 = 257.5 and 513 + 255.5 = 768.5.
                  node a = t.addChild(t.addNode());
                  t.addChild(a);
                  t.addChild(a);
                },
                {Coord(512, 512, 1), Coord(512.5f, 512.5f, 5), Coord(513, 257.5f, 9), Coord(513, 768.5f, 9)},
                {Size(1024, 1024, 1), Size(1023, 1023, 1), Size(1022, 511, 1), Size(1022, 511, 1)}},
               {"a value of 0, a negative one and one that is not a number each weigh 1",
                [](TreeBench &t, DoubleProperty *w, DataSet &) {
                  // Three weights of 1 split 1023 into 341 each, with centres at 1 + 170.5 =
                  // 171.5, 512.5 and 853.5.
                  t.addStar(3);
                  w->setNodeValue(t.nodes[1], 0);
                  w->setNodeValue(t.nodes[2], -5);
                  w->setNodeValue(t.nodes[3], NAN);
                },
                {Coord(512, 512, 1), Coord(171.5f, 512.5f, 5), Coord(512.5f, 512.5f, 5), Coord(853.5f, 512.5f, 5)},
                {Size(1024, 1024, 1), Size(341, 1023, 1), Size(341, 1023, 1), Size(341, 1023, 1)}},
           });
}

// The squarified root is 1024 times "Aspect Ratio" wide and 1024 high at z 0. Its children lie at
// z 300 and grandchildren at z 450, all with a depth of 0.
TEST(SquarifiedTreeMap, Cases) {
  runCases(SQUARIFIED,
           {
               {"one node", [](TreeBench &t, DoubleProperty *, DataSet &) { t.addNode(); }, {Coord(512, 512, 0)},
                {Size(1024, 1024, 0)}},
               {"one leaf takes the whole rectangle, at z 300",
                [](TreeBench &t, DoubleProperty *, DataSet &) { t.addStar(1); },
                {Coord(512, 512, 0), Coord(512, 512, 300)},
                {Size(1024, 1024, 0), Size(1024, 1024, 0)}},
               {"two equal leaves stacked along y",
                [](TreeBench &t, DoubleProperty *, DataSet &) { t.addStar(2); },
                {Coord(512, 512, 0), Coord(512, 256, 300), Coord(512, 768, 300)},
                {Size(1024, 1024, 0), Size(1024, 512, 0), Size(1024, 512, 0)}},
               {"\"Aspect Ratio\" 2: side by side in a 2048 x 1024 rectangle",
                [](TreeBench &t, DoubleProperty *, DataSet &ds) {
                  // Ratio 2 makes the root 2048 wide, so two equal leaves fit as two 1024 by 1024
                  // squares side by side instead of being stacked.
                  t.addStar(2);
                  ds.set("Aspect Ratio", 2.0f);
                },
                {Coord(1024, 512, 0), Coord(512, 512, 300), Coord(1536, 512, 300)},
                {Size(2048, 1024, 0), Size(1024, 1024, 0), Size(1024, 1024, 0)}},
               {"\"Aspect Ratio\" 0: every row takes its first item and ends",
                [](TreeBench &t, DoubleProperty *, DataSet &ds) {
                  // With ratio 0 the root is 0 wide, so each child is a 0-wide strip of 1024 / 3
                  // stacked along y, centred at 1024 / 6, 512 and 5 · 1024 / 6.
                  t.addStar(3);
                  ds.set("Aspect Ratio", 0.0f);
                },
                {Coord(0, 512, 0), Coord(0, 1024.f / 6, 300), Coord(0, 512, 300), Coord(0, 5 * 1024.f / 6, 300)},
                {Size(0, 1024, 0), Size(0, 1024.f / 3, 0), Size(0, 1024.f / 3, 0), Size(0, 1024.f / 3, 0)}},
               {"an \"Aspect Ratio\" that is not a finite number counts as 1",
                [](TreeBench &t, DoubleProperty *, DataSet &ds) {
                  // The expected drawing equals the default two-equal-leaves case, which is what a
                  // ratio of 1 gives.
                  t.addStar(2);
                  ds.set("Aspect Ratio", std::nanf(""));
                },
                {Coord(512, 512, 0), Coord(512, 256, 300), Coord(512, 768, 300)},
                {Size(1024, 1024, 0), Size(1024, 512, 0), Size(1024, 512, 0)}},
               {"heaviest first; a weight of 0 or not a number weighs 1",
                [](TreeBench &t, DoubleProperty *w, DataSet &) {
                  t.addStar(3);
                  w->setNodeValue(t.nodes[1], 0);
                  w->setNodeValue(t.nodes[2], 2);
                  w->setNodeValue(t.nodes[3], NAN);
                },
                // Weights 1, 2, 1 of 4: the 2 first, alone in the lower half; then the two 1s side
                // by side in the upper half.
                {Coord(512, 512, 0), Coord(256, 768, 300), Coord(512, 256, 300), Coord(768, 768, 300)},
                {Size(1024, 1024, 0), Size(512, 512, 0), Size(1024, 512, 0), Size(512, 512, 0)}},
               {"with \"Texture?\" each bordered level keeps its frame free",
                [](TreeBench &t, DoubleProperty *, DataSet &ds) {
                  // This is a chain of three: the child loses the root's border on both sides
                  // (1024 - 20 = 1004), and the grandchild loses its parent's on both sides of
                  // that.
                  t.addChild(t.addChild(t.addNode()));
                  ds.set("Texture?", true);
                },
                // Root border 20 / 2 = 10, the next level's 20 / 3.
                {Coord(512, 512, 0), Coord(512, 512, 300), Coord(512, 512, 450)},
                {Size(1024, 1024, 0), Size(1004, 1004, 0), Size(1004 - 40.f / 3, 1004 - 40.f / 3, 0)}},
           });
}

// With "Texture?" set, every node ends with glyph id 101 in the graph's "viewShape", the root
// included.
TEST(SquarifiedTreeMap, TextureGivesEveryNodeGlyph101) {
  TreeBench t;
  t.addStar(3);
  DataSet ds;
  ds.set("Texture?", true);
  ASSERT_TRUE(t.run(SQUARIFIED, &ds));
  IntegerProperty *shapes = t.graph->getLocalProperty<IntegerProperty>("viewShape");
  for (node n : t.nodes)
    EXPECT_EQ(shapes->getNodeValue(n), 101);
}

// Without "Texture?" the glyph ids are only read: a sub-graph without its own "viewShape" does
// not get one (which would hide its parent's glyphs from the view).
TEST(SquarifiedTreeMap, WithoutTextureNoViewShapeIsMadeOnASubGraph) {
  TreeBench t;
  t.addStar(2);
  // The glyph ids live on the root graph only; the clone sees them through inheritance.
  t.graph->getLocalProperty<IntegerProperty>("viewShape")->setAllNodeValue(101);
  Graph *sub = newCloneSubGraph(t.graph, "tree");
  ASSERT_TRUE(t.run(SQUARIFIED, nullptr, sub));
  EXPECT_FALSE(sub->hasLocalProperty("viewShape"));
  // The inherited glyph has a border: the leaves share the root's rectangle less 10 each side.
  EXPECT_EQ(sub->getLocalProperty<SizeProperty>("viewSize")->getNodeValue(t.nodes[1]), Size(1004, 502, 0));
}

// Each case combines faults and expects the message of the one checked first. A null measure is
// refused before the graph is found not to be a tree, and the tree check comes before the sign of
// the values.
TEST(SquarifiedTreeMap, RefusesInOrder) {
  struct Refusal {
    const char *name;
    std::function<void(TreeBench &, DataSet &)> setUp;
    const char *message;
  };
  const std::vector<Refusal> cases = {
      {"a null measure, even on a graph that is no tree",
       [](TreeBench &t, DataSet &ds) {
         node a = t.addNode();
         t.graph->addEdge(a, a);
         // The entry is an explicit null pointer typed as a DoubleProperty, stored under
         // "property".
         ds.set("property", static_cast<DoubleProperty *>(nullptr));
       },
       "Metric is not valid"},
      {"a \"property\" of another class", [](TreeBench &t, DataSet &ds) {
         t.addStar(2);
         ds.set("property", t.graph->getLocalProperty<IntegerProperty>("weights"));
       },
       "Metric is not valid"},
      {"a \"viewMetric\" of another class and no \"property\"", [](TreeBench &t, DataSet &) {
         t.addStar(2);
         // Creating an IntegerProperty named "viewMetric" is the whole setup: the default measure
         // then has the wrong class.
         t.graph->getLocalProperty<IntegerProperty>("viewMetric");
       },
       "Metric is not valid"},
      {"a cycle with a negative value", [](TreeBench &t, DataSet &) {
         node a = t.addNode(), b = t.addChild(a);
         t.graph->addEdge(b, a);
         t.graph->getLocalProperty<DoubleProperty>("viewMetric")->setNodeValue(a, -1);
       },
       "The Graph must be a Tree"},
      {"a negative value on an inner node of the measure named by \"property\"",
       [](TreeBench &t, DataSet &ds) {
         t.addStar(2);
         DoubleProperty *m = t.graph->getLocalProperty<DoubleProperty>("weights");
         // Only the root, an inner node, gets -0.5; the leaves keep the property's default.
         m->setNodeValue(t.nodes[0], -0.5);
         ds.set("property", m);
       },
       "Graph's nodes must have positive metric"},
      {"a ratio whose width of 1024 times it overflows", [](TreeBench &t, DataSet &ds) {
         t.addStar(2);
         // 3e38 times the 1024 width exceeds the float maximum of about 3.4e38.
         ds.set("Aspect Ratio", 3e38f);
       },
       "\"Aspect Ratio\" is too large for a finite drawing of this graph, got 3e+38"},
  };
  for (const Refusal &c : cases) {
    SCOPED_TRACE(c.name);
    TreeBench t;
    DataSet ds;
    c.setUp(t, ds);
    EXPECT_FALSE(t.run(SQUARIFIED, &ds));
    EXPECT_EQ(t.message, c.message);
  }
  // The bench's shared refusal checks then run for both layouts.
  expectRefusals(SQUARIFIED);
  expectRefusals(SLICE);
}

struct Box {
  double x0, y0, x1, y1;
};

// The corners come from the centre and half the size on each axis. For the first two-leaf slice
// case this gives x0 = 256.75 - 255.75 = 1 and x1 = 512.5.
Box boxOf(const TreeBench &t, node n) {
  const Coord c = t.layout->getNodeValue(n);
  const Size s = t.sizes->getNodeValue(n);
  return {c.getX() - s.getW() / 2.0, c.getY() - s.getH() / 2.0, c.getX() + s.getW() / 2.0, c.getY() + s.getH() / 2.0};
}

// On seeded random trees with random positive weights: every child's rectangle lies inside its
// parent's (less the border the parent keeps), siblings do not overlap, and in the squarified map
// every leaf's area is its share of the root's.
TEST(TreeMaps, RandomTreesNestWithoutOverlap) {
  // A fixed seed keeps every round reproducible. In each of the 200 rounds, each layout draws its
  // own tree of 1 to 50 nodes.
  std::mt19937 rng(143);
  for (int round = 0; round < 200; ++round) {
    for (const char *layout : {SLICE, SQUARIFIED}) {
      SCOPED_TRACE(std::string(layout) + ", tree " + std::to_string(round));
      TreeBench t;
      const trees::ShuffledTree shape = randomTree(t, 1 + rng() % 50, rng);
      DoubleProperty *w = t.graph->getLocalProperty<DoubleProperty>("viewMetric");
      std::uniform_real_distribution<double> weight(0.1, 10);
      // The total sums leaf weights only, since the leaf-area check divides the root's area among
      // the leaves.
      double total = 0;
      for (node n : shape.nodes) {
        w->setNodeValue(n, weight(rng));
        if (t.graph->outDegree(n) == 0)
          total += w->getNodeValue(n);
      }
      // Texture applies only to the squarified map, on odd rounds. The pointer comparison holds
      // because layout takes its values from the two constants.
      const bool texture = layout == SQUARIFIED && round % 2 == 1;
      DataSet ds;
      ds.set("Texture?", texture);
      ASSERT_TRUE(t.run(layout, &ds));
      const double eps = 1e-2;
      std::vector<node> stack{shape.root};
      // The vector is indexed by node id, so it relies on ids staying below the node count. The
      // root is level 1 and each child one more, and that level feeds the border size.
      std::vector<int> level(shape.parent.size(), 1);
      while (!stack.empty()) {
        node n = stack.back();
        stack.pop_back();
        Box inner = boxOf(t, n);
        // With texture, the parent's box first shrinks on every side by the border
        // evaluateBorderSize returns for its level and size.
        if (texture) {
          RectangleArea area(0, 0, inner.x1 - inner.x0, inner.y1 - inner.y0);
          const double b = evaluateBorderSize(level[n.id], area, 0);
          inner = {inner.x0 + b, inner.y0 + b, inner.x1 - b, inner.y1 - b};
        }
        const std::vector<node> children = childrenOf(t.graph, n);
        for (size_t a = 0; a < children.size(); ++a) {
          const Box ca = boxOf(t, children[a]);
          ASSERT_TRUE(ca.x0 >= inner.x0 - eps && ca.y0 >= inner.y0 - eps && ca.x1 <= inner.x1 + eps &&
                      ca.y1 <= inner.y1 + eps)
              << "child " << children[a].id << " of " << n.id;
          for (size_t b = a + 1; b < children.size(); ++b) {
            const Box cb = boxOf(t, children[b]);
            // Two boxes are disjoint when their overlap on x or on y is at most eps; a positive
            // overlap on both axes means they share area.
            const double overlapX = std::min(ca.x1, cb.x1) - std::max(ca.x0, cb.x0);
            const double overlapY = std::min(ca.y1, cb.y1) - std::max(ca.y0, cb.y0);
            ASSERT_TRUE(overlapX <= eps || overlapY <= eps) << children[a].id << " and " << children[b].id;
          }
          level[children[a].id] = level[n.id] + 1;
          stack.push_back(children[a]);
        }
        // Only the untextured squarified map is checked, because borders take area. The leaf's
        // area over 1024² must equal its weight over the leaf total; for example, weight 2 of 8
        // needs 262144.
        if (layout == SQUARIFIED && !texture && children.empty()) {
          const Box b = boxOf(t, n);
          const double share = (b.x1 - b.x0) * (b.y1 - b.y0) / (1024.0 * 1024.0);
          ASSERT_NEAR(share, w->getNodeValue(n) / total, 1e-3) << "leaf " << n.id;
        }
      }
    }
  }
}


// Strips narrower than the margin of 1: a chain loses 1 of width and height at every depth, and the
// children of a root with 2,000 children get strips about 0.5 wide. Every rectangle keeps a
// non-negative size and stays inside its parent's; the rectangles of at least 1 by 1 are those of
// the plain cut (the root's children here, and the chain's first 1,024 depths).
TEST(TreeMapShneiderman, NarrowStripsStayInsideTheirParent) {
  struct Shape {
    const char *name;
    std::function<void(TreeBench &)> build;
  };
  const std::vector<Shape> shapes = {
      {"chain of 2,100 nodes", [](TreeBench &t) { t.addPath(2100); }},
      {"root with 2,000 one-child children",
       [](TreeBench &t) {
         node r = t.addNode();
         for (int i = 0; i < 2000; ++i)
           t.addChild(t.addChild(r));
       }},
  };
  for (const Shape &shape : shapes) {
    SCOPED_TRACE(shape.name);
    TreeBench t;
    shape.build(t);
    // The run uses no parameters, so the defaults apply.
    ASSERT_TRUE(t.run(SLICE));
    const double eps = 1e-3;
    node n;
    // Every node, not only the root, is checked for a non-negative size and for holding each
    // child's box within 1e-3.
    forEach(n, t.graph->getAllNodes()) {
      const Size s = t.sizes->getNodeValue(n);
      ASSERT_TRUE(s.getW() >= 0 && s.getH() >= 0) << "node " << n.id << ": " << s.getW() << " x " << s.getH();
      const Box outer = boxOf(t, n);
      for (node c : childrenOf(t.graph, n)) {
        const Box inner = boxOf(t, c);
        ASSERT_TRUE(inner.x0 >= outer.x0 - eps && inner.y0 >= outer.y0 - eps && inner.x1 <= outer.x1 + eps &&
                    inner.y1 <= outer.y1 + eps)
            << "child " << c.id << " of " << n.id;
      }
    }
  }
  // The plain cut where there is room: the chain's node at depth d is 1024 - d wide and high,
  // down to 0 at depth 1024, and stays 0 below.
  TreeBench chain;
  chain.addPath(2100);
  ASSERT_TRUE(chain.run(SLICE));
  // For example, depth 1000 gives 24 and 1023 gives 1, while 1024 and 2099 both give 0.
  for (int depth : {1000, 1023, 1024, 2099}) {
    const Size s = chain.sizes->getNodeValue(chain.nodes[depth]);
    EXPECT_FLOAT_EQ(s.getW(), std::max(0, 1024 - depth)) << depth;
    EXPECT_FLOAT_EQ(s.getH(), std::max(0, 1024 - depth)) << depth;
  }
}

} // namespace
