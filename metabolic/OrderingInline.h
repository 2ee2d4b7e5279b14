#ifndef OBX_METABOLIC_ORDERINGINLINE_H
#define OBX_METABOLIC_ORDERINGINLINE_H
// The constrained ordering's small helpers, which every part of it inlines: the map queries a
// step asks per node or per face, and the setters every change of a mark or a counter goes
// through. Internal to the ordering: included by its source files only.
#include <type_traits>

#include <ombrix/Edge.h>
#include <ombrix/Face.h>
#include <ombrix/Node.h>

#include "ConstraintOrdering.h"

// The small helpers are marked to be inlined: the walks of every step call them per node or per
// face, and GCC called them out of line, which cost more than their bodies.
//
// The functions every step runs are marked [[gnu::hot]], in every file of the ordering: the
// compiler puts each file's in one section, side by side, instead of spread over its code with
// the set-up and the augmentation between them. Spread out in one file, the code of one step fell
// on a few sets of the instruction cache and pushed itself out at every step (a wheel of 10^3
// nodes: 18,000 misses in callgrind's model against 2,000 grouped, and 4-7% of its time). A new
// function of the step gets the mark too; the map copy marks its own.

// Every edge of the ordering's map is placed: its rotations give the degrees.
[[gnu::always_inline]] inline unsigned ConstraintOrdering::degree(obx::node v) const {
  return planarMap->rotationDegree(v);
}

[[gnu::always_inline]] inline obx::edge ConstraintOrdering::joining(obx::node a, obx::node b) const {
  // Without parallel edges the first edge met is the only one.
  if (parallelFree) {
    const obx::edge first = planarMap->firstPlacedEdgeJoining(a, b);
    if (first.isValid())
      return first;
  }
  const obx::edge sole = planarMap->soleEdgeJoining(a, b);
  if (sole.isValid())
    return sole;
  const obx::edge e = planarMap->findEdge(a, b);
  return e.isValid() ? e : planarMap->findEdge(b, a);
}

// Every edge the ordering meets is placed in its map (which only it changes).
[[gnu::always_inline]] inline obx::node ConstraintOrdering::otherEnd(obx::edge e, obx::node v) const {
  return planarMap->placedOtherEnd(e, v);
}

[[gnu::always_inline]] inline obx::Face ConstraintOrdering::faceContaining(obx::node a, obx::node b) const {
  if (parallelFree) {
    const obx::edge first = planarMap->firstPlacedEdgeJoining(a, b);
    if (first.isValid())
      return planarMap->faceAlong(first, a);
  }
  return planarMap->getFaceContaining(a, b);
}

[[gnu::always_inline]] inline obx::Face ConstraintOrdering::contourFace(obx::node a, obx::node b) {
  if (parallelFree) {
    if (right.get(a.id) == b) {
      const obx::edge toRight = nodeRecords.get(a.id).toRight;
      if (toRight.isValid())
        return planarMap->faceAlong(toRight, a);
    }
  }
  return faceContaining(a, b);
}

[[gnu::always_inline]] inline obx::Face ConstraintOrdering::baseFace() {
  // Asked several times a step: found again only after the map changed.
  return baseFaceAt == mapChanges ? baseFaceFound : findBaseFace();
}

template <class Fn> void ConstraintOrdering::forFacesAround(obx::node v, Fn fn) {
  // A node of a few edges has a few faces: they are handed from the map's short list in place,
  // with no FaceList made.
  unsigned few[ordering::FlatMap::FEW_FACES];
  const unsigned count = planarMap->fewFacesAround(v, few);
  if (count == ordering::FlatMap::NONE) {
    for (obx::Face f : facesAround(v))
      fn(f);
    return;
  }
  for (unsigned i = 0; i < count; ++i)
    fn(obx::Face(few[i]));
}

template <class Fn> void ConstraintOrdering::forDartFacesAround(obx::node v, Fn fn) {
  planarMap->findFaceAroundIf(v, [&](obx::Face f) {
    fn(f);
    return false; // the search goes on around the whole rotation
  });
}

[[gnu::always_inline]] inline void ConstraintOrdering::markSelectable(obx::node v) {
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
    refreshQueued(obx::node(id));
  }
}

template <class Table>
[[gnu::always_inline]] inline void ConstraintOrdering::setCounter(Table &table, unsigned id, int value) {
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

[[gnu::always_inline]] inline unsigned ConstraintOrdering::tableIndex(const OrderedMarks &table) const {
  return &table == &selectableVisitedFaces ? 1 : 0;
}

[[gnu::always_inline]] inline const ordering::OrderedMarks &ConstraintOrdering::faceTable(unsigned t) const {
  return t == 1 ? selectableVisitedFaces : selectableFaces;
}

[[gnu::always_inline]] inline void ConstraintOrdering::uncountShape(obx::Face f, bool marked[2]) {
  for (unsigned t = 0; t < 2; ++t) {
    marked[t] = planarMap->isFace(f) && faceTable(t).get(f.id);
    if (marked[t])
      countMarkedCorners(f, t, -1);
  }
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

#endif
