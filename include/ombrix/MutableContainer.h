#ifndef OBX_MUTABLECONTAINER_H
#define OBX_MUTABLECONTAINER_H
#include <algorithm>
#include <memory>
#include <iostream>
#include <unordered_map>

#include <ombrix/ImpossibleOperation.h>
#include <ombrix/Iterator.h>
#include <ombrix/ReturnType.h>

namespace obx {

/// The dense form's store: values in one array with room kept at both ends, so that adding at
/// either end costs amortised constant time and reading a slot is one indexed load.
template <typename TYPE> class DenseValues {
public:
  typedef const TYPE *const_iterator;
  DenseValues() = default;
  DenseValues(const DenseValues &) = delete;
  DenseValues &operator=(const DenseValues &) = delete;
  size_t size() const { return count; }
  TYPE &operator[](size_t i) { return store[first + i]; }
  const TYPE &operator[](size_t i) const { return store[first + i]; }
  const_iterator begin() const { return store.get() + first; }
  const_iterator end() const { return store.get() + first + count; }
  void push_back(const TYPE &v) {
    if (first + count == capacity)
      regrow(false);
    store[first + count] = v;
    ++count;
  }
  void push_front(const TYPE &v) {
    if (first == 0)
      regrow(true);
    store[--first] = v;
    ++count;
  }

private:
  /// Doubles the room, the new half on the side that grows.
  void regrow(bool atFront) {
    const size_t room = capacity < 8 ? 8 : capacity;
    std::unique_ptr<TYPE[]> grown(new TYPE[capacity + room]);
    const size_t newFirst = atFront ? first + room : first;
    std::move(store.get() + first, store.get() + first + count, grown.get() + newFirst);
    store.swap(grown);
    first = newFirst;
    capacity += room;
  }
  std::unique_ptr<TYPE[]> store;
  size_t first = 0, count = 0, capacity = 0;
};

/// Maps unsigned indices to values of TYPE, with one default for every index never set.
/// Kept dense (a double-ended array over the range minIndex..maxIndex) or sparse (a hash of the
/// non-default entries), switching by itself: dense turns sparse when fewer than `ratio` of the
/// range's indices hold values, sparse turns dense when more than 1.5 x `ratio` do, where
/// ratio = sizeof(TYPE) / (3 sizeof(void*) + sizeof(TYPE)). Ranges of up to ten indices never switch.
/// get and set take constant time. The all-ones index is never stored: set ignores it and
/// get answers the default for it.
template <typename TYPE> class MutableContainer {
public:
  MutableContainer();
  ~MutableContainer();
  /// Makes the value the default of every index and forgets every stored value.
  void setAll(const TYPE &value);
  void set(const unsigned int i, const TYPE &value);
  typename ReturnType<TYPE>::Value get(const unsigned int i) const;
  /// New iterator over the indices holding the value: ascending while dense, in hash order while
  /// sparse. Throws ImpossibleOperation for the default value. Valid until the container changes.
  Iterator<unsigned int> *findAll(const TYPE &value) const;
  /// Number of indices holding a value other than the default.
  unsigned int numberOfNonDefaultValues() const { return elementInserted; }

  // 32 bits wide, so that any stored value (even a corrupt one) is a value of the type.
  enum State : unsigned int { VECT = 0, HASH = 1 };

private:
  MutableContainer(const MutableContainer &) = delete;
  MutableContainer &operator=(const MutableContainer &) = delete;
  void vecttohash();
  void hashtovect();
  void compress(unsigned int min, unsigned int max, unsigned int nbElements);

  DenseValues<TYPE> *vData;
  std::unordered_map<unsigned int, TYPE> *hData;
  unsigned int minIndex;
  unsigned int maxIndex;
  TYPE defaultValue;
  State state;
  unsigned int elementInserted;
  double ratio;
  bool compressing;

  template <typename T> friend class MutableContainerInspector;
};

/// Dense-form iterator of findAll.
template <typename TYPE> class IteratorVector : public Iterator<unsigned int> {
public:
  IteratorVector(const TYPE &value, DenseValues<TYPE> *vData, unsigned int minIndex)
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
  DenseValues<TYPE> *vData;
  typename DenseValues<TYPE>::const_iterator it;
};

/// Sparse-form iterator of findAll.
template <typename TYPE> class IteratorHash : public Iterator<unsigned int> {
public:
  IteratorHash(const TYPE &value, std::unordered_map<unsigned int, TYPE> *hData)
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
  std::unordered_map<unsigned int, TYPE> *hData;
  typename std::unordered_map<unsigned int, TYPE>::const_iterator it;
};

} // namespace obx

#include <ombrix/cxx/MutableContainer.cxx>
#endif
