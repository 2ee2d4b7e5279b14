// Canonical ordering of biconnected planar maps (see CanonicalOrdering.h).
#include <ombrix/CanonicalOrdering.h>

#include <algorithm>
#include <memory>

#include <ombrix/BiconnectedTest.h>
#include <ombrix/Face.h>
#include <ombrix/ForEach.h>
#include <ombrix/MutableContainer.h>
#include <ombrix/PlanarConMap.h>
#include <ombrix/PluginProgress.h>

namespace obx {

namespace {

bool joined(PlanarConMap *map, node a, node b) { return map->findEdge(a, b).isValid() || map->findEdge(b, a).isValid(); }

std::vector<node> walkOf(PlanarConMap *map, Face f) {
  std::vector<node> walk;
  node v;
  forEach(v, map->getFaceNodes(f)) walk.push_back(v);
  return walk;
}

/// Cuts every face longer than a triangle into triangles. False when a face has no ear to cut
/// (the map is then not a biconnected planar map).
bool triangulate(PlanarConMap *map, std::vector<edge> *addedEdges) {
  std::vector<Face> faces;
  Face f;
  forEach(f, map->getFaces()) faces.push_back(f);
  for (Face current : faces) {
    while (map->nbFacesNodes(current) > 3) {
      const std::vector<node> walk = walkOf(map, current);
      const size_t k = walk.size();
      size_t i = 0;
      while (i < k && (walk[i] == walk[(i + 2) % k] || joined(map, walk[i], walk[(i + 2) % k])))
        ++i;
      if (i == k)
        return false;
      const node a = walk[i], c = walk[(i + 2) % k];
      current = map->splitFace(current, a, c, walk[(i + 1) % k]);
      if (addedEdges != nullptr)
        addedEdges->push_back(map->findEdge(a, c));
    }
  }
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
