#ifndef OBX_CONTAINERSTORES_H
#define OBX_CONTAINERSTORES_H
// The two stores behind MutableContainer: the dense array with room at both ends, and the sparse
// tables of the non-default entries.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace obx {

/// The dense form's store: values in one array with room kept at both ends, so that adding at
/// either end costs amortised constant time and reading a slot is one indexed load. Values that
/// can be copied as bytes live in a block that grows with realloc, which large blocks do by
/// remapping pages instead of copying them. A std::deque, or a std::vector with room kept in
/// front, set values over 10^6 indices 2.5 to 14 times slower (bench/container), hence this store.
template <typename TYPE> class DenseValues {
  static constexpr bool plain = std::is_trivially_copyable<TYPE>::value;

public:
  typedef const TYPE *const_iterator;
  DenseValues() = default;
  DenseValues(const DenseValues &) = delete;
  DenseValues &operator=(const DenseValues &) = delete;
  ~DenseValues() { release(); }
  size_t size() const { return count; }
  /// The first slot (null while the store has never held one).
  TYPE *data() { return head; }
  const TYPE *data() const { return head; }
  /// Slots that can be added after the last one without moving anything.
  size_t roomAfter() const { return capacity - first - count; }
  /// Adds v after the last slot; the caller has checked roomAfter().
  template <typename V> void appendInRoom(V &&v) {
    head[count] = std::forward<V>(v);
    ++count;
  }
  /// Whether k is the slot after the last one. The comparison goes through a copy of k that the
  /// compiler cannot see into, so that it does not take the size it read for k in what follows
  /// (appendAt): see there.
  bool isEnd(size_t k) const {
    __asm__("" : "+r"(k));
    return k == count;
  }
  /// Adds v as slot k, the slot after the last one (isEnd(k)); the caller has checked roomAfter().
  /// The new size comes from k, not from the size read before: in a run of appends each write
  /// then waits on its own index only, not on the size stored by the append before it.
  template <typename V> void appendAt(size_t k, V &&v) {
    head[k] = std::forward<V>(v);
    count = k + 1;
  }
  /// Adds values[0..n-1] after the last slot; the caller has checked roomAfter().
  void appendInRoom(const TYPE *values, size_t n) {
    std::copy(values, values + n, head + count);
    count += n;
  }
  /// Empties the store and gives its memory back.
  void clear() {
    release();
    store = nullptr;
    head = nullptr;
    first = count = capacity = 0;
  }
  TYPE &operator[](size_t i) { return head[i]; }
  const TYPE &operator[](size_t i) const { return head[i]; }
  const_iterator begin() const { return head; }
  const_iterator end() const { return head + count; }
  void push_back(const TYPE &v) { append(1, v); }
  void push_back(TYPE &&v) {
    if (first + count + 1 > capacity)
      regrow(1, false);
    store[first + count] = std::move(v);
    ++count;
  }
  void push_front(const TYPE &v) { prepend(1, v); }
  /// Adds k copies of v after the last slot.
  void append(size_t k, const TYPE &v) {
    if (first + count + k > capacity)
      regrow(k, false);
    fillSlots(store + first + count, k, v);
    count += k;
  }
  /// Adds k copies of v before the first slot.
  void prepend(size_t k, const TYPE &v) {
    if (first < k)
      regrow(k, true);
    first -= k;
    head = store + first;
    fillSlots(head, k, v);
    count += k;
  }

  /// Room for `front` more slots before the first and `back` more after the last, so that adding
  /// them moves nothing. An empty store keeps all its room after its first slot to come.
  void reserve(size_t front, size_t back) {
    if (count == 0)
      front = 0;
    if (first >= front && capacity - first - count >= back)
      return;
    resize(front > first ? front : first, back > capacity - first - count ? back : capacity - first - count);
  }

  /// Fills an empty store with n copies of v, with room for `front` more slots before them and
  /// `back` after.
  void fill(size_t front, size_t n, const TYPE &v, size_t back) {
    resize(front, n + back);
    append(n, v);
  }

  /// Drops `front` slots at the start and `back` at the end (their room is kept).
  void trim(size_t front, size_t back) {
    first += front;
    head = store + first;
    count -= front + back;
  }

private:
  /// at[0..k-1] = v. A switch to the dense form fills the whole range with the default before
  /// placing the values: a default made of zero bytes (0.0, false, 0) goes in as one memset,
  /// several times faster than a loop of stores.
  static void fillSlots(TYPE *at, size_t k, const TYPE &v) {
    if (plain && k >= 16 && zeroBytes(v)) {
      std::memset(static_cast<void *>(at), 0, k * sizeof(TYPE));
      return;
    }
    for (size_t j = 0; j < k; ++j)
      at[j] = v;
  }
  static bool zeroBytes(const TYPE &v) {
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(&v);
    for (size_t b = 0; b < sizeof(TYPE); ++b)
      if (bytes[b] != 0)
        return false;
    return true;
  }
  /// Makes room for k more slots on one side: at least doubles the capacity, the new room on the
  /// side that grows.
  void regrow(size_t k, bool atFront) {
    size_t room = capacity < 8 ? 8 : capacity;
    if (room < k)
      room = k;
    if (atFront)
      resize(first + room, capacity - first - count);
    else
      resize(first, capacity - first - count + room);
  }
  /// Moves the values into a block with `front` free slots before them and `back` after, neither
  /// fewer than now.
  void resize(size_t front, size_t back) {
    const size_t newCapacity = front + count + back;
    const size_t newFirst = front;
    if (plain) {
      void *grown = std::realloc(static_cast<void *>(store), newCapacity * sizeof(TYPE));
      if (grown == nullptr)
        throw std::bad_alloc();
      store = static_cast<TYPE *>(grown);
      if (newFirst != first && count != 0)
        std::memmove(static_cast<void *>(store + newFirst), static_cast<const void *>(store + first),
                     count * sizeof(TYPE));
    } else {
      TYPE *grown = new TYPE[newCapacity];
      for (size_t j = 0; j < count; ++j)
        grown[newFirst + j] = std::move(store[first + j]);
      delete[] store;
      store = grown;
    }
    first = newFirst;
    head = store + first;
    capacity = newCapacity;
  }
  void release() {
    if (plain)
      std::free(static_cast<void *>(store));
    else
      delete[] store;
  }

  TYPE *store = nullptr;
  TYPE *head = nullptr; // store + first, the slot that data() answers
  size_t first = 0, count = 0, capacity = 0;
};

/// The sparse form's store for most value types: an open-addressing table (linear probing,
/// Fibonacci hashing, deletion by shifting back). The indices and the values lie in two arrays
/// of the same slots: a probe reads indices only, four bytes a slot, so that a table of 2^15
/// slots (a range of 10^6 filling in random order before it turns dense) probes 128 KB instead
/// of 512 KB of (index, value) pairs, and stays in the second-level cache. The all-ones index,
/// which a container never stores, marks a free slot. Iteration goes in slot order.
template <typename TYPE> class SparseValues {
public:
  static constexpr unsigned int FREE = static_cast<unsigned int>(-1);
  /// What iteration yields: an entry's index and its value.
  struct Entry {
    unsigned int first;
    const TYPE &second;
  };

  class const_iterator {
  public:
    const_iterator(const SparseValues *table, size_t at) : table(table), at(at) { skip(); }
    Entry operator*() const { return Entry{table->keys[at], table->values[at]}; }
    /// Holds the entry that operator-> points to.
    struct Arrow {
      Entry entry;
      const Entry *operator->() const { return &entry; }
    };
    Arrow operator->() const { return Arrow{**this}; }
    const_iterator &operator++() {
      ++at;
      skip();
      return *this;
    }
    bool operator==(const const_iterator &o) const { return at == o.at; }
    bool operator!=(const const_iterator &o) const { return at != o.at; }

  private:
    void skip() {
      const size_t end = table->mask + 1;
      while (at != end && table->keys[at] == FREE)
        ++at;
    }
    const SparseValues *table;
    size_t at;
  };

  /// A table with room for `expected` entries before it grows.
  explicit SparseValues(size_t expected = 0) {
    size_t capacity = 8;
    while (capacity * 3 < expected * 4 + 4)
      capacity *= 2;
    allocate(capacity);
  }
  SparseValues(const SparseValues &) = delete;
  SparseValues &operator=(const SparseValues &) = delete;

  size_t size() const { return entries; }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, mask + 1); }

  /// The value stored under the index, or null.
  const TYPE *find(unsigned int index) const {
    for (size_t s = home(index);; s = (s + 1) & mask) {
      const unsigned int key = keys[s];
      if (key == index)
        return &values[s];
      if (key == FREE)
        return nullptr;
    }
  }
  /// Stores the value under the index; answers whether the index was new.
  bool assign(unsigned int index, const TYPE &value) {
    size_t s = home(index);
    for (;; s = (s + 1) & mask) {
      const unsigned int key = keys[s];
      if (key == index) {
        values[s] = value;
        return false;
      }
      if (key == FREE)
        break;
    }
    if ((entries + 1) * 4 > (mask + 1) * 3) {
      grow();
      for (s = home(index); keys[s] != FREE; s = (s + 1) & mask) {
      }
    }
    keys[s] = index;
    values[s] = value;
    ++entries;
    return true;
  }
  /// Whether p points to a value slot of this table (a reference the caller took from find or
  /// from iteration).
  bool holds(const TYPE *p) const {
    const std::less<const TYPE *> before;
    return !before(p, values.get()) && before(p, values.get() + mask + 1);
  }
  /// Removes the index; answers whether it was stored.
  bool erase(unsigned int index) {
    size_t s = home(index);
    for (;; s = (s + 1) & mask) {
      if (keys[s] == index)
        break;
      if (keys[s] == FREE)
        return false;
    }
    // Shift back the entries of the run that follows and whose home is not after the hole.
    size_t hole = s;
    for (size_t next = (hole + 1) & mask; keys[next] != FREE; next = (next + 1) & mask) {
      const size_t want = home(keys[next]);
      const bool stays = hole <= next ? (hole < want && want <= next) : (hole < want || want <= next);
      if (stays)
        continue;
      keys[hole] = keys[next];
      values[hole] = std::move(values[next]);
      hole = next;
    }
    keys[hole] = FREE;
    values[hole] = TYPE();
    --entries;
    return true;
  }

private:
  size_t home(unsigned int index) const {
    return static_cast<size_t>((static_cast<unsigned long long>(index) * 0x9E3779B97F4A7C15ull) >> shift);
  }
  void allocate(size_t capacity) {
    keys.reset(new unsigned int[capacity]);
    values.reset(new TYPE[capacity]);
    std::fill(keys.get(), keys.get() + capacity, FREE);
    mask = capacity - 1;
    shift = 64;
    for (size_t c = capacity; c > 1; c >>= 1)
      --shift;
  }
  void grow() {
    std::unique_ptr<unsigned int[]> oldKeys(std::move(keys));
    std::unique_ptr<TYPE[]> oldValues(std::move(values));
    const size_t oldCapacity = mask + 1;
    allocate(oldCapacity * 2);
    for (size_t o = 0; o < oldCapacity; ++o) {
      if (oldKeys[o] == FREE)
        continue;
      size_t s = home(oldKeys[o]);
      while (keys[s] != FREE)
        s = (s + 1) & mask;
      keys[s] = oldKeys[o];
      values[s] = std::move(oldValues[o]);
    }
  }

  std::unique_ptr<unsigned int[]> keys;
  std::unique_ptr<TYPE[]> values;
  size_t mask = 0;
  unsigned int shift = 64;
  size_t entries = 0;
};

/// Node memory for a hash map, taken from blocks and recycled through a free list; everything
/// goes back when the pool is destroyed.
class NodePool {
public:
  NodePool() = default;
  NodePool(const NodePool &) = delete;
  NodePool &operator=(const NodePool &) = delete;
  ~NodePool() {
    for (void *b : blocks)
      ::operator delete(b);
  }
  void *take(size_t bytes) {
    if (freed != nullptr) {
      void *p = freed;
      freed = *static_cast<void **>(p);
      return p;
    }
    if (left < bytes) {
      const size_t blockBytes = bytes * (blocks.empty() ? 16 : 1024);
      next = static_cast<char *>(::operator new(blockBytes));
      blocks.push_back(next);
      left = blockBytes;
    }
    void *p = next;
    next += bytes;
    left -= bytes;
    return p;
  }
  void give(void *p) {
    *static_cast<void **>(p) = freed;
    freed = p;
  }

private:
  std::vector<void *> blocks;
  char *next = nullptr;
  size_t left = 0;
  void *freed = nullptr;
};

/// Single nodes come from the pool, arrays (the bucket table) from the heap.
template <typename T> struct PoolAllocator {
  typedef T value_type;
  NodePool *pool;
  explicit PoolAllocator(NodePool *pool) : pool(pool) {}
  template <typename U> PoolAllocator(const PoolAllocator<U> &other) : pool(other.pool) {}
  T *allocate(size_t n) {
    static_assert(sizeof(T) >= sizeof(void *), "a pooled node holds the free list's link");
    if (n == 1)
      return static_cast<T *>(pool->take(sizeof(T)));
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T *p, size_t n) {
    if (n == 1)
      pool->give(p);
    else
      std::allocator<T>().deallocate(p, n);
  }
  template <typename U> bool operator==(const PoolAllocator<U> &o) const { return pool == o.pool; }
  template <typename U> bool operator!=(const PoolAllocator<U> &o) const { return pool != o.pool; }
};

/// The sparse form's store for bool: a standard hash map, whose iteration order the callers of
/// findAll have always seen, with its nodes in a pool. Same interface as SparseValues.
class SparseFlags {
  NodePool pool; // declared first: outlives the map
  typedef std::pair<const unsigned int, bool> Entry;
  typedef std::unordered_map<unsigned int, bool, std::hash<unsigned int>, std::equal_to<unsigned int>,
                             PoolAllocator<Entry>>
      Map;
  Map map;

public:
  typedef Map::const_iterator const_iterator;
  explicit SparseFlags(size_t expected = 0)
      : map(expected, std::hash<unsigned int>(), std::equal_to<unsigned int>(), PoolAllocator<Entry>(&pool)) {}
  SparseFlags(const SparseFlags &) = delete;
  SparseFlags &operator=(const SparseFlags &) = delete;
  size_t size() const { return map.size(); }
  const_iterator begin() const { return map.begin(); }
  const_iterator end() const { return map.end(); }
  const bool *find(unsigned int index) const {
    auto it = map.find(index);
    return it == map.end() ? nullptr : &it->second;
  }
  bool assign(unsigned int index, const bool &value) { return map.insert_or_assign(index, value).second; }
  bool erase(unsigned int index) { return map.erase(index) != 0; }
};

template <typename TYPE> struct SparseStoreOf {
  typedef SparseValues<TYPE> type;
};
template <> struct SparseStoreOf<bool> {
  typedef SparseFlags type;
};

} // namespace obx
#endif
