#include "RectanglePacking.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "rectanglePackingFunctions.h"

namespace {
/// Up to this ratio of its longer side to its shorter, an arrangement counts as square.
const double squareEnough = 1.2;
/// Ratio of the block beyond which the second phase keeps growing the shorter side.
const float rowColumnBalance = 1.1f;

float largerOverSmaller(float a, float b) {
  const float larger = std::max(a, b), smaller = std::min(a, b);
  if (smaller == 0.f)
    return larger == 0.f ? 1.f : std::numeric_limits<float>::infinity();
  return larger / smaller;
}
} // namespace

RectanglePacking::RectanglePacking(int numberOfRectangles)
    : secondSequencePositions(static_cast<size_t>(std::max(numberOfRectangles, 0)), 0), numberOfPlacedRectangles(0),
      numberOfRectangles(std::max(numberOfRectangles, 0)), bestFirstSequencePosition(0), bestSecondSequencePosition(0),
      newRectangleWidth(0), newRectangleHeight(0), newRectangleX(0), newRectangleY(0), newRectangleBestX(0),
      newRectangleBestY(0), boundingBoxWidth(0), boundingBoxHeight(0), bestBoundingBoxWidth(0),
      bestBoundingBoxHeight(0) {}

int RectanglePacking::calculOfNumberOptimalRepositionnedRectangles(const char *complexity) {
  const double n = numberOfRectangles;
  if (complexity == nullptr || numberOfRectangles <= 0)
    return 0;
  double k;
  if (std::strcmp(complexity, "n5") == 0)
    k = n;
  else if (std::strcmp(complexity, "n4logn") == 0)
    k = std::pow(n * n * n * n * std::log(n), 0.2);
  else if (std::strcmp(complexity, "n4") == 0)
    k = std::pow(n, 0.8);
  else if (std::strcmp(complexity, "n3logn") == 0)
    k = std::pow(n * n * n * std::log(n), 0.2);
  else if (std::strcmp(complexity, "n3") == 0)
    k = std::pow(n, 0.6);
  else if (std::strcmp(complexity, "n2logn") == 0)
    k = std::pow(n * n * std::log(n), 0.2);
  else if (std::strcmp(complexity, "n2") == 0)
    k = std::pow(n, 0.4);
  else if (std::strcmp(complexity, "nlogn") == 0)
    k = std::pow(n * std::log(n), 0.2);
  else if (std::strcmp(complexity, "n") == 0)
    k = std::pow(n, 0.2);
  else
    return 0;
  k = std::floor(k);
  if (!(k >= 1.))
    return 0;
  return k >= n ? numberOfRectangles : static_cast<int>(k);
}

int RectanglePacking::secondPositionOf(const RectangleRelativePosition &entry) const {
  return secondSequencePositions[static_cast<size_t>(entry.rectangleNumber - 1)];
}

void RectanglePacking::optimalPositionOfNewRectangle(RectangleIterator rectangle) {
  newRectangleWidth = packedRectangleWidth(*rectangle);
  newRectangleHeight = packedRectangleHeight(*rectangle);
  PositionIterator bestPosition;
  if (sizesAllowBoundedSearch()) {
    boundedSearch();
    // The chosen trial again, in full: it leaves in the list the corners the commit reads.
    newRectangleX = newRectangleY = 0;
    boundingBoxWidth = boundingBoxHeight = 0;
    bestPosition = testOfPositionOfNewRectangle(bestFirstSequencePosition, bestSecondSequencePosition);
    bestBoundingBoxWidth = boundingBoxWidth;
    bestBoundingBoxHeight = boundingBoxHeight;
    newRectangleBestX = newRectangleX;
    newRectangleBestY = newRectangleY;
    placedRectangles.stockOfTemporaryBestCoordinates(bestFirstSequencePosition);
  } else
    bestPosition = exhaustiveSearch();
  modificationOfSequencePair(rectangle, bestPosition);
}

namespace {
/// Whether a trial replaces the best one so far: a trial square enough beats a best that is not
/// or one of larger half-perimeter, a longer trial only a still longer best; ties keep the
/// earlier trial, and a ratio that is no number beats nothing.
bool beatsBest(float ratio, float halfPerimeter, const Number &bestRatio, const Number &bestHalfPerimeter) {
  if (static_cast<double>(ratio) <= squareEnough)
    return bestRatio > static_cast<float>(squareEnough) || bestHalfPerimeter > halfPerimeter;
  if (static_cast<double>(ratio) > squareEnough)
    return bestRatio > ratio;
  return false;
}

} // namespace

RectanglePacking::PositionIterator RectanglePacking::exhaustiveSearch() {
  Number bestRatio, bestHalfPerimeter;
  bestFirstSequencePosition = bestSecondSequencePosition = 0;
  PositionIterator bestPosition = placedRectangles.end();
  const int candidates = numberOfPlacedRectangles + 1;
  for (int i = 1; i <= candidates; ++i)
    for (int j = 1; j <= candidates; ++j) {
      newRectangleX = newRectangleY = 0;
      boundingBoxWidth = boundingBoxHeight = 0;
      PositionIterator position = testOfPositionOfNewRectangle(i, j);
      const float ratio = calculateRatio();
      const float halfPerimeter = boundingBoxWidth + boundingBoxHeight;
      // Some trial must be kept, even when no ratio is a number (sizes that are not finite).
      if (beatsBest(ratio, halfPerimeter, bestRatio, bestHalfPerimeter) || bestFirstSequencePosition == 0) {
        bestFirstSequencePosition = i;
        bestSecondSequencePosition = j;
        bestRatio.value = ratio;
        bestHalfPerimeter.value = halfPerimeter;
        bestBoundingBoxWidth = boundingBoxWidth;
        bestBoundingBoxHeight = boundingBoxHeight;
        newRectangleBestX = newRectangleX;
        newRectangleBestY = newRectangleY;
        placedRectangles.stockOfTemporaryBestCoordinates(i);
        bestPosition = position;
      }
    }
  return bestPosition;
}

bool RectanglePacking::sizesAllowBoundedSearch() const {
  // Finite lengths that are not negative, and few enough that no float sum of them overflows
  // and that rounding stays within the margins of the bounds.
  if (numberOfPlacedRectangles >= (1 << 20))
    return false;
  double total = 0;
  const auto usable = [&total](float length) {
    total += static_cast<double>(length);
    return std::isfinite(length) && length >= 0.f;
  };
  if (!usable(newRectangleWidth) || !usable(newRectangleHeight))
    return false;
  for (const RectangleRelativePosition &e : placedRectangles)
    if (!usable(e.width) || !usable(e.height))
      return false;
  return total < static_cast<double>(std::numeric_limits<float>::max()) / 4;
}

void RectanglePacking::boundedSearch() {
  const size_t p = static_cast<size_t>(numberOfPlacedRectangles);
  flat.resize(p);
  bySecond.resize(p);
  // Every trial's extent covers every committed corner: moved entries only move up or right.
  float committedWidth = 0, committedHeight = 0;
  size_t t = 0;
  for (const RectangleRelativePosition &e : placedRectangles) {
    FlatEntry &f = flat[t];
    f.x = e.x;
    f.y = e.y;
    f.width = e.width;
    f.height = e.height;
    f.second = secondPositionOf(e);
    SecondSlot &slot = bySecond[static_cast<size_t>(f.second - 1)];
    slot.right = e.x + e.width;
    slot.top = e.y + e.height;
    slot.entry = static_cast<int>(t++);
    committedWidth = std::max(committedWidth, slot.right);
    committedHeight = std::max(committedHeight, slot.top);
  }
  // How far a push carries: from each entry, the longest sums of widths (heights) along chains
  // of later entries in list order, each left of (below) the next. A trial's extent is the
  // committed one or its new rectangle's far side plus the longest chain that it pushes, in
  // real numbers; as floats round each of at most p sums, it stays between (s + low) * shrink
  // and (s + high) * stretch for a start s, low and high being the chain rounded down and up.
  chainSums.assign(2 * p, 0);
  for (size_t e = p; e-- > 0;) {
    const FlatEntry &f = flat[e];
    double toRight = 0, toTop = 0;
    for (size_t g = e + 1; g < p; ++g)
      if (flat[g].second > f.second)
        toRight = std::max(toRight, chainSums[2 * g]);
      else
        toTop = std::max(toTop, chainSums[2 * g + 1]);
    chainSums[2 * e] = toRight + static_cast<double>(f.width);
    chainSums[2 * e + 1] = toTop + static_cast<double>(f.height);
    SecondSlot &slot = bySecond[static_cast<size_t>(f.second - 1)];
    slot.rightLow = static_cast<float>(chainSums[2 * e] * (1 - 0x1p-22));
    slot.upLow = static_cast<float>(chainSums[2 * e + 1] * (1 - 0x1p-22));
    slot.rightHigh = static_cast<float>(chainSums[2 * e] * (1 + 0x1p-22));
    slot.upHigh = static_cast<float>(chainSums[2 * e + 1] * (1 + 0x1p-22));
  }
  const float shrink = static_cast<float>(1 - static_cast<double>(p + 8) * 0x1p-24);
  const float stretch = static_cast<float>(1 + static_cast<double>(2 * p + 16) * 0x1p-24);

  // Per second position, the lengths that the current split counts (0 for the others: a
  // maximum with 0 changes no length): the far corners of the entries before the new rectangle
  // in the first sequence, the chains of those after it. One entry changes side per row.
  masked.resize(p);
  for (size_t q = 0; q < p; ++q)
    masked[q] = {0, 0, bySecond[q].rightLow, bySecond[q].upLow, bySecond[q].rightHigh, bySecond[q].upHigh};
  // Row arrays, slot j - 1 for the new rectangle's second position j.
  leftReach.resize(p + 1);
  belowReach.resize(p + 1);
  upLow.resize(p + 1);
  upHigh.resize(p + 1);
  rightHigh.resize(p + 1);
  lowWidths.resize(p + 1);
  lowHeights.resize(p + 1);
  pushes.resize(p + 1);

  Number bestRatio, bestHalfPerimeter;
  bestFirstSequencePosition = bestSecondSequencePosition = 0;
  // Once the best trial is square enough, only a square trial of smaller half-perimeter can
  // replace it (and the best stays square enough). Before, a trial replaces a best that is
  // too long only with a smaller ratio.
  bool squareBest = false, longBest = false;
  const float newWidth = newRectangleWidth, newHeight = newRectangleHeight;
  for (size_t earlier = 0; earlier <= p; ++earlier) {
    // The new rectangle at list position earlier + 1: the entries before it come before it in
    // the first sequence. For each second position j: the corner that earlier entries leave it
    // (those before j on its left, the others below), and the longest chains of later entries
    // that it pushes right (those from j on) and up (the others).
    if (earlier > 0) {
      const SecondSlot &slot = bySecond[static_cast<size_t>(flat[earlier - 1].second - 1)];
      masked[static_cast<size_t>(flat[earlier - 1].second - 1)] = {slot.right, slot.top, 0, 0, 0, 0};
    }
    leftReach[0] = upLow[0] = upHigh[0] = 0;
    for (size_t q = 0; q < p; ++q) {
      leftReach[q + 1] = std::max(leftReach[q], masked[q].right);
      upLow[q + 1] = std::max(upLow[q], masked[q].upLow);
      upHigh[q + 1] = std::max(upHigh[q], masked[q].upHigh);
    }
    float below = 0, rightLow = 0, rightHighest = 0;
    for (size_t q = p + 1; q-- > 0;) {
      if (q < p) {
        below = std::max(below, masked[q].top);
        rightLow = std::max(rightLow, masked[q].rightLow);
        rightHighest = std::max(rightHighest, masked[q].rightHigh);
      }
      belowReach[q] = below;
      rightHigh[q] = rightHighest;
      const float x = leftReach[q] + newWidth, y = below + newHeight;
      lowWidths[q] = std::max(std::max(committedWidth, x), (x + rightLow) * shrink);
      lowHeights[q] = std::max(std::max(committedHeight, y), (y + upLow[q]) * shrink);
    }

    for (size_t slotOfJ = 0; slotOfJ <= p; ++slotOfJ) {
      const float lowWidth = lowWidths[slotOfJ], lowHeight = lowHeights[slotOfJ];
      if (squareBest && !(bestHalfPerimeter.value > lowWidth + lowHeight))
        continue;
      const float right = leftReach[slotOfJ] + newWidth, top = belowReach[slotOfJ] + newHeight;
      float width = std::max(committedWidth, right), height = std::max(committedHeight, top);
      const float highWidth = std::max(width, (right + rightHigh[slotOfJ]) * stretch);
      const float highHeight = std::max(height, (top + upHigh[slotOfJ]) * stretch);
      // The float ratio is at most one part in 2^24 below the real one.
      if (longBest && highWidth > 0 && highHeight > 0 &&
          std::max(static_cast<double>(lowWidth) / static_cast<double>(highHeight),
                   static_cast<double>(lowHeight) / static_cast<double>(highWidth)) *
                  (1 - 0x1p-22) >=
              static_cast<double>(bestRatio.value))
        continue;
      const int j = static_cast<int>(slotOfJ) + 1;
      // A side whose pushes cannot reach past it is known. Otherwise the entries that actually
      // move are followed in list order (the others' pushes are already in the committed
      // corners): an entry can move only when the new rectangle or a moved entry pushes it, on
      // the x side one before it in the second sequence, on the y side one after it. The far
      // sides of moved entries wait in a prefix-maximum tree over second positions.
      bool lost = false;
      if (highWidth > width) {
        std::fill(pushes.begin(), pushes.end(), 0.f);
        int firstMoved = j - 1;
        for (size_t e = earlier; e < p && !lost; ++e) {
          const FlatEntry &f = flat[e];
          if (f.second <= firstMoved)
            continue;
          float ex = f.second >= j ? std::max(f.x, right) : f.x;
          for (size_t k = static_cast<size_t>(f.second) - 1; k > 0; k &= k - 1)
            ex = std::max(ex, pushes[k]);
          if (ex > f.x) {
            const float far = ex + f.width;
            for (size_t k = static_cast<size_t>(f.second); k <= p; k += k & (~k + 1))
              pushes[k] = std::max(pushes[k], far);
            firstMoved = std::min(firstMoved, f.second);
            width = std::max(width, far);
            lost = squareBest && !(bestHalfPerimeter.value > width + lowHeight);
          }
        }
      }
      if (!lost && highHeight > height) {
        std::fill(pushes.begin(), pushes.end(), 0.f);
        int lastMoved = j - 1;
        for (size_t e = earlier; e < p && !lost; ++e) {
          const FlatEntry &f = flat[e];
          if (f.second > lastMoved)
            continue;
          float ey = f.second < j ? std::max(f.y, top) : f.y;
          const size_t reversed = p + 1 - static_cast<size_t>(f.second);
          for (size_t k = reversed - 1; k > 0; k &= k - 1)
            ey = std::max(ey, pushes[k]);
          if (ey > f.y) {
            const float far = ey + f.height;
            for (size_t k = reversed; k <= p; k += k & (~k + 1))
              pushes[k] = std::max(pushes[k], far);
            lastMoved = std::max(lastMoved, f.second);
            height = std::max(height, far);
            lost = squareBest && !(bestHalfPerimeter.value > width + height);
          }
        }
      }
      if (lost)
        continue;
      const float ratio = largerOverSmaller(width, height);
      const float halfPerimeter = width + height;
      if (beatsBest(ratio, halfPerimeter, bestRatio, bestHalfPerimeter) || bestFirstSequencePosition == 0) {
        bestFirstSequencePosition = static_cast<int>(earlier) + 1;
        bestSecondSequencePosition = j;
        bestRatio.value = ratio;
        bestHalfPerimeter.value = halfPerimeter;
        squareBest = bestRatio.value >= 1.f && bestRatio.value <= static_cast<float>(squareEnough) &&
                     bestHalfPerimeter.value != Number::infini;
        longBest = bestRatio.value > static_cast<float>(squareEnough) && std::isfinite(bestRatio.value);
      }
    }
  }
}

RectanglePacking::PositionIterator RectanglePacking::testOfPositionOfNewRectangle(int firstPosition,
                                                                                 int secondPosition) {
  PositionIterator position = positionOfNewRectangle(firstPosition, secondPosition);
  dimensionsBoundingBoxOfNewRectangleAndRectanglesLeftOrBelow();
  if (numberOfPlacedRectangles >= firstPosition)
    repositionOfRectanglesRightOrAboveNewRectangle(position, firstPosition, secondPosition);
  return position;
}

void RectanglePacking::coordinatesOfNewRectangle(PositionIterator position, int, int secondPosition) {
  if (secondPositionOf(*position) < secondPosition)
    newRectangleX = std::max(newRectangleX, position->x + position->width);
  else
    newRectangleY = std::max(newRectangleY, position->y + position->height);
}

RectanglePacking::PositionIterator RectanglePacking::positionOfNewRectangle(int firstPosition, int secondPosition) {
  PositionIterator position = placedRectangles.begin();
  for (int p = 1; p < firstPosition && position != placedRectangles.end(); ++p, ++position) {
    coordinatesOfNewRectangle(position, firstPosition, secondPosition);
    dimensionsBoundingBoxOfRectanglesLeftOrBelowNewRectangle(position);
  }
  return position;
}

void RectanglePacking::repositionOfRectanglesRightOrAboveNewRectangle(PositionIterator position, int,
                                                                      int secondPosition) {
  for (PositionIterator current = position; current != placedRectangles.end(); ++current) {
    current->temporaryX = current->x;
    current->temporaryY = current->y;
    modificationCoordinatesRectanglesRightOrAboveNewRectangleInFonctionNewRectangle(current, secondPosition);
    if (current != position)
      modificationCoordinatesRectanglesRightOrAboveNewRectangleInFonctionAlreadyRepositionnedRectangles(position,
                                                                                                      current);
    dimensionsBoundingBoxOfAllOptimalPositionnedRectangles(current);
  }
}

void RectanglePacking::modificationCoordinatesRectanglesRightOrAboveNewRectangleInFonctionNewRectangle(
    PositionIterator position, int secondPosition) {
  if (secondPositionOf(*position) >= secondPosition)
    position->temporaryX = std::max(position->temporaryX, newRectangleX + newRectangleWidth);
  else
    position->temporaryY = std::max(position->temporaryY, newRectangleY + newRectangleHeight);
}

void RectanglePacking::modificationCoordinatesRectanglesRightOrAboveNewRectangleInFonctionAlreadyRepositionnedRectangles(
    PositionIterator first, PositionIterator current) {
  const int currentSecond = secondPositionOf(*current);
  for (PositionIterator f = first; f != current; ++f) {
    if (secondPositionOf(*f) < currentSecond)
      current->temporaryX = std::max(current->temporaryX, f->temporaryX + f->width);
    else
      current->temporaryY = std::max(current->temporaryY, f->temporaryY + f->height);
  }
}

void RectanglePacking::dimensionsBoundingBoxOfRectanglesLeftOrBelowNewRectangle(PositionIterator position) {
  boundingBoxWidth = std::max(boundingBoxWidth, position->x + position->width);
  boundingBoxHeight = std::max(boundingBoxHeight, position->y + position->height);
}

void RectanglePacking::dimensionsBoundingBoxOfNewRectangleAndRectanglesLeftOrBelow() {
  boundingBoxWidth = std::max(boundingBoxWidth, newRectangleX + newRectangleWidth);
  boundingBoxHeight = std::max(boundingBoxHeight, newRectangleY + newRectangleHeight);
}

void RectanglePacking::dimensionsBoundingBoxOfAllOptimalPositionnedRectangles(PositionIterator position) {
  boundingBoxWidth = std::max(boundingBoxWidth, position->temporaryX + position->width);
  boundingBoxHeight = std::max(boundingBoxHeight, position->temporaryY + position->height);
}

float RectanglePacking::calculateRatio() const { return largerOverSmaller(boundingBoxWidth, boundingBoxHeight); }

void RectanglePacking::modificationOfSequencePair(RectangleIterator rectangle, PositionIterator position) {
  for (int r = 0; r < numberOfPlacedRectangles; ++r)
    if (secondSequencePositions[static_cast<size_t>(r)] >= bestSecondSequencePosition)
      ++secondSequencePositions[static_cast<size_t>(r)];
  secondSequencePositions[static_cast<size_t>(numberOfPlacedRectangles)] = bestSecondSequencePosition;
  ++numberOfPlacedRectangles;
  placedRectangles.addRectangleRelativePosition(rectangle, numberOfPlacedRectangles, newRectangleWidth,
                                                newRectangleHeight, newRectangleBestX, newRectangleBestY, position);
  if (bestFirstSequencePosition < numberOfPlacedRectangles)
    for (PositionIterator it = position; it != placedRectangles.end(); ++it) {
      it->x = it->bestX;
      it->y = it->bestY;
    }
}

// Second phase. W and H are bestBoundingBoxWidth and bestBoundingBoxHeight.

void RectanglePacking::lineOrColumnToStart(bool &line, bool &column) const {
  column = bestBoundingBoxHeight >= bestBoundingBoxWidth;
  line = !column;
}

void RectanglePacking::chooseAfterLine(bool &line, bool &column) const {
  line = largerOverSmaller(bestBoundingBoxWidth, bestBoundingBoxHeight) > rowColumnBalance &&
         bestBoundingBoxWidth > bestBoundingBoxHeight;
  column = !line;
}

void RectanglePacking::chooseAfterColumn(bool &line, bool &column) const {
  column = largerOverSmaller(bestBoundingBoxWidth, bestBoundingBoxHeight) > rowColumnBalance &&
           bestBoundingBoxHeight > bestBoundingBoxWidth;
  line = !column;
}

void RectanglePacking::endOfLine(float &runningWidth, float &runningHeight, bool &line, bool &column) {
  bestBoundingBoxHeight += runningHeight;
  runningWidth = runningHeight = 0;
  chooseAfterLine(line, column);
}

void RectanglePacking::endOfColumn(float &runningWidth, float &runningHeight, bool &line, bool &column) {
  bestBoundingBoxWidth += runningWidth;
  runningWidth = runningHeight = 0;
  chooseAfterColumn(line, column);
}

void RectanglePacking::continueLine(RectangleIterator rectangle, float &runningWidth, float &runningHeight,
                                    bool &line, bool &column) {
  const float w = packedRectangleWidth(*rectangle), h = packedRectangleHeight(*rectangle);
  if (runningWidth == 0 && w > bestBoundingBoxWidth) {
    setPackedRectangle(*rectangle, 0, bestBoundingBoxHeight, w, bestBoundingBoxHeight + h);
    bestBoundingBoxWidth = w;
    bestBoundingBoxHeight += h;
    chooseAfterLine(line, column);
  } else {
    setPackedRectangle(*rectangle, runningWidth, bestBoundingBoxHeight, runningWidth + w, bestBoundingBoxHeight + h);
    runningWidth += w;
    runningHeight = std::max(runningHeight, h);
  }
}

void RectanglePacking::continueColumn(RectangleIterator rectangle, float &runningWidth, float &runningHeight,
                                      bool &line, bool &column) {
  const float w = packedRectangleWidth(*rectangle), h = packedRectangleHeight(*rectangle);
  if (runningHeight == 0 && h > bestBoundingBoxHeight) {
    setPackedRectangle(*rectangle, bestBoundingBoxWidth, 0, bestBoundingBoxWidth + w, h);
    bestBoundingBoxHeight = h;
    bestBoundingBoxWidth += w;
    chooseAfterColumn(line, column);
  } else {
    setPackedRectangle(*rectangle, bestBoundingBoxWidth, runningHeight, bestBoundingBoxWidth + w, runningHeight + h);
    runningHeight += h;
    runningWidth = std::max(runningWidth, w);
  }
}

void RectanglePacking::defaultPositionRestOfRectangles(RectangleIterator first, RectangleIterator last) {
  float runningWidth = 0, runningHeight = 0;
  bool line, column;
  lineOrColumnToStart(line, column);
  for (RectangleIterator it = first; it != last; ++it) {
    const float w = packedRectangleWidth(*it), h = packedRectangleHeight(*it);
    if (line && runningWidth > 0 && runningWidth + w > bestBoundingBoxWidth)
      endOfLine(runningWidth, runningHeight, line, column);
    if (column && runningHeight > 0 && runningHeight + h > bestBoundingBoxHeight)
      endOfColumn(runningWidth, runningHeight, line, column);
    if (line)
      continueLine(it, runningWidth, runningHeight, line, column);
    else
      continueColumn(it, runningWidth, runningHeight, line, column);
  }
}
