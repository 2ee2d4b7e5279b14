#include "ConstraintOrdering.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <memory>
#include <type_traits>

#include <ombrix/BiconnectedTest.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphTools.h>
#include <ombrix/ImpossibleOperation.h>
#include <ombrix/PlanarConMap.h>
#include <ombrix/PluginProgress.h>

using namespace obx;

// The functions every step runs are marked [[gnu::hot]]: the linker then puts them side by side
// instead of spread over this unit's code with the set-up and the augmentation between them.
// Spread out, the code of one step fell on a few sets of the instruction cache and pushed itself
// out at every step (a wheel of 10^3 nodes: 18,000 instruction-cache misses against 2,000
// grouped). A new function of the step gets the mark too; the map copy marks its own.

namespace {
const char *const NODE_SIGNATURE = "void ConstraintOrdering::selectAndUpdate(obx::node)";
const char *const FACE_SIGNATURE = "void ConstraintOrdering::selectAndUpdate(obx::Face)";

/// The first index a mark table holds a mark for, or none.
template <class Handle> Handle firstMarked(const ordering::OrderedMarks &marks) {
  const unsigned id = marks.firstMarked();
  return id == static_cast<unsigned>(-1) ? Handle() : Handle(id);
}
} // namespace

unsigned ordering::OrderedMarks::findFirst() const {
  for (const Write &w : pending)
    order.set(w.id, w.mark);
  pending.clear();
  if (order.numberOfNonDefaultValues() == 0)
    return static_cast<unsigned>(-1);
  std::unique_ptr<Iterator<unsigned>> it(order.findAll(true));
  return it->hasNext() ? it->next() : static_cast<unsigned>(-1);
}

ConstraintOrdering::ConstraintOrdering(PlanarConMap *map, const Constraints &givenConstraints,
                                       PluginProgress *progress, int minProgress, int deltaProgress,
                                       int maxProgress)
    : planarMap(nullptr), constraints(nullptr), existMarkedFace(false), givenMap(map), hasFailed(false), stopped(false) {
  minMarkedFace = MarkedFace{Face(), node(), node()};
  if (map == nullptr || map->nbNodes() < 4) {
    hasFailed = true;
    return;
  }
  // A fixed map holding every edge answers from its rotations: the ordering's copy of them is
  // made first and read.
  if (map->isEmbeddingFixed()) {
    try {
      planarMap = new ordering::FlatMap(map);
    } catch (const ImpossibleOperation &) {
      planarMap = nullptr; // an edge is not placed
    }
  }
  if (!(planarMap != nullptr ? planarMap->biconnected() : BiconnectedTest::isBiconnected(map))) {
    hasFailed = true;
    return;
  }
  // The constraints are read in place while the ordering runs, and forgotten after.
  struct Forget {
    const Constraints *&table;
    ~Forget() { table = nullptr; }
  } forget{constraints};
  // The clone is made when the ordering leaves, however it leaves.
  struct Clone {
    ConstraintOrdering &order;
    ~Clone() { order.leaveClone(); }
  } leave{*this};
  try {
    map->fixEmbedding();
    if (planarMap == nullptr)
      planarMap = new ordering::FlatMap(map);
    init(givenConstraints);
    mainLoop(progress, minProgress, deltaProgress, maxProgress);
  } catch (const ImpossibleOperation &) {
    // The map refused an operation: the state is not one the ordering can go on from.
    fail();
    return;
  }
  if (stopped || hasFailed)
    return;
  // The rest of the contour, then the base from its left end.
  const unsigned limit = planarMap->nbNodes();
  size_t restSize = 0;
  for (node x = right.get(leftEnd().id); x.isValid() && x != rightEnd() && restSize <= limit; x = right.get(x.id)) {
    partitionNodes.push_back(x);
    ++restSize;
  }
  closeSet();
  partitionNodes.insert(partitionNodes.end(), v1.rbegin(), v1.rend());
  closeSet();
}

ConstraintOrdering::~ConstraintOrdering() { delete planarMap; }

void ConstraintOrdering::leaveClone() {
  // As newCloneSubGraph, then the splits' edges added and the merges' edges deleted: the
  // sub-graph keeps its elements in the order they joined, which is the graph's order.
  Graph *clone = givenMap->createSubGraph();
  const std::string name = "unnamed";
  clone->setAttribute("name", name);
  Graph *graph = givenMap->getGraph();
  // The copy listed the graph's nodes in the graph's order, and the ordering changes no node of
  // the graph: that list is read again, and joins the new sub-graph at once. Without a copy the
  // nodes are read in blocks.
  if (planarMap != nullptr) {
    clone->addExistingNodes(planarMap->copiedNodes());
  } else {
    graph->forNodesInBlocks([&](const node *nodes, unsigned count) {
      for (unsigned i = 0; i < count; ++i)
        clone->addExistingNode(nodes[i]);
    });
  }
  // The graph's edges are read in blocks (a merge left few of them placed), then added; the
  // blocks after the last placed edge are passed over.
  std::vector<edge> kept;
  const size_t placed = planarMap == nullptr ? static_cast<size_t>(-1) : planarMap->nbEdges();
  const ordering::FlatMap *const copy = planarMap;
  graph->forEdgeBlocks([&](const edge *edges, const node *, const node *, unsigned count) {
    if (kept.size() == placed)
      return;
    if (copy != nullptr)
      copy->appendPlaced(edges, count, kept);
    else
      kept.insert(kept.end(), edges, edges + count);
  });
  for (edge e : kept)
    clone->addExistingEdge(e);
}

void ConstraintOrdering::fail() {
  std::cerr << "erreur : partition non-initialisée" << std::endl;
  hasFailed = true;
  partitionNodes.clear();
  partitionEnds.clear();
}

std::vector<std::vector<node>> ConstraintOrdering::computeConstraintCanonicalOrdering(PluginProgress *progress,
                                                                                   int minProgress,
                                                                                   int deltaProgress,
                                                                                   int maxProgress) const {
  std::vector<std::vector<node>> result;
  if (hasFailed)
    return result;
  const int K = static_cast<int>(partitionEnds.size()) - 1;
  result.reserve(partitionEnds.size());
  for (int k = 0; k <= K; ++k) {
    if (progress != nullptr) {
      const int step = K > 0 ? minProgress + (k * deltaProgress) / K : minProgress;
      if (progress->progress(step, maxProgress) != OBX_CONTINUE)
        break;
    }
    const size_t set = static_cast<size_t>(K - k);
    const size_t from = set == 0 ? 0 : partitionEnds[set - 1];
    result.emplace_back(partitionNodes.begin() + static_cast<std::ptrdiff_t>(from),
                        partitionNodes.begin() + static_cast<std::ptrdiff_t>(partitionEnds[set]));
  }
  return result;
}

// --- helpers ----------------------------------------------------------------------------------------

// The small helpers are marked to be inlined: the walks of every step call them per node or per
// face, and GCC called them out of line, which cost more than their bodies.

// Every edge of the ordering's map is placed: its rotations give the degrees.
[[gnu::always_inline]] inline unsigned ConstraintOrdering::degree(node v) const { return planarMap->rotationDegree(v); }

[[gnu::always_inline]] inline edge ConstraintOrdering::joining(node a, node b) const {
  // Without parallel edges the first edge met is the only one.
  if (parallelFree) {
    const edge first = planarMap->firstPlacedEdgeJoining(a, b);
    if (first.isValid())
      return first;
  }
  const edge sole = planarMap->soleEdgeJoining(a, b);
  if (sole.isValid())
    return sole;
  const edge e = planarMap->findEdge(a, b);
  return e.isValid() ? e : planarMap->findEdge(b, a);
}

// Every edge the ordering meets is placed in its map (which only it changes).
[[gnu::always_inline]] inline node ConstraintOrdering::otherEnd(edge e, node v) const { return planarMap->placedOtherEnd(e, v); }

[[gnu::always_inline]] inline Face ConstraintOrdering::faceContaining(node a, node b) const {
  if (parallelFree) {
    const edge first = planarMap->firstPlacedEdgeJoining(a, b);
    if (first.isValid())
      return planarMap->faceAlong(first, a);
  }
  return planarMap->getFaceContaining(a, b);
}

[[gnu::always_inline]] inline Face ConstraintOrdering::contourFace(node a, node b) {
  if (parallelFree) {
    if (right.get(a.id) == b) {
      const edge toRight = nodeRecords.get(a.id).toRight;
      if (toRight.isValid())
        return planarMap->faceAlong(toRight, a);
    }
  }
  return faceContaining(a, b);
}

[[gnu::always_inline]] inline Face ConstraintOrdering::baseFace() {
  // Asked several times a step: found again only after the map changed.
  return baseFaceAt == mapChanges ? baseFaceFound : findBaseFace();
}

[[gnu::hot]] Face ConstraintOrdering::findBaseFace() {
  const Face along = baseEdge.isValid() ? planarMap->faceAlongIfPlaced(baseEdge, v1[0]) : Face();
  baseFaceFound = along.isValid() ? along : faceContaining(v1[0], v1[1]);
  baseFaceAt = mapChanges;
  return baseFaceFound;
}

ordering::ScratchPool<node>::Lease ConstraintOrdering::faceNodes(Face f) {
  auto out = nodeScratch.take();
  planarMap->faceNodes(f, *out);
  return out;
}

template <class Fn> void ConstraintOrdering::forFacesAround(node v, Fn fn) {
  // A node of a few edges has a few faces: they are handed from the map's short list in place,
  // with no FaceList made.
  unsigned few[ordering::FlatMap::FEW_FACES];
  const unsigned count = planarMap->fewFacesAround(v, few);
  if (count == ordering::FlatMap::NONE) {
    for (Face f : facesAround(v))
      fn(f);
    return;
  }
  for (unsigned i = 0; i < count; ++i)
    fn(Face(few[i]));
}

template <class Fn> void ConstraintOrdering::forDartFacesAround(node v, Fn fn) {
  planarMap->findFaceAroundIf(v, [&](Face f) {
    fn(f);
    return false; // the search goes on around the whole rotation
  });
}

ordering::FaceList ConstraintOrdering::facesAround(node v) {
  ordering::FaceList out;
  planarMap->facesAdj(v, out);
  return out;
}

[[gnu::hot]] ordering::FaceList ConstraintOrdering::facesHolding(node v, node w, edge joined) {
  // Around the end of smaller degree, then in v's rotation order (rarely more than one face).
  // The outer face is left out: it is as long as the contour.
  // The two faces along an edge joining v and w pass both. Without loops or parallel edges, a
  // face of three corners that passes both has that edge on its border (its three nodes are
  // joined pairwise), so it is one of those two: other triangles are told without a walk.
  ordering::FaceList out;
  const bool sides = joined.isValid() && parallelFree;
  const Face sideV = sides ? planarMap->faceAlong(joined, v) : Face(), sideW = sides ? planarMap->faceAlong(joined, w) : Face();
  const auto holds = [&](Face h, node other) {
    if (sides && (h == sideV || h == sideW))
      return true;
    if (sides && planarMap->nbFacesNodes(h) == 3)
      return false;
    return planarMap->containNode(h, other);
  };
  // A node of two edges lies on the two faces along each of them: when the end of smaller
  // degree is one, the faces holding both ends are the sides of the joining edge that are not
  // the outer face. One of them at most is the answer with no walk (two would need v's order).
  const unsigned degreeV = degree(v), degreeW = degree(w);
  if (sides && (degreeV <= degreeW ? degreeV : degreeW) == 2) {
    const bool innerV = sideV != outerFace, innerW = sideW != outerFace && sideW != sideV;
    if (!(innerV && innerW)) {
      if (innerV || innerW)
        out.push_back(innerV ? sideV : sideW);
      return out;
    }
  }
  // The rotation is walked dart by dart, with no list of its faces made first: a face met
  // again is told by the few faces kept (a face that does not hold the other node is asked
  // again, with the same answer).
  const auto collect = [&](node around, node other) {
    out.clear();
    forDartFacesAround(around, [&](Face h) {
      if (h == outerFace)
        return;
      for (Face kept : out)
        if (kept == h)
          return;
      if (holds(h, other))
        out.push_back(h);
    });
  };
  if (degreeV <= degreeW)
    collect(v, w);
  else {
    collect(w, v);
    if (out.size() > 1)
      collect(v, w);
  }
  return out;
}


bool ConstraintOrdering::isQueued(node v) const { return !placedNodes.get(v.id) && contour.get(v.id); }

[[gnu::hot]] void ConstraintOrdering::place(node v, const char *tag, const char *signature) {
  placedNodes.set(v.id, true);
  // A placed node is queued nowhere: only a node some index holds has something to leave.
  if (nodeRecords.get(v.id).queuedIn != 0)
    refreshQueued(v);
  const std::set<node> *queued = constraintsOf.get(v.id);
  if (queued == nullptr) {
    std::cerr << signature << tag << v.id << " not in subgraph." << std::endl;
    return;
  }
  const auto enqueue = [&](node u) {
    if (!isConstrained.get(u.id)) {
      queuePosition.set(u.id, static_cast<unsigned>(constrainedNodes.size()));
      constrainedNodes.push_back(u);
      isConstrained.set(u.id, true);
      refreshQueued(u);
    }
  };
  if (constraintsCopied) {
    // The copy's count is in the record: the set itself lies elsewhere in memory. Most of the
    // nodes are queued already, told by their flag byte alone.
    const ordering::NodeRecord &r = nodeRecords.get(v.id);
    const node *from = constraintNodes.data() + r.constraintsFrom;
    nodeRecords.forLacking(from, from + r.constraintsCount, ordering::CONSTRAINED, enqueue);
  } else {
    for (node u : *queued)
      enqueue(u);
  }
}

// --- indexes ------------------------------------------------------------------------------------------

[[gnu::hot]] void ConstraintOrdering::changeNodeMark(OrderedMarks &table, unsigned id, bool value) {
  const bool before = table.get(id);
  table.set(id, value); // even unchanged: the write reaches the container as it always did
  if (before == value)
    return; // the indexes below already agree
  if (selectableNodes.get(id) || selectableVisitedNodes.get(id))
    markedNodeIds.insert(id);
  else
    markedNodeIds.erase(id);
  refreshQueued(node(id));
}

[[gnu::hot]] void ConstraintOrdering::setFaceMark(OrderedMarks &table, unsigned id, bool value) {
  const bool alive = planarMap->isFace(Face(id)); // nothing below changes the map
  if (table.get(id) != value && alive) {
    if (value)
      countMarkedCorners(Face(id), tableIndex(table), 1);
    else
      uncountLater(Face(id), tableIndex(table));
  }
  table.set(id, value);
  touchFace(id);
  IdSet &ids = &table == &selectableFaces ? selectableFaceIds : selectableVisitedFaceIds;
  const size_t before = ids.size();
  if (value)
    ids.insert(id);
  else
    ids.erase(id);
  if (ids.size() != before && !alive)
    deadMarkedFaces += ids.size() - before; // a face merged away joins or leaves
}

[[gnu::always_inline]] inline void ConstraintOrdering::markSelectable(node v) {
  setNodeMark(visitedNodes.get(v.id) ? selectableVisitedNodes : selectableNodes, v.id, true);
}

[[gnu::always_inline]] inline void ConstraintOrdering::clearFaceMark(OrderedMarks &table, unsigned id) {
  // Clearing a face the table does not mark reaches neither the table nor its index (which
  // holds marked faces only): it only touches the face.
  if (table.get(id))
    setFaceMark(table, id, false);
  else
    touchFace(id);
}

void ConstraintOrdering::markSelectable(Face f) {
  setFaceMark(visitedFaces.get(f.id) ? selectableVisitedFaces : selectableFaces, f.id, true);
}

[[gnu::always_inline]] inline void ConstraintOrdering::setMarkedFace(unsigned id, bool value) {
  if (markedFaces.get(id) != static_cast<char>(value)) {
    markedFaceCount += value ? 1 : static_cast<unsigned>(-1);
    markedFaces.set(id, value);
  }
}

[[gnu::always_inline]] inline void ConstraintOrdering::setContour(unsigned id, bool value) {
  if (contour.get(id) != static_cast<char>(value)) {
    contourCount += value ? 1 : static_cast<unsigned>(-1);
    contour.set(id, value);
    refreshQueued(node(id));
  }
}

template <class Table> [[gnu::always_inline]] inline void ConstraintOrdering::setCounter(Table &table, unsigned id, int value) {
  table.set(id, value); // the face's record exists from here on
  FaceRecord &r = faceRecords[id];
  if (passesGapTest(id, r))
    augmentable.insert(id);
  if (!std::is_same<Table, SeqPField>::value && !r.touched) {
    r.touched = 1;
    touchedFaces.push_back(id);
  }
}

[[gnu::always_inline]] inline void ConstraintOrdering::setVisitedFace(unsigned id, bool value) {
  visitedFaces.set(id, value);
  touchFace(id);
}

[[gnu::always_inline]] inline void ConstraintOrdering::touchFace(unsigned id) {
  if (id >= faceRecords.size())
    faceRecords.resize(static_cast<size_t>(id) + 1 + id / 2);
  FaceRecord &r = faceRecords[id];
  if (!r.touched) {
    r.touched = 1;
    touchedFaces.push_back(id);
  }
}

[[gnu::always_inline]] inline bool ConstraintOrdering::marksAgree(unsigned id, Face base) const {
  if (Face(id) == base || Face(id) == outerFace)
    return true;
  // The counters and the flag lie in one record: read once (a face past the records has
  // counters at 0).
  if (id >= faceRecords.size())
    return true;
  const FaceRecord &rec = faceRecords[id];
  if (rec.outv <= 2)
    return true;
  const bool ready = rec.outv == rec.oute + 1;
  if (!rec.visited)
    return selectableFaces.get(id) == ready;
  if (ready)
    return selectableVisitedFaces.get(id);
  return !selectableVisitedFaces.get(id) && !selectableFaces.get(id);
}

[[gnu::always_inline]] inline bool ConstraintOrdering::isLeftOut(Face f, node around, const std::vector<Face> &listed) {
  return planarMap->isFace(f) && f != outerFace && std::find(listed.begin(), listed.end(), f) == listed.end() &&
         planarMap->containNode(f, around);
}

[[gnu::hot]] bool ConstraintOrdering::leftOutDisagrees(node around, const std::vector<Face> &listed) {
  // The touched faces whose marks agree with their counters leave the list for good (until
  // touched again); one that disagrees and lies around the node asks for every face.
  const Face base = baseFace();
  for (size_t i = 0; i < touchedFaces.size();) {
    const unsigned id = touchedFaces[i];
    // The outer face, touched at every step, agrees: it is answered before the map is asked.
    if (Face(id) == outerFace || !planarMap->isFace(Face(id)) || marksAgree(id, base)) {
      faceRecords[id].touched = 0;
      touchedFaces[i] = touchedFaces.back();
      touchedFaces.pop_back();
    } else {
      ++i;
    }
  }
  if (touchedFaces.size() > degree(around))
    return leftOutWhere(around, listed, [&](Face h) { return h.id < faceRecords.size() && faceRecords[h.id].touched; });
  for (unsigned id : touchedFaces)
    if (isLeftOut(Face(id), around, listed))
      return true;
  return false;
}

[[gnu::hot]] bool ConstraintOrdering::leftOutFaceMarked(node around, const std::vector<Face> &listed) {
  // Read from the marks' side while the live ones are few beside the node's faces (each asks
  // a walk of its face), else from the node's. Faces merged away leave the indexes on the
  // marks' way (their marks stay in the tables, where nothing reads them); they are counted,
  // so that no walk looks for none.
  const size_t live = selectableFaceIds.size() + selectableVisitedFaceIds.size() - deadMarkedFaces;
  if (live != 0 && 4 * live >= degree(around))
    return leftOutWhere(around, listed,
                        [&](Face h) { return selectableFaces.get(h.id) || selectableVisitedFaces.get(h.id); });
  if (deadMarkedFaces != 0) {
    for (IdSet *ids : {&selectableFaceIds, &selectableVisitedFaceIds}) {
      for (size_t i = 0; i < ids->size();) {
        const unsigned id = ids->ids()[i];
        if (planarMap->isFace(Face(id)))
          ++i;
        else
          ids->erase(id); // the last member takes its place
      }
    }
    deadMarkedFaces = 0;
  }
  for (const IdSet *ids : {&selectableFaceIds, &selectableVisitedFaceIds})
    for (unsigned id : ids->ids())
      if (isLeftOut(Face(id), around, listed))
        return true;
  return false;
}

[[gnu::hot]] bool ConstraintOrdering::leftOutNodeMarked(node around, const std::vector<Face> &listed) {
  if (markedNodeIds.size() > degree(around))
    return true;
  for (unsigned id : markedNodeIds.ids()) {
    if (id == around.id)
      continue;
    for (Face h : facesHolding(node(id), around))
      if (isLeftOut(h, around, listed))
        return true;
  }
  return false;
}

[[gnu::always_inline]] inline unsigned ConstraintOrdering::tableIndex(const OrderedMarks &table) const {
  return &table == &selectableVisitedFaces ? 1 : 0;
}

[[gnu::always_inline]] inline const ordering::OrderedMarks &ConstraintOrdering::faceTable(unsigned t) const {
  return t == 1 ? selectableVisitedFaces : selectableFaces;
}

[[gnu::hot]] void ConstraintOrdering::countMarkedCorners(Face f, unsigned t, int delta) {
  planarMap->forFaceNodes(f, [&](node u) {
    if (ordering::NodeRecord *r = nodeRecords.find(u.id)) {
      // The indexes read only whether the count is 0: most changes leave that as it was.
      const unsigned before = r->corners[t];
      r->corners[t] = before + static_cast<unsigned>(delta);
      if ((before == 0) != (r->corners[t] == 0))
        refreshMarkedCorner(u.id, *r, t);
    }
  });
}

[[gnu::hot]] void ConstraintOrdering::uncountLater(Face f, unsigned t) {
  // The face's nodes as they are now: the face may change shape or go before the counts are
  // brought down.
  planarMap->forFaceNodes(f, [&](node u) { laterUncounted[t].push_back(u.id); });
}

[[gnu::hot]] void ConstraintOrdering::uncountNow() {
  for (unsigned t = 0; t < 2; ++t) {
    for (unsigned id : laterUncounted[t]) {
      // A node placed since (the chain of the face taken off) is never queued again and its
      // counts are read no more: its record, a cache line, is left alone.
      if (nodeRecords.flags(id) & ordering::PLACED)
        continue;
      if (ordering::NodeRecord *r = nodeRecords.find(id)) {
        if (--r->corners[t] == 0)
          refreshMarkedCorner(id, *r, t);
      }
    }
    laterUncounted[t].clear();
  }
}

[[gnu::always_inline]] inline void ConstraintOrdering::uncountShape(Face f, bool marked[2]) {
  for (unsigned t = 0; t < 2; ++t) {
    marked[t] = planarMap->isFace(f) && faceTable(t).get(f.id);
    if (marked[t])
      countMarkedCorners(f, t, -1);
  }
}

void ConstraintOrdering::countShape(Face f, const bool marked[2]) {
  for (unsigned t = 0; t < 2; ++t)
    if (marked[t])
      countMarkedCorners(f, t, 1);
}

[[gnu::hot]] void ConstraintOrdering::refreshQueued(node v) {
  const unsigned char flags = nodeRecords.flags(v.id);
  if (!(flags & ordering::CONSTRAINED))
    return;
  ordering::NodeRecord *r = nodeRecords.find(v.id);
  // Which indexes hold the node, kept beside them: only a change reaches an index.
  const bool queued = (flags & (ordering::PLACED | ordering::CONTOUR)) == ordering::CONTOUR;
  const unsigned char bits = static_cast<unsigned char>(
      (queued && selectableVisitedNodes.get(v.id) ? 1 : 0) | (queued && selectableNodes.get(v.id) ? 2 : 0) |
      (queued && r->corners[0] != 0 ? 4 : 0) | (queued && r->corners[1] != 0 ? 8 : 0));
  const unsigned changed = bits ^ r->queuedIn;
  if (changed == 0)
    return;
  r->queuedIn = bits;
  followQueued(r->queuePosition, bits, changed);
}

[[gnu::hot]] void ConstraintOrdering::followQueued(unsigned position, unsigned bits, unsigned changed) {
  const auto follow = [&](unsigned bit, OrderedIds &index) {
    if (!(changed & bit))
      return;
    if (bits & bit)
      index.insert(position);
    else
      index.erase(position);
  };
  follow(1, queuedSelectableVisited);
  follow(2, queuedSelectable);
  follow(4, queuedOnMarked[0]);
  follow(8, queuedOnMarked[1]);
}

[[gnu::always_inline]] inline void ConstraintOrdering::refreshMarkedCorner(unsigned id, ordering::NodeRecord &r, unsigned t) {
  // Only the corner count of table t changed: the node's other index bits are as refreshQueued
  // left them (every change of what they read refreshes them), so only this one is recomputed.
  // The node's flags are read at once: one byte holds them.
  const unsigned char flags = nodeRecords.flags(id);
  if (!(flags & ordering::CONSTRAINED))
    return;
  const unsigned char bit = static_cast<unsigned char>(4u << t);
  const bool held = (flags & (ordering::PLACED | ordering::CONTOUR)) == ordering::CONTOUR && r.corners[t] != 0;
  if (held == ((r.queuedIn & bit) != 0))
    return;
  r.queuedIn = static_cast<unsigned char>(r.queuedIn ^ bit);
  if (held)
    queuedOnMarked[t].insert(r.queuePosition);
  else
    queuedOnMarked[t].erase(r.queuePosition);
}

[[gnu::hot]] bool ConstraintOrdering::passesGapTest(unsigned faceId) const {
  return passesGapTest(faceId, faceId < faceRecords.size() ? faceRecords[faceId] : FaceRecord());
}

[[gnu::always_inline]] inline bool ConstraintOrdering::passesGapTest(unsigned faceId, const FaceRecord &r) const {
  int V = r.outv, E = r.oute;
  const int S = r.seqP;
  if (faceId == notedBase.id) {
    V -= static_cast<int>(v1.size()) - 2;
    E -= static_cast<int>(v1.size()) - 1;
  }
  return S + 1 == V && S - E >= 2;
}

// A face joins the index when its counters pass the gap test; augmentation drops the faces that no
// longer do when it reads the index.
[[gnu::hot]] void ConstraintOrdering::refreshAugmentable(unsigned faceId) {
  if (passesGapTest(faceId))
    augmentable.insert(faceId);
}

[[gnu::hot]] node ConstraintOrdering::firstQueued(bool visitedMark) const {
  const OrderedIds &positions = visitedMark ? queuedSelectableVisited : queuedSelectable;
  const unsigned first = positions.first();
  return first == OrderedIds::NONE ? node() : constrainedNodes[first];
}

[[gnu::hot]] Face ConstraintOrdering::firstFaceOfQueued(const OrderedMarks &marks) {
  // The queued node of least queue index on a marked face, then its first marked face.
  if (!laterUncounted[0].empty() || !laterUncounted[1].empty())
    uncountNow();
  const unsigned t = tableIndex(marks);
  const unsigned first = queuedOnMarked[t].first();
  if (first == OrderedIds::NONE)
    return Face();
  // The node has a corner on a face the table marks (its counts are exact once the later
  // uncounts are in). When the table marks one live face only, that face is the answer: the
  // node's rotation, far in memory, is walked only to choose among several.
  const IdSet &ids = t == 1 ? selectableVisitedFaceIds : selectableFaceIds;
  if (ids.size() <= FEW_MARKED_TOLD) {
    Face only;
    bool several = false;
    for (size_t i = 0; i < ids.size() && !several; ++i) {
      if (const Face h(ids.ids()[i]); planarMap->isFace(h)) {
        several = only.isValid();
        only = h;
      }
    }
    if (only.isValid() && !several)
      return only;
  }
  return planarMap->findFaceAroundIf(constrainedNodes[first], [&](Face h) { return marks.get(h.id); });
}

Face ConstraintOrdering::split(Face f, node v, node w, node n) {
  bool marked[2];
  uncountShape(f, marked);
  const Face nf = planarMap->splitFace(f, v, w, n);
  ++mapChanges;
  countShape(f, marked);
  if ((v == v1[0] && w == v1[1]) || (v == v1[1] && w == v1[0]))
    baseEdge = edge(); // no longer the only edge joining the base's first two nodes
  touchFace(f.id);
  touchFace(nf.id);
  // The new edge is the newest edge joining v and w (an older one may join them already),
  // looked for around the end of smaller degree.
  const node near = degree(v) <= degree(w) ? v : w, far = near == v ? w : v;
  edge added;
  unsigned joiningCount = 0;
  const auto consider = [&](edge e) {
    if (otherEnd(e, near) == far) {
      ++joiningCount;
      if (!added.isValid() || added < e)
        added = e;
    }
  };
  if (parallelFree) {
    // No loop: the rotation from one edge to far holds each edge of near once.
    edge e = planarMap->firstPlacedEdgeJoining(near, far);
    for (unsigned k = degree(near); k > 0; --k, e = planarMap->succCycleEdge(e, near))
      consider(e);
  } else {
    for (edge e : planarMap->getIncidentEdges(near))
      consider(e);
  }
  if (joiningCount > 1)
    parallelFree = false;
  addedEdges.push_back(added);
  try {
    givenMap->insertEdge(added, planarMap->predCycleEdge(added, planarMap->getEdgeSource(added)),
                         planarMap->predCycleEdge(added, planarMap->getEdgeTarget(added)));
  } catch (const ImpossibleOperation &) {
    // The given map is only told where the edge goes; its own faces stay as they were.
  }
  return nf;
}

// --- set-up -----------------------------------------------------------------------------------------

void ConstraintOrdering::resetTables(const Constraints &givenConstraints, const std::vector<node> &mapNodes) {
  // Node tables over the range of the map's node ids; face tables from 0, growing as faces are
  // split off.
  const unsigned low = planarMap->nodeIdBase();
  const size_t nodeCount = planarMap->nodeIdSpan();
  const size_t faceCount = 2 * static_cast<size_t>(planarMap->nbFaces()) + 16;
  nodeRecords.reset(low, nodeCount);
  left.reset(low, nodeCount, node(), false);
  right.reset(low, nodeCount, node(), false);
  selectableNodes.reset(low, nodeCount, false);
  selectableVisitedNodes.reset(low, nodeCount, false);
  faceRecords.assign(faceCount, FaceRecord());
  selectableFaces.reset(0, faceCount, true);
  selectableVisitedFaces.reset(0, faceCount, true);
  contourCount = markedFaceCount = 0;
  for (StampSet *seen : {&aroundSeen, &updateSeen, &augSeen, &minMarkedSeen, &pathSeen, &seqpSeen})
    seen->reset(low, nodeCount, false);
  recountSeen.reset(0, faceCount, true);
  // The constraints of each node, looked up once rather than at every placement. A few per
  // node (neighbours) are also copied into one vector, read then without the tree walks that
  // jump around memory in the order nodes are placed; the sets a pathway gives (p^2 pairs) are
  // read in place: copying them costs more than it saves. One walk of the table does both; the
  // copy tells which nodes are the map's.
  const size_t limit = 16 * mapNodes.size();
  size_t total = 0;
  constraintNodes.clear();
  // Room for a node's neighbours each, the usual constraints (more grow the vector).
  constraintNodes.reserve(std::min(limit, 2 * static_cast<size_t>(planarMap->nbEdges())));
  for (const auto &entry : givenConstraints) {
    ordering::NodeRecord *r = nodeRecords.find(entry.first.id);
    if (r == nullptr)
      continue;
    r->constraints = &entry.second;
    if (!planarMap->holdsNode(entry.first))
      continue;
    total += entry.second.size();
    if (total <= limit) {
      r->constraintsFrom = static_cast<unsigned>(constraintNodes.size());
      r->constraintsCount = static_cast<unsigned>(entry.second.size());
      // One walk of the tree: a range insert would walk it twice (once to count).
      for (node u : entry.second)
        constraintNodes.push_back(u);
    }
  }
  constraintsCopied = total <= limit;
  if (!constraintsCopied)
    std::vector<node>().swap(constraintNodes);
}

void ConstraintOrdering::init(const Constraints &givenConstraints) {
  init_outerface();
  // The map's nodes, listed once by the copy: the tables below are set up from the same list.
  const std::vector<node> &mapNodes = planarMap->copiedNodes();
  // Every edge placed (the copy holds every edge of the graph), no loop and no two edges
  // joining the same nodes: an edge is found by the first one met around an end.
  parallelFree = !planarMap->hasParallelEdges();
  constraints = &givenConstraints;
  resetTables(givenConstraints, mapNodes);
  // Every node is taken off once, in a set of its own or with others: room for all of them
  // and for as many sets, made once rather than grown while the main loop takes them off.
  partitionNodes.reserve(mapNodes.size());
  partitionEnds.reserve(mapNodes.size());
  queuedSelectableVisited.clear();
  queuedSelectable.clear();
  queuedOnMarked[0].clear();
  queuedOnMarked[1].clear();
  selectableVisitedFaceIds.clear();
  selectableFaceIds.clear();
  deadMarkedFaces = 0;
  augmentable.clear();
  notedBase = Face();
  const auto contourAtStart = faceNodes(outerFace);
  const std::vector<node> &L = *contourAtStart;
  // One pass along the walk: its edge i joins its nodes i and i + 1 (the last edge the last
  // node and the first). No node is queued before the main loop (the records were just made
  // blank): the contour flags are set without asking the queue's indexes, and the contour
  // edges go to the records as linkContour(L[i + 1], L[i], edge i) would write them.
  const size_t n = L.size();
  size_t i = 0;
  planarMap->forFaceEdges(outerFace, [&](edge e) {
    const node a = L[i], b = L[i + 1 < n ? i + 1 : 0];
    if (!contour.get(a.id)) {
      ++contourCount;
      contour.set(a.id, true);
    }
    left.set(a.id, b);
    right.set(b.id, a);
    if (ordering::NodeRecord *r = nodeRecords.find(b.id))
      r->toRight = e;
    if (ordering::NodeRecord *r = nodeRecords.find(a.id))
      r->toLeft = e;
    ++i;
  });
  init_v1(L);
  baseEdge = planarMap->soleEdgeJoining(v1[0], v1[1]);
  ++mapChanges;
  for (size_t i = 0; i + 1 < v1.size(); ++i)
    inBase.set(v1[i].id, true);
  init_seqP();
  init_outv_oute(L);
  init_selectableNodes();
  init_selectableFaces();
  minMarkedFace = MarkedFace{Face(), leftEnd(), rightEnd()};
  existMarkedFace = false;
}

void ConstraintOrdering::init_outerface() {
  // The longest face, the first of them by id.
  const Face longest = planarMap->firstLongestFace();
  if (longest.isValid())
    outerFace = longest;
}

// Inlined: init_v1 calls it once per path, and the contour of a wheel is a path per node.
[[gnu::always_inline]] inline unsigned ConstraintOrdering::pathLengthFrom(const std::vector<node> &L, unsigned i,
                                                                          unsigned &j) {
  // The path runs backwards along L from i: counted, not listed (a long contour holds many
  // short paths, and only the longest is kept).
  const unsigned N = static_cast<unsigned>(L.size());
  unsigned length = 1;
  j = i;
  const auto before = [N](unsigned k) { return k == 0 ? N - 1 : k - 1; };
  for (unsigned k = before(i); k != i; k = before(k)) {
    j = k;
    if (degree(L[k]) == 2) {
      ++length;
      continue;
    }
    if (!(length > 1 && joining(L[k], L[i]).isValid()))
      ++length;
    break;
  }
  return length;
}

void ConstraintOrdering::init_v1(const std::vector<node> &L) {
  const unsigned N = static_cast<unsigned>(L.size());
  unsigned i = 0;
  while (i < N && degree(L[i]) == 2)
    ++i;
  if (i == N) { // a cycle
    v1.clear();
    for (unsigned k = N / 2; k >= 1; --k)
      v1.push_back(L[k]);
    return;
  }
  // The longest path (the first of them), then listed from its start backwards along L.
  unsigned j;
  unsigned bestStart = i, best = pathLengthFrom(L, i, j);
  unsigned count = best;
  while (count < N) {
    unsigned stop;
    const unsigned length = pathLengthFrom(L, j, stop);
    if (length > best) {
      best = length;
      bestStart = j;
    }
    count += length - 1;
    j = (N + j - length + 1) % N;
  }
  v1.clear();
  for (unsigned t = 0; t < best; ++t)
    v1.push_back(L[(bestStart + N - t) % N]);
}

// The contour steps (x, right of x) of the upper contour with both ends on f: x runs over the
// upper contour from the base's left end up to (not including) its right end, that is over the
// contour nodes off the base, and the left end.
[[gnu::hot]] int ConstraintOrdering::seqp(Face f) {
  // Most faces have a few contour nodes: they are kept in a small array and searched there, with
  // no stamp to write per node. A face with more goes the stamped way below.
  constexpr unsigned FEW = 8;
  unsigned few[FEW];
  unsigned held = 0;
  bool many = false;
  const auto holds = [&](unsigned id) {
    for (unsigned i = 0; i < held; ++i)
      if (few[i] == id)
        return true;
    return false;
  };
  planarMap->forFaceNodesWhile(f, [&](node x) {
    if (!contour.get(x.id) || holds(x.id))
      return true;
    if (held == FEW) {
      many = true;
      return false;
    }
    few[held++] = x.id;
    return true;
  });
  if (!many) {
    if (held < 2)
      return 0;
    int count = 0;
    for (unsigned i = 0; i < held; ++i) {
      if (inBase.get(few[i]))
        continue;
      const node r = right.get(few[i]);
      if (r.isValid() && holds(r.id))
        ++count;
    }
    return count;
  }
  // The contour nodes of f, each once, are met in a fresh stamp set; then the steps from one of
  // them (off the base) to a met right neighbour are counted.
  StampSet &met = seqpSeen;
  met.clear();
  seqpNodes.clear();
  planarMap->forFaceNodes(f, [&](node x) {
    if (contour.get(x.id) && met.insert(x))
      seqpNodes.push_back(x);
  });
  const size_t on = seqpNodes.size();
  if (on < 2)
    return 0;
  int count = 0;
  for (size_t i = 0; i < on; ++i) {
    const node x = seqpNodes[i];
    if (inBase.get(x.id))
      continue;
    const node r = right.get(x.id);
    if (r.isValid() && met.count(r))
      ++count;
  }
  return count;
}

// setCounter without the augmentation index: the main loop makes that index afresh from the faces
// around the first contour before reading it, so the set-up's writes need not reach it.
template <class Table>
[[gnu::always_inline]] inline void ConstraintOrdering::setInitialCounter(Table &table, unsigned id, int value) {
  table.set(id, value); // the face's record exists from here on
  if (!std::is_same<Table, SeqPField>::value)
    touchFace(id);
}

void ConstraintOrdering::init_seqP() {
  // Only a face with a contour node has counters other than 0 at first (seqp answers 0 for a face
  // with fewer than two contour nodes): the faces around the contour, each once. The same walk
  // counts each contour node on the faces around it (outv), set up with oute after, and keeps the
  // first two: seqp's count for a face of two contour nodes is read from them. The corners are
  // counted aside and each face's counter is written once: the writes' side effects are sets (the
  // touched faces, and the faces passing the gap test, made afresh when the main loop starts),
  // which the final values alone settle.
  contourFaces.clear();
  // At least the outer face and one face across each contour edge, more where contour nodes
  // have inner edges: room for twice the contour's length, made once rather than grown.
  contourFaces.reserve(2 * static_cast<size_t>(planarMap->nbFacesNodes(outerFace)));
  struct Met {
    unsigned count;
    node first, second;
  };
  std::vector<Met> met(planarMap->faceSlots(), Met{0, node(), node()});
  const auto meet = [&](node x, Face f) {
    Met &m = met[f.id];
    if (m.count == 0) {
      contourFaces.push_back(f);
      m.first = x;
    } else if (m.count == 1) {
      m.second = x;
    }
    ++m.count;
  };
  // Without loops and parallel edges every face of the biconnected map is a cycle: it meets
  // x's rotation once, and the rotations are read as they lie, with no face list kept.
  if (parallelFree)
    planarMap->forFaceNodesFacesAround(outerFace, meet);
  else
    planarMap->forFaceNodes(outerFace, [&](node x) { forFacesAround(x, [&](Face f) { meet(x, f); }); });
  // The contour steps of seqp between the two: from a node off the base to its right neighbour.
  // One pass writes both counters: seqp reads neither, and the seqP writes touch no face, so
  // the faces are touched in the same order as by a pass for each. The records are written in
  // place: resetTables made one for every face of the copy, which nothing has split yet.
  const auto step = [&](node x, node r) { return !inBase.get(x.id) && right.get(x.id) == r ? 1 : 0; };
  if (faceRecords.size() < planarMap->faceSlots())
    faceRecords.resize(planarMap->faceSlots());
  touchedFaces.reserve(touchedFaces.size() + contourFaces.size());
  for (Face f : contourFaces) {
    const Met &m = met[f.id];
    touchFace(f.id);
    FaceRecord &rec = faceRecords[f.id];
    rec.outv += static_cast<int>(m.count);
    if (f == outerFace || m.count < 2)
      continue;
    if (m.first != m.second && m.count == 2)
      rec.seqP = step(m.first, m.second) + step(m.second, m.first);
    else
      rec.seqP = seqp(f);
  }
}

void ConstraintOrdering::init_outv_oute(const std::vector<node> &L) {
  // The contour nodes were counted on their faces by init_seqP. Each contour edge counts on the
  // face along it from its right end: without parallel edges and loops (and the map is
  // biconnected, so the outer walk is a cycle) that is the face across the outer walk's dart,
  // read from the walk in its order; otherwise contourFace finds it.
  if (parallelFree) {
    // Faces of the copy as it was made, each with its record (resetTables, init_seqP).
    planarMap->forFacesAcross(outerFace, [&](unsigned id) {
      touchFace(id);
      ++faceRecords[id].oute;
    });
  } else {
    for (size_t i = 1; i < L.size(); ++i) {
      const Face g = contourFace(L[i], L[i - 1]);
      setInitialCounter(oute, g.id, oute.get(g.id) + 1);
    }
    const Face g = contourFace(L.front(), L.back());
    setInitialCounter(oute, g.id, oute.get(g.id) + 1);
  }
  setInitialCounter(outv, outerFace.id, static_cast<int>(L.size()));
  setInitialCounter(oute, outerFace.id, static_cast<int>(L.size()));
}

void ConstraintOrdering::init_selectableNodes() {
  markedNodeIds.clear();
  markSelectableContour();
}

void ConstraintOrdering::markSelectableContour() {
  // Marks change, the map does not: the contour is walked in place.
  planarMap->forFaceNodes(outerFace, [&](node x) {
    if (degree(x) >= 3 && x != leftEnd() && x != rightEnd() && isSelectable(x))
      markSelectable(x);
  });
}

void ConstraintOrdering::init_selectableFaces() {
  // Only the faces around the first contour (listed by init_seqP, each once) have counters other
  // than 0, so the counter is read first; the faces are still visited in ascending order, the
  // order the marks are written in. A short contour among many faces: its faces are sorted
  // rather than every face's counter read.
  const Face base = baseFace();
  const auto consider = [&](unsigned id) {
    const int ov = outv.get(id);
    if (const Face f(id); ov > 2 && ov == oute.get(id) + 1 && planarMap->isFace(f) && f != base && f != outerFace)
      setFaceMark(selectableFaces, f.id, true);
  };
  if (16 * contourFaces.size() < planarMap->faceSlots()) {
    std::vector<unsigned> ids;
    ids.reserve(contourFaces.size());
    for (Face f : contourFaces)
      ids.push_back(f.id);
    std::sort(ids.begin(), ids.end());
    for (unsigned id : ids)
      consider(id);
    return;
  }
  for (unsigned id = 0; id < planarMap->faceSlots(); ++id)
    consider(id);
}

[[gnu::hot]] bool ConstraintOrdering::isSelectable(node v) {
  if (degree(v) <= 2 || v == leftEnd() || v == rightEnd())
    return false;
  // The base face is looked up at the first separation face, and the contour neighbours and the
  // edges to them at the first one whose counters let the contour close it: most faces around
  // v are neither (and v's record is a cache line). Every look-up only reads.
  node l, r;
  edge vr, vl;
  Face base;
  bool baseKnown = false, looked = false;
  // Nothing changes during the walk: the face records are read in place, and a face past them
  // has all its counters at 0 (no separation face).
  const FaceRecord *const records = faceRecords.data();
  const size_t recordCount = faceRecords.size();
  const unsigned outer = outerFace.id;
  // A face around v that forbids taking it off: marked, or a separation face that is neither
  // beside a contour neighbour (off the edge to it) nor closed by the contour. The walk stops at
  // the first (a hub's rotation is long).
  const auto forbids = [&](Face g) {
    if (g.id == outer || g.id >= recordCount)
      return false;
    const FaceRecord &rec = records[g.id];
    if (rec.marked)
      return true;
    const int ov = rec.outv, oe = rec.oute;
    if (!(ov > 2 || (ov == 2 && oe == 0)))
      return false; // not a separation face
    if (!baseKnown) {
      baseKnown = true;
      base = baseFace();
    }
    const int s = rec.seqP;
    // The base face's counters with the base path counted as one edge.
    const int bv = g == base ? ov - (static_cast<int>(v1.size()) - 2) : ov;
    const int be = g == base ? oe - (static_cast<int>(v1.size()) - 1) : oe;
    if (!(s + 1 == bv && s - be == 1))
      return true;
    if (!looked) {
      looked = true;
      // Without parallel edges the contour edges kept with the links are the only ones.
      const ordering::NodeRecord &record = nodeRecords.get(v.id);
      l = left.get(v.id);
      r = right.get(v.id);
      vr = parallelFree && record.toRight.isValid() ? record.toRight : joining(v, r);
      vl = parallelFree && record.toLeft.isValid() ? record.toLeft : joining(v, l);
    }
    const bool besideR = r.isValid() && !(vr.isValid() && planarMap->containEdge(g, vr)) && planarMap->containNode(g, r);
    const bool besideL = l.isValid() && !(vl.isValid() && planarMap->containEdge(g, vl)) && planarMap->containNode(g, l);
    return !(besideR || besideL);
  };
  return !planarMap->findFaceAroundIf(v, forbids).isValid();
}

unsigned ConstraintOrdering::infFaceSize() const { return contourCount; }

// --- main loop ---------------------------------------------------------------------------------------

void ConstraintOrdering::mainLoop(PluginProgress *progress, int minProgress, int deltaProgress, int maxProgress) {
  notedBase = baseFace();
  augmentable.clear();
  // A face whose counters are all 0 fails the test: the faces around the first contour hold
  // every other.
  for (Face f : contourFaces)
    refreshAugmentable(f.id);
  std::vector<Face>().swap(contourFaces);
  const unsigned n = planarMap->nbNodes();
  unsigned c = n;
  while (true) {
    if (planarMap->nbFaces() < 3 || c < 2)
      break;
    --c;
    const unsigned k = n - c;
    if (progress != nullptr &&
        progress->progress(static_cast<int>(static_cast<unsigned>(minProgress) +
                                            (k * static_cast<unsigned>(deltaProgress)) / n),
                           maxProgress) != OBX_CONTINUE) {
      stopped = true;
      return;
    }
    const Taken taken = takeOffByRules();
    if (taken == Taken::LAST)
      break;
    if (taken == Taken::NOTHING)
      augmentOrDropMarks();
  }
  if (c == 1)
    fail();
}

// The rules of a step. A step tries them in the order below and takes off what the first one
// that applies names: a node (selectAndUpdate on the node) or the contour chain of a face
// (selectAndUpdate on the face). Visited candidates go before unvisited ones, nodes before
// faces, and within each of these classes the queued nodes before the others. A queued node is
// one that the constraints of a node taken off named (constrainedNodes, in the order named,
// each once), still on the contour and not placed; queued nodes are tried in that order. The
// first mark of a table is the first id its container yields (OrderedMarks).
//
// - Queued visited node: the first queued node that selectableVisitedNodes marks goes; the step
//   ends.
// - Visited node: the first mark of selectableVisitedNodes goes. Then, when the map is left
//   with fewer than 3 faces, the main loop ends; when a node went, the step ends.
// - Queued visited face: the first queued node with a face around it that
//   selectableVisitedFaces marks: the first such face around it goes; the step ends.
// - Visited face: the first mark of selectableVisitedFaces goes (tookVisitedFace), and the step
//   goes on with the next rule.
// - Queued node: the first queued node that selectableNodes marks goes; the step ends.
// - Unvisited node: unless a visited face went, the first mark of selectableNodes goes
//   (tookUnvisitedNode), and the step goes on.
// - Queued face: as the queued visited face, with selectableFaces; the step ends. Otherwise the
//   step ends when an unvisited node went.
// - Unvisited face: unless a visited face went, the first mark of selectableFaces goes
//   (tookUnvisitedFace).
// - Augmentation, when none of the rules above took anything off: the first face by id other
//   than the outer face that passes the gap test is cut (augment). The gap test, with S, V and
//   E the face's seqP, outv and oute (for the base face noted when the main loop started, V
//   less the size of v1 minus 2 and E less the size of v1 minus 1: the base path counts as one
//   edge): S + 1 = V, its contour nodes make one run along the upper contour, and D = S - E is
//   2 or more, at least two steps of that run (its gaps) are not edges of the face. The face is
//   cut by D / 2 chords rounded up, and its pieces but one are marked. While a marked face
//   exists, a face whose run does not lie inside the least marked face's stretch of contour
//   (getAugAndNodes) is passed over, and when no face can be cut the marks are dropped
//   (dropMarkedFaces), so that the next step may cut anywhere.
//
// The four rules named queued are the queued rules; the queued visited face and queued face rules
// are the queued face rules. A step may thus take off two sets (a visited face, then a queued node
// or a queued face; or an unvisited node, then a queued face). The main loop allows as many steps
// as the map has nodes less one, steps that augment or take nothing off included: reaching that
// limit is a failure.

[[gnu::hot]] ConstraintOrdering::Taken ConstraintOrdering::takeOffByRules() {
  // Queued visited node.
  node q = firstQueued(true);
  if (q.isValid()) {
    selectAndUpdate(q);
    return Taken::SOME;
  }
  // Visited node.
  node x = firstMarked<node>(selectableVisitedNodes);
  if (x.isValid())
    selectAndUpdate(x);
  if (planarMap->nbFaces() < 3)
    return Taken::LAST;
  if (x.isValid())
    return Taken::SOME;
  // Queued visited face.
  Face g = firstFaceOfQueued(selectableVisitedFaces);
  if (g.isValid()) {
    selectAndUpdate(g);
    return Taken::SOME;
  }
  // Visited face.
  bool tookVisitedFace = false, tookUnvisitedNode = false, tookUnvisitedFace = false;
  g = firstMarked<Face>(selectableVisitedFaces);
  if (g.isValid()) {
    selectAndUpdate(g);
    tookVisitedFace = true;
  }
  // Queued node.
  q = firstQueued(false);
  if (q.isValid()) {
    selectAndUpdate(q);
    return Taken::SOME;
  }
  // Unvisited node.
  if (!tookVisitedFace) {
    x = firstMarked<node>(selectableNodes);
    if (x.isValid()) {
      selectAndUpdate(x);
      tookUnvisitedNode = true;
    }
  }
  // Queued face.
  g = firstFaceOfQueued(selectableFaces);
  if (g.isValid()) {
    selectAndUpdate(g);
    return Taken::SOME;
  }
  if (tookUnvisitedNode)
    return Taken::SOME;
  // Unvisited face.
  if (!tookVisitedFace) {
    g = firstMarked<Face>(selectableFaces);
    if (g.isValid()) {
      selectAndUpdate(g);
      tookUnvisitedFace = true;
    }
  }
  return tookVisitedFace || tookUnvisitedNode || tookUnvisitedFace ? Taken::SOME : Taken::NOTHING;
}

void ConstraintOrdering::augmentOrDropMarks() {
  // Augmentation (the rules above takeOffByRules), on the first face by id that passes the gap
  // test: the index holds every face that passes it, and faces that no longer do.
  const int baseE = static_cast<int>(v1.size()) - 1;
  for (unsigned id = augmentable.first(); id != OrderedIds::NONE; id = augmentable.nextFrom(id + 1)) {
    const Face f(id);
    if (!planarMap->isFace(f) || !passesGapTest(f.id)) {
      augmentable.erase(id);
      continue;
    }
    if (f == outerFace)
      continue;
    const int S = seqP.get(f.id);
    int E = oute.get(f.id);
    if (f == notedBase)
      E -= baseE;
    const int D = S - E;
    const AugAndNodes aug = getAugAndNodes(f);
    if (existMarkedFace && !aug.augmentable)
      continue;
    bool known = true;
    for (const node &y : aug.nodes)
      known = known && y.isValid();
    if (!known)
      continue; // the face's ends were not found on the upper contour
    augment(f, aug.nodes[0], aug.nodes[1], aug.nodes[2], aug.nodes[3], (D + 1) / 2, D % 2 == 0);
    return; // augment changed the index
  }
  if (existMarkedFace)
    dropMarkedFaces();
}

// --- taking a chain off ----------------------------------------------------------------------------------

/// The faces a step recounted, each once, in the order met: the marks are brought up to date on
/// them afterwards.
struct ConstraintOrdering::Recounted {
  std::vector<Face> &faces; ///< the ordering's buffer: one step lists at a time
  ordering::StampSet &seen;
  Recounted(std::vector<Face> &buffer, ordering::StampSet &set) : faces(buffer), seen(set) {
    faces.clear();
    seen.clear();
  }
};

[[gnu::always_inline]] inline void ConstraintOrdering::list(Face g, Recounted &listed) {
  if (listed.seen.insert(g))
    listed.faces.push_back(g);
}

[[gnu::always_inline]] inline void ConstraintOrdering::recount(Face g, Recounted &listed) {
  if (listed.seen.insert(g)) {
    setCounter(seqP, g.id, seqp(g));
    listed.faces.push_back(g);
  }
}

[[gnu::hot]] void ConstraintOrdering::mergeIntoOuter(Face f) {
  // Neither face is touched: the touched faces are read for the inner faces still in the map,
  // and f goes for good (face ids are not given again) into the outer face, which agrees by
  // definition. The outer face is never marked (the marks go to inner faces and the pieces of
  // one): only f's corners leave the counts.
  bool faceMarked[2];
  uncountShape(f, faceMarked);
  planarMap->mergeFaces(outerFace, f);
  ++mapChanges;
  // A live face is in a table's index exactly when the table marks it (setFaceMark keeps both).
  deadMarkedFaces += (faceMarked[0] ? 1 : 0) + (faceMarked[1] ? 1 : 0);
}

[[gnu::hot]] void ConstraintOrdering::selectAndUpdate(Face f) {
  const ChainStart start = findChain(f);
  const node p = start.leftEnd;
  const edge e2 = planarMap->succCycleEdge(start.toFirst.isValid() ? start.toFirst : joining(p, start.first), p);
  const bool wasVisited = visitedFaces.get(f.id);
  forgetFace(f);
  node cur;
  const size_t removedCount = takeChainOff(start.first, cur);
  const bool hitMin = unmarkTakenFace(f);
  // mergeIntoOuter without its upkeep of marks: forgetFace took f's off (its corners left the
  // counts, and no marked face dies).
  planarMap->mergeFaces(outerFace, f);
  ++mapChanges;
  visitChainEnds(p, cur);
  const edge e3 = planarMap->predCycleEdge(e2, p);
  const node t = otherEnd(e3, p);
  updateContourLeftRight(p, t, e3, cur);
  const int removed = static_cast<int>(removedCount);
  Recounted listed(recountedFaces, recountSeen);
  const NewContour gained = countChainContour(p, t, cur, listed);
  const bool alongOneFace = gained.allOne && !(degree(cur) != 2 && degree(p) != 2);
  const node leftOutAround = gained.added == 0 ? listFacesAtJoinedEnds(cur, p, e3, listed) : node();
  // The outer face's counters lose the chain and gain the new contour in one write each: the counts
  // in between only add to them, and no rule reads the outer face's. Both are written bare:
  // augmentation passes over the outer face whether its index holds it or not, and the face agrees
  // with its marks by definition, so being touched tells nothing of it.
  outv.set(outerFace.id, outv.get(outerFace.id) + gained.added - removed);
  oute.set(outerFace.id, oute.get(outerFace.id) + gained.added - removed);
  updateSelectableFaces(listed.faces);
  updateNewSelectableNodes(p, t, e3, cur, listed.faces, alongOneFace, wasVisited, true, leftOutAround);
  if (hitMin)
    minMarkedf();
}

[[gnu::hot]] ConstraintOrdering::ChainStart ConstraintOrdering::findChain(Face f) {
  // The first contour node of degree 2 on f's walk; when the walk starts inside the chain, its
  // left end is found along the contour.
  // The walk stops there: the face may be long.
  // The walk's dart from before to first is an edge joining them: the only one without
  // parallel edges, kept then (and joining looks for none).
  node first, before; // before: the node the walk met last ahead of first, if any
  edge fromBefore, toFirst;
  planarMap->forFaceDartsWhile(f, [&](node x, edge out) {
    if (degree(x) == 2 && contour.get(x.id)) {
      first = x;
      toFirst = fromBefore;
      return false;
    }
    before = x;
    fromBefore = out;
    return true;
  });
  if (first.isValid()) {
    node leftEnd;
    if (before.isValid()) {
      leftEnd = before;
      if (!parallelFree)
        toFirst = edge();
    } else {
      const size_t size = planarMap->nbFacesNodes(f);
      for (unsigned guard = 0; degree(left.get(first.id)) == 2 && guard < size; ++guard)
        first = left.get(first.id);
      leftEnd = left.get(first.id);
      // The contour edge kept with the link (first is placed next: its record is read anyway).
      toFirst = parallelFree ? nodeRecords.get(first.id).toLeft : edge();
    }
    if (first.isValid() && leftEnd.isValid())
      return ChainStart{leftEnd, first, toFirst};
  }
  throw ImpossibleOperation("no chain on the face");
}

[[gnu::hot]] void ConstraintOrdering::forgetFace(Face f) {
  // The face goes into the outer face: no mark, flag or counter of its own is left. It is not
  // touched (mergeIntoOuter tells why): nothing reads the touched faces before it goes.
  // setFaceMark's clear, for a live face that goes: its corners leave the counts, the table
  // and its index drop it, and no dead face is counted.
  for (unsigned t : {1u, 0u}) {
    OrderedMarks &table = t == 1 ? selectableVisitedFaces : selectableFaces;
    if (table.get(f.id)) {
      uncountLater(f, t);
      table.set(f.id, false);
      (t == 1 ? selectableVisitedFaceIds : selectableFaceIds).erase(f.id);
    }
  }
  // The counters go to 0 in place (a face past the records has them at 0 already), and
  // counters of 0 never pass the gap test (seqP + 1 would have to be outv, at most 0).
  if (f.id < faceRecords.size()) {
    FaceRecord &r = faceRecords[f.id];
    r.visited = 0;
    r.outv = r.oute = r.seqP = 0;
  }
}

[[gnu::hot]] size_t ConstraintOrdering::takeChainOff(node first, node &end) {
  // The contour nodes of degree 2 from first rightwards, placed in that order; end is the node
  // after them. They are the next set.
  visitedNodes.set(first.id, false);
  setContour(first.id, false);
  const size_t from = partitionNodes.size();
  partitionNodes.push_back(first);
  place(first, "node2 ", FACE_SIGNATURE);
  node cur = right.get(first.id);
  for (unsigned guard = 0; degree(cur) == 2 && cur != rightEnd() && guard <= planarMap->nbNodes(); ++guard) {
    partitionNodes.push_back(cur);
    place(cur, "n2 ", FACE_SIGNATURE);
    visitedNodes.set(cur.id, false);
    setContour(cur.id, false);
    cur = right.get(cur.id);
  }
  end = cur;
  closeSet();
  return partitionNodes.size() - from;
}

[[gnu::hot]] bool ConstraintOrdering::unmarkTakenFace(Face f) {
  // Answers whether it was the least marked face, whose record must then go.
  if (!markedFaces.get(f.id))
    return false;
  setMarkedFace(f.id, false);
  return f == minMarkedFace.face;
}

[[gnu::hot]] void ConstraintOrdering::visitChainEnds(node p, node end) {
  // The ends are visited; an end left with two edges makes its faces visited too.
  // The outer face's flag is read nowhere (no rule takes it off, and it holds no mark), and
  // it agrees with its marks by definition, so touching it tells nothing: it is left alone.
  // The faces of a node of two edges are the faces of its two darts, read as they come (a
  // face met twice is flagged twice, to the same effect).
  for (node y : {p, end}) {
    visitedNodes.set(y.id, true);
    if (degree(y) == 2)
      forDartFacesAround(y, [&](Face g) {
        if (g != outerFace)
          setVisitedFace(g.id, true);
      });
  }
}

[[gnu::hot]] ConstraintOrdering::NewContour ConstraintOrdering::countChainContour(node p, node t, node end, Recounted &listed) {
  // Each new contour node adds one to the faces around it, each new contour step one to its face;
  // all of them are recounted.
  // The chain's nodes, of two edges each, lay on the face taken off and the outer face only: no
  // other face passed a step that left the contour, and the faces listed are counted from the
  // new steps (countNewSteps).
  NewContour gained;
  node y = p;
  const size_t firstListed = listed.faces.size();
  if (t != end) {
    node x = t;
    for (unsigned guard = 0; x != end && x.isValid() && guard <= planarMap->nbNodes(); ++guard) {
      const unsigned faces = listInnerFacesAround(x, listed, [&](Face g) { countCorner(g); });
      const Face g = contourFace(y, x);
      countStep(g, y, firstListed, listed);
      list(g, listed);
      ++gained.added;
      setCounter(oute, g.id, oute.get(g.id) + 1);
      y = x;
      x = right.get(x.id);
      gained.allOne = gained.allOne && faces == 1;
    }
  }
  const Face g = contourFace(y, end);
  setCounter(oute, g.id, oute.get(g.id) + 1);
  if (t == end) {
    countJoinedStep(g, p, listed);
  } else {
    countStep(g, y, firstListed, listed);
    list(g, listed);
    countNewSteps(firstListed, listed);
  }
  return gained;
}

[[gnu::always_inline]] inline void ConstraintOrdering::countJoinedStep(Face g, node p, Recounted &listed) {
  if (!listed.seen.insert(g))
    return;
  // The chain's nodes, of two edges each, lay on the face taken off and the outer face only:
  // on g the one change of the contour is the new step from p, counted unless p is in the base.
  const int before = seqP.get(g.id);
  const int now = g == outerFace ? seqp(g) : before + (inBase.get(p.id) ? 0 : 1);
  setCounter(seqP, g.id, now);
  listed.faces.push_back(g);
}

[[gnu::hot]] node ConstraintOrdering::listFacesAtJoinedEnds(node end, node p, edge joined, Recounted &listed) {
  // The chain's ends are joined by an edge: the contour step p-end is new on the faces passing
  // both, and no other face around end changes its counters. Those are left out of the list
  // (end is answered) unless one of them needs its marks brought up to date; then every face
  // around end is listed, in its rotation order.
  for (Face h : facesHolding(end, p, joined))
    countJoinedStep(h, p, listed);
  if (!leftOutDisagrees(end, listed.faces) && !leftOutFaceMarked(end, listed.faces))
    return end;
  listed.faces.resize(1);
  for (Face h : facesAround(end))
    if (h != outerFace && h != listed.faces.front()) {
      setCounter(seqP, h.id, seqp(h));
      listed.faces.push_back(h);
    }
  return node();
}

// --- taking a node off -----------------------------------------------------------------------------------

/// The neighbours of a node taken off, in rotation order from its left contour neighbour, the
/// inner faces between them, and the nodes met so far.
struct ConstraintOrdering::Around {
  node left;
  edge toLeft;
  std::vector<node> &B; ///< the ordering's buffers: one node is taken off at a time
  std::vector<Face> &F;
  std::vector<char> &cut; ///< by face of F: cut by a chord (dissolveAround)
  ordering::StampSet &seen;
  Around(std::vector<node> &nodes, std::vector<Face> &faces, std::vector<char> &cuts, ordering::StampSet &set)
      : B(nodes), F(faces), cut(cuts), seen(set) {
    B.clear();
    F.clear();
    seen.clear();
  }
};

[[gnu::hot]] void ConstraintOrdering::selectAndUpdate(node v) {
  takeNodeOff(v);
  Around around = collectAround(v);
  const ContourSpan span = findSpan(v, around);
  uncountOldContour(v, around, span);
  dissolveAround(v, around);
  visitNeighbours(around.B);
  const edge e4 = planarMap->predCycleEdge(joining(span.leftEnd, span.leftStop), span.leftEnd);
  const node t = otherEnd(e4, span.leftEnd);
  updateContourLeftRight(span.leftEnd, t, e4, span.rightEnd);
  Recounted listed(recountedFaces, recountSeen);
  recountSplitFaces(around.F, around.cut, span, listed);
  recount(contourFace(span.leftEnd, t), listed);
  const NewContour gained = countNodeContour(span.leftEnd, t, span.rightEnd, listed);
  // The first is written bare: the second's write tests both (no rule reads the outer face's
  // counters in between), and the face is touched once.
  outv.set(outerFace.id, outv.get(outerFace.id) + gained.added);
  setCounter(oute, outerFace.id, oute.get(outerFace.id) + gained.added + 1);
  const bool alongOneFace = gained.allOne && !(degree(span.leftEnd) != 2 && degree(span.rightEnd) != 2);
  updateSelectableFaces(listed.faces);
  updateNewSelectableNodes(span.leftEnd, t, e4, span.rightEnd, listed.faces, alongOneFace, false, false);
}

[[gnu::hot]] void ConstraintOrdering::takeNodeOff(node v) {
  visitedNodes.set(v.id, false);
  setContour(v.id, false);
  setNodeMark(selectableVisitedNodes, v.id, false);
  setNodeMark(selectableNodes, v.id, false);
  place(v, "node ", NODE_SIGNATURE);
  partitionNodes.push_back(v);
  closeSet();
}

[[gnu::hot]] ConstraintOrdering::Around ConstraintOrdering::collectAround(node v) {
  // Every neighbour becomes visited.
  Around around(aroundNodes, aroundFaces, aroundCut, aroundSeen);
  const node l = left.get(v.id);
  around.left = l;
  around.seen.insert(l);
  // Without parallel edges, the face along the edge from a neighbour to v is the one
  // getFaceContaining finds.
  around.toLeft = joining(l, v);
  around.F.push_back(parallelFree ? planarMap->faceAlong(around.toLeft, l) : faceContaining(l, v));
  around.B.push_back(l);
  visitedNodes.set(l.id, true);
  // The rotation is read dart by dart from the edge to l: each neighbour's face goes in once the
  // next neighbour is known not to be l (the face after the last neighbour is the outer face).
  node pending;
  Face pendingFace;
  planarMap->forRotationAfter(around.toLeft, v, [&](edge, node u, Face fromU) {
    if (u == l)
      return false;
    if (pending.isValid())
      around.F.push_back(parallelFree ? pendingFace : faceContaining(pending, v));
    visitedNodes.set(u.id, true);
    around.B.push_back(u);
    around.seen.insert(u);
    pending = u;
    pendingFace = fromU;
    return true;
  });
  if (around.B.size() != around.F.size() + 1)
    throw ImpossibleOperation("the faces around the node do not alternate with its neighbours");
  return around;
}

[[gnu::hot]] ConstraintOrdering::ContourSpan ConstraintOrdering::findSpan(node v, const Around &around) {
  // The stretch of contour the faces around v reach: rightwards from the last neighbour and
  // leftwards from the left one while the contour stays on those faces.
  // Without loops or parallel edges, a face of three corners around v is v and the two
  // neighbours it lies between, and every neighbour lies on a face around v: a node is on one of
  // them when it is v or a neighbour (around.seen holds the neighbours). Only the longer faces
  // are asked (a triangulation has none).
  auto sortedLease = faceScratch.take();
  std::vector<Face> &sortedF = *sortedLease;
  sortedF.assign(around.F.begin(), around.F.end());
  if (parallelFree) {
    size_t kept = 0;
    for (size_t i = 0; i < sortedF.size(); ++i)
      if (planarMap->nbFacesNodes(sortedF[i]) != 3)
        sortedF[kept++] = sortedF[i];
    sortedF.resize(kept);
  }
  std::sort(sortedF.begin(), sortedF.end());
  const auto onF = [&](node y) {
    if (parallelFree && (y == v || around.seen.count(y)))
      return true;
    if (sortedF.empty())
      return false;
    // From the side of fewer faces: the faces around v, or y's rotation (walked in place).
    if (sortedF.size() < degree(y)) {
      for (Face g : sortedF)
        if (planarMap->containNode(g, y))
          return true;
      return false;
    }
    return planarMap
        ->findFaceAroundIf(y, [&](Face g) { return std::binary_search(sortedF.begin(), sortedF.end(), g); })
        .isValid();
  };
  const unsigned limit = planarMap->nbNodes();
  ContourSpan span;
  node x = around.B.back();
  for (unsigned guard = 0; guard <= limit; ++guard) {
    const node y = right.get(x.id);
    if (!y.isValid() || y == v1[1] || !onF(y))
      break;
    x = y;
  }
  span.rightEnd = x;
  const node secondLast = v1[v1.size() - 2];
  x = around.left;
  span.leftEnd = v;
  for (unsigned guard = 0; x != secondLast && x != span.rightEnd && guard <= limit; ++guard) {
    span.leftEnd = x;
    x = left.get(x.id);
    if (!x.isValid() || !onF(x))
      break;
  }
  span.leftStop = x;
  return span;
}

[[gnu::hot]] void ConstraintOrdering::uncountOldContour(node v, const Around &around, const ContourSpan &span) {
  // The contour nodes strictly inside the span leave the contour of every face around them. The
  // outer face, around each of them, is written once at the end: the augmentation index needs the
  // test with the counters final only (it drops the faces that fail it when it reads).
  const unsigned limit = planarMap->nbNodes();
  int onOuter = 0, nodesOff = 0;
  const auto uncount = [&](Face g) {
    if (g == outerFace)
      ++onOuter;
    else
      setCounter(outv, g.id, outv.get(g.id) - 1);
  };
  // Without loops or parallel edges the faces around v are those of around.F, and the one along
  // the edge from v to its left neighbour. Each face of around.F goes into the outer face or,
  // cut by a chord, has its counters written afresh (recountSplitFaces): only that last face and
  // the outer face are counted.
  const auto uncountAroundV = [&] {
    const std::vector<Face> &F = around.F;
    const Face toLeft = planarMap->faceAlong(around.toLeft, v);
    const bool leftInF = std::find(F.begin(), F.end(), toLeft) != F.end();
    if (toLeft == outerFace || std::find(F.begin(), F.end(), outerFace) != F.end())
      ++onOuter;
    if (toLeft != outerFace && !leftInF)
      uncount(toLeft);
  };
  node z = right.get(span.leftEnd.id);
  for (unsigned guard = 0; z != span.rightEnd && z.isValid() && guard <= limit; ++guard) {
    if (z == v && parallelFree)
      uncountAroundV();
    else
      forFacesAround(z, uncount);
    ++nodesOff;
    z = right.get(z.id);
  }
  if (onOuter != 0)
    setCounter(outv, outerFace.id, outv.get(outerFace.id) - onOuter);
  setCounter(oute, outerFace.id, oute.get(outerFace.id) - (nodesOff + 1));
}

[[gnu::hot]] void ConstraintOrdering::dissolveAround(node v, Around &around) {
  // Each face around v goes into the outer face. Its walk from one neighbour to the next is
  // followed; where it meets the contour or a node met before, a chord is added first and the
  // part beyond it stays an inner face (answered as split).
  const std::vector<node> &B = around.B;
  const std::vector<Face> &F = around.F;
  const unsigned limit = planarMap->nbNodes();
  // The walk steps from cw to w along ew, the edge before the one cw was reached by.
  edge ew = around.toLeft;
  node w = around.left;
  planarMap->predStep(ew, w);
  node cw = around.left;
  std::vector<char> &cutByChord = around.cut;
  cutByChord.resize(F.size());
  std::fill(cutByChord.begin(), cutByChord.end(), 0);
  for (size_t i = 0; i < F.size(); ++i) {
    for (unsigned guard = 0; w != B[i + 1] && guard <= 2 * limit; ++guard) {
      if (!around.seen.count(w) && !contour.get(w.id)) {
        around.seen.insert(w);
        cw = w;
        planarMap->predStep(ew, w);
      } else {
        const Face nf = split(F[i], cw, B[i + 1], w);
        mergeIntoOuter(nf);
        w = B[i + 1];
        ew = joining(cw, w);
        cutByChord[i] = 1;
      }
    }
    if (!cutByChord[i])
      mergeIntoOuter(F[i]);
    cw = w;
    planarMap->predStep(ew, w);
    if (w == v) {
      w = cw;
      planarMap->predStep(ew, w);
    }
  }
}

[[gnu::hot]] void ConstraintOrdering::visitNeighbours(const std::vector<node> &B) {
  // A neighbour left with two edges makes its inner faces visited.
  for (node b : B)
    if (degree(b) == 2)
      forFacesAround(b, [&](Face g) {
        if (g != outerFace)
          setVisitedFace(g.id, true);
      });
}

[[gnu::hot]] void ConstraintOrdering::recountSplitFaces(const std::vector<Face> &F, const std::vector<char> &wasSplit,
                                           const ContourSpan &span, Recounted &listed) {
  // The inner parts left by the chords are counted afresh: the base's share, then the span's
  // ends they pass.
  const Face base = baseFace();
  for (size_t i = 0; i < F.size(); ++i) {
    if (!wasSplit[i])
      continue;
    const Face g = F[i];
    setCounter(outv, g.id, 0);
    setCounter(oute, g.id, 0);
    recount(g, listed);
    if (g == base) {
      setCounter(outv, g.id, static_cast<int>(v1.size()) - 2);
      setCounter(oute, g.id, static_cast<int>(v1.size()) - 1);
    }
    setCounter(outv, g.id,
               outv.get(g.id) + (planarMap->containNode(g, span.leftEnd) ? 1 : 0) +
                   (planarMap->containNode(g, span.rightEnd) ? 1 : 0));
  }
}

[[gnu::always_inline]] inline void ConstraintOrdering::countStep(Face g, node a, size_t from, const Recounted &listed) {
  if (!parallelFree || g == outerFace || inBase.get(a.id) || planarMap->nbFacesNodes(g) != 3)
    return;
  const auto before = listed.faces.begin() + static_cast<std::ptrdiff_t>(from);
  if (std::find(listed.faces.begin(), before, g) == before)
    seqP.set(g.id, seqP.get(g.id) + 1);
}

[[gnu::always_inline]] inline void ConstraintOrdering::countCorner(Face h) {
  touchFace(h.id); // makes the record
  ++faceRecords[h.id].outv;
}

template <class Fn> unsigned ConstraintOrdering::listInnerFacesAround(node z, Recounted &listed, Fn fn) {
  unsigned faces = 0;
  if (degree(z) > ordering::FlatMap::FEW_FACES) {
    forFacesAround(z, [&](Face h) {
      if (h == outerFace)
        return;
      ++faces;
      list(h, listed);
      fn(h);
    });
    return faces;
  }
  // The rotation is walked dart by dart. A face new to the step's list is new around z too:
  // only a face listed before is searched among those met around z (a face may pass z twice).
  unsigned met[ordering::FlatMap::FEW_FACES];
  forDartFacesAround(z, [&](Face h) {
    if (h == outerFace)
      return;
    if (listed.seen.insert(h)) {
      listed.faces.push_back(h);
    } else {
      for (unsigned i = 0; i < faces; ++i)
        if (met[i] == h.id)
          return;
    }
    met[faces++] = h.id;
    fn(h);
  });
  return faces;
}

[[gnu::hot]] void ConstraintOrdering::countNewSteps(size_t from, Recounted &listed) {
  // The faces listed from `from` on passed no step that left the contour: a triangle holds its
  // count already (countStep), another face is walked. The counts are written once the other
  // counters are: nothing reads them in between, and augmentation drops the faces that fail the
  // test when it reads its index, so that a face needs the test only with its counters final.
  for (size_t i = from; i < listed.faces.size(); ++i) {
    const Face h = listed.faces[i];
    const bool gained = parallelFree && planarMap->nbFacesNodes(h) == 3;
    setCounter(seqP, h.id, gained ? seqP.get(h.id) : seqp(h));
  }
  // The faces listed before may have gained contour nodes since their count.
  for (size_t i = 0; i < from; ++i)
    refreshAugmentable(listed.faces[i].id);
}

[[gnu::hot]] ConstraintOrdering::NewContour ConstraintOrdering::countNodeContour(node from, node t, node end, Recounted &listed) {
  // As countChainContour, each step's face first. The faces that held a step leaving the
  // contour went into the outer face or were cut (their pieces are listed before): the faces
  // listed here are counted from the new steps (countNewSteps).
  NewContour gained;
  const size_t firstListed = listed.faces.size();
  node uu = from, z = t;
  if (t != end) {
    for (unsigned guard = 0; z != end && z.isValid() && guard <= planarMap->nbNodes(); ++guard) {
      const Face g = contourFace(uu, z);
      setCounter(oute, g.id, oute.get(g.id) + 1);
      countStep(g, uu, firstListed, listed);
      ++gained.added;
      const unsigned faces = listInnerFacesAround(z, listed, [&](Face h) { countCorner(h); });
      uu = z;
      z = right.get(z.id);
      gained.allOne = gained.allOne && faces == 1;
    }
  }
  const Face g = contourFace(uu, end);
  setCounter(oute, g.id, oute.get(g.id) + 1);
  countStep(g, uu, firstListed, listed);
  list(g, listed);
  countNewSteps(firstListed, listed);
  return gained;
}

// --- contour upkeep ----------------------------------------------------------------------------------

[[gnu::hot]] void ConstraintOrdering::updateContourLeftRight(node a, node p, edge e, node b) {
  // The new contour follows the edge before the one each node was reached by, one step of the
  // copy's walk at a time.
  const unsigned limit = planarMap->nbNodes();
  for (unsigned guard = 0; p != b && guard <= limit; ++guard) {
    setContour(p.id, true);
    right.set(a.id, p);
    left.set(p.id, a);
    linkContour(a, p, e);
    a = p;
    planarMap->predStep(e, p);
  }
  if (p != b)
    throw ImpossibleOperation("the new contour does not reach its end");
  right.set(a.id, p);
  left.set(p.id, a);
  linkContour(a, p, e);
}

[[gnu::always_inline]] inline void ConstraintOrdering::linkContour(node a, node b, edge e) {
  if (ordering::NodeRecord *r = nodeRecords.find(a.id))
    r->toRight = e;
  if (ordering::NodeRecord *r = nodeRecords.find(b.id))
    r->toLeft = e;
}

[[gnu::hot]] void ConstraintOrdering::updateSelectableFaces(const std::vector<Face> &faces) {
  const Face base = baseFace();
  for (Face f : faces) {
    if (f == base || f == outerFace || f.id >= faceRecords.size())
      continue; // a face past the records has counters at 0
    // The counters and the flag are read from the record at once (the writes below may move it).
    const FaceRecord rec = faceRecords[f.id];
    if (rec.outv <= 2)
      continue;
    const bool ready = rec.outv == rec.oute + 1;
    if (!rec.visited) {
      if (ready)
        setFaceMark(selectableFaces, f.id, true);
      else
        clearFaceMark(selectableFaces, f.id);
    } else if (ready) {
      setFaceMark(selectableVisitedFaces, f.id, true);
    } else {
      clearFaceMark(selectableVisitedFaces, f.id);
      clearFaceMark(selectableFaces, f.id);
    }
  }
}

[[gnu::hot]] void ConstraintOrdering::updateNewSelectableNodes(node a, node b, edge, node c, const std::vector<Face> &givenFaces,
                                                  bool alongOneFace, bool takenFaceVisited, bool chainTaken,
                                                  node leftOutAround) {
  StampSet &seen = updateSeen;
  seen.clear();
  node last;
  // Clearing a mark the node does not hold writes nothing: a node in neither table (most of
  // them) is answered by markedNodeIds in one read, where the tables take one each. The two
  // clears keep the order each place below always wrote them in.
  const auto unmarkVisitedFirst = [&](node x) {
    if (markedNodeIds.contains(x.id)) {
      setNodeMark(selectableVisitedNodes, x.id, false);
      setNodeMark(selectableNodes, x.id, false);
    }
  };
  const auto unmarkVisitedLast = [&](node x) {
    if (markedNodeIds.contains(x.id)) {
      setNodeMark(selectableNodes, x.id, false);
      setNodeMark(selectableVisitedNodes, x.id, false);
    }
  };
  // The test reads the map, the face records and the contour, none of which changes here (only
  // node marks do): c's answer, asked once after the new contour, is kept for the walks that
  // meet c again.
  bool cSelectable = false;
  const auto selectable = [&](node x) { return x == c ? cSelectable : isSelectable(x); };
  auto mark = [&](node x) {
    if (degree(x) > 2 && selectable(x))
      markSelectable(x);
    else
      unmarkVisitedFirst(x);
  };
  // The new contour from a up to c is marked afresh (the walk stops before c).
  const unsigned limit = planarMap->nbNodes();
  node x = a;
  for (unsigned guard = 0; x != c && x.isValid() && guard <= limit; ++guard) {
    last = x;
    mark(x);
    seen.insert(x);
    x = x == a ? b : right.get(x.id);
  }
  // Its right end c can only be a visited candidate.
  cSelectable = degree(c) > 2 && isSelectable(c);
  if (cSelectable)
    setNodeMark(selectableVisitedNodes, c.id, true);
  else
    unmarkVisitedFirst(c);
  // When every new contour node lies on one inner face, the contour nodes of the face before c
  // are marked afresh too.
  if (alongOneFace) {
    if (!last.isValid())
      last = a;
    // Marks change, the map does not: the face is walked in place.
    planarMap->forFaceNodes(contourFace(last, c), [&](node u) {
      if (seen.insert(u) && contour.get(u.id))
        mark(u);
    });
  }
  // The faces around leftOutAround that the caller left out hold no mark: they would change
  // nothing below. When one does, every face around it is listed as the caller would have.
  std::vector<Face> allFaces;
  bool dropLast = alongOneFace;
  if (leftOutAround.isValid()) {
    bool listAll = leftOutNodeMarked(leftOutAround, givenFaces);
    if (!listAll && alongOneFace) {
      // The face dropped below is the last of the full list: the face met last around the node.
      const Face first = givenFaces.front();
      const Face last = planarMap->findFaceAroundIf(
          leftOutAround, [&](Face h) { return h != outerFace && h != first; }, true);
      // Without loops or parallel edges the three corners of a triangle are three nodes: one
      // corner at most is the node's, told without a walk.
      const bool triangle = last.isValid() && parallelFree && planarMap->nbFacesNodes(last) == 3;
      if (last.isValid() && !triangle && planarMap->nbCorners(last, leftOutAround) > 1)
        listAll = true;
      else if (last.isValid() && std::find(givenFaces.begin(), givenFaces.end(), last) == givenFaces.end())
        dropLast = false;
      else if (last.isValid() && givenFaces.back() != last)
        listAll = true;
    }
    if (listAll) {
      allFaces.push_back(givenFaces.front());
      for (Face h : facesAround(leftOutAround))
        if (h != outerFace && h != givenFaces.front())
          allFaces.push_back(h);
      dropLast = alongOneFace;
    }
  }
  const std::vector<Face> &faces = allFaces.empty() ? givenFaces : allFaces;
  const size_t count = faces.size() - (dropLast && !faces.empty() ? 1 : 0);
  // The walks below only clear marks, so a node met without one keeps none: only marked nodes
  // need to be noted as met, and once no node holds a mark the rest of the walk would change
  // nothing and is left out.
  const auto marksLeft = [&] { return markedNodeIds.size() != 0; };
  // A marked node met for the first time whose mark no longer holds loses it.
  // Marks are left when a walk starts, and only a clear can leave none.
  const auto dropIfStale = [&](node u) {
    if (markedNodeIds.contains(u.id) && seen.insert(u) && !selectable(u)) {
      unmarkVisitedLast(u);
      return marksLeft();
    }
    return true;
  };
  // The nodes of the listed faces: a face marked selectable unmarks its nodes, and a node whose
  // mark no longer holds loses it.
  if (!chainTaken || takenFaceVisited) {
    for (size_t i = 0; i < count && marksLeft(); ++i) {
      const Face f = faces[i];
      const bool faceMarked = selectableFaces.get(f.id) || selectableVisitedFaces.get(f.id);
      if (!faceMarked) {
        planarMap->forFaceNodesWhile(f, dropIfStale);
        continue;
      }
      planarMap->forFaceNodesWhile(f, [&](node u) {
        unmarkVisitedLast(u);
        return marksLeft();
      });
    }
  } else {
    // A chain taken off a face that was not visited. The faces listed gained contour nodes, so
    // one of them may have become a separation face of a node marked earlier, beside the new
    // stretch of contour but off it: such a mark no longer holds and goes (taking that node off
    // could leave a neighbour hanging by one edge, after which nothing can be taken off).
    for (size_t i = 0; i < faces.size() && marksLeft(); ++i)
      planarMap->forFaceNodesWhile(faces[i], dropIfStale);
  }
}

// --- augmentation ------------------------------------------------------------------------------------------

ConstraintOrdering::AugAndNodes ConstraintOrdering::getAugAndNodes(Face f) {
  AugAndNodes answer;
  // The marked face's ends are taken as they are now: removals inside its span bring more of
  // its boundary onto the contour, and the ends recorded when it was marked would shut that
  // part out.
  if (existMarkedFace && minMarkedFace.face.isValid())
    setMinMarkedFace(minMarkedFace.face);
  const node leftLimit = existMarkedFace ? minMarkedFace.leftEnd : leftEnd();
  const node rightLimit = existMarkedFace ? minMarkedFace.rightEnd : rightEnd();
  StampSet &onF = augSeen;
  onF.clear();
  planarMap->forFaceNodes(f, [&](node y) { onF.insert(y); });
  bool found = false, startsInside = false, passed = false, outside = false;
  unsigned smallest = infFaceSize(), largest = 0, position = 0;
  node pr = v1[v1.size() - 2];
  node x = leftEnd();
  for (unsigned guard = 0; guard <= planarMap->nbNodes(); ++guard, ++position) {
    if (x == leftLimit && !found)
      startsInside = true;
    if (onF.count(x)) {
      found = true;
      if (position < smallest) {
        smallest = position;
        answer.nodes[0] = pr;
        answer.nodes[1] = x;
      }
      if (position > largest) {
        largest = position;
        answer.nodes[2] = pr;
        answer.nodes[3] = x;
        if (passed) {
          outside = true;
          break;
        }
      }
    }
    if (x == rightLimit)
      passed = true;
    if (x == rightEnd())
      break;
    pr = x;
    x = right.get(x.id);
    if (!x.isValid())
      break;
  }
  answer.augmentable = startsInside && !outside;
  return answer;
}

/// Two walkers along the contour inside the face being cut, from its left end rightwards (L) and
/// from its right end leftwards (R), with what they counted since the last cut: contour nodes
/// (v), contour steps (c), whether a visited node of degree 2 was passed, and the node after the
/// left walker's last stretch.
struct ConstraintOrdering::Cutting {
  edge eL, eR;
  node uL, wL, uR, wR;
  int vL = 1, vR = 1, cL = 0, cR = 0;
  bool visited = false;
  node lastNode;
  unsigned limit = 0;
};

void ConstraintOrdering::augment(Face f, node a, node b, node c, node d, int half, bool even) {
  Cutting cut = walkersInside(a, b, c, d);
  const int cuts = even ? half : half - 1;
  const bool isBase = f == baseFace();
  std::vector<Face> items;
  for (int i = 0; i < cuts; ++i)
    f = cutCountedPiece(f, cut, items);
  if (!even)
    cutLastTwoPieces(f, cut, items);
  else
    countLastPiece(f, cut, items);
  if (isBase) {
    setCounter(outv, items[0].id, outv.get(items[0].id) + static_cast<int>(v1.size()) - 2);
    setCounter(oute, items[0].id, oute.get(items[0].id) + static_cast<int>(v1.size()) - 1);
  }
  // The pieces hold other contour steps than the face they were cut from: their seqP is counted
  // again, as after a removal, or the selectability tests below and augmentation read the old
  // face's.
  for (Face g : items)
    setCounter(seqP, g.id, seqp(g));
  markPieces(items, even, cut);
  offerAfterCut(items, even, cut);
}

ConstraintOrdering::Cutting ConstraintOrdering::walkersInside(node a, node b, node c, node d) {
  Cutting cut;
  cut.eL = planarMap->predCycleEdge(joining(a, b), b);
  cut.uL = b;
  cut.wL = otherEnd(cut.eL, b);
  cut.eR = joining(c, d);
  cut.uR = d;
  cut.wR = c;
  cut.limit = 2 * planarMap->nbNodes() + 2;
  return cut;
}

void ConstraintOrdering::stepLeftWalker(Cutting &cut) {
  cut.eL = planarMap->predCycleEdge(cut.eL, cut.wL);
  cut.uL = cut.wL;
  cut.wL = otherEnd(cut.eL, cut.uL);
}

void ConstraintOrdering::stepRightWalker(Cutting &cut) {
  cut.uR = cut.wR;
  cut.eR = planarMap->succCycleEdge(cut.eR, cut.uR);
  cut.wR = otherEnd(cut.eR, cut.uR);
}

void ConstraintOrdering::noteVisited(Cutting &cut, node y) {
  if (degree(y) == 2 && visitedNodes.get(y.id))
    cut.visited = true;
}

Face ConstraintOrdering::cutCountedPiece(Face f, Cutting &cut, std::vector<Face> &items) {
  // Both walkers run to the end of f's stretch of contour on their side, counting; a chord
  // between the furthest nodes they reach cuts f, whose part they walked keeps its id and the
  // counts. Answers the rest, where the walkers go on.
  for (unsigned guard = 0; planarMap->containEdge(f, cut.eL) && guard <= cut.limit; ++guard) {
    ++cut.cL;
    ++cut.vL;
    noteVisited(cut, cut.uL);
    stepLeftWalker(cut);
  }
  cut.lastNode = cut.wL;
  const node p = getLastOfP(f, cut.uL, node(), cut.eL);
  for (unsigned guard = 0; planarMap->containEdge(f, cut.eR) && guard <= cut.limit; ++guard) {
    ++cut.vR;
    ++cut.cR;
    noteVisited(cut, cut.uR);
    stepRightWalker(cut);
  }
  const node q = getLastOfQ(f, cut.uR, node(), cut.eR);
  const Face nf = split(f, p, q, cut.uL);
  items.push_back(f);
  if (cut.visited)
    setVisitedFace(f.id, true);
  setCounter(oute, f.id, cut.cR + cut.cL);
  setCounter(outv, f.id, cut.vR + cut.vL);
  stepLeftWalker(cut);
  stepRightWalker(cut);
  cut.vL = cut.vR = 1;
  cut.cL = cut.cR = 0;
  cut.visited = false;
  return nf;
}

void ConstraintOrdering::cutLastTwoPieces(Face f, Cutting &cut, std::vector<Face> &items) {
  // An odd count: one more chord, both pieces counted from their own walks.
  for (unsigned guard = 0; planarMap->containEdge(f, cut.eL) && guard <= cut.limit; ++guard)
    stepLeftWalker(cut);
  cut.lastNode = cut.uL;
  const node p = getLastOfP(f, cut.wL, node(), cut.eL);
  for (unsigned guard = 0; planarMap->containEdge(f, cut.eR) && guard <= cut.limit; ++guard)
    stepRightWalker(cut);
  const node q = getLastOfQ(f, cut.uR, node(), cut.eR);
  const Face nf = split(f, p, q, cut.uL);
  items.push_back(f);
  items.push_back(nf);
  updateOutAndVisitedFaces(f);
  updateOutAndVisitedFaces(nf);
}

void ConstraintOrdering::countLastPiece(Face f, Cutting &cut, std::vector<Face> &items) {
  // An even count: the rest of f is the last piece, counted along the contour up to the right
  // walker.
  items.push_back(f);
  for (unsigned guard = 0; cut.uL != cut.uR && cut.uL.isValid() && guard <= cut.limit; ++guard) {
    ++cut.vL;
    ++cut.cL;
    noteVisited(cut, cut.uL);
    cut.uL = cut.wL;
    cut.wL = right.get(cut.wL.id);
  }
  setVisitedFace(f.id, cut.visited);
  setCounter(oute, f.id, cut.cL);
  setCounter(outv, f.id, cut.vL);
}

void ConstraintOrdering::markPieces(const std::vector<Face> &items, bool even, const Cutting &cut) {
  // Every piece but one is marked, so that the next steps take off the unmarked one (the middle
  // piece when the last one still blocks, else the last) and the least marked face is recorded.
  const size_t m = items.size();
  if (m < 2)
    return;
  const bool lastPieceBlocks = !even || !((cut.vL == 2 && cut.cL == 1) || (cut.vL == 1 && cut.cL == 0));
  if (lastPieceBlocks) {
    for (size_t i = 0; i < m; ++i)
      if (i != m - 2)
        setMarkedFace(items[i].id, true);
    setMinMarkedFace(items[m - 1]);
  } else {
    for (size_t i = 0; i + 1 < m; ++i)
      setMarkedFace(items[i].id, true);
    setMinMarkedFace(items[m - 2]);
  }
}

void ConstraintOrdering::offerAfterCut(const std::vector<Face> &items, bool even, const Cutting &cut) {
  // The node or face the cut makes ready to be taken off.
  const size_t m = items.size();
  const auto candidate = [&](node y, bool test) {
    if (y.isValid() && (!test || isSelectable(y)))
      markSelectable(y);
  };
  if (!even && m >= 2 && cut.lastNode.isValid() && !isSelectable(cut.lastNode)) {
    // lastNode fails the selectability test (on a real network, taking it off left a contour
    // neighbour with a single edge and the run stopped at its step limit): the unmarked middle
    // piece, whose contour chain ends at lastNode, is offered instead.
    markSelectable(items[m - 2]);
  } else if (!even) {
    candidate(cut.lastNode, false);
  } else if (cut.vL == 2 && cut.cL == 1) {
    candidate(cut.wL, true);
    candidate(cut.uL, true);
  } else {
    const Face g = items.back();
    if (outv.get(g.id) < 2)
      candidate(cut.lastNode, false);
    else
      markSelectable(g);
  }
}

// The furthest node reached along f's boundary from p before a node that would close a cycle
// with the path walked so far.
node ConstraintOrdering::getLastOfP(Face f, node p, node, edge e) { return lastOfContourPath(f, p, e, false); }

node ConstraintOrdering::getLastOfQ(Face f, node p, node, edge e) { return lastOfContourPath(f, p, e, true); }

node ConstraintOrdering::lastOfContourPath(Face f, node p, edge e, bool successorFirst) {
  // The path leaves p by the first edge of f met turning one way around p, then turns the other
  // way at every node, until it would close on itself.
  const auto turnAtP = [&](edge a, node v) {
    return successorFirst ? planarMap->succCycleEdge(a, v) : planarMap->predCycleEdge(a, v);
  };
  const auto turnAlong = [&](edge a, node v) {
    return successorFirst ? planarMap->predCycleEdge(a, v) : planarMap->succCycleEdge(a, v);
  };
  const unsigned deg = degree(p);
  e = turnAtP(e, p);
  for (unsigned guard = 0; !planarMap->containEdge(f, e) && guard <= deg; ++guard)
    e = turnAtP(e, p);
  std::vector<node> path{p};
  StampSet &onPath = pathSeen;
  onPath.clear();
  onPath.insert(p);
  node y = otherEnd(e, p);
  const unsigned limit = planarMap->nbFacesNodes(f);
  for (unsigned guard = 0; guard <= limit; ++guard) {
    bool closes = false;
    if (parallelFree) {
      // No loop: the rotation from the edge that reached y holds each of its edges once.
      edge a = e;
      for (unsigned k = degree(y); k > 0; --k, a = planarMap->succCycleEdge(a, y)) {
        const node z = otherEnd(a, y);
        if (z != path.back() && onPath.count(z)) {
          closes = true;
          break;
        }
      }
    } else {
      for (edge a : planarMap->getIncidentEdges(y)) {
        const node z = otherEnd(a, y);
        if (z != path.back() && onPath.count(z)) {
          closes = true;
          break;
        }
      }
    }
    if (closes || onPath.count(y))
      break;
    path.push_back(y);
    onPath.insert(y);
    const node x = y;
    e = turnAlong(e, x);
    y = otherEnd(e, x);
  }
  return path.back();
}

void ConstraintOrdering::updateOutAndVisitedFaces(Face f) {
  const auto fn = faceNodes(f);
  int ov = 0, oe = 0;
  bool visited = false;
  for (size_t i = 0; i < fn.size(); ++i) {
    const node x = fn[i], y = fn[(i + 1) % fn.size()];
    if (!contour.get(x.id))
      continue;
    ++ov;
    if (contour.get(y.id))
      ++oe;
    if (visitedNodes.get(x.id) && degree(x) == 2)
      visited = true;
  }
  setCounter(outv, f.id, ov);
  setCounter(oute, f.id, oe);
  setVisitedFace(f.id, visited);
}

void ConstraintOrdering::dropMarkedFaces() {
  markedFaces.fill(0);
  markedFaceCount = 0;
  minMarkedf();
  // The marks kept the nodes of the marked faces from being selectable: test them again. (The
  // tables are not cleared as at set-up: clearing would change the order they yield marks in.)
  markSelectableContour();
}

void ConstraintOrdering::setMinMarkedFace(Face f) {
  existMarkedFace = true;
  StampSet &onF = minMarkedSeen;
  onF.clear();
  planarMap->forFaceNodes(f, [&](node y) { onF.insert(y); });
  node first, lastAbove0;
  unsigned position = 0;
  node x = leftEnd();
  for (unsigned guard = 0; x.isValid() && guard <= planarMap->nbNodes(); ++guard, ++position) {
    if (onF.count(x)) {
      if (!first.isValid())
        first = x;
      if (position > 0)
        lastAbove0 = x;
    }
    if (x == rightEnd())
      break;
    x = right.get(x.id);
  }
  minMarkedFace = MarkedFace{f, first, lastAbove0};
}

void ConstraintOrdering::minMarkedf() {
  minMarkedFace = MarkedFace{Face(), leftEnd(), rightEnd()};
  if (markedFaceCount == 0)
    existMarkedFace = false;
}
