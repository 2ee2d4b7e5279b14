/*
 * Exercises the "Equal Value" clustering through clusterizeGraph. Each test builds a small graph
 * with makeGraph, fills a node property, runs the algorithm and inspects the direct sub-graphs it
 * creates under the clustered graph. The helpers copy the graph's iterators into vectors, so node,
 * edge and sub-graph order can be compared exactly with the order makeGraph produced.
 * InterruptingProgress answers stop or cancel once a chosen status text and step are reached,
 * which lets tests check what survives an interrupted node pass or edge pass. The last test checks
 * how the plugin and its single parameter are registered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <ombrix/ombrix.h>

#include "TinyGraphs.h"

using namespace obx;

namespace {

// Collects the sub-graphs in the order the graph iterates them; the tests expect that order to
// follow the names c_000000, c_000001 and so on.
std::vector<Graph *> directSubGraphs(Graph *g) {
  std::vector<Graph *> out;
  Graph *sg;
  forEach(sg, g->getDirectSubGraphs()) out.push_back(sg);
  return out;
}

std::vector<node> nodesOf(Graph *g) {
  std::vector<node> out;
  node n;
  forEach(n, g->getAllNodes()) out.push_back(n);
  return out;
}

std::vector<edge> edgesOf(Graph *g) {
  std::vector<edge> out;
  edge e;
  forEach(e, g->getAllEdges()) out.push_back(e);
  return out;
}

// Passes the property under the "Property" key, the parameter name checked in the registration
// test. Progress defaults to null, so most tests run without one.
bool clusterByValue(Graph *g, PropertyInterface *property, std::string &msg, PluginProgress *progress = nullptr) {
  DataSet data;
  data.set("Property", property);
  return clusterizeGraph(g, msg, &data, "Equal Value", progress);
}

/// Answers `stop` or `cancel` from the given step of the given pass on.
class InterruptingProgress : public PluginProgress {
public:
  InterruptingProgress(std::string pass, int step, ProgressState answer) : pass(pass), step(step), answer(answer) {}
  // The switch happens only once the status text equals the watched pass and the reported step has
  // reached step. After that, _state holds answer for every later call, because this class never
  // resets it. Before that, the call returns whatever state the base already holds.
  ProgressState progress(int s, int) override {
    if (getStatusText() == pass && s >= step)
      _state = answer;
    return _state;
  }
  // Records every text in call order, then forwards it. Without the forward, getStatusText in
  // progress() would never see the pass name and the interruption would never fire.
  void setStatusText(const std::string &text) override {
    texts.push_back(text);
    PluginProgress::setStatusText(text);
  }
  std::vector<std::string> texts;

private:
  std::string pass;
  int step;
  ProgressState answer;
};

// With no nodes there are no values, so the call still succeeds but creates nothing.
TEST(EqualValueClustering, EmptyGraphGetsNoSubGraph) {
  TestGraph t = makeGraph(0, {});
  DoubleProperty metric(t.graph.get());
  std::string msg;
  EXPECT_TRUE(clusterByValue(t.graph.get(), &metric, msg));
  EXPECT_EQ(t.graph->numberOfSubGraphs(), 0u);
}

// All three nodes share 7, so the one cluster holds every node and every edge in the root's order,
// including the loop 2->2 and the repeated 0->1.
TEST(EqualValueClustering, OneValueGivesOneSubGraphWithEverything) {
  TestGraph t = makeGraph(3, {{0, 1}, {1, 2}, {2, 2}, {0, 1}});
  DoubleProperty metric(t.graph.get());
  metric.setAllNodeValue(7);
  std::string msg;
  ASSERT_TRUE(clusterByValue(t.graph.get(), &metric, msg));
  std::vector<Graph *> subs = directSubGraphs(t.graph.get());
  ASSERT_EQ(subs.size(), 1u);
  EXPECT_EQ(subs[0]->getName(), "c_000000");
  EXPECT_EQ(nodesOf(subs[0]), t.nodes);
  EXPECT_EQ(edgesOf(subs[0]), t.edges);
}

// Clusters follow the first node of each text: "b" (nodes 0 and 2), then "a" (node 1), then "B"
// (node 3). Edges 0->2 and 2->0 fall in cluster 0 and the loop 1->1 in cluster 1. Edges 0->1 and
// 2->3 join different texts and so land in no cluster.
TEST(EqualValueClustering, EdgesJoinOnlyWhenBothEndsShareTheText) {
  // Values: node 0 "b", node 1 "a", node 2 "b", node 3 "B" (texts are case-sensitive).
  TestGraph t = makeGraph(4, {{0, 1}, {0, 2}, {1, 1}, {2, 3}, {2, 0}});
  StringProperty label(t.graph.get());
  const char *values[] = {"b", "a", "b", "B"};
  for (unsigned i = 0; i < 4; ++i)
    label.setNodeValue(t.nodes[i], values[i]);
  std::string msg;
  ASSERT_TRUE(clusterByValue(t.graph.get(), &label, msg));
  std::vector<Graph *> subs = directSubGraphs(t.graph.get());
  ASSERT_EQ(subs.size(), 3u);
  EXPECT_EQ(subs[0]->getName(), "c_000000");
  EXPECT_EQ(nodesOf(subs[0]), (std::vector<node>{t.nodes[0], t.nodes[2]}));
  EXPECT_EQ(edgesOf(subs[0]), (std::vector<edge>{t.edges[1], t.edges[4]}));
  EXPECT_EQ(subs[1]->getName(), "c_000001");
  EXPECT_EQ(nodesOf(subs[1]), (std::vector<node>{t.nodes[1]}));
  EXPECT_EQ(edgesOf(subs[1]), (std::vector<edge>{t.edges[2]}));
  EXPECT_EQ(subs[2]->getName(), "c_000002");
  EXPECT_EQ(nodesOf(subs[2]), (std::vector<node>{t.nodes[3]}));
  EXPECT_TRUE(edgesOf(subs[2]).empty());
}

// Nodes 0 to 10 get 100 down to 90, and node 11 repeats 100. That makes 11 distinct values, and
// node 11 joins node 0's cluster. Clusters are numbered by first node seen, not by value, so
// subs[10] holds node 10.
TEST(EqualValueClustering, NamesCountFromZeroWithSixDigits) {
  TestGraph t = makeGraph(12, {});
  DoubleProperty metric(t.graph.get());
  for (unsigned i = 0; i < 12; ++i)
    metric.setNodeValue(t.nodes[i], i == 11 ? 100 : 100 - static_cast<double>(i));
  std::string msg;
  ASSERT_TRUE(clusterByValue(t.graph.get(), &metric, msg));
  std::vector<Graph *> subs = directSubGraphs(t.graph.get());
  ASSERT_EQ(subs.size(), 11u);
  for (unsigned i = 0; i < 11; ++i) {
    char expected[16];
    // Builds "c_000000" to "c_000010": zero-padded to six digits, counting from zero.
    std::snprintf(expected, sizeof(expected), "c_%06u", i);
    EXPECT_EQ(subs[i]->getName(), expected);
  }
  EXPECT_EQ(nodesOf(subs[10]), (std::vector<node>{t.nodes[10]}));
  EXPECT_EQ(nodesOf(subs[0]), (std::vector<node>{t.nodes[0], t.nodes[11]}));
}

// The components are {0,3,6}, {1,4} with the loop 4->4, and {2,5} with both of its edges. Every
// edge lies inside one component, so the clusters together hold all six. Removing the clone's tree
// removes its clusters too, leaving the root with no sub-graph.
TEST(EqualValueClustering, SplitsACloneIntoItsConnectedComponents) {
  TestGraph t = makeGraph(7, {{0, 3}, {1, 4}, {3, 6}, {2, 5}, {5, 2}, {4, 4}});
  Graph *clone = newCloneSubGraph(t.graph.get(), "workingGraph");
  DoubleProperty components(clone);
  std::string msg;
  // Writes a component number per node; nodes joined by any path share it.
  clone->computeProperty("Connected Component", &components, msg);
  ASSERT_TRUE(clusterByValue(clone, &components, msg));
  std::vector<Graph *> subs = directSubGraphs(clone);
  ASSERT_EQ(subs.size(), 3u);
  EXPECT_EQ(nodesOf(subs[0]), (std::vector<node>{t.nodes[0], t.nodes[3], t.nodes[6]}));
  EXPECT_EQ(nodesOf(subs[1]), (std::vector<node>{t.nodes[1], t.nodes[4]}));
  EXPECT_EQ(nodesOf(subs[2]), (std::vector<node>{t.nodes[2], t.nodes[5]}));
  size_t edgeCount = 0;
  for (Graph *sg : subs)
    edgeCount += sg->nbEdges();
  EXPECT_EQ(edgeCount, t.edges.size());
  t.graph->removeSubGraphTree(clone);
  EXPECT_EQ(t.graph->numberOfSubGraphs(), 0u);
}

// With no parameter set, the plugin reads "viewMetric". On a fresh graph that property is absent,
// so the call fails, names it in msg and creates nothing. Once getProperty creates it and node 1
// differs from node 0's default, the two nodes form two clusters.
TEST(EqualValueClustering, FallsBackOnViewMetricAndRefusesWithoutAProperty) {
  TestGraph t = makeGraph(2, {{0, 1}});
  std::string msg;
  EXPECT_FALSE(clusterizeGraph(t.graph.get(), msg, nullptr, "Equal Value"));
  EXPECT_NE(msg.find("viewMetric"), std::string::npos);
  EXPECT_EQ(t.graph->numberOfSubGraphs(), 0u);

  DoubleProperty *metric = t.graph->getProperty<DoubleProperty>("viewMetric");
  metric->setNodeValue(t.nodes[1], 1);
  msg.clear();
  EXPECT_TRUE(clusterizeGraph(t.graph.get(), msg, nullptr, "Equal Value"));
  EXPECT_EQ(t.graph->numberOfSubGraphs(), 2u);
}

// Three nodes with values 0, 1 and 2, each carrying a loop. The table shows that an interrupted
// pass keeps the sub-graphs and edges it already made whatever the answer. Only the return value
// differs: true for stop, false for cancel.
TEST(EqualValueClustering, StopKeepsWhatWasMadeAndCancelFails) {
  struct Case {
    const char *pass;
    int step;
    ProgressState answer;
    bool expected;
    unsigned subGraphs;
    unsigned edgesKept;
  };
  const Case cases[] = {
      {"Partitioning nodes...", 2, OBX_STOP, true, 2, 0},
      {"Partitioning nodes...", 2, OBX_CANCEL, false, 2, 0},
      {"Partitioning edges...", 1, OBX_STOP, true, 3, 1},
      {"Partitioning edges...", 1, OBX_CANCEL, false, 3, 1},
  };
  for (const Case &c : cases) {
    // Labels each failure with the pass and the numeric answer.
    SCOPED_TRACE(std::string(c.pass) + " " + std::to_string(c.answer));
    TestGraph t = makeGraph(3, {{0, 0}, {1, 1}, {2, 2}});
    DoubleProperty metric(t.graph.get());
    for (unsigned i = 0; i < 3; ++i)
      metric.setNodeValue(t.nodes[i], i);
    InterruptingProgress progress(c.pass, c.step, c.answer);
    std::string msg;
    EXPECT_EQ(clusterByValue(t.graph.get(), &metric, msg, &progress), c.expected);
    std::vector<Graph *> subs = directSubGraphs(t.graph.get());
    EXPECT_EQ(subs.size(), c.subGraphs);
    unsigned edgesKept = 0;
    for (Graph *sg : subs)
      edgesKept += sg->nbEdges();
    EXPECT_EQ(edgesKept, c.edgesKept);
  }
}

// The pass "none" never matches, so this progress only records texts. Both nodes keep the default
// value, and each pass announces itself exactly once, nodes first.
TEST(EqualValueClustering, ReportsBothPasses) {
  TestGraph t = makeGraph(2, {{0, 1}});
  DoubleProperty metric(t.graph.get());
  InterruptingProgress progress("none", 0, OBX_CONTINUE);
  std::string msg;
  ASSERT_TRUE(clusterByValue(t.graph.get(), &metric, msg, &progress));
  EXPECT_EQ(progress.texts, (std::vector<std::string>{"Partitioning nodes...", "Partitioning edges..."}));
}

// Looks the plugin up in ClusteringFactory by name and checks its metadata. It also checks that
// "Property" defaults to "viewMetric", matching the fallback tested above.
TEST(EqualValueClustering, RegisteredWithItsParameter) {
  ASSERT_NE(ClusteringFactory::factory, nullptr);
  auto it = ClusteringFactory::factory->factoryByName.find("Equal Value");
  ASSERT_NE(it, ClusteringFactory::factory->factoryByName.end());
  EXPECT_EQ(it->second->getGroup(), "");
  EXPECT_EQ(it->second->getDate(), "13/06/2001");
  EXPECT_EQ(it->second->getInfo(), "Alpha");
  StructDef params = ClusteringFactory::factory->getPluginParameters("Equal Value");
  EXPECT_EQ(params.getDefValue("Property"), "viewMetric");
  EXPECT_EQ(params.getHelp("Property"),
            "<table><tr><td><table CELLSPACING=1 bgcolor=\"#EEEEEE\"><tr><td><b>type</b></td><td><FONT "
            "COLOR=\"red\">PropertyInterface*</td></tr></table></td><td>Specify the property that will be used "
            "to partition the graph</td></tr></table>");
}

} // namespace
