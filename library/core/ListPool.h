#ifndef OBX_LISTPOOL_H
#define OBX_LISTPOOL_H
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "IdTable.h"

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
/// thirds of the entries lie in id order.
///
/// Memory: the laid-out lists take about 1.25 entries per entry held (plus two per non-empty
/// list), the free end is only touched as lists move there; while a new layout is made, the old
/// block and the new one exist together. An empty list takes no room in the block.
///
/// Giving room back: a release lays the block out anew only when that would at least halve it
/// (besides the block being big and a quarter full at most). A layout costs time in the lists
/// and entries; halving the block means that entries and lists in proportion were removed since
/// the last one, so releasing (and deleting many nodes one by one) costs constant amortised time,
/// and the block stays within about twice what its lists need.
///
/// Addresses into the block hold until the next append or release (which may move lists);
/// in-place changes (removal of entries, clearing, reordering) never move anything. Allocation failures throw
/// std::bad_alloc, before anything changes.
template <class T> class ListPool {
  static_assert(std::is_trivially_copyable<T>::value, "lists are moved with memcpy");

public:
  struct Ref {
    uint64_t at = 0;
    uint32_t size = 0, cap = 0;
  };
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
  void resizeLists(size_t n) { refs.resize(n); }
  void reserveLists(size_t n) { refs.reserve(n); }

  // --- one list --------------------------------------------------------------------------------
  uint32_t size(unsigned int i) const { return refs[i].size; }
  const T *data(unsigned int i) const { return slots + refs[i].at; }
  Span list(unsigned int i) {
    const Ref &r = refs[i];
    return Span{slots + r.at, slots + r.at + r.size};
  }
  Span list(unsigned int i) const { return const_cast<ListPool *>(this)->list(i); }

  void push(unsigned int i, const T &value) {
    if (refs[i].size == refs[i].cap)
      grow(i);
    Ref &r = refs[i];
    if (r.size == 0)
      ++nonEmpty;
    slots[r.at + r.size++] = value;
    ++live;
  }
  /// Removes the entries for which drop answers true, keeping the others in order.
  template <class Drop> void removeIf(unsigned int i, Drop drop) {
    Ref &r = refs[i];
    T *p = slots + r.at, *out = p;
    for (T *q = p; q != p + r.size; ++q)
      if (!drop(*q))
        *out++ = *q;
    const uint32_t kept = static_cast<uint32_t>(out - p);
    if (kept == 0 && r.size != 0)
      --nonEmpty;
    live -= r.size - kept;
    r.size = kept;
  }
  /// Empties the list and keeps its room.
  void clear(unsigned int i) {
    if (refs[i].size != 0)
      --nonEmpty;
    live -= refs[i].size;
    refs[i].size = 0;
  }
  /// Empties the list and gives its room up: it is reclaimed at the next layout, made here
  /// once the lists hold less than a quarter of a block that is not small and the layout would
  /// at least halve the block (so this one may move lists).
  void release(unsigned int i) {
    clear(i);
    refs[i] = Ref();
    if (live * 4 < room && room > 2 * (refs.size() / 4 + SHRINK_FROM) && room > 2 * laidOutRoomBound())
      layOut(NO_LIST, 0);
  }

private:
  /// Room given to a list of size entries when the block is laid out.
  static uint64_t laidOutCap(uint32_t size) { return size == 0 ? 0 : uint64_t(size) + size / 4 + 2; }
  /// At least the room of a block laid out now (see layOut), in constant time.
  uint64_t laidOutRoomBound() const {
    const uint64_t need = live + live / 4 + 2 * nonEmpty;
    return need + (need + refs.size()) / 4 + 64;
  }

  void grow(unsigned int i) {
    const Ref &r = refs[i];
    const uint64_t cap = r.cap < 2 ? 4 : uint64_t(r.cap) * 2;
    if (uint64_t(r.size) + 1 > UINT32_MAX)
      throw std::bad_alloc();
    const uint32_t newCap = static_cast<uint32_t>(cap > UINT32_MAX ? UINT32_MAX : cap);
    if (top + newCap > room || (moved + newCap) * 2 > live + refs.size() + MIN_MOVED) {
      layOut(i, newCap);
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

  /// Lays every list out anew in id order; list `grown` (or NO_LIST) gets at least `grownCap` room.
  void layOut(unsigned int grown, uint32_t grownCap) {
    uint64_t need = 0;
    for (size_t k = 0; k < refs.size(); ++k)
      need += k == grown ? std::max<uint64_t>(grownCap, laidOutCap(refs[k].size)) : laidOutCap(refs[k].size);
    const uint64_t newRoom = need + (need + refs.size()) / 4 + 64;
    if (newRoom > SIZE_MAX / sizeof(T))
      throw std::bad_alloc();
    T *fresh = static_cast<T *>(allocateBlock(size_t(newRoom) * sizeof(T)));
    uint64_t at = 0;
    for (size_t k = 0; k < refs.size(); ++k) {
      Ref &r = refs[k];
      const uint64_t cap = k == grown ? std::max<uint64_t>(grownCap, laidOutCap(r.size)) : laidOutCap(r.size);
      if (r.size != 0)
        std::memcpy(fresh + at, slots + r.at, sizeof(T) * r.size);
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

  /// A block of bytes; a large one is aligned on, and asks for, huge pages where the system
  /// offers them on request: a fresh block is touched page by page as lists are copied in, and
  /// its walks then miss the TLB far less often.
  static void *allocateBlock(size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE) && !defined(__SANITIZE_ADDRESS__)
    constexpr size_t HUGE_PAGE = size_t(2) << 20;
    if (bytes >= 4 * HUGE_PAGE) {
      const size_t rounded = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
      void *p = std::aligned_alloc(HUGE_PAGE, rounded);
      if (p == nullptr)
        throw std::bad_alloc();
      madvise(p, rounded, MADV_HUGEPAGE); // advice only: the block works without it
      return p;
    }
#endif
    void *p = std::malloc(bytes);
    if (p == nullptr)
      throw std::bad_alloc();
    return p;
  }

  /// Below this many moved entries, no new layout is made for order's sake alone.
  static constexpr uint64_t MIN_MOVED = 4096;
  /// A block of twice this many entries (and of the free end each layout keeps for the lists)
  /// or fewer is not laid out again to give memory back.
  static constexpr uint64_t SHRINK_FROM = 4096;
  static constexpr unsigned int NO_LIST = ~0u;

  StorageVector<Ref> refs;
  T *slots = nullptr;
  uint64_t room = 0;  // entries the block can hold
  uint64_t top = 0;   // first entry of the free end
  uint64_t live = 0;  // entries held by the lists
  uint64_t moved = 0; // room taken by lists moved to the free end since the last layout
  uint64_t nonEmpty = 0; // lists holding at least one entry
};

} // namespace obx
#endif
