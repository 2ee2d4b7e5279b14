// componentSubGraphs: the cut into connected components that the layouts share.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <ombrix/ComponentSubGraphs.h>
#include <ombrix/ombrix.h>

#include "IteratorTools.h"
#include "TinyGraphs.h"

using namespace obx;

namespace {

// Compares node membership as a set, so the order in which getAllNodes yields nodes does not
// matter.
std::set<node> nodeSet(Graph *g) {
  const std::vector<node> all = drain(g->getAllNodes());
  return std::set<node>(all.begin(), all.end());
}

TEST(ComponentSubGraphs, OneSubGraphPerComponentInFirstMetOrder) {
  // Components {0, 3, 4} (reached through a reversed edge), {1} alone, {2, 5} with a loop.
  TestGraph t = makeGraph(6, {{4, 3}, {2, 5}, {0, 4}, {5, 5}});
  // The split runs on a clone sub-graph, so the parts hang under it and not under the root.
  Graph *clone = newCloneSubGraph(t.graph.get(), "Father");
  const std::vector<Graph *> parts = componentSubGraphs(clone);
  ASSERT_EQ(parts.size(), 3u);
  // The returned parts equal the clone's direct sub-graphs in order, so each part is appended as a
  // new direct sub-graph.
  EXPECT_EQ(parts, drain(clone->getDirectSubGraphs()));
  const std::vector<std::set<node>> nodes = {{t.nodes[0], t.nodes[3], t.nodes[4]}, {t.nodes[1]}, {t.nodes[2], t.nodes[5]}};
  const std::vector<std::vector<edge>> edges = {{t.edges[0], t.edges[2]}, {}, {t.edges[1], t.edges[3]}};
  for (size_t i = 0; i < parts.size(); ++i) {
    // Names are zero-padded to six digits: part 2 is "c_000002".
    EXPECT_EQ(parts[i]->getName(), "c_00000" + std::to_string(i));
    EXPECT_EQ(nodeSet(parts[i]), nodes[i]) << i;
    // Edges are compared as an ordered vector: each part keeps the graph's edge order, loop
    // included.
    EXPECT_EQ(drain(parts[i]->getAllEdges()), edges[i]) << i;
  }
  // The split graph itself keeps everything.
  EXPECT_EQ(clone->nbNodes(), 6u);
  EXPECT_EQ(clone->nbEdges(), 4u);
}

TEST(ComponentSubGraphs, EarlierSubGraphsComeFirstAndAnEmptyGraphAddsNone) {
  TestGraph t = makeGraph(2, {});
  Graph *before = newSubGraph(t.graph.get(), "before");
  const std::vector<Graph *> parts = componentSubGraphs(t.graph.get());
  // The sub-graph made beforehand is also returned, first, then one part per isolated node.
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0], before);
  EXPECT_EQ(parts[1]->getName(), "c_000000");
  EXPECT_EQ(parts[2]->getName(), "c_000001");

  TestGraph empty = makeGraph(0, {});
  // A graph with no nodes yields no parts at all.
  EXPECT_TRUE(componentSubGraphs(empty.graph.get()).empty());
}

} // namespace
