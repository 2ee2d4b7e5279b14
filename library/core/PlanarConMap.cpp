#include <ombrix/PlanarConMap.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include <ombrix/BiconnectedTest.h>
#include <ombrix/GraphSnapshot.h>
#include <ombrix/GraphTools.h>
#include <ombrix/ImpossibleOperation.h>
#include <ombrix/PropertyInterface.h>

#include "PlanarEmbedding.h"
#include "VectorIterator.h"

namespace obx {

namespace {
constexpr unsigned NO_FACE = static_cast<unsigned>(-1);
// Dart ids are 2 edge id + 0 or 1: edge ids must leave room for them.
constexpr unsigned MAX_EDGE_ID = 0x7FFFFFFEu;

inline unsigned rev(unsigned d) { return d ^ 1u; }
inline unsigned edgeOf(unsigned d) { return d >> 1; }

unsigned firstDartOf(const edge e) {
  if (e.id > MAX_EDGE_ID)
    throw ImpossibleOperation("edge id too large for a planar map");
  return 2 * e.id;
}
} // namespace

// Fills the dart slots of the given edges with a placeholder, over their whole range at once, so
// that the dart table takes its final form before the rotations place darts in node order.
void PlanarConMap::reserveDarts(const std::vector<edge> &edges) {
  unsigned low = NO_FACE, high = 0;
  for (edge e : edges)
    if (e.id <= MAX_EDGE_ID) {
      low = std::min(low, 2 * e.id);
      high = std::max(high, 2 * e.id + 1);
    }
  darts.cover(low, high, 2 * edges.size());
  for (edge e : edges)
    if (e.id <= MAX_EDGE_ID) {
      darts.set(2 * e.id, Dart{NO_FACE, NO_FACE, NO_FACE, 0});
      darts.set(2 * e.id + 1, Dart{NO_FACE, NO_FACE, NO_FACE, 0});
    }
}

PlanarConMap::PlanarConMap(Graph *g) : graph(g), fixed(false), stale(false), nextFaceId(0), placedDarts(0) {
  if (g == nullptr)
    throw ImpossibleOperation("no graph to map");
  id = g->getId();
  darts.setAll(Dart{NO_FACE, NO_FACE, NO_FACE, NO_FACE});
  nodeDart.setAll(NO_FACE);
  nodeDegree.setAll(0);
  faces.clear();
  computeEmbedding();
}

PlanarConMap::PlanarConMap(Graph *g, PlanarConMap *from)
    : graph(g), fixed(true), stale(false), nextFaceId(0), placedDarts(0) {
  if (g == nullptr || from == nullptr)
    throw ImpossibleOperation("no graph to map");
  if (g->getRootGraph() != from->getRootGraph())
    throw ImpossibleOperation("the graph and the map do not share a root");
  id = g->getId();
  darts.setAll(Dart{NO_FACE, NO_FACE, NO_FACE, NO_FACE});
  nodeDart.setAll(NO_FACE);
  nodeDegree.setAll(0);
  faces.clear();
  from->fixEmbedding();
  if (copyWhole(from))
    return;
  // The darts of graph's edges around each of its nodes in from's rotation order, checked to be
  // all of them before anything is built.
  std::vector<unsigned> order, origins;
  order.reserve(2 * static_cast<size_t>(g->nbEdges()));
  origins.reserve(order.capacity());
  unsigned low = NO_FACE, high = 0;
  OwnedIterator<node> itN(g->getAllNodes());
  while (itN->hasNext()) {
    const node v = itN->next();
    const unsigned start = from->nodeDart.get(v.id);
    if (start == NO_FACE)
      continue;
    unsigned d = start;
    do {
      if (g->hasEdge(edge(edgeOf(d)))) {
        order.push_back(d);
        origins.push_back(v.id);
        low = std::min(low, d);
        high = std::max(high, d);
      }
      d = from->darts.get(d).next;
    } while (d != start);
  }
  if (order.size() != 2 * static_cast<size_t>(g->nbEdges()))
    throw ImpossibleOperation("an edge of the graph is not in the map");
  if (!order.empty())
    darts.cover(low, high, order.size());
  unsigned first = NO_FACE;
  for (size_t i = 0; i < order.size(); ++i) {
    const unsigned d = order[i], v = origins[i];
    if (i == 0 || origins[i - 1] != v)
      first = NO_FACE;
    darts.set(d, Dart{NO_FACE, NO_FACE, v, NO_FACE});
    linkBefore(d, v, first);
    if (first == NO_FACE)
      first = d;
  }
  placedDarts = static_cast<unsigned>(order.size());
  traceFaces(order);
}

// The copy when graph's edges are exactly the edges placed in from (a clone of from's graph):
// the rotations are from's, so the tables are taken whole rather than relinked dart by dart,
// and only the faces are traced anew. Answers false, nothing changed, in any other case.
bool PlanarConMap::copyWhole(PlanarConMap *from) {
  if (from->placedDarts != 2 * static_cast<size_t>(graph->nbEdges()))
    return false;
  bool all = true;
  graph->forEdgeBlocks([&](const edge *es, const node *, const node *, unsigned count) {
    for (unsigned i = 0; i < count && all; ++i)
      all = es[i].id <= MAX_EDGE_ID && from->darts.get(2 * es[i].id).origin != NO_FACE;
  });
  if (!all)
    return false;
  // Every placed dart is one of graph's: a dart left unplaced in from is not set here, and
  // nodes of from outside graph have no dart, so their entries read the default anyway.
  if (!darts.copyDense(from->darts, [](const Dart &d) { return d.origin != NO_FACE; }))
    return false;
  if (!nodeDart.copyDense(from->nodeDart, [](unsigned) { return true; }) ||
      !nodeDegree.copyDense(from->nodeDegree, [](unsigned) { return true; })) {
    darts.setAll(Dart{NO_FACE, NO_FACE, NO_FACE, NO_FACE});
    nodeDart.setAll(NO_FACE);
    nodeDegree.setAll(0);
    return false;
  }
  std::vector<unsigned> order(from->placedDarts);
  size_t placed = 0;
  Dart *p = darts.vectorData(); // copied in vector form: every placed dart is there
  const unsigned base = darts.vectorBase();
  graph->forNodesInBlocks([&](const node *ns, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      const unsigned start = nodeDart.get(ns[i].id);
      if (start == NO_FACE)
        continue;
      unsigned d = start;
      do {
        Dart &r = p[d - base];
        r.face = NO_FACE;
        if (placed < order.size()) // the count of placed darts was checked: always
          order[placed] = d;
        ++placed;
        d = r.next;
      } while (d != start);
    }
  });
  order.resize(std::min(placed, order.size()));
  placedDarts = static_cast<unsigned>(order.size());
  traceFaces(order);
  return true;
}

PlanarConMap::~PlanarConMap() {
  for (auto &p : ownProperties)
    delete p.second;
}

// --- embedding ------------------------------------------------------------------------------------

void PlanarConMap::clearTables() {
  darts.setAll(Dart{NO_FACE, NO_FACE, NO_FACE, NO_FACE});
  nodeDart.setAll(NO_FACE);
  nodeDegree.setAll(0);
  faces.clear();
  aliveFaces = 0;
  nextFaceId = 0;
  placedDarts = 0;
}

void PlanarConMap::computeEmbedding() {
  GraphSnapshot lg(graph);
  std::vector<std::vector<unsigned>> rotation;
  if (!planarEmbedding(lg, &rotation))
    throw ImpossibleOperation("graph is not planar");
  for (edge e : lg.edges)
    firstDartOf(e); // checks the id range before anything changes
  clearTables();
  reserveDarts(lg.edges);
  // Loops are left out of the embedding: both darts of a loop go after the node's other darts.
  std::vector<unsigned> order;
  order.reserve(2 * lg.nbEdges());
  for (unsigned v = 0; v < lg.nbNodes(); ++v) {
    const unsigned vid = lg.nodes[v].id;
    unsigned first = NO_FACE;
    auto place = [&](unsigned d) {
      darts.set(d, Dart{NO_FACE, NO_FACE, vid, NO_FACE});
      linkBefore(d, vid, first);
      if (first == NO_FACE)
        first = d;
      order.push_back(d);
    };
    for (unsigned le : rotation[v]) {
      const unsigned d = 2 * lg.edges[le].id;
      place(lg.source[le] == v ? d : rev(d));
    }
    for (unsigned i = lg.incStart[v]; i < lg.incStart[v + 1]; ++i) {
      const unsigned le = lg.incEdge[i];
      // A loop is listed twice at its node: place it at its first listing.
      if (lg.isLoop(le) && darts.get(2 * lg.edges[le].id).origin == NO_FACE) {
        place(2 * lg.edges[le].id);
        place(2 * lg.edges[le].id + 1);
      }
    }
  }
  placedDarts = static_cast<unsigned>(order.size());
  traceFaces(order);
  stale = false;
}

void PlanarConMap::traceFaces(const std::vector<unsigned> &dartOrder) {
  if (Dart *p = darts.vectorData()) {
    // Every placed dart and its reverse are in the vector: walked there without a check.
    const unsigned base = darts.vectorBase();
    for (unsigned d : dartOrder) {
      if (p[d - base].face != NO_FACE)
        continue;
      const unsigned f = newFace(d, 0);
      unsigned size = 0;
      unsigned c = d;
      do {
        p[c - base].face = f;
        ++size;
        c = p[rev(c) - base].next;
      } while (c != d);
      FaceData fd = faces.get(f);
      fd.size = size;
      faces.set(f, fd);
    }
    if (aliveFaces == 0)
      newFace(NO_FACE, 0);
    return;
  }
  for (unsigned d : dartOrder) {
    if (darts.get(d).face != NO_FACE)
      continue;
    const unsigned f = newFace(d, 0);
    unsigned size = 0;
    unsigned c = d;
    do {
      // A placed dart stays set: its slot is written in place when the vector holds it.
      if (Dart *r = darts.slot(c)) {
        r->face = f;
      } else {
        Dart r2 = darts.get(c);
        r2.face = f;
        darts.set(c, r2);
      }
      ++size;
      c = darts.get(rev(c)).next;
    } while (c != d);
    FaceData fd = faces.get(f);
    fd.size = size;
    faces.set(f, fd);
  }
  if (aliveFaces == 0)
    newFace(NO_FACE, 0); // no edge: one face without nodes
}

unsigned PlanarConMap::newFace(unsigned first, unsigned size) {
  const unsigned f = nextFaceId++;
  faces.set(f, FaceData{first, size, true});
  ++aliveFaces;
  return f;
}

void PlanarConMap::killFace(unsigned f) {
  if (faces.get(f).alive)
    --aliveFaces;
  faces.set(f, FaceData{NO_FACE, 0, false});
}

void PlanarConMap::fixNow() {
  refresh();
  fixed = true;
}

void PlanarConMap::markChanged() {
  if (!fixed)
    stale = true;
}

// --- rotation primitives --------------------------------------------------------------------------

void PlanarConMap::linkBefore(unsigned d, unsigned v, unsigned before) {
  Dart r = darts.get(d);
  r.origin = v;
  if (before == NO_FACE) {
    r.next = r.prev = d;
    darts.set(d, r);
    nodeDart.set(v, d);
    nodeDegree.set(v, 1);
    return;
  }
  nodeDegree.set(v, nodeDegree.get(v) + 1);
  const unsigned after = darts.get(before).prev;
  r.prev = after;
  r.next = before;
  darts.set(d, r);
  Dart a = darts.get(after);
  a.next = d;
  darts.set(after, a);
  Dart b = darts.get(before);
  b.prev = d;
  darts.set(before, b);
}

void PlanarConMap::unlink(unsigned d) {
  if (Dart *pd = darts.slot(d)) {
    // In vector form: the dart and its neighbours around the node are placed, so in the vector,
    // and stay set (the placeholder below is not the default either): written in place.
    const Dart r = *pd;
    nodeDegree.set(r.origin, nodeDegree.get(r.origin) - 1);
    if (r.next == d) {
      nodeDart.set(r.origin, NO_FACE);
    } else {
      darts.slot(r.prev)->next = r.next;
      darts.slot(r.next)->prev = r.prev;
      if (nodeDart.get(r.origin) == d)
        nodeDart.set(r.origin, r.next);
    }
    *pd = Dart{NO_FACE, NO_FACE, NO_FACE, 0};
    --placedDarts;
    return;
  }
  const Dart r = darts.get(d);
  nodeDegree.set(r.origin, nodeDegree.get(r.origin) - 1);
  if (r.next == d) {
    nodeDart.set(r.origin, NO_FACE);
  } else {
    Dart p = darts.get(r.prev);
    p.next = r.next;
    darts.set(r.prev, p);
    Dart n = darts.get(r.next);
    n.prev = r.prev;
    darts.set(r.next, n);
    if (nodeDart.get(r.origin) == d)
      nodeDart.set(r.origin, r.next);
  }
  // Left as a placeholder without an origin rather than emptied, so that the dart table keeps
  // its dense form while a map loses most of its edges (each look-up would be hashed then).
  darts.set(d, Dart{NO_FACE, NO_FACE, NO_FACE, 0});
  --placedDarts;
}

unsigned PlanarConMap::dartAt(const edge e, const node v) const {
  if (!e.isValid() || e.id > MAX_EDGE_ID)
    return NO_FACE;
  const unsigned d = 2 * e.id;
  if (darts.get(d).origin == v.id)
    return d;
  if (darts.get(rev(d)).origin == v.id)
    return rev(d);
  return NO_FACE;
}

void PlanarConMap::checkFace(const Face f) const {
  if (!f.isValid() || !faces.get(f.id).alive)
    throw ImpossibleOperation("not a face of this map");
}

void PlanarConMap::checkNode(const node v, const char *what) const {
  if (!graph->hasNode(v))
    throw ImpossibleOperation(std::string(what) + " is not a node of the map");
}

// --- face queries -----------------------------------------------------------------------------------

Iterator<Face> *PlanarConMap::getFaces() {
  fixEmbedding();
  std::vector<Face> out;
  out.reserve(aliveFaces);
  for (unsigned f = 0; f < nextFaceId; ++f)
    if (faces.get(f).alive)
      out.push_back(Face(f));
  return new VectorIterator<Face>(std::move(out));
}

unsigned int PlanarConMap::nbFaces() {
  fixEmbedding();
  return aliveFaces;
}

Iterator<Face> *PlanarConMap::getFacesAdj(const node v) {
  std::vector<Face> out;
  facesAdj(v, out);
  return new VectorIterator<Face>(std::move(out));
}

void PlanarConMap::facesAdj(const node v, std::vector<Face> &out) {
  fixEmbedding();
  checkNode(v, "the node");
  out.clear();
  const unsigned start = nodeDart.get(v.id);
  if (start == NO_FACE)
    return;
  out.reserve(nodeDegree.get(v.id));
  if (faceStamp.size() < nextFaceId)
    faceStamp.resize(nextFaceId + nextFaceId / 2 + 1, 0);
  if (++stamp == 0) { // the stamps wrapped: start afresh
    std::fill(faceStamp.begin(), faceStamp.end(), 0);
    stamp = 1;
  }
  withDarts([&](auto at) {
    unsigned d = start;
    do {
      const Dart &r = at(d);
      if (faceStamp[r.face] != stamp) {
        faceStamp[r.face] = stamp;
        out.push_back(Face(r.face));
      }
      d = r.next;
    } while (d != start);
  });
}

Iterator<node> *PlanarConMap::getFaceNodes(const Face f) {
  std::vector<node> out;
  faceNodes(f, out);
  return new VectorIterator<node>(std::move(out));
}

void PlanarConMap::faceNodes(const Face f, std::vector<node> &out) {
  fixEmbedding();
  checkFace(f);
  out.clear();
  const FaceData fd = faces.get(f.id);
  out.reserve(fd.size);
  if (fd.first != NO_FACE)
    withDarts([&out, &fd](auto at) {
      unsigned d = fd.first;
      do {
        out.push_back(node(at(d).origin));
        d = at(rev(d)).next;
      } while (d != fd.first);
    });
}

Iterator<edge> *PlanarConMap::getFaceEdges(const Face f) {
  fixEmbedding();
  checkFace(f);
  std::vector<edge> out;
  const FaceData fd = faces.get(f.id);
  out.reserve(fd.size);
  if (fd.first != NO_FACE) {
    unsigned d = fd.first;
    do {
      out.push_back(edge(edgeOf(d)));
      d = darts.get(rev(d)).next;
    } while (d != fd.first);
  }
  return new VectorIterator<edge>(std::move(out));
}

unsigned int PlanarConMap::nbFacesNodes(const Face f) {
  fixEmbedding();
  checkFace(f);
  return faces.get(f.id).size;
}

Face PlanarConMap::getFaceContaining(const node v, const node w) {
  fixEmbedding();
  checkNode(v, "the first node");
  checkNode(w, "the second node");
  // One edge joining them: its dart at v, found around the end of smaller degree (findEdge and
  // the rotation walk below would read a hub's whole list).
  const edge sole = soleEdgeJoining(v, w);
  if (sole.isValid())
    return Face(darts.get(dartAt(sole, v)).face);
  unsigned d = dartAt(graph->findEdge(v, w), v);
  if (d == NO_FACE)
    d = dartAt(graph->findEdge(w, v), v);
  if (d == NO_FACE || darts.get(rev(d)).origin != w.id) {
    d = NO_FACE;
    const unsigned start = nodeDart.get(v.id);
    if (start != NO_FACE) {
      unsigned c = start;
      do {
        if (darts.get(rev(c)).origin == w.id) {
          d = c;
          break;
        }
        c = darts.get(c).next;
      } while (c != start);
    }
  }
  if (d == NO_FACE)
    throw ImpossibleOperation("no edge of the map joins the two nodes");
  return Face(darts.get(d).face);
}

Face PlanarConMap::faceAlong(const edge e, const node v) {
  fixEmbedding();
  const unsigned d = dartAt(e, v);
  if (d == NO_FACE)
    throw ImpossibleOperation("the edge has no end at the node in the map");
  return Face(darts.get(d).face);
}

edge PlanarConMap::soleEdgeJoining(const node v, const node w) {
  fixEmbedding();
  // Every edge of the graph must be placed, or findEdge could name one the rotations lack.
  if (placedDarts != 2 * graph->nbEdges())
    return edge();
  return edgeJoining(v, w, true);
}

edge PlanarConMap::firstPlacedEdgeJoining(const node v, const node w) {
  fixEmbedding();
  return edgeJoining(v, w, false);
}

edge PlanarConMap::edgeJoining(const node v, const node w, bool sole) {
  // A node off the map has no dart: nothing is found around it.
  if (v == w)
    return edge();
  const bool fromV = nodeDegree.get(v.id) <= nodeDegree.get(w.id);
  const unsigned start = nodeDart.get(fromV ? v.id : w.id);
  if (start == NO_FACE)
    return edge();
  const unsigned other = fromV ? w.id : v.id;
  return withDarts([start, other, sole](auto at) {
    unsigned found = NO_FACE;
    unsigned d = start;
    do {
      if (at(rev(d)).origin == other) {
        if (!sole)
          return edge(edgeOf(d));
        if (found != NO_FACE)
          return edge(); // several: the caller's order decides
        found = d;
      }
      d = at(d).next;
    } while (d != start);
    return found == NO_FACE ? edge() : edge(edgeOf(found));
  });
}

void PlanarConMap::dartsByOrigin(const std::vector<node> &nodes, std::vector<unsigned> &first,
                                 std::vector<std::pair<unsigned, unsigned>> &ends) const {
  unsigned low = NO_FACE, high = 0;
  for (node v : nodes) {
    low = std::min(low, v.id);
    high = std::max(high, v.id);
  }
  // index + 1 of each node by id offset (0: not one of them)
  std::vector<unsigned> index(nodes.empty() ? 0 : static_cast<size_t>(high - low) + 1, 0);
  for (size_t k = 0; k < nodes.size(); ++k)
    index[nodes[k].id - low] = static_cast<unsigned>(k) + 1;
  auto slotOf = [&](unsigned origin) {
    return origin >= low && origin <= high ? index[origin - low] : 0;
  };
  first.assign(nodes.size() + 1, 0);
  // One pass over the dart table in id order counts, a second one places: the table is read as
  // a stream instead of one cache miss per dart along the rotations.
  if (!darts.forEachSet([&](unsigned, const Dart &r) {
        if (const unsigned k = r.origin == NO_FACE ? 0 : slotOf(r.origin))
          ++first[k];
      })) {
    // A table kept in the container cannot be streamed: each node's rotation gives its darts.
    ends.clear();
    for (size_t k = 0; k < nodes.size(); ++k) {
      first[k] = static_cast<unsigned>(ends.size());
      const unsigned start = nodeDart.get(nodes[k].id);
      if (start == NO_FACE)
        continue;
      unsigned d = start;
      do {
        ends.push_back({darts.get(rev(d)).origin, edgeOf(d)});
        d = darts.get(d).next;
      } while (d != start);
    }
    first[nodes.size()] = static_cast<unsigned>(ends.size());
    return;
  }
  for (size_t k = 1; k < first.size(); ++k)
    first[k] += first[k - 1];
  ends.resize(first.back());
  std::vector<unsigned> at(first.begin(), first.end() - 1);
  darts.forEachSet([&](unsigned d, const Dart &r) {
    if (const unsigned k = r.origin == NO_FACE ? 0 : slotOf(r.origin))
      ends[at[k - 1]++] = {darts.get(rev(d)).origin, edgeOf(d)};
  });
}

int PlanarConMap::biconnectedByRotations() {
  if (!fixed || stale || placedDarts != 2 * graph->nbEdges())
    return -1;
  const std::vector<node> all = nodesOf(graph);
  if (all.empty())
    return 1;
  std::vector<unsigned> first;
  std::vector<std::pair<unsigned, unsigned>> ends;
  dartsByOrigin(all, first, ends);
  // Depth-first from the first node over the darts grouped by origin (node k's from first[k]):
  // the answer does not depend on the order in which a node's darts are tried.
  unsigned low = NO_FACE;
  for (node v : all)
    low = std::min(low, v.id);
  std::vector<unsigned> index;
  {
    unsigned high = 0;
    for (node v : all)
      high = std::max(high, v.id);
    index.assign(static_cast<size_t>(high - low) + 1, NO_FACE);
    for (size_t k = 0; k < all.size(); ++k)
      index[all[k].id - low] = static_cast<unsigned>(k);
  }
  return BiconnectedTest::isBiconnected(first, 0, all.size(),
                                        [&](unsigned i) {
                                          const unsigned w = ends[i].first;
                                          const unsigned j = w >= low && w - low < index.size() ? index[w - low]
                                                                                                : BiconnectedTest::OFF;
                                          return std::make_pair(j, ends[i].second);
                                        })
             ? 1
             : 0;
}

bool PlanarConMap::hasParallelEdges() {
  fixEmbedding();
  // Around each node, its neighbours get the node's stamp: a neighbour met twice is joined twice.
  std::vector<unsigned> seenBy;
  const std::vector<node> all = nodesOf(graph);
  std::vector<unsigned> first;
  std::vector<std::pair<unsigned, unsigned>> ends;
  dartsByOrigin(all, first, ends);
  for (size_t k = 0; k < all.size(); ++k)
    for (unsigned i = first[k]; i < first[k + 1]; ++i) {
      const unsigned w = ends[i].first;
      if (w == all[k].id)
        return true;
      if (w >= seenBy.size())
        seenBy.resize(static_cast<size_t>(w) + 1 + w / 2, NO_FACE);
      if (seenBy[w] == all[k].id)
        return true;
      seenBy[w] = all[k].id;
    }
  return false;
}

void PlanarConMap::rotationDarts(const node v, std::vector<unsigned> &out) {
  fixEmbedding();
  out.clear();
  const unsigned start = nodeDart.get(v.id);
  if (start == NO_FACE)
    return;
  withDarts([&](auto at) {
    unsigned d = start;
    do {
      out.push_back(d);
      d = at(d).next;
    } while (d != start);
  });
}

node PlanarConMap::placedOtherEnd(const edge e, const node v) const {
  const unsigned d = fixed ? dartAt(e, v) : NO_FACE;
  if (d == NO_FACE)
    return graph->getOtherEnd(e, v);
  return node(darts.get(rev(d)).origin);
}

Face PlanarConMap::findFaceAround(const node v, const std::function<bool(Face)> &accept, bool backwards) {
  return findFaceAroundIf(v, accept, backwards);
}

template <typename Found> bool PlanarConMap::anyCorner(const Face f, const node v, Found found) {
  fixEmbedding();
  checkFace(f);
  checkNode(v, "the node");
  const unsigned start = nodeDart.get(v.id);
  if (start == NO_FACE)
    return false;
  // The shorter of the two walks: f's boundary or v's rotation (a hub's is long).
  const FaceData fd = faces.get(f.id);
  return withDarts([&](auto at) {
    if (fd.first != NO_FACE && fd.size < nodeDegree.get(v.id)) {
      unsigned d = fd.first;
      do {
        if (at(d).origin == v.id && found())
          return true;
        d = at(rev(d)).next;
      } while (d != fd.first);
      return false;
    }
    unsigned d = start;
    do {
      if (at(d).face == f.id && found())
        return true;
      d = at(d).next;
    } while (d != start);
    return false;
  });
}

unsigned PlanarConMap::nbCorners(const Face f, const node v) {
  unsigned count = 0;
  anyCorner(f, v, [&count]() {
    ++count;
    return false;
  });
  return count;
}

bool PlanarConMap::containNode(const Face f, const node v) {
  return anyCorner(f, v, []() { return true; });
}

bool PlanarConMap::containEdge(const Face f, const edge e) {
  fixEmbedding();
  checkFace(f);
  if (!e.isValid() || e.id > MAX_EDGE_ID || darts.get(2 * e.id).origin == NO_FACE)
    throw ImpossibleOperation("the edge is not an edge of the map");
  return darts.get(2 * e.id).face == f.id || darts.get(2 * e.id + 1).face == f.id;
}

edge PlanarConMap::succCycleEdge(const edge e, const node v) {
  fixEmbedding();
  const unsigned d = dartAt(e, v);
  if (d == NO_FACE)
    throw ImpossibleOperation("the edge has no end at the node in the map");
  return edge(edgeOf(darts.get(d).next));
}

edge PlanarConMap::predCycleEdge(const edge e, const node v) {
  fixEmbedding();
  const unsigned d = dartAt(e, v);
  if (d == NO_FACE)
    throw ImpossibleOperation("the edge has no end at the node in the map");
  return edge(edgeOf(darts.get(d).prev));
}

// --- changes ---------------------------------------------------------------------------------------

// The shared edges are the darts d of g whose reverse lies in f. They must form one run of g's
// walk, d1 .. dk, whose reverses run dk .. d1 in f's walk: then the inner nodes of the run have
// no other edge, and deleting the run joins the rest of f's walk to the rest of g's walk into one
// walk. Only g's walk is read (f may be the long outer face).
void PlanarConMap::mergeFaces(const Face f, const Face g) {
  fixEmbedding();
  checkFace(f);
  checkFace(g);
  if (f == g)
    throw ImpossibleOperation("a face cannot be merged with itself");
  MergeRun run = findSharedRun(f.id, g.id);
  joinAcrossRun(f.id, run);
  killFace(g.id);
  for (edge e : run.removed)
    graph->delEdge(e);
}

// g's walk into mergeWalk, with mergeShared telling which of its darts have their reverse in f;
// then the start of the run of shared darts, checked to be one run of both walks.
PlanarConMap::MergeRun PlanarConMap::findSharedRun(unsigned f, unsigned g) {
  const FaceData gd = faces.get(g);
  mergeWalk.clear();
  mergeShared.clear();
  MergeRun run;
  if (gd.first != NO_FACE)
    withDarts([&](auto at) {
      unsigned d = gd.first;
      do {
        mergeWalk.push_back(d);
        const Dart &r = at(rev(d));
        const bool s = r.face == f;
        mergeShared.push_back(s);
        run.length += s;
        d = r.next;
      } while (d != gd.first);
    });
  if (run.length == 0)
    throw ImpossibleOperation("the faces share no edge");
  const size_t n = mergeWalk.size(), k = run.length;
  if (k < n) {
    size_t starts = 0;
    for (size_t i = 0; i < n; ++i)
      if (mergeShared[i] && !mergeShared[(i + n - 1) % n]) {
        run.start = i;
        ++starts;
      }
    if (starts != 1)
      throw ImpossibleOperation("the shared edges of the faces are not one path");
  }
  // In f, the reverse of d(i+1) must be followed by the reverse of d(i).
  auto followsInF = [&](size_t i) { // i: index in the walk of d(i); checks the pair (i, i + 1)
    const unsigned a = rev(mergeWalk[(i + 1) % n]);
    return darts.get(rev(a)).next == rev(mergeWalk[i]);
  };
  if (k < n) {
    for (size_t j = 0; j + 1 < k; ++j)
      if (!followsInF((run.start + j) % n))
        throw ImpossibleOperation("the shared edges of the faces are not one path");
  } else {
    // g is all shared: the run closes on itself; at most one break, where f's walk goes on.
    size_t breaks = 0;
    for (size_t i = 0; i < n; ++i)
      if (!followsInF(i)) {
        ++breaks;
        run.start = (i + 1) % n;
      }
    if (breaks > 1)
      throw ImpossibleOperation("the shared edges of the faces are not one path");
  }
  return run;
}

// Takes the run's darts out of the rotations, hands g's other darts to f and sets f's length and
// first dart (kept when it survives; else the dart after the run in f's walk, else one of g's).
void PlanarConMap::joinAcrossRun(unsigned f, MergeRun &run) {
  const size_t n = mergeWalk.size(), k = run.length;
  const FaceData fd = faces.get(f);
  unsigned fFirst = fd.first;
  const unsigned afterRunInF = darts.get(mergeWalk[run.start]).next; // faceNext(rev(d1))
  unsigned gKeep = NO_FACE;
  for (size_t j = 0; j < n; ++j)
    if (!mergeShared[(run.start + k + j) % n]) {
      gKeep = mergeWalk[(run.start + k + j) % n];
      break;
    }
  run.removed.reserve(k);
  bool firstRemoved = false;
  for (size_t j = 0; j < k; ++j) {
    const unsigned d = mergeWalk[(run.start + j) % n];
    firstRemoved = firstRemoved || rev(d) == fFirst;
    run.removed.push_back(edge(edgeOf(d)));
  }
  for (size_t j = 0; j < k; ++j) {
    const unsigned d = mergeWalk[(run.start + j) % n];
    unlink(d);
    unlink(rev(d));
  }
  for (size_t i = 0; i < n; ++i)
    if (!mergeShared[i]) {
      Dart r = darts.get(mergeWalk[i]);
      r.face = f;
      darts.set(mergeWalk[i], r);
    }
  FaceData merged = fd;
  merged.size = fd.size + static_cast<unsigned>(n) - 2 * static_cast<unsigned>(k);
  if (firstRemoved) {
    if (darts.get(afterRunInF).face == f && darts.get(afterRunInF).origin != NO_FACE)
      fFirst = afterRunInF;
    else
      fFirst = gKeep;
    if (merged.size == 0)
      fFirst = NO_FACE;
  }
  merged.first = fFirst;
  faces.set(f, merged);
}

Face PlanarConMap::splitAt(unsigned f, unsigned dv, unsigned dw, unsigned x, unsigned y, bool keepFirstPiece,
                           unsigned arcLength) {
  // Pieces: P1 = dv .. (dart before dw), then y (w -> v); P2 = dw .. (dart before dv), then x.
  const FaceData fd = faces.get(f);
  const unsigned v = darts.get(dv).origin, w = darts.get(dw).origin;
  darts.set(x, Dart{NO_FACE, NO_FACE, v, f});
  darts.set(y, Dart{NO_FACE, NO_FACE, w, f});
  linkBefore(x, v, dv);
  linkBefore(y, w, dw);
  placedDarts += 2;
  const unsigned size1 = arcLength + 1, size2 = fd.size - arcLength + 1;
  // Is f's first dart in P1? It is unless met on the arc from dw back to dv.
  bool firstInP1 = false;
  if (fd.first != NO_FACE) {
    unsigned d = dv;
    for (unsigned i = 0; i < arcLength; ++i) {
      if (d == fd.first) {
        firstInP1 = true;
        break;
      }
      d = darts.get(rev(d)).next;
    }
  }
  const bool fKeepsP1 = keepFirstPiece;
  const unsigned newStart = fKeepsP1 ? x : y; // the new face's walk starts with its new dart
  const unsigned nf = newFace(newStart, fKeepsP1 ? size2 : size1);
  unsigned d = newStart;
  do {
    Dart r = darts.get(d);
    r.face = nf;
    darts.set(d, r);
    d = darts.get(rev(d)).next;
  } while (d != newStart);
  FaceData kept = fd;
  kept.size = fKeepsP1 ? size1 : size2;
  if (fd.first == NO_FACE || firstInP1 != fKeepsP1)
    kept.first = fKeepsP1 ? y : x;
  faces.set(f, kept);
  return Face(nf);
}

Face PlanarConMap::splitFace(const Face f, const node v, const node w, const node n) {
  fixEmbedding();
  checkFace(f);
  checkNode(v, "the first end");
  checkNode(w, "the second end");
  checkNode(n, "the node to keep");
  if (v == w)
    throw ImpossibleOperation("a face is not split by a loop");
  const FaceData fd = faces.get(f.id);
  if (fd.first == NO_FACE)
    throw ImpossibleOperation("the end is not on the face");
  unsigned dv = NO_FACE;
  unsigned d = fd.first;
  do {
    if (darts.get(d).origin == v.id) {
      dv = d;
      break;
    }
    d = darts.get(rev(d)).next;
  } while (d != fd.first);
  if (dv == NO_FACE)
    throw ImpossibleOperation("the first end is not on the face");
  // From dv to the next dart leaving w: the first arc; n is looked for on it, then on the rest.
  unsigned dw = NO_FACE, arc = 0;
  bool nOnArc1 = false, nOnArc2 = false;
  d = dv;
  do {
    const unsigned o = darts.get(d).origin;
    if (o == w.id) {
      dw = d;
      break;
    }
    if (d != dv && o == n.id)
      nOnArc1 = true;
    ++arc;
    d = darts.get(rev(d)).next;
  } while (d != dv);
  if (dw == NO_FACE)
    throw ImpossibleOperation("the second end is not on the face");
  bool keepP1;
  if (n == v) {
    keepP1 = false; // f's walk arrives at v on the second arc
  } else if (n == w) {
    keepP1 = true;
  } else if (nOnArc1) {
    keepP1 = true;
  } else {
    for (d = darts.get(rev(dw)).next; d != dv; d = darts.get(rev(d)).next)
      if (darts.get(d).origin == n.id) {
        nOnArc2 = true;
        break;
      }
    if (!nOnArc2)
      throw ImpossibleOperation("the node to keep is not on the face");
    keepP1 = false;
  }
  const edge e = graph->addEdge(v, w);
  if (!e.isValid())
    throw ImpossibleOperation("the edge could not be added");
  if (e.id > MAX_EDGE_ID) {
    graph->delEdge(e);
    throw ImpossibleOperation("edge id too large for a planar map");
  }
  return splitAt(f.id, dv, dw, 2 * e.id, 2 * e.id + 1, keepP1, arc);
}

Face PlanarConMap::sameFace(const node v, const node w) {
  checkNode(v, "sameFace");
  checkNode(w, "sameFace");
  std::unique_ptr<Iterator<Face>> it(getFacesAdj(v));
  while (it->hasNext()) {
    const Face f = it->next();
    if (containNode(f, w))
      return f;
  }
  return Face();
}

Face PlanarConMap::splitFace(const Face f, const edge e) {
  fixEmbedding();
  checkFace(f);
  if (!e.isValid() || !getRootGraph()->hasEdge(e))
    throw ImpossibleOperation("the edge is not an edge of the graph");
  const node s = getRootGraph()->getEdgeSource(e), t = getRootGraph()->getEdgeTarget(e);
  if (s == t)
    throw ImpossibleOperation("a face is not split by a loop");
  std::vector<node> walk;
  std::vector<edge> walkEdges;
  {
    std::unique_ptr<Iterator<node>> itN(getFaceNodes(f));
    while (itN->hasNext())
      walk.push_back(itN->next());
    std::unique_ptr<Iterator<edge>> itE(getFaceEdges(f));
    while (itE->hasNext())
      walkEdges.push_back(itE->next());
  }
  // The edge by which the walk enters the first corner of a node.
  auto entering = [&](node v) {
    for (size_t i = 0; i < walk.size() && i < walkEdges.size(); ++i)
      if (walk[i] == v)
        return walkEdges[(i + walkEdges.size() - 1) % walkEdges.size()];
    return edge();
  };
  const edge atSource = entering(s), atTarget = entering(t);
  if (!atSource.isValid() || !atTarget.isValid())
    throw ImpossibleOperation("both ends of the edge must lie on the face");
  if (!graph->hasEdge(e))
    graph->addExistingEdge(e);
  return insertEdge(e, atSource, atTarget);
}

Face PlanarConMap::insertEdge(const edge e, const edge afterAtSource, const edge afterAtTarget) {
  fixEmbedding();
  if (!graph->hasEdge(e))
    throw ImpossibleOperation("the edge is not an edge of the graph");
  if (e.id > MAX_EDGE_ID)
    throw ImpossibleOperation("edge id too large for a planar map");
  if (darts.get(2 * e.id).origin != NO_FACE)
    throw ImpossibleOperation("the edge is already in the map");
  const node s = graph->getEdgeSource(e), t = graph->getEdgeTarget(e);
  if (s == t)
    throw ImpossibleOperation("a face is not split by a loop");
  const unsigned as = dartAt(afterAtSource, s), at = dartAt(afterAtTarget, t);
  if (as == NO_FACE || at == NO_FACE)
    throw ImpossibleOperation("the edge to insert after is not an edge of the map at that end");
  const unsigned dv = darts.get(as).next, dw = darts.get(at).next;
  const unsigned f = darts.get(dv).face;
  if (darts.get(dw).face != f)
    throw ImpossibleOperation("the places given do not bound one face");
  // Length of the arc from dv to dw along f's walk, and whether f's first dart lies on it.
  const FaceData fd = faces.get(f);
  unsigned arc = 0;
  bool firstOnArc = false;
  for (unsigned d = dv; d != dw; d = darts.get(rev(d)).next) {
    firstOnArc = firstOnArc || d == fd.first;
    ++arc;
  }
  return splitAt(f, dv, dw, 2 * e.id, 2 * e.id + 1, firstOnArc, arc);
}

// Takes both darts of e out and retraces the walks that went through them: the first walk keeps
// the face of e's source-to-target dart, the next one the other side's face (when it differs),
// any further one gets a new face.
void PlanarConMap::detachEdge(const edge e) {
  if (!e.isValid() || e.id > MAX_EDGE_ID)
    return;
  const unsigned d0 = 2 * e.id;
  if (darts.get(d0).origin == NO_FACE)
    return;
  const unsigned d1 = rev(d0);
  const unsigned f1 = darts.get(d0).face, f2 = darts.get(d1).face;
  std::vector<unsigned> rest;
  auto collect = [&](unsigned f) {
    const unsigned first = faces.get(f).first;
    unsigned d = first;
    do {
      if (edgeOf(d) != e.id)
        rest.push_back(d);
      d = darts.get(rev(d)).next;
    } while (d != first);
  };
  collect(f1);
  if (f2 != f1)
    collect(f2);
  unlink(d0);
  unlink(d1);
  for (unsigned d : rest) {
    Dart r = darts.get(d);
    r.face = NO_FACE;
    darts.set(d, r);
  }
  unsigned walks = 0;
  bool f2Used = f1 == f2;
  for (unsigned d : rest) {
    if (darts.get(d).face != NO_FACE)
      continue;
    unsigned f;
    if (walks == 0)
      f = f1;
    else if (!f2Used) {
      f = f2;
      f2Used = true;
    } else
      f = newFace(NO_FACE, 0);
    ++walks;
    unsigned size = 0, c = d;
    do {
      Dart r = darts.get(c);
      r.face = f;
      darts.set(c, r);
      ++size;
      c = darts.get(rev(c)).next;
    } while (c != d);
    faces.set(f, FaceData{d, size, true});
  }
  if (!f2Used)
    killFace(f2);
  if (walks == 0) {
    if (placedDarts == 0)
      faces.set(f1, FaceData{NO_FACE, 0, true});
    else
      killFace(f1);
  }
}

void PlanarConMap::detachEdgesOf(const node n) {
  if (!n.isValid())
    return;
  while (nodeDart.get(n.id) != NO_FACE)
    detachEdge(edge(edgeOf(nodeDart.get(n.id))));
}

// --- graph interface ---------------------------------------------------------------------------------

void PlanarConMap::delAllElements() {
  graph->delAllElements();
  if (fixed) {
    clearTables();
    newFace(NO_FACE, 0);
  } else {
    stale = true;
  }
}
Graph *PlanarConMap::createSubGraph(BooleanProperty *selection) { return graph->createSubGraph(selection); }
void PlanarConMap::removeSubGraph(Graph *g) { graph->removeSubGraph(g); }
void PlanarConMap::removeSubGraphTree(Graph *g) { graph->removeSubGraphTree(g); }
Graph *PlanarConMap::getParentGraph() const { return graph->getParentGraph(); }
Graph *PlanarConMap::getRootGraph() const { return graph->getRootGraph(); }
Iterator<Graph *> *PlanarConMap::getDirectSubGraphs() const { return graph->getDirectSubGraphs(); }
unsigned int PlanarConMap::numberOfSubGraphs() const { return graph->numberOfSubGraphs(); }
bool PlanarConMap::isSubGraph(const Graph *g) const { return graph->isSubGraph(g); }
bool PlanarConMap::isDescendantGraph(const Graph *g) const { return graph->isDescendantGraph(g); }
Graph *PlanarConMap::getSubGraph(unsigned int i) const { return graph->getSubGraph(i); }
Graph *PlanarConMap::getDescendantGraph(unsigned int i) const { return graph->getDescendantGraph(i); }

node PlanarConMap::addNode() { return graph->addNode(); }
void PlanarConMap::addExistingNode(const node n) { graph->addExistingNode(n); }
void PlanarConMap::delNode(const node n) {
  if (!graph->hasNode(n))
    return;
  if (fixed)
    detachEdgesOf(n);
  else
    stale = true;
  graph->delNode(n);
}
void PlanarConMap::delNodeEverywhere(const node n) {
  if (!graph->hasNode(n)) {
    graph->delNodeEverywhere(n);
    return;
  }
  if (fixed)
    detachEdgesOf(n);
  else
    stale = true;
  graph->delNodeEverywhere(n);
}
edge PlanarConMap::addEdge(const node source, const node target) {
  const edge e = graph->addEdge(source, target);
  if (e.isValid())
    markChanged();
  return e;
}
void PlanarConMap::addExistingEdge(const edge e) {
  const bool had = graph->hasEdge(e);
  graph->addExistingEdge(e);
  if (!had && graph->hasEdge(e))
    markChanged();
}
void PlanarConMap::delEdge(const edge e) {
  if (!graph->hasEdge(e))
    return;
  if (fixed)
    detachEdge(e);
  else
    stale = true;
  graph->delEdge(e);
}
void PlanarConMap::delEdgeEverywhere(const edge e) {
  if (graph->hasEdge(e)) {
    if (fixed)
      detachEdge(e);
    else
      stale = true;
  }
  graph->delEdgeEverywhere(e);
}
void PlanarConMap::reorderEdges(const node n, const std::vector<edge> &edges) { graph->reorderEdges(n, edges); }
void PlanarConMap::reverseEdge(const edge e) { graph->reverseEdge(e); }

node PlanarConMap::getAnyNode() const { return graph->getAnyNode(); }
edge PlanarConMap::getAnyEdge() const { return graph->getAnyEdge(); }
Iterator<node> *PlanarConMap::getAllNodes() const { return graph->getAllNodes(); }
Iterator<edge> *PlanarConMap::getAllEdges() const { return graph->getAllEdges(); }
node PlanarConMap::getInNeighbour(const node n, unsigned int i) const { return graph->getInNeighbour(n, i); }
Iterator<node> *PlanarConMap::getInNeighbours(const node n) const { return graph->getInNeighbours(n); }
node PlanarConMap::getOutNeighbour(const node n, unsigned int i) const { return graph->getOutNeighbour(n, i); }
Iterator<node> *PlanarConMap::getOutNeighbours(const node n) const { return graph->getOutNeighbours(n); }
Iterator<node> *PlanarConMap::getAllNeighbours(const node n) const {
  refresh();
  std::vector<node> out;
  const unsigned start = n.isValid() && graph->hasNode(n) ? nodeDart.get(n.id) : NO_FACE;
  if (start != NO_FACE) {
    unsigned d = start;
    do {
      out.push_back(node(darts.get(rev(d)).origin));
      d = darts.get(d).next;
    } while (d != start);
  }
  return new VectorIterator<node>(std::move(out));
}
Iterator<edge> *PlanarConMap::getOutgoingEdges(const node n) const { return graph->getOutgoingEdges(n); }
Iterator<edge> *PlanarConMap::getIncidentEdges(const node n) const {
  refresh();
  std::vector<edge> out;
  const unsigned start = n.isValid() && graph->hasNode(n) ? nodeDart.get(n.id) : NO_FACE;
  if (start != NO_FACE) {
    unsigned d = start;
    do {
      out.push_back(edge(edgeOf(d)));
      d = darts.get(d).next;
    } while (d != start);
  }
  return new VectorIterator<edge>(std::move(out));
}
Iterator<edge> *PlanarConMap::getIncomingEdges(const node n) const { return graph->getIncomingEdges(n); }
unsigned int PlanarConMap::nbNodes() const { return graph->nbNodes(); }
unsigned int PlanarConMap::nbEdges() const { return graph->nbEdges(); }
unsigned int PlanarConMap::inOutDegree(const node n) const { return graph->inOutDegree(n); }
unsigned int PlanarConMap::rotationDegree(const node v) const {
  refresh();
  return nodeDegree.get(v.id);
}
unsigned int PlanarConMap::inDegree(const node n) const { return graph->inDegree(n); }
unsigned int PlanarConMap::outDegree(const node n) const { return graph->outDegree(n); }
node PlanarConMap::getEdgeSource(const edge e) const { return graph->getEdgeSource(e); }
node PlanarConMap::getEdgeTarget(const edge e) const { return graph->getEdgeTarget(e); }
node PlanarConMap::getOtherEnd(const edge e, const node n) const { return graph->getOtherEnd(e, n); }
bool PlanarConMap::hasNode(const node n) const { return graph->hasNode(n); }
bool PlanarConMap::hasEdge(const edge e) const { return graph->hasEdge(e); }
edge PlanarConMap::findEdge(const node source, const node target) const { return graph->findEdge(source, target); }

PropertyInterface *PlanarConMap::getProperty(const std::string &name) const {
  auto it = ownProperties.find(name);
  return it != ownProperties.end() ? it->second : graph->getProperty(name);
}
bool PlanarConMap::hasProperty(const std::string &name) const { return getProperty(name) != nullptr; }
bool PlanarConMap::hasLocalProperty(const std::string &name) const { return ownProperties.count(name) != 0; }
void PlanarConMap::removeLocalProperty(const std::string &name) {
  auto it = ownProperties.find(name);
  if (it == ownProperties.end())
    return;
  PropertyInterface *p = it->second;
  ownProperties.erase(it);
  delete p;
}
void PlanarConMap::registerLocalProperty(const std::string &name, PropertyInterface *prop) {
  if (prop == nullptr)
    return;
  auto it = ownProperties.find(name);
  if (it != ownProperties.end()) {
    if (it->second == prop)
      return;
    delete it->second;
    it->second = prop;
    return;
  }
  ownProperties[name] = prop;
}
Iterator<std::string> *PlanarConMap::getLocalProperties() const {
  std::vector<std::string> names;
  for (const auto &p : ownProperties)
    names.push_back(p.first);
  return new VectorIterator<std::string>(std::move(names));
}
Iterator<std::string> *PlanarConMap::getInheritedProperties() const {
  std::set<std::string> names;
  OwnedIterator<std::string> it(graph->getProperties());
  while (it->hasNext()) {
    std::string name = it->next();
    if (!ownProperties.count(name))
      names.insert(name);
  }
  return new VectorIterator<std::string>(std::vector<std::string>(names.begin(), names.end()));
}
Iterator<std::string> *PlanarConMap::getProperties() const {
  std::set<std::string> names;
  OwnedIterator<std::string> it(graph->getProperties());
  while (it->hasNext())
    names.insert(it->next());
  for (const auto &p : ownProperties)
    names.insert(p.first);
  return new VectorIterator<std::string>(std::vector<std::string>(names.begin(), names.end()));
}

} // namespace obx
