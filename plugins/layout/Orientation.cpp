/*
 * Maps a horizontal switch and a reversed switch to an orientation mask.
 */
#include "Orientation.h"

orientationType maskFromPanel(bool horizontal, bool reversed) {
  if (horizontal)
    return reversed ? ORIENT_SWAP_XY | ORIENT_KEEP_X : ORIENT_SWAP_XY;
  return reversed ? ORIENT_KEEP_Y : ORIENT_NEGATE_XY;
}
