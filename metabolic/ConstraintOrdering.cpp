// The constrained ordering's model and set-up: the construction (the copy of the map, the set-up,
// the main loop, the last two sets and the clone left), the hand-out of the sets, the set-up of
// the contour, the base path, the counters and the first marks, and the two tests every part
// asks: the contour steps on a face (seqp) and whether a node can be taken off (isSelectable).
// The main loop and its rules are in OrderingSteps.cpp.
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

#include "OrderingInline.h"

using namespace obx;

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
