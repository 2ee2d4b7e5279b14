#ifndef OBX_METABOLIC_ORDERINGTABLES_H
#define OBX_METABOLIC_ORDERINGTABLES_H
// The tables the constrained ordering (ConstraintOrdering) keeps its state in: values by node or
// face id, the records of a node and of a face, the flags of a node, ordered and unordered id
// sets, stamp sets, scratch vectors, and the mark tables whose order of marks its rules read.
// Internal to the ordering.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include <ombrix/Edge.h>
#include <ombrix/Face.h>
#include <ombrix/MutableContainer.h>
#include <ombrix/Node.h>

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

#endif
