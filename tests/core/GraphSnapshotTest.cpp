// The snapshot against the graph it copies: numbering, entries in the graph's orders, edges, and
// the post-order, on a root graph (ids looked up in a table) and on a small sub-graph of a large
// root (ids looked up in a hash map).
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include <ombrix/BooleanProperty.h>
#include <ombrix/GraphSnapshot.h>

#include "TinyGraphs.h"

using namespace obx;

namespace {

/// What the snapshot must hold, read from the graph's own iterators.
void expectCopies(const Graph *g, GraphSnapshot::Adjacency adjacency, GraphSnapshot::Edges withEdges,
                  const char *label) {
  SCOPED_TRACE(label);
  const GraphSnapshot s(g, adjacency, withEdges);
  const std::vector<node> nodes = drain(g->getAllNodes());
  ASSERT_EQ(s.nodes, nodes);
  for (unsigned i = 0; i < nodes.size(); ++i)
    EXPECT_EQ(s.index(nodes[i]), i);
  EXPECT_EQ(s.index(node(g->getRootGraph()->nbNodes() + 7)), GraphSnapshot::NONE);
  const bool keepsEdges = withEdges != GraphSnapshot::WithoutEdges;
  const std::vector<edge> edges = keepsEdges ? drain(g->getAllEdges()) : std::vector<edge>();
  ASSERT_EQ(s.edges, edges);
  for (unsigned e = 0; e < edges.size(); ++e) {
    EXPECT_EQ(s.index(edges[e]), e);
    EXPECT_EQ(s.nodes[s.source[e]], g->getEdgeSource(edges[e]));
    EXPECT_EQ(s.nodes[s.target[e]], g->getEdgeTarget(edges[e]));
  }
  if (adjacency == GraphSnapshot::NodesOnly) {
    EXPECT_TRUE(s.incStart.empty());
    return;
  }
  const bool all = adjacency == GraphSnapshot::AllNeighbours;
  const bool keepsNeighbours = withEdges != GraphSnapshot::EdgesInsteadOfNeighbours;
  ASSERT_EQ(s.incStart.size(), nodes.size() + 1);
  for (unsigned v = 0; v < nodes.size(); ++v) {
    const std::vector<node> expected = drain(all ? g->getAllNeighbours(nodes[v]) : g->getOutNeighbours(nodes[v]));
    EXPECT_EQ(s.degree(v), expected.size());
    // Without the neighbours, the far end of each entry's edge.
    std::vector<node> got;
    for (unsigned i = s.incStart[v]; i < s.incStart[v + 1]; ++i)
      got.push_back(s.nodes[keepsNeighbours ? s.neighbour[i] : s.other(s.incEdge[i], v)]);
    EXPECT_EQ(got, expected) << "node " << v;
    if (keepsEdges) {
      const std::vector<edge> expectedEdges =
          drain(all ? g->getIncidentEdges(nodes[v]) : g->getOutgoingEdges(nodes[v]));
      std::vector<edge> gotEdges;
      for (unsigned i = s.incStart[v]; i < s.incStart[v + 1]; ++i)
        gotEdges.push_back(s.edges[s.incEdge[i]]);
      EXPECT_EQ(gotEdges, expectedEdges) << "node " << v;
    }
  }
}

void expectCopiesEveryWay(const Graph *g, const char *label) {
  for (auto adjacency : {GraphSnapshot::NodesOnly, GraphSnapshot::OutNeighbours, GraphSnapshot::AllNeighbours})
    for (auto withEdges :
         {GraphSnapshot::WithoutEdges, GraphSnapshot::WithEdges, GraphSnapshot::EdgesInsteadOfNeighbours})
      expectCopies(g, adjacency, withEdges, label);
}

// A loop (listed twice at its node among all neighbours, once among the out-neighbours), two
// parallel edges, an edge against the node order, a lone node.
const std::vector<std::pair<unsigned, unsigned>> mixed = {{0, 1}, {1, 1}, {1, 2}, {1, 2}, {3, 0}, {2, 3}};

TEST(GraphSnapshot, CopiesARootGraphInItsOrders) {
  std::unique_ptr<Graph> g(tiny::build(5, mixed));
  expectCopiesEveryWay(g.get(), "root");
  std::unique_ptr<Graph> empty(newGraph());
  expectCopiesEveryWay(empty.get(), "empty");
}

TEST(GraphSnapshot, CopiesASmallSubGraphOfALargeRootThroughHashedIds) {
  // 20,000 nodes and edges before the sub-graph's: its ids lie far beyond its size. Its nodes
  // join in another order than their ids, and an edge to a node outside it is left out.
  TestGraph t = makeGraph(20005, tiny::chain(20000));
  Graph *root = t.graph.get();
  std::vector<node> n(t.nodes.end() - 5, t.nodes.end());
  for (const auto &e : mixed)
    root->addEdge(n[e.first], n[e.second]);
  root->addEdge(n[0], t.nodes[0]);
  Graph *sub = root->createSubGraph();
  for (unsigned k : {3u, 1u, 0u, 2u, 4u})
    sub->addExistingNode(n[k]);
  for (edge e : drain(root->getAllEdges()))
    if (sub->hasNode(root->getEdgeSource(e)) && sub->hasNode(root->getEdgeTarget(e)))
      sub->addExistingEdge(e);
  expectCopiesEveryWay(sub, "sub-graph");
  EXPECT_EQ(GraphSnapshot(sub).index(t.nodes[0]), GraphSnapshot::NONE);
}

TEST(GraphSnapshot, PostOrderPutsEveryNodeOnceAfterItsSuccessors) {
  struct Case {
    const char *name;
    unsigned n;
    std::vector<std::pair<unsigned, unsigned>> edges;
    bool acyclic;
  };
  const Case cases[] = {
      {"diamond against node order", 4, {{3, 1}, {3, 2}, {1, 0}, {2, 0}}, true},
      {"two trees and a lone node", 6, {{0, 1}, {0, 2}, {4, 3}}, true},
      {"cycle with a tail", 4, {{0, 1}, {1, 2}, {2, 0}, {2, 3}}, false},
      {"loop", 2, {{0, 0}, {0, 1}}, false},
  };
  for (const Case &c : cases) {
    std::unique_ptr<Graph> g(tiny::build(c.n, c.edges));
    const GraphSnapshot s(g.get(), GraphSnapshot::OutNeighbours, GraphSnapshot::WithoutEdges);
    const std::vector<unsigned> order = s.postOrder();
    ASSERT_EQ(order.size(), c.n) << c.name;
    EXPECT_EQ(std::set<unsigned>(order.begin(), order.end()).size(), c.n) << c.name;
    if (!c.acyclic)
      continue;
    std::vector<unsigned> position(c.n);
    for (unsigned k = 0; k < c.n; ++k)
      position[order[k]] = k;
    for (const auto &e : c.edges)
      EXPECT_LT(position[e.second], position[e.first]) << c.name;
  }
}

} // namespace
