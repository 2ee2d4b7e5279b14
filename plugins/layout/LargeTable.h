#ifndef OBX_PLUGINS_LAYOUT_LARGETABLE_H
#define OBX_PLUGINS_LAYOUT_LARGETABLE_H
#include <memory>
#include <new>
#include <utility>
#include <vector>

// The allocator of per-node tables whose entries are all written before they are read: resize()
// leaves plain entries unset rather than clearing tens of megabytes first on large trees; entries
// given a value are built as usual. Blocks come from the ordinary heap, which hands the same
// memory back run after run (asking for huge pages instead made every run fault in fresh pages).
template <class T> struct UnsetEntriesAllocator : std::allocator<T> {
  template <class U> struct rebind {
    using other = UnsetEntriesAllocator<U>;
  };
  UnsetEntriesAllocator() = default;
  template <class U> UnsetEntriesAllocator(const UnsetEntriesAllocator<U> &) {}

  template <class U> void construct(U *p) { ::new (static_cast<void *>(p)) U; }
  template <class U, class... Args> void construct(U *p, Args &&...args) {
    ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
  }
};

template <class T> using LargeTable = std::vector<T, UnsetEntriesAllocator<T>>;

#endif
