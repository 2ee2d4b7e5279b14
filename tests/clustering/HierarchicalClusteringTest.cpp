// "Hierarchical" by name: the chain of "Hierar Sup" / "Hierar Inf" halves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <ombrix/ombrix.h>

#include "TinyGraphs.h"

using namespace obx;

namespace {

/// A graph of one node per value, in order, with a chain of edges through them.
TestGraph valued(const std::vector<double> &values) {
  TestGraph t = makeGraph(static_cast<unsigned>(values.size()), tiny::chain(static_cast<unsigned>(values.size())));
  DoubleProperty *metric = t.graph->getProperty<DoubleProperty>("viewMetric");
  for (size_t i = 0; i < values.size(); ++i)
    metric->setNodeValue(t.nodes[i], values[i]);
  return t;
}

std::vector<double> distinct(unsigned n) {
  std::vector<double> values;
  for (unsigned i = 0; i < n; ++i)
    values.push_back((i * 37) % n); // a permutation of 0..n-1 for n prime to 37
  return values;
}

/// The chain as (sup size, inf size) per level, checking names, order and leftovers on the way.
std::vector<std::pair<unsigned, unsigned>> levels(Graph *g) {
  std::vector<std::pair<unsigned, unsigned>> out;
  for (;;) {
    for (const char *name : {"good select", "bad select", "split result"})
      EXPECT_FALSE(g->hasLocalProperty(name)) << name;
    std::vector<Graph *> subs = drain(g->getDirectSubGraphs());
    if (subs.empty())
      return out;
    EXPECT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[0]->getName(), "Hierar Sup");
    EXPECT_EQ(subs[1]->getName(), "Hierar Inf");
    out.push_back({subs[0]->nbNodes(), subs[1]->nbNodes()});
    g = subs[0];
  }
}

bool runOn(Graph *g) {
  std::string message = "x";
  const bool ok = clusterizeGraph(g, message, nullptr, "Hierarchical");
  EXPECT_EQ(message, "");
  return ok;
}

} // namespace

TEST(HierarchicalClustering, HalvesUntilFewerThanTwentyNodes) {
  using Levels = std::vector<std::pair<unsigned, unsigned>>;
  struct Case {
    const char *name;
    std::vector<double> values;
    Levels levels;
  } cases[] = {
      {"19 nodes: nothing", distinct(19), {}},
      {"20 nodes: 10 and 10, then stop", distinct(20), {{10, 10}}},
      {"21 nodes: the odd one goes up", distinct(21), {{11, 10}}},
      {"80 nodes: three levels", distinct(80), {{40, 40}, {20, 20}, {10, 10}}},
      {"ties at the cut stay low", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 12, 13, 14, 15, 16, 17, 18, 19}, {{8, 12}}},
      {"all values equal: everything low, then an empty graph stops", std::vector<double>(30, 1.0), {{0, 30}}},
      {"no node", {}, {}},
  };
  for (const Case &c : cases) {
    TestGraph t = valued(c.values);
    EXPECT_TRUE(runOn(t.graph.get())) << c.name;
    EXPECT_EQ(levels(t.graph.get()), c.levels) << c.name;
  }
}

TEST(HierarchicalClustering, HighNodesGoUpWithTheEdgesAmongThemAndCrossingEdgesStayOut) {
  // Values 0..19 along a chain with the edges in node order: node i has value i.
  std::vector<double> values;
  for (int i = 0; i < 20; ++i)
    values.push_back(i);
  TestGraph t = valued(values);
  t.graph->addEdge(t.nodes[19], t.nodes[19]); // a loop on a high node
  ASSERT_TRUE(runOn(t.graph.get()));
  std::vector<Graph *> subs = drain(t.graph->getDirectSubGraphs());
  Graph *sup = subs[0], *inf = subs[1];
  for (unsigned i = 0; i < 20; ++i) {
    EXPECT_EQ(sup->hasNode(t.nodes[i]), i >= 10);
    EXPECT_EQ(inf->hasNode(t.nodes[i]), i < 10);
  }
  EXPECT_EQ(sup->nbEdges(), 10u); // 9 chain edges and the loop
  EXPECT_EQ(inf->nbEdges(), 9u);
  EXPECT_FALSE(sup->hasEdge(t.edges[9]));
  EXPECT_FALSE(inf->hasEdge(t.edges[9]));
}
