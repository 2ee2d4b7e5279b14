#include "EmbedderBfs.h"

namespace {
/// Added to the largest distance reached for the nodes a search does not reach.
const int unreachedMargin = 10;
} // namespace

Queue::Queue(int capacity) : items(new int[capacity > 0 ? capacity : 1]), capacity(capacity), count(0), head(0) {}

Queue::~Queue() { delete[] items; }

void bfs(int source, vtx_data *graph, int n, int *distances, Queue &queue) {
  for (int i = 0; i < n; ++i)
    distances[i] = -1;
  if (source < 0 || source >= n)
    return;
  distances[source] = 0;
  queue.clear();
  queue.push(source);
  int last = source;
  while (queue.head < queue.count) {
    const int v = queue.items[queue.head++];
    last = v;
    const vtx_data &record = graph[v];
    for (int k = 1; k < record.entryCount; ++k) {
      const int u = record.entries[k];
      if (distances[u] < 0) {
        distances[u] = distances[v] + static_cast<int>(record.weights[k]);
        queue.push(u);
      }
    }
  }
  const int unreached = distances[last] + unreachedMargin;
  for (int i = 0; i < n; ++i)
    if (distances[i] < 0)
      distances[i] = unreached;
}
