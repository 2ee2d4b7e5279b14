// Taking back what a failed import added to a graph: new nodes, edges (also between nodes the graph
// held), sub-graphs and properties go; what the graph held stays, in a root graph as in a sub-graph.
#include <gtest/gtest.h>

#include <memory>

#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>

#include "ImportFile.h"

using namespace obx;

namespace {

TEST(ImportUndo, TakesBackWhatWasAddedAndKeepsWhatWasThere) {
  std::unique_ptr<Graph> root(newGraph());
  const node a = root->addNode(), b = root->addNode();
  const edge ab = root->addEdge(a, b);
  Graph *sub = newSubGraph(root.get(), "kept");
  sub->addExistingNode(a);
  for (Graph *g : {root.get(), sub}) {
    SCOPED_TRACE(g == sub ? "sub-graph" : "root");
    g->getLocalProperty<DoubleProperty>("kept")->setNodeValue(a, 5);
    const unsigned nodes = g->nbNodes(), edges = g->nbEdges(), subGraphs = g->numberOfSubGraphs();
    ImportUndo undo(g);
    const node c = g->addNode(), d = g->addNode();
    g->addEdge(c, d);
    g->addEdge(a, a);
    g->addEdge(c, a);
    g->getLocalProperty<DoubleProperty>("made")->setNodeValue(c, 1);
    newSubGraph(g, "made");
    undo.undo();
    EXPECT_EQ(g->nbNodes(), nodes);
    EXPECT_EQ(g->nbEdges(), edges);
    EXPECT_EQ(g->numberOfSubGraphs(), subGraphs);
    EXPECT_FALSE(g->hasNode(c));
    EXPECT_FALSE(root->hasNode(c)); // gone everywhere
    EXPECT_EQ(root->outDegree(a), 1u);
    EXPECT_TRUE(root->hasEdge(ab));
    EXPECT_FALSE(g->hasLocalProperty("made"));
    EXPECT_EQ(g->getLocalProperty<DoubleProperty>("kept")->getNodeValue(a), 5);
  }
}

} // namespace
