// The constrained ordering's augmentation and marked faces: when no step can take anything off,
// a face with gaps along the contour is cut by chords, its pieces but one are marked, and the
// least marked face bounds where later augmentations may cut until it is taken off.
#include "ConstraintOrdering.h"

#include <algorithm>
#include <vector>

#include "OrderingInline.h"

using namespace obx;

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
