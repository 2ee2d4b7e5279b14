#ifndef OBX_ITERATOR_H
#define OBX_ITERATOR_H
#include <memory>

namespace obx {

/// The one iteration interface: ask hasNext, then take next. Iterators handed out by a query
/// are created on the heap and belong to the receiver: walk them with forEach, or hold them in
/// an OwnedIterator, so that no way out of the loop leaks one.
template <class itType> struct Iterator {
  Iterator() {}
  virtual ~Iterator() {}
  virtual itType next() = 0;
  virtual bool hasNext() = 0;
};

/// An iterator held by its receiver: deleted however the scope is left.
template <class itType> using OwnedIterator = std::unique_ptr<Iterator<itType>>;

} // namespace obx
#endif
