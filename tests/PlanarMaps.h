#ifndef OBX_TESTS_PLANARMAPS_H
#define OBX_TESTS_PLANARMAPS_H
// Planar graph families for the planar map tests and the ordering tests, with coordinates where
// the embedding is known, and a checker of every invariant a planar map promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/PlanarConMap.h>

#include "IteratorTools.h"

namespace planar {

using obx::edge;
using obx::Face;
using obx::Graph;
using obx::node;
using obx::PlanarConMap;
typedef std::vector<std::pair<unsigned, unsigned>> Edges;

/// A graph with n nodes and the given edges (pairs of node positions).
inline Graph *build(unsigned n, const Edges &edges, std::vector<node> *nodesOut = nullptr) {
  Graph *g = obx::newGraph();
  std::vector<node> nodes;
  for (unsigned i = 0; i < n; ++i)
    nodes.push_back(g->addNode());
  for (auto &e : edges)
    g->addEdge(nodes[e.first], nodes[e.second]);
  if (nodesOut)
    *nodesOut = nodes;
  return g;
}

inline Edges cycle(unsigned n) {
  Edges e;
  for (unsigned i = 0; i < n; ++i)
    e.push_back({i, (i + 1) % n});
  return e;
}

/// Rim 0..n-1, hub n.
inline Edges wheel(unsigned n) {
  Edges e = cycle(n);
  for (unsigned i = 0; i < n; ++i)
    e.push_back({n, i});
  return e;
}

/// k x k grid, node r*k+c at (c, r); with diagonals (r,c)-(r+1,c+1) when triangulated.
inline Edges grid(unsigned k, bool triangulated) {
  Edges e;
  for (unsigned r = 0; r < k; ++r)
    for (unsigned c = 0; c < k; ++c) {
      const unsigned v = r * k + c;
      if (c + 1 < k)
        e.push_back({v, v + 1});
      if (r + 1 < k)
        e.push_back({v, v + k});
      if (triangulated && c + 1 < k && r + 1 < k)
        e.push_back({v, v + k + 1});
    }
  return e;
}

/// A random maximal planar graph of n >= 3 nodes: a triangle, then each new node put in a random
/// inner face and joined to its three corners.
inline Edges randomMaximalPlanar(unsigned n, std::mt19937 &rng) {
  std::vector<std::array<unsigned, 3>> tri{{0, 1, 2}};
  Edges e{{0, 1}, {1, 2}, {2, 0}};
  for (unsigned v = 3; v < n; ++v) {
    const size_t t = rng() % tri.size();
    const auto abc = tri[t];
    e.push_back({abc[0], v});
    e.push_back({v, abc[1]});
    e.push_back({abc[2], v});
    tri[t] = {abc[0], abc[1], v};
    tri.push_back({abc[1], abc[2], v});
    tri.push_back({abc[2], abc[0], v});
  }
  return e;
}

/// A series-parallel graph: from an edge, random series subdivisions and parallel doublings.
inline Edges seriesParallel(unsigned n, std::mt19937 &rng, unsigned &nodes) {
  Edges e{{0, 1}};
  nodes = 2;
  while (nodes < n) {
    const size_t i = rng() % e.size();
    if (rng() % 2 == 0) {
      const auto ab = e[i];
      e[i] = {ab.first, nodes};
      e.push_back({nodes, ab.second});
    } else {
      const auto ab = e[i];
      e.push_back({ab.first, nodes});
      e.push_back({nodes, ab.second});
    }
    ++nodes;
  }
  return e;
}

/// Everything the map shows, to compare a map before and after a refused operation.
struct Snapshot {
  std::map<unsigned, std::vector<node>> faceNodes;
  std::map<unsigned, std::vector<edge>> rotations;
  unsigned edges = 0;
  bool operator==(const Snapshot &o) const {
    return faceNodes == o.faceNodes && rotations == o.rotations && edges == o.edges;
  }
};

inline Snapshot snapshot(PlanarConMap &map) {
  Snapshot s;
  for (Face f : drain(map.getFaces()))
    s.faceNodes[f.id] = drain(map.getFaceNodes(f));
  for (node v : drain(map.getAllNodes()))
    s.rotations[v.id] = drain(map.getIncidentEdges(v));
  s.edges = map.nbEdges();
  return s;
}

/// Checks every promise of the map: rotations hold each edge of the graph once at each end, succ
/// and pred are inverse, every dart lies on exactly one face walk, walks follow succCycleEdge and
/// close, getFaceContaining and the membership queries agree with the walks, and Euler's count
/// holds for each connected part.
inline void checkMap(PlanarConMap &map) {
  std::map<unsigned, unsigned> comp; // union-find over node ids
  std::function<unsigned(unsigned)> find = [&](unsigned x) {
    while (comp[x] != x)
      x = comp[x] = comp[comp[x]];
    return x;
  };
  auto isLoop = [&](edge e) { return map.getEdgeSource(e) == map.getEdgeTarget(e); };
  std::vector<node> nodes = drain(map.getAllNodes());
  unsigned withEdges = 0;
  for (node v : nodes) {
    std::vector<edge> rot = drain(map.getIncidentEdges(v));
    ASSERT_EQ(rot.size(), map.inOutDegree(v)) << "node " << v.id;
    comp[v.id] = v.id;
    if (!rot.empty())
      ++withEdges;
    for (size_t i = 0; i < rot.size(); ++i) {
      const edge e = rot[i], next = rot[(i + 1) % rot.size()];
      if (isLoop(e) || isLoop(next))
        continue; // a loop's edge queries read one of its two darts
      ASSERT_EQ(map.succCycleEdge(e, v), next);
      ASSERT_EQ(map.predCycleEdge(next, v), e);
    }
  }
  for (edge e : drain(map.getAllEdges())) {
    const unsigned a = find(map.getEdgeSource(e).id), b = find(map.getEdgeTarget(e).id);
    comp[a] = b;
  }
  std::set<unsigned> parts;
  for (node v : nodes)
    if (map.inOutDegree(v) > 0)
      parts.insert(find(v.id));
  // Each edge walked once from each end.
  std::map<std::pair<unsigned, unsigned>, unsigned> walked; // (edge, from node) -> times
  std::vector<Face> faces = drain(map.getFaces());
  ASSERT_EQ(faces.size(), map.nbFaces());
  unsigned total = 0;
  for (Face f : faces) {
    std::vector<node> fn = drain(map.getFaceNodes(f));
    std::vector<edge> fe = drain(map.getFaceEdges(f));
    ASSERT_EQ(fn.size(), map.nbFacesNodes(f));
    ASSERT_EQ(fn.size(), fe.size());
    total += static_cast<unsigned>(fn.size());
    for (size_t i = 0; i < fn.size(); ++i) {
      const node v = fn[i], w = fn[(i + 1) % fn.size()];
      const edge e = fe[i];
      ASSERT_EQ(map.getOtherEnd(e, v), w) << "the walk of face " << f.id << " does not close";
      ++walked[{e.id, v.id}];
      // entering w by e, the walk leaves by succCycleEdge(e, w)
      if (!isLoop(e) && !isLoop(fe[(i + 1) % fe.size()])) {
        ASSERT_EQ(map.succCycleEdge(e, w), fe[(i + 1) % fe.size()]);
      }
      ASSERT_TRUE(map.containNode(f, v));
      ASSERT_TRUE(map.containEdge(f, e));
      if (v != w && (map.findEdge(v, w) == e || (!map.findEdge(v, w).isValid() && map.findEdge(w, v) == e))) {
        ASSERT_EQ(map.getFaceContaining(v, w), f);
      }
      std::vector<Face> adj = drain(map.getFacesAdj(v));
      ASSERT_NE(std::find(adj.begin(), adj.end(), f), adj.end());
    }
  }
  ASSERT_EQ(total, 2 * map.nbEdges());
  for (edge e : drain(map.getAllEdges())) {
    const node s = map.getEdgeSource(e), t = map.getEdgeTarget(e);
    if (s == t) {
      ASSERT_EQ((walked[{e.id, s.id}]), 2u);
    } else {
      ASSERT_EQ((walked[{e.id, s.id}]), 1u) << "edge " << e.id;
      ASSERT_EQ((walked[{e.id, t.id}]), 1u) << "edge " << e.id;
    }
  }
  if (map.nbEdges() > 0) {
    const long euler = long(withEdges) - long(map.nbEdges()) + long(faces.size());
    ASSERT_EQ(euler, 2 * long(parts.size())) << "Euler's count, each connected part apart";
  } else {
    ASSERT_EQ(faces.size(), 1u);
  }
}

} // namespace planar
#endif
