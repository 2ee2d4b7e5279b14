#ifndef OBX_MUTABLECONTAINER_H
#define OBX_MUTABLECONTAINER_H
#include <algorithm>
#include <cmath>
#include <memory>
#include <iostream>
#include <string>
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
  void set(const unsigned int i, const TYPE &value) {
    if (!setInPlace(i, value))
      setOutside(i, value);
  }
  /// The same, moving the value into its slot.
  void set(const unsigned int i, TYPE &&value) {
    if (!setInPlace(i, std::move(value)))
      setOutside(i, value);
  }
  /// Makes room in the dense form for values at lowest..highest, so that setting them (in
  /// ascending order from lowest, or in any order once both ends hold values) allocates and
  /// moves nothing more. Changes no value, range or form; does nothing while sparse.
  void reserve(unsigned int lowest, unsigned int highest);
  typename ReturnType<TYPE>::Value get(const unsigned int i) const {
    if (state == VECT) {
      // The empty range has no slot, and the all-ones index lies beyond every range.
      const unsigned int k = i - minIndex;
      return k < vData->size() ? (*vData)[k] : defaultValue;
    }
    return getSparse(i);
  }
  /// New iterator over the indices holding the value: ascending while dense, in hash order while
  /// sparse. Throws ImpossibleOperation for the default value. Valid until the container changes.
  Iterator<unsigned int> *findAll(const TYPE &value) const;
  /// Number of indices holding a value other than the default.
  unsigned int numberOfNonDefaultValues() const { return elementInserted; }

  // 32 bits wide, so that any stored value (even a corrupt one) is a value of the type.
  enum State : unsigned int { VECT = 0, HASH = 1 };

private:
  /// A write inside the dense range, or one past its end, done in place unless it would leave too
  /// few of the range's indices holding values (then setOutside runs the switching rule first).
  /// Moves (or copies) the value only when it answers true.
  template <typename V> bool setInPlace(const unsigned int i, V &&value) {
    if (state != VECT || compressing)
      return false;
    const unsigned int k = i - minIndex; // wraps for an index below the range
    const size_t size = vData->size();
    if (k < size) {
      TYPE &slot = (*vData)[k];
      if (defaultValue == value) {
        if (!(slot == defaultValue)) {
          --elementInserted;
          slot = defaultValue;
        }
        return true;
      }
      if (elementInserted < keepDenseFrom)
        return false;
      if (slot == defaultValue)
        ++elementInserted;
      slot = std::forward<V>(value);
      return true;
    }
    // One past the end (not the all-ones index): the range grows by one slot.
    if (k == size && size != 0 && i != static_cast<unsigned int>(-1) && !(defaultValue == value) &&
        (k < 10 || !(double(elementInserted) < ratio * (double(k) + 1.0)))) {
      vData->push_back(std::forward<V>(value));
      maxIndex = i;
      ++elementInserted;
      updateKeepDenseFrom();
      return true;
    }
    return false;
  }
  /// The count from which a value written inside the dense range keeps the form: none for ranges
  /// of up to ten indices, else the least count that is not below ratio x the range's size.
  void updateKeepDenseFrom() {
    keepDenseFrom = (minIndex == static_cast<unsigned int>(-1) || maxIndex - minIndex < 10)
                        ? 0
                        : static_cast<unsigned int>(std::ceil(ratio * (double(maxIndex - minIndex) + 1.0)));
  }
  MutableContainer(const MutableContainer &) = delete;
  MutableContainer &operator=(const MutableContainer &) = delete;
  typedef typename SparseStoreOf<TYPE>::type Sparse;
  void setOutside(const unsigned int i, const TYPE &value);
  typename ReturnType<TYPE>::Value getSparse(const unsigned int i) const;
  void vecttohash();
  void hashtovect(unsigned int min, unsigned int max);
  void compress(unsigned int min, unsigned int max, unsigned int nbElements);

  DenseValues<TYPE> *vData;
  Sparse *hData;
  unsigned int minIndex;
  unsigned int maxIndex;
  TYPE defaultValue;
  State state;
  unsigned int elementInserted;
  unsigned int keepDenseFrom;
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
