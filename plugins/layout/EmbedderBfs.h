#ifndef OBX_PLUGINS_LAYOUT_EMBEDDERBFS_H
#define OBX_PLUGINS_LAYOUT_EMBEDDERBFS_H
// Adjacency records and breadth-first (hop) distances of the high-dimensional embedding.
#include <cstddef>
#include <vector>

/// One record per node index: node i's entries are entries[first[i]] .. entries[first[i + 1] - 1];
/// the first is i itself, then the index of each neighbour (one per edge end, so parallel edges
/// repeat a neighbour and a loop gives the node twice). weights[k] is the length of entries[k]
/// (1 for every neighbour; a node's own weight is never read).
struct EmbedderGraph {
  std::vector<size_t> first; // n + 1 offsets
  std::vector<int> entries;
  std::vector<float> weights;
  int size() const { return first.empty() ? 0 : static_cast<int>(first.size() - 1); }
};

/// Distances in hops from source to every node index into distances (size() ints): each step
/// adds its entry's weight truncated to an integer. Nodes the search does not reach get the
/// largest distance reached plus 10. queue is the search's first-in first-out list, kept by the
/// caller so that repeated searches reuse its storage. O(n + m).
void bfs(int source, const EmbedderGraph &graph, int *distances, std::vector<int> &queue);

#endif
