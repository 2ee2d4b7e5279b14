/*
 * Compares a Number, where infini means plus infinity, with a float.
 */
#include "Number.h"

const float Number::infini = -1.0f;

bool Number::operator>(float x) const {
  if (x == infini)
    return false;
  if (value == infini)
    return true;
  return value > x;
}
