#ifndef OBX_ITERATOR_H
#define OBX_ITERATOR_H

namespace obx {

/// The one iteration interface: ask hasNext, then take next. Iterators handed out by a query
/// are created on the heap and belong to the receiver, who deletes them.
template <class itType> struct Iterator {
  Iterator() {}
  virtual ~Iterator() {}
  virtual itType next() = 0;
  virtual bool hasNext() = 0;
};

} // namespace obx
#endif
