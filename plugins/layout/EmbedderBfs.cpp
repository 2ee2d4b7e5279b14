#include "EmbedderBfs.h"

#include <algorithm>

namespace {
/// Added to the largest distance reached for the nodes a search does not reach.
const int unreachedMargin = 10;
} // namespace

void bfs(int source, const EmbedderGraph &graph, int *distances, std::vector<int> &queue) {
  const int n = graph.size();
  std::fill(distances, distances + n, -1);
  if (source < 0 || source >= n)
    return;
  distances[source] = 0;
  queue.clear();
  queue.reserve(static_cast<size_t>(n));
  queue.push_back(source);
  // Every node enters the queue at most once, so the list is read from the front without removal.
  for (size_t head = 0; head < queue.size(); ++head) {
    const int v = queue[head];
    for (size_t k = graph.first[v] + 1; k < graph.first[v + 1]; ++k) {
      const int u = graph.entries[k];
      if (distances[u] < 0) {
        distances[u] = distances[v] + static_cast<int>(graph.weights[k]);
        queue.push_back(u);
      }
    }
  }
  const int unreached = distances[queue.back()] + unreachedMargin;
  for (int i = 0; i < n; ++i)
    if (distances[i] < 0)
      distances[i] = unreached;
}
