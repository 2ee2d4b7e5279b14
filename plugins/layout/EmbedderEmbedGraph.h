#ifndef OBX_PLUGINS_LAYOUT_EMBEDDEREMBEDGRAPH_H
#define OBX_PLUGINS_LAYOUT_EMBEDDEREMBEDGRAPH_H
// Pivots and distance rows of the high-dimensional embedding.
#include "EmbedderBfs.h"

/// Makes dim rows of n = graph.size() distances (one block, row j holding the hop distances from pivot j; release
/// with releaseRows) from dim pivots: the first is r mod n for the next shared random draw r, each
/// next one a node farthest from all pivots so far (the lowest index of the farthest; when every
/// node is at distance 0 the pivot stays). Rows the reference already held are released first.
/// O(dim (n + m)).
void embed_graph(const EmbedderGraph &graph, int dim, int **&rows);

/// Centres every row in place: each value minus the row's mean truncated toward zero.
void center_coordinate(int **rows, int n, int dim);

/// Releases rows made by embed_graph and sets the reference to null.
void releaseRows(int **&rows);

#endif
