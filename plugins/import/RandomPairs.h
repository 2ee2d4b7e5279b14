#ifndef DRAVON_PLUGINS_IMPORT_RANDOMPAIRS_H
#define DRAVON_PLUGINS_IMPORT_RANDOMPAIRS_H
// The pair drawing shared by "Random General Graph" and "Random Simple Graph": n * m attempts, each
// drawing an ordered pair of node indices that joins the set when it is new and the set holds
// fewer than m pairs, and leaves it when it is drawn again; the set's pairs become the edges, in
// increasing (source, target) order, once every attempt is made.
#include <cstdint>
#include <set>
#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/ImportModule.h>
#include <ombrix/Random.h>

#include "GeneratorTools.h"

namespace generators {

/// An ordered pair of node indices, source first.
struct edgeS {
  unsigned int source, target;
  bool operator<(const edgeS &other) const {
    return source != other.source ? source < other.source : target < other.target;
  }
};

/// Draws the pairs and builds the graph; `loops` tells whether a pair may join a node to itself.
/// n >= 2 when loops are refused.
inline bool buildRandomPairs(obx::ImportModule &module, std::uint64_t n, std::uint64_t m, bool loops) {
  std::set<edgeS> pairs;
  const std::uint64_t budget = n * m;
  for (std::uint64_t left = budget; left >= 1; --left) {
    if (left % n == 1 && progress(module.pluginProgress, budget - left, budget) != obx::OBX_CONTINUE)
      return module.pluginProgress->state() != obx::OBX_CANCEL;
    edgeS pair;
    do {
      pair.source = static_cast<unsigned int>(static_cast<std::uint64_t>(obx::randomDraw()) % n);
      pair.target = static_cast<unsigned int>(static_cast<std::uint64_t>(obx::randomDraw()) % n);
    } while (!loops && pair.source == pair.target);
    auto found = pairs.find(pair);
    if (found != pairs.end())
      pairs.erase(found);
    else if (pairs.size() < m)
      pairs.insert(pair);
  }
  std::vector<obx::node> nodes(n);
  for (std::uint64_t i = 0; i < n; ++i)
    nodes[i] = module.graph->addNode();
  for (const edgeS &pair : pairs)
    module.graph->addEdge(nodes[pair.source], nodes[pair.target]);
  return true;
}

} // namespace generators
#endif
