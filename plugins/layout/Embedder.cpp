// "Embedder (HDE)": D. Harel and Y. Koren's high-dimensional embedding ("Graph drawing by
// high-dimensional embedding", Graph Drawing 2002). Fifty pivot nodes are chosen, each as far as
// possible from the pivots before it (the first at random); every node is described by its hop
// distances to the fifty pivots; after each distance row is centred, the two principal axes of
// these fifty-dimensional vectors give the node's x and y (unscaled); z is 0.
// A node that a search does not reach is put at that search's largest distance plus 10, so the
// next pivot lies in another component. No parameters; edge bends are left as they are; a graph
// without nodes is left untouched. Time O(50 (n + m) + 50^2 n), memory 50 n ints. The run cannot
// be stopped (it has no long loop of its own besides the fifty searches). The first pivot and the
// principal axes' start vectors come from the shared random draw, never seeded here.
#include <string>
#include <vector>

#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/MutableContainer.h>
#include <ombrix/PropertyAlgorithm.h>

#include "EmbedderBfs.h"
#include "EmbedderEmbedGraph.h"
#include "EmbedderPowerIterationDense.h"

using namespace obx;

namespace {
/// Number of pivots, so of distance rows.
const int pivotCount = 50;
} // namespace

class Embedder : public LayoutAlgorithm {
public:
  explicit Embedder(const PropertyContext &context) : LayoutAlgorithm(context) {}
  ~Embedder() override {}

  bool run() override {
    const unsigned int n = graph->nbNodes();
    if (n == 0)
      return true;
    // Node numbering in node order.
    indexToNode.clear();
    indexToNode.reserve(n);
    nodeToIndex.setAll(0);
    node v;
    forEach(v, graph->getAllNodes()) {
      nodeToIndex.set(v.id, static_cast<unsigned int>(indexToNode.size()));
      indexToNode.push_back(v);
    }

    // Adjacency records: n + 2 m entries.
    EmbedderGraph adjacency;
    adjacency.first.reserve(n + 1);
    adjacency.entries.reserve(static_cast<size_t>(n) + 2 * static_cast<size_t>(graph->nbEdges()));
    for (unsigned int i = 0; i < n; ++i) {
      adjacency.first.push_back(adjacency.entries.size());
      adjacency.entries.push_back(static_cast<int>(i));
      node m;
      forEach(m, graph->getAllNeighbours(indexToNode[i]))
          adjacency.entries.push_back(static_cast<int>(nodeToIndex.get(m.id)));
    }
    adjacency.first.push_back(adjacency.entries.size());
    adjacency.weights.assign(adjacency.entries.size(), 1.0f);

    int **rows = nullptr;
    const int size = static_cast<int>(n);
    embed_graph(adjacency, pivotCount, rows);
    center_coordinate(rows, size, pivotCount);
    std::vector<double> block(2 * static_cast<size_t>(n));
    double *coordinates[2] = {block.data(), block.data() + n};
    PCA(rows, pivotCount, size, coordinates, 0, 1);
    releaseRows(rows);

    for (unsigned int i = 0; i < n; ++i)
      result->setNodeValue(indexToNode[i],
                           Coord(static_cast<float>(coordinates[0][i]), static_cast<float>(coordinates[1][i]), 0));
    return true;
  }

private:
  /// Index to node, in node order; node id to index. Refilled by every run.
  std::vector<node> indexToNode;
  MutableContainer<unsigned int> nodeToIndex;
};

LAYOUTPLUGINOFGROUP(Embedder, "Embedder (HDE)", "Dravon team", "27/05/2003", "Ok", "1", "0", "Force Directed")
