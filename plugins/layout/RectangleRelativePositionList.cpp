/*
 * Builds the first-sequence list's entries, saves trial corners as best corners, and writes
 * committed corners back to the caller's rectangles; a new entry starts with its committed, trial
 * and best corners equal.
 */
#include "RectangleRelativePositionList.h"

#include "rectanglePackingFunctions.h"

void RectangleRelativePositionList::addRectangleRelativePosition(
    std::vector<obx::Rectangle<float>>::iterator rectangle, int rectangleNumber, float width, float height, float x,
    float y, iterator position) {
  RectangleRelativePosition entry;
  entry.rectangle = rectangle;
  entry.rectangleNumber = rectangleNumber;
  entry.width = width;
  entry.height = height;
  entry.x = entry.temporaryX = entry.bestX = x;
  entry.y = entry.temporaryY = entry.bestY = y;
  insert(position, entry);
}

void RectangleRelativePositionList::stockOfTemporaryBestCoordinates(int firstPosition) {
  int position = 1;
  // Positions count from 1, so firstPosition 1 copies every entry; earlier entries keep their best
  // corner.
  for (iterator it = begin(); it != end(); ++it, ++position)
    if (position >= firstPosition) {
      it->bestX = it->temporaryX;
      it->bestY = it->temporaryY;
    }
}

void RectangleRelativePositionList::allocateCoordinates() {
  // Only the committed x and y are written, never bestX or bestY.
  for (iterator it = begin(); it != end(); ++it)
    setPackedRectangle(*it->rectangle, it->x, it->y, it->x + it->width, it->y + it->height);
}
