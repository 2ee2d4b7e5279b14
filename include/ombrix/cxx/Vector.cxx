// Bodies of Vector's operations. Every operation works component by component; comparison is
// exact (+0 equals -0, a NaN component equals nothing).
// Division by a scalar requires a divisor other than 0 (either sign); the debug build checks it
// with the assertion "scalaire!=0" at line 33 of this file, other builds do not check. A NaN
// divisor passes the check. Keep the expression and its line as they are.
#include <cassert>
#include <cmath>

// Shorthands for the template header and the class name, undefined at the end so they do not reach
// files that include this one.
#define OBX_VECTOR_TEMPLATE template <typename T, unsigned int SIZE>
#define OBX_VECTOR obx::Vector<T, SIZE>

// Adds the scalar to each component and returns *this so that calls chain; for example, (1,2,3) +=
// 1 gives (2,3,4).
OBX_VECTOR_TEMPLATE OBX_VECTOR &OBX_VECTOR::operator+=(const T &scalaire) {
  for (unsigned int i = 0; i < SIZE; ++i)
    this->array[i] += scalaire;
  return *this;
}
OBX_VECTOR_TEMPLATE OBX_VECTOR &OBX_VECTOR::operator+=(const Vector &vecto) {
  for (unsigned int i = 0; i < SIZE; ++i)
    this->array[i] += vecto.array[i];
  return *this;
}
OBX_VECTOR_TEMPLATE OBX_VECTOR &OBX_VECTOR::operator-=(const T &scalaire) {
  for (unsigned int i = 0; i < SIZE; ++i)
    this->array[i] -= scalaire;
  return *this;
}
OBX_VECTOR_TEMPLATE OBX_VECTOR &OBX_VECTOR::operator-=(const Vector &vecto) {
  for (unsigned int i = 0; i < SIZE; ++i)
    this->array[i] -= vecto.array[i];
  return *this;
}
OBX_VECTOR_TEMPLATE OBX_VECTOR &OBX_VECTOR::operator/=(const T &scalaire) {
  assert(scalaire!=0);
  // For an integer T the division truncates, so (7,8,9) /= 2 gives (3,4,4).
  for (unsigned int i = 0; i < SIZE; ++i)
    this->array[i] /= scalaire;
  return *this;
}
OBX_VECTOR_TEMPLATE OBX_VECTOR &OBX_VECTOR::operator/=(const Vector &vecto) {
  // The divisor's components are not checked: a zero gives inf or NaN for a floating T and is
  // undefined behaviour for an integer T.
  for (unsigned int i = 0; i < SIZE; ++i)
    this->array[i] /= vecto.array[i];
  return *this;
}
OBX_VECTOR_TEMPLATE OBX_VECTOR &OBX_VECTOR::operator*=(const T &scalaire) {
  for (unsigned int i = 0; i < SIZE; ++i)
    this->array[i] *= scalaire;
  return *this;
}
OBX_VECTOR_TEMPLATE OBX_VECTOR &OBX_VECTOR::operator*=(const Vector &vecto) {
  for (unsigned int i = 0; i < SIZE; ++i)
    this->array[i] *= vecto.array[i];
  return *this;
}
OBX_VECTOR_TEMPLATE OBX_VECTOR &OBX_VECTOR::operator^=(const Vector &v) {
  // This is the cross product and exists only for SIZE 3; for any other size the vector is
  // returned unchanged.
  if constexpr (SIZE == 3) {
    // The copy keeps the original components, because each line reads values that the earlier
    // lines overwrite. For example, (1,0,0) ^ (0,1,0) gives (0,0,1).
    Vector tmp(*this);
    this->array[0] = tmp.array[1] * v.array[2] - tmp.array[2] * v.array[1];
    this->array[1] = tmp.array[2] * v.array[0] - tmp.array[0] * v.array[2];
    this->array[2] = tmp.array[0] * v.array[1] - tmp.array[1] * v.array[0];
  }
  return *this;
}

// Each binary form copies *this and applies the compound form, so it follows the same rules,
// including the divisor assertion.
OBX_VECTOR_TEMPLATE OBX_VECTOR OBX_VECTOR::operator+(const Vector &v) const { return Vector(*this) += v; }
OBX_VECTOR_TEMPLATE OBX_VECTOR OBX_VECTOR::operator+(const T &s) const { return Vector(*this) += s; }
OBX_VECTOR_TEMPLATE OBX_VECTOR OBX_VECTOR::operator-(const Vector &v) const { return Vector(*this) -= v; }
OBX_VECTOR_TEMPLATE OBX_VECTOR OBX_VECTOR::operator-(const T &s) const { return Vector(*this) -= s; }
OBX_VECTOR_TEMPLATE OBX_VECTOR OBX_VECTOR::operator*(const Vector &v) const { return Vector(*this) *= v; }
OBX_VECTOR_TEMPLATE OBX_VECTOR OBX_VECTOR::operator*(const T &s) const { return Vector(*this) *= s; }
OBX_VECTOR_TEMPLATE OBX_VECTOR OBX_VECTOR::operator/(const Vector &v) const { return Vector(*this) /= v; }
OBX_VECTOR_TEMPLATE OBX_VECTOR OBX_VECTOR::operator/(const T &s) const { return Vector(*this) /= s; }
OBX_VECTOR_TEMPLATE OBX_VECTOR OBX_VECTOR::operator^(const Vector &v) const { return Vector(*this) ^= v; }

OBX_VECTOR_TEMPLATE bool OBX_VECTOR::operator==(const Vector &v) const {
  for (unsigned int i = 0; i < SIZE; ++i)
    if (!(this->array[i] == v.array[i]))
      return false;
  return true;
}
OBX_VECTOR_TEMPLATE bool OBX_VECTOR::operator!=(const Vector &v) const { return !(*this == v); }

OBX_VECTOR_TEMPLATE void OBX_VECTOR::fill(const T &scalaire) {
  for (unsigned int i = 0; i < SIZE; ++i)
    this->array[i] = scalaire;
}

// The sum is kept in T, so for an integer T the root is truncated: (1,1) gives 1.
OBX_VECTOR_TEMPLATE T OBX_VECTOR::norm() const {
  T sum = 0;
  for (unsigned int i = 0; i < SIZE; ++i)
    sum += this->array[i] * this->array[i];
  return static_cast<T>(std::sqrt(sum));
}

// Builds a temporary difference vector; for example, the distance from (0,0) to (3,4) is 5.
OBX_VECTOR_TEMPLATE T OBX_VECTOR::dist(const Vector &v) const { return (*this - v).norm(); }

OBX_VECTOR_TEMPLATE T OBX_VECTOR::dotProduct(const Vector &v) const {
  // The products are summed in T; for example, (1,2,3) · (4,5,6) = 4 + 10 + 18 = 32.
  T sum = 0;
  for (unsigned int i = 0; i < SIZE; ++i)
    sum += this->array[i] * v.array[i];
  return sum;
}

#undef OBX_VECTOR_TEMPLATE
#undef OBX_VECTOR
