// "Bubble Tree" and "Tree Radial": rooted trees drawn around their root.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "TreeLayoutBench.h"

using namespace obx;
using namespace treebench;

namespace {

const char *const BUBBLE = "Bubble Tree";
const char *const RADIAL = "Tree Radial";
const float SQRT2 = std::sqrt(2.f);

struct RadialCase {
  const char *name;
  std::function<void(TreeBench &, DataSet &)> setUp;
  std::vector<Coord> nodes;  // expected, in creation order
  std::vector<float> sides;  // expected size (s, s, s) in "viewSize", when given
};

void runCases(const char *layout, const std::vector<RadialCase> &cases) {
  for (const RadialCase &c : cases) {
    SCOPED_TRACE(std::string(layout) + ": " + c.name);
    seedRandom(5);
    TreeBench t;
    DataSet ds;
    c.setUp(t, ds);
    ASSERT_TRUE(t.run(layout, &ds));
    EXPECT_EQ(t.message, "");
    ASSERT_EQ(t.nodes.size(), c.nodes.size());
    for (size_t i = 0; i < c.nodes.size(); ++i) {
      expectNear(t.at(i), c.nodes[i], 1e-4, "node " + std::to_string(i));
      if (!c.sides.empty()) {
        const float s = c.sides[i];
        EXPECT_EQ(t.sizes->getNodeValue(t.nodes[i]), Size(s, s, s)) << "size of node " << i;
      }
    }
  }
}

bool finitePosition(const Coord &c) { return std::isfinite(c.getX()) && std::isfinite(c.getY()) && std::isfinite(c.getZ()); }

TEST(BubbleTree, Cases) {
  runCases(BUBBLE, {
                       {"one node at the origin", [](TreeBench &t, DataSet &) { t.addNode(3, 4); }, {Coord(0, 0, 0)}, {}},
                       {"a root with one leaf", [](TreeBench &t, DataSet &) { t.addStar(1); },
                        {Coord(0, 0, 0), Coord(0, SQRT2, 0)},
                        {}},
                       {"a root with two leaves", [](TreeBench &t, DataSet &) { t.addStar(2); },
                        {Coord(0, 0, 0), Coord(0, SQRT2, 0), Coord(0, -SQRT2, 0)},
                        {}},
                       {"a null \"nodeSize\" counts as absent",
                        [](TreeBench &t, DataSet &ds) {
                          t.addStar(2);
                          ds.set("nodeSize", static_cast<SizeProperty *>(nullptr));
                        },
                        {Coord(0, 0, 0), Coord(0, SQRT2, 0), Coord(0, -SQRT2, 0)},
                        {}},
                   });
}

TEST(BubbleTree, CreatesUnitViewSizeWhenTheGraphSeesNone) {
  std::unique_ptr<Graph> g(newGraph());
  node r = g->addNode();
  g->addEdge(r, g->addNode());
  LayoutProperty layout(g.get());
  std::string message;
  seedRandom(5);
  ASSERT_TRUE(g->computeProperty(BUBBLE, &layout, message));
  ASSERT_TRUE(g->hasLocalProperty("viewSize"));
  node n;
  forEach(n, g->getAllNodes()) EXPECT_EQ(g->getProperty<SizeProperty>("viewSize")->getNodeValue(n), Size(1, 1, 1));
  expectNear(layout.getNodeValue(g->getOutNeighbour(r, 1)), Coord(0, SQRT2, 0), 1e-4, "the leaf");
}

// A root with five children of its own size: in the sorting variant every child gets its least
// angle and the root's slot is reached with nothing left to share; nodes of no size at all share
// the circle equally. Both must stay finite and keep the discs apart.
TEST(BubbleTree, DegenerateSlotsStayFinite) {
  for (bool complexity : {false, true})
    for (float side : {1.f, 0.f}) {
      SCOPED_TRACE(std::string(complexity ? "proportional" : "sorting") + ", side " + std::to_string(side));
      seedRandom(5);
      TreeBench t;
      node r = t.addNode(side, side);
      for (int i = 0; i < 5; ++i)
        t.addChild(t.addChild(r, side, side), side, side);
      DataSet ds;
      ds.set("complexity", complexity);
      ASSERT_TRUE(t.run(BUBBLE, &ds));
      for (size_t i = 0; i < t.nodes.size(); ++i)
        ASSERT_TRUE(finitePosition(t.at(i))) << "node " << i;
      edge e;
      forEach(e, t.graph->getAllEdges()) {
        for (const Coord &b : t.layout->getEdgeValue(e))
          ASSERT_TRUE(finitePosition(b));
      }
      if (side > 0) {
        for (size_t a = 0; a < t.nodes.size(); ++a)
          for (size_t b = a + 1; b < t.nodes.size(); ++b) {
            ASSERT_GE(t.at(a).dist(t.at(b)), SQRT2 - 1e-4) << a << " and " << b;
          }
      }
    }
}

// On seeded random trees with random sizes, in both variants: no two node discs (half the box
// diagonal) overlap; an edge into a leaf has no bend, one into an inner node at most one.
TEST(BubbleTree, RandomTreesKeepDiscsApart) {
  std::mt19937 rng(121);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("tree " + std::to_string(round));
    seedRandom(round);
    TreeBench t;
    const trees::ShuffledTree shape = randomTree(t, 1 + rng() % 40, rng);
    DataSet ds;
    ds.set("complexity", round % 2 == 0);
    const std::vector<Coord> marker = {Coord(7, 7, 7), Coord(8, 8, 8)};
    t.layout->setAllEdgeValue(marker);
    ASSERT_TRUE(t.run(BUBBLE, &ds));
    auto radius = [&](node n) {
      const Size s = t.sizes->getNodeValue(n);
      return 0.5 * std::sqrt(double(s.getW()) * s.getW() + double(s.getH()) * s.getH());
    };
    for (size_t a = 0; a < shape.nodes.size(); ++a) {
      const Coord pa = t.layout->getNodeValue(shape.nodes[a]);
      ASSERT_TRUE(finitePosition(pa));
      ASSERT_EQ(pa.getZ(), 0);
      for (size_t b = a + 1; b < shape.nodes.size(); ++b) {
        const Coord pb = t.layout->getNodeValue(shape.nodes[b]);
        const double need = radius(shape.nodes[a]) + radius(shape.nodes[b]);
        ASSERT_GE(pa.dist(pb), need - 1e-3 * need) << "nodes " << shape.nodes[a].id << " and " << shape.nodes[b].id;
      }
    }
    edge e;
    forEach(e, t.graph->getAllEdges()) {
      const size_t bends = t.layout->getEdgeValue(e).size();
      ASSERT_LE(bends, t.graph->outDegree(t.graph->getEdgeTarget(e)) == 0 ? 0u : 1u);
    }
  }
}

TEST(TreeRadial, Cases) {
  auto star = [](int k) {
    std::vector<Coord> at = {Coord(0, 0, 0)};
    for (int i = 0; i < k; ++i) {
      const double a = (i + 0.5) * 6.283 / k;
      at.emplace_back(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0);
    }
    return at;
  };
  const float small7 = static_cast<float>(6.283 / 7 * 0.5);
  std::vector<Coord> chain;
  for (int d = 0; d < 4; ++d)
    chain.emplace_back(static_cast<float>(d * std::cos(3.1415)), static_cast<float>(d * std::sin(3.1415)), 0);
  // The second child of the root holds two of three leaves: its sector 2.0943 .. 6.283 is wider
  // than 2 acos(1/2) and narrowed around its middle m; its children at m -+ acos(1/2) / 2.
  const double m = (6.283 / 3 + 6.283) / 2, alpha = std::acos(0.5);
  auto polar = [](double r, double a) {
    return Coord(static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)), 0);
  };
  runCases(RADIAL, {
                       {"one node", [](TreeBench &t, DataSet &) { t.addNode(3, 3); }, {Coord(0, 0, 0)}, {0.5f}},
                       {"a star of 6 keeps size 0.5", [](TreeBench &t, DataSet &) { t.addStar(6); }, star(6),
                        std::vector<float>(7, 0.5f)},
                       {"a star of 7 shrinks its leaves", [](TreeBench &t, DataSet &) { t.addStar(7); }, star(7),
                        {0.5f, small7, small7, small7, small7, small7, small7, small7}},
                       {"a chain along -x", [](TreeBench &t, DataSet &) { t.addPath(4); }, chain,
                        std::vector<float>(4, 0.5f)},
                       {"a narrowed sector",
                        [](TreeBench &t, DataSet &) {
                          node r = t.addNode();
                          t.addChild(r);
                          node b = t.addChild(r);
                          t.addChild(b);
                          t.addChild(b);
                        },
                        {Coord(0, 0, 0), polar(1, 6.283 / 6), polar(1, m), polar(2, m - alpha / 2),
                         polar(2, m + alpha / 2)},
                        std::vector<float>(5, 0.5f)},
                   });
}

TEST(RadialTrees, RefuseWhatIsNotATree) {
  for (const char *name : {BUBBLE, RADIAL})
    expectRefusals(name);
}

// On seeded random trees: every node at radius equal to its depth, within its parent's narrowed
// sector, and siblings counter-clockwise in their order.
TEST(TreeRadial, RandomTreesPutNodesOnTheirCircleInsideTheirParentsSector) {
  std::mt19937 rng(141);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("tree " + std::to_string(round));
    TreeBench t;
    const trees::ShuffledTree shape = randomTree(t, 1 + rng() % 80, rng);
    ASSERT_TRUE(t.run(RADIAL));
    auto angleOf = [&](node n) {
      const Coord p = t.layout->getNodeValue(n);
      double a = std::atan2(p.getY(), p.getX());
      return a < 0 ? a + 2 * M_PI : a;
    };
    std::vector<node> stack{shape.root};
    std::vector<int> depth(shape.parent.size(), 0);
    while (!stack.empty()) {
      node n = stack.back();
      stack.pop_back();
      const int d = depth[n.id];
      ASSERT_NEAR(t.layout->getNodeValue(n).norm(), d, 1e-4) << "node " << n.id;
      double previous = -10;
      for (node c : childrenOf(t.graph, n)) {
        depth[c.id] = d + 1;
        stack.push_back(c);
        // Around the root: the angle itself; below: the signed turn from the parent's angle.
        const double a = d == 0 ? angleOf(c) : std::remainder(angleOf(c) - angleOf(n), 2 * M_PI);
        if (d > 0) {
          ASSERT_LE(std::fabs(a), std::acos(d / (d + 1.0)) + 1e-4) << "child " << c.id;
        }
        ASSERT_GT(a, previous - 1e-6) << "child " << c.id;
        previous = a;
      }
    }
  }
}

} // namespace
