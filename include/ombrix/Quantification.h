#ifndef OBX_QUANTIFICATION_H
#define OBX_QUANTIFICATION_H
#include <vector>

#include <ombrix/Edge.h>
#include <ombrix/Node.h>

namespace obx {

class DoubleProperty;
class Graph;

/// The class of every value among k classes of (nearly) equal population, numbered 0 to k-1 in
/// ascending order of value; equal values share a class, values not a number come last as one
/// value. What DoubleProperty::uniformQuantification gives each element, for callers that need
/// the classes of one side without a copy of the whole property. k = 0 leaves the values as
/// they are. Time O(N + k), and less than a sort of the values.
std::vector<double> uniformQuantificationClasses(const std::vector<double> &values, unsigned int k);
/// The same classes as whole numbers with the least and the greatest of them (0 and 0 when there
/// is none), for a caller that looks them up in a table of at most k entries (k = 0 counts as
/// one class).
struct ClassNumbers {
  std::vector<unsigned int> of;
  unsigned int least = 0, greatest = 0;
};
ClassNumbers uniformQuantificationClassNumbers(const std::vector<double> &values, unsigned int k);

/// One side of a graph read in one walk: its nodes (edges) in the graph's order (that of
/// getAllNodes, getAllEdges), with their values in a measure.
template <class Element> struct MeasuredSide {
  std::vector<Element> elements;
  std::vector<double> values;
};
MeasuredSide<node> measuredNodes(const Graph *graph, const DoubleProperty &measure);
MeasuredSide<edge> measuredEdges(const Graph *graph, const DoubleProperty &measure);

/// The least and the greatest of the values as std::min and std::max find them in that order
/// (so a leading value not a number stays both), 0 and 0 when there is none.
void valueRange(const std::vector<double> &values, double &minimum, double &maximum);

/// Maps every element of one side of a mapping plug-in, in order: write(element, valueOf(x)).
/// Linear, x is the element's value and setRange gets the values' range (valueRange);
/// quantified in classes (uniformQuantificationClassNumbers), x is the element's class and
/// setRange gets the least and greatest class, and each class's result is worked out once.
/// setRange is called once, before any valueOf.
template <class Element, class SetRange, class ValueOf, class Write>
void mapMeasuredSide(const MeasuredSide<Element> &side, bool linear, unsigned int classCount, SetRange setRange,
                     ValueOf valueOf, Write write) {
  const std::vector<Element> &elements = side.elements;
  const std::vector<double> &values = side.values;
  if (linear) {
    double minimum, maximum;
    valueRange(values, minimum, maximum);
    setRange(minimum, maximum);
    for (size_t i = 0; i < elements.size(); ++i)
      write(elements[i], valueOf(values[i]));
    return;
  }
  const ClassNumbers classes = uniformQuantificationClassNumbers(values, classCount);
  setRange(classes.least, classes.greatest);
  std::vector<decltype(valueOf(0.0))> ofClass(classes.greatest + 1);
  for (unsigned int c = classes.least; c <= classes.greatest; ++c)
    ofClass[c] = valueOf(c);
  for (size_t i = 0; i < elements.size(); ++i)
    write(elements[i], ofClass[classes.of[i]]);
}

} // namespace obx
#endif
