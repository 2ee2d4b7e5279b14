#ifndef OBX_PLUGINS_LAYOUT_ORIENTATION_H
#define OBX_PLUGINS_LAYOUT_ORIENTATION_H

// The orientation mask of the tree layouts. A layout works in an oriented frame (x across the
// siblings, y growing from the root towards the leaves); the mask says how that frame sits in
// the real one. Bits:
//   1: oriented x is the real x (clear: the real x negated)
//   2: oriented y is the real y (clear: the real y negated)
//   4: oriented z is the real z negated (clear: the real z)
//   8: after the three above, oriented x and y exchange their real axes
// Sizes only follow bit 8 (width and height exchanged), never a sign.
enum orientationType : unsigned int {
  ORIENT_NEGATE_XY = 0,
  ORIENT_KEEP_X = 1,
  ORIENT_KEEP_Y = 2,
  ORIENT_NEGATE_Z = 4,
  ORIENT_SWAP_XY = 8
};

inline orientationType operator|(orientationType a, orientationType b) {
  return static_cast<orientationType>(static_cast<unsigned int>(a) | static_cast<unsigned int>(b));
}

// The mask of a two-switch orientation panel: 9 for horizontal and reversed, 8 for horizontal,
// 2 for reversed, 0 for neither.
orientationType maskFromPanel(bool horizontal, bool reversed);

#endif
