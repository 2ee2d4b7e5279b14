#ifndef OBX_QUANTIFICATION_H
#define OBX_QUANTIFICATION_H
#include <vector>

#include <ombrix/Edge.h>
#include <ombrix/Node.h>

namespace obx {

class DoubleProperty;

/// The class of every value among k classes of (nearly) equal population, numbered 0 to k-1 in
/// ascending order of value; equal values share a class, values not a number come last as one
/// value. What DoubleProperty::uniformQuantification gives each element, for callers that need
/// the classes of one side without a copy of the whole property.
std::vector<double> uniformQuantificationClasses(const std::vector<double> &values, unsigned int k);

/// The values of the nodes (edges) in the measure, in their order, or their classes among k
/// classes when k is not 0; minimum and maximum become the least and the greatest of them as
/// std::min and std::max find them in that order (0 when there is none).
std::vector<double> measuredValues(const DoubleProperty &measure, const std::vector<node> &nodes, unsigned int k,
                                   double &minimum, double &maximum);
std::vector<double> measuredValues(const DoubleProperty &measure, const std::vector<edge> &edges, unsigned int k,
                                   double &minimum, double &maximum);

} // namespace obx
#endif
