// The mixed-model coordinate engine (see MixedModelDrawing.h).
#include <ombrix/MixedModelDrawing.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

#include <ombrix/ForEach.h>
#include <ombrix/PlanarConMap.h>
#include <ombrix/PluginProgress.h>
#include <ombrix/SizeProperty.h>

namespace obx {

namespace {

/// The entry of key, or the type's default when absent (never stored).
template <typename Map> typename Map::mapped_type read(const Map &m, const typename Map::key_type &key) {
  auto it = m.find(key);
  return it == m.end() ? typename Map::mapped_type() : it->second;
}

// Like read, but returns a reference. An absent key yields a static default shared by all calls
// for this map type, so nothing is inserted.
template <typename Map>
const typename Map::mapped_type &readRef(const Map &m, const typename Map::key_type &key) {
  static const typename Map::mapped_type none{};
  auto it = m.find(key);
  return it == m.end() ? none : it->second;
}

// Rounds toward zero: trunc(-0.5) is 0 and trunc(2.7) is 2.
float trunc(float x) { return std::trunc(x); }

} // namespace

/// The contour as a linked list of nodes: membership, neighbours and the replacement of a stretch
/// cost what they touch, never the contour's length.
class MixedModelDrawing::Contour {
public:
  // Every id starts as NONE, so a node that was never linked reads an invalid next and previous
  // node.
  Contour() {
    nextOf.setAll(NONE);
    prevOf.setAll(NONE);
  }
  // Builds the list in the given order. A repeated node keeps its first place, since linking it
  // again would break the chain; tail ends as the last node kept.
  void assign(const std::vector<node> &nodes) {
    clear();
    node last;
    for (node v : nodes) {
      if (contains(v))
        continue;
      link(last, v);
      last = v;
    }
    tail = last;
  }
  void clear() {
    nextOf.setAll(NONE);
    prevOf.setAll(NONE);
    on.clear();
    head = tail = node();
  }
  bool contains(node v) const { return v.isValid() && on.count(v.id) != 0; }
  node next(node v) const { return toNode(nextOf.get(v.id)); }
  node prev(node v) const { return toNode(prevOf.get(v.id)); }
  node front() const { return head; }
  /// Replaces the nodes strictly between a and b (b after a) by nodes, in their order.
  void replaceBetween(node a, node b, const std::vector<node> &nodes) {
    // The old stretch is unlinked before the new nodes are linked, so a node that is both removed
    // and reinserted stays on the list. The walk stops at b or at the end of the list.
    for (node c = next(a); c.isValid() && c != b;) {
      const node after = next(c);
      on.erase(c.id);
      nextOf.set(c.id, NONE);
      prevOf.set(c.id, NONE);
      c = after;
    }
    node last = a;
    for (node v : nodes) {
      link(last, v);
      last = v;
    }
    // When nodes is empty, last is still a, so a and b become neighbours.
    nextOf.set(last.id, b.id);
    prevOf.set(b.id, last.id);
  }
  /// The node after a on the contour that is b, walking right from a; none when b is not there.
  /// Costs the length of the walk.
  bool isAfter(node a, node b) const {
    for (node c = next(a); c.isValid(); c = next(c))
      if (c == b)
        return true;
    return false;
  }

private:
  static constexpr unsigned NONE = static_cast<unsigned>(-1);
  static node toNode(unsigned id) { return id == NONE ? node() : node(id); }
  // Appends v after last, or makes v the head when last is invalid. v's next is always reset, so v
  // ends the list until the next link.
  void link(node last, node v) {
    on.insert(v.id);
    if (last.isValid()) {
      nextOf.set(last.id, v.id);
      prevOf.set(v.id, last.id);
    } else {
      head = v;
      prevOf.set(v.id, NONE);
    }
    nextOf.set(v.id, NONE);
  }
  MutableContainer<unsigned> nextOf, prevOf;
  std::unordered_set<unsigned> on;
  node head, tail;
};

MixedModelDrawing::MixedModelDrawing() : contour(new Contour) {}
MixedModelDrawing::MixedModelDrawing(const Settings &settings) : settings(settings), contour(new Contour) {}
MixedModelDrawing::~MixedModelDrawing() = default;

namespace {

/// Ends of the run of marked contour nodes holding one of them, when the marked nodes form one
/// run; false otherwise (or when none is marked).
template <typename Contour>
bool runOf(const Contour &contour, const std::unordered_set<unsigned> &marked, node &left, node &right) {
  if (marked.empty())
    return false;
  // Starts from an arbitrary marked node and grows left and right while the neighbours are marked;
  // count matches the set's size only if no marked node lies elsewhere. Example: with contour a b
  // c d, {a, b, d} marked and start b, count is 2 of 3, so the result is false.
  const node start(*marked.begin());
  size_t count = 1;
  left = right = start;
  for (node c = contour.prev(start); c.isValid() && marked.count(c.id); c = contour.prev(c)) {
    left = c;
    ++count;
  }
  for (node c = contour.next(start); c.isValid() && marked.count(c.id); c = contour.next(c)) {
    right = c;
    ++count;
  }
  return count == marked.size();
}

} // namespace

void MixedModelDrawing::clear() {
  partition.clear();
  partitionRank.clear();
  edgesIn.clear();
  edgesOut.clear();
  outLeft.clear();
  outRight.clear();
  inLeft.clear();
  inRight.clear();
  outPoints.clear();
  inPoints.clear();
  outPoint.clear();
  nodeCoords.clear();
  boxSizes.setAll(Coord(0, 0, 0));
  contour->clear();
}

// Accepts the parts only if part 0 has two nodes or more, no part is empty, every node is in the
// map and appears once, and the parts cover all the map's nodes. On failure both partition and
// ranks are left empty.
bool MixedModelDrawing::setPartition(const std::vector<std::vector<node>> &parts) {
  partition.clear();
  partitionRank.clear();
  size_t count = 0;
  bool sound = !parts.empty() && parts[0].size() >= 2;
  for (unsigned k = 0; sound && k < parts.size(); ++k) {
    if (parts[k].empty())
      sound = false;
    for (node v : parts[k]) {
      // emplace fails on a node that already has a rank, which catches a node repeated across
      // parts.
      if (map == nullptr || !map->hasNode(v) || !partitionRank.emplace(v, k).second) {
        sound = false;
        break;
      }
      ++count;
    }
  }
  if (!sound || map == nullptr || count != map->nbNodes()) {
    partitionRank.clear();
    return false;
  }
  partition = parts;
  return true;
}

// A node outside the partition reads rank 0.
unsigned MixedModelDrawing::rankOf(node n) const { return read(partitionRank, n); }

Coord MixedModelDrawing::coordOf(node n) const { return read(nodeCoords, n); }

// Tries both directions, so an edge in either orientation counts as joining u and v.
edge MixedModelDrawing::existEdge(node u, node v) const {
  const edge e = map->findEdge(u, v);
  return e.isValid() ? e : map->findEdge(v, u);
}

// Reads edgesIn, so the result is only meaningful after assignInOutPoints. That pass rotated the
// first node's in-list to start with its edge to cl, so this returns cl for part k.
node MixedModelDrawing::leftV(unsigned k) const {
  if (k >= partition.size() || partition[k].empty())
    return node();
  const node f = partition[k].front();
  const std::vector<edge> &in = readRef(edgesIn, f);
  return in.empty() ? node() : map->getOtherEnd(in.front(), f);
}

// The last node's in-list was rotated to end with its edge to cr, so this returns the part's right
// contour end.
node MixedModelDrawing::rightV(unsigned k) const {
  if (k >= partition.size() || partition[k].empty())
    return node();
  const node l = partition[k].back();
  const std::vector<edge> &in = readRef(edgesIn, l);
  return in.empty() ? node() : map->getOtherEnd(in.back(), l);
}

struct MixedModelDrawing::Slot {
  /// The part's rank, the node's place in it and the part's size.
  unsigned k;
  size_t i, p;
  node v;
  /// The node's neighbours in the part; none at its ends.
  node before, after;
  /// The contour ends the part rests on (none for part 0).
  node cl, cr;
};

// Parts are handled in rank order. For each later part, the contour ends are found first; then
// each node's edges are split and ordered, its out-points are placed, and the end nodes claim
// out-points of lower nodes. The contour changes only after the whole part, so all nodes of one
// part see the same contour.
MixedModelDrawing::Outcome MixedModelDrawing::assignInOutPoints(PluginProgress *progress) {
  contour->clear();
  const unsigned K = static_cast<unsigned>(partition.size());
  for (unsigned k = 0; k < K; ++k) {
    // Maps part k into 950..989 of 1000: with K = 4, part 2 reports 970.
    if (progress != nullptr && progress->progress(950 + static_cast<int>((40 * k) / K), 1000) != OBX_CONTINUE)
      return STOPPED;
    const std::vector<node> &part = partition[k];
    const size_t p = part.size();
    node cl, cr;
    if (k >= 1 && !findContourEnds(part, cl, cr))
      return BROKEN;
    for (size_t i = 0; i < p; ++i) {
      const node v = part[i];
      const Slot slot{k, i, p, v, i > 0 ? part[i - 1] : node(), i + 1 < p ? part[i + 1] : node(), cl, cr};
      std::vector<edge> inList, outList;
      unsigned nIn = 0, nOut = 0;
      splitRotation(slot, inList, outList, nIn, nOut);
      if (k >= 1 && !turnInListLeftToRight(slot, inList))
        return BROKEN;
      placeOutPoints(slot, nIn, nOut);
      // The left contour neighbour gives its rightmost free out-point, the others their leftmost.
      if (k >= 1 && (i == 0 || i + 1 == p) && !claimOutPoints(slot, inList))
        return BROKEN;
      placeInPoints(v, nIn, inList);
      edgesIn[v] = inList;
      edgesOut[v].assign(outList.rbegin(), outList.rend());
    }
    if (k == 0)
      contour->assign(part);
    else
      contour->replaceBetween(cl, cr, part);
  }
  return DONE;
}

bool MixedModelDrawing::findContourEnds(const std::vector<node> &part, node &cl, node &cr) const {
  // The contour nodes joined to a node form one run in a canonical ordering: its ends are found
  // by walking it; any other case is looked for along the whole contour.
  std::unordered_set<unsigned> firstNeighbours, lastNeighbours;
  node w;
  forEach(w, map->getAllNeighbours(part.front())) if (contour->contains(w)) firstNeighbours.insert(w.id);
  forEach(w, map->getAllNeighbours(part.back())) if (contour->contains(w)) lastNeighbours.insert(w.id);
  node left, right;
  if (runOf(*contour, firstNeighbours, left, right)) {
    // The left end of the run is cl, unless it is the contour's last node, which has nothing after
    // it to cover.
    cl = contour->next(left).isValid() ? left : node();
  } else {
    // Fallback: the first contour node, the last node excluded, that neighbours the part's first
    // node.
    for (node c = contour->front(); c.isValid() && contour->next(c).isValid(); c = contour->next(c))
      if (firstNeighbours.count(c.id)) {
        cl = c;
        break;
      }
  }
  if (!cl.isValid())
    return false;
  if (runOf(*contour, lastNeighbours, left, right)) {
    // cr must lie to the right of cl; otherwise it stays invalid and the search fails.
    cr = contour->isAfter(cl, right) ? right : node();
  } else {
    // There is no break, so the rightmost neighbour after cl wins.
    for (node c = contour->next(cl); c.isValid(); c = contour->next(c))
      if (lastNeighbours.count(c.id))
        cr = c;
  }
  return cr.isValid();
}

// Walks v's incident edges in the map's order and skips loops. Edges to lower parts, and to v's
// neighbours within its part, are in-edges; edges to higher parts are out-edges; other same-part
// edges are dropped. Each finished run of one kind goes to the front of its list, so a run cut by
// the start of the cyclic order is joined up. Example: i1 i2 o1 o2 i3 gives inList i3 i1 i2 and
// outList o1 o2.
void MixedModelDrawing::splitRotation(const Slot &slot, std::vector<edge> &inList, std::vector<edge> &outList,
                                      unsigned &nIn, unsigned &nOut) const {
  std::vector<edge> run;
  enum { NONE, IN, OUT } state = NONE;
  edge e;
  forEach(e, map->getIncidentEdges(slot.v)) {
    const node w = map->getOtherEnd(e, slot.v);
    if (w == slot.v)
      continue;
    const unsigned r = rankOf(w);
    bool isIn;
    if (r < slot.k)
      isIn = true;
    else if (r > slot.k)
      isIn = false;
    else if (w == slot.before || w == slot.after)
      isIn = true;
    else
      continue;
    if (isIn) {
      ++nIn;
      if (state == OUT) {
        outList.insert(outList.begin(), run.begin(), run.end());
        run.clear();
      }
      state = IN;
    } else {
      ++nOut;
      if (state == IN) {
        inList.insert(inList.begin(), run.begin(), run.end());
        run.clear();
      }
      state = OUT;
    }
    run.push_back(e);
  }
  if (state == IN)
    inList.insert(inList.begin(), run.begin(), run.end());
  else if (state == OUT)
    outList.insert(outList.begin(), run.begin(), run.end());
}

bool MixedModelDrawing::turnInListLeftToRight(const Slot &slot, std::vector<edge> &inList) const {
  // Index of the first in-edge that leads to w, or the list's size when there is none.
  auto at = [&](node w) {
    for (size_t j = 0; j < inList.size(); ++j)
      if (map->getOtherEnd(inList[j], slot.v) == w)
        return j;
    return inList.size();
  };
  if (slot.i == 0) {
    const size_t j = at(slot.cl);
    if (j == inList.size())
      return false;
    // The first node's edge to cl goes to the front; a rotation by j + 1, as for the last node,
    // puts edge j at the back instead. Example: [a, b, c, d] with b leading to cr becomes [c, d,
    // a, b].
    std::rotate(inList.begin(), inList.begin() + j, inList.end());
  } else if (slot.i + 1 == slot.p) {
    const size_t j = at(slot.cr);
    if (j == inList.size())
      return false;
    std::rotate(inList.begin(), inList.begin() + j + 1, inList.end());
  } else {
    size_t j = at(slot.before);
    if (j < inList.size())
      std::rotate(inList.begin(), inList.begin() + j, inList.end());
    else if ((j = at(slot.after)) < inList.size())
      std::rotate(inList.begin(), inList.begin() + j + 1, inList.end());
  }
  return true;
}

void MixedModelDrawing::placeOutPoints(const Slot &slot, unsigned nIn, unsigned nOut) {
  const node v = slot.v;
  const size_t i = slot.i, p = slot.p;
  const unsigned k = slot.k;
  // a takes the smaller half, b the larger.
  const float x = (static_cast<float>(nOut) - 1.f) * 0.5f;
  // Example: nOut = 4 gives x = 1.5, a = 1, b = 2; nOut = 3 gives a = b = 1. For nOut >= 1, a + b
  // = nOut - 1, so the points built below number exactly nOut.
  const int t = static_cast<int>(trunc(x));
  const int a = std::max(t, 0);
  const int b = t + (static_cast<float>(t) != x ? 1 : 0);
  int L = a, R = b, leftLift = 0, rightLift = 0;
  const bool joinedBefore = slot.before.isValid() && existEdge(v, slot.before).isValid();
  const bool joinedAfter = slot.after.isValid() && existEdge(v, slot.after).isValid();
  // Two or more in-edges lift both sides by one. With one in-edge, either the halves swap so the
  // larger one goes left and the right side is lifted, or only the left side is lifted, chosen by
  // the node's place in its part and its edges to its part neighbours. A middle node joined to
  // both neighbours keeps a, b and no lift.
  if (nIn >= 2) {
    leftLift = rightLift = 1;
  } else if (nIn == 1) {
    if (i == 0 && k == 0) {
      L = b, R = a, rightLift = 1;
    } else if (i + 1 == p && k == 0) {
      leftLift = 1;
    } else if (i == 0) {
      leftLift = 1;
    } else if (i + 1 == p) {
      L = b, R = a, rightLift = 1;
    } else if (!joinedBefore) {
      L = b, R = a, rightLift = 1;
    } else if (!joinedAfter) {
      leftLift = 1;
    }
  }
  outLeft[v] = L;
  outRight[v] = R;
  if (nOut >= 1) {
    // Points run left to right relative to v: L points rising toward the centre, one at x 0 on
    // top, then R points falling. Example: L 1, R 2 and both lifts 1 give (-1,1), (0,2), (1,2),
    // (2,1).
    std::deque<Coord> &points = outPoints[v];
    for (int j = 0; j < L; ++j)
      points.push_back(Coord(static_cast<float>(j - L), static_cast<float>(leftLift + j), 0));
    points.push_back(Coord(0, static_cast<float>(std::max(R + rightLift - 1, L + leftLift - 1)), 0));
    for (int m = 1; m <= R; ++m)
      points.push_back(Coord(static_cast<float>(m), static_cast<float>(rightLift + R - m), 0));
  }
}

// Each in-edge from a lower part takes one free out-point of its lower end and removes it, so no
// two edges share one. The call fails when that node has none left; same-part edges take none.
bool MixedModelDrawing::claimOutPoints(const Slot &slot, const std::vector<edge> &inList) {
  for (edge in : inList) {
    const node w = map->getOtherEnd(in, slot.v);
    if (rankOf(w) >= slot.k)
      continue;
    auto free = outPoints.find(w);
    if (free == outPoints.end() || free->second.empty())
      return false;
    if (slot.i == 0 && w == slot.cl) {
      outPoint[in] = free->second.back();
      free->second.pop_back();
    } else {
      outPoint[in] = free->second.front();
      free->second.pop_front();
    }
  }
  return true;
}

void MixedModelDrawing::placeInPoints(node v, unsigned nIn, const std::vector<edge> &inList) {
  // q and r split the in-points beyond three between the left and the right side: nIn 5 gives q =
  // r = 1, and nIn 4 gives q = 0, r = 1. Below four in-edges, every in-point is the node's centre.
  const int q = nIn >= 3 ? static_cast<int>(nIn - 3) / 2 : 0;
  const int r = nIn >= 3 ? static_cast<int>(nIn - 2) / 2 : 0;
  inLeft[v] = q;
  inRight[v] = r;
  for (size_t j = 0; j < inList.size(); ++j) {
    Coord point(0, 0, 0);
    // Left to right along a U under the node: (-q,0), then q points going down, (0,-r), then r
    // points rising, then (r,0). Example for nIn 5: (-1,0), (-1,-1), (0,-1), (1,-1), (1,0).
    if (nIn >= 4) {
      const int jj = static_cast<int>(j);
      if (jj == 0)
        point = Coord(static_cast<float>(-q), 0, 0);
      else if (jj <= q)
        point = Coord(static_cast<float>(jj - q - 1), static_cast<float>(-jj), 0);
      else if (jj == q + 1)
        point = Coord(0, static_cast<float>(-r), 0);
      else if (jj <= q + 1 + r)
        point = Coord(static_cast<float>(jj - q - 1), static_cast<float>(jj - q - 1 - r - 1), 0);
      else
        point = Coord(static_cast<float>(r), 0, 0);
    }
    inPoints[inList[j]].push_back(point);
  }
}

// Half the box width or the number of left out-points, whichever is larger; a node without
// out-points reads 0 from outLeft.
float MixedModelDrawing::halfLeft(node v) const {
  return std::max(boxSizes.get(v.id).getX() / 2, static_cast<float>(read(outLeft, v)));
}

float MixedModelDrawing::halfRight(node v) const {
  return std::max(boxSizes.get(v.id).getX() / 2, static_cast<float>(read(outRight, v)));
}

float MixedModelDrawing::boxHeight(node v) const { return boxSizes.get(v.id).getY(); }

// Returns a reference into nodeCoords and inserts a default coordinate for a node not yet placed.
float &MixedModelDrawing::x(node v) { return nodeCoords[v][0]; }

// Needs the partition and the points from assignInOutPoints. Box widths include
// settings.boxMargin. Parts are stacked on a local contour, not the member one, and x becomes
// absolute only at the end.
MixedModelDrawing::Outcome MixedModelDrawing::computeCoords(SizeProperty *sizes) {
  nodeCoords.clear();
  boxSizes.setAll(Coord(0, 0, 0));
  node n;
  forEach(n, map->getAllNodes()) {
    const Size s = sizes->getNodeValue(n);
    boxSizes.set(n.id, Coord(s.getW() + settings.boxMargin, s.getH(), 1));
  }
  if (partition.empty())
    return BROKEN;
  placeBase();
  // While parts are stacked, x holds offsets: a contour node's from the contour node before it,
  // a covered node's from the anchor of the part that covered it.
  Contour line;
  line.assign(partition[0]);
  std::map<node, node> anchorOf;
  std::vector<node> stretch; // the contour after cl up to and including cr
  for (unsigned k = 1; k < partition.size(); ++k) {
    const std::vector<node> &part = partition[k];
    const node cl = leftV(k), cr = rightV(k);
    if (!coveredStretch(line, cl, cr, stretch))
      return BROKEN;
    raisePart(part, cl, stretch);
    node anchor;
    if (!placePart(part, cr, stretch, anchor))
      return BROKEN;
    const float offset = x(anchor);
    // Every stretch node but cr, which stays on the contour. The covered nodes' offsets now count
    // from the anchor, whose x is relative to cl. Example: a covered node at 5 under an anchor at
    // 3 keeps 2.
    for (size_t j = 0; j + 1 < stretch.size(); ++j) {
      x(stretch[j]) -= offset;
      anchorOf[stretch[j]] = anchor;
    }
    line.replaceBetween(cl, cr, part);
  }
  makeXAbsolute(line, anchorOf);
  return DONE;
}

void MixedModelDrawing::placeBase() {
  // Each node of part 0 is placed at its distance from the one before.
  const std::vector<node> &base = partition[0];
  for (size_t i = 0; i < base.size(); ++i) {
    // Example: a first node with halves of 2, a second with halves of 3, spacing 1: offsets 2 and
    // 3 + 2 + 1 = 6.
    const float offset = i == 0 ? halfLeft(base[0]) : halfLeft(base[i]) + halfRight(base[i - 1]) + settings.spacing;
    nodeCoords[base[i]] = Coord(offset, 0, 0);
  }
}

// Collects the contour after cl up to cr. Returns false when cl is not on the contour or cr never
// follows it.
bool MixedModelDrawing::coveredStretch(const Contour &line, node cl, node cr, std::vector<node> &stretch) const {
  stretch.clear();
  if (!line.contains(cl))
    return false;
  for (node c = line.next(cl); c.isValid(); c = line.next(c)) {
    stretch.push_back(c);
    if (c == cr)
      break;
  }
  return !stretch.empty() && stretch.back() == cr;
}

void MixedModelDrawing::raisePart(const std::vector<node> &part, node cl, const std::vector<node> &stretch) {
  // The part sits above the highest box of the stretch it covers; the stretch's offsets become
  // relative to cl, so that the part's anchor can carry them.
  float top = nodeCoords[cl].getY() + boxHeight(cl) / 2;
  float sum = 0;
  for (node c : stretch) {
    top = std::max(top, nodeCoords[c].getY() + boxHeight(c) / 2);
    // Prefix sums turn each stretch node's x from an offset after its predecessor into an offset
    // from cl.
    sum += x(c);
    x(c) = sum;
  }
  float depth = 0;
  for (node u : part)
    depth = std::max(depth, trunc(std::max(boxHeight(u) / 2, static_cast<float>(read(inRight, u)))));
  for (node u : part)
    nodeCoords[u] = Coord(0, depth + top + settings.spacing, 0);
}

bool MixedModelDrawing::placePart(const std::vector<node> &part, node cr, const std::vector<node> &stretch,
                                  node &anchor) {
  const std::vector<edge> &firstIn = readRef(edgesIn, part.front());
  const std::vector<edge> &lastIn = readRef(edgesIn, part.back());
  if (firstIn.empty() || lastIn.empty())
    return false;
  // dl and dr are out-point x offsets from cl and cr. They come from the first node's first
  // in-edge, which leads to cl, and the last node's last in-edge, which leads to cr.
  const float dl = trunc(read(outPoint, firstIn.front()).getX());
  const float dr = trunc(read(outPoint, lastIn.back()).getX());
  // A first node with at most two in-edges sets the whole part side by side; otherwise the part
  // must be a single node.
  if (firstIn.size() <= 2) {
    placeChain(part, cr, dl, dr);
    anchor = part.front();
    return true;
  }
  if (part.size() != 1)
    return false;
  anchor = part.front();
  return placeOverStretch(anchor, cr, stretch, firstIn, dl, dr);
}

void MixedModelDrawing::placeChain(const std::vector<node> &part, node cr, float dl, float dr) {
  // Side by side from the out-point of its left end; cr moves right enough for the last node.
  float sum = 0;
  for (size_t j = 0; j < part.size(); ++j) {
    const node u = part[j];
    // Each later node keeps one unit after the previous node's truncated right half. Example: dl 1
    // and halfLeft 2 put the first node 3 after cl.
    const float offset = j == 0 ? dl + halfLeft(u) : halfLeft(u) + trunc(halfRight(part[j - 1])) + 1;
    x(u) = offset;
    sum += offset;
  }
  // Subtracting sum turns cr's offset from cl into an offset from the part's last node. cr never
  // comes closer than that node's right half minus dr.
  x(cr) = std::max(halfRight(part.back()) - dr, x(cr) - sum);
}

bool MixedModelDrawing::placeOverStretch(node v, node cr, const std::vector<node> &stretch,
                                         const std::vector<edge> &firstIn, float dl, float dr) {
  // A single node with three in-edges or more: it stands over cm, the stretch node whose edge
  // takes its inLeft-th in-point; the stretch from cm on moves right if the node needs room.
  const int q = read(inLeft, v);
  int count = 1;
  size_t cmAt = 0; // the stretch is never empty
  // count starts at 1 for the edge to cl and grows with each stretch node joined to v. The walk
  // stops once q + 1 such nodes are found, or at the stretch's end, and cm is where it stopped.
  // Example: q 1 stops at the second joined node and reads firstIn[2].
  for (size_t j = 0; j < stretch.size(); ++j) {
    cmAt = j;
    if (existEdge(stretch[j], v).isValid())
      ++count;
    if (count >= q + 2)
      break;
  }
  if (count < 1 || static_cast<size_t>(count - 1) >= firstIn.size())
    return false;
  const node cm = stretch[cmAt];
  const float above = read(outPoint, firstIn[count - 1]).getX() + x(cm);
  x(v) = std::max(above, halfLeft(v) + dl);
  // shift is the extra room the node's left half needs beyond the out-point; cm and every stretch
  // node after it move right by it.
  const float shift = x(v) - above;
  if (shift > 0)
    for (size_t j = cmAt; j < stretch.size(); ++j)
      x(stretch[j]) += shift;
  // cr is the stretch's last node, so it has already moved; with settings.shiftCountsTwice the
  // shift is added once more before cr's offset is made relative to v.
  const float extra = settings.shiftCountsTwice && shift > 0 ? shift : 0;
  x(cr) = std::max(x(cr) + extra - x(v), halfRight(v) - dr);
  return true;
}

void MixedModelDrawing::makeXAbsolute(const Contour &line, const std::map<node, node> &anchorOf) {
  // Along the final contour first, then down the anchors, from the highest part to the lowest.
  float sum = 0;
  for (node c = line.front(); c.isValid(); c = line.next(c)) {
    sum += x(c);
    x(c) = sum;
  }
  // Highest part first, so an anchor that is itself covered is made absolute before the nodes it
  // carries.
  for (size_t k = partition.size(); k-- > 0;)
    for (node u : partition[k]) {
      if (line.contains(u))
        continue;
      auto a = anchorOf.find(u);
      if (a != anchorOf.end())
        x(u) += x(a->second);
    }
}

// Same-rank edges get no bends. Otherwise the edge leaves the lower end at its out-point and rises
// to the upper end's in-point height, turning at corner, which has the out-point's x and the
// in-point's y. Points are listed from source to target, skipping an end point at its node's
// centre and any repeated point.
std::vector<Coord> MixedModelDrawing::bends(edge e) const {
  std::vector<Coord> out;
  const node S = map->getEdgeSource(e), T = map->getEdgeTarget(e);
  const unsigned rs = rankOf(S), rt = rankOf(T);
  if (rs == rt)
    return out;
  const node upper = rs > rt ? S : T, lower = rs > rt ? T : S;
  const std::vector<Coord> &in = readRef(inPoints, e);
  const Coord inPlace = (in.empty() ? Coord(0, 0, 0) : in.front()) + coordOf(upper);
  const Coord outPlace = read(outPoint, e) + coordOf(lower);
  const Coord corner(outPlace.getX(), inPlace.getY(), 0);
  const Coord Ps = S == upper ? inPlace : outPlace;
  const Coord Pt = T == upper ? inPlace : outPlace;
  if (Ps != coordOf(S) && Ps != Pt)
    out.push_back(Ps);
  if (corner != Ps && corner != Pt)
    out.push_back(corner);
  if (Pt != coordOf(T) && Pt != Ps)
    out.push_back(Pt);
  return out;
}

} // namespace obx
