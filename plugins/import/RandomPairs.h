#ifndef OBX_PLUGINS_IMPORT_RANDOMPAIRS_H
#define OBX_PLUGINS_IMPORT_RANDOMPAIRS_H
// The pair drawing shared by "Random General Graph" and "Random Simple Graph": n * m attempts, each
// drawing an ordered pair of node indices that joins the set when it is new and the set holds
// fewer than m pairs, and leaves it when it is drawn again; the set's pairs become the edges, in
// increasing (source, target) order, once every attempt is made.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/ImportModule.h>
#include <ombrix/Random.h>

#include "GeneratorTools.h"

namespace generators {

/// Refuses counts the draw cannot take: more than 2^31 - 1 attempts (nodes * edges, the budget's
/// range), and nodes or a pair table that the graph or the memory cannot hold. The larger count
/// is named (nodes on a tie). Counts are not negative.
inline bool checkRandomPairs(obx::ImportModule &module, const char *nodesName, std::uint64_t n, const char *edgesName,
                             std::uint64_t m) {
  const bool edgesWeighMore = m > n;
  const char *name = edgesWeighMore ? edgesName : nodesName;
  const long long value = static_cast<long long>(edgesWeighMore ? m : n);
  if (n * m > static_cast<std::uint64_t>(INT_MAX))
    return refuse(module, name, value, "more than " + std::to_string(INT_MAX) + " attempts (nodes * edges)");
  const long double table = std::min<long double>(m, static_cast<long double>(n) * n) * sizeof(void *);
  return checkFits(module, name, value, {n, 0, n * sizeof(obx::node) + table});
}

/// Draws the pairs and builds the graph; `loops` tells whether a pair may join a node to itself.
/// n >= 2 when loops are refused.
inline bool buildRandomPairs(obx::ImportModule &module, std::uint64_t n, std::uint64_t m, bool loops) {
  // The n * m attempts each look a pair up: a hash of packed pairs keeps that constant, the sort at
  // the end gives the edges their (source, target) order.
  std::unordered_set<std::uint64_t> pairs;
  pairs.reserve(static_cast<size_t>(std::min<std::uint64_t>(m, n * n)) + 1);
  const std::uint64_t budget = n * m;
  for (std::uint64_t left = budget; left >= 1; --left) {
    if (left % n == 1 && progress(module.pluginProgress, budget - left, budget) != obx::OBX_CONTINUE)
      return module.pluginProgress->state() != obx::OBX_CANCEL;
    std::uint64_t source, target;
    do {
      source = static_cast<std::uint64_t>(obx::randomDraw()) % n;
      target = static_cast<std::uint64_t>(obx::randomDraw()) % n;
    } while (!loops && source == target);
    const std::uint64_t key = source << 32 | target;
    auto found = pairs.find(key);
    if (found != pairs.end())
      pairs.erase(found);
    else if (pairs.size() < m)
      pairs.insert(key);
  }
  std::vector<std::uint64_t> sorted(pairs.begin(), pairs.end());
  std::sort(sorted.begin(), sorted.end());
  std::vector<obx::node> nodes(n);
  for (std::uint64_t i = 0; i < n; ++i)
    nodes[i] = module.graph->addNode();
  for (std::uint64_t key : sorted)
    module.graph->addEdge(nodes[key >> 32], nodes[key & 0xffffffffu]);
  return true;
}

} // namespace generators
#endif
