#ifndef OBX_TESTS_ITERATORTOOLS_H
#define OBX_TESTS_ITERATORTOOLS_H
#include <string>
#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/Iterator.h>

/// Everything an iterator yields, in order; the iterator is deleted.
template <class T> std::vector<T> drain(obx::Iterator<T> *it) {
  std::vector<T> out;
  while (it->hasNext())
    out.push_back(it->next());
  delete it;
  return out;
}

/// The first direct sub-graph of g with that name, or null.
inline obx::Graph *subGraphNamed(obx::Graph *g, const std::string &name) {
  for (obx::Graph *sg : drain(g->getDirectSubGraphs()))
    if (sg->getName() == name)
      return sg;
  return nullptr;
}

#endif
