#ifndef OBX_TESTS_PLANARFAMILIES_H
#define OBX_TESTS_PLANARFAMILIES_H
// Planar graph families (as edge lists over node positions) for the planar map and ordering tests
// and their benchmarks: cycles, wheels, stacked wheels, grids with or without diagonals, random
// maximal planar graphs and series-parallel graphs. No test framework here, so benchmarks share
// them.
#include <array>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include <ombrix/BiconnectedTest.h>
#include <ombrix/Graph.h>
#include <ombrix/PlanarConMap.h>

namespace planar {

typedef std::vector<std::pair<unsigned, unsigned>> Edges;

/// A graph with n nodes and the given edges (pairs of node positions).
inline obx::Graph *build(unsigned n, const Edges &edges, std::vector<obx::node> *nodesOut = nullptr) {
  obx::Graph *g = obx::newGraph();
  std::vector<obx::node> nodes;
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

/// A wheel of m rim nodes (hub m) with extra nodes m + 1, m + 2, ... each put in a random
/// triangle and joined to its three corners: a hub with faces of every kind around it.
inline Edges stackedWheel(unsigned m, unsigned extra, std::mt19937 &rng) {
  Edges e = wheel(m);
  std::vector<std::array<unsigned, 3>> triangles;
  for (unsigned i = 0; i < m; ++i)
    triangles.push_back({m, i, (i + 1) % m});
  for (unsigned v = m + 1; v < m + 1 + extra; ++v) {
    const size_t t = rng() % triangles.size();
    const auto abc = triangles[t];
    e.insert(e.end(), {{abc[0], v}, {v, abc[1]}, {abc[2], v}});
    triangles[t] = {abc[0], abc[1], v};
    triangles.push_back({abc[1], abc[2], v});
    triangles.push_back({abc[2], abc[0], v});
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

/// The map the drawing hands the ordering for a component: the planar map of a clone sub-graph
/// "unnamed" of graph, made biconnected through the map (the edges added join the sub-graph,
/// which getGraph answers).
inline std::unique_ptr<obx::PlanarConMap> biconnectedMap(obx::Graph *graph) {
  std::unique_ptr<obx::PlanarConMap> map(new obx::PlanarConMap(obx::newCloneSubGraph(graph, "unnamed")));
  if (!obx::BiconnectedTest::isBiconnected(map.get())) {
    std::vector<obx::edge> biconnecting;
    obx::BiconnectedTest::makeBiconnected(map.get(), biconnecting);
  }
  return map;
}

} // namespace planar
#endif
