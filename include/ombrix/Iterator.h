#ifndef OBX_ITERATOR_H
#define OBX_ITERATOR_H
#include <memory>

namespace obx {

/// The one iteration interface: ask hasNext, then take next. Iterators handed out by a query
/// are created on the heap and belong to the receiver: walk them with forEach, or hold them in
/// an OwnedIterator, so that no way out of the loop leaks one.
///
/// A subclass writes hasNextOne and nextOne. One that finds several elements at a time (a walk
/// of a graph's nodes) may also lend a run of them through `ahead`: hasNext and next then hand
/// them out inline, without a virtual call, while the counter the run watches keeps the value it
/// had when the run was found; once it changes, or the run is used up, the calls go to the
/// subclass again, which decides what comes next as it would have without the run.
template <class itType> struct Iterator {
  Iterator() {}
  virtual ~Iterator() {}
  Iterator(const Iterator &) = delete;
  Iterator &operator=(const Iterator &) = delete;
  itType next() { return aheadReady() ? *ahead->at++ : nextOne(); }
  bool hasNext() { return aheadReady() || hasNextOne(); }

protected:
  virtual itType nextOne() = 0;
  virtual bool hasNextOne() = 0;

  /// Elements at..end, valid while *watch == watched.
  struct Ahead {
    const itType *at;
    const itType *end;
    const unsigned long long *watch;
    unsigned long long watched;
  };
  /// Null for a subclass that lends no run.
  Ahead *ahead = nullptr;

private:
  bool aheadReady() const { return ahead != nullptr && ahead->at != ahead->end && *ahead->watch == ahead->watched; }
};

/// An iterator held by its receiver: deleted however the scope is left.
template <class itType> using OwnedIterator = std::unique_ptr<Iterator<itType>>;

} // namespace obx
#endif
