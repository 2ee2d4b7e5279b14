/*
 * Picks a packing complexity from the rectangle count and runs the two-phase packing.
 * RectanglePacking places the first k rectangles one at a time, then gives them corners, and then
 * lays the rest around them.
 */
#include "rectanglePackingFunctions.h"

#include "RectanglePacking.h"

const char *automaticPackingComplexity(size_t count) {
  if (count < 25)
    return "n5";
  if (count < 50)
    return "n4logn";
  if (count < 100)
    return "n4";
  if (count < 150)
    return "n3logn";
  if (count < 250)
    return "n3";
  if (count < 500)
    return "n2logn";
  if (count < 1000)
    return "n2";
  if (count < 5000)
    return "nlogn";
  return "n";
}

std::vector<obx::Rectangle<float>> &RectanglePackingLimitRectangles(std::vector<obx::Rectangle<float>> &rectangles,
                                                                    const char *complexity,
                                                                    obx::PluginProgress *progress) {
  // An empty vector comes back untouched and the progress reporter is never called.
  if (rectangles.empty())
    return rectangles;
  RectanglePacking packing(static_cast<int>(rectangles.size()));
  const int k = packing.calculOfNumberOptimalRepositionnedRectangles(complexity);
  packing.reserve(k);
  std::vector<obx::Rectangle<float>>::iterator it = rectangles.begin();
  // it advances together with i, so after the loop it points at the first rectangle of the second
  // phase.
  for (int i = 1; i <= k; ++i, ++it) {
    packing.optimalPositionOfNewRectangle(it);
    // Nothing is written before the first phase ends, so stopping here leaves every rectangle
    // as it was given.
    if (progress != nullptr && progress->progress(i, k + 1) != obx::OBX_CONTINUE)
      return rectangles;
  }
  // The first-phase block gets its coordinates before the remaining rectangles are laid around it.
  packing.allocateCoordinates();
  packing.defaultPositionRestOfRectangles(it, rectangles.end());
  if (progress != nullptr)
    progress->progress(k + 1, k + 1);
  return rectangles;
}
