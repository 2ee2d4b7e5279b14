/*
 * Reads the orientation and orthogonal-edge entries from a layout's parameter set through the
 * shared descriptors. It also builds a set holding only an orientation choice, and only that
 * choice's index picks the mask.
 */
#include "DatasetTools.h"

#include <ombrix/StringCollection.h>

using namespace obx;
using namespace obx::layoutParameters;

orientationType getMask(DataSet *dataSet) {
  // Cases 1 to 3 map to the named masks; index 0 goes to the default along with every other value.
  switch (WithParameter::parameter(dataSet, orientationChoice).getCurrent()) {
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

bool hasOrthogonalEdge(DataSet *dataSet) { return WithParameter::parameter(dataSet, orthogonalEdges); }

DataSet setOrientationParameters(int choice) {
  StringCollection orientation(orientationChoice.defaultText);
  orientation.setCurrent(static_cast<unsigned int>(choice));
  DataSet result;
  result.set(orientationChoice.name, orientation);
  return result;
}
