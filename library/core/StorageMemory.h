#ifndef OBX_LIBRARY_CORE_STORAGEMEMORY_H
#define OBX_LIBRARY_CORE_STORAGEMEMORY_H
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace obx {

/// Memory for the graph's bulk storage (edge table, element sets, adjacency blocks), released
/// with std::free; throws std::bad_alloc when there is none. A block of at least HUGE_FROM bytes
/// is aligned on, rounded up to, and asks for huge pages where the system offers them on request:
/// such a block is fresh memory, and touching it page by page costs a fault per 4 KiB page, which
/// on a virtual machine takes tens of microseconds (a megabyte of new edges then costs more in
/// faults than in work); a huge page is one fault. Its walks also miss the TLB far less often.
struct StorageMemory {
  static constexpr size_t HUGE_PAGE = size_t(2) << 20;
  /// Blocks from half a huge page: at most half of the rounded block lies beyond the request.
  static constexpr size_t HUGE_FROM = HUGE_PAGE / 2;

  static void *allocate(size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE) && !defined(__SANITIZE_ADDRESS__)
    if (bytes >= HUGE_FROM && bytes <= size_t(-1) - HUGE_PAGE) {
      const size_t rounded = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
      void *p = std::aligned_alloc(HUGE_PAGE, rounded);
      if (p == nullptr)
        throw std::bad_alloc();
      madvise(p, rounded, MADV_HUGEPAGE); // advice only: the block works without it
      return p;
    }
#endif
    void *p = std::malloc(bytes == 0 ? 1 : bytes);
    if (p == nullptr)
      throw std::bad_alloc();
    return p;
  }
};

} // namespace obx
#endif
