#ifndef OBX_TESTS_LAYOUT_TREELAYOUTBENCH_H
#define OBX_TESTS_LAYOUT_TREELAYOUTBENCH_H
// A small bench for the tree layouts' tests: a graph with a result layout and "viewSize", ways to
// grow a tree on it, and a run of a layout by its registered name.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <ombrix/ombrix.h>

#include "../RandomTrees.h"

namespace treebench {

using namespace obx;

struct TreeBench {
  Graph *graph = newGraph();
  LayoutProperty *layout = graph->getLocalProperty<LayoutProperty>("viewLayout");
  SizeProperty *sizes = graph->getLocalProperty<SizeProperty>("viewSize");
  std::vector<node> nodes; // in creation order
  std::string message;

  TreeBench() { sizes->setAllNodeValue(Size(1, 1, 1)); }
  ~TreeBench() { delete graph; }
  TreeBench(const TreeBench &) = delete;
  TreeBench &operator=(const TreeBench &) = delete;

  bool run(const std::string &name, DataSet *ds = nullptr, Graph *on = nullptr) {
    message = "untouched";
    return (on != nullptr ? on : graph)->computeProperty(name, layout, message, nullptr, ds);
  }
  node addNode(float w = 1, float h = 1, float d = 1) {
    node n = graph->addNode();
    sizes->setNodeValue(n, Size(w, h, d));
    nodes.push_back(n);
    return n;
  }
  node addChild(node parent, float w = 1, float h = 1, float d = 1) {
    node n = addNode(w, h, d);
    graph->addEdge(parent, n);
    return n;
  }
  // A path of n nodes from the first one made (1 x 1 x 1 sizes by default).
  void addPath(int n) {
    node last = addNode();
    for (int i = 1; i < n; ++i)
      last = addChild(last);
  }
  // A root with n leaves.
  void addStar(int n) {
    node r = addNode();
    for (int i = 0; i < n; ++i)
      addChild(r);
  }
  Coord at(int i) const { return layout->getNodeValue(nodes[i]); }
  std::vector<Coord> bendsOf(node a, node b) const { return layout->getEdgeValue(graph->findEdge(a, b)); }
};

// A seeded random tree with sizes drawn from [lo, hi): the root is not the first node made, and
// children come in an order unrelated to their ids.
inline trees::ShuffledTree randomTree(TreeBench &t, unsigned n, std::mt19937 &rng, float lo = 0.5f, float hi = 20.f) {
  trees::ShuffledTree shape = trees::addRandomTree(t.graph, n, rng);
  std::uniform_real_distribution<float> side(lo, hi);
  for (node v : shape.nodes) {
    const float w = side(rng), h = side(rng), d = side(rng);
    t.sizes->setNodeValue(v, Size(w, h, d));
  }
  t.nodes = shape.nodes;
  return shape;
}

// A collection of choices with the i-th current.
inline StringCollection choice(const char *choices, unsigned i) {
  StringCollection c(choices);
  c.setCurrent(i);
  return c;
}

inline std::vector<node> childrenOf(const Graph *g, node n) {
  std::vector<node> out;
  node c;
  forEach(c, g->getOutNeighbours(n)) out.push_back(c);
  return out;
}

inline void expectNear(const Coord &got, const Coord &want, double eps, const std::string &what) {
  EXPECT_NEAR(got.getX(), want.getX(), eps) << what;
  EXPECT_NEAR(got.getY(), want.getY(), eps) << what;
  EXPECT_NEAR(got.getZ(), want.getZ(), eps) << what;
}

// Graphs that are not trees, built on a bench of either kind: a cycle, two roots sharing a child, a
// forest.
template <class Bench> std::vector<std::pair<const char *, std::function<void(Bench &)>>> nonTrees() {
  return {
      {"cycle",
       [](Bench &t) {
         node a = t.addNode(), b = t.addChild(a);
         t.graph->addEdge(b, a);
       }},
      {"two roots sharing a child",
       [](Bench &t) {
         node a = t.addNode(), b = t.addNode(), c = t.addChild(a);
         t.graph->addEdge(b, c);
       }},
      {"forest", [](Bench &t) { t.addChild(t.addNode()), t.addChild(t.addNode()); }},
  };
}

// Expects run(t) to refuse the bench's graph with "The Graph must be a Tree", writing nothing over
// the layout marked beforehand.
template <class Bench, class Run> void expectRefusedUntouched(Bench &t, Run run) {
  const std::vector<Coord> marker = {Coord(7, 7, 7)};
  t.layout->setAllNodeValue(Coord(1, 2, 3));
  t.layout->setAllEdgeValue(marker);
  EXPECT_FALSE(run(t));
  EXPECT_EQ(t.message, "The Graph must be a Tree");
  node n;
  forEach(n, t.graph->getAllNodes()) EXPECT_EQ(t.layout->getNodeValue(n), Coord(1, 2, 3));
  edge e;
  forEach(e, t.graph->getAllEdges()) EXPECT_EQ(t.layout->getEdgeValue(e), marker);
}

// Graphs every tree layout refuses with "The Graph must be a Tree", writing nothing.
inline void expectRefusals(const std::string &name) {
  std::vector<std::pair<const char *, std::function<void(TreeBench &)>>> cases = {{"empty", [](TreeBench &) {}}};
  for (auto &c : nonTrees<TreeBench>())
    cases.push_back(c);
  for (const auto &c : cases) {
    SCOPED_TRACE(name + ", " + c.first);
    TreeBench t;
    c.second(t);
    expectRefusedUntouched(t, [&](TreeBench &b) { return b.run(name); });
  }
}

} // namespace treebench

#endif
