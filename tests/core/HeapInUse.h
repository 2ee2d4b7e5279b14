#ifndef OBX_TESTS_CORE_HEAPINUSE_H
#define OBX_TESTS_CORE_HEAPINUSE_H
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes(); // the sanitizer runtime's count
#else
#include <malloc.h>
#endif

/// Bytes the heap holds now (the sanitizer's count in a sanitized build).
inline size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd; // blocks in the heap, and those mapped on their own
#endif
}

#endif
