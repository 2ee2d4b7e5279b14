#ifndef OBX_STABLEITERATOR_H
#define OBX_STABLEITERATOR_H
#include <vector>

#include "Iterator.h"

namespace obx {

/// Walks a copy of what its source yielded, so the graph may change during the loop.
/// The source is deleted before the constructor returns.
template <class itType> struct StableIterator : public Iterator<itType> {
  explicit StableIterator(Iterator<itType> *itIn) {
    if (itIn != nullptr) { // queries always hand out an iterator; a null one walks nothing
      while (itIn->hasNext())
        cloneIt.push_back(itIn->next());
      delete itIn;
    }
    itStl = cloneIt.begin();
  }
  ~StableIterator() override {}
  itType next() override { return *itStl++; }
  bool hasNext() override { return itStl != cloneIt.end(); }
  /// Restarts the walk from the first element.
  void restart() { itStl = cloneIt.begin(); }

protected:
  std::vector<itType> cloneIt;
  typename std::vector<itType>::const_iterator itStl;
};

} // namespace obx
#endif
