#ifndef OBX_PLUGINS_LAYOUT_DATASETTOOLS_H
#define OBX_PLUGINS_LAYOUT_DATASETTOOLS_H
#include <ombrix/LayoutParameters.h>
#include <ombrix/Reflect.h>

#include "Orientation.h"

namespace obx {
namespace layoutParameters {

/// "Orientation" of the layered trees: "up to down" (the first, by default), "down to up", "right
/// to left", "left to right".
constexpr ParameterDescriptor<StringCollection> orientationChoice{
    "Orientation", "up to down;down to up;right to left;left to right;",
    ParameterHelp("StringCollection", "Choose your <BR> wished orientation")
        .values("up to down <BR> down to up <BR> right to left <BR> left to right")
        .capitalisedLabels()};

/// "Orthogonal": edges with right-angled bends, false by default.
constexpr ParameterDescriptor<bool> orthogonalEdges{
    "Orthogonal", "false",
    ParameterHelp("Boolean", "If true then use orthogonal edges").values("true <BR> false").capitalisedLabels()};

} // namespace layoutParameters
} // namespace obx

// The mask of the current index of "Orientation" (0 to 3 give 0, 2, 8, 9; anything else, a
// missing entry or a null set gives 0). Only the index counts, never the choice's text.
orientationType getMask(obx::DataSet *dataSet);
// The bool under "Orthogonal"; false for a null set or a missing entry.
bool hasOrthogonalEdge(obx::DataSet *dataSet);
// A parameter set holding only "Orientation" with the given choice current.
obx::DataSet setOrientationParameters(int choice);

#endif
