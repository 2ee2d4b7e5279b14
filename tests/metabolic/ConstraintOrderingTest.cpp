// The constrained canonical ordering: a validity checker over generated biconnected planar maps
// with random constraints, then the set-up cases, the diagnostics, the progress reports and the
// input outside the contract.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <iostream>
#include <sstream>

#include <ombrix/PlanarConMap.h>
#include <ombrix/PlanarityTest.h>
#include <ombrix/PluginProgress.h>

#include "ConstraintOrdering.h"
#include "PlanarMaps.h"

using namespace obx;
using namespace planar;

namespace {

typedef ConstraintOrdering::Constraints Constraints;

/// Answers stop from the given report on, and counts the reports.
struct StoppingProgress : public PluginProgress {
  int stopAt, reports = 0;
  std::vector<std::pair<int, int>> steps;
  explicit StoppingProgress(int stopAt) : stopAt(stopAt) {}
  ProgressState progress(int step, int max) override {
    steps.push_back({step, max});
    return ++reports >= stopAt ? OBX_STOP : OBX_CONTINUE;
  }
};

std::vector<node> neighbours(Graph *g, node v) {
  std::vector<node> out;
  for (edge e : drain(g->getIncidentEdges(v)))
    out.push_back(g->getOtherEnd(e, v));
  return out;
}

/// Each node with some of its neighbours, in the manner of the quotient's constraints, plus a
/// few nodes that are not in the map; some nodes get no entry when sparse is set.
Constraints randomConstraints(Graph *g, std::mt19937 &rng, bool sparse) {
  Constraints c;
  for (node v : drain(g->getAllNodes())) {
    if (sparse && rng() % 4 == 0)
      continue;
    std::set<node> &s = c[v];
    for (node w : neighbours(g, v))
      if (rng() % 2 == 0)
        s.insert(w);
    if (rng() % 8 == 0)
      s.insert(node(100000 + rng() % 100));
  }
  return c;
}

/// The whole contract of the ordering, on graph g (which now holds the added edges), against
/// the edge count before the run and the given map.
void checkOrdering(Graph *g, unsigned edgesBefore, PlanarConMap &given, const ConstraintOrdering &order) {
  ASSERT_FALSE(order.failed());
  const std::vector<std::vector<node>> P = order.computeConstraintCanonicalOrdering(nullptr, 0, 0, 0);
  ASSERT_GE(P.size(), 2u);
  // Every node in exactly one set.
  std::map<node, unsigned> rank;
  for (unsigned k = 0; k < P.size(); ++k) {
    ASSERT_FALSE(P[k].empty()) << "set " << k;
    for (node v : P[k]) {
      ASSERT_TRUE(g->hasNode(v));
      ASSERT_TRUE(rank.emplace(v, k).second) << "node " << v.id << " twice";
    }
  }
  ASSERT_EQ(rank.size(), g->nbNodes());
  // The graph is the original plus the added edges, still planar; the given map holds them all.
  ASSERT_EQ(g->nbEdges(), edgesBefore + order.addedEdges.size());
  for (edge e : order.addedEdges)
    ASSERT_TRUE(g->hasEdge(e));
  ASSERT_TRUE(PlanarityTest::isPlanar(g));
  checkMap(given);
  auto joined = [&](node a, node b) { return g->findEdge(a, b).isValid() || g->findEdge(b, a).isValid(); };
  // Set 0 a path; each later set a chain placed on the contour of the earlier ones: its first
  // node joined to a contour node cl, its last to a contour node cr right of cl, the nodes
  // between them covered (every neighbour of a covered node already placed), its inner nodes
  // joined to no earlier node.
  for (size_t i = 0; i + 1 < P[0].size(); ++i)
    ASSERT_TRUE(joined(P[0][i], P[0][i + 1])) << "the base is not a path";
  std::vector<node> contourNodes = P[0];
  for (unsigned k = 1; k < P.size(); ++k) {
    SCOPED_TRACE(::testing::Message() << "set " << k);
    const std::vector<node> &S = P[k];
    for (size_t i = 0; i + 1 < S.size(); ++i)
      ASSERT_TRUE(joined(S[i], S[i + 1])) << "the set is not a chain";
    for (size_t i = 1; i + 1 < S.size(); ++i)
      for (node w : neighbours(g, S[i]))
        ASSERT_FALSE(rank[w] < k) << "inner node " << S[i].id << " is joined to an earlier set";
    size_t cl = contourNodes.size(), cr = contourNodes.size();
    for (size_t i = 0; i + 1 < contourNodes.size(); ++i)
      if (joined(contourNodes[i], S.front())) {
        cl = i;
        break;
      }
    ASSERT_LT(cl, contourNodes.size()) << "the first node is joined to no contour node";
    for (size_t i = contourNodes.size() - 1; i > cl; --i)
      if (joined(contourNodes[i], S.back())) {
        cr = i;
        break;
      }
    ASSERT_LT(cr, contourNodes.size()) << "the last node is joined to no contour node right of the first";
    // Every earlier neighbour of the set lies on the contour between cl and cr.
    std::set<node> span(contourNodes.begin() + cl, contourNodes.begin() + cr + 1);
    for (node s : S)
      for (node w : neighbours(g, s)) {
        if (rank[w] < k) {
          ASSERT_TRUE(span.count(w)) << "node " << s.id << " reaches " << w.id << " outside its span";
        }
      }
    std::vector<node> next(contourNodes.begin(), contourNodes.begin() + cl + 1);
    for (size_t i = cl + 1; i < cr; ++i)
      for (node w : neighbours(g, contourNodes[i]))
        ASSERT_LE(rank[w], k) << "covered node " << contourNodes[i].id << " still has a later neighbour";
    next.insert(next.end(), S.begin(), S.end());
    next.insert(next.end(), contourNodes.begin() + cr, contourNodes.end());
    contourNodes = next;
  }
}

struct Input {
  std::string name;
  unsigned n;
  Edges edges;
  /// Fixed constraints (node position, named node position) in place of random ones.
  Edges constraints = {};
};

std::vector<Input> inputs() {
  std::vector<Input> out;
  // A rim of 300: the steps beside the hub list hundreds of faces and nodes, past the small sets.
  for (unsigned n : {4u, 5u, 9u, 30u, 300u})
    out.push_back({"wheel " + std::to_string(n), n + 1, wheel(n)});
  for (unsigned k : {3u, 5u, 8u, 14u})
    out.push_back({"triangulated grid " + std::to_string(k), k * k, grid(k, true)});
  for (unsigned k : {3u, 4u, 7u})
    out.push_back({"grid " + std::to_string(k), k * k, grid(k, false)});
  for (unsigned n : {4u, 6u, 11u, 40u})
    out.push_back({"cycle " + std::to_string(n), n, cycle(n)});
  for (unsigned seed = 1; seed <= 14; ++seed) {
    std::mt19937 rng(seed);
    unsigned nodes;
    out.push_back({"series-parallel " + std::to_string(seed), 0, seriesParallel(5 + rng() % 40, rng, nodes)});
    out.back().n = nodes;
    const unsigned n = 4 + rng() % 40;
    Edges maximal = randomMaximalPlanar(n, rng);
    Edges sparse;
    for (auto &e : maximal)
      if (rng() % 3 != 0)
        sparse.push_back(e);
    out.push_back({"random maximal planar " + std::to_string(seed), n, maximal});
    out.push_back({"random planar " + std::to_string(seed), n, sparse});
  }
  // Taking off 6 queues 4, and the chain 7 of face 4-9-10-7 goes next: the new contour puts 9
  // on the triangle 3-8-9, now a separation face of 8, whose selectable mark must go (8 taken
  // off would leave 10 with one edge).
  out.push_back({"a mark outdated by a chain", 11,
                 {{2, 4}, {1, 5}, {0, 5}, {4, 5}, {6, 2}, {4, 6}, {3, 6}, {6, 8}, {4, 9}, {8, 9}, {8, 10}, {0, 2},
                  {4, 7}, {10, 7}, {10, 9}, {2, 1}, {3, 8}, {9, 3}},
                 {{6, 4}}});
  // Reduced from the planar quotient of a genome-scale network. Augmenting the big inner face
  // cuts it in three; the middle piece has the contour chain 1-20-2, and its end 2, which the
  // cut offers, cannot go (20 would keep one edge). The pieces also kept the cut face's seqP.
  out.push_back({"an odd cut whose last node cannot go", 28,
                 {{24, 14}, {9, 19}, {17, 0}, {11, 1}, {1, 20}, {16, 17}, {20, 2}, {2, 10}, {16, 15}, {3, 7},
                  {24, 15}, {4, 25}, {4, 10}, {5, 10}, {6, 13}, {13, 7}, {7, 10}, {13, 8}, {26, 8}, {8, 27},
                  {9, 11}, {18, 19}, {11, 21}, {13, 22}, {23, 14}, {12, 25}, {9, 0}, {25, 10}, {27, 26}, {25, 5},
                  {21, 1}, {5, 0}, {22, 8}, {26, 6}, {6, 2}, {23, 18}, {3, 13}, {12, 5}},
                 {{0, 17}}});
  // Reduced from the same network. The node an odd cut offers goes and uncovers a face with two
  // gaps; the two marked pieces, one contour edge each, keep it from being augmented, and no
  // node on them may go: the marks are dropped.
  out.push_back({"marked pieces that block every step", 33,
                 {{18, 2}, {0, 1}, {10, 1}, {23, 32}, {16, 24}, {18, 20}, {1, 25}, {20, 1}, {25, 26}, {26, 2},
                  {27, 2}, {26, 6}, {26, 3}, {3, 28}, {27, 4}, {4, 28}, {27, 6}, {26, 7}, {7, 29}, {27, 8},
                  {30, 8}, {32, 28}, {4, 19}, {29, 9}, {27, 21}, {21, 22}, {10, 20}, {25, 0}, {19, 28}, {29, 26},
                  {30, 26}, {22, 27}, {29, 25}, {22, 2}, {31, 5}, {5, 3}, {9, 25}, {23, 17}, {17, 16}, {24, 15},
                  {15, 14}, {14, 13}, {13, 12}, {12, 11}, {11, 31}},
                 {{0, 1}}});
  return out;
}

struct Outcome {
  std::vector<std::vector<unsigned>> partition;
  std::vector<std::pair<unsigned, unsigned>> added;
  bool failed;
};

/// Builds the input, makes it biconnected through its map as the drawing does, runs the
/// ordering and checks it.
Outcome runOne(const Input &in, unsigned seed, bool check) {
  std::vector<node> nodes;
  std::unique_ptr<Graph> root(build(in.n, in.edges, &nodes));
  const std::unique_ptr<PlanarConMap> madeMap = biconnectedMap(root.get());
  PlanarConMap &map = *madeMap;
  Graph *component = map.getGraph();
  std::mt19937 rng(seed);
  Constraints constraints = randomConstraints(component, rng, seed % 3 == 0);
  if (!in.constraints.empty()) {
    constraints.clear();
    for (auto &c : in.constraints)
      constraints[nodes[c.first]].insert(nodes[c.second]);
  }
  const unsigned edgesBefore = component->nbEdges();
  ::testing::internal::CaptureStderr();
  ConstraintOrdering order(&map, constraints, nullptr, 50, 850, 1000);
  ::testing::internal::GetCapturedStderr();
  Outcome run;
  run.failed = order.failed();
  for (auto &set : order.computeConstraintCanonicalOrdering(nullptr, 900, 50, 1000)) {
    run.partition.emplace_back();
    for (node v : set)
      run.partition.back().push_back(v.id);
  }
  for (edge e : order.addedEdges)
    run.added.push_back({component->getEdgeSource(e).id, component->getEdgeTarget(e).id});
  if (check)
    checkOrdering(component, edgesBefore, map, order);
  return run;
}

TEST(ConstraintOrdering, EveryFamilyGivesAValidOrdering) {
  unsigned failures = 0, runs = 0, seed = 0, withAddedEdges = 0;
  for (const Input &in : inputs()) {
    ++seed;
    SCOPED_TRACE(in.name + ", constraints " + std::to_string(seed));
    const Outcome first = runOne(in, seed, true);
    ++runs;
    failures += first.failed;
    withAddedEdges += !first.added.empty();
    if (HasFatalFailure())
      return;
    if (seed % 4 == 0) {
      const Outcome second = runOne(in, seed, false);
      EXPECT_EQ(first.partition, second.partition) << "the same input twice";
      EXPECT_EQ(first.added, second.added);
    }
  }
  EXPECT_EQ(failures, 0u) << "of " << runs << " runs";
  EXPECT_GT(withAddedEdges, runs / 10) << "augmentation and face splits are exercised";
  std::cout << runs << " runs, " << withAddedEdges << " with added edges" << std::endl;
}

/// A wheel of m rim nodes with extra nodes stacked in random triangles: a hub with faces of
/// every kind around it.
Input stackedWheel(unsigned m, unsigned extra, unsigned seed) {
  std::mt19937 rng(seed);
  return {"stacked wheel " + std::to_string(m) + "+" + std::to_string(extra), m + 1 + extra,
          planar::stackedWheel(m, extra, rng)};
}

/// FNV-1a over the sets, the added edges and the failure flag.
uint64_t fingerprint(const Outcome &run) {
  uint64_t h = 1469598103934665603ull;
  const auto mix = [&](uint64_t x) { h = (h ^ x) * 1099511628211ull; };
  for (const auto &set : run.partition) {
    mix(0xFFFFFFFFu);
    for (unsigned id : set)
      mix(id);
  }
  for (const auto &e : run.added) {
    mix(e.first);
    mix(e.second);
  }
  mix(run.failed);
  return h;
}

TEST(ConstraintOrdering, AnswersStayAsRecorded) {
  // The orderings of the implementation these figures were taken from, before the hub steps
  // were made local: a change of any set, of its order or of an added edge shows here. Hubs
  // (wheels, stacked wheels, stacked triangulations) walk the shortcuts beside a hub; the
  // series-parallel and sparse rows augment.
  std::mt19937 rng(5);
  std::vector<Input> rows{{"wheel 300", 301, wheel(300)},
                          stackedWheel(40, 60, 1),
                          stackedWheel(12, 150, 2),
                          {"triangulated grid 12", 144, grid(12, true)},
                          {"grid 9", 81, grid(9, false)},
                          {"stacked triangulation 300", 300, randomMaximalPlanar(300, rng)}};
  unsigned nodes;
  rows.push_back({"series-parallel 120", 0, seriesParallel(120, rng, nodes)});
  rows.back().n = nodes;
  Edges sparse;
  for (auto &e : randomMaximalPlanar(150, rng))
    if (rng() % 3 != 0)
      sparse.push_back(e);
  rows.push_back({"sparse planar 150", 150, sparse});
  // Each node constrained with its neighbours, as the quotient's are: every node placed queues
  // its neighbours, and the faces taken off one after the other share queued nodes.
  const auto neighboursConstrained = [](Input in) {
    in.name += ", neighbours constrained";
    for (const auto &e : in.edges) {
      in.constraints.push_back(e);
      in.constraints.push_back({e.second, e.first});
    }
    return in;
  };
  rows.push_back(neighboursConstrained({"wheel 200", 201, wheel(200)}));
  rows.push_back(neighboursConstrained({"stacked triangulation 200", 200, randomMaximalPlanar(200, rng)}));
  const std::vector<uint64_t> recorded{0x8538c276ebdc2a9bull, 0xf4e2310680045577ull, 0xd5b07348c100b1ccull,
                                       0x582bd9bc6819890ull,  0x1feae104a4220476ull, 0x7847e9844f96f580ull,
                                       0x4606f74a714f3aa9ull, 0x3b3bd2adc56dbb45ull, 0x98c3b8b160eb3e53ull,
                                       0x5046f19307b37f10ull};
  ASSERT_EQ(recorded.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    const Outcome run = runOne(rows[i], static_cast<unsigned>(i) + 1, false);
    EXPECT_FALSE(run.failed);
    EXPECT_EQ(fingerprint(run), recorded[i]) << std::hex << "now 0x" << fingerprint(run);
  }
}

TEST(ConstraintOrdering, ACycleIsItsBaseThenTheRest) {
  for (unsigned n : {4u, 7u, 10u}) {
    std::unique_ptr<Graph> g(build(n, cycle(n)));
    PlanarConMap map(g.get());
    // The outer face is the first of the two faces (they have as many nodes).
    const std::vector<node> L = drain(map.getFaceNodes(drain(map.getFaces()).front()));
    ConstraintOrdering order(&map, Constraints(), nullptr, 50, 850, 1000);
    ASSERT_FALSE(order.failed());
    const auto P = order.computeConstraintCanonicalOrdering(nullptr, 900, 50, 1000);
    ASSERT_EQ(P.size(), 2u);
    std::vector<node> base, rest{L[0]};
    for (unsigned k = 1; k <= n / 2; ++k)
      base.push_back(L[k]);
    for (unsigned k = n - 1; k > n / 2; --k)
      rest.push_back(L[k]);
    EXPECT_EQ(P[0], base);
    EXPECT_EQ(P[1], rest);
    EXPECT_TRUE(order.addedEdges.empty());
  }
}

TEST(ConstraintOrdering, TheBaseIsTheLongestRunOfTheContour) {
  // An n-cycle with chords between some of its nodes: the contour is the cycle, cut by the
  // chords' ends into runs of nodes of degree 2. The base is the longest run with its ends (one
  // end left out when a chord joins them), handed out first and along the contour: it lies in
  // the run's stretch of span nodes from node from (ids ascend along the cycle).
  struct Case {
    unsigned n;
    Edges chords;
    size_t base;
    unsigned from, span;
  };
  const std::vector<Case> cases{{10, {{0, 3}, {3, 7}, {7, 0}}, 4, 3, 5},
                                {12, {{0, 5}, {5, 8}, {8, 0}}, 5, 0, 6},
                                {9, {{0, 2}, {2, 4}, {4, 6}, {6, 0}}, 3, 6, 4},
                                {11, {{0, 2}}, 9, 2, 10}};
  for (const Case &c : cases) {
    SCOPED_TRACE("cycle " + std::to_string(c.n) + " with " + std::to_string(c.chords.size()) + " chords");
    Edges edges = cycle(c.n);
    edges.insert(edges.end(), c.chords.begin(), c.chords.end());
    std::vector<node> ns;
    std::unique_ptr<Graph> g(build(c.n, edges, &ns));
    PlanarConMap map(g.get());
    ConstraintOrdering order(&map, Constraints(), nullptr, 50, 850, 1000);
    ASSERT_FALSE(order.failed());
    const auto P = order.computeConstraintCanonicalOrdering(nullptr, 900, 50, 1000);
    ASSERT_FALSE(P.empty());
    const std::vector<node> &base = P[0];
    ASSERT_EQ(base.size(), c.base);
    const auto position = [&](node v) { return static_cast<unsigned>(std::find(ns.begin(), ns.end(), v) - ns.begin()); };
    const unsigned step = (position(base[1]) + c.n - position(base[0])) % c.n;
    EXPECT_TRUE(step == 1 || step == c.n - 1);
    for (size_t i = 0; i < base.size(); ++i) {
      EXPECT_LT((position(base[i]) + c.n - c.from) % c.n, c.span) << "node " << position(base[i]);
      if (i > 0) {
        EXPECT_EQ((position(base[i]) + c.n - position(base[i - 1])) % c.n, step);
      }
    }
  }
}

TEST(ConstraintOrdering, NodesWithoutConstraintsAreReportedAndPlaced) {
  std::unique_ptr<Graph> g(build(25, grid(5, true)));
  PlanarConMap map(g.get());
  ::testing::internal::CaptureStderr();
  ConstraintOrdering order(&map, Constraints(), nullptr, 50, 850, 1000);
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_FALSE(order.failed());
  std::istringstream lines(err);
  std::string line;
  unsigned count = 0;
  std::set<std::string> tags;
  while (std::getline(lines, line)) {
    ++count;
    const std::string nodeSig = "void ConstraintOrdering::selectAndUpdate(obx::node)node ";
    const std::string faceSig = "void ConstraintOrdering::selectAndUpdate(obx::Face)";
    ASSERT_TRUE(line.rfind(nodeSig, 0) == 0 || line.rfind(faceSig + "node2 ", 0) == 0 ||
                line.rfind(faceSig + "n2 ", 0) == 0)
        << line;
    ASSERT_EQ(line.substr(line.size() - 17), " not in subgraph.") << line;
  }
  // Every node taken off one step at a time is reported once; the last two sets are not.
  const auto P = order.computeConstraintCanonicalOrdering(nullptr, 0, 0, 0);
  size_t taken = 0;
  for (size_t k = 2; k < P.size(); ++k)
    taken += P[k].size();
  EXPECT_EQ(count, taken);
}

TEST(ConstraintOrdering, ConstrainedNodesAreTakenOffCloseTogether) {
  // Constraints reorder candidates within a class: the ordering stays valid, and differs from
  // the unconstrained one on a graph with many equal choices.
  std::unique_ptr<Graph> g(build(64, grid(8, true)));
  Constraints all, none;
  for (node v : drain(g->getAllNodes()))
    for (edge e : drain(g->getIncidentEdges(v)))
      all[v].insert(g->getOtherEnd(e, v));
  std::vector<std::vector<node>> results;
  for (const Constraints *c : {&none, &all}) {
    Graph *clone = newCloneSubGraph(g.get());
    PlanarConMap map(clone);
    const unsigned before = clone->nbEdges();
    ::testing::internal::CaptureStderr();
    ConstraintOrdering order(&map, *c, nullptr, 50, 850, 1000);
    ::testing::internal::GetCapturedStderr();
    checkOrdering(clone, before, map, order);
    for (auto &set : order.computeConstraintCanonicalOrdering(nullptr, 0, 0, 0))
      results.push_back(set);
    results.push_back({});
  }
  const size_t half = std::find(results.begin(), results.end(), std::vector<node>()) - results.begin();
  EXPECT_FALSE(std::equal(results.begin(), results.begin() + half, results.begin() + half + 1));
}

TEST(ConstraintOrdering, ProgressReportsAndStops) {
  std::unique_ptr<Graph> g(build(36, grid(6, true)));
  {
    // A reporter that stops at the first report: empty partition, no failure.
    Graph *clone = newCloneSubGraph(g.get());
    PlanarConMap map(clone);
    StoppingProgress stop(1);
    ::testing::internal::CaptureStderr();
    ConstraintOrdering order(&map, Constraints(), &stop, 50, 850, 1000);
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(order.failed());
    EXPECT_EQ(stop.reports, 1);
    EXPECT_TRUE(order.computeConstraintCanonicalOrdering(nullptr, 900, 50, 1000).empty());
  }
  Graph *clone = newCloneSubGraph(g.get());
  PlanarConMap map(clone);
  StoppingProgress never(1 << 30);
  ::testing::internal::CaptureStderr();
  ConstraintOrdering order(&map, Constraints(), &never, 50, 850, 1000);
  ::testing::internal::GetCapturedStderr();
  ASSERT_FALSE(order.failed());
  ASSERT_FALSE(never.steps.empty());
  for (auto &s : never.steps) {
    EXPECT_GE(s.first, 50);
    EXPECT_LE(s.first, 900);
    EXPECT_EQ(s.second, 1000);
  }
  // The hand-out reports before each set, from 900 up to 950; a stop cuts it short.
  StoppingProgress copy(1 << 30);
  const auto P = order.computeConstraintCanonicalOrdering(&copy, 900, 50, 1000);
  ASSERT_EQ(copy.steps.size(), P.size());
  EXPECT_EQ(copy.steps.front().first, 900);
  EXPECT_EQ(copy.steps.back().first, 950);
  StoppingProgress third(3);
  EXPECT_EQ(order.computeConstraintCanonicalOrdering(&third, 900, 50, 1000).size(), 2u);
}

TEST(ConstraintOrdering, TheCloneLeftFollowsTheGraphsOrders) {
  // The component lists its nodes and edges against the id order, so a clone filled by id
  // rather than in the component's orders shows. However the ordering leaves (stopped at the
  // first report, or at the end), the clone holds every node in the component's order, and
  // some of its edges in the component's order, around each node as well.
  std::unique_ptr<Graph> g(build(36, grid(6, true)));
  std::vector<node> nodes = drain(g->getAllNodes());
  std::vector<edge> edges = drain(g->getAllEdges());
  std::reverse(nodes.begin(), nodes.end());
  std::reverse(edges.begin(), edges.end());
  for (int stopAt : {1, 1 << 30}) {
    SCOPED_TRACE(stopAt);
    Graph *component = g->createSubGraph();
    for (node v : nodes)
      component->addExistingNode(v);
    for (edge e : edges)
      component->addExistingEdge(e);
    PlanarConMap map(component);
    StoppingProgress progress(stopAt);
    ::testing::internal::CaptureStderr();
    ConstraintOrdering order(&map, Constraints(), &progress, 50, 850, 1000);
    ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(order.failed());
    const std::vector<Graph *> made = drain(component->getDirectSubGraphs());
    ASSERT_EQ(made.size(), 1u);
    Graph *clone = made[0];
    EXPECT_EQ(clone->getName(), "unnamed");
    EXPECT_EQ(drain(clone->getAllNodes()), nodes);
    const auto keptInOrder = [&](const std::vector<edge> &all, const std::vector<edge> &kept) {
      std::vector<edge> expected;
      for (edge e : all)
        if (clone->hasEdge(e))
          expected.push_back(e);
      return kept == expected;
    };
    EXPECT_TRUE(keptInOrder(drain(component->getAllEdges()), drain(clone->getAllEdges())));
    for (node v : nodes)
      EXPECT_TRUE(keptInOrder(drain(component->getIncidentEdges(v)), drain(clone->getIncidentEdges(v))))
          << "around " << v.id;
  }
}

TEST(ConstraintOrdering, InputOutsideTheContractFails) {
  struct Case {
    const char *name;
    unsigned n;
    Edges edges;
  };
  const std::vector<Case> cases{
      {"three nodes", 3, cycle(3)},
      {"a path", 5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
      {"two triangles at a node", 5, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}, {4, 2}}},
      {"disconnected", 6, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}}},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Graph> g(build(c.n, c.edges));
    PlanarConMap map(g.get());
    ConstraintOrdering order(&map, Constraints(), nullptr, 50, 850, 1000);
    EXPECT_TRUE(order.failed());
    EXPECT_TRUE(order.computeConstraintCanonicalOrdering(nullptr, 900, 50, 1000).empty());
    EXPECT_TRUE(order.addedEdges.empty());
    EXPECT_EQ(g->numberOfSubGraphs(), 0u) << "nothing made";
  }
}

TEST(ConstraintOrdering, MarksListFirstTheMarkTheirContainerWould) {
  // The rules take the first mark in the order a MutableContainer<bool> given every write lists
  // them: ascending while dense, the hash map's order while sparse, the form switching with the
  // writes. The table's container may take its writes late, but all of them and in order: after
  // any run of writes its first mark is the reference's, which takes each write at once
  // (clearing an unmarked index too).
  struct Case {
    const char *name;
    unsigned range, first, keep; ///< ids first..first+range-1; keep: percent of writes that mark
    unsigned readEvery;          ///< a read after one write in readEvery, on average
  };
  const std::vector<Case> cases{
      {"a few marks over a wide range (sparse)", 5000, 0, 10, 1},
      {"a few marks, read seldom", 5000, 0, 10, 200},
      {"most ids marked (dense)", 300, 0, 70, 8},
      {"marks filling then emptying the range", 2000, 40, 0, 16},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(7);
    ordering::OrderedMarks marks;
    marks.reset(c.first, c.range, true);
    MutableContainer<bool> reference;
    reference.setAll(false);
    const auto referenceFirst = [&]() {
      if (reference.numberOfNonDefaultValues() == 0)
        return static_cast<unsigned>(-1);
      std::unique_ptr<Iterator<unsigned>> it(reference.findAll(true));
      return it->next();
    };
    const unsigned writes = 20000;
    for (unsigned k = 0; k < writes; ++k) {
      // The last case marks for the first half of the writes and clears for the second.
      const unsigned keep = c.keep != 0 ? c.keep : (k < writes / 2 ? 90 : 5);
      const unsigned id = c.first + rng() % c.range;
      const bool mark = rng() % 100 < keep;
      marks.set(id, mark);
      reference.set(id, mark);
      ASSERT_EQ(marks.get(id), mark);
      if (rng() % c.readEvery == 0) {
        ASSERT_EQ(marks.firstMarked(), referenceFirst()) << "after write " << k;
      }
    }
    EXPECT_EQ(marks.firstMarked(), referenceFirst());
  }
}

} // namespace
