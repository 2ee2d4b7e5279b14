// The planar map: its invariants over families of planar graphs, its rotation sense against
// coordinates, random splits and merges, mirrored chords, the lazy embedding, and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include <ombrix/BiconnectedTest.h>
#include <ombrix/ImpossibleOperation.h>
#include <ombrix/PlanarConMap.h>

#include "PlanarMaps.h"

using namespace obx;
using namespace planar;

namespace {

struct Family {
  const char *name;
  unsigned n;
  Edges edges;
  unsigned faces;
};

std::vector<Family> families() {
  std::mt19937 rng(7);
  Edges parallel{{0, 1}, {0, 1}, {1, 0}};
  Edges loops = cycle(3);
  loops.push_back({1, 1});
  loops.push_back({2, 2});
  return {
      {"empty", 0, {}, 1},
      {"one node", 1, {}, 1},
      {"three isolated nodes", 3, {}, 1},
      {"one edge", 2, {{0, 1}}, 1},
      {"path", 5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}, 1},
      {"star", 6, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}, 1},
      {"triangle", 3, cycle(3), 2},
      {"cycle of 9", 9, cycle(9), 2},
      {"K4", 4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}, 4},
      {"wheel of 7", 8, wheel(7), 8},
      {"grid 5x5", 25, grid(5, false), 17},
      {"triangulated grid 6x6", 36, grid(6, true), 51},
      {"random maximal planar 40", 40, randomMaximalPlanar(40, rng), 76},
      {"parallel edges", 2, parallel, 3},
      {"triangle with two loops", 3, loops, 4},
      {"two components", 6, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}}, 4},
  };
}

TEST(PlanarConMap, FamiliesKeepEveryInvariant) {
  for (const Family &c : families()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Graph> g(build(c.n, c.edges));
    PlanarConMap map(g.get());
    EXPECT_EQ(map.nbFaces(), c.faces);
    checkMap(map);
  }
}

TEST(PlanarConMap, EmptyAndEdgelessMapsHaveOneFaceWithoutNodes) {
  for (unsigned n : {0u, 1u, 4u}) {
    std::unique_ptr<Graph> g(build(n, {}));
    PlanarConMap map(g.get());
    std::vector<Face> faces = drain(map.getFaces());
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(map.nbFacesNodes(faces[0]), 0u);
    for (node v : drain(map.getAllNodes())) {
      EXPECT_TRUE(drain(map.getFacesAdj(v)).empty());
      EXPECT_FALSE(map.containNode(faces[0], v));
    }
  }
}

TEST(PlanarConMap, NonPlanarGraphsAreRefused) {
  Edges k5, k33;
  for (unsigned i = 0; i < 5; ++i)
    for (unsigned j = i + 1; j < 5; ++j)
      k5.push_back({i, j});
  for (unsigned i = 0; i < 3; ++i)
    for (unsigned j = 3; j < 6; ++j)
      k33.push_back({i, j});
  for (auto &c : {std::make_pair(5u, k5), std::make_pair(6u, k33)}) {
    std::unique_ptr<Graph> g(build(c.first, c.second));
    try {
      PlanarConMap map(g.get());
      FAIL() << "a non-planar graph was mapped";
    } catch (const ImpossibleOperation &e) {
      EXPECT_STREQ(e.what(), "graph is not planar");
    }
    EXPECT_EQ(g->nbEdges(), c.second.size());
  }
}

// A triangulated grid has one embedding up to a mirror: every rotation must turn one way around
// its node, and the walks must keep their face on the right (inner faces clockwise, the outer
// face counter-clockwise, in the sense the rotations use).
TEST(PlanarConMap, RotationsAndWalksTurnOneWayOnATriangulatedGrid) {
  const unsigned k = 12;
  std::vector<node> nodes;
  std::unique_ptr<Graph> g(build(k * k, grid(k, true), &nodes));
  PlanarConMap map(g.get());
  auto x = [&](node v) { return double(v.id % k); };
  auto y = [&](node v) { return double(v.id / k); };
  int sense = 0; // +1 counter-clockwise, -1 clockwise
  for (node v : nodes) {
    std::vector<node> around = drain(map.getAllNeighbours(v));
    if (around.size() < 3)
      continue;
    unsigned descents = 0;
    for (size_t i = 0; i < around.size(); ++i) {
      const node a = around[i], b = around[(i + 1) % around.size()];
      const double ta = std::atan2(y(a) - y(v), x(a) - x(v)), tb = std::atan2(y(b) - y(v), x(b) - x(v));
      descents += tb < ta;
    }
    const int here = descents == 1 ? 1 : descents == around.size() - 1 ? -1 : 0;
    ASSERT_NE(here, 0) << "node " << v.id << " is not in angular order";
    if (sense == 0)
      sense = here;
    ASSERT_EQ(here, sense) << "node " << v.id << " turns the other way";
  }
  unsigned outer = 0, inner = 0;
  for (Face f : drain(map.getFaces())) {
    std::vector<node> walk = drain(map.getFaceNodes(f));
    double area = 0;
    for (size_t i = 0; i < walk.size(); ++i) {
      const node a = walk[i], b = walk[(i + 1) % walk.size()];
      area += x(a) * y(b) - x(b) * y(a);
    }
    if (walk.size() == 4 * (k - 1)) {
      EXPECT_GT(area * sense, 0) << "the outer face is walked counter-clockwise";
      ++outer;
    } else {
      EXPECT_LT(area * sense, 0) << "inner face " << f.id << " is walked clockwise";
      ++inner;
    }
  }
  EXPECT_EQ(outer, 1u);
  EXPECT_EQ(inner, 2 * (k - 1) * (k - 1));
}

// Random chords, merges and deletions: after each one the map keeps every invariant, the faces that the
// operation did not touch keep their ids and walks, and the kept piece is the one asked for.
TEST(PlanarConMap, RandomSplitsAndMergesKeepTheMap) {
  for (unsigned seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    const unsigned n = seed % 4 == 0 ? 36 : 10 + rng() % 30;
    std::unique_ptr<Graph> g(build(n, seed % 4 == 0 ? grid(6, seed % 8 == 0) : randomMaximalPlanar(n, rng)));
    PlanarConMap map(g.get());
    for (unsigned step = 0; step < 40; ++step) {
      Snapshot before = snapshot(map);
      std::vector<Face> faces = drain(map.getFaces());
      const Face f = faces[rng() % faces.size()];
      const std::vector<node> fn = before.faceNodes[f.id];
      const unsigned op = rng() % 8;
      if (op == 0) {
        // Deleting through the fixed map: the two sides become one face (or a walk splits).
        std::vector<edge> es = drain(map.getAllEdges());
        if (es.empty())
          break;
        map.delEdge(es[rng() % es.size()]);
        ASSERT_EQ(map.nbEdges(), before.edges - 1);
      } else if (op < 4 && fn.size() >= 4) {
        const size_t i = rng() % fn.size(), j = (i + 2 + rng() % (fn.size() - 3)) % fn.size();
        const node v = fn[i], w = fn[j], keep = fn[rng() % fn.size()];
        if (v == w)
          continue;
        const Face nf = map.splitFace(f, v, w, keep);
        ASSERT_EQ(map.nbEdges(), before.edges + 1);
        EXPECT_EQ(map.nbFacesNodes(f) + map.nbFacesNodes(nf), fn.size() + 2);
        EXPECT_TRUE(map.containNode(f, keep));
        if (std::count(fn.begin(), fn.end(), keep) == 1 && keep != v && keep != w) {
          EXPECT_FALSE(map.containNode(nf, keep));
        }
        for (auto &old : before.faceNodes) {
          if (old.first != f.id) {
            ASSERT_EQ(drain(map.getFaceNodes(Face(old.first))), old.second);
          }
        }
      } else {
        std::vector<edge> es = drain(map.getAllEdges());
        if (es.empty())
          break;
        edge e = es[rng() % es.size()];
        const node s = map.getEdgeSource(e), t = map.getEdgeTarget(e);
        if (s == t)
          continue;
        std::vector<node> around = drain(map.getAllNeighbours(s));
        if (std::count(around.begin(), around.end(), t) > 1)
          continue; // getFaceContaining would read one of several edges
        const Face a = map.getFaceContaining(s, t), b = map.getFaceContaining(t, s);
        if (a == b)
          continue;
        try {
          map.mergeFaces(a, b);
        } catch (const ImpossibleOperation &) {
          ASSERT_TRUE(snapshot(map) == before) << "a refused merge changed the map";
          continue;
        }
        EXPECT_FALSE(g->hasEdge(e));
        std::vector<Face> after = drain(map.getFaces());
        EXPECT_EQ(std::count(after.begin(), after.end(), b), 0);
        EXPECT_THROW(map.nbFacesNodes(b), ImpossibleOperation);
        for (auto &old : before.faceNodes) {
          if (old.first != a.id && old.first != b.id) {
            ASSERT_EQ(drain(map.getFaceNodes(Face(old.first))), old.second);
          }
        }
      }
      if (step % 4 == 3)
        checkMap(map);
      if (HasFatalFailure())
        return;
    }
    checkMap(map);
  }
}

std::vector<edge> canonical(std::vector<edge> walk) {
  std::rotate(walk.begin(), std::min_element(walk.begin(), walk.end()), walk.end());
  return walk;
}

std::set<std::vector<edge>> faceSet(PlanarConMap &map) {
  std::set<std::vector<edge>> out;
  for (Face f : drain(map.getFaces()))
    out.insert(canonical(drain(map.getFaceEdges(f))));
  return out;
}

// A map built from another over a clone agrees with it; chords split in the clone's inner faces
// and placed in the first map with insertEdge give the same faces there.
TEST(PlanarConMap, AMapBuiltFromAnotherAgreesAndMirrorsChords) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    std::unique_ptr<Graph> g(build(49, grid(7, false)));
    PlanarConMap given(g.get());
    Graph *clone = newCloneSubGraph(&given, "unnamed");
    EXPECT_EQ(clone->getParentGraph(), g.get());
    PlanarConMap map(clone, &given);
    EXPECT_TRUE(given.isEmbeddingFixed());
    EXPECT_TRUE(snapshot(map) == snapshot(given));
    // Find the outer face, merge a few faces into it in the clone's map only.
    Face outer;
    for (Face f : drain(map.getFaces()))
      if (!outer.isValid() || map.nbFacesNodes(f) > map.nbFacesNodes(outer))
        outer = f;
    for (unsigned i = 0; i < 5; ++i) {
      std::vector<edge> onOuter = drain(map.getFaceEdges(outer));
      const edge e = onOuter[rng() % onOuter.size()];
      const node s = map.getEdgeSource(e), t = map.getEdgeTarget(e);
      Face other = map.getFaceContaining(s, t) == outer ? map.getFaceContaining(t, s) : map.getFaceContaining(s, t);
      try {
        map.mergeFaces(outer, other);
      } catch (const ImpossibleOperation &) {
      }
    }
    EXPECT_EQ(given.nbEdges(), 2u * 7 * 6);
    for (unsigned i = 0; i < 30; ++i) {
      std::vector<Face> faces = drain(map.getFaces());
      const Face f = faces[rng() % faces.size()];
      std::vector<node> fn = drain(map.getFaceNodes(f));
      if (f == outer || fn.size() < 4)
        continue;
      const size_t a = rng() % fn.size(), b = (a + 2 + rng() % (fn.size() - 3)) % fn.size();
      map.splitFace(f, fn[a], fn[b], fn[a]);
      const edge e = drain(clone->getAllEdges()).back();
      ASSERT_EQ(map.getEdgeSource(e), fn[a]);
      ASSERT_TRUE(g->hasEdge(e)) << "the clone's new edge is in the given map's graph";
      given.insertEdge(e, map.predCycleEdge(e, map.getEdgeSource(e)), map.predCycleEdge(e, map.getEdgeTarget(e)));
    }
    checkMap(map);
    checkMap(given);
    const std::set<std::vector<edge>> theirs = faceSet(given);
    for (Face f : drain(map.getFaces())) {
      if (f != outer) {
        EXPECT_EQ(theirs.count(canonical(drain(map.getFaceEdges(f)))), 1u) << "face " << f.id;
      }
    }
  }
}

// A map over a clone of a changed map (merges and splits left its face ids out of walk order)
// takes its rotations and numbers its own faces in walk order; so does a map over a sub-graph
// lacking one of the edges, which keeps the rest of each rotation.
TEST(PlanarConMap, AMapBuiltFromAChangedMapNumbersItsOwnFaces) {
  std::mt19937 rng(11);
  std::unique_ptr<Graph> g(build(36, grid(6, true)));
  PlanarConMap given(g.get());
  for (unsigned i = 0; i < 12; ++i) {
    std::vector<Face> faces = drain(given.getFaces());
    const Face f = faces[rng() % faces.size()];
    const std::vector<edge> fe = drain(given.getFaceEdges(f));
    const edge e = fe[rng() % fe.size()];
    const Face a = given.faceAlong(e, given.getEdgeSource(e)), b = given.faceAlong(e, given.getEdgeTarget(e));
    try {
      given.mergeFaces(a, b);
    } catch (const ImpossibleOperation &) {
    }
  }
  for (unsigned i = 0; i < 6; ++i) {
    std::vector<Face> faces = drain(given.getFaces());
    const Face f = faces[rng() % faces.size()];
    const std::vector<node> fn = drain(given.getFaceNodes(f));
    if (fn.size() >= 4)
      given.splitFace(f, fn[0], fn[2], fn[1]);
  }
  // Faces met in walk order (nodes in the graph's order, each rotation in order) are 0, 1, ...
  auto expectWalkNumbering = [](PlanarConMap &map) {
    std::set<unsigned> seen;
    for (node v : drain(map.getAllNodes()))
      for (edge e : drain(map.getIncidentEdges(v))) {
        const Face f = map.faceAlong(e, v);
        if (seen.insert(f.id).second) {
          EXPECT_EQ(f.id, seen.size() - 1) << "node " << v.id << " edge " << e.id;
        }
      }
    EXPECT_EQ(seen.size(), map.nbFaces());
  };
  auto rotationsWithout = [&given](edge gone) {
    std::map<unsigned, std::vector<edge>> out;
    for (node v : drain(given.getAllNodes()))
      for (edge e : drain(given.getIncidentEdges(v)))
        if (e != gone)
          out[v.id].push_back(e);
    return out;
  };
  auto rotationsOf = [](PlanarConMap &map) {
    std::map<unsigned, std::vector<edge>> out;
    for (node v : drain(map.getAllNodes()))
      for (edge e : drain(map.getIncidentEdges(v)))
        out[v.id].push_back(e);
    return out;
  };
  {
    SCOPED_TRACE("clone");
    PlanarConMap copy(newCloneSubGraph(&given, "unnamed"), &given);
    EXPECT_EQ(rotationsOf(copy), rotationsWithout(edge()));
    expectWalkNumbering(copy);
    EXPECT_EQ(faceSet(copy), faceSet(given));
    checkMap(copy);
  }
  {
    SCOPED_TRACE("sub-graph lacking an edge");
    Graph *sub = newCloneSubGraph(&given, "unnamed");
    edge gone;
    for (edge e : drain(sub->getAllEdges()))
      if (!gone.isValid() && given.faceAlong(e, given.getEdgeSource(e)) != given.faceAlong(e, given.getEdgeTarget(e)))
        gone = e; // between two faces, which become one
    ASSERT_TRUE(gone.isValid());
    sub->delEdge(gone);
    PlanarConMap lacking(sub, &given);
    EXPECT_EQ(rotationsOf(lacking), rotationsWithout(gone));
    expectWalkNumbering(lacking);
    EXPECT_EQ(lacking.nbFaces(), given.nbFaces() - 1);
    checkMap(lacking);
  }
}

// A fresh map can be made biconnected through its graph interface; the faces asked afterwards
// are those of the final graph.
TEST(PlanarConMap, BiconnectingAFreshMapThenAskingFaces) {
  std::mt19937 rng(3);
  Edges tree;
  for (unsigned v = 1; v < 60; ++v)
    tree.push_back({static_cast<unsigned>(rng() % v), v});
  std::vector<std::pair<unsigned, Edges>> cases{
      {5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}}, {6, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}}, {60, tree},
      {7, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}, {4, 2}, {5, 6}}}};
  for (auto &c : cases) {
    std::unique_ptr<Graph> g(build(c.first, c.second));
    PlanarConMap map(g.get());
    EXPECT_FALSE(BiconnectedTest::isBiconnected(&map));
    std::vector<edge> added;
    BiconnectedTest::makeBiconnected(&map, added);
    EXPECT_FALSE(added.empty());
    EXPECT_FALSE(map.isEmbeddingFixed());
    EXPECT_TRUE(BiconnectedTest::isBiconnected(&map));
    checkMap(map);
    PlanarConMap fresh(g.get());
    EXPECT_TRUE(snapshot(map) == snapshot(fresh));
    EXPECT_EQ(map.nbFaces(), map.nbEdges() - map.nbNodes() + 2);
  }
}

TEST(PlanarConMap, EdgesAddedAfterFixingWaitForInsertEdge) {
  std::vector<node> v;
  std::unique_ptr<Graph> g(build(4, cycle(4), &v));
  PlanarConMap map(g.get());
  map.fixEmbedding();
  const edge e01 = map.findEdge(v[0], v[1]), e23 = map.findEdge(v[2], v[3]);
  const edge chord = map.addEdge(v[0], v[2]);
  EXPECT_EQ(map.inOutDegree(v[0]), 3u);
  EXPECT_EQ(drain(map.getIncidentEdges(v[0])).size(), 2u);
  const Face f = map.getFaceContaining(v[0], v[1]);
  EXPECT_EQ(map.getFaceContaining(v[2], v[3]), f);
  Snapshot before = snapshot(map);
  // After e23 at node 2 the next dart (2 -> 1) is on the other face: refused.
  EXPECT_THROW(map.insertEdge(chord, map.predCycleEdge(e01, v[0]), e23), ImpossibleOperation);
  EXPECT_TRUE(snapshot(map) == before);
  const Face nf = map.insertEdge(chord, map.predCycleEdge(e01, v[0]), map.predCycleEdge(e23, v[2]));
  EXPECT_EQ(map.nbFaces(), 3u);
  EXPECT_EQ(map.nbFacesNodes(f), 3u);
  EXPECT_EQ(map.nbFacesNodes(nf), 3u);
  EXPECT_THROW(map.insertEdge(chord, e01, e23), ImpossibleOperation) << "already placed";
  checkMap(map);
  // Deleting through the fixed map merges the two sides again.
  map.delEdge(chord);
  EXPECT_EQ(map.nbFaces(), 2u);
  checkMap(map);
}

// The rotations' own answers (biconnectivity, parallel edges, the other end of an edge) agree
// with the graph's, and give way to it while the rotations do not hold the whole graph.
TEST(PlanarConMap, RotationsAnswerBiconnectivityParallelEdgesAndOtherEnds) {
  std::vector<Family> cases = families();
  cases.push_back({"two triangles at one node", 5, {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {3, 4}, {4, 0}}, 3});
  cases.push_back({"K2,3", 5, {{0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}}, 3});
  cases.push_back({"cycle and a pendant edge", 5, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {3, 4}}, 2});
  for (const Family &c : cases) {
    SCOPED_TRACE(c.name);
    // Alone, and as a sub-graph of a large graph whose ids lie far apart (the map's tables are
    // then kept in the value container, not in vectors).
    std::unique_ptr<Graph> alone(build(c.n, c.edges));
    std::unique_ptr<Graph> large(newGraph());
    std::vector<node> spread;
    for (unsigned i = 0; i < c.n; ++i) {
      for (int k = 0; k < 100; ++k)
        large->addNode();
      spread.push_back(large->addNode());
    }
    Graph *few = large->createSubGraph();
    for (node v : spread)
      few->addExistingNode(v);
    for (const auto &e : c.edges) {
      for (int k = 0; k < 100; ++k)
        large->addEdge(spread[0], spread[c.n - 1]);
      few->addExistingEdge(large->addEdge(spread[e.first], spread[e.second]));
    }
    for (Graph *g : {alone.get(), few}) {
      PlanarConMap map(g);
      EXPECT_EQ(map.biconnectedByRotations(), -1) << "not fixed yet";
      map.fixEmbedding();
      EXPECT_EQ(map.biconnectedByRotations(), BiconnectedTest::isBiconnected(g) ? 1 : 0);
      const std::string name = c.name;
      EXPECT_EQ(map.hasParallelEdges(), name == "parallel edges" || name == "triangle with two loops");
      for (edge e : drain(g->getAllEdges()))
        for (node end : {g->getEdgeSource(e), g->getEdgeTarget(e)})
          EXPECT_EQ(map.placedOtherEnd(e, end), g->getOtherEnd(e, end));
    }
  }
  // An edge the fixed map has not placed: the graph answers.
  std::vector<node> v;
  std::unique_ptr<Graph> g(build(4, cycle(4), &v));
  PlanarConMap map(g.get());
  map.fixEmbedding();
  EXPECT_EQ(map.biconnectedByRotations(), 1);
  const edge chord = map.addEdge(v[0], v[2]);
  EXPECT_EQ(map.biconnectedByRotations(), -1);
  EXPECT_EQ(map.placedOtherEnd(chord, v[0]), v[2]);
  map.delEdge(chord);
  EXPECT_EQ(map.biconnectedByRotations(), 1);
}

// Hexagon 0..5 with chords 0-2 and 3-5: triangles (0,1,2), (3,4,5), the middle face (0,2,3,5)
// and the outer face. The middle and outer faces share two separate edges.
TEST(PlanarConMap, RefusalsLeaveTheMapUnchanged) {
  std::vector<node> v;
  Edges hex = cycle(6);
  hex.push_back({0, 2});
  hex.push_back({3, 5});
  std::unique_ptr<Graph> g(build(6, hex, &v));
  PlanarConMap map(g.get());
  Face outer, middle, t1, t2;
  for (Face f : drain(map.getFaces())) {
    if (map.nbFacesNodes(f) == 6)
      outer = f;
    if (map.nbFacesNodes(f) == 4)
      middle = f;
    if (map.nbFacesNodes(f) == 3)
      (map.containNode(f, v[1]) ? t1 : t2) = f;
  }
  ASSERT_TRUE(outer.isValid() && middle.isValid() && t1.isValid() && t2.isValid());
  const Snapshot before = snapshot(map);
  struct Refusal {
    const char *name;
    std::function<void()> call;
  };
  const node stranger(999);
  std::vector<Refusal> refusals{
      {"no face", [&] { map.getFaceNodes(Face()); }},
      {"a face never made", [&] { map.nbFacesNodes(Face(77)); }},
      {"merge with itself", [&] { map.mergeFaces(t1, t1); }},
      {"merge of faces sharing no edge", [&] { map.mergeFaces(t1, t2); }},
      {"merge of faces sharing two runs", [&] { map.mergeFaces(outer, middle); }},
      {"split with an end off the face", [&] { map.splitFace(t1, v[0], v[4], v[1]); }},
      {"split with equal ends", [&] { map.splitFace(middle, v[0], v[0], v[2]); }},
      {"split keeping a node off the face", [&] { map.splitFace(middle, v[0], v[3], v[1]); }},
      {"split with a stranger", [&] { map.splitFace(middle, v[0], stranger, v[2]); }},
      {"faces around a stranger", [&] { map.getFacesAdj(stranger); }},
      {"stranger on a face", [&] { map.containNode(t1, stranger); }},
      {"edge not in the map", [&] { map.containEdge(t1, edge(999)); }},
      {"rotation at a node the edge misses", [&] { map.succCycleEdge(map.findEdge(v[0], v[1]), v[3]); }},
      {"face of two nodes not joined", [&] { map.getFaceContaining(v[0], v[4]); }},
      {"insert an edge already placed", [&] {
         const edge e = map.findEdge(v[0], v[1]);
         map.insertEdge(e, e, e);
       }},
  };
  for (auto &r : refusals) {
    SCOPED_TRACE(r.name);
    EXPECT_THROW(r.call(), ImpossibleOperation);
    EXPECT_TRUE(snapshot(map) == before);
  }
  map.mergeFaces(outer, t1);
  EXPECT_THROW(map.getFaceNodes(t1), ImpossibleOperation) << "merged away";
  EXPECT_EQ(map.nbFacesNodes(outer), 5u) << "the outer walk now goes from 0 to 2 by the chord";
  EXPECT_EQ(map.inOutDegree(v[1]), 0u) << "node 1 stays, alone";
  EXPECT_TRUE(g->hasNode(v[1]));
  checkMap(map);
}

TEST(PlanarConMap, SplitKeepsTheFaceOnTheSideOfTheGivenNode) {
  std::vector<node> v;
  std::unique_ptr<Graph> g(build(6, cycle(6), &v));
  PlanarConMap map(g.get());
  const Face f = map.getFaceContaining(v[0], v[1]);
  const Face nf = map.splitFace(f, v[0], v[3], v[1]);
  EXPECT_TRUE(map.containNode(f, v[1]));
  EXPECT_FALSE(map.containNode(nf, v[1]));
  EXPECT_TRUE(map.containNode(nf, v[4]));
  const edge chord = map.findEdge(v[0], v[3]);
  ASSERT_TRUE(chord.isValid()) << "the new edge runs from the first end to the second";
  // With the kept node an end of the new edge: the face keeps the piece where its walk arrived
  // at that end. f's walk (0,1,2,3) arrives at 3 from 2.
  const Face piece = map.splitFace(f, v[1], v[3], v[3]);
  EXPECT_TRUE(map.containNode(f, v[2]));
  EXPECT_FALSE(map.containNode(piece, v[2]));
  checkMap(map);
}

TEST(PlanarConMap, LargeTriangulatedGridIsMappedWhole) {
  const unsigned k = 80;
  std::unique_ptr<Graph> g(build(k * k, grid(k, true)));
  PlanarConMap map(g.get());
  EXPECT_EQ(map.nbFaces(), map.nbEdges() - map.nbNodes() + 2);
  unsigned total = 0;
  for (Face f : drain(map.getFaces()))
    total += map.nbFacesNodes(f);
  EXPECT_EQ(total, 2 * map.nbEdges());
}

} // namespace
