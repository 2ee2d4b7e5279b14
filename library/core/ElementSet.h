#ifndef OBX_LIBRARY_CORE_ELEMENTSET_H
#define OBX_LIBRARY_CORE_ELEMENTSET_H
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "IdTable.h"

namespace obx {

/// The nodes (or edges) of one graph, with a membership bit per id so that the hot membership
/// test (a sub-graph filtering the root's adjacency lists) reads a compact bit vector.
///
/// Two orders:
/// - by id (the root, whose elements join in ascending id order): the bits, from id 0, are the
///   whole set (the root holds every element, so they cost about one bit per element);
/// - by joining (a sub-graph): the joining order is kept in a vector and each element's place in
///   an IdTable; a removal leaves a hole, closed by a later compaction, so removal costs constant
///   time and the rest keeps its order. Memory follows the number of elements held, not their
///   ids: bits exist only over the span that the dense table covers; while the table is sparse
///   (few elements scattered over high ids) membership is read from the table.
template <class Element> class ElementSet {
public:
  static constexpr unsigned int NONE = static_cast<unsigned int>(-1);

  explicit ElementSet(bool orderedById) : byId(orderedById), pos(NONE) {}

  bool contains(Element e) const {
    if (byId || !pos.isSparse()) {
      // the invalid id (all ones) is never covered
      size_t word = size_t(e.id >> 6);
      return word >= bitBase && word - bitBase < bits.size() && ((bits[word - bitBase] >> (e.id & 63)) & 1u);
    }
    return pos.get(e.id) != NONE;
  }
  unsigned int size() const { return count; }

  /// Adds an element that the set does not hold.
  void add(Element e) {
    ++count;
    if (byId) {
      setBit(e.id);
      if (e.id < firstHint)
        firstHint = e.id;
      return;
    }
    if (pos.setInPlace(e.id, static_cast<unsigned int>(order.size()))) { // the table keeps its form
      order.push_back(e);
      if (bitsWithinTable())
        setBit(e.id);
      else
        rebuildBits();
      return;
    }
    const bool wasSparse = pos.isSparse();
    pos.set(e.id, static_cast<unsigned int>(order.size()));
    order.push_back(e);
    if (pos.isSparse()) {
      if (!wasSparse)
        StorageVector<uint64_t>().swap(bits);
      return;
    }
    // The table may have gone sparse and dense again within that one set, over a span that no
    // longer holds the bits' span: the bits are then made anew.
    if (wasSparse || !bitsWithinTable()) {
      rebuildBits();
      return;
    }
    setBit(e.id);
  }

  /// By joining, for an empty set: takes the n given elements (valid) in that order, as n adds
  /// would, with the room for them made once. Answers false, and nothing changes, when an element
  /// comes twice; nothing changes either when memory lacks.
  bool assign(const Element *elements, size_t n) {
    if (n == 0)
      return true;
    unsigned int lo = elements[0].id, hi = lo;
    for (size_t k = 1; k < n; ++k) {
      lo = std::min(lo, elements[k].id);
      hi = std::max(hi, elements[k].id);
    }
    StorageVector<Element> joined(elements, elements + n);
    IdTable places(NONE);
    places.coverEmpty(lo, hi, n);
    if (places.covers(lo, hi)) {
      for (size_t k = 0; k < n; ++k) {
        if (places.get(elements[k].id) != NONE)
          return false;
        places.setFresh(elements[k].id, static_cast<unsigned int>(k));
      }
    } else {
      for (size_t k = 0; k < n; ++k) {
        if (places.get(elements[k].id) != NONE)
          return false;
        places.set(elements[k].id, static_cast<unsigned int>(k));
      }
    }
    StorageVector<uint64_t> marks; // the bits over the table's dense span, as add keeps them
    size_t markBase = 0;
    if (!places.isSparse()) {
      markBase = places.firstCovered() >> 6;
      marks.assign(((places.endCovered() + 63) >> 6) - markBase, 0);
      for (size_t k = 0; k < n; ++k)
        marks[(elements[k].id >> 6) - markBase] |= uint64_t(1) << (elements[k].id & 63);
    }
    // Nothing below throws.
    order.swap(joined);
    std::swap(pos, places);
    bits.swap(marks);
    bitBase = markBase;
    count = static_cast<unsigned int>(n);
    holes = 0;
    orderHint = 0;
    return true;
  }

  /// By joining: the listed elements that the set holds take, in the listed order, the places
  /// the order had for them; the others keep theirs. An element listed twice counts once (the
  /// first); an element the set does not hold is passed over. Nothing changes by id.
  void reorder(const std::vector<Element> &listed) {
    if (byId)
      return;
    std::vector<unsigned int> places;
    std::vector<Element> taken;
    for (Element e : listed) {
      if (!contains(e))
        continue;
      const unsigned int p = pos.get(e.id);
      if (!order[p].isValid())
        continue; // listed before: its place is taken out already
      order[p] = Element();
      places.push_back(p);
      taken.push_back(e);
    }
    std::sort(places.begin(), places.end());
    for (size_t k = 0; k < places.size(); ++k) {
      order[places[k]] = taken[k];
      pos.set(taken[k].id, places[k]);
    }
    if (!places.empty() && places.front() < orderHint)
      orderHint = places.front();
  }

  /// By id: room for the ids below `end`.
  void reserve(size_t end) {
    if (byId)
      bits.reserve((end + 63) >> 6);
  }

  /// Removes an element that the set holds.
  void remove(Element e) {
    if (!contains(e))
      return;
    --count;
    if (byId || !pos.isSparse())
      bits[(e.id >> 6) - bitBase] &= ~(uint64_t(1) << (e.id & 63));
    if (byId)
      return;
    unsigned int p = pos.get(e.id);
    order[p] = Element();
    pos.erase(e.id);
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

  /// Up to max elements from the cursor on, in order, into out; answers how many (0 at the end)
  /// and moves the cursor past them. A word of bits at a time: next's search from the cursor is a
  /// chain of dependent steps per element.
  unsigned int nextBlock(size_t &cursor, Element *out, unsigned int max) const {
    unsigned int count = 0;
    if (!byId) {
      while (count < max && cursor < order.size()) {
        const Element e = order[cursor++];
        if (e.isValid())
          out[count++] = e;
      }
      return count;
    }
    while (count < max && cursor < bitCount) {
      const size_t word = cursor >> 6, base = word << 6;
      uint64_t w = bits[word] & (~uint64_t(0) << (cursor & 63));
      if (bitCount - base < 64)
        w &= (uint64_t(1) << (bitCount - base)) - 1;
      if (w == ~uint64_t(0) && max - count >= 64) {
        // A full word: 64 ascending ids, written four at a time.
        typedef unsigned int Ids __attribute__((vector_size(16)));
        static_assert(sizeof(Element) == sizeof(unsigned int), "an element is its id");
        const unsigned int b = static_cast<unsigned int>(base);
        Ids ids = {b, b + 1, b + 2, b + 3};
        const Ids step = {4, 4, 4, 4};
        for (unsigned int k = 0; k < 64; k += 4, ids += step)
          std::memcpy(static_cast<void *>(out + count + k), &ids, sizeof ids);
        count += 64;
        cursor = base + 64;
        continue;
      }
      for (; w != 0 && count < max; w &= w - 1) {
        const size_t id = base + static_cast<size_t>(__builtin_ctzll(w));
        out[count++] = Element(static_cast<unsigned int>(id));
        cursor = id + 1;
      }
      if (w == 0)
        cursor = base + 64;
    }
    if (cursor > bitCount)
      cursor = bitCount;
    return count;
  }

  /// By id: the elements after e in the word of bits that holds e's bit, as the bits above e's
  /// (bit k stands for id 64 * (e.id / 64) + k). Valid until the set changes.
  uint64_t bitsAfter(Element e) const {
    const size_t word = e.id >> 6, base = word << 6;
    uint64_t w = word < bits.size() ? bits[word] & ((~uint64_t(0) << (e.id & 63)) << 1) : 0;
    if (bitCount - base < 64)
      w &= (uint64_t(1) << (bitCount - base)) - 1;
    return w;
  }
  /// By joining: the joining order, holes (invalid elements) included; cursors index it. Valid
  /// until the set changes.
  const Element *orderData() const { return order.data(); }
  size_t orderSize() const { return order.size(); }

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
  /// Sets the bit of id, growing the bits to cover it: from id 0 by id (doubling), over the
  /// table's dense span by joining (which grows by doubling too).
  void setBit(unsigned int id) {
    size_t word = size_t(id >> 6);
    if (byId) {
      if (word >= bits.size())
        bits.resize(std::max(word + 1, 2 * bits.size()), 0);
      if (id >= bitCount)
        bitCount = size_t(id) + 1;
    } else if (bits.empty() || word < bitBase || word - bitBase >= bits.size()) {
      size_t from = pos.firstCovered() >> 6, to = (pos.endCovered() + 63) >> 6;
      StorageVector<uint64_t> grown(to - from, 0);
      if (!bits.empty())
        std::copy(bits.begin(), bits.end(), grown.begin() + (bitBase - from));
      bits.swap(grown);
      bitBase = from;
    }
    bits[word - bitBase] |= uint64_t(1) << (id & 63);
  }

  void rebuildBits() {
    StorageVector<uint64_t>().swap(bits);
    size_t from = pos.firstCovered() >> 6, to = ((pos.endCovered() + 63) >> 6);
    bitBase = from;
    bits.assign(to - from, 0);
    for (Element x : order)
      if (x.isValid())
        bits[(x.id >> 6) - bitBase] |= uint64_t(1) << (x.id & 63);
  }

  /// Whether the bits' words lie within the words of the table's dense span (or there are none).
  bool bitsWithinTable() const {
    return bits.empty() || (bitBase >= (pos.firstCovered() >> 6) &&
                            bitBase + bits.size() <= ((pos.endCovered() + 63) >> 6));
  }

  void compact() {
    const bool wasSparse = pos.isSparse();
    StorageVector<Element> tmp;
    tmp.reserve(count);
    for (Element e : order)
      if (e.isValid()) {
        pos.set(e.id, static_cast<unsigned int>(tmp.size()));
        tmp.push_back(e);
      }
    order.swap(tmp);
    holes = 0;
    orderHint = 0;
    if (wasSparse && !pos.isSparse()) // the new positions made the table dense: bits again
      rebuildBits();
  }

  bool byId;
  StorageVector<uint64_t> bits;
  size_t bitBase = 0;  // word index of bits[0]
  size_t bitCount = 0; // by id: ids below it have a bit
  unsigned int count = 0;
  mutable size_t firstHint = 0; // by id: no element below it
  // by joining only
  StorageVector<Element> order;
  IdTable pos;
  unsigned int holes = 0;
  mutable size_t orderHint = 0; // no element before this slot
};

} // namespace obx
#endif
