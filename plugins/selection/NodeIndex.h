#ifndef DRAVON_SELECTION_NODEINDEX_H
#define DRAVON_SELECTION_NODEINDEX_H
// The nodes of a graph numbered 0, 1, 2, ... in getAllNodes order, and the way back from a node
// to its number, so that a selection can keep its working flags and counters in plain arrays.
// A root graph's ids are compact and are looked up in a table indexed by id; a sub-graph whose
// ids are scattered far beyond its node count is looked up in a hash map instead, so memory
// follows the nodes held, never the largest id.
#include <climits>
#include <unordered_map>
#include <vector>

#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>

class NodeIndex {
public:
  static constexpr unsigned int none = UINT_MAX;

  explicit NodeIndex(const obx::Graph *graph) {
    nodes.reserve(graph->nbNodes());
    unsigned int maxId = 0;
    obx::node n;
    forEach(n, graph->getAllNodes()) {
      nodes.push_back(n);
      if (n.id > maxId)
        maxId = n.id;
    }
    const size_t count = nodes.size();
    if (count == 0)
      return;
    if (maxId / 2 <= count + 32) {
      table.assign(size_t(maxId) + 1, none);
      for (size_t i = 0; i < count; ++i)
        table[nodes[i].id] = static_cast<unsigned int>(i);
    } else {
      hashed.reserve(count);
      for (size_t i = 0; i < count; ++i)
        hashed.emplace(nodes[i].id, static_cast<unsigned int>(i));
    }
  }

  unsigned int size() const { return static_cast<unsigned int>(nodes.size()); }
  /// The nodes in getAllNodes order.
  const std::vector<obx::node> &order() const { return nodes; }
  obx::node operator[](unsigned int i) const { return nodes[i]; }
  /// The number of a node of the graph, `none` for any other node.
  unsigned int operator()(obx::node n) const {
    if (!table.empty())
      return n.id < table.size() ? table[n.id] : none;
    auto it = hashed.find(n.id);
    return it == hashed.end() ? none : it->second;
  }

private:
  std::vector<obx::node> nodes;
  std::vector<unsigned int> table;
  std::unordered_map<unsigned int, unsigned int> hashed;
};

#endif
