#ifndef OBX_LIBRARY_CORE_CONNECTIVITY_H
#define OBX_LIBRARY_CORE_CONNECTIVITY_H
// Internal: components and blocks of a GraphSnapshot, edge directions ignored, with explicit stacks.
#include <vector>

#include <ombrix/GraphSnapshot.h>

namespace obx {

/// Connected component of every node (0, 1, ... in the order the node order first meets them);
/// nodes flagged in removed (when given) get NONE and cut nothing. Answers the number of components.
unsigned connectedComponents(const GraphSnapshot &lg, std::vector<unsigned> &component,
                             const std::vector<char> *removed = nullptr);

/// Blocks (biconnected components) of the graph without the removed nodes: edgeBlock gets the
/// block of every edge (NONE for loops and edges at a removed node), isCut flags the cut nodes.
/// Answers the number of blocks.
unsigned biconnectedBlocks(const GraphSnapshot &lg, std::vector<unsigned> &edgeBlock, std::vector<char> &isCut,
                           const std::vector<char> *removed = nullptr);

} // namespace obx
#endif
