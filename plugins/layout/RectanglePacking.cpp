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
      bool accepted = false;
      if (static_cast<double>(ratio) <= squareEnough)
        accepted = bestRatio > static_cast<float>(squareEnough) || bestHalfPerimeter > halfPerimeter;
      else if (static_cast<double>(ratio) > squareEnough)
        accepted = bestRatio > ratio;
      // A ratio that is no number (non-finite sizes) never wins, but some trial must be kept.
      if (!accepted && bestFirstSequencePosition == 0)
        accepted = true;
      if (accepted) {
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
  modificationOfSequencePair(rectangle, bestPosition);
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
