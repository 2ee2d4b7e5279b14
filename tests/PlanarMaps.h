#ifndef OBX_TESTS_PLANARMAPS_H
#define OBX_TESTS_PLANARMAPS_H
// A checker of every invariant a planar map promises, for the planar map tests and the ordering
// tests; the graph families they run on are in PlanarFamilies.h.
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
#include "PlanarFamilies.h"

namespace planar {

using obx::edge;
using obx::Face;
using obx::Graph;
using obx::node;
using obx::PlanarConMap;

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
  std::vector<node> previous;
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
      // The local queries that read the shorter side agree with the walks and rotations.
      ASSERT_EQ(map.nbCorners(f, v), static_cast<unsigned>(std::count(fn.begin(), fn.end(), v)));
      ASSERT_EQ(map.findFaceAround(v, [](Face) { return true; }), adj.front());
      ASSERT_EQ(map.findFaceAround(v, [&](Face h) { return h == f; }, true), f);
      if (!isLoop(e)) {
        ASSERT_EQ(map.faceAlong(e, v), f);
        edge sole;
        unsigned joining = 0;
        for (edge r : drain(map.getIncidentEdges(v)))
          if (map.getOtherEnd(r, v) == w) {
            sole = r;
            ++joining;
          }
        ASSERT_EQ(map.soleEdgeJoining(v, w), joining == 1 ? sole : edge()) << joining << " edges join them";
      }
    }
    // Membership both ways: the nodes of the previous face, on f or not.
    for (node x : previous)
      ASSERT_EQ(map.containNode(f, x), std::find(fn.begin(), fn.end(), x) != fn.end()) << "face " << f.id;
    previous = fn;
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
