// "Degree", "Id" and "Random": the degree of the chosen kind, the identifiers, and one draw of the
// shared generator per node then per edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <ombrix/Random.h>
#include <ombrix/StringCollection.h>
#include <ombrix/ombrix.h>

#include "RandomGraphs.h"

using namespace obx;

namespace {

TEST(DegreeMetric, EachKindOfDegree) {
  // Node 0: two edges in (from 1 and 2), one out (to 3) and a loop; node 4 is alone.
  TestGraph t = makeGraph(5, {{1, 0}, {2, 0}, {0, 3}, {0, 0}});
  struct Row {
    const char *name;
    bool withSet;
    unsigned current;
    std::vector<double> expected; // nodes 0 and 4; -5 where no value is written
  };
  const Row rows[] = {
      {"no set: InOut", false, 0, {5, 0}},
      {"InOut", true, 0, {5, 0}},
      {"In", true, 1, {3, 0}},
      {"Out", true, 2, {2, 0}},
      {"fourth choice", true, 3, {-5, -5}},
  };
  for (const Row &r : rows) {
    DoubleProperty result(t.graph.get());
    result.setAllNodeValue(-5);
    result.setAllEdgeValue(-7);
    DataSet set;
    StringCollection type(std::string("InOut;In;Out;Other;"));
    type.setCurrent(r.current);
    set.set("Type", type);
    std::string msg;
    ASSERT_TRUE(t.graph->computeProperty("Degree", &result, msg, nullptr, r.withSet ? &set : nullptr));
    EXPECT_EQ(result.getNodeValue(t.nodes[0]), r.expected[0]) << r.name;
    EXPECT_EQ(result.getNodeValue(t.nodes[4]), r.expected[1]) << r.name;
    for (edge e : t.edges)
      EXPECT_EQ(result.getEdgeValue(e), 0) << r.name;
  }
  // An entry of another type counts as absent.
  DoubleProperty result(t.graph.get());
  DataSet set;
  set.set("Type", std::string("In"));
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("Degree", &result, msg, nullptr, &set));
  EXPECT_EQ(result.getNodeValue(t.nodes[0]), 5);
}

// Over several blocks of nodes, on the root and on a sub-graph whose nodes joined in shuffled
// order (ids out of step with the walk), into a property that held values of its own: every
// node of the graph gets its degree in that graph, the other nodes keep theirs.
TEST(DegreeMetric, ManyNodesInAnyOrderOnTheRootAndASubGraph) {
  std::mt19937 rng(2024);
  TestGraph t = makeRandomGraph(rng, 3000, 9000);
  std::vector<node> order(t.nodes);
  std::shuffle(order.begin(), order.end(), rng);
  order.resize(1700);
  Graph *sub = newSubGraph(t.graph.get(), "shuffled");
  for (node n : order)
    sub->addExistingNode(n);
  for (edge e : t.edges)
    if (sub->hasNode(t.graph->getEdgeSource(e)) && sub->hasNode(t.graph->getEdgeTarget(e)))
      sub->addExistingEdge(e);
  for (Graph *g : {t.graph.get(), sub}) {
    SCOPED_TRACE(g == sub ? "sub-graph" : "root");
    DoubleProperty result(t.graph.get());
    for (node n : t.nodes)
      result.setNodeValue(n, -1.0 - n.id % 5);
    std::string msg;
    ASSERT_TRUE(g->computeProperty("Degree", &result, msg));
    for (node n : t.nodes)
      if (g->hasNode(n))
        ASSERT_EQ(result.getNodeValue(n), g->inOutDegree(n)) << "node " << n.id;
      else
        ASSERT_EQ(result.getNodeValue(n), -1.0 - n.id % 5) << "node " << n.id;
  }
}

TEST(IdMetric, ValuesAreTheIdentifiers) {
  // A sub-graph whose elements do not start at 0 and whose ids are out of step.
  TestGraph t = makeGraph(6, {{0, 1}, {5, 3}, {3, 5}, {1, 2}});
  Graph *sub = inducedSubGraph(t.graph.get(), {t.nodes[3], t.nodes[5]});
  DoubleProperty result(t.graph.get());
  result.setAllNodeValue(-5);
  std::string msg;
  ASSERT_TRUE(sub->computeProperty("Id", &result, msg));
  EXPECT_EQ(result.getNodeValue(t.nodes[3]), 3);
  EXPECT_EQ(result.getNodeValue(t.nodes[5]), 5);
  EXPECT_EQ(result.getEdgeValue(t.edges[1]), 1);
  EXPECT_EQ(result.getEdgeValue(t.edges[2]), 2);
  EXPECT_EQ(result.getNodeValue(t.nodes[0]), -5); // outside the sub-graph
}

TEST(RandomMetric, OneDrawPerNodeThenPerEdge) {
  TestGraph t = makeGraph(50, {{0, 1}, {1, 2}, {2, 0}, {3, 3}});
  seedRandom(99);
  std::vector<double> draws;
  for (size_t i = 0; i < t.nodes.size() + t.edges.size(); ++i)
    draws.push_back(static_cast<float>(randomDraw()) / 32767.f);
  const int next = randomDraw();

  seedRandom(99);
  DoubleProperty result(t.graph.get());
  std::string msg;
  ASSERT_TRUE(t.graph->computeProperty("Random", &result, msg));
  for (size_t i = 0; i < t.nodes.size(); ++i) {
    EXPECT_EQ(result.getNodeValue(t.nodes[i]), draws[i]);
    EXPECT_GE(result.getNodeValue(t.nodes[i]), 0);
    EXPECT_LE(result.getNodeValue(t.nodes[i]), 1);
  }
  for (size_t i = 0; i < t.edges.size(); ++i)
    EXPECT_EQ(result.getEdgeValue(t.edges[i]), draws[t.nodes.size() + i]);
  // The measure never seeds: the sequence goes on, and an empty graph draws nothing.
  TestGraph empty = makeGraph(0, {});
  DoubleProperty emptyResult(empty.graph.get());
  ASSERT_TRUE(empty.graph->computeProperty("Random", &emptyResult, msg));
  EXPECT_EQ(randomDraw(), next);
}

TEST(LocalMeasures, RegisteredWithTheirMetadata) {
  struct Row {
    const char *name, *group, *date, *info;
  };
  const Row rows[] = {{"Degree", "Graph", "04/10/2001", "Stable"},
                      {"Id", "Misc", "06/04/2000", "Alpha"},
                      {"Random", "Misc", "04/10/2001", "Alpha"}};
  for (const Row &r : rows) {
    auto it = DoubleProperty::factory->factoryByName.find(r.name);
    ASSERT_NE(it, DoubleProperty::factory->factoryByName.end()) << r.name;
    EXPECT_EQ(it->second->getGroup(), r.group) << r.name;
    EXPECT_EQ(it->second->getDate(), r.date) << r.name;
    EXPECT_EQ(it->second->getInfo(), r.info) << r.name;
  }
  const std::string help = DoubleProperty::factory->getPluginParameters("Degree").getHelp("Type");
  EXPECT_NE(help.find("<FONT COLOR=\"red\">String Collection<"), std::string::npos) << help;
  EXPECT_NE(help.find("<FONT COLOR=\"red\">InOut<"), std::string::npos) << help;
  EXPECT_EQ(help.find("values"), std::string::npos) << help;
}

} // namespace
