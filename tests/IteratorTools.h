#ifndef OBX_TESTS_ITERATORTOOLS_H
#define OBX_TESTS_ITERATORTOOLS_H
#include <vector>

#include <ombrix/Iterator.h>

/// Everything an iterator yields, in order; the iterator is deleted.
template <class T> std::vector<T> drain(obx::Iterator<T> *it) {
  std::vector<T> out;
  while (it->hasNext())
    out.push_back(it->next());
  delete it;
  return out;
}

#endif
