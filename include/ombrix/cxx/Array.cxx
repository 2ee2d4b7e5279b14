// Bodies of Array's operations.
//
// The index checks are debug-build assertions only: callers index with constants or with loop
// counters bounded by SIZE, and a check in every build would cost in the layouts' inner loops.
// The debug build reports the expression ("i<SIZE") and its line in this file (16 for the
// read-only form, 22 for the modifiable one); keep both where they are.

#include <cassert>

// Read-only access answers the component's value, modifiable access a reference to it.
// Both require i < SIZE.
// Out-of-range indices are a caller's error.

template <typename T, unsigned int SIZE>
T obx::Array<T, SIZE>::operator[](const unsigned int i) const {
  assert(i<SIZE);
  return array[i];
}

template <typename T, unsigned int SIZE>
T &obx::Array<T, SIZE>::operator[](const unsigned int i) {
  assert(i<SIZE);
  return array[i];
}

template <typename T, unsigned int SIZE>
std::ostream &obx::operator<<(std::ostream &os, const obx::Array<T, SIZE> &a) {
  os << "(";
  for (unsigned int i = 0; i < SIZE; ++i) {
    if (i > 0)
      os << ",";
    os << +a.array[i];
  }
  return os << ")";
}
