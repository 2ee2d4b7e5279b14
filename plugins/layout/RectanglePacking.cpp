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
  const auto usable = [](float length) { return std::isfinite(length) && length >= 0.f; };
  if (!usable(newRectangleWidth) || !usable(newRectangleHeight))
    return false;
  for (const RectangleRelativePosition &e : placedRectangles)
    if (!usable(e.width) || !usable(e.height))
      return false;
  return true;
}

void RectanglePacking::boundedSearch() {
  const int p = numberOfPlacedRectangles;
  const size_t slots = static_cast<size_t>(p) + 2;
  flat.resize(static_cast<size_t>(p));
  entryAtSecond.assign(slots, -1);
  // Every trial's extent covers every committed corner: moved entries only move up or right.
  float committedWidth = 0, committedHeight = 0;
  int t = 0;
  for (const RectangleRelativePosition &e : placedRectangles) {
    FlatEntry &f = flat[static_cast<size_t>(t)];
    f.x = e.x;
    f.y = e.y;
    f.width = e.width;
    f.height = e.height;
    f.right = e.x + e.width;
    f.top = e.y + e.height;
    f.second = secondPositionOf(e);
    committedWidth = std::max(committedWidth, f.right);
    committedHeight = std::max(committedHeight, f.top);
    entryAtSecond[static_cast<size_t>(f.second)] = t++;
  }
  leftReach.resize(slots);
  belowReach.resize(slots);
  widestRight.resize(slots);
  tallestAbove.resize(slots);
  trialX.resize(static_cast<size_t>(p));
  trialY.resize(static_cast<size_t>(p));
  movedInX.reserve(static_cast<size_t>(p));
  movedInY.reserve(static_cast<size_t>(p));

  Number bestRatio, bestHalfPerimeter;
  bestFirstSequencePosition = bestSecondSequencePosition = 0;
  const float newWidth = newRectangleWidth, newHeight = newRectangleHeight;
  for (int i = 1; i <= p + 1; ++i) {
    // Entries at list positions below i come before the new rectangle in the first sequence,
    // the others after it. Indexed by the second position j of the new rectangle: the corner
    // that earlier entries leave it (those before j on its left, the others below), and the
    // widest later entry it pushes right and the tallest it pushes up.
    const int earlier = i - 1;
    leftReach[1] = 0;
    tallestAbove[1] = 0;
    for (int q = 1; q <= p; ++q) {
      const int e = entryAtSecond[static_cast<size_t>(q)];
      const FlatEntry &f = flat[static_cast<size_t>(e)];
      leftReach[q + 1] = e < earlier ? std::max(leftReach[q], f.right) : leftReach[q];
      tallestAbove[q + 1] = e < earlier ? tallestAbove[q] : std::max(tallestAbove[q], f.height);
    }
    belowReach[p + 1] = 0;
    widestRight[p + 1] = 0;
    for (int q = p; q >= 1; --q) {
      const int e = entryAtSecond[static_cast<size_t>(q)];
      const FlatEntry &f = flat[static_cast<size_t>(e)];
      belowReach[q] = e < earlier ? std::max(belowReach[q + 1], f.top) : belowReach[q + 1];
      widestRight[q] = e < earlier ? widestRight[q + 1] : std::max(widestRight[q + 1], f.width);
    }

    for (int j = 1; j <= p + 1; ++j) {
      const float x = leftReach[static_cast<size_t>(j)], y = belowReach[static_cast<size_t>(j)];
      const float right = x + newWidth, top = y + newHeight;
      float width = std::max(committedWidth, right), height = std::max(committedHeight, top);
      // Once the best trial is square enough, only a square trial of smaller half-perimeter
      // can replace it, and extents only grow as the trial goes on.
      const bool bounded = bestFirstSequencePosition != 0 && bestRatio.value >= 1.f &&
                           bestRatio.value <= static_cast<float>(squareEnough) &&
                           bestHalfPerimeter.value != Number::infini;
      if (bounded) {
        const float widthBound = std::max(width, right + widestRight[static_cast<size_t>(j)]);
        const float heightBound = std::max(height, top + tallestAbove[static_cast<size_t>(j)]);
        if (!(bestHalfPerimeter > widthBound + heightBound))
          continue;
      }
      bool lost = false;
      movedInX.clear();
      movedInY.clear();
      for (int e = earlier; e < p && !lost; ++e) {
        const FlatEntry &f = flat[static_cast<size_t>(e)];
        float ex = f.x, ey = f.y;
        if (f.second >= j)
          ex = std::max(ex, right);
        else
          ey = std::max(ey, top);
        // Only entries that moved can push further: the others' pushes are already in the
        // committed corners.
        for (int m : movedInX)
          if (flat[static_cast<size_t>(m)].second < f.second)
            ex = std::max(ex, trialX[static_cast<size_t>(m)] + flat[static_cast<size_t>(m)].width);
        for (int m : movedInY)
          if (flat[static_cast<size_t>(m)].second > f.second)
            ey = std::max(ey, trialY[static_cast<size_t>(m)] + flat[static_cast<size_t>(m)].height);
        if (ex > f.x) {
          trialX[static_cast<size_t>(e)] = ex;
          movedInX.push_back(e);
          width = std::max(width, ex + f.width);
        }
        if (ey > f.y) {
          trialY[static_cast<size_t>(e)] = ey;
          movedInY.push_back(e);
          height = std::max(height, ey + f.height);
        }
        lost = bounded && !(bestHalfPerimeter > width + height);
      }
      if (lost)
        continue;
      const float ratio = largerOverSmaller(width, height);
      const float halfPerimeter = width + height;
      if (beatsBest(ratio, halfPerimeter, bestRatio, bestHalfPerimeter) || bestFirstSequencePosition == 0) {
        bestFirstSequencePosition = i;
        bestSecondSequencePosition = j;
        bestRatio.value = ratio;
        bestHalfPerimeter.value = halfPerimeter;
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
