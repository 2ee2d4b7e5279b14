// Every node's edge orders against a plain model, under seeded random changes: edges added
// (loops and parallel edges too), deleted, reversed and reordered, nodes deleted. The lists of
// many nodes share one block that is moved and laid out again as they grow; whatever the block
// does, the walks must answer the same edges and neighbours in the same orders, in the root and
// in a sub-graph holding some of the edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include <ombrix/ombrix.h>

#include "HeapInUse.h"
#include "IteratorTools.h"

using namespace obx;

namespace {

/// One listing of an edge at a node: the edge and whether it leaves the node there.
struct End {
  unsigned int e;
  bool out;
  bool operator==(const End &o) const { return e == o.e && out == o.out; }
};

/// The graph as the API describes it: each node's ends in its edge order (a loop listed twice,
/// its outgoing end first), the edges' ends.
struct Model {
  std::map<unsigned int, std::vector<End>> lists; // by node id
  std::map<unsigned int, std::pair<unsigned int, unsigned int>> edges;

  void addEdge(unsigned int e, unsigned int s, unsigned int t) {
    edges[e] = {s, t};
    lists[s].push_back({e, true});
    lists[t].push_back({e, false});
  }
  void delEdge(unsigned int e) {
    auto st = edges[e];
    for (unsigned int n : {st.first, st.second}) {
      auto &l = lists[n];
      l.erase(std::remove_if(l.begin(), l.end(), [e](const End &x) { return x.e == e; }), l.end());
    }
    edges.erase(e);
  }
  void delNode(unsigned int n) {
    std::vector<unsigned int> incident;
    for (const End &x : lists[n])
      incident.push_back(x.e);
    for (unsigned int e : incident)
      if (edges.count(e))
        delEdge(e);
    lists.erase(n);
  }
  void reverse(unsigned int e) {
    auto &st = edges[e];
    if (st.first != st.second)
      for (unsigned int n : {st.first, st.second})
        for (End &x : lists[n])
          if (x.e == e)
            x.out = !x.out;
    std::swap(st.first, st.second);
  }
  /// The given edges of the node in that order, at the places its list had for them (all of its
  /// edges: the whole list in that order), each edge's listings kept together in their order.
  void reorder(unsigned int n, const std::vector<unsigned int> &order) {
    std::map<unsigned int, std::vector<End>> byEdge;
    std::vector<size_t> places;
    auto &l = lists[n];
    for (size_t i = 0; i < l.size(); ++i)
      if (std::find(order.begin(), order.end(), l[i].e) != order.end()) {
        byEdge[l[i].e].push_back(l[i]);
        places.push_back(i);
      }
    std::vector<End> sorted;
    for (unsigned int e : order)
      sorted.insert(sorted.end(), byEdge[e].begin(), byEdge[e].end());
    for (size_t k = 0; k < places.size(); ++k)
      l[places[k]] = sorted[k];
  }
};

/// Edges and far ends as appendIncidences gives them, as ids, after what the lists held.
struct Incidences {
  std::vector<unsigned int> edges, ends;
};

/// appendIncidences over the nodes, of g's own class or of the base class (which asks the
/// neighbour queries), appended to lists that already hold an entry.
Incidences appended(const Graph *g, const std::vector<node> &nodes, Graph::Incidence incidence, bool base) {
  std::vector<edge> edges(1, edge(7));
  std::vector<node> ends(1, node(7));
  if (base)
    g->Graph::appendIncidences(nodes.data(), nodes.size(), incidence, edges, ends);
  else
    g->appendIncidences(nodes.data(), nodes.size(), incidence, edges, ends);
  Incidences got;
  for (edge e : edges)
    got.edges.push_back(e.id);
  for (node x : ends)
    got.ends.push_back(x.id);
  return got;
}

/// Checks every node's walks in g against the model, keeping only the edges `keep` answers true for.
template <class Keep> void expectSameOrders(Graph *g, const Model &m, Keep keep, const std::string &where) {
  // The bulk walk over every node the model knows (g may hold only some), in reverse id order,
  // against the concatenated lists; each node's own lists are checked below.
  // First an id beyond every node; expected: outgoing, incoming, all, after the entry held.
  std::vector<node> everyNode(1, node(1u << 30));
  Incidences expected[3];
  for (Incidences &x : expected) {
    x.edges.assign(1, 7);
    x.ends.assign(1, 7);
  }
  for (auto nl = m.lists.rbegin(); nl != m.lists.rend(); ++nl) {
    everyNode.push_back(node(nl->first));
    if (!g->hasNode(node(nl->first)))
      continue;
    for (const End &x : nl->second) {
      if (!keep(x.e))
        continue;
      const auto &st = m.edges.at(x.e);
      const unsigned int other = x.out ? st.second : st.first;
      for (int k : {x.out ? 0 : 1, 2}) {
        expected[k].edges.push_back(x.e);
        expected[k].ends.push_back(other);
      }
    }
  }
  const Graph::Incidence incidences[3] = {Graph::Incidence::Outgoing, Graph::Incidence::Incoming,
                                          Graph::Incidence::All};
  for (int k = 0; k < 3; ++k)
    for (bool base : {false, true}) {
      SCOPED_TRACE(where + ", bulk walk " + std::to_string(k) + (base ? " through the queries" : ""));
      const Incidences got = appended(g, everyNode, incidences[k], base);
      ASSERT_EQ(got.edges, expected[k].edges);
      ASSERT_EQ(got.ends, expected[k].ends);
    }

  for (const auto &nl : m.lists) {
    node n(nl.first);
    if (!g->hasNode(n))
      continue;
    std::vector<unsigned int> outE, inE, allE, outN, inN, allN;
    for (const End &x : nl.second) {
      if (!keep(x.e))
        continue;
      const auto &st = m.edges.at(x.e);
      const unsigned int other = x.out ? st.second : st.first;
      allE.push_back(x.e);
      allN.push_back(other);
      (x.out ? outE : inE).push_back(x.e);
      (x.out ? outN : inN).push_back(other);
    }
    auto edgeIds = [](std::vector<edge> v) {
      std::vector<unsigned int> o;
      for (edge e : v)
        o.push_back(e.id);
      return o;
    };
    auto nodeIds = [](std::vector<node> v) {
      std::vector<unsigned int> o;
      for (node x : v)
        o.push_back(x.id);
      return o;
    };
    SCOPED_TRACE(where + ", node " + std::to_string(n.id));
    ASSERT_EQ(edgeIds(drain(g->getOutgoingEdges(n))), outE);
    ASSERT_EQ(edgeIds(drain(g->getIncomingEdges(n))), inE);
    ASSERT_EQ(edgeIds(drain(g->getIncidentEdges(n))), allE);
    ASSERT_EQ(nodeIds(drain(g->getOutNeighbours(n))), outN);
    ASSERT_EQ(nodeIds(drain(g->getInNeighbours(n))), inN);
    ASSERT_EQ(nodeIds(drain(g->getAllNeighbours(n))), allN);
    ASSERT_EQ(g->outDegree(n), outE.size());
    ASSERT_EQ(g->inDegree(n), inE.size());
    ASSERT_EQ(g->inOutDegree(n), allE.size());
  }
}

/// Shuffles n's edge order in g, or (half) puts a random half of its edges in a random order at
/// their places, and tells the model.
void shuffleOrder(Graph *g, Model &m, node n, std::mt19937 &random, bool half = false) {
  std::vector<edge> order = drain(g->getIncidentEdges(n));
  order.erase(std::unique(order.begin(), order.end()), order.end()); // a loop's two listings
  std::shuffle(order.begin(), order.end(), random);
  if (half)
    order.resize(order.size() / 2);
  g->reorderEdges(n, order);
  std::vector<unsigned int> ids;
  for (edge e : order)
    ids.push_back(e.id);
  m.reorder(n.id, ids);
}

struct Scenario {
  const char *name;
  unsigned int nodes;  // nodes made first
  unsigned int steps;  // random changes
  unsigned int hubs;   // edges go to the first `hubs` nodes half of the time (long lists), 0: none
};

class AdjacencyOrder : public ::testing::TestWithParam<Scenario> {};

TEST_P(AdjacencyOrder, WalksFollowTheModelThroughChanges) {
  const Scenario sc = GetParam();
  std::mt19937 random(20261214u + sc.nodes);
  Graph *g = newGraph();
  Graph *sub = g->createSubGraph();
  Model m;
  std::vector<node> alive;
  for (unsigned int i = 0; i < sc.nodes; ++i) {
    alive.push_back(g->addNode());
    m.lists[alive.back().id];
  }
  std::vector<unsigned int> edgeIds; // live edges
  auto pickNode = [&]() {
    if (sc.hubs != 0 && random() % 2 == 0)
      return alive[random() % std::min<size_t>(sc.hubs, alive.size())];
    return alive[random() % alive.size()];
  };
  for (unsigned int step = 0; step < sc.steps && !alive.empty(); ++step) {
    const unsigned int what = random() % 100;
    if (what < 60 || edgeIds.empty()) {
      node s = pickNode(), t = random() % 10 == 0 ? s : pickNode();
      edge e = g->addEdge(s, t);
      m.addEdge(e.id, s.id, t.id);
      edgeIds.push_back(e.id);
      if (random() % 2 == 0)
        sub->addExistingEdge(e);
    } else if (what < 75) {
      size_t k = random() % edgeIds.size();
      g->delEdge(edge(edgeIds[k]));
      m.delEdge(edgeIds[k]);
      edgeIds.erase(edgeIds.begin() + k);
    } else if (what < 85) {
      unsigned int e = edgeIds[random() % edgeIds.size()];
      g->reverseEdge(edge(e));
      m.reverse(e);
    } else if (what < 93) {
      shuffleOrder(g, m, pickNode(), random);
    } else if (what < 95 && alive.size() > 2) {
      size_t k = random() % alive.size();
      node n = alive[k];
      g->delNode(n);
      m.delNode(n.id);
      alive.erase(alive.begin() + k);
      edgeIds.clear();
      for (const auto &e : m.edges)
        edgeIds.push_back(e.first);
    } else {
      alive.push_back(g->addNode());
      m.lists[alive.back().id];
    }
    if (step % (sc.steps / 4) == 0 || step + 1 == sc.steps) {
      expectSameOrders(g, m, [](unsigned int) { return true; }, "root at step " + std::to_string(step));
      expectSameOrders(sub, m, [&](unsigned int e) { return sub->hasEdge(edge(e)); },
                       "sub-graph at step " + std::to_string(step));
      if (::testing::Test::HasFatalFailure())
        break;
    }
  }
  delete g;
}

INSTANTIATE_TEST_SUITE_P(Shapes, AdjacencyOrder,
                         ::testing::Values(Scenario{"FewNodesLongLists", 5, 4000, 0},
                                           Scenario{"ManyShortLists", 3000, 8000, 0},
                                           Scenario{"HubsAmongManyNodes", 2000, 5000, 3}),
                         [](const ::testing::TestParamInfo<Scenario> &info) { return info.param.name; });

/// A walk begun before its list moves (the lists of the other nodes grow and push it out of
/// place, or a new layout is made) goes on where it was, in the root and in a sub-graph.
TEST(AdjacencyOrderWalk, AWalkGoesOnWhileOtherListsGrow) {
  Graph *g = newGraph();
  std::vector<node> nodes;
  for (int i = 0; i < 200; ++i)
    nodes.push_back(g->addNode());
  std::vector<unsigned int> expected;
  for (int i = 1; i < 9; ++i)
    expected.push_back(g->addEdge(nodes[0], nodes[i]).id);
  Graph *sub = g->createSubGraph();
  for (edge e : drain(g->getAllEdges()))
    sub->addExistingEdge(e);
  for (Graph *walked : {g, sub}) {
    std::unique_ptr<Iterator<edge>> it(walked->getOutgoingEdges(nodes[0]));
    std::vector<unsigned int> seen;
    for (int k = 0; it->hasNext(); ++k) {
      seen.push_back(it->next().id);
      for (int j = 0; j < 500; ++j) // enough to move every list and lay the block out anew
        g->addEdge(nodes[1 + (k * 500 + j) % 199], nodes[(j * 7) % 200]);
    }
    EXPECT_EQ(seen, expected);
  }
  delete g;
}


/// Adding edges in bulk makes what adding them one by one makes: twin graphs with the same
/// history (tombstones, shuffled orders, a sub-graph), then batches given to addEdge one by one
/// in one and to addEdges in the other, in the root and in the sub-graph: the same answers, the
/// same notifications in the same order, the same walks at every node. The batches reach lists
/// that were empty (new nodes), long and shuffled ones, loops and ends that are not nodes of the
/// graph given the batch; they are small (room found at the free end), large (the block laid out
/// anew) and spread over far apart ids (counted by hashing).
TEST(AdjacencyOrderBulk, AddingEdgesInBulkMatchesAddingThemOneByOne) {
  struct Log : GraphObserver {
    std::vector<std::pair<unsigned int, unsigned int>> added; // graph id, edge id
    void addEdge(Graph *g, const edge e) override { added.emplace_back(g->getId(), e.id); }
  };
  struct Twin {
    Graph *g = newGraph();
    Graph *sub = g->createSubGraph();
    Log log;
    Twin() {
      g->addGraphObserver(&log);
      sub->addGraphObserver(&log);
    }
    ~Twin() { delete g; }
  } one, bulk;
  std::mt19937 random(31);
  std::vector<node> nodes;
  auto both = [&](auto change) {
    change(one);
    change(bulk);
  };
  for (int i = 0; i < 3000; ++i) {
    both([](Twin &t) { t.g->addNode(); });
    nodes.push_back(node(static_cast<unsigned int>(i)));
  }
  for (int i = 0; i < 6000; ++i) {
    const node s = nodes[random() % (i % 4 == 0 ? 5 : nodes.size())], t = nodes[random() % nodes.size()];
    const bool inSub = random() % 2 == 0;
    both([&](Twin &w) {
      const edge e = w.g->addEdge(s, t);
      if (inSub)
        w.sub->addExistingEdge(e);
    });
  }
  for (int i = 0; i < 800; ++i) { // tombstones
    const edge e(random() % 6000);
    both([&](Twin &w) { w.g->delEdge(e); });
  }
  both([&](Twin &w) { w.g->delNode(nodes[7]); });
  for (unsigned int hub = 0; hub < 5; ++hub) { // shuffled orders, the same in both
    std::vector<edge> order = drain(one.g->getIncidentEdges(nodes[hub]));
    order.erase(std::unique(order.begin(), order.end()), order.end());
    std::shuffle(order.begin(), order.end(), random);
    both([&](Twin &w) { w.g->reorderEdges(nodes[hub], order); });
  }

  auto expectSameWalks = [&](const std::string &where) {
    ASSERT_EQ(one.log.added, bulk.log.added) << where;
    for (node n : nodes)
      for (int k = 0; k < 2; ++k) {
        Graph *a = k == 0 ? one.g : one.sub, *b = k == 0 ? bulk.g : bulk.sub;
        SCOPED_TRACE(where + (k == 0 ? ", root" : ", sub-graph") + ", node " + std::to_string(n.id));
        ASSERT_EQ(a->hasNode(n), b->hasNode(n));
        ASSERT_EQ(drain(a->getIncidentEdges(n)), drain(b->getIncidentEdges(n)));
        ASSERT_EQ(drain(a->getOutgoingEdges(n)), drain(b->getOutgoingEdges(n)));
        ASSERT_EQ(drain(a->getInNeighbours(n)), drain(b->getInNeighbours(n)));
        ASSERT_EQ(a->inDegree(n), b->inDegree(n));
        ASSERT_EQ(a->outDegree(n), b->outDegree(n));
      }
  };
  struct Batch {
    const char *name;
    unsigned int edges, freshNodes; // edges among the fresh nodes and the old ones
    bool toSub, farApart;
  };
  for (const Batch &b : {Batch{"a few edges", 12, 0, false, false}, Batch{"many edges at new nodes", 20000, 400, false, false},
                         Batch{"a few edges in the sub-graph", 30, 3, true, false},
                         Batch{"many edges in the sub-graph", 8000, 0, true, false},
                         Batch{"two edges far apart", 2, 0, false, true}, Batch{"nothing", 0, 0, false, false}}) {
    for (unsigned int i = 0; i < b.freshNodes; ++i) {
      both([](Twin &t) { t.g->addNode(); });
      nodes.push_back(node(static_cast<unsigned int>(nodes.size())));
    }
    std::vector<std::pair<node, node>> ends;
    for (unsigned int i = 0; i < b.edges; ++i) {
      const size_t from = b.freshNodes != 0 && i % 3 != 0 ? nodes.size() - b.freshNodes : 0;
      const node s = nodes[from + random() % (nodes.size() - from)];
      ends.emplace_back(s, i % 17 == 0 ? s : nodes[random() % nodes.size()]);
    }
    if (b.farApart)
      ends = {{nodes[0], nodes.back()}, {nodes.back(), nodes[1]}};
    if (b.edges != 0) {
      ends.emplace_back(nodes[7], nodes[1]); // deleted: no edge
      ends.emplace_back(nodes[2], node());
    }
    std::vector<edge> added, made;
    Graph *intoOne = b.toSub ? one.sub : one.g;
    for (const auto &st : ends)
      added.push_back(intoOne->addEdge(st.first, st.second));
    made = (b.toSub ? bulk.sub : bulk.g)->addEdges(ends);
    ASSERT_EQ(made, added) << b.name;
    expectSameWalks(b.name);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
  }
}

/// A hub losing its leaves one by one: each removal leaves a gap in the hub's lists that walks,
/// degrees and edge searches must not see, through many removals before the lists are closed up;
/// first in the order the edges were added, then after the hub's order was shuffled (its edges no
/// longer in id order, so that the removals find them through an index of the hub's lists), with
/// a loop and parallel edges at the hub and a sub-graph holding half. Last, the shuffled hub keeps
/// gaining leaves while it loses others (appended after the index was made, for a while faster
/// than they go, so that the lists move and are laid out anew under it), and half of its edges
/// are shuffled again midway.
TEST(AdjacencyOrderHub, LeavesDeletedOneByOneKeepTheHubsOrders) {
  struct Case {
    const char *name;
    bool shuffled, growing;
  };
  for (const Case c : {Case{"hub order as added", false, false}, Case{"hub order shuffled", true, false},
                       Case{"hub order shuffled, leaves added and half reshuffled meanwhile", true, true}}) {
    SCOPED_TRACE(c.name);
    Graph *g = newGraph();
    Graph *sub = g->createSubGraph();
    Model m;
    const node hub = g->addNode();
    m.lists[hub.id];
    std::vector<node> leaves;
    std::mt19937 random(5);
    auto link = [&](node s, node t) {
      edge e = g->addEdge(s, t);
      m.addEdge(e.id, s.id, t.id);
      if (random() % 2 == 0)
        sub->addExistingEdge(e);
    };
    auto addLeaf = [&](int i) {
      leaves.push_back(g->addNode());
      m.lists[leaves.back().id];
      if (i % 2 == 0)
        link(hub, leaves.back());
      else
        link(leaves.back(), hub);
      if (i % 50 == 0) {
        link(hub, leaves.back()); // a parallel edge
        link(hub, hub);
      }
    };
    // Shuffles the hub's order, or (some) that of a random half of its edges.
    auto shuffleHub = [&](bool some) { shuffleOrder(g, m, hub, random, some); };
    const int first = 300;
    for (int i = 0; i < first; ++i)
      addLeaf(i);
    if (c.shuffled)
      shuffleHub(false);
    std::shuffle(leaves.begin(), leaves.end(), random);
    for (size_t k = 0; k < leaves.size(); ++k) {
      if (c.growing && k < first) // new leaves are deleted last
        for (int more = 0; more < (k < first / 2 ? 3 : 1); ++more)
          addLeaf(static_cast<int>(leaves.size()));
      if (c.growing && k == first / 2)
        shuffleHub(true);
      if (k == leaves.size() / 2) { // a loop and a plain edge deleted by edge
        const edge loop = g->findEdge(hub, hub);
        g->delEdge(loop);
        m.delEdge(loop.id);
        const edge plain = g->findEdge(hub, leaves[k]).isValid() ? g->findEdge(hub, leaves[k]) : g->findEdge(leaves[k], hub);
        g->delEdge(plain);
        m.delEdge(plain.id);
      }
      g->delNode(leaves[k]);
      m.delNode(leaves[k].id);
      if (k % 7 == 0 || k + 1 == leaves.size()) {
        const std::string at = std::to_string(k + 1) + " leaves deleted";
        expectSameOrders(g, m, [](unsigned int) { return true; }, "root, " + at);
        expectSameOrders(sub, m, [&](unsigned int e) { return sub->hasEdge(edge(e)); }, "sub-graph, " + at);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        if (k + 1 < leaves.size()) { // the search skips the gaps too
          const node next = leaves[k + 1];
          bool out = false;
          for (const auto &e : m.edges)
            out = out || (e.second.first == hub.id && e.second.second == next.id);
          EXPECT_EQ(g->findEdge(hub, next).isValid(), out);
        }
      }
    }
    EXPECT_EQ(g->nbEdges(), m.edges.size());
    for (const auto &e : m.edges) // the loops left
      EXPECT_EQ(e.second, std::make_pair(hub.id, hub.id));
    delete g;
  }
}

/// Deleting most nodes one by one, in a random order: the remaining lists keep their orders
/// (in the root and in a sub-graph) while the block shrinks under them, and the memory of the
/// deleted lists is given back before the last node goes; also once every node's order was
/// shuffled (as an embedding does), which the removals then search through.
TEST(AdjacencyOrderMemory, DeletingMostNodesKeepsTheOtherOrdersAndGivesRoomBack) {
  for (bool reordered : {false, true}) {
    SCOPED_TRACE(reordered ? "every order shuffled" : "orders as added");
    const size_t before = heapInUse();
    Graph *g = newGraph();
    Graph *sub = g->createSubGraph();
    Model m;
    std::vector<node> nodes;
    for (int i = 0; i < 12000; ++i) {
      nodes.push_back(g->addNode());
      m.lists[nodes.back().id];
    }
    std::mt19937 random(11);
    for (int i = 0; i < 36000; ++i) {
      // a third of the edges at a few hubs: long lists among many short ones
      node s = nodes[random() % nodes.size()], t = nodes[random() % (i % 3 == 0 ? 8 : nodes.size())];
      edge e = g->addEdge(s, t);
      m.addEdge(e.id, s.id, t.id);
      if (random() % 2 == 0)
        sub->addExistingEdge(e);
    }
    if (reordered)
      for (node n : nodes)
        shuffleOrder(g, m, n, random);
    const size_t built = heapInUse() - before;
    std::shuffle(nodes.begin(), nodes.end(), random);
    const size_t deleted = nodes.size() * 9 / 10;
    for (size_t k = 0; k < deleted; ++k) {
      g->delNode(nodes[k]);
      m.delNode(nodes[k].id);
      if ((k + 1) % (deleted / 3) == 0) {
        expectSameOrders(g, m, [](unsigned int) { return true; }, "root after " + std::to_string(k + 1));
        expectSameOrders(sub, m, [&](unsigned int e) { return sub->hasEdge(edge(e)); },
                         "sub-graph after " + std::to_string(k + 1));
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
      }
    }
    const size_t left = heapInUse() - before;
    EXPECT_LT(left, built / 2) << "built " << built << " bytes, " << left << " left with a tenth of the nodes";
    delete g;
  }
}

/// Deleting the nodes gives their lists' memory back (the edge table keeps its ids).
TEST(AdjacencyOrderMemory, DeletingTheNodesGivesTheirListsBack) {
  const size_t before = heapInUse();
  Graph *g = newGraph();
  std::vector<node> nodes;
  for (int i = 0; i < 5000; ++i)
    nodes.push_back(g->addNode());
  std::mt19937 random(7);
  for (int i = 0; i < 50000; ++i)
    g->addEdge(nodes[random() % nodes.size()], nodes[random() % nodes.size()]);
  const size_t built = heapInUse() - before;
  g->delAllElements();
  ASSERT_EQ(g->nbNodes(), 0u);
  const size_t left = heapInUse() - before;
  EXPECT_LT(left, built / 2) << "built " << built << " bytes, " << left << " left after deleting every node";
  delete g;
}

} // namespace
