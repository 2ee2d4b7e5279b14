#ifndef OBX_LIBRARY_CORE_VECTORITERATOR_H
#define OBX_LIBRARY_CORE_VECTORITERATOR_H
#include <utility>
#include <vector>

#include <ombrix/Iterator.h>

namespace obx {

/// Iterates over a copy it owns, so the source may change during the walk.
template <class T> class VectorIterator : public Iterator<T> {
public:
  explicit VectorIterator(std::vector<T> &&v) : data(std::move(v)), i(0) {}
  bool hasNext() override { return i < data.size(); }
  T next() override { return data[i++]; }

private:
  std::vector<T> data;
  size_t i;
};

} // namespace obx
#endif
