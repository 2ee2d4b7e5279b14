#ifndef OBX_PLUGINS_LAYOUT_RECTANGLEPACKING_H
#define OBX_PLUGINS_LAYOUT_RECTANGLEPACKING_H
#include <memory>
#include <vector>

#include <ombrix/Rectangle.h>

namespace packing {
struct Margins;
}

/// The rectangle packing engine (see rectanglePackingFunctions.h for the whole algorithm).
///
/// First phase: each new rectangle is tried at every pair of positions (i, j) of a sequence
/// pair over the rectangles placed so far: i in the first sequence (the order of the placed
/// entries), j in the second. Of a and b with a first in the first sequence, a lies left of b
/// when a is also first in the second sequence, and below b otherwise; coordinates are the
/// smallest that satisfy every relation. The trial kept is the one whose extent is closest to
/// square (ratio of the longer side to the shorter, anything up to 1.2 counting as square, then
/// the smaller half-perimeter), the earliest in loop order among equals. All lengths are 32-bit
/// floats.
///
/// The search makes the same choice as trying every pair in full, faster. Taken in loop order,
/// the choice is the earliest trial of least half-perimeter among the square ones (plus the
/// first trial of ratio exactly 1.2f when it comes before every square one), or when no trial
/// is square enough, the earliest of least ratio. A trial's extent is the committed one, the new
/// rectangle's far side, or that side plus the longest chain of later entries it pushes right
/// (or up); from rows of chain lengths and of the reach of earlier entries, one per first
/// position, every trial gets bounds on its extent within the rounding of float sums, a row of
/// slots at a time (four, or eight with AVX where available). A first sweep takes the lower
/// half-perimeter of every trial; the trial of least bound is evaluated, corners and all, and
/// its half-perimeter, when it is square, is the cut (otherwise the least upper half-perimeter
/// of the trials surely square). A second sweep, in loop order, evaluates in full only the
/// trials under the cut or the best so far, following only the entries that move and giving up
/// as soon as they lose (when the trial evaluated first is square, the sweep starts from it and
/// skips the trials above the cut from the start, unless a trial of ratio exactly 1.2f turns
/// up under it); the chosen trial, unless it is the one evaluated first, is evaluated once more
/// to write its corners. Up to three placed entries, every trial is evaluated that way instead,
/// without rows. O(p^2) per placement for the
/// bounds, plus O(p) to O(p^2) per trial evaluated. Sizes that are negative or not finite, or
/// too large to sum as floats, keep the plain search (O(p^4) per placement).
///
/// Second phase: the remaining rectangles are laid in rows on top of the block or in columns to
/// its right, switching so that the block stays near square.
class RectanglePacking {
public:
  typedef std::vector<obx::Rectangle<float>>::iterator RectangleIterator;

  explicit RectanglePacking(int numberOfRectangles);
  // The scratch rows point into one block of the object.
  RectanglePacking(const RectanglePacking &) = delete;
  RectanglePacking &operator=(const RectanglePacking &) = delete;

  /// Number k of rectangles of the first phase for a complexity name ("n5", "n4logn", "n4",
  /// "n3logn", "n3", "n2logn", "n2", "nlogn", "n"; anything else gives 0), never above n.
  int calculOfNumberOptimalRepositionnedRectangles(const char *complexity);
  /// Makes room for a first phase of count rectangles, so that it allocates nothing more.
  void reserve(int count);
  /// First phase for one rectangle: finds the best (i, j) and commits it.
  void optimalPositionOfNewRectangle(RectangleIterator rectangle);
  /// Writes the corners of every rectangle placed by the first phase.
  void allocateCoordinates();
  /// Second phase over [first, last).
  void defaultPositionRestOfRectangles(RectangleIterator first, RectangleIterator last);

private:
  /// The placed entries in first-sequence order: committed lower-left corner, size, position
  /// (from 1) in the second sequence, and the caller's rectangle; they lie in block with the
  /// scratch rows.
  obx::Rectangle<float> **rectangles = nullptr;
  float *xs = nullptr, *ys = nullptr, *widths = nullptr, *heights = nullptr;
  int *seconds = nullptr;
  int numberOfPlacedRectangles;
  int numberOfRectangles;

  /// The trial to commit: list position and second position (both from 1), the new
  /// rectangle's corner, and the corners of the entries from the list position on.
  int bestFirstSequencePosition;
  int bestSecondSequencePosition;
  float newRectangleWidth, newRectangleHeight;
  float newRectangleBestX, newRectangleBestY;
  float *bestXs = nullptr, *bestYs = nullptr;
  /// Extent of the last committed trial; the second phase grows it.
  float bestBoundingBoxWidth, bestBoundingBoxHeight;
  /// Sum of the placed widths and heights, and whether all are finite and not negative.
  double placedLengthTotal;
  bool placedLengthsUsable;

  /// Whether every placed size and the new one are finite and not negative, and their float
  /// sums cannot overflow.
  bool sizesAllowBoundedSearch() const;
  /// Sizes the scratch of the searches for p placed entries (it only grows).
  void growScratch(size_t p);
  /// Tries every pair in full, the temporary corners in trialXs and trialYs; fills the best.
  void plainSearch();
  void plainTrial(int firstPosition, int secondPosition, float &newX, float &newY, float &width, float &height);
  /// The bounded search; fills the best (pair, corners and extent).
  void boundedSearch();
  /// For few entries, with the sizes of the bounded search: every trial evaluated, the ones
  /// that cannot win given up early; fills the best.
  void exhaustiveSearch();
  /// Commits the best trial for the rectangle.
  void commit(RectangleIterator rectangle);

  /// Extent along x of the trial with the new rectangle at list index first, before second
  /// position slot + 1, its right side at right: only the entries it pushes are followed.
  /// Stops once width + otherSide reaches limit (answering at least that much). When corners is
  /// not null, writes there the x of every entry from first on.
  float pushedWidth(size_t first, size_t slot, float right, float otherSide, float limit, float *corners);
  float pushedHeight(size_t first, size_t slot, float top, float otherSide, float limit, float *corners);
  template <bool Right>
  float pushedAlong(size_t first, size_t slot, float reach, float otherSide, float limit, float *corners);

  /// Number of placed entries.
  size_t placed() const { return static_cast<size_t>(numberOfPlacedRectangles); }

  // Scratch of the searches. The entries, every row of the searches and bestXs, bestYs lie in
  // block (left uninitialised: every row is written before it is read), so that a packing sized
  // once allocates once.
  float *trialXs = nullptr, *trialYs = nullptr;
  struct FreeBlock {
    void operator()(void *block) const { ::operator delete(block); }
  };
  std::unique_ptr<void, FreeBlock> block;
  float *farRight = nullptr, *farTop = nullptr, *chainRight = nullptr, *chainUp = nullptr;
  /// Per first position i, a row of slots: the longest chain of entries from i on that the new
  /// rectangle pushes right (up) from each slot, and the lower half-perimeter of each trial.
  float *rightChains = nullptr, *upChains = nullptr, *lowHalfPerimeters = nullptr;
  /// Per slot, the least upper half-perimeter of the trials surely square; the least lower
  /// half-perimeter of each row.
  float *squareLeast = nullptr, *rowLeast = nullptr;
  /// Running chain rows (when their rows are not kept), and the reach of the earlier entries
  /// left of and below the new rectangle at each slot: before the first row, then one row per
  /// first position (one running row when the rows are not kept).
  float *suffix = nullptr, *prefix = nullptr, *maskedRight = nullptr, *maskedUp = nullptr;
  float *reachLeft = nullptr, *reachBelow = nullptr;
  int *movedSeconds = nullptr;
  float *movedFar = nullptr;
  /// Extent of the committed arrangement.
  float committedWidth, committedHeight;
  /// One more than the most entries the scratch is sized for (0 before any sizing).
  size_t scratchEntries;
  /// Slots of a padded row in the bounded search at hand.
  size_t rowLength;
  /// Chain rows of first position i (see rightChains) when they are not kept.
  void chainRows(size_t i, const float *&right, const float *&up);
  /// Steps of the bounded search: the far sides and longest chains of the entries; the chain
  /// rows of first position i, kept or not; the reach of the entries before trial (i, q) left
  /// of and below it; the running reach cleared; the chosen trial placed, corners written.
  void longestChains();
  void chainRowsAt(size_t i, const float *&right, const float *&up);
  void reachOf(size_t i, size_t q, float &left, float &below) const;
  /// The same, read from the rows of the first sweep when they are kept.
  void keptReachOf(size_t i, size_t q, float &left, float &below) const;
  void startReach();
  /// Rows [from, to) of lower half-perimeters and their least into rowLeast (and, with squares,
  /// the least upper half-perimeter of the trials surely square per slot into squareLeast),
  /// the reach grown by entry i - 1 for row i.
  void sweepRows(const packing::Margins &margins, size_t from, size_t to, bool squares);
  /// The cut of the second sweep: the half-perimeter of a square trial (infinity when none is
  /// known), whether some trial may be square, and the one trial already evaluated (row past the
  /// last when none).
  struct SquareCut {
    float bound;
    bool someSquare;
    size_t knownRow, knownSlot;
    float knownWidth, knownHeight;
    /// Whether the known trial is square (the bound is then its half-perimeter).
    bool knownSquare;
  };
  /// The first sweep, then the cut (the trial it evaluates has its corners in bestXs and bestYs).
  SquareCut squareCut(const packing::Margins &margins);
  void placeBest(size_t bestI, size_t bestQ, const SquareCut &square);
  /// The chosen trial (i, q), its new rectangle at (left, below), evaluated once more to write
  /// its corners into bestXs and bestYs.
  void placeTrial(size_t i, size_t q, float left, float below);
  /// Makes the trial (i, q) the best: its pair, the new rectangle's corner and the extent.
  void noteBest(size_t i, size_t q, float left, float below, float width, float height);
  /// The second sweep: the chosen trial. From the known trial (square), it answers false when
  /// the sweep must be made in full.
  bool bestTrial(const packing::Margins &margins, const SquareCut &square, bool fromKnown, size_t &bestI,
                 size_t &bestQ);

  /// Mode after a closed row (or a row of its own), and after a closed column.
  void chooseAfterLine(bool &line, bool &column) const;
  void chooseAfterColumn(bool &line, bool &column) const;
  void lineOrColumnToStart(bool &line, bool &column) const;
  void endOfLine(float &runningWidth, float &runningHeight, bool &line, bool &column);
  void endOfColumn(float &runningWidth, float &runningHeight, bool &line, bool &column);
  void continueLine(RectangleIterator rectangle, float &runningWidth, float &runningHeight, bool &line, bool &column);
  void continueColumn(RectangleIterator rectangle, float &runningWidth, float &runningHeight, bool &line, bool &column);
};

#endif
