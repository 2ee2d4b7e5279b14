#ifndef DRAVON_RECTANGLE_PACKING_H
#define DRAVON_RECTANGLE_PACKING_H
#include <vector>

#include <ombrix/Rectangle.h>

#include "Number.h"
#include "RectangleRelativePositionList.h"

/// The rectangle packing engine (see rectanglePackingFunctions.h for the whole algorithm).
///
/// First phase: each new rectangle is tried at every pair of positions (i, j) of a sequence
/// pair over the rectangles placed so far: i in the first sequence (the order of
/// placedRectangles), j in the second (secondSequencePositions). Of a and b with a first in the
/// first sequence, a lies left of b when a is also first in the second sequence, and below b
/// otherwise; coordinates are the smallest that satisfy every relation. The trial kept is the
/// one whose extent is closest to square (ratio of the longer side to the shorter, anything up
/// to 1.2 counting as square, then the smaller half-perimeter), the earliest in loop order among
/// equals. All lengths are 32-bit floats.
///
/// The search gives the same choice as trying every pair in full, faster: each trial's extent
/// is first bounded from below in constant time (the new rectangle's corner from prefix and
/// suffix maxima over the second sequence, plus the widest entry it pushes right and the
/// tallest it pushes up), and a trial whose bounded half-perimeter already cannot beat a best
/// trial that is square enough is skipped; the trials that remain are evaluated on flat
/// arrays, following only the entries that actually move, and abandoned as soon as their
/// extent loses. Floating-point maxima and sums are taken exactly as a full trial takes them,
/// so skipped trials are only ever ones that would have been rejected. Sizes that are negative
/// or not finite take the plain exhaustive search.
///
/// Second phase: the remaining rectangles are laid in rows on top of the block or in columns to
/// its right, switching so that the block stays near square.
class RectanglePacking {
public:
  typedef std::vector<obx::Rectangle<float>>::iterator RectangleIterator;
  typedef RectangleRelativePositionList::iterator PositionIterator;

  explicit RectanglePacking(int numberOfRectangles);

  /// Number k of rectangles of the first phase for a complexity name ("n5", "n4logn", "n4",
  /// "n3logn", "n3", "n2logn", "n2", "nlogn", "n"; anything else gives 0), never above n.
  int calculOfNumberOptimalRepositionnedRectangles(const char *complexity);
  /// First phase for one rectangle: tries every (i, j) and commits the best trial.
  void optimalPositionOfNewRectangle(RectangleIterator rectangle);
  /// One trial; answers the entry at list position firstPosition (the end when the new
  /// rectangle would come last).
  PositionIterator testOfPositionOfNewRectangle(int firstPosition, int secondPosition);
  /// Constraint of one earlier entry on the new rectangle.
  void coordinatesOfNewRectangle(PositionIterator position, int firstPosition, int secondPosition);
  /// The constraints of all the entries before firstPosition; answers the entry at firstPosition.
  PositionIterator positionOfNewRectangle(int firstPosition, int secondPosition);
  /// Temporary corners of the entries from position onwards.
  void repositionOfRectanglesRightOrAboveNewRectangle(PositionIterator position, int firstPosition,
                                                      int secondPosition);
  /// Constraint of the new rectangle on one later entry.
  void modificationCoordinatesRectanglesRightOrAboveNewRectangleInFonctionNewRectangle(PositionIterator position,
                                                                                     int secondPosition);
  /// Constraints of the repositioned entries from first up to current on current.
  void modificationCoordinatesRectanglesRightOrAboveNewRectangleInFonctionAlreadyRepositionnedRectangles(
      PositionIterator first, PositionIterator current);
  void dimensionsBoundingBoxOfRectanglesLeftOrBelowNewRectangle(PositionIterator position);
  void dimensionsBoundingBoxOfNewRectangleAndRectanglesLeftOrBelow();
  void dimensionsBoundingBoxOfAllOptimalPositionnedRectangles(PositionIterator position);
  /// Longer side over shorter side of the trial extent; an extent of zero width and height
  /// counts as square (1), one with a single zero side as infinitely long.
  float calculateRatio() const;
  /// Commits the best trial of the rectangle, inserting it before position.
  void modificationOfSequencePair(RectangleIterator rectangle, PositionIterator position);

  /// Second phase over [first, last).
  void defaultPositionRestOfRectangles(RectangleIterator first, RectangleIterator last);
  void lineOrColumnToStart(bool &line, bool &column) const;
  void endOfLine(float &runningWidth, float &runningHeight, bool &line, bool &column);
  void endOfColumn(float &runningWidth, float &runningHeight, bool &line, bool &column);
  void continueLine(RectangleIterator rectangle, float &runningWidth, float &runningHeight, bool &line,
                    bool &column);
  void continueColumn(RectangleIterator rectangle, float &runningWidth, float &runningHeight, bool &line,
                      bool &column);

  RectangleRelativePositionList placedRectangles;
  /// Slot r: second-sequence position (from 1) of the rectangle numbered r + 1.
  std::vector<int> secondSequencePositions;
  int numberOfPlacedRectangles;
  int numberOfRectangles;
  int bestFirstSequencePosition;
  int bestSecondSequencePosition;
  float newRectangleWidth, newRectangleHeight;
  float newRectangleX, newRectangleY;
  float newRectangleBestX, newRectangleBestY;
  float boundingBoxWidth, boundingBoxHeight;
  float bestBoundingBoxWidth, bestBoundingBoxHeight;

private:
  /// Both searches leave the best pair in bestFirstSequencePosition and
  /// bestSecondSequencePosition; exhaustiveSearch also commits nothing and answers the list
  /// position of its best trial.
  PositionIterator exhaustiveSearch();
  void boundedSearch();
  /// Whether every placed size and the new one are finite and not negative.
  bool sizesAllowBoundedSearch() const;

  /// Flat copies of the placed entries in list order, and the trial scratch of boundedSearch.
  struct FlatEntry {
    float x, y, width, height, right, top;
    int second;
  };
  std::vector<FlatEntry> flat;
  std::vector<int> entryAtSecond;
  std::vector<float> leftReach, belowReach, widestRight, tallestAbove, trialX, trialY;
  std::vector<int> movedInX, movedInY;

  int secondPositionOf(const RectangleRelativePosition &entry) const;
  /// Mode after a closed row (or a row of its own), and after a closed column.
  void chooseAfterLine(bool &line, bool &column) const;
  void chooseAfterColumn(bool &line, bool &column) const;
};

#endif
