#ifndef OBX_METABOLIC_LARGETABLES_H
#define OBX_METABOLIC_LARGETABLES_H
// The tables of "Undirected Hierarchical Graph" that grow with the dummies of a proper hierarchy,
// and the reuse of their memory from one step of a drawing to the next.
#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace largeTables {

/// Large blocks a drawing has freed, kept for its later tables: fresh memory costs a page fault
/// and the kernel's clearing of every page, as much as the work done in it, so the tables of the
/// later steps reuse the memory of the earlier ones. Active for one drawing on one thread
/// (BlockReuse); the blocks go back to the system when it ends.
struct FreedBlocks {
  struct Block {
    void *at;
    size_t bytes;
  };
  std::vector<Block> blocks;
  bool active = false;
  static FreedBlocks &ofThread() {
    static thread_local FreedBlocks freed;
    return freed;
  }
  /// The smallest kept block of at least bytes, or null.
  void *take(size_t bytes) {
    size_t best = blocks.size();
    for (size_t i = 0; i < blocks.size(); ++i)
      if (blocks[i].bytes >= bytes && (best == blocks.size() || blocks[i].bytes < blocks[best].bytes))
        best = i;
    if (best == blocks.size())
      return nullptr;
    void *at = blocks[best].at;
    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(best));
    return at;
  }
  void release() {
    for (const Block &b : blocks)
      std::free(b.at);
    blocks.clear();
  }
};

/// Keeps the large blocks freed during its life for reuse, and frees them at its end.
class BlockReuse {
public:
  BlockReuse() : outer(FreedBlocks::ofThread().active) { FreedBlocks::ofThread().active = true; }
  ~BlockReuse() {
    if (!outer) {
      FreedBlocks::ofThread().release();
      FreedBlocks::ofThread().active = false;
    }
  }
  BlockReuse(const BlockReuse &) = delete;
  BlockReuse &operator=(const BlockReuse &) = delete;

private:
  bool outer;
};

/// Allocator of the tables that grow with the dummies (tens of millions of entries): blocks of
/// several megabytes ask for huge pages where the system offers them, and are reused while a
/// BlockReuse lives. Elements are default-initialised: a table is filled by its step, and
/// clearing it first would touch the memory twice.
template <class T> struct LargeTableAllocator {
  using value_type = T;
  LargeTableAllocator() = default;
  template <class U> LargeTableAllocator(const LargeTableAllocator<U> &) {}
  static constexpr size_t huge = size_t(2) << 20;
  static size_t rounded(size_t bytes) { return (bytes + huge - 1) / huge * huge; }
  T *allocate(size_t count) {
    const size_t bytes = count * sizeof(T);
    if (bytes >= 2 * huge) {
      if (FreedBlocks::ofThread().active)
        if (void *kept = FreedBlocks::ofThread().take(rounded(bytes)))
          return static_cast<T *>(kept);
      void *block = nullptr;
      if (posix_memalign(&block, huge, rounded(bytes)) != 0)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
      madvise(block, rounded(bytes), MADV_HUGEPAGE);
#endif
      return static_cast<T *>(block);
    }
    void *block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr)
      throw std::bad_alloc();
    return static_cast<T *>(block);
  }
  void deallocate(T *block, size_t count) {
    const size_t bytes = count * sizeof(T);
    if (bytes >= 2 * huge && FreedBlocks::ofThread().active) {
      FreedBlocks::ofThread().blocks.push_back({block, rounded(bytes)});
      return;
    }
    std::free(block);
  }
  template <class U> void construct(U *at) noexcept { ::new (static_cast<void *>(at)) U; }
  template <class U, class... Args> void construct(U *at, Args &&...args) {
    ::new (static_cast<void *>(at)) U(std::forward<Args>(args)...);
  }
  template <class U> bool operator==(const LargeTableAllocator<U> &) const { return true; }
  template <class U> bool operator!=(const LargeTableAllocator<U> &) const { return false; }
};
template <class T> using Table = std::vector<T, LargeTableAllocator<T>>;

} // namespace largeTables

#endif
