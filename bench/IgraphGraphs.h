#ifndef OBX_BENCH_IGRAPHGRAPHS_H
#define OBX_BENCH_IGRAPHGRAPHS_H
// The seeded edge lists of SeededGraphs.h given to igraph: the same nodes 0..n-1 and the same
// edges in the same order as bench::buildGraph makes them on our side. Build before the measured
// loop.
#include <igraph.h>

#include "SeededGraphs.h"

namespace bench {

/// An igraph_t of n nodes and the edges in list order, destroyed with this object.
struct IgraphGraph {
  igraph_t graph;
  IgraphGraph(int n, const EdgeList &edges, bool directed) {
    igraph_vector_int_t ends;
    igraph_vector_int_init(&ends, static_cast<igraph_integer_t>(2 * edges.size()));
    for (size_t i = 0; i < edges.size(); ++i) {
      VECTOR(ends)[2 * i] = edges[i].first;
      VECTOR(ends)[2 * i + 1] = edges[i].second;
    }
    igraph_create(&graph, &ends, n, directed ? IGRAPH_DIRECTED : IGRAPH_UNDIRECTED);
    igraph_vector_int_destroy(&ends);
  }
  ~IgraphGraph() { igraph_destroy(&graph); }
  IgraphGraph(const IgraphGraph &) = delete;
  IgraphGraph &operator=(const IgraphGraph &) = delete;
};

/// A tree of a parent list (SeededGraphs.h) in igraph, its root node 0 and a result matrix for its
/// layouts, destroyed with this object.
struct IgraphTree {
  IgraphGraph tree;
  igraph_vector_int_t roots;
  igraph_matrix_t result;
  explicit IgraphTree(const std::vector<int> &parent) : tree(static_cast<int>(parent.size()), treeEdges(parent), true) {
    igraph_vector_int_init(&roots, 1);
    VECTOR(roots)[0] = 0;
    igraph_matrix_init(&result, 0, 0);
  }
  ~IgraphTree() {
    igraph_matrix_destroy(&result);
    igraph_vector_int_destroy(&roots);
  }
  IgraphTree(const IgraphTree &) = delete;
  IgraphTree &operator=(const IgraphTree &) = delete;
};

} // namespace bench

#endif
