// Canonical ordering of biconnected planar maps (see CanonicalOrdering.h).
#include <ombrix/CanonicalOrdering.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_set>

#include <ombrix/BiconnectedTest.h>
#include <ombrix/Face.h>
#include <ombrix/ForEach.h>
#include <ombrix/MutableContainer.h>
#include <ombrix/PlanarConMap.h>
#include <ombrix/PluginProgress.h>

namespace obx {

namespace {

std::vector<node> walkOf(PlanarConMap *map, Face f) {
  std::vector<node> walk;
  node v;
  forEach(v, map->getFaceNodes(f)) walk.push_back(v);
  return walk;
}

/// Unordered pairs of joined nodes, to ask "joined?" in constant time whatever the degrees.
class JoinedPairs {
public:
  explicit JoinedPairs(PlanarConMap *map) {
    pairs.reserve(2 * map->nbEdges());
    edge e;
    forEach(e, map->getAllEdges()) add(map->getEdgeSource(e), map->getEdgeTarget(e));
  }
  void add(node a, node b) { pairs.insert(key(a, b)); }
  bool joined(node a, node b) const { return pairs.count(key(a, b)) != 0; }

private:
  static uint64_t key(node a, node b) {
    const uint64_t lo = std::min(a.id, b.id), hi = std::max(a.id, b.id);
    return (hi << 32) | lo;
  }
  std::unordered_set<uint64_t> pairs;
};

/// Cuts one face longer than a triangle into triangles, in time linear in its length.
///
/// The face's walk is kept as a ring of corners; an ear a -> b -> c is cut by the chord a - c
/// when a and c are not joined yet, and the walk goes on two corners further, so that a long
/// face is cut in zigzag rounds (each halving it) rather than in a fan around one node. On the
/// current walk, chords a(i) - a(i + 2) and a(i + 1) - a(i + 3) cannot both run outside the face
/// (they would cross), so at most one corner in two is refused and a round always cuts.
///
/// Each chord is placed with insertEdge right after the edges by which the walk enters a and c,
/// so that the split costs the ear's length: the ear becomes the new face and the rest keeps the
/// face's id and first dart. The two ears through the face's first dart would hand the rest a new
/// id (a walk of the whole face); they are cut only when nothing else is left to cut.
/// False when no ear can be cut (the map is then not a biconnected planar map).
bool triangulateFace(PlanarConMap *map, Face f, JoinedPairs &joined, std::vector<edge> *addedEdges) {
  std::vector<node> corner;
  std::vector<edge> walkEdges;
  {
    node v;
    forEach(v, map->getFaceNodes(f)) corner.push_back(v);
    edge e;
    forEach(e, map->getFaceEdges(f)) walkEdges.push_back(e);
  }
  const size_t k = corner.size();
  if (k <= 3)
    return true;
  if (walkEdges.size() != k)
    return false;
  std::vector<size_t> next(k), prev(k);
  std::vector<edge> entering(k); // the edge by which the walk arrives at the corner
  for (size_t i = 0; i < k; ++i) {
    next[i] = (i + 1) % k;
    prev[i] = (i + k - 1) % k;
    entering[i] = walkEdges[prev[i]];
  }
  size_t left = k;
  size_t first = 0; // the corner the face's first dart leaves
  size_t at = 2 % k;
  size_t refused = 0;
  bool throughFirst = false;
  while (left > 3) {
    const size_t b = at, a = prev[b], c = next[b];
    const bool onFirst = a == first || b == first;
    if (corner[a] != corner[c] && !joined.joined(corner[a], corner[c]) && (throughFirst || !onFirst)) {
      const edge chord = map->addEdge(corner[a], corner[c]);
      map->insertEdge(chord, entering[a], entering[c]);
      joined.add(corner[a], corner[c]);
      if (addedEdges != nullptr)
        addedEdges->push_back(chord);
      if (onFirst)
        first = a; // the rest's walk now starts with the chord's dart leaving a
      entering[c] = chord;
      next[a] = c;
      prev[c] = a;
      --left;
      refused = 0;
      throughFirst = false;
      at = next[c];
    } else {
      at = c;
      if (++refused > left) {
        if (throughFirst)
          return false;
        throughFirst = true;
        refused = 0;
      }
    }
  }
  return true;
}

/// Cuts every face longer than a triangle into triangles. False when a face has no ear to cut.
bool triangulate(PlanarConMap *map, std::vector<edge> *addedEdges) {
  std::vector<Face> faces;
  Face f;
  forEach(f, map->getFaces()) faces.push_back(f);
  JoinedPairs joined(map);
  for (Face current : faces)
    if (map->nbFacesNodes(current) > 3 && !triangulateFace(map, current, joined, addedEdges))
      return false;
  return true;
}

} // namespace

std::vector<std::vector<node>> computeCanonicalOrdering(PlanarConMap *map, std::vector<edge> *addedEdges,
                                                        PluginProgress *progress) {
  std::vector<std::vector<node>> parts;
  const unsigned n = map->nbNodes();
  if (n < 3 || !BiconnectedTest::isBiconnected(map))
    return parts;
  map->fixEmbedding();
  if (!triangulate(map, addedEdges))
    return parts;
  // The outer face: the one walked along the first edge of the first node.
  node first;
  {
    node v;
    forEach(v, map->getAllNodes()) {
      first = v;
      break;
    }
  }
  node second;
  {
    edge e;
    forEach(e, map->getIncidentEdges(first)) {
      second = map->getOtherEnd(e, first);
      break;
    }
  }
  if (!second.isValid())
    return parts;
  const std::vector<node> outerWalk = walkOf(map, map->getFaceContaining(first, second));
  if (outerWalk.size() != 3)
    return parts;
  size_t at = 0;
  while (at < 3 && !(outerWalk[at] == first && outerWalk[(at + 1) % 3] == second))
    ++at;
  if (at == 3)
    return parts;
  const node v1 = outerWalk[at], v2 = outerWalk[(at + 1) % 3], vn = outerWalk[(at + 2) % 3];

  MutableContainer<bool> removed, outer;
  MutableContainer<int> count; // per remaining node: its remaining neighbours on the outer cycle
  removed.setAll(false);
  outer.setAll(false);
  count.setAll(0);
  auto neighbours = [&](node v) {
    std::vector<node> out;
    node w;
    forEach(w, map->getAllNeighbours(v)) out.push_back(w);
    return out;
  };
  for (node v : {v1, v2, vn}) {
    outer.set(v.id, true);
    for (node w : neighbours(v))
      count.set(w.id, count.get(w.id) + 1);
  }
  std::vector<node> candidates{vn}, order;
  while (order.size() + 2 < n) {
    node v;
    while (!candidates.empty()) {
      const node c = candidates.back();
      candidates.pop_back();
      if (outer.get(c.id) && !removed.get(c.id) && count.get(c.id) == 2 && c != v1 && c != v2) {
        v = c;
        break;
      }
    }
    if (!v.isValid())
      return {};
    removed.set(v.id, true);
    order.push_back(v);
    if (progress != nullptr && order.size() % 1000 == 0 &&
        progress->progress(static_cast<int>(order.size()), static_cast<int>(n)) != OBX_CONTINUE)
      return {};
    std::vector<node> touched;
    const std::vector<node> around = neighbours(v);
    for (node w : around) {
      if (removed.get(w.id))
        continue;
      count.set(w.id, count.get(w.id) - 1);
      touched.push_back(w);
    }
    for (node y : around) {
      if (removed.get(y.id) || outer.get(y.id))
        continue;
      outer.set(y.id, true);
      for (node z : neighbours(y)) {
        if (z == y || removed.get(z.id))
          continue;
        count.set(z.id, count.get(z.id) + 1);
        touched.push_back(z);
      }
      touched.push_back(y);
    }
    for (node t : touched)
      if (count.get(t.id) == 2)
        candidates.push_back(t);
  }
  parts.push_back({v1, v2});
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    parts.push_back({*it});
  return parts;
}

} // namespace obx
