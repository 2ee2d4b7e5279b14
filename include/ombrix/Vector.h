#ifndef OBX_VECTOR_H
#define OBX_VECTOR_H
#include <ombrix/Array.h>

namespace obx {

/// Fixed-size arithmetic vector. Comparison is exact: +0 equals -0 and a NaN component equals nothing.
/// The default constructor sets no component.
template <typename T, unsigned int SIZE> struct Vector : public Array<T, SIZE> {
  Vector &operator*=(const T &scalaire);
  Vector &operator*=(const Vector &vecto);
  Vector &operator/=(const T &scalaire);
  Vector &operator/=(const Vector &vecto);
  Vector &operator+=(const T &scalaire);
  Vector &operator+=(const Vector &vecto);
  Vector &operator-=(const T &scalaire);
  Vector &operator-=(const Vector &vecto);
  /// Cross product for three components; other sizes are left unchanged.
  Vector &operator^=(const Vector &vecto);

  Vector operator+(const Vector &) const;
  Vector operator+(const T &) const;
  Vector operator-(const Vector &) const;
  Vector operator-(const T &) const;
  Vector operator*(const Vector &) const;
  Vector operator*(const T &) const;
  Vector operator/(const Vector &) const;
  Vector operator/(const T &) const;
  Vector operator^(const Vector &) const;

  bool operator!=(const Vector &) const;
  bool operator==(const Vector &) const;
  void fill(const T &obj);
  T norm() const;
  T dist(const Vector &) const;
  T dotProduct(const Vector &) const;
};

} // namespace obx

#include <ombrix/cxx/Vector.cxx>
#endif
