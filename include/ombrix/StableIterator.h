#ifndef OBX_STABLEITERATOR_H
#define OBX_STABLEITERATOR_H
#include <vector>

#include <ombrix/Iterator.h>

namespace obx {

/// Walks a copy of what its source yielded, so the graph may change during the loop.
/// The source is deleted before the constructor returns.
template <class itType> struct StableIterator : public Iterator<itType> {
  explicit StableIterator(Iterator<itType> *itIn) {
    const OwnedIterator<itType> source(itIn);
    if (source != nullptr) { // queries always hand out an iterator; a null one walks nothing
      while (source->hasNext())
        cloneIt.push_back(source->next());
    }
    itStl = cloneIt.begin();
  }
  ~StableIterator() override {}
  itType next() override { return *itStl++; }
  bool hasNext() override { return itStl != cloneIt.end(); }

protected:
  std::vector<itType> cloneIt;
  typename std::vector<itType>::const_iterator itStl;
};

} // namespace obx
#endif
