#ifndef OBX_QUANTIFICATION_H
#define OBX_QUANTIFICATION_H
#include <vector>

namespace obx {

/// The class of every value among k classes of (nearly) equal population, numbered 0 to k-1 in
/// ascending order of value; equal values share a class, values not a number come last as one
/// value. What DoubleProperty::uniformQuantification gives each element, for callers that need
/// the classes of one side without a copy of the whole property.
std::vector<double> uniformQuantificationClasses(const std::vector<double> &values, unsigned int k);

} // namespace obx
#endif
