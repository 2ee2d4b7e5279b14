#include <cassert>

template <typename T, unsigned int SIZE>
T obx::Array<T, SIZE>::operator[](const unsigned int i) const {
  assert(i < SIZE);
  return array[i];
}

template <typename T, unsigned int SIZE>
T &obx::Array<T, SIZE>::operator[](const unsigned int i) {
  assert(i < SIZE);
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
