#include <ombrix/SortTargetEdgeIterator.h>

#include <algorithm>
#include <cmath>

#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>

namespace obx {

bool LessThanEdgeTargetMetric::operator()(const edge e1, const edge e2) const {
  const double v1 = metric->getNodeValue(sg->getEdgeTarget(e1));
  const double v2 = metric->getNodeValue(sg->getEdgeTarget(e2));
  // NaN last: a comparison that answers false both ways for NaN would break the sort's ordering.
  if (std::isnan(v1))
    return false;
  if (std::isnan(v2))
    return true;
  return v1 < v2;
}

SortTargetEdgeIterator::SortTargetEdgeIterator(Iterator<edge> *itIn, Graph *sg, DoubleProperty *metric)
    : StableIterator<edge>(itIn) {
  std::stable_sort(cloneIt.begin(), cloneIt.end(), LessThanEdgeTargetMetric(metric, sg));
  itStl = cloneIt.begin();
}

} // namespace obx
