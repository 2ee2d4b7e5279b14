#ifndef OBX_ARRAY_H
#define OBX_ARRAY_H
#include <ostream>

namespace obx {

/// N values of type T and nothing else.
template <typename T, unsigned int SIZE> struct Array {
  T array[SIZE];
  T operator[](const unsigned int i) const;
  T &operator[](const unsigned int i);
};

template <typename T, unsigned int SIZE>
std::ostream &operator<<(std::ostream &os, const Array<T, SIZE> &a);

} // namespace obx

#include <ombrix/cxx/Array.cxx>
#endif
