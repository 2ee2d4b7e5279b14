/*
 * Computes weighted shortest distances over the embedder's adjacency records with a binary
 * min-heap. Stale heap entries are skipped once their node is done. Each record's leading own-node
 * entry is passed over by starting at first[v] + 1.
 */
#include "EmbedderDijkstra.h"

#include <climits>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

void dijkstra(int source, const EmbedderGraph &graph, int *distances) {
  const int n = graph.size();
  for (int i = 0; i < n; ++i)
    distances[i] = INT_MAX;
  if (source < 0 || source >= n)
    return;
  typedef std::pair<long long, int> Entry; // distance, node
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
  std::vector<char> done(n, 0);
  distances[source] = 0;
  heap.push({0, source});
  while (!heap.empty()) {
    const Entry top = heap.top();
    heap.pop();
    const int v = top.second;
    if (done[v])
      continue;
    done[v] = 1;
    for (size_t k = graph.first[v] + 1; k < graph.first[v + 1]; ++k) {
      const int u = graph.entries[k];
      // Sums are taken in 64 bits; a kept candidate is below an int distance, so the cast back to
      // int keeps its value.
      const long long step = graph.weights[k] > 0 ? static_cast<long long>(graph.weights[k]) : 0;
      const long long candidate = top.first + step;
      if (!done[u] && candidate < distances[u]) {
        distances[u] = static_cast<int>(candidate);
        heap.push({candidate, u});
      }
    }
  }
}
