// The constrained ordering's bookkeeping beside its marks and counters: the indexes that hand a
// step the first queued candidate and the faces augmentation may cut without a scan, the
// touched faces and the tests of the faces a step left out, placing a node and queuing its
// constraints, and the map queries and the face split every part shares.
#include "ConstraintOrdering.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <set>
#include <vector>

#include <ombrix/ImpossibleOperation.h>
#include <ombrix/PlanarConMap.h>

#include "OrderingInline.h"

using namespace obx;

// --- map queries, splits and placing -------------------------------------------------------------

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

void ConstraintOrdering::markSelectable(Face f) {
  setFaceMark(visitedFaces.get(f.id) ? selectableVisitedFaces : selectableFaces, f.id, true);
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
