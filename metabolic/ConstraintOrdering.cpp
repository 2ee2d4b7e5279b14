#include "ConstraintOrdering.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <memory>

#include <ombrix/BiconnectedTest.h>
#include <ombrix/Graph.h>
#include <ombrix/ImpossibleOperation.h>
#include <ombrix/PlanarConMap.h>
#include <ombrix/PluginProgress.h>

using namespace obx;

namespace {
const char *const NODE_SIGNATURE = "void ConstraintOrdering::selectAndUpdate(obx::node)";
const char *const FACE_SIGNATURE = "void ConstraintOrdering::selectAndUpdate(obx::Face)";

/// Drains an iterator into a vector (the iterator is deleted).
template <class T> std::vector<T> all(Iterator<T> *it) {
  std::unique_ptr<Iterator<T>> owner(it);
  std::vector<T> out;
  while (owner->hasNext())
    out.push_back(owner->next());
  return out;
}

/// The first index a mark table holds true for, or none.
template <class Handle> Handle firstMarked(const MutableContainer<bool> &marks) {
  if (marks.numberOfNonDefaultValues() == 0)
    return Handle();
  std::unique_ptr<Iterator<unsigned>> it(marks.findAll(true));
  return it->hasNext() ? Handle(it->next()) : Handle();
}
} // namespace

ConstraintOrdering::ConstraintOrdering(PlanarConMap *map, const Constraints &givenConstraints,
                                       PluginProgress *progress, int minProgress, int deltaProgress,
                                       int maxProgress)
    : planarMap(nullptr), constraints(nullptr), existMarkedFace(false), givenMap(map), hasFailed(false), stopped(false) {
  minMarkedFace = MarkedFace{Face(), node(), node()};
  if (map == nullptr || map->nbNodes() < 4 || !BiconnectedTest::isBiconnected(map)) {
    hasFailed = true;
    return;
  }
  // The constraints are read in place while the ordering runs, and forgotten after.
  struct Forget {
    const Constraints *&table;
    ~Forget() { table = nullptr; }
  } forget{constraints};
  try {
    map->fixEmbedding();
    Graph *clone = newCloneSubGraph(map, "unnamed");
    planarMap = new PlanarConMap(clone, map);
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
  std::vector<node> rest;
  const unsigned limit = planarMap->nbNodes();
  for (node x = right.get(leftEnd().id); x.isValid() && x != rightEnd() && rest.size() <= limit;
       x = right.get(x.id))
    rest.push_back(x);
  partition.push_back(rest);
  partition.push_back(std::vector<node>(v1.rbegin(), v1.rend()));
}

ConstraintOrdering::~ConstraintOrdering() { delete planarMap; }

void ConstraintOrdering::fail() {
  std::cerr << "erreur : partition non-initialisée" << std::endl;
  hasFailed = true;
  partition.clear();
}

std::vector<std::vector<node>> ConstraintOrdering::computeConstraintCanonicalOrdering(PluginProgress *progress,
                                                                                   int minProgress,
                                                                                   int deltaProgress,
                                                                                   int maxProgress) const {
  std::vector<std::vector<node>> result;
  if (hasFailed)
    return result;
  const int K = static_cast<int>(partition.size()) - 1;
  for (int k = 0; k <= K; ++k) {
    if (progress != nullptr) {
      const int step = K > 0 ? minProgress + (k * deltaProgress) / K : minProgress;
      if (progress->progress(step, maxProgress) != OBX_CONTINUE)
        break;
    }
    result.push_back(partition[static_cast<size_t>(K - k)]);
  }
  return result;
}

// --- helpers ----------------------------------------------------------------------------------------

unsigned ConstraintOrdering::degree(node v) const { return planarMap->inOutDegree(v); }

edge ConstraintOrdering::joining(node a, node b) const {
  const edge sole = planarMap->soleEdgeJoining(a, b);
  if (sole.isValid())
    return sole;
  const edge e = planarMap->findEdge(a, b);
  return e.isValid() ? e : planarMap->findEdge(b, a);
}

node ConstraintOrdering::otherEnd(edge e, node v) const { return planarMap->getOtherEnd(e, v); }

Face ConstraintOrdering::baseFace() {
  if (baseEdge.isValid() && planarMap->hasEdge(baseEdge))
    return planarMap->faceAlong(baseEdge, v1[0]);
  return planarMap->getFaceContaining(v1[0], v1[1]);
}

std::vector<node> ConstraintOrdering::faceNodes(Face f) {
  std::vector<node> out;
  planarMap->faceNodes(f, out);
  return out;
}

std::vector<Face> ConstraintOrdering::facesAround(node v) {
  std::vector<Face> out;
  planarMap->facesAdj(v, out);
  return out;
}

std::vector<Face> ConstraintOrdering::facesHolding(node v, node w) {
  // Around the end of smaller degree, then in v's rotation order (rarely more than one face).
  // The outer face is left out: it is as long as the contour.
  std::vector<Face> out;
  const auto collect = [&](node around, node other) {
    out.clear();
    for (Face h : facesAround(around))
      if (h != outerFace && planarMap->containNode(h, other))
        out.push_back(h);
  };
  if (degree(v) <= degree(w))
    collect(v, w);
  else {
    collect(w, v);
    if (out.size() > 1)
      collect(v, w);
  }
  return out;
}

namespace {
/// A set of the nodes or faces one step meets: a sorted vector while small, an open-addressing
/// table of ids beyond (the faces around a hub can be many, and a tree of them cost an
/// allocation per element).
template <class T> class SeenSet {
public:
  struct Inserted {
    bool second;
  };
  SeenSet() = default;
  explicit SeenSet(T x) : small{x} {}
  Inserted insert(T x) {
    if (!table.empty())
      return {insertBig(x.id)};
    const auto it = std::lower_bound(small.begin(), small.end(), x);
    if (it != small.end() && *it == x)
      return {false};
    if (small.size() >= 128) {
      table.assign(256, EMPTY); // grows as soon as the small elements are in
      for (T y : small)
        insertBig(y.id);
      small.clear();
      return {insertBig(x.id)};
    }
    small.insert(it, x);
    return {true};
  }
  size_t count(T x) const {
    if (!table.empty())
      return findBig(x.id) ? 1 : 0;
    return std::binary_search(small.begin(), small.end(), x) ? 1 : 0;
  }

private:
  static constexpr unsigned EMPTY = static_cast<unsigned>(-1);
  static size_t slotOf(unsigned id, size_t mask) { return (static_cast<size_t>(id) * 0x9E3779B1u) & mask; }
  bool findBig(unsigned id) const {
    if (id == EMPTY) // the invalid handle, kept beside the table
      return holdsInvalid;
    const size_t mask = table.size() - 1;
    for (size_t i = slotOf(id, mask);; i = (i + 1) & mask) {
      if (table[i] == id)
        return true;
      if (table[i] == EMPTY)
        return false;
    }
  }
  bool insertBig(unsigned id) {
    if (id == EMPTY) {
      const bool added = !holdsInvalid;
      holdsInvalid = true;
      return added;
    }
    if (2 * (stored + 1) > table.size()) {
      std::vector<unsigned> old(2 * table.size(), EMPTY);
      old.swap(table);
      stored = 0;
      for (unsigned y : old)
        if (y != EMPTY)
          insertBig(y);
    }
    const size_t mask = table.size() - 1;
    for (size_t i = slotOf(id, mask);; i = (i + 1) & mask) {
      if (table[i] == id)
        return false;
      if (table[i] == EMPTY) {
        table[i] = id;
        ++stored;
        return true;
      }
    }
  }
  std::vector<T> small;
  std::vector<unsigned> table;
  size_t stored = 0;
  bool holdsInvalid = false;
};

/// The faces around v, sorted, to answer "does face g pass v" by a binary search.
struct SortedFaces {
  std::vector<Face> faces;
  bool contains(Face g) const { return std::binary_search(faces.begin(), faces.end(), g); }
};
} // namespace

bool ConstraintOrdering::isQueued(node v) const { return !placedNodes.get(v.id) && contour.get(v.id); }

void ConstraintOrdering::place(node v, const char *tag, const char *signature) {
  placedNodes.set(v.id, true);
  refreshQueued(v);
  auto it = constraints->find(v);
  if (it == constraints->end()) {
    std::cerr << signature << tag << v.id << " not in subgraph." << std::endl;
    return;
  }
  for (node u : it->second)
    if (!isConstrained.get(u.id)) {
      queuePosition.set(u.id, static_cast<unsigned>(constrainedNodes.size()));
      constrainedNodes.push_back(u);
      isConstrained.set(u.id, true);
      refreshQueued(u);
    }
}

// --- indexes ------------------------------------------------------------------------------------------

void ConstraintOrdering::setNodeMark(MutableContainer<bool> &table, unsigned id, bool value) {
  table.set(id, value);
  if (selectableNodes.get(id) || selectableVisitedNodes.get(id))
    markedNodeIds.insert(id);
  else
    markedNodeIds.erase(id);
  refreshQueued(node(id));
}

void ConstraintOrdering::setFaceMark(MutableContainer<bool> &table, unsigned id, bool value) {
  table.set(id, value);
  touchFace(id);
  std::set<unsigned> &ids = &table == &selectableFaces ? selectableFaceIds : selectableVisitedFaceIds;
  if (value)
    ids.insert(id);
  else
    ids.erase(id);
}

void ConstraintOrdering::markSelectable(node v) {
  setNodeMark(visitedNodes.get(v.id) ? selectableVisitedNodes : selectableNodes, v.id, true);
}

void ConstraintOrdering::markSelectable(Face f) {
  setFaceMark(visitedFaces.get(f.id) ? selectableVisitedFaces : selectableFaces, f.id, true);
}

void ConstraintOrdering::setContour(unsigned id, bool value) {
  contour.set(id, value);
  refreshQueued(node(id));
}

void ConstraintOrdering::setCounter(MutableContainer<int> &table, unsigned id, int value) {
  table.set(id, value);
  refreshAugmentable(id);
  if (&table != &seqP)
    touchFace(id);
}

void ConstraintOrdering::setVisitedFace(unsigned id, bool value) {
  visitedFaces.set(id, value);
  touchFace(id);
}

void ConstraintOrdering::touchFace(unsigned id) {
  if (touchedFlag.size() <= id)
    touchedFlag.resize(id + 1 + id / 2, 0);
  if (!touchedFlag[id]) {
    touchedFlag[id] = 1;
    touchedFaces.push_back(id);
  }
}

bool ConstraintOrdering::marksAgree(unsigned id, Face base) const {
  if (Face(id) == base || Face(id) == outerFace || outv.get(id) <= 2)
    return true;
  const bool ready = outv.get(id) == oute.get(id) + 1;
  if (!visitedFaces.get(id))
    return selectableFaces.get(id) == ready;
  if (ready)
    return selectableVisitedFaces.get(id);
  return !selectableVisitedFaces.get(id) && !selectableFaces.get(id);
}

bool ConstraintOrdering::isLeftOut(Face f, node around, const std::vector<Face> &listed) {
  return planarMap->isFace(f) && f != outerFace && std::find(listed.begin(), listed.end(), f) == listed.end() &&
         planarMap->containNode(f, around);
}

bool ConstraintOrdering::leftOutDisagrees(node around, const std::vector<Face> &listed) {
  // The touched faces whose marks agree with their counters leave the list for good (until
  // touched again); one that disagrees and lies around the node asks for every face.
  const Face base = baseFace();
  for (size_t i = 0; i < touchedFaces.size();) {
    const unsigned id = touchedFaces[i];
    if (!planarMap->isFace(Face(id)) || marksAgree(id, base)) {
      touchedFlag[id] = 0;
      touchedFaces[i] = touchedFaces.back();
      touchedFaces.pop_back();
    } else {
      ++i;
    }
  }
  if (touchedFaces.size() > degree(around))
    return true;
  for (unsigned id : touchedFaces)
    if (isLeftOut(Face(id), around, listed))
      return true;
  return false;
}

bool ConstraintOrdering::leftOutFaceMarked(node around, const std::vector<Face> &listed) {
  // Read from the marks' side while they are fewer than the node's faces; faces merged away
  // leave the indexes on the way (their marks stay in the tables, where nothing reads them).
  size_t marked = 0;
  for (std::set<unsigned> *ids : {&selectableFaceIds, &selectableVisitedFaceIds}) {
    for (auto it = ids->begin(); it != ids->end();)
      it = planarMap->isFace(Face(*it)) ? std::next(it) : ids->erase(it);
    marked += ids->size();
  }
  if (marked > degree(around))
    return true;
  for (const std::set<unsigned> *ids : {&selectableFaceIds, &selectableVisitedFaceIds})
    for (unsigned id : *ids)
      if (isLeftOut(Face(id), around, listed))
        return true;
  return false;
}

bool ConstraintOrdering::leftOutNodeMarked(node around, const std::vector<Face> &listed) {
  if (markedNodeIds.size() > degree(around))
    return true;
  for (unsigned id : markedNodeIds) {
    if (id == around.id)
      continue;
    for (Face h : facesHolding(node(id), around))
      if (isLeftOut(h, around, listed))
        return true;
  }
  return false;
}

void ConstraintOrdering::refreshQueued(node v) {
  if (!isConstrained.get(v.id))
    return;
  const unsigned position = queuePosition.get(v.id);
  const bool queued = isQueued(v);
  if (queued)
    queuedPositions.insert(position);
  else
    queuedPositions.erase(position);
  if (queued && selectableVisitedNodes.get(v.id))
    queuedSelectableVisited.insert(position);
  else
    queuedSelectableVisited.erase(position);
  if (queued && selectableNodes.get(v.id))
    queuedSelectable.insert(position);
  else
    queuedSelectable.erase(position);
}

bool ConstraintOrdering::passesRule9(unsigned faceId) const {
  int V = outv.get(faceId), E = oute.get(faceId);
  const int S = seqP.get(faceId);
  if (faceId == notedBase.id) {
    V -= static_cast<int>(v1.size()) - 2;
    E -= static_cast<int>(v1.size()) - 1;
  }
  return S + 1 == V && S - E >= 2;
}

// A face joins the index when its counters pass the test; rule 9 drops the faces that no longer
// do when it reads the index.
void ConstraintOrdering::refreshAugmentable(unsigned faceId) {
  if (passesRule9(faceId))
    augmentable.insert(faceId);
}

node ConstraintOrdering::firstQueued(bool visitedMark) const {
  const std::set<unsigned> &positions = visitedMark ? queuedSelectableVisited : queuedSelectable;
  return positions.empty() ? node() : constrainedNodes[*positions.begin()];
}

Face ConstraintOrdering::firstFaceOfQueued(const MutableContainer<bool> &marks, const std::set<unsigned> &ids) {
  // The queued node of least queue index on a marked face, then its first marked face. Two ways
  // to it: the queued nodes in queue order until one lies on a marked face, or every node of
  // the marked faces. The first is tried within the cost of the second.
  if (ids.empty())
    return Face();
  size_t budget = 0;
  for (unsigned id : ids)
    if (planarMap->isFace(Face(id)))
      budget += planarMap->nbFacesNodes(Face(id));
  size_t spent = 0;
  for (unsigned position : queuedPositions) {
    if (spent > budget)
      break;
    unsigned walked = 0;
    const Face g = planarMap->findFaceAround(constrainedNodes[position], [&](Face h) {
      ++walked;
      return marks.get(h.id);
    });
    if (g.isValid())
      return g;
    spent += walked + 1;
  }
  if (spent <= budget)
    return Face(); // every queued node was tried
  unsigned best = static_cast<unsigned>(-1);
  for (unsigned id : ids) {
    if (!planarMap->isFace(Face(id)))
      continue;
    planarMap->faceNodes(Face(id), listedFaceNodes);
    for (node u : listedFaceNodes)
      if (isConstrained.get(u.id) && isQueued(u))
        best = std::min(best, queuePosition.get(u.id));
  }
  if (best == static_cast<unsigned>(-1))
    return Face();
  return planarMap->findFaceAround(constrainedNodes[best], [&](Face h) { return marks.get(h.id); });
}

int ConstraintOrdering::baseOutv(Face f, Face base) {
  return f == base ? outv.get(f.id) - (static_cast<int>(v1.size()) - 2) : outv.get(f.id);
}

int ConstraintOrdering::baseOute(Face f, Face base) {
  return f == base ? oute.get(f.id) - (static_cast<int>(v1.size()) - 1) : oute.get(f.id);
}

Face ConstraintOrdering::split(Face f, node v, node w, node n) {
  const Face nf = planarMap->splitFace(f, v, w, n);
  if ((v == v1[0] && w == v1[1]) || (v == v1[1] && w == v1[0]))
    baseEdge = edge(); // no longer the only edge joining the base's first two nodes
  touchFace(f.id);
  touchFace(nf.id);
  // The new edge is the newest edge joining v and w (an older one may join them already),
  // looked for around the end of smaller degree.
  const node near = degree(v) <= degree(w) ? v : w, far = near == v ? w : v;
  edge added;
  for (edge e : all(planarMap->getIncidentEdges(near)))
    if (otherEnd(e, near) == far && (!added.isValid() || added < e))
      added = e;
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

void ConstraintOrdering::init(const Constraints &givenConstraints) {
  init_outerface();
  constraints = &givenConstraints;
  queuedPositions.clear();
  queuedSelectableVisited.clear();
  queuedSelectable.clear();
  selectableVisitedFaceIds.clear();
  selectableFaceIds.clear();
  augmentable.clear();
  notedBase = Face();
  placedNodes.setAll(false);
  isConstrained.setAll(false);
  contour.setAll(false);
  left.setAll(node());
  right.setAll(node());
  const std::vector<node> L = faceNodes(outerFace);
  for (size_t i = 0; i < L.size(); ++i) {
    setContour(L[i].id, true);
    if (i + 1 < L.size()) {
      left.set(L[i].id, L[i + 1]);
      right.set(L[i + 1].id, L[i]);
    }
  }
  left.set(L.back().id, L.front());
  right.set(L.front().id, L.back());
  markedFaces.setAll(false);
  visitedFaces.setAll(false);
  visitedNodes.setAll(false);
  init_v1(L);
  baseEdge = planarMap->soleEdgeJoining(v1[0], v1[1]);
  inBase.setAll(false);
  for (size_t i = 0; i + 1 < v1.size(); ++i)
    inBase.set(v1[i].id, true);
  init_seqP();
  init_outv_oute();
  init_selectableNodes();
  init_selectableFaces();
  minMarkedFace = MarkedFace{Face(), leftEnd(), rightEnd()};
  existMarkedFace = false;
}

void ConstraintOrdering::init_outerface() {
  isOuterFace.setAll(false);
  unsigned most = 0;
  for (Face f : all(planarMap->getFaces())) {
    const unsigned size = planarMap->nbFacesNodes(f);
    if (!outerFace.isValid() || size > most) {
      outerFace = f;
      most = size;
    }
  }
  isOuterFace.set(outerFace.id, true);
}

std::vector<node> ConstraintOrdering::getPathFrom(const std::vector<node> &L, unsigned i, unsigned &j) {
  const unsigned N = static_cast<unsigned>(L.size());
  std::vector<node> path{L[i]};
  j = i;
  for (unsigned k = (i + N - 1) % N; k != i; k = (k + N - 1) % N) {
    j = k;
    if (degree(L[k]) == 2) {
      path.push_back(L[k]);
      continue;
    }
    if (!(path.size() > 1 && joining(L[k], L[i]).isValid()))
      path.push_back(L[k]);
    break;
  }
  return path;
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
  unsigned j;
  v1 = getPathFrom(L, i, j);
  unsigned count = static_cast<unsigned>(v1.size());
  while (count < N) {
    unsigned stop;
    std::vector<node> P = getPathFrom(L, j, stop);
    if (P.size() > v1.size())
      v1 = P;
    count += static_cast<unsigned>(P.size()) - 1;
    j = (N + j - static_cast<unsigned>(P.size()) + 1) % N;
  }
}

// The contour steps (x, right of x) of the upper contour with both ends on f: x runs over the
// upper contour from the base's left end up to (not including) its right end, that is over the
// contour nodes off the base, and the left end.
int ConstraintOrdering::seqp(Face f) {
  // The contour nodes of f, each once, get this call's stamp; then the steps from one of them
  // (off the base) to a stamped right neighbour are counted.
  planarMap->faceNodes(f, seqpNodes);
  const uint64_t stamp = nextStamp();
  size_t on = 0;
  for (node x : seqpNodes) {
    if (!contour.get(x.id))
      continue;
    if (seqpStamps.size() <= x.id)
      seqpStamps.resize(x.id + 1 + x.id / 2, 0);
    if (seqpStamps[x.id] == stamp)
      continue;
    seqpStamps[x.id] = stamp;
    seqpNodes[on++] = x;
  }
  if (on < 2)
    return 0;
  int count = 0;
  for (size_t i = 0; i < on; ++i) {
    const node x = seqpNodes[i];
    const node y = right.get(x.id);
    if (!inBase.get(x.id) && y.isValid() && y.id < seqpStamps.size() && seqpStamps[y.id] == stamp)
      ++count;
  }
  return count;
}

uint64_t ConstraintOrdering::nextStamp() { return ++stampCounter; }

void ConstraintOrdering::init_seqP() {
  seqP.setAll(0);
  for (Face f : all(planarMap->getFaces()))
    if (f != outerFace)
      setCounter(seqP, f.id, seqp(f));
}

void ConstraintOrdering::init_outv_oute() {
  oute.setAll(0);
  outv.setAll(0);
  const std::vector<node> L = faceNodes(outerFace);
  for (node x : L)
    for (Face f : facesAround(x))
      setCounter(outv, f.id, outv.get(f.id) + 1);
  for (size_t i = 1; i < L.size(); ++i) {
    const Face g = planarMap->getFaceContaining(L[i], L[i - 1]);
    setCounter(oute, g.id, oute.get(g.id) + 1);
  }
  const Face g = planarMap->getFaceContaining(L.front(), L.back());
  setCounter(oute, g.id, oute.get(g.id) + 1);
  setCounter(outv, outerFace.id, static_cast<int>(L.size()));
  setCounter(oute, outerFace.id, static_cast<int>(L.size()));
}

void ConstraintOrdering::init_selectableNodes() {
  selectableVisitedNodes.setAll(false);
  selectableNodes.setAll(false);
  markedNodeIds.clear();
  markSelectableContour();
}

void ConstraintOrdering::markSelectableContour() {
  for (node x : faceNodes(outerFace))
    if (degree(x) >= 3 && x != leftEnd() && x != rightEnd() && isSelectable(x))
      markSelectable(x);
}

void ConstraintOrdering::init_selectableFaces() {
  selectableVisitedFaces.setAll(false);
  selectableFaces.setAll(false);
  const Face base = baseFace();
  for (Face f : all(planarMap->getFaces()))
    if (f != base && f != outerFace && outv.get(f.id) > 2 && outv.get(f.id) == oute.get(f.id) + 1)
      setFaceMark(selectableFaces, f.id, true);
}

bool ConstraintOrdering::isSelectable(node v) {
  if (v == leftEnd() || v == rightEnd() || degree(v) <= 2)
    return false;
  const node l = left.get(v.id), r = right.get(v.id);
  const edge vr = joining(v, r), vl = joining(v, l);
  const Face base = baseFace();
  // A face around v that forbids taking it off: marked, or a separation face that is neither
  // beside a contour neighbour (off the edge to it) nor closed by the contour. The walk stops at
  // the first (a hub's rotation is long).
  const auto forbids = [&](Face g) {
    if (g == outerFace)
      return false;
    if (markedFaces.get(g.id))
      return true;
    const int ov = outv.get(g.id), oe = oute.get(g.id);
    if (!(ov > 2 || (ov == 2 && oe == 0)))
      return false; // not a separation face
    const int s = seqP.get(g.id);
    if (!(s + 1 == baseOutv(g, base) && s - baseOute(g, base) == 1))
      return true;
    const bool besideR = r.isValid() && !(vr.isValid() && planarMap->containEdge(g, vr)) && planarMap->containNode(g, r);
    const bool besideL = l.isValid() && !(vl.isValid() && planarMap->containEdge(g, vl)) && planarMap->containNode(g, l);
    return !(besideR || besideL);
  };
  return !planarMap->findFaceAround(v, forbids).isValid();
}

unsigned ConstraintOrdering::infFaceSize() const { return contour.numberOfNonDefaultValues(); }

// --- main loop ---------------------------------------------------------------------------------------

void ConstraintOrdering::mainLoop(PluginProgress *progress, int minProgress, int deltaProgress, int maxProgress) {
  notedBase = baseFace();
  augmentable.clear();
  for (Face f : all(planarMap->getFaces()))
    refreshAugmentable(f.id);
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
    // Rule 1.
    node q = firstQueued(true);
    if (q.isValid()) {
      selectAndUpdate(q);
      continue;
    }
    // Rule 2.
    node x = firstMarked<node>(selectableVisitedNodes);
    if (x.isValid())
      selectAndUpdate(x);
    if (planarMap->nbFaces() < 3)
      break;
    if (x.isValid())
      continue;
    // Rule 3.
    Face g = firstFaceOfQueued(selectableVisitedFaces, selectableVisitedFaceIds);
    if (g.isValid()) {
      selectAndUpdate(g);
      continue;
    }
    // Rule 4.
    bool F4 = false, F6 = false, F8 = false;
    g = firstMarked<Face>(selectableVisitedFaces);
    if (g.isValid()) {
      selectAndUpdate(g);
      F4 = true;
    }
    // Rule 5.
    q = firstQueued(false);
    if (q.isValid()) {
      selectAndUpdate(q);
      continue;
    }
    // Rule 6.
    if (!F4) {
      x = firstMarked<node>(selectableNodes);
      if (x.isValid()) {
        selectAndUpdate(x);
        F6 = true;
      }
    }
    // Rule 7.
    g = firstFaceOfQueued(selectableFaces, selectableFaceIds);
    if (g.isValid()) {
      selectAndUpdate(g);
      continue;
    }
    if (F6)
      continue;
    // Rule 8.
    if (!F4) {
      g = firstMarked<Face>(selectableFaces);
      if (g.isValid()) {
        selectAndUpdate(g);
        F8 = true;
      }
    }
    if (F4 || F6 || F8)
      continue;
    // Rule 9: augmentation, on the first face (by id) whose counters pass the test.
    const int baseE = static_cast<int>(v1.size()) - 1;
    bool augmented = false;
    for (auto it = augmentable.begin(); it != augmentable.end();) {
      const Face f(*it);
      if (!planarMap->isFace(f) || !passesRule9(f.id)) {
        it = augmentable.erase(it);
        continue;
      }
      ++it;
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
      augmented = true;
      break; // augment changed the index
    }
    if (!augmented && existMarkedFace)
      dropMarkedFaces();
  }
  if (c == 1)
    fail();
}

// --- taking a chain off ----------------------------------------------------------------------------------

void ConstraintOrdering::selectAndUpdate(Face f) {
  const Face outer = outerFace;
  // 1. The chain: from its left end p over its leftmost inner node cur.
  const std::vector<node> fn = faceNodes(f);
  node cur, p;
  for (size_t i = 0; i < fn.size(); ++i)
    if (degree(fn[i]) == 2 && contour.get(fn[i].id)) {
      cur = fn[i];
      if (i > 0) {
        p = fn[i - 1];
      } else {
        for (unsigned guard = 0; degree(left.get(cur.id)) == 2 && guard < fn.size(); ++guard)
          cur = left.get(cur.id);
        p = left.get(cur.id);
      }
      break;
    }
  if (!cur.isValid() || !p.isValid())
    throw ImpossibleOperation("no chain on the face");
  // 2.
  const edge e1 = joining(p, cur);
  const edge e2 = planarMap->succCycleEdge(e1, p);
  // 3.
  const bool wasVisited = visitedFaces.get(f.id);
  int removed = 1, added = 0;
  bool hitMin = false;
  // 4.
  setFaceMark(selectableVisitedFaces, f.id, false);
  setFaceMark(selectableFaces, f.id, false);
  setVisitedFace(f.id, false);
  setCounter(outv, f.id, 0);
  setCounter(oute, f.id, 0);
  setCounter(seqP, f.id, 0);
  visitedNodes.set(cur.id, false);
  setContour(cur.id, false);
  // 5. and 6.
  std::vector<node> set{cur};
  place(cur, "node2 ", FACE_SIGNATURE);
  cur = right.get(cur.id);
  for (unsigned guard = 0; degree(cur) == 2 && cur != rightEnd() && guard <= planarMap->nbNodes(); ++guard) {
    ++removed;
    set.push_back(cur);
    place(cur, "n2 ", FACE_SIGNATURE);
    visitedNodes.set(cur.id, false);
    setContour(cur.id, false);
    cur = right.get(cur.id);
  }
  // 7.
  partition.push_back(set);
  if (markedFaces.get(f.id)) {
    markedFaces.set(f.id, false);
    hitMin = f == minMarkedFace.face;
  }
  // 8.
  touchFace(outer.id);
  touchFace(f.id);
  planarMap->mergeFaces(outer, f);
  // 9.
  for (node y : {p, cur}) {
    visitedNodes.set(y.id, true);
    if (degree(y) == 2)
      for (Face g : facesAround(y))
        setVisitedFace(g.id, true);
  }
  // 10.
  const edge e3 = planarMap->predCycleEdge(e2, p);
  const node t = otherEnd(e3, p);
  updateContourLeftRight(p, t, e3, cur);
  // 11.-12.
  bool allOne = true;
  std::vector<Face> out;
  SeenSet<Face> seen;
  auto recount = [&](Face g) {
    if (seen.insert(g).second) {
      setCounter(seqP, g.id, seqp(g));
      out.push_back(g);
    }
  };
  setCounter(outv, outer.id, outv.get(outer.id) - removed);
  setCounter(oute, outer.id, oute.get(outer.id) - (removed + 1));
  // 13.
  node y = p;
  if (t != cur) {
    node x = t;
    for (unsigned guard = 0; x != cur && x.isValid() && guard <= planarMap->nbNodes(); ++guard) {
      unsigned cnt = 0;
      for (Face g : facesAround(x)) {
        if (g == outer)
          continue;
        ++cnt;
        setCounter(outv, g.id, outv.get(g.id) + 1);
        recount(g);
      }
      const Face g = planarMap->getFaceContaining(y, x);
      recount(g);
      ++added;
      setCounter(oute, g.id, oute.get(g.id) + 1);
      y = x;
      x = right.get(x.id);
      allOne = allOne && cnt == 1;
    }
  }
  // 14.
  const Face g = planarMap->getFaceContaining(y, cur);
  setCounter(oute, g.id, oute.get(g.id) + 1);
  recount(g);
  // 15.
  const bool X = allOne && !(degree(cur) != 2 && degree(p) != 2);
  // 16.
  node leftOutAround;
  if (added == 0) {
    for (Face h : facesHolding(cur, p))
      if (h != outer)
        recount(h);
    if (leftOutDisagrees(cur, out) || leftOutFaceMarked(cur, out)) {
      out.resize(1);
      for (Face h : facesAround(cur))
        if (h != outer && h != out.front()) {
          setCounter(seqP, h.id, seqp(h));
          out.push_back(h);
        }
    } else {
      leftOutAround = cur;
    }
  }
  // 17.
  setCounter(outv, outer.id, outv.get(outer.id) + added);
  setCounter(oute, outer.id, oute.get(outer.id) + added + 1);
  // 18.
  updateSelectableFaces(out);
  updateNewSelectableNodes(p, t, e3, cur, out, X, wasVisited, true, leftOutAround);
  // 19.
  if (hitMin)
    minMarkedf();
}

// --- taking a node off -----------------------------------------------------------------------------------

void ConstraintOrdering::selectAndUpdate(node v) {
  const Face outer = outerFace;
  // 1.
  visitedNodes.set(v.id, false);
  setContour(v.id, false);
  setNodeMark(selectableVisitedNodes, v.id, false);
  setNodeMark(selectableNodes, v.id, false);
  place(v, "node ", NODE_SIGNATURE);
  partition.push_back({v});
  // 2. Neighbours in rotation order from l, and the inner faces between them.
  const node l = left.get(v.id);
  SeenSet<node> seen(l);
  std::vector<Face> F{planarMap->getFaceContaining(l, v)};
  std::vector<node> B{l};
  visitedNodes.set(l.id, true);
  const edge e0 = joining(l, v);
  edge e = planarMap->succCycleEdge(e0, v);
  node u = otherEnd(e, v);
  for (unsigned guard = 0; u != l && guard <= degree(v); ++guard) {
    visitedNodes.set(u.id, true);
    B.push_back(u);
    seen.insert(u);
    e = planarMap->succCycleEdge(e, v);
    if (otherEnd(e, v) != l)
      F.push_back(planarMap->getFaceContaining(u, v));
    u = otherEnd(e, v);
  }
  if (B.size() != F.size() + 1)
    throw ImpossibleOperation("the faces around the node do not alternate with its neighbours");
  SortedFaces sortedF{F};
  std::sort(sortedF.faces.begin(), sortedF.faces.end());
  std::vector<Face> aroundY;
  auto onF = [&](node y) {
    planarMap->facesAdj(y, aroundY);
    for (Face g : aroundY)
      if (sortedF.contains(g))
        return true;
    return false;
  };
  const unsigned limit = planarMap->nbNodes();
  // 3. Right end.
  node x = B.back();
  for (unsigned guard = 0; guard <= limit; ++guard) {
    const node y = right.get(x.id);
    if (!y.isValid() || y == v1[1] || !onF(y))
      break;
    x = y;
  }
  const node rEnd = x;
  // 4. Left end.
  const node secondLast = v1[v1.size() - 2];
  x = l;
  node px = v;
  for (unsigned guard = 0; x != secondLast && x != rEnd && guard <= limit; ++guard) {
    px = x;
    x = left.get(x.id);
    if (!x.isValid() || !onF(x))
      break;
  }
  const node leftStop = x;
  // 5. Uncount the old contour between the ends.
  {
    node z = right.get(px.id);
    for (unsigned guard = 0; z != rEnd && z.isValid() && guard <= limit; ++guard) {
      for (Face g : facesAround(z))
        setCounter(outv, g.id, outv.get(g.id) - 1);
      setCounter(oute, outer.id, oute.get(outer.id) - 1);
      z = right.get(z.id);
    }
    setCounter(oute, outer.id, oute.get(outer.id) - 1);
  }
  // 6. Dissolve the faces around v into the outer face.
  edge ew = planarMap->predCycleEdge(e0, l);
  node w = otherEnd(ew, l);
  node cw = l;
  std::vector<char> wasSplit(F.size(), 0);
  for (size_t i = 0; i < F.size(); ++i) {
    for (unsigned guard = 0; w != B[i + 1] && guard <= 2 * limit; ++guard) {
      if (!seen.count(w) && !contour.get(w.id)) {
        seen.insert(w);
        ew = planarMap->predCycleEdge(ew, w);
        cw = w;
        w = otherEnd(ew, cw);
      } else {
        const Face nf = split(F[i], cw, B[i + 1], w);
        touchFace(nf.id);
        planarMap->mergeFaces(outer, nf);
        w = B[i + 1];
        ew = joining(cw, w);
        wasSplit[i] = 1;
      }
    }
    if (!wasSplit[i]) {
      touchFace(F[i].id);
      planarMap->mergeFaces(outer, F[i]);
    }
    ew = planarMap->predCycleEdge(ew, w);
    cw = w;
    w = otherEnd(ew, cw);
    if (w == v) {
      ew = planarMap->predCycleEdge(ew, cw);
      w = otherEnd(ew, cw);
    }
  }
  // 7.
  for (node b : B)
    if (degree(b) == 2)
      for (Face g : facesAround(b))
        if (g != outer)
          setVisitedFace(g.id, true);
  // 8. Relink.
  const edge e4 = planarMap->predCycleEdge(joining(px, leftStop), px);
  const node t = otherEnd(e4, px);
  updateContourLeftRight(px, t, e4, rEnd);
  // 9.-10. Recount.
  std::vector<Face> out;
  SeenSet<Face> seenFaces;
  bool allOne = true;
  auto recount = [&](Face g) {
    if (seenFaces.insert(g).second) {
      setCounter(seqP, g.id, seqp(g));
      out.push_back(g);
    }
  };
  const Face base = baseFace();
  for (size_t i = 0; i < F.size(); ++i) {
    if (!wasSplit[i])
      continue;
    const Face g = F[i];
    setCounter(outv, g.id, 0);
    setCounter(oute, g.id, 0);
    recount(g);
    if (g == base) {
      setCounter(outv, g.id, static_cast<int>(v1.size()) - 2);
      setCounter(oute, g.id, static_cast<int>(v1.size()) - 1);
    }
    setCounter(outv, g.id, outv.get(g.id) + (planarMap->containNode(g, px) ? 1 : 0) + (planarMap->containNode(g, rEnd) ? 1 : 0));
  }
  recount(planarMap->getFaceContaining(px, t));
  // 11.
  node uu = px, z = t;
  int added = 0;
  if (t != rEnd) {
    for (unsigned guard = 0; z != rEnd && z.isValid() && guard <= limit; ++guard) {
      const Face g = planarMap->getFaceContaining(uu, z);
      setCounter(oute, g.id, oute.get(g.id) + 1);
      ++added;
      unsigned cnt = 0;
      for (Face h : facesAround(z)) {
        if (h == outer)
          continue;
        ++cnt;
        recount(h);
        setCounter(outv, h.id, outv.get(h.id) + 1);
      }
      uu = z;
      z = right.get(z.id);
      allOne = allOne && cnt == 1;
    }
  }
  // 12.
  const Face g = planarMap->getFaceContaining(uu, rEnd);
  setCounter(oute, g.id, oute.get(g.id) + 1);
  recount(g);
  // 13.
  setCounter(outv, outer.id, outv.get(outer.id) + added);
  setCounter(oute, outer.id, oute.get(outer.id) + added + 1);
  // 14.-15.
  const bool X = allOne && !(degree(px) != 2 && degree(rEnd) != 2);
  updateSelectableFaces(out);
  updateNewSelectableNodes(px, t, e4, rEnd, out, X, false, false);
}

// --- contour upkeep ----------------------------------------------------------------------------------

void ConstraintOrdering::updateContourLeftRight(node a, node p, edge e, node b) {
  const unsigned limit = planarMap->nbNodes();
  for (unsigned guard = 0; p != b && guard <= limit; ++guard) {
    setContour(p.id, true);
    right.set(a.id, p);
    left.set(p.id, a);
    e = planarMap->predCycleEdge(e, p);
    a = p;
    p = otherEnd(e, p);
  }
  if (p != b)
    throw ImpossibleOperation("the new contour does not reach its end");
  right.set(a.id, p);
  left.set(p.id, a);
}

void ConstraintOrdering::updateSelectableFaces(const std::vector<Face> &faces) {
  const Face base = baseFace();
  for (Face f : faces) {
    if (f == base || f == outerFace || outv.get(f.id) <= 2)
      continue;
    const bool ready = outv.get(f.id) == oute.get(f.id) + 1;
    if (!visitedFaces.get(f.id)) {
      setFaceMark(selectableFaces, f.id, ready);
    } else if (ready) {
      setFaceMark(selectableVisitedFaces, f.id, true);
    } else {
      setFaceMark(selectableVisitedFaces, f.id, false);
      setFaceMark(selectableFaces, f.id, false);
    }
  }
}

void ConstraintOrdering::updateNewSelectableNodes(node a, node b, edge, node c, const std::vector<Face> &givenFaces,
                                                  bool X, bool Y, bool Z, node leftOutAround) {
  SeenSet<node> seen;
  node last;
  auto mark = [&](node x) {
    if (degree(x) > 2 && isSelectable(x)) {
      markSelectable(x);
    } else {
      setNodeMark(selectableVisitedNodes, x.id, false);
      setNodeMark(selectableNodes, x.id, false);
    }
  };
  // 1. The new contour from a up to c.
  const unsigned limit = planarMap->nbNodes();
  node x = a;
  for (unsigned guard = 0; x != c && x.isValid() && guard <= limit; ++guard) {
    last = x;
    mark(x);
    seen.insert(x);
    x = x == a ? b : right.get(x.id);
  }
  // 2.
  if (degree(c) > 2 && isSelectable(c)) {
    setNodeMark(selectableVisitedNodes, c.id, true);
  } else {
    setNodeMark(selectableVisitedNodes, c.id, false);
    setNodeMark(selectableNodes, c.id, false);
  }
  // 3.
  if (X) {
    if (!last.isValid())
      last = a;
    const Face g = planarMap->getFaceContaining(last, c);
    for (node u : faceNodes(g))
      if (seen.insert(u).second && contour.get(u.id))
        mark(u);
  }
  // The faces around leftOutAround that the caller left out hold no mark: they would change
  // nothing below. When one does, every face around it is listed as the caller would have.
  std::vector<Face> allFaces;
  bool dropLast = X;
  if (leftOutAround.isValid()) {
    bool listAll = leftOutNodeMarked(leftOutAround, givenFaces);
    if (!listAll && X) {
      // The face dropped below is the last of the full list: the face met last around the node.
      const Face first = givenFaces.front();
      const Face last = planarMap->findFaceAround(
          leftOutAround, [&](Face h) { return h != outerFace && h != first; }, true);
      if (last.isValid() && planarMap->nbCorners(last, leftOutAround) > 1)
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
      dropLast = X;
    }
  }
  const std::vector<Face> &faces = allFaces.empty() ? givenFaces : allFaces;
  const size_t count = faces.size() - (dropLast && !faces.empty() ? 1 : 0);
  const auto dropIfStale = [&](node u) {
    if (!seen.count(u) && (selectableNodes.get(u.id) || selectableVisitedNodes.get(u.id)) && !isSelectable(u)) {
      setNodeMark(selectableNodes, u.id, false);
      setNodeMark(selectableVisitedNodes, u.id, false);
    }
  };
  // 4.
  if (!Z || Y) {
    for (size_t i = 0; i < count; ++i) {
      const Face f = faces[i];
      const bool faceMarked = selectableFaces.get(f.id) || selectableVisitedFaces.get(f.id);
      planarMap->faceNodes(f, listedFaceNodes);
      for (node u : listedFaceNodes) {
        if (!faceMarked) {
          dropIfStale(u);
        } else {
          setNodeMark(selectableNodes, u.id, false);
          setNodeMark(selectableVisitedNodes, u.id, false);
        }
        seen.insert(u);
      }
    }
  } else {
    // A chain taken off a face that was not visited. The faces listed gained contour nodes, so
    // one of them may have become a separation face of a node marked earlier, beside the new
    // stretch of contour but off it: such a mark no longer holds and goes (taking that node off
    // could leave a neighbour hanging by one edge, after which nothing can be taken off).
    for (Face f : faces) {
      planarMap->faceNodes(f, listedFaceNodes);
      for (node u : listedFaceNodes) {
        dropIfStale(u);
        seen.insert(u);
      }
    }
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
  SeenSet<node> onF;
  for (node y : faceNodes(f))
    onF.insert(y);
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

void ConstraintOrdering::augment(Face f, node a, node b, node c, node d, int half, bool even) {
  // 1. Walkers along the contour, inside f: from b rightwards and from d leftwards.
  edge eL = planarMap->predCycleEdge(joining(a, b), b);
  node uL = b, wL = otherEnd(eL, b);
  auto stepL = [&]() {
    eL = planarMap->predCycleEdge(eL, wL);
    uL = wL;
    wL = otherEnd(eL, uL);
  };
  edge eR = joining(c, d);
  node uR = d, wR = c;
  auto stepR = [&]() {
    uR = wR;
    eR = planarMap->succCycleEdge(eR, uR);
    wR = otherEnd(eR, uR);
  };
  // 2.
  const int cuts = even ? half : half - 1;
  const bool isBase = f == baseFace();
  int vL = 1, vR = 1, cL = 0, cR = 0;
  bool visited = false;
  node lastNode;
  std::vector<Face> items;
  const unsigned limit = 2 * planarMap->nbNodes() + 2;
  auto countVisited = [&](node y) {
    if (degree(y) == 2 && visitedNodes.get(y.id))
      visited = true;
  };
  // 3. Counted cuts.
  for (int i = 0; i < cuts; ++i) {
    for (unsigned guard = 0; planarMap->containEdge(f, eL) && guard <= limit; ++guard) {
      ++cL;
      ++vL;
      countVisited(uL);
      stepL();
    }
    lastNode = wL;
    const node p = getLastOfP(f, uL, node(), eL);
    for (unsigned guard = 0; planarMap->containEdge(f, eR) && guard <= limit; ++guard) {
      ++vR;
      ++cR;
      countVisited(uR);
      stepR();
    }
    const node q = getLastOfQ(f, uR, node(), eR);
    const Face nf = split(f, p, q, uL);
    items.push_back(f);
    if (visited)
      setVisitedFace(f.id, true);
    setCounter(oute, f.id, cR + cL);
    setCounter(outv, f.id, vR + vL);
    f = nf;
    stepL();
    stepR();
    vL = vR = 1;
    cL = cR = 0;
    visited = false;
  }
  if (!even) {
    // 4. One more cut, its pieces recounted from their walks.
    for (unsigned guard = 0; planarMap->containEdge(f, eL) && guard <= limit; ++guard)
      stepL();
    lastNode = uL;
    const node p = getLastOfP(f, wL, node(), eL);
    for (unsigned guard = 0; planarMap->containEdge(f, eR) && guard <= limit; ++guard)
      stepR();
    const node q = getLastOfQ(f, uR, node(), eR);
    const Face nf = split(f, p, q, uL);
    items.push_back(f);
    items.push_back(nf);
    updateOutAndVisitedFaces(f);
    updateOutAndVisitedFaces(nf);
  } else {
    // 5. The last piece, counted along the contour.
    items.push_back(f);
    for (unsigned guard = 0; uL != uR && uL.isValid() && guard <= limit; ++guard) {
      ++vL;
      ++cL;
      countVisited(uL);
      uL = wL;
      wL = right.get(wL.id);
    }
    setVisitedFace(f.id, visited);
    setCounter(oute, f.id, cL);
    setCounter(outv, f.id, vL);
  }
  // 6.
  if (isBase) {
    setCounter(outv, items[0].id, outv.get(items[0].id) + static_cast<int>(v1.size()) - 2);
    setCounter(oute, items[0].id, oute.get(items[0].id) + static_cast<int>(v1.size()) - 1);
  }
  // The pieces hold other contour steps than the face they were cut from: their seqP is counted
  // again, as after a removal, or the selectability tests below and rule 9 read the old face's.
  for (Face g : items)
    setCounter(seqP, g.id, seqp(g));
  // 7. Marks.
  const size_t m = items.size();
  const bool lastPieceBlocks = !even || !((vL == 2 && cL == 1) || (vL == 1 && cL == 0));
  if (m >= 2) {
    if (lastPieceBlocks) {
      for (size_t i = 0; i < m; ++i)
        if (i != m - 2)
          markedFaces.set(items[i].id, true);
      setMinMarkedFace(items[m - 1]);
    } else {
      for (size_t i = 0; i + 1 < m; ++i)
        markedFaces.set(items[i].id, true);
      setMinMarkedFace(items[m - 2]);
    }
  }
  // 8. New candidates.
  auto candidate = [&](node y, bool test) {
    if (y.isValid() && (!test || isSelectable(y)))
      markSelectable(y);
  };
  if (!even && m >= 2 && lastNode.isValid() && !isSelectable(lastNode)) {
    // lastNode fails the selectability test (on a real network, taking it off left a contour
    // neighbour with a single edge and the run stopped at its step limit): the unmarked middle
    // piece, whose contour chain ends at lastNode, is offered instead.
    markSelectable(items[m - 2]);
  } else if (!even) {
    candidate(lastNode, false);
  } else if (vL == 2 && cL == 1) {
    candidate(wL, true);
    candidate(uL, true);
  } else {
    const Face g = items.back();
    if (outv.get(g.id) < 2)
      candidate(lastNode, false);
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
  SeenSet<node> onPath(p);
  node y = otherEnd(e, p);
  const unsigned limit = planarMap->nbFacesNodes(f);
  for (unsigned guard = 0; guard <= limit; ++guard) {
    bool closes = false;
    for (edge a : all(planarMap->getIncidentEdges(y))) {
      const node z = otherEnd(a, y);
      if (z != path.back() && onPath.count(z)) {
        closes = true;
        break;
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
  const std::vector<node> fn = faceNodes(f);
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
  markedFaces.setAll(false);
  minMarkedf();
  // The marks kept the nodes of the marked faces from being selectable: test them again. (The
  // tables are not cleared as at set-up: clearing would change the order they yield marks in.)
  markSelectableContour();
}

void ConstraintOrdering::setMinMarkedFace(Face f) {
  existMarkedFace = true;
  SeenSet<node> onF;
  for (node y : faceNodes(f))
    onF.insert(y);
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
  if (markedFaces.numberOfNonDefaultValues() == 0)
    existMarkedFace = false;
}
