// The constrained ordering's steps: the main loop and the rules that choose what each step takes
// off, taking the chain of a face off and taking a node off, and the upkeep of the contour, the
// face counters and the selectable marks after each.
#include "ConstraintOrdering.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include <ombrix/ImpossibleOperation.h>
#include <ombrix/PluginProgress.h>

#include "OrderingInline.h"

using namespace obx;

namespace {
const char *const NODE_SIGNATURE = "void ConstraintOrdering::selectAndUpdate(obx::node)";
const char *const FACE_SIGNATURE = "void ConstraintOrdering::selectAndUpdate(obx::Face)";

/// The first index a mark table holds a mark for, or none.
template <class Handle> Handle firstMarked(const ordering::OrderedMarks &marks) {
  const unsigned id = marks.firstMarked();
  return id == static_cast<unsigned>(-1) ? Handle() : Handle(id);
}
} // namespace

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
