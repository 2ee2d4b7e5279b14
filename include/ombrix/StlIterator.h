#ifndef OBX_STLITERATOR_H
#define OBX_STLITERATOR_H
#include <ombrix/Iterator.h>

namespace obx {

/// Walks [first, last) of a container it does not own; each element is returned as a copy.
template <typename VALUE, typename ITERATOR> struct StlIterator : public Iterator<VALUE> {
  StlIterator(const ITERATOR &startIt, const ITERATOR &endIt) : current(startIt), end(endIt) {}
  VALUE next() override {
    VALUE tmp = *current;
    ++current;
    return tmp;
  }
  bool hasNext() override { return current != end; }

private:
  ITERATOR current;
  ITERATOR end;
};

} // namespace obx
#endif
