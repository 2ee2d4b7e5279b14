#ifndef OBX_LIBRARY_CORE_IDTABLE_H
#define OBX_LIBRARY_CORE_IDTABLE_H
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <unordered_map>
#include <vector>

#include "StorageMemory.h"

namespace obx {

/// The allocator of the graph's bulk storage (element tables, adjacency lists, membership): it
/// takes memory from StorageMemory (large blocks in huge pages), which throws std::bad_alloc when
/// there is none, so that running out of memory is an exception that a reader can catch and
/// answer as a failure in every build (a sanitizer build's operator new stops the process instead
/// of throwing).
template <class T> struct CheckedAllocator {
  typedef T value_type;
  CheckedAllocator() = default;
  template <class U> CheckedAllocator(const CheckedAllocator<U> &) {}
  T *allocate(size_t n) {
    if (n > size_t(-1) / sizeof(T))
      throw std::bad_alloc();
    return static_cast<T *>(StorageMemory::allocate(n * sizeof(T)));
  }
  void deallocate(T *p, size_t) { std::free(p); }
  template <class U> bool operator==(const CheckedAllocator<U> &) const { return true; }
  template <class U> bool operator!=(const CheckedAllocator<U> &) const { return false; }
};

/// A vector of the graph's bulk storage.
template <class T> using StorageVector = std::vector<T, CheckedAllocator<T>>;

/// An unsigned value per element id, with one default for every id never set; internal to the
/// graph (a sub-graph's positions and degrees). Memory follows what is held, not the ids:
/// - dense: a vector over the ids from `base`, used while the span it must cover stays within
///   DENSE_LIMIT slots per held value (plus a few);
/// - sparse: a hash of the values other than the default, used otherwise.
/// It turns sparse when the vector would grow past that bound, and dense again when the held
/// ids fill at least 1/SPARSE_LIMIT of their span. An empty table allocates nothing.
/// get and set take constant (amortised) time.
class IdTable {
public:
  static constexpr size_t DENSE_LIMIT = 16;
  static constexpr size_t SPARSE_LIMIT = 8;
  static constexpr size_t SMALL = 64; // spans this short are always dense

  explicit IdTable(unsigned int defaultValue) : def(defaultValue) {}

  unsigned int get(unsigned int id) const {
    if (!sparse) {
      size_t i = size_t(id) - base;
      return id >= base && i < dense.size() ? dense[i] : def;
    }
    auto it = table.find(id);
    return it == table.end() ? def : it->second;
  }

  void set(unsigned int id, unsigned int value) {
    if (value == def) {
      reset(id);
      return;
    }
    if (count == 0) {
      lo = hi = id;
    } else {
      lo = std::min(lo, id);
      hi = std::max(hi, id);
    }
    if (sparse) {
      auto res = table.insert_or_assign(id, value);
      if (res.second)
        ++count;
      if (size_t(hi) - lo + 1 <= SPARSE_LIMIT * count + SMALL)
        toDense();
      return;
    }
    const size_t at = size_t(id) - base;
    if (!(id >= base && at < dense.size()) && !coverDense(id)) { // covered: the usual case
      toSparse();
      set(id, value);
      return;
    }
    unsigned int &slot = dense[id - base];
    if (slot == def)
      ++count;
    slot = value;
  }

  /// set(id, default): in place when the dense vector covers id.
  void erase(unsigned int id) { reset(id); }

  /// set(id, get(id) - 1) for an id holding a value other than the default (a count going down):
  /// in place when the dense vector covers id.
  void decrement(unsigned int id) {
    const size_t i = size_t(id) - base;
    if (!sparse && id >= base && i < dense.size()) {
      unsigned int &slot = dense[i];
      count += (slot == def) - (slot - 1 == def); // as set counts the values other than the default
      --slot;
      return;
    }
    set(id, get(id) - 1);
  }

  /// set(id, value) written in place, answering true, when the dense vector covers id, the table
  /// holds values already and value is not the default (set's usual case, without its call);
  /// false and nothing changed otherwise.
  bool setInPlace(unsigned int id, unsigned int value) {
    const size_t i = size_t(id) - base;
    if (sparse || count == 0 || value == def || !(id >= base && i < dense.size()))
      return false;
    unsigned int &slot = dense[i];
    count += slot == def;
    slot = value;
    lo = std::min(lo, id);
    hi = std::max(hi, id);
    return true;
  }

  /// set(id, get(id) + 1), in place when it can be.
  void increment(unsigned int id) {
    const unsigned int value = get(id) + 1;
    if (!setInPlace(id, value))
      set(id, value);
  }

  /// For an empty table about to get about count values for ids within lo..hi: the dense vector
  /// made over that span at once (sets there then write in place) when the span keeps within the
  /// dense bound; nothing changes otherwise (the sets then find their form one by one).
  void coverEmpty(unsigned int lo, unsigned int hi, size_t count) {
    if (this->count != 0 || sparse || lo > hi || size_t(hi) - lo + 1 > DENSE_LIMIT * count + SMALL)
      return;
    StorageVector<unsigned int>(size_t(hi) - lo + 1, def).swap(dense);
    base = lo;
    this->lo = lo;
    this->hi = hi;
  }
  /// Whether coverEmpty made the vector: setFresh may then follow.
  bool covers(unsigned int lo, unsigned int hi) const {
    return !sparse && lo >= base && size_t(hi) - base < dense.size();
  }
  /// set for an id within the span that coverEmpty covered, never set since, and a value other
  /// than the default: written in place.
  void setFresh(unsigned int id, unsigned int value) {
    dense[id - base] = value;
    ++count;
  }

  /// Asks for id's slot to be fetched into cache ahead of a get or set (dense form only).
  void prefetch(unsigned int id) const {
    const size_t i = size_t(id) - base;
    if (!sparse && id >= base && i < dense.size())
      __builtin_prefetch(dense.data() + i);
  }

  /// Number of ids holding a value other than the default.
  size_t size() const { return count; }
  bool isSparse() const { return sparse; }
  /// Dense form only: the ids covered, [firstCovered, endCovered).
  size_t firstCovered() const { return base; }
  size_t endCovered() const { return base + dense.size(); }

private:
  void reset(unsigned int id) {
    if (!sparse) {
      size_t i = size_t(id) - base;
      if (id >= base && i < dense.size() && dense[i] != def) {
        dense[i] = def;
        --count;
      }
      return;
    }
    if (table.erase(id) != 0)
      --count;
  }

  /// Grows the vector to cover id; false when it would then cost more than the dense bound.
  bool coverDense(unsigned int id) {
    size_t end = base + dense.size();
    if (dense.empty()) {
      base = id;
      end = id;
    }
    if (id >= base && id < end)
      return true;
    const size_t limit = DENSE_LIMIT * (count + 1) + SMALL;
    size_t from = std::min<size_t>(base, id), to = std::max<size_t>(end, size_t(id) + 1);
    size_t needed = to - from;
    if (needed > limit)
      return false;
    // Room to grow on the side that grew (doubling), so that a run of ids costs amortised
    // constant time; the vector thus holds at most twice the bound.
    size_t wanted = std::max(needed, 2 * dense.size());
    size_t newBase = id < base ? (to >= wanted ? to - wanted : 0) : from;
    newBase = std::min<size_t>(newBase, id);
    StorageVector<unsigned int> grown(std::max(wanted, to - newBase), def);
    std::copy(dense.begin(), dense.end(), grown.begin() + (base - newBase));
    dense.swap(grown);
    base = newBase;
    return true;
  }

  void toSparse() {
    table.reserve(count + 1);
    for (size_t i = 0; i < dense.size(); ++i)
      if (dense[i] != def)
        table.emplace(static_cast<unsigned int>(base + i), dense[i]);
    StorageVector<unsigned int>().swap(dense);
    base = 0;
    sparse = true;
  }

  void toDense() {
    dense.assign(size_t(hi) - lo + 1, def);
    base = lo;
    for (const auto &p : table)
      dense[p.first - base] = p.second;
    std::unordered_map<unsigned int, unsigned int>().swap(table);
    sparse = false;
  }

  unsigned int def;
  bool sparse = false;
  size_t count = 0;
  unsigned int lo = 0, hi = 0; // span of the ids set since the table was made (never shrinks)
  // dense form
  StorageVector<unsigned int> dense;
  size_t base = 0;
  // sparse form
  std::unordered_map<unsigned int, unsigned int> table;
};

} // namespace obx
#endif
