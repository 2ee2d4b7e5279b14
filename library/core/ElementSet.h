#ifndef OBX_ELEMENTSET_H
#define OBX_ELEMENTSET_H
#include <algorithm>
#include <cstdint>
#include <vector>

#include <ombrix/MutableContainer.h>

namespace obx {

/// The nodes (or edges) of one graph, with a membership bit per id so that the hot membership
/// test (a sub-graph filtering the root's adjacency lists) reads a compact bit vector.
///
/// Two orders:
/// - by id (the root, whose elements join in ascending id order): the bits are the whole set;
/// - by joining (a sub-graph): the joining order is kept in a vector; a removal leaves a hole,
///   closed by a later compaction, so removal costs constant time and the rest keeps its order.
template <class Element> class ElementSet {
public:
  static constexpr unsigned int NONE = static_cast<unsigned int>(-1);

  explicit ElementSet(bool orderedById) : byId(orderedById) {
    if (!byId)
      pos.setAll(NONE);
  }

  bool contains(Element e) const {
    // the invalid id (all ones) is never below bitCount
    return e.id < bitCount && ((bits[e.id >> 6] >> (e.id & 63)) & 1u);
  }
  unsigned int size() const { return count; }

  /// Adds an element that the set does not hold.
  void add(Element e) {
    setBit(e.id);
    ++count;
    if (byId) {
      if (e.id < firstHint)
        firstHint = e.id;
      return;
    }
    pos.set(e.id, static_cast<unsigned int>(order.size()));
    order.push_back(e);
  }

  /// Removes an element that the set holds.
  void remove(Element e) {
    if (!contains(e))
      return;
    bits[e.id >> 6] &= ~(uint64_t(1) << (e.id & 63));
    --count;
    if (byId)
      return;
    unsigned int p = pos.get(e.id);
    order[p] = Element();
    pos.set(e.id, NONE);
    ++holes;
    if (holes > 64 && holes > count)
      compact();
  }

  /// The first element in order, or the invalid element.
  Element first() const {
    size_t cursor = byId ? firstHint : orderHint;
    Element e = next(cursor);
    // Everything before the cursor is empty: later searches start there.
    if (e.isValid()) {
      if (byId)
        firstHint = e.id;
      else
        orderHint = cursor - 1;
    }
    return e;
  }

  /// The element at or after the cursor in order, moving the cursor past it; the invalid
  /// element at the end. A cursor starts at 0 and stays valid (bounds are read at each step)
  /// when the set changes meanwhile.
  Element next(size_t &cursor) const {
    if (!byId) {
      while (cursor < order.size()) {
        Element e = order[cursor++];
        if (e.isValid())
          return e;
      }
      return Element();
    }
    while (cursor < bitCount) {
      size_t word = cursor >> 6;
      uint64_t w = bits[word] & (~uint64_t(0) << (cursor & 63));
      if (w != 0) {
        size_t id = (word << 6) + static_cast<size_t>(__builtin_ctzll(w));
        if (id >= bitCount)
          break;
        cursor = id + 1;
        return Element(static_cast<unsigned int>(id));
      }
      cursor = (word + 1) << 6;
    }
    cursor = bitCount;
    return Element();
  }

  /// A guess, for prefetching, at the id of the element about `ahead` places after the cursor;
  /// NONE when there is none. Never reads out of bounds.
  unsigned int peekId(size_t cursor, size_t ahead) const {
    size_t i = cursor + ahead;
    if (byId)
      return i < bitCount ? static_cast<unsigned int>(i) : NONE;
    return i < order.size() ? order[i].id : NONE;
  }

  /// Elements in order.
  std::vector<Element> elements() const {
    std::vector<Element> out;
    out.reserve(count);
    size_t cursor = 0;
    for (Element e = next(cursor); e.isValid(); e = next(cursor))
      out.push_back(e);
    return out;
  }

private:
  void setBit(unsigned int id) {
    if (id >= bitCount) {
      bitCount = size_t(id) + 1;
      size_t words = (bitCount + 63) >> 6;
      if (bits.size() < words) {
        if (bits.capacity() < words)
          bits.reserve(std::max(words, bits.capacity() * 2));
        bits.resize(words, 0);
      }
    }
    bits[id >> 6] |= uint64_t(1) << (id & 63);
  }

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
    orderHint = 0;
  }

  bool byId;
  std::vector<uint64_t> bits;
  size_t bitCount = 0; // ids below it have a bit
  unsigned int count = 0;
  mutable size_t firstHint = 0; // by id: no element below it
  // by joining only
  std::vector<Element> order;
  MutableContainer<unsigned int> pos;
  unsigned int holes = 0;
  mutable size_t orderHint = 0; // no element before this slot
};

} // namespace obx
#endif
