#ifndef OBX_SORTTARGETEDGEITERATOR_H
#define OBX_SORTTARGETEDGEITERATOR_H
#include <ombrix/Edge.h>
#include <ombrix/StableIterator.h>

namespace obx {

class DoubleProperty;
class Graph;

/// Orders edges by the measure of their target nodes (getEdgeTarget in the graph). A NaN measure
/// sorts after every number, so the order stays a strict weak order.
struct LessThanEdgeTargetMetric {
  LessThanEdgeTargetMetric(DoubleProperty *metric, Graph *sg) : metric(metric), sg(sg) {}
  bool operator()(const edge e1, const edge e2) const;

private:
  DoubleProperty *metric;
  Graph *sg;
};

/// A stable iterator over edges in ascending order of the measure of their target nodes: copies
/// the source (deleting it before the constructor returns), then sorts the copy, in O(m log m)
/// for m edges. Edges whose targets measure the same keep the source's order.
struct SortTargetEdgeIterator : public StableIterator<edge> {
  SortTargetEdgeIterator(Iterator<edge> *itIn, Graph *sg, DoubleProperty *metric);
};

} // namespace obx
#endif
