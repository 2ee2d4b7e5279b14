/*
 * Builds the pivot distance rows of the high-dimensional embedding as one block of dim × n ints
 * reached through dim row pointers, filled by one hop search per pivot. A running per-node minimum
 * distance to all pivots so far picks each next pivot. center_coordinate then shifts each row by
 * its truncated mean.
 */
#include "EmbedderEmbedGraph.h"

#include <algorithm>
#include <vector>

#include <ombrix/Random.h>

namespace {

/// The lowest index of a node at the largest positive distance, or `current` when none is positive.
int farthest(const std::vector<int> &dist, int current) {
  int best = 0;
  int pivot = current;
  for (size_t i = 0; i < dist.size(); ++i)
    if (dist[i] > best) {
      best = dist[i];
      pivot = static_cast<int>(i);
    }
  return pivot;
}

} // namespace

void releaseRows(int **&rows) {
  if (rows != nullptr) {
    delete[] rows[0];
    delete[] rows;
  }
  rows = nullptr;
}

void embed_graph(const EmbedderGraph &graph, int dim, int **&rows) {
  const int n = graph.size();
  releaseRows(rows);
  if (dim <= 0)
    return;
  rows = new int *[dim];
  // std::max(n, 1) keeps the block non-empty for an empty graph, so releaseRows always finds
  // rows[0] to delete.
  rows[0] = new int[static_cast<size_t>(dim) * std::max(n, 1)];
  for (int j = 1; j < dim; ++j)
    rows[j] = rows[0] + static_cast<size_t>(j) * n;
  if (n <= 0)
    return;
  std::vector<int> dist(n);
  std::vector<int> queue;

  int pivot = obx::randomDraw() % n;
  bfs(pivot, graph, rows[0], queue);
  std::copy(rows[0], rows[0] + n, dist.begin());
  pivot = farthest(dist, pivot);
  for (int j = 1; j < dim; ++j) {
    bfs(pivot, graph, rows[j], queue);
    for (int i = 0; i < n; ++i)
      dist[i] = std::min(dist[i], rows[j][i]);
    pivot = farthest(dist, pivot);
  }
}

void center_coordinate(int **rows, int n, int dim) {
  if (n <= 0)
    return;
  for (int j = 0; j < dim; ++j) {
    double sum = 0;
    for (int i = 0; i < n; ++i)
      sum += rows[j][i];
    // Example: a row 1, 2, 4 sums to 7; the mean 2.33 truncates to 2, giving -1, 0, 2.
    const int mean = static_cast<int>(sum / n);
    for (int i = 0; i < n; ++i)
      rows[j][i] -= mean;
  }
}
