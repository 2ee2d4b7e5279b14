#ifndef DRAVON_LAYOUT_DATASETTOOLS_H
#define DRAVON_LAYOUT_DATASETTOOLS_H
#include <ombrix/Reflect.h>

#include "Orientation.h"

namespace obx {
class LayoutAlgorithm;
}

// Declares "Orientation": a StringCollection of "up to down", "down to up", "right to left",
// "left to right" (the first one by default).
void addOrientationParameters(obx::LayoutAlgorithm *algorithm);
// Declares "nodeSize" (a size property, "viewSize" by default) and "orientation" (a
// StringCollection of "vertical", "horizontal", the first current; its help row says "horizontal").
void addNodeSizeAndOrientationParameters(obx::LayoutAlgorithm *algorithm);
// Declares "Orthogonal": a bool, false by default.
void addOrthogonalParameters(obx::LayoutAlgorithm *algorithm);
// The mask of the current index of "Orientation" (0 to 3 give 0, 2, 8, 9; anything else, a
// missing entry or a null set gives 0). Only the index counts, never the choice's text.
orientationType getMask(obx::DataSet *dataSet);
// The bool under "Orthogonal"; false for a null set or a missing entry.
bool hasOrthogonalEdge(obx::DataSet *dataSet);
// A parameter set holding only "Orientation" with the given choice current.
obx::DataSet setOrientationParameters(int choice);

#endif
