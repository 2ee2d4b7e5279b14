// "ImprovedWalker", "Dendrogram" and "Tree Leaf": level bands of a rooted tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <random>
#include <memory>
#include <thread>

#include <ombrix/Random.h>

#include "TreeLayoutBench.h"

using namespace obx;
using namespace treebench;

namespace {

const char *const WALKER = "ImprovedWalker";
const char *const DENDROGRAM = "Dendrogram";
const char *const LEAF = "Tree Leaf";
const char *const ORIENTATIONS = "up to down;down to up;right to left;left to right;";
typedef std::vector<Coord> Bends;
const Bends marker = {Coord(7, 7, 7)};

struct LayeredCase {
  const char *name;
  // Builds the tree and its parameters; clearing withParameters runs on a null parameter set.
  std::function<void(TreeBench &, DataSet &, bool &withParameters)> setUp;
  std::vector<Coord> nodes; // expected, in creation order
  std::vector<Bends> edges; // expected, in edge order (every edge starts with `marker`)
};

void runCases(const char *layout, const std::vector<LayeredCase> &cases) {
  for (const LayeredCase &c : cases) {
    SCOPED_TRACE(std::string(layout) + ": " + c.name);
    TreeBench t;
    DataSet ds;
    bool withParameters = true;
    c.setUp(t, ds, withParameters);
    t.layout->setAllEdgeValue(marker);
    ASSERT_TRUE(t.run(layout, withParameters ? &ds : nullptr));
    EXPECT_EQ(t.message, "");
    ASSERT_EQ(t.nodes.size(), c.nodes.size());
    for (size_t i = 0; i < c.nodes.size(); ++i)
      EXPECT_EQ(t.at(i), c.nodes[i]) << "node " << i;
    size_t i = 0;
    edge e;
    forEach(e, t.graph->getAllEdges()) {
      ASSERT_LT(i, c.edges.size());
      EXPECT_EQ(t.layout->getEdgeValue(e), c.edges[i]) << "edge " << i;
      ++i;
    }
  }
}

void rootWithTwoLeaves(TreeBench &t, float w = 1, float h = 1) {
  node r = t.addNode(w, h);
  t.addChild(r, w, h);
  t.addChild(r, w, h);
}

TEST(ImprovedWalker, Cases) {
  const std::vector<Coord> twoLeaves = {Coord(-1, -1, 0), Coord(0, -3, 0), Coord(-2, -3, 0)};
  runCases(WALKER,
           {
               {"one node of height 3: its band's middle", [](TreeBench &t, DataSet &, bool &) { t.addNode(2, 3); },
                {Coord(0, -2, 0)},
                {}},
               {"a root with two leaves on the presets: bends untouched",
                [](TreeBench &t, DataSet &, bool &with) {
                  rootWithTwoLeaves(t);
                  with = false;
                },
                twoLeaves,
                {marker, marker}},
               {"the same with \"Orthogonal\": two bends midway between the bands",
                [](TreeBench &t, DataSet &ds, bool &) {
                  rootWithTwoLeaves(t);
                  ds.set("Orthogonal", true);
                },
                twoLeaves,
                {{Coord(-1, -2, 0), Coord(0, -2, 0)}, {Coord(-1, -2, 0), Coord(-2, -2, 0)}}},
               {"a child straight under its parent keeps its bends",
                [](TreeBench &t, DataSet &ds, bool &) {
                  t.addChild(t.addNode());
                  ds.set("Orthogonal", true);
                },
                {Coord(0, -1, 0), Coord(0, -3, 0)},
                {marker}},
               {"left to right: siblings spaced on their real heights, depth along +x",
                [](TreeBench &t, DataSet &ds, bool &) {
                  rootWithTwoLeaves(t, 1, 3);
                  ds.set("Orientation", choice(ORIENTATIONS, 3));
                },
                {Coord(1, -2, 0), Coord(3, 0, 0), Coord(3, -4, 0)},
                {marker, marker}},
               {"an orientation index of 4 and wrongly typed entries give the presets",
                [](TreeBench &t, DataSet &ds, bool &) {
                  rootWithTwoLeaves(t);
                  StringCollection five("a;b;c;d;e;");
                  five.setCurrent(4u);
                  ds.set("Orientation", five);
                  ds.set("Orthogonal", 1);
                },
                twoLeaves,
                {marker, marker}},
               {"twelve levels: the level arrays grow and keep every height",
                [](TreeBench &t, DataSet &, bool &) {
                  node last = t.addNode(1, 1);
                  for (int d = 1; d < 12; ++d)
                    last = t.addChild(last, 1, static_cast<float>(d + 1));
                },
                [] {
                  std::vector<Coord> at;
                  float top = 0;
                  for (int d = 0; d < 12; ++d) {
                    at.emplace_back(0, -(top + (d + 2) * 0.5f), 0);
                    top += d + 2;
                  }
                  return at;
                }(),
                std::vector<Bends>(11, marker)},
           });
}

// "ImprovedWalker" tells a tree by its lists: the root in none, every other node in one, once,
// and every node reached from the root. Graphs that pass the count alone are refused too.
TEST(ImprovedWalker, RefusesWhatOnlyLooksLikeATree) {
  const std::vector<std::pair<const char *, std::function<void(TreeBench &)>>> cases = {
      {"a tree beside a cycle",
       [](TreeBench &t) {
         node r = t.addNode();
         t.addChild(r);
         node a = t.addNode(), b = t.addChild(a);
         t.graph->addEdge(b, a);
       }},
      {"a loop under the root",
       [](TreeBench &t) {
         node c = t.addChild(t.addNode());
         t.graph->addEdge(c, c);
       }},
      {"a child listed twice",
       [](TreeBench &t) {
         node r = t.addNode(), c = t.addChild(r);
         t.graph->addEdge(r, c);
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.first);
    TreeBench t;
    c.second(t);
    expectRefusedUntouched(t, [](TreeBench &b) { return b.run(WALKER); });
  }
}

// Runs on one thread pass their tables' room on to the next: a drawing must not depend on the
// runs before it, larger or smaller trees, or a refused graph whose listing stopped half-way.
TEST(ImprovedWalker, DrawingDoesNotDependOnEarlierRuns) {
  auto draw = [](unsigned n, unsigned seed) {
    TreeBench t;
    std::mt19937 rng(seed);
    randomTree(t, n, rng);
    std::vector<Coord> drawing;
    if (t.run(WALKER))
      for (node v : t.nodes)
        drawing.push_back(t.layout->getNodeValue(v));
    return drawing;
  };
  auto refuse = [] {
    TreeBench t;
    std::mt19937 rng(5);
    randomTree(t, 500, rng);
    t.graph->addEdge(t.nodes[7], t.nodes[3]); // a second parent, or a cycle
    return t.run(WALKER);
  };
  const std::vector<std::pair<unsigned, unsigned>> trees = {{3000, 1}, {40, 2}, {1, 3}, {700, 4}};
  // Each drawn first on a thread of its own, with no room passed on.
  std::vector<std::vector<Coord>> alone(trees.size());
  for (size_t i = 0; i < trees.size(); ++i)
    std::thread([&, i] { alone[i] = draw(trees[i].first, trees[i].second); }).join();
  for (size_t i = 0; i < trees.size(); ++i) {
    SCOPED_TRACE("tree " + std::to_string(i));
    ASSERT_EQ(alone[i].size(), trees[i].first);
    EXPECT_FALSE(refuse());
    EXPECT_EQ(draw(trees[i].first, trees[i].second), alone[i]);
  }
}

TEST(Dendrogram, Cases) {
  runCases(DENDROGRAM,
           {
               {"one node stays at y 0", [](TreeBench &t, DataSet &, bool &) { t.addNode(3, 3); },
                {Coord(-2, 0, 0)},
                {}},
               {"a root with two leaves and its bends",
                [](TreeBench &t, DataSet &, bool &with) {
                  rootWithTwoLeaves(t);
                  with = false;
                },
                {Coord(-2, 0, 0), Coord(-1, -3, 0), Coord(-3, -3, 0)},
                {{Coord(-2, -1.5f, 0), Coord(-1, -1.5f, 0)}, {Coord(-2, -1.5f, 0), Coord(-3, -1.5f, 0)}}},
               {"r, a, b, c: both leaves on the line at 6, only r's edges bent",
                [](TreeBench &t, DataSet &, bool &) {
                  node r = t.addNode();
                  t.addChild(r);
                  t.addChild(t.addChild(r));
                },
                {Coord(-2, 0, 0), Coord(-1, -6, 0), Coord(-3, -3, 0), Coord(-3, -6, 0)},
                {{Coord(-2, -1.5f, 0), Coord(-1, -1.5f, 0)}, {Coord(-2, -1.5f, 0), Coord(-3, -1.5f, 0)}, marker}},
               {"a root of width 5 pushes itself and its child to x 3",
                [](TreeBench &t, DataSet &, bool &) { t.addChild(t.addNode(5, 1)); },
                {Coord(-3, 0, 0), Coord(-3, -3, 0)},
                {marker}},
               {"right to left: leaves flush on a vertical line left of the root, spaced on their heights",
                [](TreeBench &t, DataSet &ds, bool &) {
                  node r = t.addNode(1, 1);
                  t.addChild(r, 1, 3);
                  t.addChild(t.addChild(r, 2, 1), 4, 1);
                  ds.set("Orientation", choice(ORIENTATIONS, 2));
                },
                // Oriented, widths being real heights: a at x 2, b and c at 5, r at 3.5; a lies 3
                // below r and c 8.5, then both leaves end on the line 10.5.
                {Coord(0, -3.5f, 0), Coord(-10, -2, 0), Coord(-3.5f, -5, 0), Coord(-8.5f, -5, 0)},
                {{Coord(-1.5f, -3.5f, 0), Coord(-1.5f, -2, 0)}, {Coord(-1.5f, -3.5f, 0), Coord(-1.5f, -5, 0)}, marker}},
           });
}

TEST(TreeLeaf, CasesAndSizes) {
  runCases(LEAF, {
                     {"one node", [](TreeBench &t, DataSet &, bool &) { t.addNode(); }, {Coord(2, 0, 0)}, {}},
                     {"two leaves", [](TreeBench &t, DataSet &, bool &) { t.addStar(2); },
                      {Coord(3, 0, 0), Coord(2, -2, 0), Coord(4, -2, 0)},
                      {marker, marker}},
                     {"three leaves", [](TreeBench &t, DataSet &, bool &) { t.addStar(3); },
                      {Coord(4, 0, 0), Coord(2, -2, 0), Coord(4, -2, 0), Coord(6, -2, 0)},
                      {marker, marker, marker}},
                     {"children at 3 and 6: the half is dropped",
                      [](TreeBench &t, DataSet &, bool &) {
                        node r = t.addNode();
                        node a = t.addChild(r);
                        t.addChild(a);
                        t.addChild(a);
                        t.addChild(t.addChild(r));
                      },
                      {Coord(4, 0, 0), Coord(3, -2, 0), Coord(2, -4, 0), Coord(4, -4, 0), Coord(6, -2, 0),
                       Coord(6, -4, 0)},
                      std::vector<Bends>(5, marker)},
                 });
  TreeBench t;
  t.addStar(3);
  ASSERT_TRUE(t.run(LEAF));
  for (node n : t.nodes)
    EXPECT_EQ(t.sizes->getNodeValue(n), Size(1, 1, 1));
  edge e;
  forEach(e, t.graph->getAllEdges()) EXPECT_EQ(t.sizes->getEdgeValue(e), Size(0.125f, 0.125f, 0.5f));
}

TEST(LayeredTrees, RefuseWhatIsNotATree) {
  for (const char *name : {WALKER, DENDROGRAM, LEAF})
    expectRefusals(name);
}

// Sizes are read from the "viewSize" a sub-graph sees: its parent's when it has none of its own,
// and no empty "viewSize" is left on the sub-graph.
TEST(LayeredTrees, SubGraphReadsInheritedSizes) {
  for (const char *name : {WALKER, DENDROGRAM}) {
    SCOPED_TRACE(name);
    TreeBench t;
    rootWithTwoLeaves(t, 4, 1);
    Graph *sub = newCloneSubGraph(t.graph, "tree");
    ASSERT_TRUE(t.run(name, nullptr, sub));
    EXPECT_FALSE(sub->hasLocalProperty("viewSize"));
    // Leaves 4 wide: their centres 5 apart (1 + two halves) in both layouts.
    EXPECT_FLOAT_EQ(std::fabs(t.at(1).getX() - t.at(2).getX()), 5);
  }
}

// The tree layouts list the tree from the graph's node order, with a shortcut when the ids are
// 0 .. n-1 in that order. A tree whose ids have gaps (nodes deleted in between) is laid out as
// the same tree made afresh.
TEST(LayeredTrees, IdsWithGapsGiveTheSameDrawing) {
  std::mt19937 rng(61);
  const int n = 120;
  std::vector<int> parent(n, -1);
  std::vector<Size> sizes(n);
  for (int i = 0; i < n; ++i) {
    if (i > 0)
      parent[i] = static_cast<int>(rng() % i);
    sizes[i] = Size(1 + rng() % 5, 1 + rng() % 5, 1);
  }
  // Children are made in the order of their numbers, so both graphs list them alike.
  auto build = [&](Graph *g, bool gaps) {
    std::vector<node> made, decoys;
    SizeProperty *size = g->getLocalProperty<SizeProperty>("viewSize");
    for (int i = 0; i < n; ++i) {
      if (gaps)
        decoys.push_back(g->addNode());
      made.push_back(g->addNode());
      size->setNodeValue(made.back(), sizes[i]);
    }
    for (int i = 1; i < n; ++i)
      g->addEdge(made[parent[i]], made[i]);
    for (node d : decoys)
      g->delNode(d);
    return made;
  };
  for (const char *name : {WALKER, DENDROGRAM, LEAF, "Cone Tree", "Tree Map (Shneiderman)", "Bubble Tree"}) {
    SCOPED_TRACE(name);
    std::vector<std::vector<Coord>> drawings;
    for (bool gaps : {false, true}) {
      std::unique_ptr<Graph> g(newGraph());
      const std::vector<node> made = build(g.get(), gaps);
      LayoutProperty *layout = g->getLocalProperty<LayoutProperty>("viewLayout");
      std::string message;
      seedRandom(3);
      ASSERT_TRUE(g->computeProperty(name, layout, message)) << message;
      drawings.emplace_back();
      for (node v : made)
        drawings.back().push_back(layout->getNodeValue(v));
    }
    EXPECT_EQ(drawings[0], drawings[1]);
  }
}

// Oriented frame of a real point under each of the four choices (index 0 to 3).
Coord oriented(const Coord &c, int choiceIndex) {
  switch (choiceIndex) {
  case 1:
    return Coord(-c.getX(), c.getY(), c.getZ());
  case 2:
    return Coord(-c.getY(), -c.getX(), c.getZ());
  case 3:
    return Coord(-c.getY(), c.getX(), c.getZ());
  default:
    return Coord(-c.getX(), -c.getY(), c.getZ());
  }
}

struct Shaped {
  std::vector<int> depth; // by node id
  int maxDepth = 0;
};

Shaped shapeOf(const trees::ShuffledTree &shape) {
  Shaped s;
  s.depth.assign(shape.parent.size(), 0);
  for (node n : shape.nodes) {
    int d = 0;
    for (node v = shape.parent[n.id]; v.isValid(); v = shape.parent[v.id])
      ++d;
    s.depth[n.id] = d;
    s.maxDepth = std::max(s.maxDepth, d);
  }
  return s;
}

// On seeded random trees with random sizes, in every orientation: "ImprovedWalker" keeps the
// boxes of neighbours on a level at least 1 apart and centres each parent between its first and
// last child; "Dendrogram" ends every leaf on one line and centres each inner node between its
// outermost children.
TEST(LayeredTrees, RandomTreesKeepSpacingCentringAndTheLeafLine) {
  std::mt19937 rng(33);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("tree " + std::to_string(round));
    TreeBench t;
    const trees::ShuffledTree shape = randomTree(t, 1 + rng() % 60, rng);
    const Shaped s = shapeOf(shape);
    const int orientation = round % 4;
    DataSet ds;
    ds.set("Orientation", choice(ORIENTATIONS, orientation));
    auto W = [&](node n) {
      const Size z = t.sizes->getNodeValue(n);
      return orientation >= 2 ? z.getH() : z.getW();
    };
    auto H = [&](node n) {
      const Size z = t.sizes->getNodeValue(n);
      return orientation >= 2 ? z.getW() : z.getH();
    };
    auto eps = [](double v) { return 1e-3 * (1 + std::fabs(v)); };

    ASSERT_TRUE(t.run(WALKER, &ds));
    std::vector<std::vector<node>> levels(s.maxDepth + 1);
    for (node n : shape.nodes)
      levels[s.depth[n.id]].push_back(n);
    for (auto &level : levels) {
      std::sort(level.begin(), level.end(), [&](node a, node b) {
        return oriented(t.layout->getNodeValue(a), orientation).getX() <
               oriented(t.layout->getNodeValue(b), orientation).getX();
      });
      for (size_t k = 1; k < level.size(); ++k) {
        const double a = oriented(t.layout->getNodeValue(level[k - 1]), orientation).getX();
        const double b = oriented(t.layout->getNodeValue(level[k]), orientation).getX();
        const double gap = (b - W(level[k]) / 2) - (a + W(level[k - 1]) / 2);
        ASSERT_GE(gap, 1 - eps(b)) << "walker: nodes " << level[k - 1].id << " and " << level[k].id;
      }
    }
    for (node n : shape.nodes) {
      const std::vector<node> children = childrenOf(t.graph, n);
      if (children.empty())
        continue;
      const double first = oriented(t.layout->getNodeValue(children.front()), orientation).getX();
      const double last = oriented(t.layout->getNodeValue(children.back()), orientation).getX();
      const double x = oriented(t.layout->getNodeValue(n), orientation).getX();
      ASSERT_NEAR(x, (first + last) / 2, eps(x)) << "walker: parent " << n.id;
    }

    ASSERT_TRUE(t.run(DENDROGRAM, &ds));
    double line = NAN;
    for (node n : shape.nodes) {
      const Coord p = oriented(t.layout->getNodeValue(n), orientation);
      const std::vector<node> children = childrenOf(t.graph, n);
      if (children.empty()) {
        if (n == shape.root)
          continue;
        const double far = p.getY() + H(n) / 2;
        if (std::isnan(line))
          line = far;
        ASSERT_NEAR(far, line, eps(line)) << "dendrogram: leaf " << n.id;
        continue;
      }
      double low = 1e30, high = -1e30;
      for (node c : children) {
        const double x = oriented(t.layout->getNodeValue(c), orientation).getX();
        low = std::min(low, x);
        high = std::max(high, x);
      }
      ASSERT_NEAR(p.getX(), (low + high) / 2, eps(p.getX())) << "dendrogram: inner node " << n.id;
    }
  }
}

// "Tree Leaf": leaves 2 apart in depth-first order, 2 down per depth.
TEST(TreeLeaf, RandomTreesPlaceLeavesTwoApartInDepthFirstOrder) {
  std::mt19937 rng(44);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("tree " + std::to_string(round));
    TreeBench t;
    const trees::ShuffledTree shape = randomTree(t, 1 + rng() % 60, rng);
    const Shaped s = shapeOf(shape);
    ASSERT_TRUE(t.run(LEAF));
    std::vector<node> stack{shape.root};
    int expected = 2;
    while (!stack.empty()) {
      node n = stack.back();
      stack.pop_back();
      const Coord p = t.layout->getNodeValue(n);
      ASSERT_EQ(p.getY(), -2.0f * s.depth[n.id]);
      std::vector<node> children = childrenOf(t.graph, n);
      if (children.empty()) {
        ASSERT_EQ(p.getX(), expected);
        expected += 2;
      }
      stack.insert(stack.end(), children.rbegin(), children.rend());
    }
  }
}

} // namespace
