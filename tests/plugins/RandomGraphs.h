#ifndef OBX_TESTS_PLUGINS_RANDOMGRAPHS_H
#define OBX_TESTS_PLUGINS_RANDOMGRAPHS_H
// Seeded random directed graphs for the plug-in tests: loops and parallel edges happen.
#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include <ombrix/ombrix.h>

#include "TinyGraphs.h"

/// n nodes and m edges whose ends are drawn uniformly (so loops and parallel edges occur).
inline TestGraph makeRandomGraph(std::mt19937 &rng, unsigned n, unsigned m) {
  std::vector<std::pair<unsigned, unsigned>> edges;
  if (n > 0) {
    std::uniform_int_distribution<unsigned> pick(0, n - 1);
    for (unsigned i = 0; i < m; ++i) {
      const unsigned a = pick(rng);
      edges.emplace_back(a, pick(rng));
    }
  }
  return makeGraph(n, edges);
}

/// A random connected graph: a random spanning tree (each node i > 0 joined to an earlier node,
/// in a random direction) followed by `extra` random edges, the edge list then shuffled.
inline TestGraph makeRandomConnectedGraph(std::mt19937 &rng, unsigned n, unsigned extra) {
  std::vector<std::pair<unsigned, unsigned>> edges;
  for (unsigned i = 1; i < n; ++i) {
    const unsigned j = std::uniform_int_distribution<unsigned>(0, i - 1)(rng);
    if (rng() % 2)
      edges.emplace_back(i, j);
    else
      edges.emplace_back(j, i);
  }
  if (n > 0) {
    std::uniform_int_distribution<unsigned> pick(0, n - 1);
    for (unsigned i = 0; i < extra; ++i) {
      const unsigned a = pick(rng);
      edges.emplace_back(a, pick(rng));
    }
  }
  std::shuffle(edges.begin(), edges.end(), rng);
  return makeGraph(n, edges);
}

#endif
