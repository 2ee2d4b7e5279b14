#ifndef OBX_PLUGINS_LAYOUT_RECTANGLERELATIVEPOSITIONLIST_H
#define OBX_PLUGINS_LAYOUT_RECTANGLERELATIVEPOSITIONLIST_H
#include <list>
#include <vector>

#include <ombrix/Rectangle.h>

/// One rectangle placed by the packing engine's first phase.
struct RectangleRelativePosition {
  /// The rectangle in the caller's vector, written by allocateCoordinates.
  std::vector<obx::Rectangle<float>>::iterator rectangle;
  /// 1 for the first rectangle placed, 2 for the second...; slot rectangleNumber - 1 of the
  /// engine's second sequence holds its second-sequence position.
  int rectangleNumber;
  float width, height;
  /// Committed lower-left corner.
  float x, y;
  /// Lower-left corner in the trial being evaluated.
  float temporaryX, temporaryY;
  /// Lower-left corner in the best trial so far.
  float bestX, bestY;
};

/// The placed rectangles in the order of the first sequence; positions count from 1.
class RectangleRelativePositionList : public std::list<RectangleRelativePosition> {
public:
  /// Inserts a new entry before the given position.
  void addRectangleRelativePosition(std::vector<obx::Rectangle<float>>::iterator rectangle, int rectangleNumber,
                                    float width, float height, float x, float y, iterator position);
  /// Copies the temporary corner into the best corner for every entry at position firstPosition
  /// or later (nothing when the list is shorter).
  void stockOfTemporaryBestCoordinates(int firstPosition);
  /// Writes every entry's rectangle as (x, y, x + width, y + height).
  void allocateCoordinates();
};

#endif
