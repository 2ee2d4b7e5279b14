#ifndef OBX_CLUSTERINGPARAMETERS_H
#define OBX_CLUSTERINGPARAMETERS_H
#include <ombrix/WithParameter.h>

namespace obx {
class PropertyInterface;

/// The parameters of the clusterings that other parts of the program fill when they run one by
/// name, declared once here: the clustering declares and reads each through its constant, and the
/// caller fills its parameter set under the same name.
namespace clusteringParameters {

/// "Equal Value"'s property to partition by: any property, the graph's "viewMetric" by default.
constexpr ParameterDescriptor<PropertyInterface *> equalValueProperty{
    "Property", "viewMetric",
    ParameterHelp("PropertyInterface*", "Specify the property that will be used to partition the graph")
        .withoutDefaultRow()};

} // namespace clusteringParameters
} // namespace obx
#endif
