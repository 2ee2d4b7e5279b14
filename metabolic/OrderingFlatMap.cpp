// The constrained ordering's copy of the map (FlatMap): the copy made from a planar map, its
// queries, and the merges and splits of its faces.
#include "OrderingFlatMap.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include <ombrix/BiconnectedTest.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphTools.h>
#include <ombrix/ImpossibleOperation.h>
#include <ombrix/PlanarConMap.h>

using namespace obx;

namespace {
inline unsigned rev(unsigned d) { return d ^ 1u; }
inline unsigned edgeOf(unsigned d) { return d >> 1; }

/// Drains an iterator into a vector (the iterator is deleted).
template <class T> std::vector<T> all(Iterator<T> *it) {
  std::unique_ptr<Iterator<T>> owner(it);
  std::vector<T> out;
  while (owner->hasNext())
    out.push_back(owner->next());
  return out;
}
} // namespace

ordering::FlatMap::FlatMap(PlanarConMap *from) : graph(from->getGraph()) {
  Graph *g = graph;
  from->fixEmbedding();
  nodes = nodesOf(g);
  nodeCount = static_cast<unsigned>(nodes.size());
  if (!nodes.empty())
    firstNode = nodes.front().id;
  unsigned low = NONE, high = 0;
  for (node v : nodes) {
    low = std::min(low, v.id);
    high = std::max(high, v.id);
  }
  if (low <= high) {
    nodeBase = low;
    nodeSlots.assign(static_cast<size_t>(high - low) + 1, NodeSlot{NONE, 0});
    inGraph.assign(nodeSlots.size(), 0);
    nodeSpan = static_cast<unsigned>(nodeSlots.size());
  }
  for (node v : nodes)
    inGraph[v.id - nodeBase] = 1;
  // The darts around the graph's nodes, as from holds them: read as a stream when from's table
  // allows it, else node by node along the rotations.
  darts.reserve(2 * static_cast<size_t>(g->nbEdges()));
  size_t total = 0;
  if (!streamDarts(from, nodes, total))
    walkDarts(from, nodes, total);
  if (total != 2 * static_cast<size_t>(g->nbEdges()))
    throw ImpossibleOperation("an edge of the graph is not in the map");
  placedDarts = static_cast<unsigned>(total);
  faces.reserve(total / 2 + 2); // Euler: at most edges - nodes + 2 faces, until splits add more
  // Faces numbered in the order the walks meet them: nodes in the graph's order, each node's
  // darts in rotation order. The same walk of each rotation notes whether a far end is met twice
  // around a node, or is the node (parallel edges, a loop): hasParallelEdges' answer until the
  // copy changes. Each face's walk notes whether it passes a node twice: a connected plane
  // graph whose faces pass each node once at most has no cut node (on either side of one,
  // the face at a corner between its pieces passes it again), which spares biconnected its
  // walk of the graph.
  std::vector<unsigned> metBy(nodeSpan, NONE), onFace(nodeSpan, NONE);
  bool parallel = false, passedTwice = false;
  unsigned lone = 0;
  Dart *const D = dartData - dartBase;
  const unsigned base = nodeBase;
  for (node v : nodes) {
    const unsigned k = v.id - base;
    const unsigned start = nodeSlots[k].first;
    if (start == NONE) {
      ++lone;
      continue;
    }
    unsigned d = start, degree = 0;
    metBy[k] = k; // a loop meets the node itself, as a far end met twice would
    do {
      const Dart &r = D[d];
      ++degree;
      // Flags gathered without branches: most darts set none.
      const unsigned w = D[rev(d)].origin - base;
      parallel |= metBy[w] == k;
      metBy[w] = k;
      if (r.face == NONE) {
        const unsigned f = static_cast<unsigned>(faces.size());
        unsigned size = 0, c = d;
        do {
          Dart &walked = D[c];
          walked.face = f;
          unsigned &seen = onFace[walked.origin - base];
          passedTwice |= seen == f;
          seen = f;
          ++size;
          c = D[rev(c)].next;
        } while (c != d);
        faces.push_back(FaceData{d, size, true});
      }
      d = r.next;
    } while (d != start);
    nodeSlots[k].degree = degree;
  }
  faceCount = aliveFaces = static_cast<unsigned>(faces.size());
  parallelInCopy = parallel;
  // Euler's count of a plane map is 2 for one piece (the given map is planar), and more for more.
  const long euler = static_cast<long>(nodeCount) - static_cast<long>(total / 2) + static_cast<long>(aliveFaces);
  biconnectedInCopy = lone == 0 && euler == 2 && !passedTwice;
  if (aliveFaces == 0)
    newFace(NONE, 0);
}

// In ascending order: the table starts at the first dart and grows with them. The tables are
// read through locals: each dart written would otherwise make every member be read again. The
// degrees are left to the walks of the rotations that number the faces: counted here they were
// a write far in memory per dart. The room is made without a fill: the slots between darts
// (ids the copy does not hold) are written blank as the stream passes them, and the rest after
// it, so each slot is written once.
bool ordering::FlatMap::streamDarts(PlanarConMap *from, const std::vector<node> &nodes, size_t &total) {
  static_assert(sizeof(Dart) == sizeof(PlanarConMap::Dart) && offsetof(Dart, next) == offsetof(PlanarConMap::Dart, next) &&
                    offsetof(Dart, prev) == offsetof(PlanarConMap::Dart, prev) &&
                    offsetof(Dart, origin) == offsetof(PlanarConMap::Dart, origin) &&
                    offsetof(Dart, face) == offsetof(PlanarConMap::Dart, face),
                "a dart is copied whole, then its face is cleared");
  const unsigned base = nodeBase;
  const size_t span = nodeSpan;
  const char *in = inGraph.data();
  NodeSlot *slots = nodeSlots.data();
  const Dart blank = blankDart;
  Dart *out = darts.data();
  // Not unsigned: the darts' writes cannot change them. room: the slots made; filled: the slots
  // written.
  size_t room = 0, filled = 0, count = 0, first = 0;
  bool started = false;
  const bool streamed = from->forEachPlacedDart([&, base, span, in](unsigned d, const PlanarConMap::Dart &r) {
    const size_t v = static_cast<size_t>(r.origin) - base; // an origin below base wraps past span
    if (v >= span || !in[v])
      return;
    ++count;
    size_t k = d - first;
    if (k >= room) { // the first dart, or one past the room
      if (!started) {
        started = true;
        first = d & ~1u;
        k = d - first;
      }
      if (k >= room) { // at once to the room reserved, which the darts fill when their ids are dense
        darts.resize(std::max({k + 1, darts.capacity(), room + room / 2}));
        out = darts.data();
        room = darts.size();
      }
    }
    while (filled < k)
      out[filled++] = blank;
    std::memcpy(static_cast<void *>(out + k), &r, sizeof(Dart));
    out[k].face = NONE;
    filled = k + 1;
  });
  if (!streamed)
    return false;
  for (size_t k = filled; k < room; ++k)
    out[k] = blank;
  total = count;
  dartBase = static_cast<unsigned>(first);
  dartData = darts.data();
  dartSpan = static_cast<unsigned>(darts.size());
  for (node v : nodes)
    slots[v.id - base].first = from->firstDart(v);
  return true;
}

void ordering::FlatMap::walkDarts(PlanarConMap *from, const std::vector<node> &nodes, size_t &total) {
  std::vector<unsigned> order, origins, rotation;
  unsigned dLow = NONE, dHigh = 0;
  for (node v : nodes) {
    from->rotationDarts(v, rotation);
    for (unsigned d : rotation) {
      order.push_back(d);
      origins.push_back(v.id);
      dLow = std::min(dLow, d);
      dHigh = std::max(dHigh, d);
    }
  }
  total = order.size();
  if (total != 2 * static_cast<size_t>(graph->nbEdges()))
    return; // refused by the caller
  if (total != 0)
    coverDarts(dLow, dHigh);
  for (size_t i = 0, end = 0; i < order.size(); i = end) {
    const unsigned v = origins[i];
    for (end = i; end < order.size() && origins[end] == v;)
      ++end;
    const size_t count = end - i;
    for (size_t j = 0; j < count; ++j)
      dartSlot(order[i + j]) = Dart{order[i + (j + 1) % count], order[i + (j + count - 1) % count], v, NONE};
    nodeSlots[v - nodeBase].first = order[i];
    nodeSlots[v - nodeBase].degree = static_cast<unsigned>(count);
  }
}

void ordering::FlatMap::coverDarts(unsigned low, unsigned high) {
  growDarts(low, high);
  dartData = darts.data();
  dartSpan = static_cast<unsigned>(darts.size());
}

void ordering::FlatMap::growDarts(unsigned low, unsigned high) {
  low &= ~1u; // the table starts at an edge's first dart
  if (darts.empty()) {
    dartBase = low;
    darts.assign(static_cast<size_t>(high - low) + 1, blankDart);
    return;
  }
  if (low < dartBase) {
    darts.insert(darts.begin(), dartBase - low, blankDart);
    dartBase = low;
  }
  if (static_cast<size_t>(high) - dartBase + 1 > darts.size())
    darts.resize(std::max<size_t>(static_cast<size_t>(high) - dartBase + 1, darts.size() + darts.size() / 2),
                 blankDart);
}

// The clone's answer: the first of a's outgoing edges to b, in the graph's order, that it holds.
edge ordering::FlatMap::findEdge(node a, node b) const {
  const auto in = [&](node v) {
    const size_t k = static_cast<size_t>(v.id) - nodeBase;
    return v.isValid() && v.id >= nodeBase && k < inGraph.size() && inGraph[k];
  };
  if (!in(a) || !in(b))
    return edge();
  for (edge e : all(graph->getOutgoingEdges(a)))
    if (graph->getEdgeTarget(e) == b && hasEdge(e))
      return e;
  return edge();
}
node ordering::FlatMap::getEdgeSource(edge e) const { return graph->getEdgeSource(e); }
node ordering::FlatMap::getEdgeTarget(edge e) const { return graph->getEdgeTarget(e); }

void ordering::FlatMap::refuseNode(const char *what) {
  throw ImpossibleOperation(std::string(what) + " is not a node of the map");
}

void ordering::FlatMap::refuseFace() { throw ImpossibleOperation("not a face of this map"); }

void ordering::FlatMap::refuse(const char *what) { throw ImpossibleOperation(what); }

node ordering::FlatMap::graphOtherEnd(edge e, node v) const { return graph->getOtherEnd(e, v); }

const ordering::FlatMap::Dart &ordering::FlatMap::endDartElse(edge e, node v) const { return dart(endAt(e, v)); }

node ordering::FlatMap::otherEndElse(edge e, node v) const {
  const unsigned d = dartAt(e, v);
  return d == NONE ? graphOtherEnd(e, v) : node(dart(d ^ 1u).origin);
}

Face ordering::FlatMap::firstLongestFace() const {
  unsigned found = NONE, most = 0;
  for (unsigned f = 0; f < faceCount; ++f)
    if (faces[f].alive && (found == NONE || faces[f].size > most)) {
      found = f;
      most = faces[f].size;
    }
  return found == NONE ? Face() : Face(found);
}

std::vector<Face> ordering::FlatMap::getFaces() const {
  std::vector<Face> out;
  out.reserve(aliveFaces);
  for (unsigned f = 0; f < faces.size(); ++f)
    if (faces[f].alive)
      out.push_back(Face(f));
  return out;
}

namespace {
void putFew(ordering::FaceList &out, const unsigned *ids, unsigned count) { out.assignFew(ids, count); }
void putFew(std::vector<Face> &out, const unsigned *ids, unsigned count) {
  for (unsigned i = 0; i < count; ++i)
    out.push_back(Face(ids[i]));
}
} // namespace

template <class List> void ordering::FlatMap::listFacesAround(node v, List &out) {
  unsigned met[FEW_FACES];
  const unsigned count = fewFacesAround(v, met);
  out.clear();
  if (count != NONE) {
    putFew(out, met, count);
    return;
  }
  const unsigned start = nodeDart(v.id);
  if (faceStamp.size() < faces.size())
    faceStamp.resize(faces.size() + faces.size() / 2 + 1, 0);
  if (++stamp == 0) {
    std::fill(faceStamp.begin(), faceStamp.end(), 0);
    stamp = 1;
  }
  unsigned d = start;
  do {
    const Dart &r = at(d);
    if (faceStamp[r.face] != stamp) {
      faceStamp[r.face] = stamp;
      out.push_back(Face(r.face));
    }
    d = r.next;
  } while (d != start);
}

void ordering::FlatMap::facesAdj(node v, std::vector<Face> &out) { listFacesAround(v, out); }

void ordering::FlatMap::facesAdj(node v, FaceList &out) { listFacesAround(v, out); }

void ordering::FlatMap::faceNodes(Face f, std::vector<node> &out) const {
  checkFace(f);
  const FaceData &fd = faces[f.id];
  if (fd.first == NONE) {
    out.clear();
    return;
  }
  // The walk's length is the face's: written in place (every dart of a walk is placed, so in
  // the vector).
  out.resize(fd.size);
  const Dart *at = darts.data() - dartBase;
  node *o = out.data();
  unsigned d = fd.first;
  for (unsigned i = 0; i < fd.size; ++i) {
    o[i] = node(at[d].origin);
    d = at[rev(d)].next;
  }
}

std::vector<edge> ordering::FlatMap::getFaceEdges(Face f) const {
  std::vector<edge> out;
  faceEdges(f, out);
  return out;
}

void ordering::FlatMap::faceEdges(Face f, std::vector<edge> &out) const {
  checkFace(f);
  const FaceData &fd = faces[f.id];
  if (fd.first == NONE) {
    out.clear();
    return;
  }
  // The walk's length is the face's (as in faceNodes).
  out.resize(fd.size);
  unsigned d = fd.first;
  for (unsigned i = 0; i < fd.size; ++i) {
    out[i] = edge(edgeOf(d));
    d = at(rev(d)).next;
  }
}

Face ordering::FlatMap::getFaceContaining(node v, node w) const {
  checkNode(v, "the first node");
  checkNode(w, "the second node");
  const edge sole = soleEdgeJoining(v, w);
  if (sole.isValid())
    return Face(dart(dartAt(sole, v)).face);
  unsigned d = dartAt(graph->findEdge(v, w), v);
  if (d == NONE)
    d = dartAt(graph->findEdge(w, v), v);
  if (d == NONE || dart(rev(d)).origin != w.id) {
    d = NONE;
    const unsigned start = nodeDart(v.id);
    if (start != NONE) {
      unsigned c = start;
      do {
        if (dart(rev(c)).origin == w.id) {
          d = c;
          break;
        }
        c = dart(c).next;
      } while (c != start);
    }
  }
  if (d == NONE)
    throw ImpossibleOperation("no edge of the map joins the two nodes");
  return Face(dart(d).face);
}

// Every edge of the graph is placed: the copy starts so and every change keeps it so.
edge ordering::FlatMap::soleEdgeJoining(node v, node w) const { return edgeJoining(v, w, true); }

// Marked hot, as the ordering's step functions are: they run at every step (see there).
[[gnu::hot]] edge ordering::FlatMap::edgeJoining(node v, node w, bool sole) const {
  if (v == w)
    return edge();
  const bool fromV = rotationDegree(v) <= rotationDegree(w);
  const unsigned start = nodeDart(fromV ? v.id : w.id);
  if (start == NONE)
    return edge();
  const unsigned other = fromV ? w.id : v.id;
  unsigned found = NONE, d = start;
  do {
    if (at(rev(d)).origin == other) {
      if (!sole)
        return edge(edgeOf(d));
      if (found != NONE)
        return edge();
      found = d;
    }
    d = at(d).next;
  } while (d != start);
  return found == NONE ? edge() : edge(edgeOf(found));
}

[[gnu::hot]] unsigned ordering::FlatMap::corners(Face f, node v, bool first) const {
  checkFace(f);
  const NodeSlot slot = checkedSlot(v);
  if (slot.first == NONE)
    return 0;
  unsigned count = 0;
  const FaceData &fd = faces[f.id];
  if (fd.first != NONE && fd.size < slot.degree) {
    unsigned d = fd.first;
    for (unsigned i = 0; i < fd.size; ++i) {
      const Dart &r = at(d);
      if (r.origin == v.id) {
        ++count;
        if (first)
          return count;
      }
      d = at(rev(d)).next;
    }
    return count;
  }
  unsigned d = slot.first;
  for (unsigned i = 0; i < slot.degree; ++i) {
    const Dart &r = at(d);
    if (r.face == f.id) {
      ++count;
      if (first)
        return count;
    }
    d = r.next;
  }
  return count;
}

bool ordering::FlatMap::hasParallelEdges() const {
  if (!changed)
    return parallelInCopy;
  // Around each node, its far ends get the node's stamp: a far end met twice is joined twice.
  std::vector<unsigned> metBy(nodeSpan, NONE);
  for (unsigned k = 0; k < nodeSpan; ++k) {
    const NodeSlot slot = nodeSlots[k];
    unsigned d = slot.first;
    for (unsigned i = 0; i < slot.degree; ++i, d = at(d).next) {
      const unsigned w = at(rev(d)).origin - nodeBase;
      if (w == k || metBy[w] == k)
        return true;
      metBy[w] = k;
    }
  }
  return false;
}

bool ordering::FlatMap::biconnected() const {
  if (nodeCount == 0 || (!changed && biconnectedInCopy))
    return true;
  // The faces could not tell (a map that is not biconnected, or one changed since the copy):
  // the shared depth-first test decides, over each node's far ends read along its rotation.
  // Every dart's origin is a node of the graph (the copy holds no other), and so is its
  // reverse's.
  std::vector<unsigned> first(static_cast<size_t>(nodeSpan) + 1, 0);
  for (unsigned k = 0; k < nodeSpan; ++k)
    first[k + 1] = first[k] + nodeSlots[k].degree;
  std::vector<std::pair<unsigned, unsigned>> ends(first[nodeSpan]);
  for (unsigned k = 0; k < nodeSpan; ++k) {
    unsigned d = nodeSlots[k].first;
    for (unsigned i = first[k]; i < first[k + 1]; ++i, d = at(d).next)
      ends[i] = {at(rev(d)).origin - nodeBase, edgeOf(d)};
  }
  return BiconnectedTest::isBiconnected(first, firstNode - nodeBase, nodeCount, [&](unsigned i) { return ends[i]; });
}

std::vector<edge> ordering::FlatMap::getIncidentEdges(node v) const {
  std::vector<edge> out;
  const size_t k = static_cast<size_t>(v.id) - nodeBase;
  const bool in = v.isValid() && v.id >= nodeBase && k < inGraph.size() && inGraph[k];
  const unsigned start = in ? nodeDart(v.id) : NONE;
  if (start != NONE) {
    unsigned d = start;
    do {
      out.push_back(edge(edgeOf(d)));
      d = at(d).next;
    } while (d != start);
  }
  return out;
}

unsigned ordering::FlatMap::newFace(unsigned first, unsigned size) {
  const unsigned f = static_cast<unsigned>(faces.size());
  faces.push_back(FaceData{first, size, true});
  faceCount = static_cast<unsigned>(faces.size());
  ++aliveFaces;
  return f;
}

void ordering::FlatMap::linkBefore(unsigned d, unsigned v, unsigned before) {
  Dart &r = dartSlot(d);
  r.origin = v;
  if (before == NONE) {
    r.next = r.prev = d;
    nodeSlots[v - nodeBase].first = d;
    nodeSlots[v - nodeBase].degree = 1;
    return;
  }
  ++nodeSlots[v - nodeBase].degree;
  const unsigned after = at(before).prev;
  r.prev = after;
  r.next = before;
  dartSlot(after).next = d;
  dartSlot(before).prev = d;
}

// As the core's map: the shared darts must be one run of g's walk (whose reverses run backwards
// in f's); they leave the rotations, g's other darts go to f, and the edges leave the graph.
// Only g's walk is read and relabelled: the ordering merges a small inner face into the outer
// one, whose walk is long.
[[gnu::hot]] void ordering::FlatMap::mergeFaces(Face fFace, Face gFace) {
  checkFace(fFace);
  checkFace(gFace);
  if (fFace == gFace)
    throw ImpossibleOperation("a face cannot be merged with itself");
  const unsigned f = fFace.id, g = gFace.id;
  const FaceData gd = faces[g];
  const unsigned n = gd.first == NONE ? 0 : gd.size;
  if (mergeWalk.size() < n)
    mergeWalk.resize(n);
  unsigned *const walk = mergeWalk.data();
  // Read through a local: each dart written would otherwise make the members be read again.
  Dart *const D = dartData - dartBase;
  // One pass over g's walk notes each dart, counts those whose reverse is on f (shared), where
  // the runs of shared darts start, and the pairs of them in a row whose reverses do not follow
  // each other in f's walk (breaks). The shared darts are one path when they are one run
  // without a break, or, when all of g's darts are shared, when the cycle breaks once at most
  // (the run starts after the break). Of the darts' shared flags only the first and the last
  // are read after the pass, for the pair that closes the walk.
  unsigned k = 0, starts = 0, start = 0, breaks = 0, lastBreak = 0;
  bool firstShared = false, lastShared = false;
  if (n != 0) {
    // The first dart apart: it has no dart before it in the pass.
    unsigned d = gd.first;
    walk[0] = d;
    bool before = D[rev(d)].face == f;
    firstShared = before;
    k = before;
    d = D[rev(d)].next;
    for (unsigned i = 1; i < n; ++i) {
      walk[i] = d;
      const Dart &r = D[rev(d)];
      const bool s = r.face == f;
      k += s;
      if (s) {
        if (!before) {
          ++starts;
          start = i;
        } else if (D[d].next != rev(walk[i - 1])) {
          ++breaks;
          lastBreak = i - 1;
        }
      }
      before = s;
      d = r.next;
    }
    lastShared = before;
  }
  if (k == 0)
    throw ImpossibleOperation("the faces share no edge");
  if (firstShared) { // the pair that closes the walk
    if (!lastShared) {
      ++starts;
      start = 0;
    } else if (D[walk[0]].next != rev(walk[n - 1])) {
      ++breaks;
      lastBreak = n - 1;
    }
  }
  if (k < n ? starts != 1 || breaks != 0 : breaks > 1)
    throw ImpossibleOperation("the shared edges of the faces are not one path");
  if (k == n)
    start = breaks == 0 || lastBreak + 1 == n ? 0 : lastBreak + 1;
  // Joined across the run (of k darts from start; the dart after it, when there is one, is g's
  // first kept one). The darts after the run, up to start, are g's kept ones.
  const FaceData fd = faces[f];
  unsigned fFirst = fd.first;
  const unsigned afterRunInF = D[walk[start]].next;
  const unsigned afterRun = start + k < n ? start + k : start + k - n;
  bool firstRemoved = false;
  NodeSlot *const slots = nodeSlots.data();
  const unsigned base = nodeBase;
  // Each dart leaves its rotation (in the order the copy always took them: the rotations'
  // first darts depend on it).
  const auto drop = [D, slots, base](unsigned d) {
    const Dart r = D[d];
    NodeSlot &slot = slots[r.origin - base];
    --slot.degree;
    if (r.next == d) {
      slot.first = NONE;
    } else {
      D[r.prev].next = r.next;
      D[r.next].prev = r.prev;
      if (slot.first == d)
        slot.first = r.next;
    }
    D[d] = Dart{NONE, NONE, NONE, 0};
  };
  for (unsigned j = 0, i = start; j < k; ++j, i = i + 1 == n ? 0 : i + 1) {
    const unsigned d = walk[i];
    firstRemoved = firstRemoved || rev(d) == fFirst;
    drop(d);
    drop(rev(d));
  }
  placedDarts -= 2 * k;
  for (unsigned j = k, i = afterRun; j < n; ++j, i = i + 1 == n ? 0 : i + 1)
    D[walk[i]].face = f;
  FaceData merged = fd;
  merged.size = fd.size + n - 2 * k;
  if (firstRemoved) {
    if (D[afterRunInF].face == f && D[afterRunInF].origin != NONE)
      fFirst = afterRunInF;
    else
      fFirst = k < n ? walk[afterRun] : NONE;
    if (merged.size == 0)
      fFirst = NONE;
  }
  merged.first = fFirst;
  faces[f] = merged;
  faces[g] = FaceData{NONE, 0, false}; // g was live
  --aliveFaces;
  changed = true;
}

Face ordering::FlatMap::splitAt(unsigned f, unsigned dv, unsigned dw, unsigned x, unsigned y, bool keepFirstPiece,
                                unsigned arcLength) {
  const FaceData fd = faces[f];
  const unsigned v = at(dv).origin, w = at(dw).origin;
  dartSlot(x) = Dart{NONE, NONE, v, f};
  dartSlot(y) = Dart{NONE, NONE, w, f};
  linkBefore(x, v, dv);
  linkBefore(y, w, dw);
  placedDarts += 2;
  const unsigned size1 = arcLength + 1, size2 = fd.size - arcLength + 1;
  bool firstInP1 = false;
  if (fd.first != NONE) {
    unsigned d = dv;
    for (unsigned i = 0; i < arcLength; ++i) {
      if (d == fd.first) {
        firstInP1 = true;
        break;
      }
      d = at(rev(d)).next;
    }
  }
  const bool fKeepsP1 = keepFirstPiece;
  const unsigned newStart = fKeepsP1 ? x : y;
  const unsigned nf = newFace(newStart, fKeepsP1 ? size2 : size1);
  unsigned d = newStart;
  do {
    dartSlot(d).face = nf;
    d = at(rev(d)).next;
  } while (d != newStart);
  FaceData kept = fd;
  kept.size = fKeepsP1 ? size1 : size2;
  if (fd.first == NONE || firstInP1 != fKeepsP1)
    kept.first = fKeepsP1 ? y : x;
  faces[f] = kept;
  return Face(nf);
}

Face ordering::FlatMap::splitFace(Face fFace, node v, node w, node n) {
  checkFace(fFace);
  checkNode(v, "the first end");
  checkNode(w, "the second end");
  checkNode(n, "the node to keep");
  if (v == w)
    throw ImpossibleOperation("a face is not split by a loop");
  const FaceData fd = faces[fFace.id];
  if (fd.first == NONE)
    throw ImpossibleOperation("the end is not on the face");
  unsigned dv = NONE, d = fd.first;
  do {
    if (at(d).origin == v.id) {
      dv = d;
      break;
    }
    d = at(rev(d)).next;
  } while (d != fd.first);
  if (dv == NONE)
    throw ImpossibleOperation("the first end is not on the face");
  unsigned dw = NONE, arc = 0;
  bool nOnArc1 = false, nOnArc2 = false;
  d = dv;
  do {
    const unsigned o = at(d).origin;
    if (o == w.id) {
      dw = d;
      break;
    }
    if (d != dv && o == n.id)
      nOnArc1 = true;
    ++arc;
    d = at(rev(d)).next;
  } while (d != dv);
  if (dw == NONE)
    throw ImpossibleOperation("the second end is not on the face");
  bool keepP1;
  if (n == v) {
    keepP1 = false;
  } else if (n == w) {
    keepP1 = true;
  } else if (nOnArc1) {
    keepP1 = true;
  } else {
    for (d = at(rev(dw)).next; d != dv; d = at(rev(d)).next)
      if (at(d).origin == n.id) {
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
  if (e.id > MAX_EDGE_ID) // the clone would have dropped it again
    throw ImpossibleOperation("edge id too large for a planar map");
  coverDarts(2 * e.id, 2 * e.id + 1);
  changed = true;
  return splitAt(fFace.id, dv, dw, 2 * e.id, 2 * e.id + 1, keepP1, arc);
}
