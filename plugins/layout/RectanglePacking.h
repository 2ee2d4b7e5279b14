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
/// The search makes the same choice as trying every pair in full, faster. A trial's extent is
/// the committed one, the new rectangle's far side, or that side plus the longest chain of
/// later entries it pushes right (or up); from chain sums kept per entry, every trial of a
/// first position gets bounds on its extent in constant time, within the rounding of float
/// sums. Once the best trial is square enough, a trial whose lower half-perimeter cannot beat
/// it is skipped; before, one whose ratio cannot fall below the best is. The trials left are
/// evaluated on flat arrays, following only entries that move, one side at a time (not at all
/// when no push reaches past it), and given up as soon as they lose. Floating-point sums and
/// maxima are those of the full trial, and only trials that would be rejected are skipped; the
/// chosen trial is replayed in full for the commit. Sizes that are negative or not finite, or
/// too large to sum as floats, keep the plain search.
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
  /// bestSecondSequencePosition and commit nothing; exhaustiveSearch also leaves the best
  /// trial's corners and extent and answers its list position.
  PositionIterator exhaustiveSearch();
  void boundedSearch();
  /// Whether every placed size and the new one are finite and not negative, and their float
  /// sums cannot overflow.
  bool sizesAllowBoundedSearch() const;

  /// Flat copies of the placed entries in list order and in second-sequence order, and the
  /// trial scratch of boundedSearch.
  struct FlatEntry {
    float x, y, width, height;
    int second;
  };
  struct SecondSlot {
    /// Committed far corner; longest chains from the entry on, rounded down and up (see
    /// boundedSearch).
    float right, top, rightLow, upLow, rightHigh, upHigh;
    int entry;
  };
  std::vector<FlatEntry> flat;
  std::vector<SecondSlot> bySecond;
  std::vector<double> chainSums;
  /// A SecondSlot with only the lengths that the current first position counts.
  struct MaskedSlot {
    float right, top, rightLow, upLow, rightHigh, upHigh;
  };
  std::vector<MaskedSlot> masked;
  std::vector<float> leftReach, belowReach, upLow, upHigh, rightHigh, lowWidths, lowHeights;
  std::vector<float> pushes;

  int secondPositionOf(const RectangleRelativePosition &entry) const;
  /// Mode after a closed row (or a row of its own), and after a closed column.
  void chooseAfterLine(bool &line, bool &column) const;
  void chooseAfterColumn(bool &line, bool &column) const;
};

#endif
