#ifndef OBX_LIBRARY_CORE_LISTPOOL_H
#define OBX_LIBRARY_CORE_LISTPOOL_H
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "IdTable.h"
#include "StorageMemory.h"

namespace obx {

/// One growable list per node, all of them kept in one block of memory, so that a walk over the
/// nodes in id order reads their lists one after the other instead of one heap allocation per
/// node scattered over the whole heap (on graphs of millions of nodes, the difference between a
/// streamed read and a cache and TLB miss per node).
///
/// Each list has a place in the block, a length and a capacity. A list that outgrows its
/// capacity moves to the free end of the block with twice the room; the place it left is dead.
/// When the moved lists hold more than half of the live entries and lists together, or the block
/// has no room left, the block is laid out anew: every list in id order, each with a quarter more
/// room than it holds (plus two), and a free end of a quarter of that and of the number of lists.
/// A layout costs time in the entries and lists; the room moved or used up before the next one is
/// in proportion, so appending costs constant amortised time; and at any time at least about two
/// thirds of the entries lie in id order (counting as such the lists that reserve placed at the
/// free end in id order).
///
/// Memory: the laid-out lists take about 1.25 entries per entry held (plus two per non-empty
/// list), the free end is only touched as lists move there; while a new layout is made, the old
/// block and the new one exist together. An empty list takes no room in the block. A large block
/// is taken in huge pages (see StorageMemory).
///
/// Giving room back: a release lays the block out anew only when that would at least halve it
/// (besides the block being big and a quarter full at most). A layout costs time in the lists
/// and entries; halving the block means that entries and lists in proportion were removed since
/// the last one, so releasing (and deleting many nodes one by one) costs constant amortised time,
/// and the block stays within about twice what its lists need.
///
/// Removal by key: each entry has a key (T::key()), and a list whose keys were appended in
/// ascending order (the usual case: keys are handed out in sequence) is searched by bisection. A
/// removed entry stays in place as a tombstone (T::kill(), T::dead()) so that the others keep
/// their places and order; a list is closed up once its tombstones outnumber its other entries,
/// and the block's layouts drop them all. Walks over a list's span skip the tombstones; size()
/// counts the entries that are not.
///
/// A list that was reordered (its keys no longer ascend) is scanned while it is short; a long one
/// gets a key index at its first removal: its positions sorted by key, searched by bisection, kept
/// beside the block. The entries appended after the index was made (its tail) are bisected on
/// their own while their keys ascend, as fresh keys do; an append out of order there, a reorder,
/// closing the list up, a layout that drops its tombstones, clearing or releasing it drop the
/// index, and the next removal makes it anew, as does one that finds the tail longer than the
/// part indexed. Appends out of order aside (fresh keys ascend), each of these comes after work in
/// proportion to the list's length (as many removals or appends, a reorder, a layout), so removing
/// the k entries of one list one by one costs O(k log(length)) amortised time, in any order,
/// rather than O(k length). An index takes 4 bytes per entry of its list (of an adjacency list's
/// 8) and goes with the list; when memory for it lacks, the list is scanned.
///
/// Addresses into the block hold until the next append or release (which may move lists);
/// in-place changes (removal of entries, clearing, reordering) never move anything. Allocation failures throw
/// std::bad_alloc, before anything changes.
template <class T> class ListPool {
  static_assert(std::is_trivially_copyable<T>::value, "lists are moved with memcpy");

public:
  struct Ref {
    uint64_t at : 40;       // first entry in the block
    uint64_t dead : 22;     // tombstones among the entries
    uint64_t indexed : 1;   // has a key index (only when unordered)
    uint64_t unordered : 1; // the keys may not ascend (the list was reordered)
    uint32_t size, cap;     // entries, tombstones included; room
    Ref() : at(0), dead(0), indexed(0), unordered(0), size(0), cap(0) {}
  };
  static constexpr size_t NOT_FOUND = ~size_t(0);
  /// A list's entries, for range-for.
  struct Span {
    T *first, *last;
    T *begin() const { return first; }
    T *end() const { return last; }
    size_t size() const { return size_t(last - first); }
    bool empty() const { return first == last; }
    T &operator[](size_t i) const { return first[i]; }
  };

  ListPool() = default;
  ListPool(const ListPool &) = delete;
  ListPool &operator=(const ListPool &) = delete;
  ~ListPool() { std::free(slots); }

  // --- the lists -------------------------------------------------------------------------------
  size_t lists() const { return refs.size(); }
  void addList() { refs.emplace_back(); }
  /// Lists for ids below n (new ones empty).
  void resizeLists(size_t n) {
    for (size_t k = n; k < refs.size(); ++k)
      dropIndex(static_cast<unsigned int>(k));
    refs.resize(n);
  }
  void reserveLists(size_t n) { refs.reserve(n); }

  // --- one list --------------------------------------------------------------------------------
  /// Entries of the list, tombstones left out.
  uint32_t size(unsigned int i) const { return refs[i].size - static_cast<uint32_t>(refs[i].dead); }
  /// Entries of the list's span, tombstones included.
  uint32_t extent(unsigned int i) const { return refs[i].size; }
  /// Whether the span holds tombstones.
  bool hasDead(unsigned int i) const { return refs[i].dead != 0; }
  const T *data(unsigned int i) const { return slots + refs[i].at; }
  /// Asks for list i's place (prefetchRef) or its first and last entries (prefetchList, which
  /// reads the place) to be fetched into cache ahead of use, so that the misses of several lists
  /// overlap.
  void prefetchRef(unsigned int i) const { __builtin_prefetch(refs.data() + i); }
  void prefetchList(unsigned int i) const {
    const Ref &r = refs[i];
    if (r.size != 0) {
      __builtin_prefetch(slots + r.at);
      __builtin_prefetch(slots + r.at + (r.size - 1)); // a list often spans two cache lines
    }
  }
  Span list(unsigned int i) {
    const Ref &r = refs[i];
    return Span{slots + r.at, slots + r.at + r.size};
  }
  Span list(unsigned int i) const { return const_cast<ListPool *>(this)->list(i); }

  void push(unsigned int i, const T &value) {
    if (refs[i].size == refs[i].cap)
      grow(i);
    Ref &r = refs[i];
    if (r.size == 0) {
      ++nonEmpty;
    } else if (value.key() < slots[r.at + r.size - 1].key()) {
      if (r.indexed && keyIndexes.at(i).covered < r.size) // the tail would no longer ascend
        dropIndex(i);
      r.unordered = 1;
    }
    slots[r.at + r.size++] = value;
    ++live;
  }
  /// Room for further entries in several lists at once, so that pushing them moves no list:
  /// each list named in `more` as (list, entries to come) that lacks the room gets it, and a
  /// quarter more (as a layout gives), at the free end, or all of them in one new layout when the
  /// free end lacks room or the lists moved since the last layout would grow too many. A list
  /// that had no room leaves no dead place behind and, named in id order, lies in id order after
  /// the others, so it does not count as moved. Appending many entries to fresh lists one by one
  /// instead moves each list at every doubling and lays the block out several times. Each list
  /// is named once at most, in id order (otherwise a layout gives some of them less room, which
  /// pushes then grow as usual).
  void reserve(const std::vector<std::pair<unsigned int, uint32_t>> &more) {
    uint64_t fresh = 0, movedMore = 0;
    for (const auto &m : more) {
      const Ref &r = refs[m.first];
      const uint64_t want = uint64_t(r.size) + m.second;
      if (want > UINT32_MAX)
        throw std::bad_alloc();
      if (want > r.cap)
        (r.cap == 0 ? fresh : movedMore) += laidOutCap(static_cast<uint32_t>(want));
    }
    if (fresh + movedMore == 0)
      return;
    if (top + fresh + movedMore > room || (moved + movedMore) * 2 > live + refs.size() + MIN_MOVED) {
      // The layout asks for the lists in id order (twice, from 0): `more`, in id order too, is
      // followed beside it rather than spread over a table of every list.
      size_t next = 0;
      layOut([&more, &next](size_t k, uint32_t held) {
        if (k == 0)
          next = 0;
        while (next < more.size() && more[next].first < k)
          ++next;
        return laidOutCap(held + (next < more.size() && more[next].first == k ? more[next].second : 0));
      });
      return;
    }
    for (const auto &m : more) {
      Ref &r = refs[m.first];
      const uint32_t want = r.size + m.second;
      if (want <= r.cap)
        continue;
      const uint64_t cap = std::min<uint64_t>(laidOutCap(want), UINT32_MAX);
      if (r.size != 0)
        std::memcpy(slots + top, slots + r.at, sizeof(T) * r.size);
      if (r.cap != 0)
        moved += cap;
      r.at = top;
      r.cap = static_cast<uint32_t>(cap);
      top += cap;
    }
  }
  /// push for a value whose key is above every key held (a fresh one): the list's order stays as
  /// it was, so its last entry is not read (on a bulk of appends over many lists, a cache miss
  /// per append).
  void pushGreatest(unsigned int i, const T &value) {
    if (refs[i].size == refs[i].cap)
      grow(i);
    Ref &r = refs[i];
    if (r.size == 0)
      ++nonEmpty;
    slots[r.at + r.size++] = value;
    ++live;
  }
  /// Removes every entry of that key, keeping the others in order; answers how many went.
  uint32_t removeKey(unsigned int i, unsigned int key) {
    Ref &r = refs[i];
    T *p = slots + r.at;
    uint32_t removed = 0;
    auto take = [&removed](T &x) {
      if (!x.dead()) {
        x.kill();
        ++removed;
      }
    };
    // Tombstones keep their keys, so an ascending span stays so.
    auto bisect = [&take, key](T *first, T *last) {
      for (T *q = std::lower_bound(first, last, key, [](const T &x, unsigned int k) { return x.key() < k; });
           q != last && q->key() == key; ++q)
        take(*q);
    };
    if (!r.unordered) {
      bisect(p, p + r.size);
    } else if (const KeyIndex *x = keyIndex(i)) {
      const auto &byKey = x->byKey;
      for (auto it = std::lower_bound(byKey.begin(), byKey.end(), key,
                                      [p](uint32_t at, unsigned int k) { return p[at].key() < k; });
           it != byKey.end() && p[*it].key() == key; ++it)
        take(p[*it]);
      bisect(p + x->covered, p + r.size);
    } else {
      for (T *q = p; q != p + r.size; ++q)
        if (q->key() == key)
          take(*q);
    }
    if (removed != 0) {
      const uint64_t dead = uint64_t(r.dead) + removed;
      if (dead * 2 > r.size || dead > MAX_DEAD) // the count is not stored past its field's width
        closeUp(i);
      else
        r.dead = dead;
    }
    return removed;
  }
  /// Closes the list up: drops its tombstones, keeping the other entries in order.
  void compact(unsigned int i) {
    if (refs[i].dead != 0)
      closeUp(i);
  }
  /// To be called after the entries of a list were reordered in place (with no tombstone left):
  /// finds out whether its keys still ascend.
  void reordered(unsigned int i) {
    dropIndex(i);
    Ref &r = refs[i];
    const T *p = slots + r.at;
    r.unordered = 0;
    for (uint32_t k = 1; k < r.size && !r.unordered; ++k)
      r.unordered = p[k].key() < p[k - 1].key() ? 1 : 0;
  }
  /// Empties the list and keeps its room.
  void clear(unsigned int i) {
    dropIndex(i);
    if (refs[i].size != 0)
      --nonEmpty;
    live -= refs[i].size;
    refs[i].size = 0;
    refs[i].dead = 0;
    refs[i].unordered = 0;
  }
  /// Empties the list and gives its room up: it is reclaimed at the next layout, made here
  /// once the lists hold less than a quarter of a block that is not small and the layout would
  /// at least halve the block (so this one may move lists).
  void release(unsigned int i) {
    clear(i);
    refs[i] = Ref();
    if (live * 4 < room && room > 2 * (refs.size() / 4 + SHRINK_FROM) && room > 2 * laidOutRoomBound())
      layOut([](size_t, uint32_t held) { return laidOutCap(held); });
  }

private:
  /// A reordered list's positions sorted by key, over its first `covered` entries; the entries
  /// after them ascend.
  struct KeyIndex {
    std::vector<uint32_t> byKey;
    uint32_t covered = 0;
  };

  /// The key index of list i (an unordered one), made when missing or when its tail outgrew the
  /// part indexed; none for a short list or when memory lacks.
  const KeyIndex *keyIndex(unsigned int i) {
    Ref &r = refs[i];
    if (r.size < INDEX_FROM)
      return nullptr;
    if (r.indexed) {
      const KeyIndex &x = keyIndexes.at(i);
      if (r.size <= 2 * uint64_t(x.covered)) // the tail is not longer than the part indexed
        return &x;
    }
    try {
      std::vector<uint32_t> byKey(r.size); // of the list's size exactly
      for (uint32_t k = 0; k < r.size; ++k)
        byKey[k] = k;
      const T *p = slots + r.at;
      std::sort(byKey.begin(), byKey.end(), [p](uint32_t a, uint32_t b) { return p[a].key() < p[b].key(); });
      KeyIndex &x = keyIndexes[i];
      r.indexed = 1;
      x.byKey.swap(byKey);
      x.covered = r.size;
      return &x;
    } catch (const std::bad_alloc &) {
      dropIndex(i);
      return nullptr;
    }
  }
  /// Forgets list i's key index (its positions no longer hold, or the list is gone).
  void dropIndex(unsigned int i) {
    if (!refs[i].indexed)
      return;
    refs[i].indexed = 0;
    keyIndexes.erase(i);
    if (keyIndexes.empty())
      std::unordered_map<unsigned int, KeyIndex>().swap(keyIndexes); // gives the buckets back
  }

  void closeUp(unsigned int i) {
    dropIndex(i);
    Ref &r = refs[i];
    T *p = slots + r.at, *out = p;
    for (T *q = p; q != p + r.size; ++q)
      if (!q->dead())
        *out++ = *q;
    const uint32_t kept = static_cast<uint32_t>(out - p);
    if (kept == 0 && r.size != 0)
      --nonEmpty;
    live -= r.size - kept;
    r.size = kept;
    r.dead = 0;
  }

  /// Room given to a list of size entries when the block is laid out.
  static uint64_t laidOutCap(uint32_t size) { return size == 0 ? 0 : uint64_t(size) + size / 4 + 2; }
  /// At least the room of a block laid out now (see layOut), in constant time.
  uint64_t laidOutRoomBound() const {
    const uint64_t need = live + live / 4 + 2 * nonEmpty; // tombstones counted: a bound still
    return need + (need + refs.size()) / 4 + 64;
  }

  void grow(unsigned int i) {
    const Ref &r = refs[i];
    const uint64_t cap = r.cap < 2 ? 4 : uint64_t(r.cap) * 2;
    if (uint64_t(r.size) + 1 > UINT32_MAX)
      throw std::bad_alloc();
    const uint32_t newCap = static_cast<uint32_t>(cap > UINT32_MAX ? UINT32_MAX : cap);
    if (top + newCap > room || (moved + newCap) * 2 > live + refs.size() + MIN_MOVED) {
      layOut([i, newCap](size_t k, uint32_t held) {
        return k == i ? std::max<uint64_t>(newCap, laidOutCap(held)) : laidOutCap(held);
      });
      return;
    }
    Ref &m = refs[i];
    if (m.size != 0)
      std::memcpy(slots + top, slots + m.at, sizeof(T) * m.size);
    m.at = top;
    m.cap = newCap;
    top += newCap;
    moved += newCap;
  }

  /// Lays every list out anew in id order, without its tombstones; list k holding `held` entries
  /// gets capOf(k, held) room (at most UINT32_MAX), asked for every k in ascending order, twice.
  template <class CapOf> void layOut(const CapOf &capOf) {
    uint64_t need = 0;
    for (size_t k = 0; k < refs.size(); ++k) {
      const uint32_t held = refs[k].size - static_cast<uint32_t>(refs[k].dead);
      need += capOf(k, held);
    }
    const uint64_t newRoom = need + (need + refs.size()) / 4 + 64;
    if (newRoom > SIZE_MAX / sizeof(T) || newRoom > MAX_ROOM)
      throw std::bad_alloc();
    T *fresh = static_cast<T *>(StorageMemory::allocate(size_t(newRoom) * sizeof(T)));
    uint64_t at = 0;
    for (size_t k = 0; k < refs.size(); ++k) {
      Ref &r = refs[k];
      const uint32_t held = r.size - static_cast<uint32_t>(r.dead);
      const uint64_t cap = capOf(k, held);
      if (r.dead == 0) {
        if (r.size != 0)
          std::memcpy(fresh + at, slots + r.at, sizeof(T) * r.size);
      } else {
        dropIndex(static_cast<unsigned int>(k));
        T *out = fresh + at;
        for (const T *q = slots + r.at; q != slots + r.at + r.size; ++q)
          if (!q->dead())
            *out++ = *q;
        live -= r.dead;
        if (held == 0)
          --nonEmpty;
        r.size = held;
        r.dead = 0;
      }
      r.at = cap == 0 ? 0 : at;
      r.cap = static_cast<uint32_t>(std::min<uint64_t>(cap, UINT32_MAX));
      at += cap;
    }
    std::free(slots);
    slots = fresh;
    room = newRoom;
    top = at;
    moved = 0;
  }

  /// Below this many moved entries, no new layout is made for order's sake alone.
  static constexpr uint64_t MIN_MOVED = 4096;
  /// A block of twice this many entries (and of the free end each layout keeps for the lists)
  /// or fewer is not laid out again to give memory back.
  static constexpr uint64_t SHRINK_FROM = 4096;
  /// A list is closed up past this many tombstones at the latest (its count's width).
  static constexpr uint64_t MAX_DEAD = (uint64_t(1) << 22) - 1;
  /// A reordered list shorter than this is scanned rather than indexed (a few cache lines).
  static constexpr uint32_t INDEX_FROM = 64;
  /// The block holds fewer entries than this (the width of a list's place).
  static constexpr uint64_t MAX_ROOM = uint64_t(1) << 40;

  StorageVector<Ref> refs;
  T *slots = nullptr;
  uint64_t room = 0;  // entries the block can hold
  uint64_t top = 0;   // first entry of the free end
  uint64_t live = 0;  // entries held by the lists
  uint64_t moved = 0; // room taken by lists moved to the free end since the last layout
  uint64_t nonEmpty = 0; // lists holding at least one entry
  /// The key indexes of the long reordered lists that had removals, by list.
  std::unordered_map<unsigned int, KeyIndex> keyIndexes;
};

} // namespace obx
#endif
