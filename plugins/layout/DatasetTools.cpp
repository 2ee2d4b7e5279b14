#include "DatasetTools.h"

#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringCollection.h>

using namespace obx;

namespace {

const char *const ORIENTATION_CHOICES = "up to down;down to up;right to left;left to right;";

} // namespace

void addOrientationParameters(LayoutAlgorithm *algorithm) {
  algorithm->declare<StringCollection>(
      "Orientation", ORIENTATION_CHOICES,
      ParameterHelp("StringCollection", "Choose your <BR> wished orientation")
          .values("up to down <BR> down to up <BR> right to left <BR> left to right")
          .capitalisedLabels());
}

void addNodeSizeAndOrientationParameters(LayoutAlgorithm *algorithm) {
  algorithm->declare<SizeProperty>("nodeSize", "viewSize",
                                   ParameterHelp("Size", "This parameter defines the property used for node's sizes.")
                                       .values("An existing size property"));
  // A run without the entry draws vertically, yet the help has always said "horizontal".
  algorithm->declare<StringCollection>(
      "orientation", "vertical;horizontal;",
      ParameterHelp("String Collection", "This parameter enables to choose the orientation of the drawing")
          .defaultRowText("horizontal"));
}

void addOrthogonalParameters(LayoutAlgorithm *algorithm) {
  algorithm->declare<bool>(
      "Orthogonal", "false",
      ParameterHelp("Boolean", "If true then use orthogonal edges").values("true <BR> false").capitalisedLabels());
}

orientationType getMask(DataSet *dataSet) {
  StringCollection choice(ORIENTATION_CHOICES);
  choice.setCurrent(0u);
  if (dataSet != nullptr)
    dataSet->get("Orientation", choice);
  switch (choice.getCurrent()) {
  case 1:
    return ORIENT_KEEP_Y;
  case 2:
    return ORIENT_SWAP_XY;
  case 3:
    return ORIENT_SWAP_XY | ORIENT_KEEP_X;
  default:
    return ORIENT_NEGATE_XY;
  }
}

bool hasOrthogonalEdge(DataSet *dataSet) {
  bool orthogonal = false;
  if (dataSet != nullptr)
    dataSet->get("Orthogonal", orthogonal);
  return orthogonal;
}

DataSet setOrientationParameters(int choice) {
  StringCollection orientation(ORIENTATION_CHOICES);
  orientation.setCurrent(static_cast<unsigned int>(choice));
  DataSet result;
  result.set("Orientation", orientation);
  return result;
}
