/*
 * Checks the "Cone Tree" layout three ways: on hand-built trees with exact expected coordinates,
 * on 200 random trees for level depths and sibling leaves that keep apart, and on large stars for
 * the tightness of the leaf ring. Each case builds its tree in a TreeBench, may fill a DataSet
 * with "orientation" or "nodeSize", reseeds the shared random source and runs the plugin by name.
 * Positions are then read back from the bench's layout property. The table cases also check that
 * sizes are unchanged and that bends set beforehand are cleared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include <ombrix/Random.h>

#include "TreeLayoutBench.h"

using namespace obx;
using namespace treebench;

namespace {

// Registered plugin name passed to every run in this file.
const char *const CONE = "Cone Tree";

// One table row: setUp builds the tree and may fill the parameters, and nodes lists the expected
// position of each node in the order the bench created it.
struct ConeCase {
  const char *name;
  std::function<void(TreeBench &, DataSet &)> setUp;
  std::vector<Coord> nodes; // expected, in creation order
};

TEST(ConeTree, Cases) {
  const float r = std::sqrt(2.f); // footprint radius of a 2 x 2 leaf
  const std::vector<ConeCase> cases = {
      {"one node at the origin", [](TreeBench &t, DataSet &) { t.addNode(3, 4, 5); }, {Coord(0, 0, 0)}},
      {"a chain on the y axis, half-sum spacing",
       [](TreeBench &t, DataSet &) { t.addChild(t.addChild(t.addNode(1, 2, 1), 1, 4, 1), 5, 6, 5); },
       {Coord(0, 0, 0), Coord(0, -3, 0), Coord(0, -8, 0)}},
      {"two leaves of radius r at (+-r, 0), the parent over the centre",
       [](TreeBench &t, DataSet &) {
         // The root is 1 tall, so the slab gap is 1/2 + 1/2 = 1 and the leaves sit at y = -1. Two
         // discs of radius r touch when their centres are 2r apart, which gives x = +r and -r.
         node root = t.addNode(1, 1, 1);
         t.addChild(root, 2, 1, 2);
         t.addChild(root, 2, 1, 2);
       },
       {Coord(0, 0, 0), Coord(r, -1, 0), Coord(-r, -1, 0)}},
      {"horizontal: the slab comes from the widths and (x, y, z) turns into (-y, x, z)",
       [](TreeBench &t, DataSet &ds) {
         // Widths 2 and 6 give a gap of 2/2 + 6/2 = 4, so the child is at (0, -4, 0) before the
         // turn and at (4, 0, 0) after it.
         t.addChild(t.addNode(2, 4, 1), 6, 8, 1);
         ds.set("orientation", choice("vertical;horizontal;", 1));
       },
       {Coord(0, 0, 0), Coord(4, 0, 0)}},
      {"an orientation neither vertical nor horizontal draws vertically",
       [](TreeBench &t, DataSet &ds) {
         // Same tree as the horizontal case, but here the heights 4 and 8 set the gap: 4/2 + 8/2 =
         // 6.
         t.addChild(t.addNode(2, 4, 1), 6, 8, 1);
         ds.set("orientation", StringCollection("diagonal;"));
       },
       {Coord(0, 0, 0), Coord(0, -6, 0)}},
      {"children of zero size stand at their parent's centre",
       [](TreeBench &t, DataSet &) {
         // With every size zero, both the slab gap and the ring radius are zero, so all three
         // siblings land on the origin with the root.
         node root = t.addNode(0, 0, 0);
         for (int i = 0; i < 3; ++i)
           t.addChild(root, 0, 0, 0);
       },
       {Coord(0, 0, 0), Coord(0, 0, 0), Coord(0, 0, 0), Coord(0, 0, 0)}},
      {"a null \"nodeSize\" counts as absent",
       [](TreeBench &t, DataSet &ds) {
         // Heights 2 and 4 give the child y = -(1 + 2) = -3, the same as with no "nodeSize" entry.
         t.addChild(t.addNode(1, 2, 1), 1, 4, 1);
         ds.set("nodeSize", static_cast<SizeProperty *>(nullptr));
       },
       {Coord(0, 0, 0), Coord(0, -3, 0)}},
      {"\"nodeSize\" names another size property",
       [](TreeBench &t, DataSet &ds) {
         // Whatever sizes the bench gives these nodes are ignored: every node of other is 10 tall,
         // so the child sits 5 + 5 = 10 below the root.
         t.addChild(t.addNode(), 1, 1, 1);
         SizeProperty *other = t.graph->getLocalProperty<SizeProperty>("other");
         other->setAllNodeValue(Size(1, 10, 1));
         ds.set("nodeSize", other);
       },
       {Coord(0, 0, 0), Coord(0, -10, 0)}},
  };
  for (const ConeCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Reseeded per case, so any random choice inside the layout repeats from run to run.
    seedRandom(1);
    TreeBench t;
    DataSet ds;
    c.setUp(t, ds);
    // Sizes recorded before the run, to show afterwards that the layout left the size property as
    // it was.
    std::vector<Size> before;
    for (node n : t.nodes)
      before.push_back(t.sizes->getNodeValue(n));
    // A non-empty bend on every edge, so the final check shows the layout clears bends rather than
    // merely adding none.
    const std::vector<Coord> marker = {Coord(7, 7, 7)};
    t.layout->setAllEdgeValue(marker);
    ASSERT_TRUE(t.run(CONE, &ds));
    EXPECT_EQ(t.message, "");
    ASSERT_EQ(t.nodes.size(), c.nodes.size());
    for (size_t i = 0; i < t.nodes.size(); ++i) {
      expectNear(t.at(i), c.nodes[i], 1e-4, "node " + std::to_string(i));
      EXPECT_EQ(t.sizes->getNodeValue(t.nodes[i]), before[i]) << "size of node " << i;
    }
    edge e;
    forEach(e, t.graph->getAllEdges()) EXPECT_TRUE(t.layout->getEdgeValue(e).empty());
  }
}

TEST(ConeTree, RefusesWhatIsNotATree) { expectRefusals(CONE); }

// Leaves of one parent lie on a ring around their parent's axis; their footprints (discs of half
// the width x depth diagonal) must not overlap in x-z. Every depth is one slab: nodes of one
// depth share their y.
TEST(ConeTree, RandomTreesKeepSiblingLeavesApartAndDepthsLevel) {
  std::mt19937 rng(27);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("tree " + std::to_string(round));
    seedRandom(round);
    TreeBench t;
    // Trees of 1 to 60 nodes; odd rounds ask for the horizontal orientation.
    const trees::ShuffledTree shape = randomTree(t, 1 + rng() % 60, rng);
    DataSet ds;
    if (round % 2 == 1)
      ds.set("orientation", choice("vertical;horizontal;", 1));
    ASSERT_TRUE(t.run(CONE, &ds));
    const bool horizontal = round % 2 == 1;
    // Back in the vertical frame: (x, y, z) from the horizontal (-y, x, z).
    auto vertical = [&](node n) {
      const Coord c = t.layout->getNodeValue(n);
      // Undoes the turn: a stored (X, Y, Z) = (-y, x, z) gives back x = Y and y = -X.
      return horizontal ? Coord(c.getY(), -c.getX(), c.getZ()) : c;
    };
    auto footprint = [&](node n) {
      const Size s = t.sizes->getNodeValue(n);
      // In horizontal mode the slabs come from the widths, so the height takes the width's place
      // in the ring plane.
      const float w = horizontal ? s.getH() : s.getW();
      return 0.5 * std::sqrt(double(w) * w + double(s.getD()) * s.getD());
    };
    std::map<int, float> levelY;
    std::vector<int> depth(shape.parent.size(), -1);
    for (node n : shape.nodes) {
      int d = 0;
      // Depth is the number of parent steps up to the root, whose parent is invalid.
      for (node v = shape.parent[n.id]; v.isValid(); v = shape.parent[v.id])
        ++d;
      const float y = vertical(n).getY();
      // The first node seen at a depth fixes that level's y, and every later node of that depth
      // must match it.
      if (levelY.count(d) == 0)
        levelY[d] = y;
      ASSERT_NEAR(y, levelY[d], 1e-3) << "node " << n.id;
      std::vector<node> leaves;
      for (node c : childrenOf(t.graph, n))
        if (t.graph->outDegree(c) == 0)
          leaves.push_back(c);
      for (size_t a = 0; a < leaves.size(); ++a)
        for (size_t b = a + 1; b < leaves.size(); ++b) {
          const Coord pa = vertical(leaves[a]), pb = vertical(leaves[b]);
          const double dist = std::hypot(double(pa.getX()) - pb.getX(), double(pa.getZ()) - pb.getZ());
          const double need = footprint(leaves[a]) + footprint(leaves[b]);
          // The tolerance is 1e-3 absolute plus 1e-3 relative to the needed distance, so large
          // discs get proportionate slack.
          ASSERT_GE(dist, need - 1e-3 * (1 + need)) << "leaves " << leaves[a].id << " and " << leaves[b].id;
        }
    }
  }
}


// Stars of many leaves, where the ring radius search skips the pairs that cannot decide it: the
// ring must still be the smallest on which no two leaves overlap, so every pair of footprints is
// apart and some pair touches. The deciding pair is not always two neighbours: two large discs
// with a small one between them ask for more than any neighbours do.
TEST(ConeTree, StarRingIsTheSmallestWithoutOverlap) {
  struct Star {
    const char *name;
    std::function<float(int, int)> side; // leaf i of k: its width and depth
    int leaves;
  };
  const std::vector<Star> stars = {
      {"equal leaves", [](int, int) { return 1.f; }, 500},
      {"one large leaf among small ones", [](int i, int) { return i == 137 ? 400.f : 1.f; }, 500},
      {"two large leaves with one small leaf between them",
       [](int i, int) { return i == 40 || i == 42 ? 300.f : 1.f; }, 300},
      {"large and small in turn", [](int i, int) { return i % 2 == 0 ? 50.f : 0.5f; }, 301},
      {"sizes growing round the ring, some of them 0",
       [](int i, int) { return i % 7 == 3 ? 0.f : 1.f + static_cast<float>(i) / 10; }, 400},
  };
  for (const Star &star : stars) {
    SCOPED_TRACE(star.name);
    seedRandom(5);
    TreeBench t;
    node root = t.addNode();
    t.nodes = {root};
    std::vector<node> leaves;
    for (int i = 0; i < star.leaves; ++i) {
      // Leaf i is s x 1 x s, so its footprint radius is half the diagonal, s * sqrt(0.5).
      const float s = star.side(i, star.leaves);
      leaves.push_back(t.addChild(root, s, 1, s));
    }
    ASSERT_TRUE(t.run(CONE));
    double closest = 1e300;
    for (size_t a = 0; a < leaves.size(); ++a)
      for (size_t b = a + 1; b < leaves.size(); ++b) {
        const Coord pa = t.layout->getNodeValue(leaves[a]), pb = t.layout->getNodeValue(leaves[b]);
        const double need = (star.side(int(a), star.leaves) + star.side(int(b), star.leaves)) * std::sqrt(0.5);
        const double slack = std::hypot(double(pa.getX()) - pb.getX(), double(pa.getZ()) - pb.getZ()) - need;
        ASSERT_GE(slack, -1e-3 * (1 + need)) << "leaves " << a << " and " << b;
        // Two zero-size leaves need no distance; leaving them out of the ratio avoids dividing by
        // zero.
        if (need > 0)
          closest = std::min(closest, slack / need);
      }
    // Some pair within 0.1% of touching shows that the ring could not be any smaller.
    EXPECT_LT(closest, 1e-3);
  }
}

} // namespace
