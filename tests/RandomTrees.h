#ifndef OBX_TESTS_RANDOMTREES_H
#define OBX_TESTS_RANDOMTREES_H
// Seeded random rooted trees for the hierarchy and label tests, and the nearest common ancestor
// found the slow way, by walking parents. (In a namespace of their own: the test binaries link
// every plug-in, among them a tree generator class.)
#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <ombrix/Graph.h>

namespace trees {

struct ShuffledTree {
  std::vector<obx::node> nodes;  // in creation order
  std::vector<obx::node> parent; // by node id; invalid for the root
  obx::node root;
};

/// Adds a random tree of n >= 1 nodes to g (edges parent -> child). The root is not
/// necessarily the first node made, and edges are added in a shuffled order, so that a node's
/// children come in an order unrelated to their ids.
inline ShuffledTree addRandomTree(obx::Graph *g, unsigned n, std::mt19937 &rng) {
  ShuffledTree t;
  for (unsigned i = 0; i < n; ++i)
    t.nodes.push_back(g->addNode());
  std::vector<obx::node> order = t.nodes;
  std::shuffle(order.begin(), order.end(), rng);
  t.root = order[0];
  unsigned maxId = 0;
  for (obx::node v : t.nodes)
    maxId = std::max(maxId, v.id);
  t.parent.assign(maxId + 1, obx::node());
  std::vector<std::pair<obx::node, obx::node>> edges;
  for (unsigned i = 1; i < n; ++i) {
    // Mostly shallow, sometimes a long chain: the parent is one of the last few nodes or any.
    const unsigned p = (rng() % 3 == 0) ? i - 1 - rng() % std::min(i, 3u) : rng() % i;
    edges.emplace_back(order[p], order[i]);
    t.parent[order[i].id] = order[p];
  }
  std::shuffle(edges.begin(), edges.end(), rng);
  for (const auto &e : edges)
    g->addEdge(e.first, e.second);
  return t;
}

/// The nearest common ancestor of a and b by walking parents.
inline obx::node walkNca(const ShuffledTree &t, obx::node a, obx::node b) {
  std::set<obx::node> above;
  for (obx::node v = a; v.isValid(); v = t.parent[v.id])
    above.insert(v);
  for (obx::node v = b; v.isValid(); v = t.parent[v.id])
    if (above.count(v) != 0)
      return v;
  return obx::node();
}

} // namespace trees

#endif
