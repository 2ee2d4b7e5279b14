#ifndef DRAVON_CONSTRAINTORDERING_H
#define DRAVON_CONSTRAINTORDERING_H
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <ombrix/Face.h>
#include <ombrix/MutableContainer.h>
#include <ombrix/Node.h>
#include <ombrix/Edge.h>

#include "OrderingFlatMap.h"

namespace obx {
class Graph;
class PlanarConMap;
class PluginProgress;
} // namespace obx

namespace ordering {

/// Values by id in one vector over a range of ids, fixed at reset (node ids) or growing with the
/// writes (face ids, from 0). An id outside reads the default; a write outside a fixed range is
/// dropped (the ids of nodes outside the map, which nothing reads back).
template <class T> class IdRangeVector {
public:
  void reset(unsigned first, size_t count, T value, bool grows) {
    base = first;
    fallback = value;
    growing = grows;
    data.assign(count, value);
    span = data.size();
  }
  T get(unsigned id) const {
    const size_t k = static_cast<size_t>(id) - base;
    return k < span ? data[k] : fallback; // an id below base wraps far past span
  }
  void set(unsigned id, T value) {
    const size_t k = static_cast<size_t>(id) - base;
    if (k >= span) {
      if (!growing || id < base)
        return;
      data.resize(k + 1 + k / 2, fallback);
      span = data.size();
    }
    data[k] = value;
  }
  void fill(T value) { std::fill(data.begin(), data.end(), value); }

private:
  std::vector<T> data;
  size_t span = 0; ///< data.size(), kept: read at every look-up
  unsigned base = 0;
  T fallback = T();
  bool growing = true;
};

/// The counters and flags of one face side by side: a step reads several of them per face.
struct FaceRecord {
  int outv = 0, oute = 0, seqP = 0;
  char visited = 0, marked = 0;
  char touched = 0; ///< listed in touchedFaces
};

/// One field of the face records, read and written as an IdRangeVector growing from id 0 (an id
/// past the end reads 0).
template <class T, T FaceRecord::*Field> class FaceField {
public:
  explicit FaceField(std::vector<FaceRecord> &records) : records(records) {}
  T get(unsigned id) const { return id < records.size() ? records[id].*Field : T(); }
  void set(unsigned id, T value) {
    if (id >= records.size())
      records.resize(static_cast<size_t>(id) + 1 + id / 2);
    records[id].*Field = value;
  }
  void fill(T value) {
    for (FaceRecord &r : records)
      r.*Field = value;
  }

private:
  std::vector<FaceRecord> &records;
};

/// What the ordering keeps of one node side by side: a step reads several of them per node,
/// and one record is one cache line where separate tables would be one each.
struct alignas(64) NodeRecord {
  obx::edge toLeft, toRight; ///< the contour edges to the contour neighbours
  const std::set<obx::node> *constraints = nullptr;
  unsigned queuePosition = 0, constraintsFrom = 0, constraintsCount = 0;
  unsigned corners[2] = {0, 0}; ///< corners on the faces marked in face table t (0, 1)
  unsigned char queuedIn = 0;
};

/// The yes-or-no facts of a node, a bit each in one byte per node (NodeRecords::flagBytes): the
/// steps ask them of many nodes whose records they read nothing else from, and the bytes of
/// the whole map stay in cache where the records would be a cache line each.
enum NodeFlag : unsigned char { VISITED = 1, CONTOUR = 2, PLACED = 4, CONSTRAINED = 8, IN_BASE = 16 };

/// The node records over a range of ids fixed at reset: an id outside reads a blank record
/// and a write there is dropped (the ids of nodes outside the map, which nothing reads back).
class NodeRecords {
public:
  void reset(unsigned first, size_t count) {
    base = first;
    records.assign(count, NodeRecord());
    flagBytes.assign(count, 0);
    span = records.size();
  }
  /// Whether the node has the flag (an id outside has none).
  bool has(unsigned id, NodeFlag flag) const {
    const size_t k = static_cast<size_t>(id) - base;
    return k < span && (flagBytes[k] & flag) != 0;
  }
  /// All the node's flags (none for an id outside).
  unsigned char flags(unsigned id) const {
    const size_t k = static_cast<size_t>(id) - base;
    return k < span ? flagBytes[k] : 0;
  }
  void setFlag(unsigned id, NodeFlag flag, bool value) {
    const size_t k = static_cast<size_t>(id) - base;
    if (k < span)
      flagBytes[k] = static_cast<unsigned char>(value ? flagBytes[k] | flag : flagBytes[k] & ~flag);
  }
  /// Hands each node of [from, to) lacking the flag when met to fn, which may change flags but
  /// must not reset the records: a pass over nodes most of which have it reads their bytes only.
  template <class Fn> void forLacking(const obx::node *from, const obx::node *to, NodeFlag flag, Fn fn) {
    const unsigned char *bytes = flagBytes.data();
    const size_t count = span;
    const unsigned low = base;
    for (; from != to; ++from) {
      const size_t k = static_cast<size_t>(from->id) - low;
      if (!(k < count && (bytes[k] & flag) != 0))
        fn(*from);
    }
  }
  const NodeRecord &get(unsigned id) const {
    const size_t k = static_cast<size_t>(id) - base;
    return k < span ? records[k] : blank; // an id below base wraps far past span
  }
  NodeRecord *find(unsigned id) {
    const size_t k = static_cast<size_t>(id) - base;
    return k < span ? &records[k] : nullptr;
  }

private:
  std::vector<NodeRecord> records;
  std::vector<unsigned char> flagBytes;
  size_t span = 0; ///< records.size(), kept: read at every look-up
  unsigned base = 0;
  NodeRecord blank;
};

/// One field of the node records, read and written as an IdRangeVector over the node range.
template <class T, T NodeRecord::*Field> class NodeField {
public:
  explicit NodeField(NodeRecords &records) : records(records) {}
  T get(unsigned id) const { return records.get(id).*Field; }
  void set(unsigned id, T value) {
    if (NodeRecord *r = records.find(id))
      r->*Field = value;
  }

private:
  NodeRecords &records;
};

/// One flag of the nodes, read and written as an IdRangeVector of 0 and 1 over the node range.
template <NodeFlag Flag> class NodeBit {
public:
  explicit NodeBit(NodeRecords &records) : records(records) {}
  char get(unsigned id) const { return records.has(id, Flag) ? 1 : 0; }
  void set(unsigned id, bool value) { records.setFlag(id, Flag, value); }

private:
  NodeRecords &records;
};

/// A set of ids read in ascending order: a bit per id under two levels of summary words, so
/// that the first id and the next one after a given id are found in a few word scans.
class OrderedIds {
public:
  static constexpr unsigned NONE = static_cast<unsigned>(-1);
  void clear() {
    leaf.clear();
    mid.clear();
    top.clear();
  }
  bool empty() const { return first() == NONE; }
  void insert(unsigned id) {
    const size_t w = id >> 6;
    if (w >= leaf.size())
      grow(w);
    leaf[w] |= bit(id);
    mid[w >> 6] |= bit(static_cast<unsigned>(w));
    top[w >> 12] |= bit(static_cast<unsigned>(w >> 6));
  }
  void erase(unsigned id) {
    const size_t w = id >> 6;
    if (w >= leaf.size() || !(leaf[w] & bit(id)))
      return;
    leaf[w] &= ~bit(id);
    if (leaf[w] == 0) {
      mid[w >> 6] &= ~bit(static_cast<unsigned>(w));
      if (mid[w >> 6] == 0)
        top[w >> 12] &= ~bit(static_cast<unsigned>(w >> 6));
    }
  }
  unsigned first() const { return nextFrom(0); }
  /// The least id at or after from, or NONE.
  unsigned nextFrom(unsigned from) const {
    size_t w = from >> 6;
    if (w >= leaf.size())
      return NONE;
    uint64_t word = leaf[w] & (~0ull << (from & 63));
    if (word != 0)
      return static_cast<unsigned>((w << 6) + ctz(word));
    // The next leaf word after w holding a bit, through the summaries.
    size_t m = (w + 1);
    if (m >= leaf.size())
      return NONE;
    uint64_t midWord = mid[m >> 6] & (~0ull << (m & 63));
    if (midWord == 0) {
      size_t t = (m >> 6) + 1;
      if (t >= mid.size())
        return NONE;
      uint64_t topWord = top[t >> 6] & (~0ull << (t & 63));
      size_t tw = t >> 6;
      while (topWord == 0) {
        if (++tw >= top.size())
          return NONE;
        topWord = top[tw];
      }
      t = (tw << 6) + ctz(topWord);
      midWord = mid[t];
      m = t << 6;
    }
    m = ((m >> 6) << 6) + ctz(midWord);
    return static_cast<unsigned>((m << 6) + ctz(leaf[m]));
  }

private:
  static uint64_t bit(unsigned i) { return 1ull << (i & 63); }
  static unsigned ctz(uint64_t x) { return static_cast<unsigned>(__builtin_ctzll(x)); }
  void grow(size_t w) {
    const size_t words = std::max(w + 1, leaf.size() * 2);
    leaf.resize(words, 0);
    mid.resize((words + 63) / 64, 0);
    top.resize((mid.size() + 63) / 64, 0);
  }
  std::vector<uint64_t> leaf, mid, top;
};

/// A set of ids without order: a vector of the members and each member's place in it.
class IdSet {
public:
  void clear() {
    for (unsigned id : members)
      place[id] = NONE;
    members.clear();
  }
  size_t size() const { return members.size(); }
  bool contains(unsigned id) const { return id < place.size() && place[id] != NONE; }
  void insert(unsigned id) {
    if (id >= place.size())
      place.resize(static_cast<size_t>(id) + 1 + id / 2, NONE);
    if (place[id] != NONE)
      return;
    place[id] = static_cast<unsigned>(members.size());
    members.push_back(id);
  }
  void erase(unsigned id) {
    if (!contains(id))
      return;
    const unsigned at = place[id], moved = members.back();
    members[at] = moved;
    place[moved] = at;
    members.pop_back();
    place[id] = NONE;
  }
  const std::vector<unsigned> &ids() const { return members; }

private:
  static constexpr unsigned NONE = static_cast<unsigned>(-1);
  std::vector<unsigned> members;
  std::vector<unsigned> place;
};

/// The ids met since the last clear: a stamp per id, a fresh stamp for each clear (so clearing
/// costs nothing). The invalid id is kept beside.
class StampSet {
public:
  void reset(unsigned first, size_t count, bool grows) {
    stamps.reset(first, count, 0, grows);
    stamp = 1;
    holdsInvalid = false;
  }
  void clear() {
    holdsInvalid = false;
    if (++stamp == 0) { // wrapped: start afresh
      stamps.fill(0);
      stamp = 1;
    }
  }
  /// Answers whether the handle was not met before.
  template <class Handle> bool insert(Handle h) {
    if (!h.isValid()) {
      const bool added = !holdsInvalid;
      holdsInvalid = true;
      return added;
    }
    if (stamps.get(h.id) == stamp)
      return false;
    stamps.set(h.id, stamp);
    return true;
  }
  template <class Handle> bool count(Handle h) const {
    return h.isValid() ? stamps.get(h.id) == stamp : holdsInvalid;
  }

private:
  IdRangeVector<uint32_t> stamps;
  uint32_t stamp = 1;
  bool holdsInvalid = false;
};

/// Vectors lent out and given back, so that the face and rotation walks of every step reuse
/// their memory instead of allocating. A lease gives its vector back when it goes.
template <class T> class ScratchPool {
public:
  class Lease {
  public:
    explicit Lease(ScratchPool &pool) : pool(&pool) {
      if (!pool.spare.empty()) {
        items = std::move(pool.spare.back());
        pool.spare.pop_back();
      }
      items.clear();
    }
    Lease(Lease &&other) noexcept : items(std::move(other.items)), pool(other.pool) { other.pool = nullptr; }
    Lease(const Lease &) = delete;
    Lease &operator=(const Lease &) = delete;
    ~Lease() {
      if (pool != nullptr)
        pool->spare.push_back(std::move(items));
    }
    std::vector<T> &operator*() { return items; }
    const std::vector<T> &operator*() const { return items; }
    typename std::vector<T>::const_iterator begin() const { return items.begin(); }
    typename std::vector<T>::const_iterator end() const { return items.end(); }
    size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    const T &operator[](size_t i) const { return items[i]; }
    const T &front() const { return items.front(); }
    const T &back() const { return items.back(); }

  private:
    std::vector<T> items;
    ScratchPool *pool;
  };
  Lease take() { return Lease(*this); }

private:
  std::vector<std::vector<T>> spare;
};

/// A mark table whose order of marks the rules read (the container's, kept as it always was:
/// every write that could change it goes through) beside a dense copy for the reads. Clearing
/// an unmarked index is the one write left out: it changes neither form nor order.
/// The container is read only for the first mark, far less often than it is written (a run on
/// a hub asks it a few times in all): its writes are noted in order and handed to it, all of
/// them in the same order, when the first mark is asked for, so that it ends in the same form
/// and order. Writes after the last question never reach it. Memory: 8 bytes per write since
/// the last question.
class OrderedMarks {
public:
  void reset(unsigned first, size_t count, bool grows) {
    order.setAll(false);
    pending.clear();
    value.reset(first, count, 0, grows);
    known = false;
  }
  bool get(unsigned id) const { return value.get(id) != 0; }
  void set(unsigned id, bool mark) {
    if (!mark && !value.get(id))
      return;
    pending.push_back({id, mark});
    value.set(id, mark ? 1 : 0);
    known = false;
  }
  /// The first index holding a mark in the container's order, or the all-ones index. Kept
  /// until the next write (a rule may ask again before anything is written).
  unsigned firstMarked() const {
    if (!known) {
      first = findFirst();
      known = true;
    }
    return first;
  }

private:
  /// Hands the noted writes to the container, then reads its first mark.
  unsigned findFirst() const;
  mutable obx::MutableContainer<bool> order;
  struct Write {
    unsigned id;
    bool mark;
  };
  /// The writes not yet handed to the container, in order.
  mutable std::vector<Write> pending;
  IdRangeVector<char> value;
  mutable unsigned first = 0;
  mutable bool known = false;
};

} // namespace ordering

/// Constrained canonical ordering of a biconnected planar map (Kant's canonical ordering for
/// mixed-model drawings, found backwards, on graphs that need not be triconnected).
///
/// Starting from the whole map, nodes and contour chains are taken off the outer face one step at
/// a time (visited before unvisited, nodes before faces, and within each class the nodes queued
/// by the constraints first); when nothing can be taken off, a blocking inner face is cut by
/// chords (augmentation), and removing a node may split a face too. The sets taken off, the rest
/// of the contour and the base path, handed out in reverse, form the ordering: the first set is a
/// path on the outer face (the base, left end first); each later set is a chain, left to right,
/// whose ends are joined to earlier sets and whose inner nodes are not.
///
/// Input: a planar map of a biconnected graph of 4 nodes or more (checked: anything else answers
/// failed()), the constraints (node -> nodes to queue once it is taken off; read during the
/// construction only), a progress reporter (may be null) and the range of its reports
/// (minProgress + k deltaProgress / n of maxProgress at step k of n). The computation works on
/// a copy of its own of the given map's embedding (FlatMap); when the constructor leaves (also
/// after a failure or a stop), it leaves a clone sub-graph "unnamed" of the given map's graph in
/// the hierarchy, as a clone changed by the copy's splits and merges would be: every node, and
/// the edges left in the copy. Every edge the computation adds is added to the given map's
/// graph, listed in addedEdges and also placed in the given map at the same place.
///
/// Cost: each step touches the faces around what it takes off and the new stretch of contour. The
/// rules of a step are written out beside takeOffByRules. The queued candidates of the queued rules
/// and the faces augmentation may cut are kept in ordered indexes beside the marks (for the queued
/// face rules, the queued nodes with a corner on a marked face: each node counts those corners, and
/// a marked face that changes shape is counted again), so no step scans the whole queue or every
/// face. Beside a hub the steps stay local: a chain whose ends are joined lists only the faces
/// passing both ends (the others around the hub are listed when one holds a mark, found from the
/// marks' side), the selectability test stops at the first face that forbids, and edge and face
/// queries of the map read the end of smaller degree. Still linear per step: the selectability test
/// of a node that passes (in its degree), and the contour walks of an augmentation (getAugAndNodes,
/// setMinMarkedFace). Marks and counters are vectors over the node id range or by face id; the
/// rules that are not queued take the first mark in the order a MutableContainer of the marks
/// yields them, so the four selectable tables keep one beside their vector and the steps keep the
/// order of every change that reaches it. Memory: a record of one cache line (64 bytes) and a few
/// bytes more per id of the map's node id range, a few bytes per face id, and the copy: 16 bytes
/// per dart id in the span of the map's edge ids (two per edge).
class ConstraintOrdering {
  template <class T> using IdRangeVector = ordering::IdRangeVector<T>;
  using OrderedIds = ordering::OrderedIds;
  using IdSet = ordering::IdSet;
  using OrderedMarks = ordering::OrderedMarks;
  using StampSet = ordering::StampSet;

public:
  typedef std::map<obx::node, std::set<obx::node>> Constraints;

  ConstraintOrdering(obx::PlanarConMap *map, const Constraints &constraints, obx::PluginProgress *progress,
                     int minProgress, int deltaProgress, int maxProgress);
  ~ConstraintOrdering();
  ConstraintOrdering(const ConstraintOrdering &) = delete;
  ConstraintOrdering &operator=(const ConstraintOrdering &) = delete;

  /// The sets, base first; reports progress before each set (minProgress when there is one
  /// set). A non-zero answer cuts the result short. Empty after a failure.
  std::vector<std::vector<obx::node>> computeConstraintCanonicalOrdering(obx::PluginProgress *progress,
                                                                         int minProgress, int deltaProgress,
                                                                         int maxProgress) const;
  /// The input was outside the contract, or the step limit was reached ("erreur : partition
  /// non-initialisée" on the standard error stream): no partition is handed out.
  bool failed() const { return hasFailed; }

  struct MarkedFace {
    obx::Face face;
    obx::node leftEnd, rightEnd;
  };
  struct AugAndNodes {
    bool augmentable = false;
    obx::node nodes[4];
  };

private:
  void init(const Constraints &constraints);
  void resetTables(const Constraints &constraints, const std::vector<obx::node> &mapNodes);
  void init_outerface();
  void init_v1(const std::vector<obx::node> &L);
  /// The length of the base candidate from L[i]: L[i], then backwards along L the nodes of
  /// degree 2 and the node closing them (left out when it is joined to L[i]).
  unsigned pathLengthFrom(const std::vector<obx::node> &L, unsigned i, unsigned &j);
  void init_seqP();
  std::vector<obx::Face> contourFaces; ///< during set-up: the faces around the first contour
  int seqp(obx::Face f);
  /// L: the first contour (the outer face's walk).
  void init_outv_oute(const std::vector<obx::node> &L);
  /// A counter's first value, at set-up.
  template <class Table> void setInitialCounter(Table &table, unsigned id, int value);
  void init_selectableNodes();
  void init_selectableFaces();
  bool isSelectable(obx::node v);
  /// Marks every contour node of degree 3 or more, other than the base's ends, that passes
  /// isSelectable.
  void markSelectableContour();
  unsigned infFaceSize() const;

  void mainLoop(obx::PluginProgress *progress, int minProgress, int deltaProgress, int maxProgress);
  /// What the rules of a step before augmentation took off: something, something that left the
  /// map without inner faces, or nothing (augmentation runs then).
  enum class Taken { SOME, LAST, NOTHING };
  Taken takeOffByRules();
  /// Augmentation: cuts the first face by id that passes the gap test, else drops the marked
  /// faces.
  void augmentOrDropMarks();

  // Taking a chain off a face, then a node off the contour; the steps are named after what they do.
  struct Recounted;
  struct Around;
  struct Cutting;
  struct ChainStart {
    obx::node leftEnd, first;
    obx::edge toFirst; ///< the edge joining them, when known
  };
  struct NewContour {
    int added = 0;       ///< new contour steps
    bool allOne = true;  ///< every new contour node lies on one inner face only
  };
  struct ContourSpan {
    obx::node leftEnd, leftStop, rightEnd;
  };
  void selectAndUpdate(obx::Face f);
  ChainStart findChain(obx::Face f);
  void forgetFace(obx::Face f);
  size_t takeChainOff(obx::node first, obx::node &end);
  bool unmarkTakenFace(obx::Face f);
  void mergeIntoOuter(obx::Face f);
  void visitChainEnds(obx::node p, obx::node end);
  NewContour countChainContour(obx::node p, obx::node t, obx::node end, Recounted &listed);
  /// joined: the edge from p to end.
  obx::node listFacesAtJoinedEnds(obx::node end, obx::node p, obx::edge joined, Recounted &listed);
  /// recount of a face passing both ends of the one new contour step p-end of a chain taken off
  /// whose ends are joined: the step is added to the face's count, with no walk.
  void countJoinedStep(obx::Face g, obx::node p, Recounted &listed);
  void recount(obx::Face g, Recounted &listed);
  void selectAndUpdate(obx::node v);
  void takeNodeOff(obx::node v);
  Around collectAround(obx::node v);
  ContourSpan findSpan(obx::node v, const Around &around);
  void uncountOldContour(obx::node v, const Around &around, const ContourSpan &span);
  /// Notes in around.cut, by face of around.F, whether a chord cut it.
  void dissolveAround(obx::node v, Around &around);
  void visitNeighbours(const std::vector<obx::node> &B);
  void recountSplitFaces(const std::vector<obx::Face> &F, const std::vector<char> &wasSplit, const ContourSpan &span,
                         Recounted &listed);
  NewContour countNodeContour(obx::node from, obx::node t, obx::node end, Recounted &listed);
  /// Brings the count of contour steps (seqP) of the faces listed from `from` on, none of which
  /// passed a step that left the contour, up to date: a triangle gained its new steps already
  /// (countStep), another face is walked. Then every listed face, its counters final, is
  /// offered to the augmentation index.
  void countNewSteps(size_t from, Recounted &listed);
  /// A new contour step from a, along face g. Without loops or parallel edges, a triangle
  /// passing both ends of a step has the step on its border: the steps from a node off the
  /// base add one each to their face's count when it is a triangle listed from `from` on (the
  /// faces listed before were counted with the new contour in place).
  void countStep(obx::Face g, obx::node a, size_t from, const Recounted &listed);
  /// One more contour node on face h: outv without the gap test, which countNewSteps makes
  /// once the counters are final.
  void countCorner(obx::Face h);
  /// Hands each inner face around z once, in forFacesAround's order, to fn, having listed it;
  /// answers how many.
  template <class Fn> unsigned listInnerFacesAround(obx::node z, Recounted &listed, Fn fn);
  /// Lists the face once, for its count to be written after (countNewSteps).
  void list(obx::Face g, Recounted &listed);
  void updateContourLeftRight(obx::node a, obx::node p, obx::edge e, obx::node b);
  /// Notes e as the contour edge from a to its right neighbour b.
  void linkContour(obx::node a, obx::node b, obx::edge e);
  void updateSelectableFaces(const std::vector<obx::Face> &faces);
  /// The node marks after a step: along the new contour from a (then b) up to c, and on the
  /// faces the step listed. alongOneFace: the new contour runs along one inner face (each new
  /// contour node lies on one inner face only, and an end has two edges); the contour nodes of
  /// the face before c are marked afresh then, and the last listed face is left out of the
  /// walks of the listed faces. takenFaceVisited: the face whose chain went was visited.
  /// chainTaken: the step took a chain off, not a node. After a node, or the chain of a visited
  /// face, a listed face that is marked unmarks its nodes and the others lose the marks that no
  /// longer hold; after the chain of a face not visited, only the stale marks go.
  void updateNewSelectableNodes(obx::node a, obx::node b, obx::edge e, obx::node c,
                                const std::vector<obx::Face> &faces, bool alongOneFace, bool takenFaceVisited,
                                bool chainTaken, obx::node leftOutAround = obx::node());

  AugAndNodes getAugAndNodes(obx::Face f);
  void augment(obx::Face f, obx::node a, obx::node b, obx::node c, obx::node d, int half, bool even);
  Cutting walkersInside(obx::node a, obx::node b, obx::node c, obx::node d);
  void stepLeftWalker(Cutting &cut);
  void stepRightWalker(Cutting &cut);
  void noteVisited(Cutting &cut, obx::node y);
  obx::Face cutCountedPiece(obx::Face f, Cutting &cut, std::vector<obx::Face> &items);
  void cutLastTwoPieces(obx::Face f, Cutting &cut, std::vector<obx::Face> &items);
  void countLastPiece(obx::Face f, Cutting &cut, std::vector<obx::Face> &items);
  void markPieces(const std::vector<obx::Face> &items, bool even, const Cutting &cut);
  void offerAfterCut(const std::vector<obx::Face> &items, bool even, const Cutting &cut);
  obx::node getLastOfP(obx::Face f, obx::node p, obx::node unused, obx::edge e);
  obx::node getLastOfQ(obx::Face f, obx::node p, obx::node unused, obx::edge e);
  void updateOutAndVisitedFaces(obx::Face f);
  void setMinMarkedFace(obx::Face f);
  void minMarkedf();
  /// A step in which nothing could be taken off and the marked faces kept every face from
  /// being augmented: the marks go, so that the next step may augment anywhere.
  void dropMarkedFaces();

  // Helpers.
  unsigned degree(obx::node v) const;
  obx::edge joining(obx::node a, obx::node b) const;
  obx::node otherEnd(obx::edge e, obx::node v) const;
  obx::Face baseFace();
  obx::Face findBaseFace();
  obx::node leftEnd() const { return v1.back(); }
  obx::node rightEnd() const { return v1.front(); }
  ordering::ScratchPool<obx::node>::Lease faceNodes(obx::Face f);
  ordering::FaceList facesAround(obx::node v);
  /// Hands each face of facesAround(v), in its order, to fn, which must not change the map.
  template <class Fn> void forFacesAround(obx::node v, Fn fn);
  /// Hands the face of each dart around v, in rotation order, to fn (a face passing v twice
  /// comes twice), with no list of them made; fn must not change the map.
  template <class Fn> void forDartFacesAround(obx::node v, Fn fn);
  /// The face along the edge from a to b (getFaceContaining's answer).
  obx::Face faceContaining(obx::node a, obx::node b) const;
  /// faceContaining for a contour node a and its right neighbour b, along the contour edge
  /// kept with the link (set just before by the callers).
  obx::Face contourFace(obx::node a, obx::node b);
  /// The inner faces around v that also pass w, in v's rotation order. joined, when given, is
  /// an edge joining v and w.
  ordering::FaceList facesHolding(obx::node v, obx::node w, obx::edge joined = obx::edge());
  bool isQueued(obx::node v) const;
  void place(obx::node v, const char *tag, const char *signature);
  /// Splits f by v-w (keeping the piece with n), lists the new edge and places it in the given
  /// map too. Answers the new face.
  obx::Face split(obx::Face f, obx::node v, obx::node w, obx::node n);
  void fail();
  /// The clone sub-graph "unnamed" of the given map's graph, as a clone changed by the
  /// ordering's splits and merges would be left: every node, and the edges placed in the
  /// ordering's map (all of them when it could not be built), in the graph's order.
  void leaveClone();

  /// The sets taken off so far, in the order taken, one after the other; partitionEnds holds
  /// where each ends (one vector in place of one per set).
  std::vector<obx::node> partitionNodes;
  std::vector<size_t> partitionEnds;
  void closeSet() { partitionEnds.push_back(partitionNodes.size()); }
  ordering::FlatMap *planarMap;
  using FaceRecord = ordering::FaceRecord;
  std::vector<FaceRecord> faceRecords; ///< by face id, the fields below
  ordering::FaceField<int, &FaceRecord::oute> oute{faceRecords};
  ordering::FaceField<int, &FaceRecord::outv> outv{faceRecords};
  ordering::NodeRecords nodeRecords; ///< by node id, the fields below
  ordering::NodeBit<ordering::VISITED> visitedNodes{nodeRecords};
  ordering::FaceField<char, &FaceRecord::visited> visitedFaces{faceRecords};
  ordering::FaceField<char, &FaceRecord::marked> markedFaces{faceRecords};
  unsigned markedFaceCount = 0;
  using SeqPField = ordering::FaceField<int, &FaceRecord::seqP>;
  SeqPField seqP{faceRecords};
  ordering::NodeBit<ordering::CONTOUR> contour{nodeRecords};
  unsigned contourCount = 0;
  OrderedMarks selectableNodes;
  OrderedMarks selectableVisitedNodes;
  OrderedMarks selectableFaces;
  OrderedMarks selectableVisitedFaces;
  /// The contour neighbours, over the node range: the contour walks read them node after node,
  /// apart from the records.
  IdRangeVector<obx::node> left;
  IdRangeVector<obx::node> right;
  ordering::NodeBit<ordering::PLACED> placedNodes{nodeRecords};
  ordering::NodeBit<ordering::CONSTRAINED> isConstrained{nodeRecords};
  std::vector<obx::node> constrainedNodes;
  /// The caller's constraints, read in place while the constructor runs (the whole ordering
  /// runs there, so a later change of the caller's table cannot reach it; a copy would cost as
  /// much as the table, which a pathway of p nodes fills with p^2 pairs).
  const Constraints *constraints;
  /// The constraints of each node of the map (null when the table has none), found once.
  ordering::NodeField<const std::set<obx::node> *, &ordering::NodeRecord::constraints> constraintsOf{nodeRecords};
  /// When constraintsCopied, each map node's constraints also lie in constraintNodes from its
  /// record's constraintsFrom on (constraintsCount of them, as many as its set holds).
  bool constraintsCopied = false;
  std::vector<obx::node> constraintNodes;
  bool existMarkedFace;
  MarkedFace minMarkedFace;
  obx::Face outerFace;
  std::vector<obx::node> v1;

public:
  /// Every edge added to the map (augmentation and node removals), in the order of addition.
  std::vector<obx::edge> addedEdges;

private:
  /// The last node of the contour path that getLastOfP (successorFirst false) and getLastOfQ walk.
  obx::node lastOfContourPath(obx::Face f, obx::node p, obx::edge e, bool successorFirst);

  // Indexes kept beside the marks and counters, so that a step reads the first queued candidate
  // and the faces augmentation may cut without scanning the queue or every face. Every change of
  // a mark, a counter, the contour or the queue goes through the setters below.
  void setNodeMark(OrderedMarks &table, unsigned id, bool value) {
    // Clearing an unmarked node changes nothing, and most clears are of one: no call for them.
    if (value || table.get(id))
      changeNodeMark(table, id, value);
  }
  void changeNodeMark(OrderedMarks &table, unsigned id, bool value);
  void setFaceMark(OrderedMarks &table, unsigned id, bool value);
  /// setFaceMark(table, id, false).
  void clearFaceMark(OrderedMarks &table, unsigned id);
  void setMarkedFace(unsigned id, bool value);
  /// Marks a node or a face selectable, in the visited table when it is visited.
  void markSelectable(obx::node v);
  void markSelectable(obx::Face f);
  void setContour(unsigned id, bool value);
  template <class Table> void setCounter(Table &table, unsigned id, int value);
  void refreshQueued(obx::node v);
  /// The index updates of refreshQueued, out of line: most calls change nothing and leave
  /// before them, with no registers to save.
  [[gnu::noinline]] void followQueued(unsigned position, unsigned bits, unsigned changed);
  /// refreshQueued after a change of the node's corner count on the faces of table t only.
  void refreshMarkedCorner(unsigned id, ordering::NodeRecord &r, unsigned t);
  void refreshAugmentable(unsigned faceId);
  /// Whether the face's counters pass augmentation's gap test (the rules of a step).
  bool passesGapTest(unsigned faceId) const;
  bool passesGapTest(unsigned faceId, const FaceRecord &record) const;
  /// The first node of the queue that is queued (on the contour, not placed) and selectable
  /// (visited when visitedMark), or none.
  obx::node firstQueued(bool visitedMark) const;
  /// The first face around the first queued node lying on a face with the mark, or none.
  obx::Face firstFaceOfQueued(const OrderedMarks &marks);
  /// firstFaceOfQueued reads the table's marked faces first while they are no more.
  static constexpr size_t FEW_MARKED_TOLD = 3;
  // The queued face rules read the queued nodes on a marked face: each node counts its corners on
  // the faces of each face table (0 selectableFaces, 1 selectableVisitedFaces), kept through every
  // change of a mark and of a marked face's shape (splits and merges).
  unsigned tableIndex(const OrderedMarks &table) const;
  const OrderedMarks &faceTable(unsigned t) const;
  void countMarkedCorners(obx::Face f, unsigned t, int delta);
  // A face unmarked leaves the counts only when the index is next read (firstFaceOfQueued):
  // the face taken off at a step and the face marked next mostly share nodes, whose counts
  // would go to 0 and back, each time leaving the index and joining it again. Until then the
  // counts are too high by the faces listed, and the index holds the nodes those counts say.
  void uncountLater(obx::Face f, unsigned t);
  void uncountNow();
  std::vector<unsigned> laterUncounted[2]; ///< by table, a node id per corner still counted
  /// Before a face changes shape: its corners leave the counts of the tables marking it.
  void uncountShape(obx::Face f, bool marked[2]);
  void countShape(obx::Face f, const bool marked[2]);
  OrderedIds queuedOnMarked[2];       ///< queue indexes of queued nodes with marked corners
  /// No two edges of the map join the same nodes (nor is one a loop): an edge names its face
  /// between two nodes, without a search. Cleared for good by the first parallel edge added.
  bool parallelFree = false;

  // A chain taken off next to a hub changes the counters of the faces that pass both its ends
  // only; the other faces around the hub are left out of the listed faces unless one of them
  // holds a mark (or marks that disagree with its counters), found from the marks' side.
  void setVisitedFace(unsigned id, bool value);
  void touchFace(unsigned id);
  /// Whether updateSelectableFaces would leave the face's marks as they are.
  bool marksAgree(unsigned id, obx::Face base) const;
  bool isLeftOut(obx::Face f, obx::node around, const std::vector<obx::Face> &listed);
  /// Whether a face around the node that is left out holds: the same answer as asking each
  /// face of an index, read from the node's side when the index holds more than its degree.
  template <class Holds> bool leftOutWhere(obx::node around, const std::vector<obx::Face> &listed, Holds holds) {
    return planarMap
        ->findFaceAroundIf(around,
                           [&](obx::Face h) {
                             return h != outerFace && holds(h) && std::find(listed.begin(), listed.end(), h) == listed.end();
                           })
        .isValid();
  }
  bool leftOutDisagrees(obx::node around, const std::vector<obx::Face> &listed);
  /// A face left out is marked: updateSelectableFaces would mark it again, which is not always
  /// idle for the table (a write may switch its form, and so the order it yields marks in).
  bool leftOutFaceMarked(obx::node around, const std::vector<obx::Face> &listed);
  bool leftOutNodeMarked(obx::node around, const std::vector<obx::Face> &listed);
  std::vector<unsigned> touchedFaces; ///< faces whose counters, flags or marks changed since found agreeing
  IdSet markedNodeIds;                ///< nodes marked in selectableNodes or selectableVisitedNodes

  /// The only edge joining the base's first two nodes, whose face is the base face (none once
  /// another joins them: baseFace asks the map then).
  obx::edge baseEdge;
  /// Counts the changes of the ordering's map (and of baseEdge): baseFace's answer holds while
  /// the count stays where it was found.
  uint64_t mapChanges = 0, baseFaceAt = static_cast<uint64_t>(-1);
  obx::Face baseFaceFound;
  obx::PlanarConMap *givenMap;
  ordering::NodeBit<ordering::IN_BASE> inBase{nodeRecords}; ///< nodes of v1 other than its left end
  /// A constrained node's index in constrainedNodes.
  ordering::NodeField<unsigned, &ordering::NodeRecord::queuePosition> queuePosition{nodeRecords};
  /// The queue indexes holding the node (a bit each).
  ordering::NodeField<unsigned char, &ordering::NodeRecord::queuedIn> queuedIn{nodeRecords};
  OrderedIds queuedSelectableVisited;    ///< queue indexes of queued selectableVisitedNodes
  OrderedIds queuedSelectable;           ///< queue indexes of queued selectableNodes
  IdSet selectableVisitedFaceIds;        ///< the faces selectableVisitedFaces holds
  IdSet selectableFaceIds;               ///< the faces selectableFaces holds
  size_t deadMarkedFaces = 0;            ///< members of the two above merged away
  OrderedIds augmentable;                ///< holds every face whose counters pass the gap test
  obx::Face notedBase;                          ///< the base face when the main loop starts
  /// Scratch of seqp: the contour nodes of the face, in place of a sorted copy.
  std::vector<obx::node> seqpNodes;
  // The nodes or faces one use meets, each use its own (some are alive at the same time).
  StampSet recountSeen;   ///< faces a step recounted
  StampSet aroundSeen;    ///< nodes met around a node taken off
  StampSet updateSeen;    ///< nodes updateNewSelectableNodes went through
  StampSet augSeen;       ///< nodes of the face getAugAndNodes looks at
  StampSet minMarkedSeen; ///< nodes of the face setMinMarkedFace looks at
  StampSet pathSeen;      ///< nodes of the path lastOfContourPath walks
  StampSet seqpSeen;      ///< contour nodes of the face seqp counts
  std::vector<obx::Face> recountedFaces; ///< the faces of a step's Recounted
  std::vector<obx::node> aroundNodes;    ///< the neighbours of an Around
  std::vector<obx::Face> aroundFaces;    ///< the faces of an Around
  std::vector<char> aroundCut;           ///< the cut flags of an Around
  ordering::ScratchPool<obx::node> nodeScratch;
  ordering::ScratchPool<obx::Face> faceScratch;
  bool hasFailed;
  bool stopped;
};

#endif
