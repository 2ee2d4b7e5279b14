#ifndef OBX_PLUGINS_LAYOUT_NUMBER_H
#define OBX_PLUGINS_LAYOUT_NUMBER_H

/// A float where the value infini (-1) stands for plus infinity: the packing engine's best ratio
/// and best half-perimeter start there, so the first candidate always beats them.
class Number {
public:
  static const float infini;
  float value;

  explicit Number(float v = infini) : value(v) {}
  /// Whether this number is greater than x: never when x is infini, always when this is infini,
  /// otherwise the plain comparison.
  bool operator>(float x) const;
};

#endif
