#ifndef OBX_CANONICALORDERING_H
#define OBX_CANONICALORDERING_H
#include <vector>

#include <ombrix/Edge.h>
#include <ombrix/Node.h>

namespace obx {

class PlanarConMap;
class PluginProgress;

/// A canonical ordering (de Fraysseix, Pach and Pollack; Kant) of a biconnected planar map of 3
/// nodes or more, for mixed-model drawings.
///
/// The map is first made maximal planar: every face longer than a triangle is cut into triangles
/// by chords joining two nodes two steps apart on its walk that are not joined yet (such a pair
/// always exists on a face of a biconnected planar map), in zigzag rounds along the walk so that
/// no node gathers the chords of a whole face. Each chord is added to the map's graph (and so to
/// its ancestors) and appended to addedEdges; the caller deletes them when it is done. The outer
/// face is the face holding the first edge of the first node, walked v1 -> v2 -> vn; nodes are
/// then taken off the outer cycle from vn down, always a node without a chord of the outer cycle
/// (the most recently freed one first), and handed out in reverse.
///
/// Result: part 0 is {v1, v2}, the base, left end first (the map's walk of the outer face passes
/// v1 -> v2); every later part is one node whose earlier neighbours are consecutive on the
/// contour of the earlier parts; every node of the map lies in exactly one part.
///
/// Progress: a report every 1,000 nodes (step k of n, maximum n); a non-zero answer ends the
/// computation with an empty result (the chords added so far are listed). A map that is not
/// biconnected, or has fewer than 3 nodes, gives an empty result too.
///
/// Cost: O(n + m), the triangulation included (expected, through one hash set of joined pairs).
std::vector<std::vector<node>> computeCanonicalOrdering(PlanarConMap *map, std::vector<edge> *addedEdges,
                                                        PluginProgress *progress);

} // namespace obx
#endif
