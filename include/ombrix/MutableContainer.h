#ifndef OBX_MUTABLECONTAINER_H
#define OBX_MUTABLECONTAINER_H
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <iostream>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include <ombrix/ContainerStores.h>
#include <ombrix/ImpossibleOperation.h>
#include <ombrix/Iterator.h>
#include <ombrix/ReturnType.h>

namespace obx {

/// A helper's signature written under the name of the operation that called it.
inline std::string containerSignature(std::string signature, const char *helper, const char *operation) {
  const size_t at = signature.find(helper);
  if (at != std::string::npos)
    signature.replace(at, std::string(helper).size(), operation);
  return signature;
}

/// How much lower than the memory-neutral density a container of TYPE changes form. The sparse
/// table costs about three times a value per entry, so at `ratio` both forms weigh the same; but
/// filling a new container in random order then passes a third of its writes through the table,
/// at ten times the cost of a dense write. Values other than bool switch at a sixteenth of that
/// density: the dense form may weigh up to sixteen times the table near the threshold, and
/// writes reach the dense array after a few percent of the range holds values. bool keeps the
/// memory-neutral threshold, because findAll lists its sparse form in the standard hash map's
/// order, which callers depend on, so its form must change exactly where it always did.
template <typename TYPE> struct ContainerSwitchShare {
  static constexpr double value = 16.0;
};
template <> struct ContainerSwitchShare<bool> {
  static constexpr double value = 1.0;
};

/// Maps unsigned indices to values of TYPE, with one default for every index never set.
/// Kept dense (an array with room at both ends over the range minIndex..maxIndex) or sparse (a
/// hash of the non-default entries), switching by itself: dense turns sparse when fewer than
/// `switchRatio` of the range's indices hold values, sparse turns dense when more than 1.5 x
/// `switchRatio` do, where ratio = sizeof(TYPE) / (3 sizeof(void*) + sizeof(TYPE)) and
/// switchRatio = ratio / ContainerSwitchShare<TYPE>. Ranges of up to ten indices never switch.
/// get takes constant time and set amortised constant time; a write inside the dense range, or
/// one past its end, is a few inline instructions. The all-ones index is never stored: set
/// ignores it and get answers the default for it. A value that get answered by reference may be
/// handed back to set or setAll (at its own index or another) whatever the write reorganises.
template <typename TYPE> class MutableContainer {
public:
  MutableContainer();
  ~MutableContainer();
  /// Makes the value the default of every index and forgets every stored value.
  void setAll(const TYPE &value);
  /// Always inlined: GCC found set too large to inline into a loop that writes through a
  /// property, which then called it per write with the value passed through memory. A write of a
  /// value other than the default below plainBelow is one compare and one store; one just past
  /// the end (below appendUntil) adds the slot and leaves the range's end and the count to
  /// settle(), so that a run of appends keeps nothing but the store's size in step.
  [[gnu::always_inline]] void set(const unsigned int i, const TYPE &value) {
    const unsigned int k = i - minIndex; // wraps for an index below the range
    if (__builtin_expect(!(defaultValue == value), 1)) {
      if (__builtin_expect(k < plainBelow, 1)) {
        dense.data()[k] = value;
        return;
      }
      if (__builtin_expect(dense.isEnd(k) && k < appendUntil, 1)) {
        dense.appendAt(k, value);
        return;
      }
      if (k < holedBelow) {
        countedWrite(dense.data()[k], value);
        return;
      }
    }
    if constexpr (std::is_arithmetic<TYPE>::value) {
      setElsewhere(i, value);
    } else if (!setDense(i, value)) {
      setOutside(i, value);
    }
  }
  /// The same, moving the value into its slot.
  [[gnu::always_inline]] void set(const unsigned int i, TYPE &&value) {
    if constexpr (std::is_arithmetic<TYPE>::value) {
      set(i, static_cast<const TYPE &>(value)); // a number moves as it copies
      return;
    }
    const unsigned int k = i - minIndex;
    if (__builtin_expect(!(defaultValue == value), 1)) {
      if (__builtin_expect(k < plainBelow, 1)) {
        dense.data()[k] = std::move(value);
        return;
      }
      if (__builtin_expect(dense.isEnd(k) && k < appendUntil, 1)) {
        dense.appendAt(k, std::move(value));
        return;
      }
      if (k < holedBelow) {
        countedWrite(dense.data()[k], std::move(value));
        return;
      }
    }
    if (!setDense(i, std::move(value)))
      setOutside(i, value);
  }
  /// Gives keys[j].id the value values[j] for every j below count (keys are nodes or edges), as
  /// that many set calls in that order would. While the keys' ids follow one another, inside a
  /// dense range without holes or just past its end, the values go straight into consecutive
  /// slots.
  template <class Keyed> void setMany(const Keyed *keys, const TYPE *values, const unsigned int count) {
    unsigned int done = 0;
    settle();
    if (count != 0 && state == VECT && !unsure) {
      const unsigned int first = keys[0].id, k = first - minIndex;
      const size_t size = dense.size();
      // A value other than the default keeps a range without holes as it is, and one appended
      // past the end keeps the dense form below appendUntil; from the first default (a removal),
      // the first gap in the ids or the end of the room on, the writes go one by one.
      if (k < plainBelow) {
        done = plainRun(keys, values, std::min(count, plainBelow - k));
        std::copy(values, values + done, dense.data() + k);
      } else if (k == size && k < appendUntil) {
        done = plainRun(keys, values, static_cast<unsigned int>(std::min<size_t>(count, appendUntil - k)));
        if (done != 0) {
          dense.appendInRoom(values, done);
          maxIndex = first + (done - 1);
          elementInserted += done;
        }
      }
      // Inside a range with holes, once the count has reached keepDenseFrom (it only grows
      // here), values other than the default go into their slots as set would put them there,
      // without a call each: the blocks of a sub-graph's nodes, whose ids skip, take this way.
      if (done < count && elementInserted != dense.size() && elementInserted >= keepDenseFrom)
        done = fillInside(keys, values, done, count);
    }
    for (; done < count; ++done)
      set(keys[done].id, values[done]);
  }
  /// out[j] = get(keys[j].id) for every j below count (keys are nodes or edges). While dense, a
  /// leading run of consecutive ids inside the range is one bounds check and a straight copy.
  template <class Keyed> void getMany(const Keyed *keys, TYPE *out, const unsigned int count) const {
    if (state != VECT) {
      for (unsigned int j = 0; j < count; ++j)
        out[j] = getSparse(keys[j].id);
      return;
    }
    const TYPE *cells = dense.data();
    const size_t size = dense.size();
    const unsigned int low = minIndex;
    unsigned int j = 0;
    if (count != 0) {
      const unsigned int k = keys[0].id - low;
      if (k < size) {
        // Ids from inside the range on stay below the all-ones index: first + j cannot wrap.
        j = followingIds(keys, static_cast<unsigned int>(std::min<size_t>(count, size - k)));
        std::copy(cells + k, cells + k + j, out);
      }
    }
    for (; j < count; ++j) {
      const unsigned int k = keys[j].id - low;
      out[j] = k < size ? cells[k] : defaultValue;
    }
  }
  /// Makes room in the dense form for values at lowest..highest, so that setting them (in
  /// ascending order from lowest, or in any order once both ends hold values) allocates and
  /// moves nothing more. Changes no value, range or form; does nothing while sparse.
  void reserve(unsigned int lowest, unsigned int highest);
  typename ReturnType<TYPE>::Value get(const unsigned int i) const {
    if (state == VECT) {
      // The empty range has no slot, and the all-ones index lies beyond every range.
      const unsigned int k = i - minIndex;
      return k < dense.size() ? dense.data()[k] : defaultValue;
    }
    return getSparse(i);
  }
  /// New iterator over the indices holding the value: ascending while dense, in hash order while
  /// sparse. Throws ImpossibleOperation for the default value. Valid until the container changes.
  Iterator<unsigned int> *findAll(const TYPE &value) const;
  /// Number of indices holding a value other than the default.
  unsigned int numberOfNonDefaultValues() const {
    settle();
    if (unsure)
      countValues();
    return elementInserted;
  }

  // 32 bits wide, so that any stored value (even a corrupt one) is a value of the type.
  enum State : unsigned int { VECT = 0, HASH = 1 };

private:
  /// How many of the first `most` keys have ids following one another from the first on, with
  /// values other than the default. Eight values at a time in vector registers, then one by one.
  template <class Keyed> unsigned int plainRun(const Keyed *keys, const TYPE *values, const unsigned int most) const {
    const unsigned int following = followingIds(keys, most);
    const TYPE none = defaultValue;
    unsigned int done = 0;
    while (done + 8 <= following && !octetHolds(values + done, none))
      done += 8;
    while (done < following && !(none == values[done]))
      ++done;
    return done;
  }
  /// Writes values[j] under keys[j].id for j from `from` on, while the id lies in the dense
  /// range and the value is not the default; answers where it stopped. Only while dense, with an
  /// exact count at keepDenseFrom or above: each write then does what set does.
  template <class Keyed>
  unsigned int fillInside(const Keyed *keys, const TYPE *values, unsigned int from, const unsigned int count) {
    TYPE *cells = dense.data();
    const size_t size = dense.size();
    const unsigned int low = minIndex;
    const TYPE none = defaultValue;
    unsigned int inserted = elementInserted;
    bool full = false; // a write found the range without holes: set would allow plain writes
    for (; from < count; ++from) {
      const unsigned int k = keys[from].id - low;
      if (k >= size || none == values[from])
        break;
      TYPE &slot = cells[k];
      full |= inserted == size;
      inserted += static_cast<unsigned int>(slot == none);
      slot = values[from];
    }
    elementInserted = inserted;
    if (full)
      plainBelow = static_cast<unsigned int>(size);
    return from;
  }
  /// How many of the first `most` keys have ids following one another from the first on.
  template <class Keyed> static unsigned int followingIds(const Keyed *keys, const unsigned int most) {
    const unsigned int first = keys[0].id;
    unsigned int done = 0;
    while (done + 8 <= most && octetFollows(keys + done, first + done))
      done += 8;
    while (done < most && keys[done].id == first + done)
      ++done;
    return done;
  }
  /// Whether keys[0..7] have the ids first..first+7.
  template <class Keyed> static bool octetFollows(const Keyed *keys, const unsigned int first) {
    if constexpr (sizeof(Keyed) == sizeof(unsigned int) && std::is_trivially_copyable<Keyed>::value) {
      typedef unsigned int Ids __attribute__((vector_size(16)));
      Ids ids[2];
      std::memcpy(static_cast<void *>(ids), static_cast<const void *>(keys), sizeof(ids));
      const Ids start = {first, first + 1, first + 2, first + 3};
      const Ids off = (ids[0] ^ start) | (ids[1] ^ (start + 4));
      return (off[0] | off[1] | off[2] | off[3]) == 0;
    } else {
      unsigned int off = 0;
      for (unsigned int j = 0; j < 8; ++j)
        off |= keys[j].id ^ (first + j);
      return off == 0;
    }
  }
  /// Whether one of values[0..7] equals none (as == says: a NaN equals nothing).
  static bool octetHolds(const TYPE *values, const TYPE &none) { return octetCount(values, none) != 0; }
  /// How many of values[0..7] equal none (as == says), compared in vector registers where the
  /// type allows it.
  static unsigned int octetCount(const TYPE *values, const TYPE &none) {
    if constexpr (std::is_arithmetic<TYPE>::value && !std::is_same<TYPE, bool>::value &&
                  (sizeof(TYPE) == 4 || sizeof(TYPE) == 8)) {
      constexpr unsigned int lanes = 16 / sizeof(TYPE);
      typedef TYPE Values __attribute__((vector_size(16)));
      Values v[8 / lanes];
      std::memcpy(static_cast<void *>(v), static_cast<const void *>(values), sizeof(v));
      auto hits = v[0] == none; // all ones in a lane that compares equal
      for (unsigned int r = 1; r < 8 / lanes; ++r)
        hits += v[r] == none;
      long long sum = 0;
      for (unsigned int l = 0; l < lanes; ++l)
        sum -= static_cast<long long>(hits[l]);
      return static_cast<unsigned int>(sum);
    } else {
      unsigned int n = 0;
      for (unsigned int j = 0; j < 8; ++j)
        n += static_cast<unsigned int>(none == values[j]);
      return n;
    }
  }
  /// The writes of a number that set does not do inline. The number comes by value: passed by
  /// reference, the caller's loop kept it in memory and stored it there again before every write,
  /// and those stores, queued behind the writes that miss the cache, halved how many writes could
  /// be in flight while a large range filled in random order.
  [[gnu::noinline]] void setElsewhere(const unsigned int i, const TYPE value) {
    if (!setInsideSparse(i, value) && !setDense(i, value))
      setOutside(i, value);
  }
  /// A value other than the default for an index inside the sparse range, with a count the
  /// switching rule keeps sparse: only the table changes (the range, the bounds and the form
  /// stay). Answers whether it was such a write.
  bool setInsideSparse(const unsigned int i, const TYPE &value) {
    if (state != HASH || i - minIndex > maxIndex - minIndex || i == static_cast<unsigned int>(-1) ||
        defaultValue == value || double(elementInserted) > sparseUpTo)
      return false;
    if (hData->assign(i, value))
      ++elementInserted;
    return true;
  }
  /// The writes inside the dense range that keep the dense form without asking the switching
  /// rule (set has done those below plainBelow and the inline appends). Moves (or copies) the
  /// value only when it answers true; setOutside does everything else.
  template <typename V> bool setDense(const unsigned int i, V &&value) {
    if (state != VECT)
      return false;
    const unsigned int k = i - minIndex; // wraps for an index below the range
    const size_t size = dense.size();
    if (k >= size)
      return false;
    settle();
    TYPE &slot = dense.data()[k];
    if (defaultValue == value) {
      if (!(slot == defaultValue)) {
        elementInserted -= static_cast<unsigned int>(elementInserted != 0); // a lower bound while unsure
        stopInlineWrites();
        slot = defaultValue;
        if (unsure || appendUntil != 0)
          afterRemoval();
      }
      return true;
    }
    // While unsure, the count is a lower bound that a value written over the default leaves as
    // it was (plainBelow lets set do these writes); a range without holes keeps its count
    // whatever is written into it.
    if (unsure || elementInserted == size) {
      slot = std::forward<V>(value);
      plainBelow = static_cast<unsigned int>(size); // the range may have filled since it was set
      return true;
    }
    if (elementInserted < keepDenseFrom)
      return false;
    countedWrite(slot, std::forward<V>(value));
    return true;
  }
  /// Writes a value other than the default into a slot of a range with holes, counting it if
  /// the slot held the default.
  template <typename V> void countedWrite(TYPE &slot, V &&value) {
    elementInserted += static_cast<unsigned int>(slot == defaultValue);
    slot = std::forward<V>(value);
  }
  /// No write goes inline (plain or counted) until refreshBounds or afterRemoval opens the way
  /// again: the two bounds are closed together wherever the form, the range or the count may
  /// have changed under them.
  void stopInlineWrites() {
    plainBelow = 0;
    holedBelow = 0;
  }
  /// Brings the range's end and the count up to date after inline appends, which add slots to
  /// the dense store only: each slot past maxIndex is one appended value. Nothing to do while
  /// sparse (the dense store is empty) or without such appends.
  void settle() const {
    const size_t size = dense.size();
    if (size == 0)
      return;
    const unsigned int appended = static_cast<unsigned int>(size - (size_t(maxIndex - minIndex) + 1));
    // Writes into a range with holes settle each time (setDense): stores only when appends were
    // made keep them to the loads and the test.
    if (appended != 0) {
      maxIndex += appended;
      elementInserted += appended;
    }
  }
  MutableContainer(const MutableContainer &) = delete;
  MutableContainer &operator=(const MutableContainer &) = delete;
  typedef typename SparseStoreOf<TYPE>::type Sparse;
  void setOutside(const unsigned int i, const TYPE &value);
  /// Whether v lies in one of this container's slots (a value read by reference from it). Such a
  /// value is copied before a write that may move or free the slots (a switch of form, a dense
  /// store that grows, a sparse table that grows).
  bool holds(const TYPE &v) const {
    const TYPE *p = std::addressof(v);
    const std::less<const TYPE *> before;
    if (state == VECT)
      return dense.size() != 0 && !before(p, dense.data()) && before(p, dense.data() + dense.size());
    return hData != nullptr && hData->holds(p);
  }
  /// Once a value is removed, keepDenseFrom (which inline appends left as it was) is worked out
  /// again, and the next append goes through the rule.
  [[gnu::noinline]] void afterRemoval();
  /// keepDenseFrom and appendUntil from the current form, range and count.
  void refreshBounds();
  typename ReturnType<TYPE>::Value getSparse(const unsigned int i) const;
  void vecttohash();
  void hashtovect(unsigned int min, unsigned int max);
  void compress(unsigned int min, unsigned int max, unsigned int nbElements);
  /// Whether the dense form just made from the sparse one starts unsure of its count.
  bool startsUnsure() const;
  /// Makes elementInserted exact by counting the slots that hold a value, and ends `unsure`.
  [[gnu::noinline]] void countValues() const;

  /// The dense store: slot k holds index minIndex + k. Empty, holding no memory, while sparse.
  DenseValues<TYPE> dense;
  /// The sparse store; null while dense.
  Sparse *hData;
  unsigned int minIndex;
  /// Behind by the inline appends while dense, until settle().
  mutable unsigned int maxIndex;
  TYPE defaultValue;
  State state;
  /// Exact (after settle()), except while `unsure`: then a lower bound, never below
  /// keepDenseFrom, made exact by countValues before any decision that the bound cannot settle.
  mutable unsigned int elementInserted;
  /// A write inside the dense range keeps the form without the rule while the count is at least
  /// this: none for ranges of up to ten indices, else the least count that is not below
  /// switchRatio x the range's size. Inline appends leave it as it was, which stays safe
  /// until a removal (the count grows by one with each append, the bound by less).
  unsigned int keepDenseFrom;
  /// Appends one past the end are done inline while the range's size is below this: room is
  /// there, the index is not all ones, and the switching rule keeps the dense form for this
  /// append and so for every one after it (each adds one value and switchRatio < 1 index
  /// share), until a removal. 0 when an append must go through the rule.
  unsigned int appendUntil;
  /// A write of a value other than the default into a slot below this offset of the dense range
  /// needs nothing else (the range has no hole, or the count is unsure): the one test of most
  /// rewrites. 0 when that may not hold; set again by refreshBounds, and by a write that finds
  /// it true.
  mutable unsigned int plainBelow;
  /// A write of a value other than the default into a slot below this offset of a dense range
  /// with holes, whose exact count is at least keepDenseFrom, counts and stores the value inline,
  /// as setDense would (the per-node writes of a sub-graph's property, whose ids skip, take this
  /// way). 0 unless so; refreshBounds sets it, and every removal clears it with plainBelow.
  unsigned int holedBelow;
  /// While dense, from a switch from sparse until a decision needs the exact count: the count is
  /// then a lower bound, and values written into the holes are not counted. A container turns
  /// dense with a few percent of its range filled; counting the writes that fill the rest would
  /// read each slot first (a cache miss per write while a large range fills in random order) or
  /// keep a bit per slot. countValues counts the slots once, when the bound cannot settle a
  /// decision, which costs no more than the fill of the slots made at the switch.
  mutable bool unsure;
  double ratio;
  double switchRatio;
  /// While sparse: a write of a new value inside the range keeps the sparse form, with nothing
  /// else to do, while the count is at most this (refreshBounds works it out).
  double sparseUpTo;
  bool compressing;

  template <typename T> friend class MutableContainerInspector;
};

/// Dense-form iterator of findAll.
template <typename TYPE> class IteratorVector : public Iterator<unsigned int> {
public:
  IteratorVector(const TYPE &value, const DenseValues<TYPE> *vData, unsigned int minIndex)
      : _value(value), _pos(minIndex), vData(vData), it(vData->begin()) {
    while (it != vData->end() && !(*it == _value)) {
      ++it;
      ++_pos;
    }
  }
  bool hasNext() override { return _pos != static_cast<unsigned int>(-1) && it != vData->end(); }
  unsigned int next() override {
    unsigned int tmp = _pos;
    do {
      ++it;
      ++_pos;
    } while (it != vData->end() && !(*it == _value));
    return tmp;
  }

private:
  const TYPE _value;
  unsigned int _pos;
  const DenseValues<TYPE> *vData;
  typename DenseValues<TYPE>::const_iterator it;
};

/// Sparse-form iterator of findAll.
template <typename TYPE> class IteratorHash : public Iterator<unsigned int> {
public:
  IteratorHash(const TYPE &value, const typename SparseStoreOf<TYPE>::type *hData)
      : _value(value), hData(hData), it(hData->begin()) {
    while (it != hData->end() && !(it->second == _value))
      ++it;
  }
  bool hasNext() override { return it != hData->end(); }
  unsigned int next() override {
    unsigned int tmp = it->first;
    do {
      ++it;
    } while (it != hData->end() && !(it->second == _value));
    return tmp;
  }

private:
  const TYPE _value;
  const typename SparseStoreOf<TYPE>::type *hData;
  typename SparseStoreOf<TYPE>::type::const_iterator it;
};

} // namespace obx

#include <ombrix/cxx/MutableContainer.cxx>
#endif
