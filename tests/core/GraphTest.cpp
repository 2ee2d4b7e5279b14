#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <ombrix/GraphTools.h>
#include <ombrix/ombrix.h>

using namespace obx;

TEST(GraphSmoke, BuildsAndIterates) {
  Graph *g = newGraph();
  node a = g->addNode(), b = g->addNode();
  edge e = g->addEdge(a, b);
  EXPECT_EQ(g->nbNodes(), 2u);
  EXPECT_EQ(g->getEdgeSource(e), a);
  DoubleProperty *d = g->getProperty<DoubleProperty>("m");
  d->setNodeValue(a, 3.5);
  EXPECT_EQ(d->getNodeValue(a), 3.5);
  node n;
  int count = 0;
  forEach(n, g->getAllNodes()) ++count;
  EXPECT_EQ(count, 2);
  delete g;
}

namespace {
/// What the bulk walks hand out, gathered, beside what the element queries answer.
struct Walked {
  std::vector<node> nodes;
  std::vector<unsigned> in, out;
  std::vector<node> nodesAlone; // from the walk without degrees
  std::vector<edge> edges;
  std::vector<node> sources, targets;
  std::vector<edge> edgesWithEnds; // from the walk with the ends side by side
  std::vector<node> pairedSources, pairedTargets;
  std::vector<unsigned> all, incoming, outgoing; // from the walks with one degree
  unsigned largestBlock = 0;
};

Walked bulk(const Graph *g, bool base) {
  Walked w;
  const auto onNodes = [&](const node *n, const unsigned *in, const unsigned *out, unsigned count) {
    w.largestBlock = std::max(w.largestBlock, count);
    w.nodes.insert(w.nodes.end(), n, n + count);
    w.in.insert(w.in.end(), in, in + count);
    w.out.insert(w.out.end(), out, out + count);
  };
  const auto onEdges = [&](const edge *e, const node *s, const node *t, unsigned count) {
    w.largestBlock = std::max(w.largestBlock, count);
    w.edges.insert(w.edges.end(), e, e + count);
    w.sources.insert(w.sources.end(), s, s + count);
    w.targets.insert(w.targets.end(), t, t + count);
  };
  const auto onNodesAlone = [&](const node *n, unsigned count) {
    w.largestBlock = std::max(w.largestBlock, count);
    w.nodesAlone.insert(w.nodesAlone.end(), n, n + count);
  };
  const auto onEnds = [&](const edge *e, const Graph::EdgeEnds *ends, unsigned count) {
    w.largestBlock = std::max(w.largestBlock, count);
    w.edgesWithEnds.insert(w.edgesWithEnds.end(), e, e + count);
    for (unsigned i = 0; i < count; ++i) {
      w.pairedSources.push_back(ends[i].source);
      w.pairedTargets.push_back(ends[i].target);
    }
  };
  const auto onDegrees = [&](std::vector<unsigned> &into) {
    return [&](const node *, const unsigned *degrees, unsigned count) {
      w.largestBlock = std::max(w.largestBlock, count);
      into.insert(into.end(), degrees, degrees + count);
    };
  };
  if (base) { // the element queries' version, for graphs other than the core's own
    g->Graph::forNodeBlocks(onNodes);
    g->Graph::forEdgeBlocks(onEdges);
    g->Graph::forNodesInBlocks(onNodesAlone);
    g->Graph::forEdgeEndBlocks(onEnds);
    g->Graph::forNodeDegreeBlocks(Graph::Incidence::All, onDegrees(w.all));
    g->Graph::forNodeDegreeBlocks(Graph::Incidence::Incoming, onDegrees(w.incoming));
    g->Graph::forNodeDegreeBlocks(Graph::Incidence::Outgoing, onDegrees(w.outgoing));
  } else {
    g->forNodeBlocks(onNodes);
    g->forEdgeBlocks(onEdges);
    g->forNodesInBlocks(onNodesAlone);
    g->forEdgeEndBlocks(onEnds);
    g->forNodeDegreeBlocks(Graph::Incidence::All, onDegrees(w.all));
    g->forNodeDegreeBlocks(Graph::Incidence::Incoming, onDegrees(w.incoming));
    g->forNodeDegreeBlocks(Graph::Incidence::Outgoing, onDegrees(w.outgoing));
  }
  return w;
}

Walked queried(const Graph *g) {
  Walked w;
  node n;
  forEach(n, g->getAllNodes()) {
    w.nodes.push_back(n);
    w.in.push_back(g->inDegree(n));
    w.out.push_back(g->outDegree(n));
    w.all.push_back(g->inOutDegree(n));
  }
  edge e;
  forEach(e, g->getAllEdges()) {
    w.edges.push_back(e);
    w.sources.push_back(g->getEdgeSource(e));
    w.targets.push_back(g->getEdgeTarget(e));
  }
  return w;
}
} // namespace

TEST(GraphBulkWalks, MatchTheElementQueriesOnRootAndSubGraphs) {
  // More elements than a block, loops and parallel edges, removals that empty whole words of the
  // root's id bits and leave holes in a sub-graph's joining order, a sub-graph joined out of order.
  std::unique_ptr<Graph> root(newGraph());
  std::mt19937 random(5);
  std::vector<node> nodes;
  for (int i = 0; i < 3000; ++i)
    nodes.push_back(root->addNode());
  std::vector<edge> edges;
  for (int i = 0; i < 7000; ++i) {
    const node a = nodes[random() % nodes.size()];
    edges.push_back(root->addEdge(a, i % 50 == 0 ? a : nodes[random() % nodes.size()]));
  }
  Graph *sub = newSubGraph(root.get());
  for (int i = 2999; i >= 0; i -= 2)
    sub->addExistingNode(nodes[i]);
  for (int i = 6999; i >= 0; i -= 3)
    sub->addExistingEdge(edges[i]);
  for (int i = 640; i < 900; ++i)
    root->delEdge(edges[i]);
  for (int i = 1000; i < 1300; ++i)
    root->delNode(nodes[i]);
  sub->delNode(nodes[2999]);
  Graph *empty = newSubGraph(root.get());
  // A root without removals, whose blocks of edges have consecutive ids.
  std::unique_ptr<Graph> intact(newGraph());
  for (int i = 0; i < 300; ++i)
    intact->addNode();
  const std::vector<node> intactNodes = nodesOf(intact.get());
  for (int i = 0; i < 2500; ++i) {
    const node a = intactNodes[random() % intactNodes.size()];
    intact->addEdge(a, i % 40 == 0 ? a : intactNodes[random() % intactNodes.size()]);
  }
  for (const Graph *g : {static_cast<const Graph *>(root.get()), static_cast<const Graph *>(sub),
                         static_cast<const Graph *>(empty), static_cast<const Graph *>(intact.get())})
    for (bool base : {false, true}) {
      SCOPED_TRACE(std::string(g == root.get() ? "root" : g == sub ? "sub-graph" : g == empty ? "empty" : "intact") +
                   (base ? ", through the queries" : ""));
      const Walked got = bulk(g, base), expected = queried(g);
      EXPECT_EQ(got.nodes, expected.nodes);
      EXPECT_EQ(got.nodesAlone, expected.nodes);
      EXPECT_EQ(got.in, expected.in);
      EXPECT_EQ(got.out, expected.out);
      EXPECT_EQ(got.edges, expected.edges);
      EXPECT_EQ(got.sources, expected.sources);
      EXPECT_EQ(got.targets, expected.targets);
      EXPECT_EQ(got.edgesWithEnds, expected.edges);
      EXPECT_EQ(got.pairedSources, expected.sources);
      EXPECT_EQ(got.pairedTargets, expected.targets);
      EXPECT_EQ(got.all, expected.all);
      EXPECT_EQ(got.incoming, expected.in);
      EXPECT_EQ(got.outgoing, expected.out);
      EXPECT_LE(got.largestBlock, Graph::BLOCK);
    }
}

// A node walk hands out next the node that followed when the previous one was handed out, reading
// the graph at that moment: a body that changes the graph (against the rule that iterators are
// not used after a change) sees what a walk of one node at a time shows. A node removed before
// the walk never comes; the node already found comes even when removed, later removed ones do
// not, added ones come where they join, and a body that reads edge lists changes nothing. The
// graph spans several words of the root's bits; the sub-graph joins its nodes in descending id
// order.
TEST(GraphNodeWalk, ChangesDuringTheWalkShowAsOneNodeAtATime) {
  for (bool sub : {false, true}) {
    SCOPED_TRACE(sub ? "sub-graph" : "root");
    std::unique_ptr<Graph> root(newGraph());
    std::vector<node> nodes;
    for (int i = 0; i < 300; ++i)
      nodes.push_back(root->addNode());
    std::vector<edge> edges;
    for (int i = 0; i + 1 < 300; ++i)
      edges.push_back(root->addEdge(nodes[i], nodes[i + 1]));
    Graph *g = root.get();
    if (sub) {
      g = newSubGraph(root.get());
      for (int i = 299; i >= 0; --i)
        g->addExistingNode(nodes[i]);
      for (const edge e : edges)
        g->addExistingEdge(e);
    }
    g->delNode(node(50)); // a hole before the walk
    const unsigned int tenth = sub ? 290 : 9, following = sub ? 289 : 10, near = sub ? 285 : 14;
    std::vector<unsigned int> seen;
    unsigned int edgesRead = 0;
    std::vector<node> added;
    const OwnedIterator<node> it(g->getAllNodes());
    while (it->hasNext()) {
      const node n = it->next();
      seen.push_back(n.id);
      if (n.id == tenth) {
        g->delNode(node(following)); // found already: still comes
        g->delNode(node(near));      // not yet found, close by: skipped
        g->delNode(node(100));       // not yet found: skipped
      }
      if (n.id == 150) // enough to move the sub-graph's order elsewhere
        for (int i = 0; i < 300; ++i)
          added.push_back(g->addNode());
      if (n.id >= 200 && n.id < 230) {
        const OwnedIterator<edge> out(g->getOutgoingEdges(n));
        while (out->hasNext()) {
          out->next();
          ++edgesRead;
        }
      }
    }
    std::vector<unsigned int> expected;
    for (unsigned int i = 0; i < 300; ++i) {
      const unsigned int id = sub ? 299 - i : i;
      if (id != 100 && id != 50 && id != near)
        expected.push_back(id);
    }
    for (const node n : added)
      expected.push_back(n.id);
    const auto differ = std::mismatch(seen.begin(), seen.end(), expected.begin(), expected.end());
    EXPECT_TRUE(differ.first == seen.end() && differ.second == expected.end())
        << "from place " << (differ.first - seen.begin()) << " on: walked "
        << (differ.first == seen.end() ? -1 : int(*differ.first)) << ", expected "
        << (differ.second == expected.end() ? -1 : int(*differ.second)) << " (" << seen.size() << " walked, "
        << expected.size() << " expected)";
    EXPECT_GT(edgesRead, 0u);
    EXPECT_FALSE(it->hasNext());
  }
}
