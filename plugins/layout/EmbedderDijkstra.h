#ifndef OBX_PLUGINS_LAYOUT_EMBEDDERDIJKSTRA_H
#define OBX_PLUGINS_LAYOUT_EMBEDDERDIJKSTRA_H
// Weighted distances over the embedding's adjacency records (the layout itself uses hop
// distances: see EmbedderBfs.h).
#include "EmbedderBfs.h"

/// Shortest distances from source to every node index into distances (graph.size() ints): each step adds its
/// entry's weight truncated to an integer (negative weights count as 0); nodes out of reach keep
/// the largest int. A binary heap ordered by distance: O((n + m) log n).
void dijkstra(int source, const EmbedderGraph &graph, int *distances);

#endif
