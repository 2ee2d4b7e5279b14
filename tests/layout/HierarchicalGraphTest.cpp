// "Hierarchical Graph": the graph as it was afterwards (sizes and edge orders included), the
// median in-edge, stable level orders, the routed edges (adjacent levels, chains, reversed edges,
// loops, parallel and opposite edges), the orientation, rows on random graphs, and the
// breadth-first layering of graphs whose chains would not fit in memory (and the refusal of those
// that fit in neither layering), and the refusal of spacings no finite drawing can use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringCollection.h>
#include <ombrix/ombrix.h>

#include "GraphStructure.h"
#include "LayeringBudget.h"
#include "TinyGraphs.h"

using namespace obx;

namespace {

const char *const HG = "Hierarchical Graph";

DataSet vertical() {
  DataSet set;
  StringCollection orientation("horizontal;vertical;");
  orientation.setCurrent("vertical");
  set.set("orientation", orientation);
  return set;
}

/// Every node h x h (width w).
SizeProperty *uniformSizes(TestGraph &t, float w = 10, float h = 10) {
  SizeProperty *sizes = t.graph->getProperty<SizeProperty>("viewSize");
  sizes->setAllNodeValue(Size(w, h, 1));
  return sizes;
}

bool layout(TestGraph &t, LayoutProperty &result, DataSet *set) {
  std::string message;
  return t.graph->computeProperty(HG, &result, message, nullptr, set);
}

bool finiteCoord(const Coord &c) { return std::isfinite(c.getX()) && std::isfinite(c.getY()) && std::isfinite(c.getZ()); }

/// A random DAG (i -> j, i < j) or digraph on n nodes with m edges, and random sizes.
TestGraph randomGraph(std::mt19937 &rng, unsigned n, unsigned m, bool acyclic) {
  std::vector<std::pair<unsigned, unsigned>> edges;
  std::uniform_int_distribution<unsigned> pick(0, n - 1);
  while (edges.size() < m) {
    unsigned a = pick(rng), b = pick(rng);
    if (acyclic) {
      if (a == b)
        continue;
      if (a > b)
        std::swap(a, b);
    }
    edges.push_back({a, b});
  }
  TestGraph t = makeGraph(n, edges);
  SizeProperty *sizes = t.graph->getProperty<SizeProperty>("viewSize");
  std::uniform_real_distribution<float> side(1, 30);
  for (node v : t.nodes)
    sizes->setNodeValue(v, Size(side(rng), side(rng), 1));
  return t;
}

TEST(HierarchicalGraph, BothLayoutsLeaveTheGraphAsItWas) {
  struct Case {
    const char *what;
    unsigned n;
    std::vector<std::pair<unsigned, unsigned>> edges;
  };
  // Both hierarchical layouts. Crossing edges between two levels make the crossing reduction reorder the sources' edges.
  const std::vector<Case> cases = {
      {"empty", 0, {}},
      {"one node", 1, {}},
      {"rooted tree", 6, {{0, 1}, {0, 2}, {1, 3}, {1, 4}, {2, 5}}},
      {"forest", 5, {{0, 1}, {0, 2}, {3, 4}}},
      {"cycle", 3, tiny::cycle(3)},
      {"loop", 2, {{0, 0}, {0, 1}, {1, 1}}},
      {"parallel edges", 3, {{0, 1}, {0, 1}, {1, 2}, {0, 2}}},
      {"u->v and v->u", 2, {{0, 1}, {1, 0}}},
      {"crossings", 6, {{0, 5}, {0, 3}, {1, 4}, {1, 3}, {2, 5}, {2, 4}, {0, 4}}},
      {"chain of 10^4", 10000, tiny::chain(10000)},
  };
  std::mt19937 rng(5);
  for (const char *name : {HG, "Hierarchical Graph 3D"})
  for (const Case &c : cases)
    for (bool horizontal : {true, false}) {
      TestGraph t = makeGraph(c.n, c.edges);
      SizeProperty *sizes = t.graph->getProperty<SizeProperty>("viewSize");
      std::uniform_real_distribution<float> side(1, 30);
      for (node v : t.nodes)
        sizes->setNodeValue(v, Size(side(rng), side(rng), side(rng)));
      const GraphStructure before = structureOf(t.graph.get(), sizes);
      LayoutProperty result(t.graph.get());
      DataSet set = horizontal ? DataSet() : vertical();
      std::string message;
      ASSERT_TRUE(t.graph->computeProperty(name, &result, message, nullptr, &set)) << name << ": " << c.what;
      EXPECT_TRUE(structureOf(t.graph.get(), sizes) == before)
          << name << ": " << c.what << (horizontal ? " horizontal" : " vertical");
      EXPECT_EQ(t.graph->numberOfSubGraphs(), 0u) << c.what;
      for (node v : t.nodes)
        ASSERT_TRUE(finiteCoord(result.getNodeValue(v))) << c.what;
      for (edge e : t.edges)
        for (const Coord &b : result.getEdgeValue(e))
          ASSERT_TRUE(finiteCoord(b)) << c.what;
    }
}

/// Stops (or cancels) the run at its k-th question.
class StopAt : public PluginProgress {
public:
  StopAt(int k, bool cancelling) : left(k), cancelling(cancelling) {}
  ProgressState progress(int, int) override {
    ++asked;
    if (_state == OBX_CONTINUE && left-- == 0) {
      if (cancelling)
        cancel();
      else
        stop();
    }
    return _state;
  }
  int asked = 0;

private:
  int left;
  bool cancelling;
};

TEST(HierarchicalGraph, BothLayoutsStopAtEveryStageAndLeaveTheGraphAsItWas) {
  // A cycle (reversed edge), a loop (ghost nodes), long edges (chains) and crossings (edge orders).
  const std::vector<std::pair<unsigned, unsigned>> edges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {1, 1}, {0, 3},
                                                            {0, 4}, {4, 5}, {1, 5}, {2, 4}, {0, 5}};
  // Questions asked: after the acyclic clone, after the chains, after the grid, after each of the
  // four sweeps, before the tree layout; the 3-D form: before the chains, before the cone tree.
  const std::vector<std::pair<const char *, int>> layouts = {{HG, 8}, {"Hierarchical Graph 3D", 2}};
  for (const auto &[name, questions] : layouts)
    for (bool cancelling : {false, true})
      for (int k = 0;; ++k) {
        TestGraph t = makeGraph(6, edges);
        SizeProperty *sizes = uniformSizes(t, 10, 20);
        const GraphStructure before = structureOf(t.graph.get(), sizes);
        LayoutProperty result(t.graph.get());
        result.setAllNodeValue(Coord(7, 7, 7));
        StopAt progress(k, cancelling);
        std::string message;
        const bool answer = t.graph->computeProperty(name, &result, message, &progress, nullptr);
        const std::string what = std::string(name) + (cancelling ? " cancelled" : " stopped") + " at question " +
                                 std::to_string(k);
        EXPECT_TRUE(structureOf(t.graph.get(), sizes) == before) << what;
        EXPECT_EQ(t.graph->numberOfSubGraphs(), 0u) << what;
        EXPECT_EQ(t.graph->nbNodes(), 6u) << what;
        if (progress.asked <= k) { // never stopped: the whole drawing
          EXPECT_TRUE(answer) << what;
          EXPECT_NE(result.getNodeValue(t.nodes[0]), Coord(7, 7, 7)) << what;
          EXPECT_EQ(k, questions) << name << " asks at each stage";
          break;
        }
        EXPECT_FALSE(answer) << what;
        for (node v : t.nodes)
          EXPECT_EQ(result.getNodeValue(v), Coord(7, 7, 7)) << what;
      }
}

TEST(HierarchicalGraph, EachNodeKeepsItsMedianInEdge) {
  // Parents 0 .. k-1 of node k: in their level in node order, so the median in-edge is the one
  // from parent k / 2, and the child is drawn right under it.
  for (unsigned k : {3u, 4u}) {
    std::vector<std::pair<unsigned, unsigned>> edges;
    for (unsigned p = 0; p < k; ++p)
      edges.push_back({p, k});
    TestGraph t = makeGraph(k + 1, edges);
    uniformSizes(t);
    LayoutProperty result(t.graph.get());
    DataSet set = vertical();
    ASSERT_TRUE(layout(t, result, &set));
    EXPECT_EQ(result.getNodeValue(t.nodes[k]).getX(), result.getNodeValue(t.nodes[k / 2]).getX()) << k;
    for (unsigned p = 0; p + 1 < k; ++p)
      EXPECT_LT(result.getNodeValue(t.nodes[p]).getX(), result.getNodeValue(t.nodes[p + 1]).getX()) << k;
  }
}

TEST(HierarchicalGraph, EqualKeysKeepTheirOrder) {
  // Forty parents of one child: all at the same first depth, so the first sort finds them equal.
  std::vector<std::pair<unsigned, unsigned>> edges;
  for (unsigned p = 0; p < 40; ++p)
    edges.push_back({p, 40});
  TestGraph t = makeGraph(41, edges);
  uniformSizes(t);
  LayoutProperty result(t.graph.get());
  DataSet set = vertical();
  ASSERT_TRUE(layout(t, result, &set));
  for (unsigned p = 0; p + 1 < 40; ++p)
    EXPECT_LT(result.getNodeValue(t.nodes[p]).getX(), result.getNodeValue(t.nodes[p + 1]).getX()) << p;
}

void expectPoint(const Coord &got, float x, float y, const std::string &what) {
  EXPECT_FLOAT_EQ(got.getX(), x) << what;
  EXPECT_FLOAT_EQ(got.getY(), y) << what;
}

TEST(HierarchicalGraph, RoutedEdges) {
  // 0 -> 1 -> 2, the long edge 0 -> 2, the back edge 2 -> 0, a loop on 1, parallel edges 1 -> 2
  // and the opposite pair 2 -> 3, 3 -> 2. Every node 10 high, layer spacing 64: off = 5 + 16.
  TestGraph t = makeGraph(4, {{0, 1}, {1, 2}, {0, 2}, {2, 0}, {1, 1}, {1, 2}, {2, 3}, {3, 2}});
  uniformSizes(t);
  LayoutProperty result(t.graph.get());
  DataSet set = vertical();
  ASSERT_TRUE(layout(t, result, &set));
  auto pos = [&](int i) { return result.getNodeValue(t.nodes[i]); };
  auto bends = [&](int i) { return result.getEdgeValue(t.edges[i]); };

  // Adjacent levels: two bends, 21 below the source and 21 above the target.
  for (int i : {0, 1, 5}) {
    ASSERT_EQ(bends(i).size(), 2u) << i;
    const node s = t.graph->getEdgeSource(t.edges[i]), d = t.graph->getEdgeTarget(t.edges[i]);
    expectPoint(bends(i)[0], result.getNodeValue(s).getX(), result.getNodeValue(s).getY() - 21, "exit");
    expectPoint(bends(i)[1], result.getNodeValue(d).getX(), result.getNodeValue(d).getY() + 21, "entry");
  }
  // Parallel edges share their bends.
  EXPECT_EQ(bends(1), bends(5));

  // Over two levels: four bends, the middle two on the chain node's vertical, 21 about the row of
  // node 1 (the chain node's level).
  ASSERT_EQ(bends(2).size(), 4u);
  expectPoint(bends(2)[0], pos(0).getX(), pos(0).getY() - 21, "long exit");
  EXPECT_EQ(bends(2)[1].getX(), bends(2)[2].getX());
  EXPECT_FLOAT_EQ(bends(2)[1].getY(), pos(1).getY() + 21);
  EXPECT_FLOAT_EQ(bends(2)[2].getY(), pos(1).getY() - 21);
  expectPoint(bends(2)[3], pos(2).getX(), pos(2).getY() + 21, "long entry");

  // The back edge 2 -> 0 keeps its direction and runs upwards from its source to its target.
  EXPECT_EQ(t.graph->getEdgeSource(t.edges[3]), t.nodes[2]);
  ASSERT_EQ(bends(3).size(), 4u);
  expectPoint(bends(3)[0], pos(2).getX(), pos(2).getY() + 21, "back exit");
  EXPECT_EQ(bends(3)[1].getX(), bends(3)[2].getX());
  EXPECT_LT(bends(3)[1].getY(), bends(3)[2].getY());
  expectPoint(bends(3)[3], pos(0).getX(), pos(0).getY() - 21, "back entry");

  // The loop runs through its two ghost positions, on the two rows below its node.
  const std::vector<Coord> loop = bends(4);
  ASSERT_GE(loop.size(), 2u);
  int below = 0;
  for (const Coord &c : loop)
    below += c.getY() < pos(1).getY();
  EXPECT_GE(below, 2);

  // 2 -> 3 and 3 -> 2: the same points in opposite orders.
  std::vector<Coord> back = bends(7);
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(bends(6), back);
  ASSERT_EQ(bends(6).size(), 2u);
}

TEST(HierarchicalGraph, HorizontalIsTheVerticalDrawingTurnedAQuarter) {
  // Square boxes: swapping width and height changes nothing, so the horizontal drawing is the
  // vertical one with (x, y, z) turned into (-y, x, z), bends included.
  TestGraph t = makeGraph(6, {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 4}, {0, 4}, {4, 0}, {5, 5}, {4, 5}});
  SizeProperty *sizes = uniformSizes(t, 12, 12);
  sizes->setNodeValue(t.nodes[3], Size(20, 20, 3));
  const GraphStructure before = structureOf(t.graph.get(), sizes);
  LayoutProperty vert(t.graph.get()), hor(t.graph.get());
  DataSet v = vertical();
  ASSERT_TRUE(layout(t, vert, &v));
  ASSERT_TRUE(layout(t, hor, nullptr));
  EXPECT_TRUE(structureOf(t.graph.get(), sizes) == before);
  auto turned = [](const Coord &c) { return Coord(-c.getY(), c.getX(), c.getZ()); };
  for (node n : t.nodes)
    EXPECT_EQ(hor.getNodeValue(n), turned(vert.getNodeValue(n))) << n.id;
  for (edge e : t.edges) {
    const std::vector<Coord> a = vert.getEdgeValue(e), b = hor.getEdgeValue(e);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
      EXPECT_EQ(b[i], turned(a[i]));
  }
  // Vertical: deeper levels lower down.
  EXPECT_GT(vert.getNodeValue(t.nodes[0]).getY(), vert.getNodeValue(t.nodes[1]).getY());
}

TEST(HierarchicalGraph, RowsOfRandomGraphs) {
  // Vertical drawings of random DAGs: nodes of one level (DagLevel) share the line of their lower
  // sides, and no two boxes of a row overlap; the rows of random digraphs do not overlap either.
  std::mt19937 rng(77);
  for (int round = 0; round < 40; ++round) {
    const bool acyclic = round % 2 == 0;
    const unsigned n = 5 + rng() % 40;
    TestGraph t = randomGraph(rng, n, n + rng() % (2 * n), acyclic);
    SizeProperty *sizes = t.graph->getProperty<SizeProperty>("viewSize");
    LayoutProperty result(t.graph.get());
    DataSet set = vertical();
    ASSERT_TRUE(layout(t, result, &set));
    // Rows by the line of the lower sides.
    std::map<float, std::vector<node>> rows;
    for (node v : t.nodes)
      rows[result.getNodeValue(v).getY() - sizes->getNodeValue(v).getH() / 2].push_back(v);
    for (auto &row : rows) {
      std::vector<node> &r = row.second;
      std::sort(r.begin(), r.end(), [&](node a, node b) { return result.getNodeValue(a).getX() < result.getNodeValue(b).getX(); });
      for (size_t i = 0; i + 1 < r.size(); ++i) {
        const float right = result.getNodeValue(r[i]).getX() + sizes->getNodeValue(r[i]).getW() / 2;
        const float left = result.getNodeValue(r[i + 1]).getX() - sizes->getNodeValue(r[i + 1]).getW() / 2;
        EXPECT_LE(right, left + 1e-3f) << "round " << round;
      }
    }
    if (acyclic) {
      DoubleProperty level(t.graph.get());
      std::string message;
      ASSERT_TRUE(t.graph->computeProperty("DagLevel", &level, message));
      std::map<double, float> line;
      for (node v : t.nodes) {
        const float lower = result.getNodeValue(v).getY() - sizes->getNodeValue(v).getH() / 2;
        auto it = line.emplace(level.getNodeValue(v), lower).first;
        EXPECT_NEAR(it->second, lower, 1e-3) << "round " << round << " node " << v.id;
      }
    }
  }
}

TEST(HierarchicalGraph, ChainNodesOfTheLongestPathLevels) {
  struct Case {
    const char *what;
    unsigned n;
    std::vector<std::pair<unsigned, unsigned>> edges;
    unsigned long long chains;
  };
  const std::vector<Case> cases = {
      {"empty", 0, {}, 0},
      {"path", 4, tiny::chain(4), 0},
      {"tree", 5, {{0, 1}, {0, 2}, {2, 3}, {2, 4}}, 0},
      {"an edge over three levels", 4, {{0, 1}, {1, 2}, {2, 3}, {0, 3}}, 2},
      {"parallel long edges", 4, {{0, 3}, {0, 1}, {1, 2}, {2, 3}, {0, 3}}, 4},
      {"edges listed before the path", 4, {{1, 3}, {0, 3}, {0, 1}, {1, 2}, {2, 3}}, 3},
      {"two sources", 5, {{0, 1}, {1, 2}, {2, 3}, {4, 3}}, 2},
  };
  for (const Case &c : cases) {
    TestGraph t = makeGraph(c.n, c.edges);
    EXPECT_EQ(layeringbudget::chainNodes(t.graph.get()), c.chains) << c.what;
  }
}

TEST(HierarchicalGraph, BothLayoutsTurnAGraphWhoseChainsWouldNotFitBreadthFirst) {
  // A path 0 -> 1 -> ... -> 9999 and a hub edge from 0 to every other node, in shuffled order: its
  // longest-path levels are the path's, and the hub edges would need 5 * 10^7 chain nodes. Beside
  // it, a cycle without source, with a loop. A breadth-first order puts every path node one level
  // below 0, and the path's edges only in short runs of increasing visits.
  const unsigned L = 10000;
  std::vector<std::pair<unsigned, unsigned>> edges = tiny::chain(L);
  std::vector<unsigned> hub;
  for (unsigned i = 2; i < L; ++i)
    hub.push_back(i);
  std::shuffle(hub.begin(), hub.end(), std::mt19937(3));
  for (unsigned i : hub)
    edges.push_back({0, i});
  for (const auto &e : std::vector<std::pair<unsigned, unsigned>>{{L, L + 1}, {L + 1, L + 2}, {L + 2, L}, {L + 1, L + 1}})
    edges.push_back(e);
  for (const char *name : {HG, "Hierarchical Graph 3D"}) {
    TestGraph t = makeGraph(L + 3, edges);
    ASSERT_GT(layeringbudget::chainNodes(t.graph.get()), 4.9e7);
    ASSERT_TRUE(layeringbudget::chainsOutgrowMemory(t.graph.get()));
    SizeProperty *sizes = uniformSizes(t);
    const GraphStructure before = structureOf(t.graph.get(), sizes);
    LayoutProperty result(t.graph.get());
    DataSet set = vertical();
    std::string message;
    ASSERT_TRUE(t.graph->computeProperty(name, &result, message, nullptr, &set)) << name;
    EXPECT_TRUE(structureOf(t.graph.get(), sizes) == before) << name;
    EXPECT_EQ(t.graph->numberOfSubGraphs(), 0u) << name;
    std::set<float> rows;
    for (node v : t.nodes) {
      ASSERT_TRUE(finiteCoord(result.getNodeValue(v))) << name;
      rows.insert(result.getNodeValue(v).getY());
    }
    for (edge e : t.edges)
      for (const Coord &b : result.getEdgeValue(e))
        ASSERT_TRUE(finiteCoord(b)) << name;
    if (name == std::string(HG)) {
      EXPECT_LT(rows.size(), 30u) << "the path's 10^4 levels would need the chains";
    }
  }
}

TEST(HierarchicalGraph, BothLayoutsRefuseAGraphWhoseChainsFitInNeitherLayering) {
  // The same path and hub, the hub edges in path order: a breadth-first order visits the path in
  // its own order and keeps it, so both layerings need (L - 2)(L - 1) / 2 chain nodes.
  const unsigned L = 10000;
  std::vector<std::pair<unsigned, unsigned>> edges = tiny::chain(L);
  for (unsigned i = 2; i < L; ++i)
    edges.push_back({0, i});
  for (const char *name : {HG, "Hierarchical Graph 3D"}) {
    TestGraph t = makeGraph(L, edges);
    SizeProperty *sizes = uniformSizes(t);
    const GraphStructure before = structureOf(t.graph.get(), sizes);
    LayoutProperty result(t.graph.get());
    result.setAllNodeValue(Coord(7, 7, 7));
    std::string message;
    EXPECT_FALSE(t.graph->computeProperty(name, &result, message, nullptr, nullptr)) << name;
    EXPECT_NE(message.find("49985001 chain nodes"), std::string::npos) << message;
    EXPECT_TRUE(structureOf(t.graph.get(), sizes) == before) << name;
    EXPECT_EQ(result.getNodeValue(t.nodes[5]), Coord(7, 7, 7)) << name;
  }
}

TEST(HierarchicalGraph, RefusesASpacingNoFiniteDrawingCanUse) {
  // A path of 100 nodes lines a spacing up over its nodes, edges and 2 more places: 300 x 5e35
  // stays within half the float range. One long edge more adds 98 chain nodes: past it.
  std::vector<std::pair<unsigned, unsigned>> withLongEdge = tiny::chain(100);
  withLongEdge.push_back({0, 99});
  struct Case {
    std::string name;
    std::vector<std::pair<unsigned, unsigned>> edges;
    const char *parameter;
    float value;
    std::string refusal; // empty: accepted
  };
  const std::vector<Case> cases{
      {"layer spacing not a number", tiny::chain(3), "layer spacing", std::nanf(""),
       "Hierarchical Graph: \"layer spacing\" must be a finite number, got nan"},
      {"node spacing infinite", tiny::chain(3), "node spacing", HUGE_VALF,
       "Hierarchical Graph: \"node spacing\" must be a finite number, got inf"},
      {"layer spacing overflowing", tiny::chain(3), "layer spacing", 3e38f,
       "Hierarchical Graph: \"layer spacing\" is too large for a finite drawing of this graph, got 3e+38"},
      {"large spacing over a path", tiny::chain(100), "layer spacing", 5e35f, ""},
      {"the same with the chain nodes of a long edge", withLongEdge, "layer spacing", 5e35f,
       "Hierarchical Graph: \"layer spacing\" is too large for a finite drawing of this graph, got 5e+35"},
      {"spacing 0", tiny::chain(3), "node spacing", 0, ""},
      {"negative spacing", tiny::chain(3), "layer spacing", -1, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TestGraph t = makeGraph(c.edges.back().second + 1, c.edges);
    SizeProperty *sizes = uniformSizes(t);
    const GraphStructure before = structureOf(t.graph.get(), sizes);
    LayoutProperty result(t.graph.get());
    result.setAllNodeValue(Coord(7, 7, 7));
    DataSet set = vertical();
    set.set(c.parameter, c.value);
    std::string message;
    const bool accepted = t.graph->computeProperty(HG, &result, message, nullptr, &set);
    EXPECT_TRUE(structureOf(t.graph.get(), sizes) == before);
    if (!c.refusal.empty()) {
      EXPECT_FALSE(accepted);
      EXPECT_EQ(message, c.refusal);
      EXPECT_EQ(result.getNodeValue(t.nodes[0]), Coord(7, 7, 7));
      continue;
    }
    ASSERT_TRUE(accepted) << message;
    for (node v : t.nodes)
      ASSERT_TRUE(finiteCoord(result.getNodeValue(v)));
  }
}

} // namespace
