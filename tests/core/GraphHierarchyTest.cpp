// The graph and its sub-graph tree: membership, ids, orders, removals, properties by name, and
// elements the graph does not hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include <ombrix/ombrix.h>
#include <ombrix/PlanarConMap.h>

#include "HeapInUse.h"
#include "IteratorTools.h"
#include "TinyGraphs.h"

using namespace obx;

namespace {


std::vector<unsigned int> ids(const std::vector<node> &v) {
  std::vector<unsigned int> out;
  for (node n : v)
    out.push_back(n.id);
  return out;
}
std::vector<unsigned int> ids(const std::vector<edge> &v) {
  std::vector<unsigned int> out;
  for (edge e : v)
    out.push_back(e.id);
  return out;
}

/// root -> A -> A1, root -> B
class Hierarchy : public ::testing::Test {
protected:
  void SetUp() override {
    root = newGraph();
    A = newSubGraph(root, "A");
    A1 = newSubGraph(A, "A1");
    B = newSubGraph(root, "B");
  }
  void TearDown() override { delete root; }
  Graph *root, *A, *A1, *B;
};

} // namespace

TEST_F(Hierarchy, AnElementAddedBelowBelongsToEveryAncestorOnly) {
  node n = A1->addNode();
  node m = A1->addNode();
  edge e = A1->addEdge(n, m);
  for (Graph *g : {root, A, A1}) {
    EXPECT_TRUE(g->hasNode(n) && g->hasNode(m) && g->hasEdge(e)) << g->getName();
    EXPECT_EQ(g->outDegree(n), 1u);
    EXPECT_EQ(g->inDegree(m), 1u);
  }
  EXPECT_FALSE(B->hasNode(n));
  EXPECT_FALSE(B->hasEdge(e));
  EXPECT_EQ(B->outDegree(n), 0u);
  // an edge between nodes that B lacks cannot be made in B
  EXPECT_FALSE(B->addEdge(n, m).isValid());
  B->addExistingEdge(e); // its ends come first
  EXPECT_TRUE(B->hasNode(n) && B->hasNode(m) && B->hasEdge(e));
}

TEST_F(Hierarchy, IdsArePerRootInCreationOrderAndNeverReused) {
  Graph *other = newGraph();
  for (Graph *g : {A1, other}) {
    node a = g->addNode(), b = g->addNode(), c = g->addNode();
    EXPECT_EQ(ids(std::vector<node>{a, b, c}), (std::vector<unsigned int>{0, 1, 2}));
    EXPECT_EQ(g->addEdge(a, b).id, 0u);
    EXPECT_EQ(g->addEdge(b, c).id, 1u);
    g->delNodeEverywhere(c);
    EXPECT_EQ(g->addNode().id, 3u);
    EXPECT_EQ(g->addEdge(a, a).id, 2u);
  }
  delete other;
  EXPECT_EQ(root->getId(), 0u);
  EXPECT_EQ(std::vector<unsigned int>({A->getId(), A1->getId(), B->getId()}), (std::vector<unsigned int>{1, 2, 3}));
  root->removeSubGraphTree(B);
  EXPECT_EQ(newSubGraph(root, "C")->getId(), 4u); // sub-graph ids are not reused either
  EXPECT_EQ(root->getDescendantGraph(2), A1);
  EXPECT_EQ(root->getSubGraph(2), nullptr);
}

TEST_F(Hierarchy, DelNodeActsOnOneGraphAndItsDescendantsDelNodeEverywhereOnAll) {
  node n = A1->addNode(), m = A1->addNode();
  B->addExistingNode(n);
  edge e = A1->addEdge(n, m);
  A->delNode(n);
  EXPECT_FALSE(A->hasNode(n));
  EXPECT_FALSE(A1->hasNode(n));
  EXPECT_FALSE(A1->hasEdge(e)); // its edges go with it
  EXPECT_TRUE(root->hasNode(n) && root->hasEdge(e) && B->hasNode(n));
  EXPECT_EQ(A->inDegree(m), 0u);
  EXPECT_EQ(root->inDegree(m), 1u);
  B->delNodeEverywhere(n);
  for (Graph *g : {root, A, A1, B})
    EXPECT_FALSE(g->hasNode(n));
  EXPECT_FALSE(root->hasEdge(e));
  EXPECT_EQ(root->inDegree(m), 0u);
  EXPECT_EQ(root->nbNodes(), 1u);
  EXPECT_EQ(root->nbEdges(), 0u);
}

TEST_F(Hierarchy, DelEdgeActsOnOneGraphAndItsDescendantsDelEdgeEverywhereOnAll) {
  node n = A1->addNode(), m = A1->addNode();
  edge e = A1->addEdge(n, m);
  A->delEdge(e);
  EXPECT_TRUE(root->hasEdge(e));
  EXPECT_FALSE(A->hasEdge(e) || A1->hasEdge(e));
  EXPECT_TRUE(A1->hasNode(n) && A1->hasNode(m)); // the ends stay
  EXPECT_EQ(A1->outDegree(n), 0u);
  EXPECT_EQ(root->outDegree(n), 1u);
  A1->addExistingEdge(e);
  EXPECT_TRUE(A->hasEdge(e));
  A1->delEdgeEverywhere(e);
  EXPECT_FALSE(root->hasEdge(e));
  EXPECT_EQ(root->inOutDegree(n), 0u);
}

TEST_F(Hierarchy, RemovingSubGraphs) {
  Graph *A2 = newSubGraph(A, "A2");
  node n = A1->addNode();
  // removeSubGraph: the removed graph's children take its place, in order
  root->removeSubGraph(A);
  EXPECT_EQ(drain(root->getDirectSubGraphs()), (std::vector<Graph *>{A1, A2, B}));
  EXPECT_EQ(A1->getParentGraph(), root);
  EXPECT_TRUE(A1->hasNode(n));
  // removeSubGraphTree deletes the descendants too (each tells its observers)
  Graph *B1 = newSubGraph(B, "B1");
  const unsigned int b1 = B1->getId();
  newSubGraph(B1, "B11");
  struct Count : GraphObserver {
    int destroyed = 0;
    void destroy(Graph *) override { ++destroyed; }
  } count;
  B->addGraphObserver(&count);
  B1->addGraphObserver(&count);
  root->removeSubGraphTree(B);
  EXPECT_EQ(count.destroyed, 2);
  EXPECT_EQ(drain(root->getDirectSubGraphs()), (std::vector<Graph *>{A1, A2}));
  EXPECT_EQ(root->getDescendantGraph(b1), nullptr);
  // a graph that is not a direct sub-graph is left alone
  root->removeSubGraph(root);
  A1->removeSubGraphTree(A2);
  EXPECT_EQ(root->numberOfSubGraphs(), 2u);
}

TEST_F(Hierarchy, PropertiesAreInheritedUntilHiddenByALocalOne) {
  DoubleProperty *rootMetric = root->getProperty<DoubleProperty>("metric");
  EXPECT_EQ(A1->getProperty<DoubleProperty>("metric"), rootMetric);
  EXPECT_TRUE(A1->hasProperty("metric"));
  EXPECT_FALSE(A1->hasLocalProperty("metric"));
  DoubleProperty *local = A->getLocalProperty<DoubleProperty>("metric");
  EXPECT_NE(local, rootMetric);
  EXPECT_EQ(A1->getProperty<DoubleProperty>("metric"), local); // the nearest one
  EXPECT_EQ(B->getProperty<DoubleProperty>("metric"), rootMetric);
  // made on the graph asked, not on the root
  IntegerProperty *onB = B->getProperty<IntegerProperty>("only B");
  EXPECT_TRUE(B->hasLocalProperty("only B"));
  EXPECT_FALSE(root->hasProperty("only B"));
  EXPECT_EQ(onB->getGraph(), B);
  EXPECT_EQ(drain(A->getLocalProperties()), (std::vector<std::string>{"metric"}));
  EXPECT_EQ(drain(A1->getInheritedProperties()), (std::vector<std::string>{"metric"}));
  A->removeLocalProperty("metric");
  EXPECT_EQ(A1->getProperty("metric"), rootMetric);
  A->removeLocalProperty("absent"); // nothing to remove
  // registerLocalProperty: the graph owns it and replaces an own property of that name
  StringProperty *mine = new StringProperty(A);
  A->registerLocalProperty("label", mine);
  EXPECT_EQ(A->getProperty<StringProperty>("label"), mine);
  A->registerLocalProperty("label", new StringProperty(A));
  EXPECT_NE(A->getProperty("label"), mine);
}

TEST_F(Hierarchy, FindEdgeAnswersTheFirstEdgeOfThisGraphOrNone) {
  node a = root->addNode(), b = root->addNode();
  A->addExistingNode(a);
  A->addExistingNode(b);
  edge first = root->addEdge(a, b);
  edge second = A->addEdge(a, b);
  EXPECT_EQ(root->findEdge(a, b), first);
  EXPECT_EQ(A->findEdge(a, b), second); // first is not A's
  EXPECT_FALSE(root->findEdge(b, a).isValid()); // direction counts
  EXPECT_FALSE(root->findEdge(a, node()).isValid());
  EXPECT_FALSE(B->findEdge(a, b).isValid());
  EXPECT_FALSE(root->findEdge(a, a).isValid());
  edge loop = root->addEdge(a, a);
  EXPECT_EQ(root->findEdge(a, a), loop);
}

TEST(Graph, LoopsAndParallelEdgesCountEachEnd) {
  Graph *g = newGraph();
  node a = g->addNode(), b = g->addNode();
  edge ab1 = g->addEdge(a, b), loop = g->addEdge(a, a), ab2 = g->addEdge(a, b), ba = g->addEdge(b, a);
  EXPECT_EQ(g->outDegree(a), 3u);
  EXPECT_EQ(g->inDegree(a), 2u);
  EXPECT_EQ(g->inOutDegree(a), 5u);
  EXPECT_EQ(ids(drain(g->getIncidentEdges(a))), ids(std::vector<edge>{ab1, loop, loop, ab2, ba}));
  EXPECT_EQ(ids(drain(g->getOutgoingEdges(a))), ids(std::vector<edge>{ab1, loop, ab2}));
  EXPECT_EQ(ids(drain(g->getIncomingEdges(a))), ids(std::vector<edge>{loop, ba}));
  EXPECT_EQ(ids(drain(g->getAllNeighbours(a))), ids(std::vector<node>{b, a, a, b, b}));
  EXPECT_EQ(ids(drain(g->getOutNeighbours(a))), ids(std::vector<node>{b, a, b}));
  EXPECT_EQ(ids(drain(g->getInNeighbours(a))), ids(std::vector<node>{a, b}));
  // getInNeighbour and getOutNeighbour count from 1
  EXPECT_EQ(g->getOutNeighbour(a, 1), b);
  EXPECT_EQ(g->getOutNeighbour(a, 2), a);
  EXPECT_EQ(g->getInNeighbour(a, 2), b);
  EXPECT_FALSE(g->getInNeighbour(a, 0).isValid());
  EXPECT_FALSE(g->getInNeighbour(a, 3).isValid());
  EXPECT_EQ(g->getOtherEnd(loop, a), a);
  EXPECT_EQ(g->getOtherEnd(ba, a), b);
  g->delEdge(loop);
  EXPECT_EQ(g->inOutDegree(a), 3u);
  EXPECT_EQ(ids(drain(g->getAllNeighbours(a))), ids(std::vector<node>{b, b, b}));
  g->delNode(b);
  EXPECT_EQ(g->inOutDegree(a), 0u);
  EXPECT_EQ(g->nbEdges(), 0u);
  delete g;
}

TEST(Graph, ReverseEdgeIsSeenWhereverTheEdgeIs) {
  Graph *g = newGraph();
  node a = g->addNode(), b = g->addNode();
  edge e = g->addEdge(a, b);
  Graph *sg = newCloneSubGraph(g, "clone");
  sg->reverseEdge(e);
  for (Graph *x : {g, sg}) {
    EXPECT_EQ(x->getEdgeSource(e), b);
    EXPECT_EQ(x->getEdgeTarget(e), a);
    EXPECT_EQ(x->outDegree(b), 1u);
    EXPECT_EQ(x->inDegree(a), 1u);
    EXPECT_EQ(x->outDegree(a), 0u);
    EXPECT_EQ(x->getOutNeighbour(b, 1), a);
    EXPECT_EQ(x->findEdge(b, a), e);
    EXPECT_FALSE(x->findEdge(a, b).isValid());
  }
  delete g;
}

TEST(Graph, ReorderEdgesIsFollowedByLaterIterations) {
  Graph *g = newGraph();
  node c = g->addNode();
  std::vector<node> leaves;
  std::vector<edge> edges;
  for (int i = 0; i < 4; ++i) {
    leaves.push_back(g->addNode());
    edges.push_back(g->addEdge(c, leaves.back()));
  }
  edge loop = g->addEdge(c, c);
  // the given edges take the places they had, in the given order; the loop keeps both ends together
  g->reorderEdges(c, {edges[3], loop, edges[0], edge(), edge(999)});
  EXPECT_EQ(ids(drain(g->getIncidentEdges(c))), ids(std::vector<edge>{edges[3], edges[1], edges[2], loop, loop, edges[0]}));
  EXPECT_EQ(ids(drain(g->getOutNeighbours(c))), ids(std::vector<node>{leaves[3], leaves[1], leaves[2], c, leaves[0]}));
  g->reorderEdges(leaves[0], {edges[1]}); // not an edge of that node: nothing changes
  EXPECT_EQ(g->getInNeighbour(leaves[0], 1), c);
  delete g;
}

// An element that leaves a sub-graph and comes back joins at the end; setNodeOrder and
// setEdgeOrder put it back where it was, in a dense or a sparse set of positions, holes or not.
TEST(Graph, SetOrderPutsASubGraphsElementsBackInPlace) {
  TestGraph path = makePath(3000);
  Graph *g = path.graph.get();
  const std::vector<node> &n = path.nodes;
  const std::vector<edge> &e = path.edges;
  for (bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "few high ids" : "a dense run");
    Graph *sg = g->createSubGraph();
    std::vector<node> joined;
    for (int i = 0; i < 12; ++i)
      joined.push_back(n[sparse ? 2999 - 250 * i : 11 - i]); // descending ids
    for (node v : joined)
      sg->addExistingNode(v);
    for (size_t i = 0; i + 1 < joined.size(); ++i)
      sg->addExistingEdge(sparse ? g->addEdge(joined[i], joined[i + 1]) : e[joined[i + 1].id]);
    const std::vector<node> nodesBefore = drain(sg->getAllNodes());
    const std::vector<edge> edgesBefore = drain(sg->getAllEdges());
    sg->delNode(joined[0]);
    sg->delNode(joined[4]); // holes
    sg->delNode(joined[5]);
    sg->addExistingNode(joined[4]);
    sg->addExistingNode(joined[0]);
    for (edge x : edgesBefore)
      if (!sg->hasEdge(x) && sg->hasNode(g->getEdgeSource(x)) && sg->hasNode(g->getEdgeTarget(x)))
        sg->addExistingEdge(x);
    // Listed: a repeat, a node it does not hold (joined[5]) and an invalid one are passed over.
    std::vector<node> listed = nodesBefore;
    listed.push_back(joined[4]);
    listed.push_back(node());
    sg->setNodeOrder(listed);
    sg->setEdgeOrder(edgesBefore);
    std::vector<node> expected = nodesBefore;
    expected.erase(expected.begin() + 5);
    std::vector<edge> expectedEdges;
    for (edge x : edgesBefore)
      if (sg->hasEdge(x))
        expectedEdges.push_back(x);
    EXPECT_EQ(ids(drain(sg->getAllNodes())), ids(expected));
    EXPECT_EQ(ids(drain(sg->getAllEdges())), ids(expectedEdges));
    EXPECT_EQ(sg->getAnyNode(), expected.front());
    EXPECT_EQ(sg->nbNodes(), expected.size());
    for (node v : joined)
      EXPECT_EQ(sg->hasNode(v), v != joined[5]);
    // A partial list takes the places its nodes had; the others stay.
    sg->setNodeOrder({expected[3], expected[1]});
    std::swap(expected[1], expected[3]);
    EXPECT_EQ(ids(drain(sg->getAllNodes())), ids(expected));
    g->removeSubGraph(sg);
  }
  // The root keeps its order by id.
  g->setNodeOrder({n[2], n[1]});
  EXPECT_EQ(g->getAnyNode(), n[0]);
  std::vector<node> all = drain(g->getAllNodes());
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
}

TEST(Graph, SubGraphsIterateInJoiningOrderAndKeepItAfterRemovals) {
  Graph *g = newGraph();
  std::vector<node> n;
  for (int i = 0; i < 200; ++i)
    n.push_back(g->addNode());
  Graph *sg = newSubGraph(g, "s");
  std::vector<node> expected;
  for (int i = 199; i >= 0; i -= 2) { // joins in descending id order
    sg->addExistingNode(n[i]);
    expected.push_back(n[i]);
  }
  EXPECT_EQ(ids(drain(sg->getAllNodes())), ids(expected));
  // enough removals to compact the order
  std::vector<node> kept;
  for (size_t i = 0; i < expected.size(); ++i)
    if (i % 4 == 0)
      kept.push_back(expected[i]);
    else
      sg->delNode(expected[i]);
  EXPECT_EQ(ids(drain(sg->getAllNodes())), ids(kept));
  EXPECT_EQ(sg->getAnyNode(), kept.front());
  sg->addExistingNode(expected[1]); // a node that comes back joins at the end
  kept.push_back(expected[1]);
  EXPECT_EQ(ids(drain(sg->getAllNodes())), ids(kept));
  // the root iterates in ascending id order, whatever was removed
  g->delNode(n[0]);
  g->delNode(n[100]);
  std::vector<node> all = drain(g->getAllNodes());
  ASSERT_EQ(all.size(), 198u);
  EXPECT_EQ(all.front(), n[1]);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  EXPECT_EQ(g->getAnyNode(), n[1]);
  delete g;
}

TEST(Graph, CreationFunctionsNameTheirSubGraphs) {
  Graph *g = newGraph();
  node a = g->addNode(), b = g->addNode(), c = g->addNode();
  edge ab = g->addEdge(a, b), bc = g->addEdge(b, c), ca = g->addEdge(c, a);
  Graph *empty = newSubGraph(g, "empty");
  EXPECT_EQ(empty->getName(), "empty");
  EXPECT_EQ(empty->nbNodes(), 0u);
  Graph *clone = newCloneSubGraph(g, "clone");
  EXPECT_EQ(ids(drain(clone->getAllEdges())), ids(std::vector<edge>{ab, bc, ca}));
  Graph *induced = inducedSubGraph(g, {c, a, node(77)}, "induced");
  EXPECT_EQ(ids(drain(induced->getAllNodes())), ids(std::vector<node>{a, c}));
  EXPECT_EQ(ids(drain(induced->getAllEdges())), ids(std::vector<edge>{ca}));
  std::string name;
  ASSERT_TRUE(induced->getAttribute("name", name));
  EXPECT_EQ(name, "induced");
  BooleanProperty sel(g);
  sel.setNodeValue(a, true);
  sel.setEdgeValue(bc, true); // its ends come along
  Graph *selected = g->createSubGraph(&sel);
  EXPECT_EQ(ids(drain(selected->getAllNodes())), ids(std::vector<node>{a, b, c}));
  EXPECT_EQ(ids(drain(selected->getAllEdges())), ids(std::vector<edge>{bc}));
  EXPECT_TRUE(isAncestor(g, selected));
  EXPECT_TRUE(isAncestor(selected, selected));
  EXPECT_FALSE(isAncestor(selected, g));
  EXPECT_FALSE(isAncestor(clone, selected));
  delete g;
}

TEST(Graph, OperationsOnElementsTheGraphDoesNotHoldChangeNothing) {
  Graph *g = newGraph();
  node a = g->addNode(), b = g->addNode();
  edge e = g->addEdge(a, b);
  Graph *sg = newSubGraph(g, "s");
  Graph *other = newGraph();
  node foreign = node(5);
  const std::vector<std::pair<const char *, std::function<void()>>> calls = {
      {"delNode invalid", [&] { g->delNode(node()); }},
      {"delNode foreign", [&] { g->delNode(foreign); }},
      {"delNode in sub-graph lacking it", [&] { sg->delNode(a); }},
      {"delEdge invalid", [&] { g->delEdge(edge()); }},
      {"delEdge in sub-graph lacking it", [&] { sg->delEdge(e); }},
      {"delNodeEverywhere foreign", [&] { sg->delNodeEverywhere(foreign); }},
      {"delEdgeEverywhere foreign", [&] { sg->delEdgeEverywhere(edge(9)); }},
      {"addEdge foreign end", [&] { EXPECT_FALSE(g->addEdge(a, foreign).isValid()); }},
      {"addEdge invalid end", [&] { EXPECT_FALSE(g->addEdge(node(), b).isValid()); }},
      {"addEdge in sub-graph lacking ends", [&] { EXPECT_FALSE(sg->addEdge(a, b).isValid()); }},
      {"addExistingNode foreign", [&] { sg->addExistingNode(foreign); }},
      {"addExistingEdge foreign", [&] { sg->addExistingEdge(edge(9)); }},
      {"reverseEdge foreign", [&] { g->reverseEdge(edge(9)); }},
      {"reverseEdge in sub-graph lacking it", [&] { sg->reverseEdge(e); }},
      {"reorderEdges foreign node", [&] { g->reorderEdges(foreign, {e}); }},
      {"other root's node", [&] { other->delNode(a); }},
  };
  for (const auto &call : calls) {
    call.second();
    EXPECT_EQ(g->nbNodes(), 2u) << call.first;
    EXPECT_EQ(g->nbEdges(), 1u) << call.first;
    EXPECT_EQ(g->getEdgeSource(e), a) << call.first;
    EXPECT_EQ(sg->nbNodes(), 0u) << call.first;
  }
  EXPECT_FALSE(g->getEdgeSource(edge(9)).isValid());
  EXPECT_FALSE(g->getOtherEnd(edge(), a).isValid());
  EXPECT_EQ(g->outDegree(foreign), 0u);
  EXPECT_TRUE(drain(g->getAllNeighbours(foreign)).empty());
  EXPECT_TRUE(drain(sg->getIncidentEdges(a)).empty());
  EXPECT_FALSE(sg->getAnyNode().isValid());
  delete other;
  delete g;
}

TEST(Graph, DeepHierarchiesNeedNoRecursion) {
  Graph *g = newGraph();
  Graph *deepest = g;
  for (int i = 0; i < 20000; ++i)
    deepest = deepest->createSubGraph();
  node n = deepest->addNode();
  edge e = deepest->addEdge(n, n);
  EXPECT_TRUE(g->hasNode(n) && g->hasEdge(e));
  g->reverseEdge(e);
  g->delNodeEverywhere(n);
  EXPECT_FALSE(deepest->hasNode(n));
  delete g; // deletes the chain without recursion
}

TEST(Graph, NeighbourLoopsOverAllNodesSeeEveryEdgeEndOnce) {
  Graph *g = newGraph();
  std::vector<node> nodes;
  for (int i = 0; i < 300; ++i)
    nodes.push_back(g->addNode());
  unsigned int seed = 7;
  for (int i = 0; i < 1500; ++i) {
    seed = seed * 1103515245u + 12345u;
    unsigned int s = (seed >> 8) % 300;
    seed = seed * 1103515245u + 12345u;
    g->addEdge(nodes[s], nodes[(seed >> 8) % 300]);
  }
  g->delNode(nodes[17]); // holes in the root's ids
  std::set<node> half;
  for (node n : nodes)
    if (n.id % 2 == 0 && g->hasNode(n))
      half.insert(n);
  Graph *sg = inducedSubGraph(g, half, "half");
  for (Graph *x : {g, sg}) {
    unsigned int outEnds = 0, allEnds = 0, degreeSum = 0;
    node n;
    forEach(n, x->getAllNodes()) {
      Iterator<node> *out = x->getOutNeighbours(n);
      while (out->hasNext()) {
        node m = out->next();
        ASSERT_TRUE(x->hasNode(m));
        ++outEnds;
      }
      delete out;
      Iterator<node> *all = x->getAllNeighbours(n);
      while (all->hasNext()) {
        all->next();
        ++allEnds;
      }
      delete all;
      degreeSum += x->inOutDegree(n);
    }
    EXPECT_EQ(outEnds, x->nbEdges()) << x->getName();
    EXPECT_EQ(allEnds, 2 * x->nbEdges()) << x->getName();
    EXPECT_EQ(degreeSum, allEnds) << x->getName();
  }
  EXPECT_GT(sg->nbEdges(), 0u);
  delete g;
}

// Membership switches between a dense and a sparse form as a sub-graph fills and empties: every
// answer and order must be those of a plain model, whatever the form. Seeded runs mix scattered
// joins over high ids, dense runs, removals and re-joins.
TEST(Graph, SubGraphMembershipAgreesWithAModelThroughEveryDensity) {
  const unsigned int N = 20000;
  Graph *g = newGraph();
  std::vector<node> nodes;
  for (unsigned int i = 0; i < N; ++i)
    nodes.push_back(g->addNode());
  std::vector<edge> edges;
  for (unsigned int i = 0; i + 1 < N; ++i)
    edges.push_back(g->addEdge(nodes[i], nodes[i + 1]));
  unsigned int seed = 12345;
  auto draw = [&seed](unsigned int bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % bound;
  };
  for (int run = 0; run < 12; ++run) {
    Graph *sg = g->createSubGraph();
    std::vector<node> model; // joining order
    std::vector<char> in(N, 0);
    auto join = [&](unsigned int i) {
      if (in[i])
        return;
      sg->addExistingNode(nodes[i]);
      in[i] = 1;
      model.push_back(nodes[i]);
    };
    auto leave = [&](unsigned int i) {
      if (!in[i])
        return;
      sg->delNode(nodes[i]);
      in[i] = 0;
      model.erase(std::find(model.begin(), model.end(), nodes[i]));
    };
    for (int step = 0; step < 40; ++step) {
      switch (draw(4)) {
      case 0: // a few scattered ids, high ones first
        for (int k = 0; k < 5; ++k)
          join(N - 1 - draw(N / 2));
        break;
      case 1: { // a dense run, ascending or descending
        unsigned int from = draw(N - 300), len = 1 + draw(300);
        bool down = draw(2) == 0;
        for (unsigned int k = 0; k < len; ++k)
          join(down ? from + len - 1 - k : from + k);
        break;
      }
      case 2: // removals
        for (int k = 0; k < 40 && !model.empty(); ++k)
          leave(model[draw(static_cast<unsigned int>(model.size()))].id);
        break;
      default: // edges among members join too
        for (int k = 0; k < 30; ++k) {
          unsigned int i = draw(N - 1);
          if (in[i] && in[i + 1])
            sg->addExistingEdge(edges[i]);
        }
      }
      ASSERT_EQ(ids(drain(sg->getAllNodes())), ids(model)) << "run " << run << " step " << step;
      ASSERT_EQ(sg->nbNodes(), model.size());
      for (int k = 0; k < 200; ++k) {
        unsigned int i = draw(N);
        ASSERT_EQ(sg->hasNode(nodes[i]), in[i] != 0) << "node " << i;
      }
      unsigned int edgeEnds = 0;
      for (node n : model)
        edgeEnds += sg->inOutDegree(n);
      ASSERT_EQ(edgeEnds, 2 * sg->nbEdges());
      for (edge e : drain(sg->getAllEdges()))
        ASSERT_TRUE(sg->hasNode(g->getEdgeSource(e)) && sg->hasNode(g->getEdgeTarget(e)));
    }
    g->removeSubGraph(sg);
  }
  delete g;
}

// Runs joined downwards leave room below them in the positions' table; after many leave, one
// join makes the table go hashed and dense again in one step, over a span that no longer holds
// the membership bits' span (they were then copied out of bounds).
TEST(Graph, MembershipBitsFollowAPositionTableThatChangesForm) {
  Graph *g = newGraph();
  std::vector<node> nodes;
  for (unsigned int i = 0; i < 4400; ++i)
    nodes.push_back(g->addNode());
  Graph *sg = g->createSubGraph();
  std::vector<unsigned int> model;
  auto join = [&](unsigned int i) {
    sg->addExistingNode(nodes[i]);
    model.push_back(i);
  };
  auto leave = [&](unsigned int i) {
    sg->delNode(nodes[i]);
    model.erase(std::find(model.begin(), model.end(), i));
  };
  join(4393);
  leave(4393);
  for (unsigned int i = 794; i >= 720; --i)
    join(i);
  for (unsigned int i = 3574; i >= 3525; --i)
    join(i);
  for (unsigned int i : {
      736, 3526, 765, 760, 723, 790, 3561, 3525, 3564, 3563, 3552, 780, 721, 769, 788, 3570, 3534,
      3541, 743, 752, 785, 3528, 3553, 768, 747, 748, 3573, 3536, 775, 776, 737, 3557, 786, 3551,
      3574, 781, 735, 761, 3544, 3566, 3531, 3560, 746, 793, 3532, 751, 754, 757, 782, 755, 734,
      722, 759})
    leave(i);
  join(2755);
  EXPECT_EQ(ids(drain(sg->getAllNodes())), model);
  for (unsigned int i = 0; i < 4400; ++i)
    EXPECT_EQ(sg->hasNode(nodes[i]), std::find(model.begin(), model.end(), i) != model.end()) << "node " << i;
  delete g;
}

// Many sub-graphs that each hold one element of high id (a packing of isolated nodes, one
// component each) must cost memory for what they hold, not for the ids.
TEST(Graph, SubGraphsOfFewHighIdsCostLittleMemory) {
  const unsigned int N = 200000, K = 5000;
  Graph *g = newGraph();
  std::vector<node> nodes;
  for (unsigned int i = 0; i < N; ++i)
    nodes.push_back(g->addNode());
  std::vector<edge> loops;
  for (unsigned int i = N - K; i < N; ++i)
    loops.push_back(g->addEdge(nodes[i], nodes[i]));
  size_t before = heapInUse();
  for (unsigned int k = 0; k < K; ++k) {
    Graph *sg = g->createSubGraph();
    sg->addExistingEdge(loops[k]);
  }
  size_t perSubGraph = (heapInUse() - before) / K;
  // A bit per id of the graph would be N / 8 = 25,000 bytes for the nodes alone.
  EXPECT_LT(perSubGraph, 4000u);
  unsigned int k = 0;
  Graph *sg;
  forEach(sg, g->getDirectSubGraphs()) {
    EXPECT_TRUE(sg->hasNode(nodes[N - K + k]));
    EXPECT_FALSE(sg->hasNode(nodes[N - K + k - 1]));
    EXPECT_EQ(sg->nbEdges(), 1u);
    ++k;
  }
  delete g;
}

// A node's outgoing edges and out-neighbours are its edge order kept to the edges it is the
// source of (a loop once), through additions, removals, reversals and reorderings, in the root
// and in a sub-graph.
TEST(Graph, OutgoingWalksFollowTheEdgeOrderThroughEveryChange) {
  Graph *g = newGraph();
  std::vector<node> nodes;
  for (int i = 0; i < 60; ++i)
    nodes.push_back(g->addNode());
  Graph *sg = g->createSubGraph();
  unsigned int seed = 99;
  auto draw = [&seed](unsigned int bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % bound;
  };
  for (int step = 0; step < 400; ++step) {
    std::vector<edge> all = drain(g->getAllEdges());
    node a = nodes[draw(60)], b = nodes[draw(60)];
    switch (draw(6)) {
    case 0:
    case 1:
      if (g->hasNode(a) && g->hasNode(b)) {
        edge e = g->addEdge(a, b);
        if (draw(2) == 0)
          sg->addExistingEdge(e);
      }
      break;
    case 2:
      if (!all.empty())
        g->delEdge(all[draw(static_cast<unsigned int>(all.size()))]);
      break;
    case 3:
      if (!all.empty())
        g->reverseEdge(all[draw(static_cast<unsigned int>(all.size()))]);
      break;
    case 4:
      if (g->hasNode(a)) {
        std::vector<edge> order = drain(g->getIncidentEdges(a));
        std::reverse(order.begin(), order.end());
        g->reorderEdges(a, order);
      }
      break;
    default:
      if (draw(10) == 0 && g->hasNode(a))
        g->delNode(a);
    }
    for (Graph *x : {g, sg})
      for (node n : drain(x->getAllNodes())) {
        std::vector<edge> expected;
        for (edge e : drain(x->getIncidentEdges(n)))
          if (x->getEdgeSource(e) == n && std::find(expected.begin(), expected.end(), e) == expected.end())
            expected.push_back(e);
        ASSERT_EQ(ids(drain(x->getOutgoingEdges(n))), ids(expected)) << "step " << step;
        std::vector<node> far;
        for (edge e : expected)
          far.push_back(x->getEdgeTarget(e));
        ASSERT_EQ(ids(drain(x->getOutNeighbours(n))), ids(far));
        ASSERT_EQ(x->outDegree(n), expected.size());
        ASSERT_EQ(x->inDegree(n) + x->outDegree(n), x->inOutDegree(n));
        if (!expected.empty()) {
          ASSERT_EQ(x->getOutNeighbour(n, 1), far.front());
          ASSERT_EQ(x->findEdge(n, far.back()), expected[std::find(far.begin(), far.end(), far.back()) - far.begin()]);
        }
      }
  }
  delete g;
}

// A neighbour walk left open while its graph changes reads the node's list as it stands at each
// step, by place: entries added to the list are seen, a list that shrank ends the walk. The node
// table and the list itself move in memory meanwhile (the sanitizer build catches a stale read).
TEST(Graph, AnOpenNeighbourWalkFollowsItsListThroughChanges) {
  for (bool sub : {false, true}) {
    Graph *g = newGraph();
    node a = g->addNode(), b = g->addNode();
    std::vector<edge> first{g->addEdge(a, b), g->addEdge(b, a), g->addEdge(a, a)};
    Graph *x = sub ? g->createSubGraph() : g;
    if (sub)
      for (edge e : first)
        x->addExistingEdge(e);
    OwnedIterator<edge> out(x->getOutgoingEdges(a)), all(x->getIncidentEdges(a));
    OwnedIterator<node> outNodes(x->getOutNeighbours(a)), allNodes(x->getAllNeighbours(a));
    ASSERT_TRUE(out->hasNext() && all->hasNext() && outNodes->hasNext() && allNodes->hasNext());
    EXPECT_EQ(out->next(), first[0]);
    EXPECT_EQ(all->next(), first[0]);
    EXPECT_EQ(outNodes->next(), b);
    EXPECT_EQ(allNodes->next(), b);
    // the list and the node table outgrow their room
    std::vector<edge> added;
    for (int i = 0; i < 100; ++i)
      added.push_back(x->addEdge(a, x->addNode()));
    std::vector<edge> expectedOut{first[2]}, expectedAll{first[1], first[2], first[2]};
    expectedOut.insert(expectedOut.end(), added.begin(), added.end());
    expectedAll.insert(expectedAll.end(), added.begin(), added.end());
    EXPECT_EQ(ids(drain(out.release())), ids(expectedOut)) << "sub-graph " << sub;
    std::vector<node> farOut, farAll;
    for (edge e : expectedOut)
      farOut.push_back(x->getEdgeTarget(e));
    EXPECT_EQ(ids(drain(outNodes.release())), ids(farOut)) << "sub-graph " << sub;
    EXPECT_EQ(ids(drain(all.release())), ids(expectedAll)) << "sub-graph " << sub;
    // the list shrinks below the walk's place: the walk ends, answering nothing more
    std::vector<node> firstTwo{allNodes->next(), allNodes->next()};
    EXPECT_EQ(ids(firstTwo), ids(std::vector<node>{b, a}));
    for (edge e : drain(g->getAllEdges()))
      if (e != first[0])
        g->delEdge(e);
    EXPECT_FALSE(allNodes->hasNext()) << "sub-graph " << sub;
    EXPECT_FALSE(allNodes->next().isValid());
    delete g;
  }
}

namespace {
/// What a graph shows of itself: its elements in order, every root id's membership, every
/// node's edges (all, outgoing, incoming) and degrees.
struct Seen {
  std::vector<node> nodes;
  std::vector<edge> edges;
  std::vector<char> holds;
  std::vector<std::vector<edge>> around;
  std::vector<unsigned int> degrees;
  bool operator==(const Seen &o) const {
    return nodes == o.nodes && edges == o.edges && holds == o.holds && around == o.around && degrees == o.degrees;
  }
};
Seen seen(Graph *g) {
  Seen s;
  s.nodes = drain(g->getAllNodes());
  s.edges = drain(g->getAllEdges());
  Graph *root = g->getRootGraph();
  for (node n : drain(root->getAllNodes())) {
    s.holds.push_back(g->hasNode(n));
    s.around.push_back(drain(g->getIncidentEdges(n)));
    s.around.push_back(drain(g->getOutgoingEdges(n)));
    s.around.push_back(drain(g->getIncomingEdges(n)));
    s.degrees.push_back(g->inDegree(n));
    s.degrees.push_back(g->outDegree(n));
  }
  for (edge e : drain(root->getAllEdges()))
    s.holds.push_back(g->hasEdge(e));
  return s;
}
} // namespace

// newCloneSubGraph fills a new sub-graph in one pass per table; it must show what joining each
// node then each edge shows, from the parent's kinds of sets (the root's by id, with holes left
// by deletions; a sub-graph's by joining, dense or of few scattered ids; a map standing for its
// graph), and stay so through later changes made to both alike.
TEST(Graph, ACloneShowsWhatJoiningEachElementShows) {
  struct Case {
    const char *name;
    std::function<Graph *(Graph *root, std::vector<node> &ns)> parent;
  };
  const std::vector<Case> cases = {
      {"root", [](Graph *root, std::vector<node> &) { return root; }},
      {"root after deletions",
       [](Graph *root, std::vector<node> &ns) {
         for (unsigned int i = 0; i < ns.size(); i += 7)
           root->delNode(ns[i]);
         root->delEdge(edge(5));
         return root;
       }},
      {"sub-graph joined in a shuffled order",
       [](Graph *root, std::vector<node> &ns) {
         Graph *sg = root->createSubGraph();
         std::vector<node> order(ns);
         std::shuffle(order.begin(), order.end(), std::mt19937(3));
         for (size_t k = 0; k < order.size() / 2; ++k)
           sg->addExistingNode(order[k]);
         for (edge e : drain(root->getAllEdges()))
           if (e.id % 3 != 0)
             sg->addExistingEdge(e); // joins missing ends too
         return sg;
       }},
      {"sub-graph of a few scattered ids",
       [](Graph *root, std::vector<node> &ns) {
         Graph *sg = root->createSubGraph();
         sg->addExistingNode(ns[ns.size() - 1]);
         sg->addExistingNode(ns[0]);
         sg->addExistingNode(ns[ns.size() / 2]);
         return sg;
       }},
      {"empty sub-graph", [](Graph *root, std::vector<node> &) { return root->createSubGraph(); }},
  };
  for (const Case &c : cases) {
    for (bool throughMap : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (throughMap ? " through a map" : ""));
      std::unique_ptr<Graph> root(newGraph());
      std::vector<node> ns;
      for (unsigned int i = 0; i < 600; ++i)
        ns.push_back(root->addNode());
      std::mt19937 random(11);
      for (unsigned int i = 0; i < 1500; ++i)
        root->addEdge(ns[random() % 600], ns[random() % 600]);
      root->addEdge(ns[4], ns[4]); // a loop
      root->reorderEdges(ns[4], {edge(1500), edge(random() % 1500)});
      Graph *parent = c.parent(root.get(), ns);
      // A map stands for its graph: here a sub-graph of the parent's nodes and a few of its
      // edges (a planar graph).
      std::unique_ptr<PlanarConMap> map;
      if (throughMap) {
        Graph *below = parent->createSubGraph();
        for (node n : drain(parent->getAllNodes()))
          below->addExistingNode(n);
        for (edge e : drain(parent->getAllEdges()))
          if (e.id % 50 == 0)
            below->addExistingEdge(e);
        parent = below;
        map.reset(new PlanarConMap(parent));
      }
      Graph *clone = newCloneSubGraph(throughMap ? static_cast<Graph *>(map.get()) : parent, "clone");
      Graph *joined = parent->createSubGraph();
      for (node n : drain(parent->getAllNodes()))
        joined->addExistingNode(n);
      for (edge e : drain(parent->getAllEdges()))
        joined->addExistingEdge(e);
      ASSERT_EQ(clone->getParentGraph(), parent);
      ASSERT_TRUE(seen(clone) == seen(joined));
      ASSERT_EQ(seen(clone).nodes, seen(parent).nodes);
      ASSERT_EQ(seen(clone).edges, seen(parent).edges);
      // The same changes to both: removals, joins back, new elements.
      for (int step = 0; step < 300; ++step) {
        const unsigned int pick = random();
        const node n = ns[pick % ns.size()];
        const edge e(pick % 1501);
        const edge made = step % 5 == 4 ? root->addEdge(n, ns[(pick / 7) % ns.size()]) : edge();
        for (Graph *g : {clone, joined})
          switch (step % 5) {
          case 0: g->delNode(n); break;
          case 1: g->delEdge(e); break;
          case 2: g->addExistingNode(n); break;
          case 3: g->addExistingEdge(e); break;
          default: g->addExistingEdge(made);
          }
        if (step % 60 == 59) {
          ASSERT_TRUE(seen(clone) == seen(joined)) << "step " << step;
        }
      }
      ASSERT_TRUE(seen(clone) == seen(joined));
    }
  }
}

namespace {
/// The nodes a graph hears of, with the graph told of each.
struct NodeLog : GraphObserver {
  std::vector<std::pair<unsigned int, unsigned int>> added; // (graph id, node id)
  void addNode(Graph *g, const node n) override { added.emplace_back(g->getId(), n.id); }
};
} // namespace

// addExistingNodes takes a whole list in one pass where it can (a new sub-graph that nobody
// watches, of its parent's nodes, each once); it must show what one addExistingNode per node
// shows, in that pass and in the calls it falls back on, and stay so through later changes.
TEST(Graph, AddingNodesTogetherShowsWhatAddingEachShows) {
  struct Case {
    const char *name;
    bool watched;   // an observer on the sub-graph
    bool prefilled; // the sub-graph holds a node already
    std::function<std::vector<node>(const std::vector<node> &ns)> list;
  };
  const std::vector<Case> cases = {
      {"the parent's nodes, shuffled", false, false,
       [](const std::vector<node> &ns) {
         std::vector<node> l;
         for (size_t i = 0; i < ns.size(); i += 2)
           if (i != 590)
             l.push_back(ns[i]);
         std::shuffle(l.begin(), l.end(), std::mt19937(5));
         return l;
       }},
      {"some of the parent's nodes in its order", false, false,
       [](const std::vector<node> &ns) {
         std::vector<node> l;
         for (size_t i = 0; i < ns.size(); i += 6)
           l.push_back(ns[i]);
         return l;
       }},
      {"a few scattered high ids", false, false,
       [](const std::vector<node> &ns) {
         return std::vector<node>{ns[598], ns[300], ns[596]};
       }},
      {"a node twice", false, false,
       [](const std::vector<node> &ns) {
         return std::vector<node>{ns[2], ns[4], ns[2], ns[6]};
       }},
      {"a node the parent lacks", false, false,
       [](const std::vector<node> &ns) {
         return std::vector<node>{ns[0], ns[1], ns[2]};
       }},
      {"foreign and invalid nodes", false, false,
       [](const std::vector<node> &ns) {
         return std::vector<node>{ns[0], node(100000), node(), ns[590], ns[4]};
       }},
      {"a watched sub-graph", true, false,
       [](const std::vector<node> &ns) {
         return std::vector<node>{ns[8], ns[0], ns[2]};
       }},
      {"a sub-graph holding a node", false, true,
       [](const std::vector<node> &ns) {
         return std::vector<node>{ns[10], ns[8], ns[0]};
       }},
      {"nothing", false, false, [](const std::vector<node> &) { return std::vector<node>{}; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Two alike hierarchies: root -> parent (the even nodes but one deleted, the edges between
    // them) -> sub.
    struct Side {
      std::unique_ptr<Graph> root;
      Graph *parent, *sub;
      NodeLog log;
    } bulk, each;
    std::vector<node> ns;
    for (Side *s : {&bulk, &each}) {
      s->root.reset(newGraph());
      ns.clear();
      for (unsigned int i = 0; i < 600; ++i)
        ns.push_back(s->root->addNode());
      std::mt19937 random(11);
      for (unsigned int i = 0; i < 1500; ++i)
        s->root->addEdge(ns[random() % 600], ns[random() % 600]);
      s->parent = s->root->createSubGraph();
      for (unsigned int i = 0; i < 600; i += 2)
        s->parent->addExistingNode(ns[i]);
      for (edge e : drain(s->root->getAllEdges()))
        if (s->root->getEdgeSource(e).id % 2 == 0 && s->root->getEdgeTarget(e).id % 2 == 0)
          s->parent->addExistingEdge(e);
      s->root->delNode(ns[590]);
      s->sub = s->parent->createSubGraph();
      if (c.prefilled)
        s->sub->addExistingNode(ns[12]);
      if (c.watched)
        s->sub->addGraphObserver(&s->log);
    }
    const std::vector<node> list = c.list(ns);
    bulk.sub->addExistingNodes(list);
    for (node n : list)
      each.sub->addExistingNode(n);
    ASSERT_TRUE(seen(bulk.sub) == seen(each.sub));
    ASSERT_TRUE(seen(bulk.parent) == seen(each.parent));
    ASSERT_EQ(bulk.log.added, each.log.added);
    // Edges join, nodes leave and come back, alike on both.
    std::mt19937 random(7);
    for (int step = 0; step < 200; ++step) {
      const unsigned int pick = random();
      for (Side *s : {&bulk, &each}) {
        Graph *g = s->sub;
        switch (step % 4) {
        case 0:
          g->addExistingEdge(edge(pick % 1500));
          break;
        case 1:
          g->delNode(ns[pick % 600]);
          break;
        case 2:
          g->addExistingNode(ns[pick % 600]);
          break;
        default:
          g->delEdge(edge(pick % 1500));
        }
      }
      if (step % 50 == 49) {
        ASSERT_TRUE(seen(bulk.sub) == seen(each.sub)) << "step " << step;
      }
    }
  }
}
