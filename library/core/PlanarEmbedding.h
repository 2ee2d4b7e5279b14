#ifndef OBX_LIBRARY_CORE_PLANAREMBEDDING_H
#define OBX_LIBRARY_CORE_PLANAREMBEDDING_H
// Internal: the planarity test behind PlanarityTest and makeBiconnected. Boost's planarity header
// is included by PlanarityTest.cpp alone (it is slow to compile).
#include <vector>

#include <ombrix/GraphSnapshot.h>

namespace obx {

/// Whether the graph is planar (edge directions ignored). When it is and rotation is given,
/// rotation[v] gets the edges at v (local edge indices, loops left out) in the cyclic order of a
/// planar embedding; multiple edges of one pair sit next to one another.
bool planarEmbedding(const GraphSnapshot &lg, std::vector<std::vector<unsigned>> *rotation);

} // namespace obx
#endif
