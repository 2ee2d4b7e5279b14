#include "DatasetTools.h"

#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/StringCollection.h>

using namespace obx;

namespace {

const char *const ORIENTATION_CHOICES = "up to down;down to up;right to left;left to right;";

const char *const ORIENTATION_HELP =
    "<table><tr><td>"
    "<table CELLSPACING=1 bgcolor=\"#EEEEEE\">"
    "<tr><td><b>Type</b></td><td><FONT COLOR=\"red\">StringCollection</FONT></td></tr>"
    "<tr><td><b>Values</b></td><td><FONT COLOR=\"red\">up to down <BR> down to up <BR> right to left <BR> "
    "left to right</FONT></td></tr>"
    "<tr><td><b>Default</b></td><td><FONT COLOR=\"red\">up to down</FONT></td></tr>"
    "</table></td><td>Choose your <BR> wished orientation</td></tr></table>";

const char *const ORTHOGONAL_HELP =
    "<table><tr><td>"
    "<table CELLSPACING=1 bgcolor=\"#EEEEEE\">"
    "<tr><td><b>Type</b></td><td><FONT COLOR=\"red\">Boolean</FONT></td></tr>"
    "<tr><td><b>Values</b></td><td><FONT COLOR=\"red\">true <BR> false</FONT></td></tr>"
    "<tr><td><b>Default</b></td><td><FONT COLOR=\"red\">false</FONT></td></tr>"
    "</table></td><td>If true then use orthogonal edges</td></tr></table>";

} // namespace

void addOrientationParameters(LayoutAlgorithm *algorithm) {
  algorithm->addParameter<StringCollection>("Orientation", ORIENTATION_HELP, ORIENTATION_CHOICES);
}

void addOrthogonalParameters(LayoutAlgorithm *algorithm) {
  algorithm->addParameter<bool>("Orthogonal", ORTHOGONAL_HELP, "false");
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
