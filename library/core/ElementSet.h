#ifndef OBX_ELEMENTSET_H
#define OBX_ELEMENTSET_H
#include <vector>

#include <ombrix/MutableContainer.h>

namespace obx {

/// The elements of one graph in the order they joined it. Removal leaves a hole that later
/// compaction closes, so the order of the rest is kept and removal costs constant time.
template <class Element> class ElementSet {
public:
  static constexpr unsigned int NONE = static_cast<unsigned int>(-1);
  ElementSet() { pos.setAll(NONE); }

  bool contains(Element e) const { return e.isValid() && pos.get(e.id) != NONE; }
  unsigned int size() const { return count; }

  void add(Element e) {
    pos.set(e.id, static_cast<unsigned int>(order.size()));
    order.push_back(e);
    ++count;
  }
  void remove(Element e) {
    unsigned int p = pos.get(e.id);
    if (p == NONE)
      return;
    order[p] = Element();
    pos.set(e.id, NONE);
    --count;
    ++holes;
    if (holes > 64 && holes > count)
      compact();
  }
  /// Slot i of the order; an invalid element marks a hole.
  Element slot(size_t i) const { return order[i]; }
  size_t slots() const { return order.size(); }
  Element first() const {
    for (Element e : order)
      if (e.isValid())
        return e;
    return Element();
  }
  /// Elements in order, holes skipped.
  std::vector<Element> elements() const {
    std::vector<Element> out;
    out.reserve(count);
    for (Element e : order)
      if (e.isValid())
        out.push_back(e);
    return out;
  }

private:
  void compact() {
    std::vector<Element> tmp;
    tmp.reserve(count);
    for (Element e : order)
      if (e.isValid()) {
        pos.set(e.id, static_cast<unsigned int>(tmp.size()));
        tmp.push_back(e);
      }
    order.swap(tmp);
    holes = 0;
  }
  std::vector<Element> order;
  MutableContainer<unsigned int> pos;
  unsigned int count = 0;
  unsigned int holes = 0;
};

} // namespace obx
#endif
