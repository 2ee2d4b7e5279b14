// "Scatter Plot": places every node on an integer grid from the values of one, two or three
// double measures, each value divided by its own step and truncated toward zero. With one
// measure the nodes of one x cell are stacked downwards, one row each in node order, and the
// height of the tallest stack minus one goes back to the caller as "histoMax". Every node gets
// the unit size and, with "shapeConversion", the shape 1. Time O(n log n + m).
// A measure value that is not finite gives the cell 0 (and one line on the standard error stream
// naming the node); a quotient beyond the int range is clamped to it.
#include <cmath>
#include <iostream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <ombrix/DataSetKeys.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/Reflect.h>
#include <ombrix/SizeProperty.h>

using namespace obx;

namespace {
namespace scatterPlot {
constexpr ParameterHelp metricHelp(const char *sentence) {
  return ParameterHelp("Metric", sentence).values("An existing metric property");
}
constexpr ParameterHelp stepHelp(const char *sentence) {
  return ParameterHelp("double", sentence).values("]0; +infinite[").defaultRowText("1");
}
constexpr ParameterDescriptor<DoubleProperty> metrics[3] = {
    {"usedMetric1", "viewMetric",
     metricHelp("This parameter defines the first metric used to compute the scatter plot.")},
    {"usedMetric2", "viewMetric",
     metricHelp("This parameter defines the second metric used to compute the scatter plot.")},
    {"usedMetric3", "viewMetric",
     metricHelp("This parameter defines the third metric used to compute the scatter plot.")}};
constexpr ParameterDescriptor<double> steps[3] = {
    {"discretizationStep1", "1.0",
     stepHelp("This parameter defines the discretization step used for discretization of the first metric of the "
              "scatter plot")},
    {"discretizationStep2", "1.0",
     stepHelp("This parameter defines the discretization step used for discretization of the second metric of the "
              "scatter plot")},
    {"discretizationStep3", "1.0",
     stepHelp("This parameter defines the discretization step used for discretization of the third metric of the "
              "scatter plot")}};
constexpr ParameterDescriptor<int> metricCount{
    "nMetrics", "3",
    ParameterHelp("int", "This parameter defines the number of metrics used to compute the scatter plot.")
        .values("[1; 3]")};
constexpr ParameterDescriptor<bool> shapeConversion{
    "shapeConversion", "true",
    ParameterHelp("bool", "This parameter enables the shape conversion of the scatterplot so that the final graph is "
                          "only composed of cubes.")
        .values("[true, false]")};
} // namespace scatterPlot

/// The cell of a measure value: the value (in single precision where it fits) divided by the
/// step, truncated toward zero, clamped to the int range; 0 for a value that is not finite.
int cellOf(double value, double step) {
  if (!std::isfinite(value))
    return 0;
  const double v = std::fabs(value) <= std::numeric_limits<float>::max() ? static_cast<double>(static_cast<float>(value))
                                                                          : value;
  const double q = std::trunc(v / step);
  if (!(q < 2147483647.0))
    return std::numeric_limits<int>::max();
  if (!(q > -2147483648.0))
    return std::numeric_limits<int>::min();
  return static_cast<int>(q);
}
} // namespace

class ScatterPlot : public LayoutAlgorithm {
public:
  explicit ScatterPlot(const PropertyContext &context) : LayoutAlgorithm(context) {
    for (const ParameterDescriptor<DoubleProperty> &metric : scatterPlot::metrics)
      declare(metric);
    for (const ParameterDescriptor<double> &step : scatterPlot::steps)
      declare(step);
    declare(scatterPlot::metricCount);
    declare(scatterPlot::shapeConversion);
  }
  ~ScatterPlot() override {}

  bool check(std::string &errorText) override {
    nMetrics = parameter(dataSet, scatterPlot::metricCount);
    if (nMetrics < 1 || nMetrics > 3) {
      errorText = "Invalid number of metric";
      return false;
    }
    for (int i = 0; i < 3; ++i) {
      steps[i] = parameter(dataSet, scatterPlot::steps[i]);
      if (!(steps[i] > 0)) {
        errorText = "Invalid discretization step (must be in the interval : ]0; +infinite[)";
        return false;
      }
      metrics[i] = parameter(dataSet, scatterPlot::metrics[i], graph);
      if (metrics[i] == nullptr) {
        // The graph's "viewMetric" is of another kind.
        errorText = "Scatter Plot: the property \"viewMetric\" is not a double property";
        return false;
      }
    }
    shapeConversion = parameter(dataSet, scatterPlot::shapeConversion);
    return true;
  }

  bool run() override {
    graph->getLocalProperty<SizeProperty>("viewSize")->setAllNodeValue(Size(1, 1, 1));
    if (shapeConversion)
      graph->getLocalProperty<IntegerProperty>("viewShape")->setAllNodeValue(1);
    std::map<int, int> stackHeights;
    int histoMax = 0;
    node n;
    forEach(n, graph->getAllNodes()) {
      int cells[3] = {0, 0, 0};
      bool finite = true;
      for (int i = 0; i < nMetrics; ++i) {
        const double value = metrics[i]->getNodeValue(n);
        finite = finite && std::isfinite(value);
        cells[i] = cellOf(value, steps[i]);
      }
      if (!finite)
        std::cerr << "Scatter Plot: node " << n.id << " has a measure value that is not finite; it goes to cell 0"
                  << std::endl;
      if (nMetrics == 1) {
        int &height = stackHeights[cells[0]];
        cells[1] = height;
        if (height > histoMax)
          histoMax = height;
        ++height;
      }
      result->setNodeValue(n, Coord(static_cast<float>(cells[0]), -static_cast<float>(cells[1]),
                                    static_cast<float>(cells[2])));
    }
    result->setAllEdgeValue(std::vector<Coord>());
    if (dataSet != nullptr)
      dataSet->set(dataSetKeys::histoMax, histoMax);
    return true;
  }

  /// Nothing to forget between runs.
  void reset() {}

private:
  int nMetrics = 3;
  bool shapeConversion = true;
  double steps[3] = {1.0, 1.0, 1.0};
  DoubleProperty *metrics[3] = {nullptr, nullptr, nullptr};
};

LAYOUTPLUGINOFGROUP(ScatterPlot, "Scatter Plot", "", "25/07/2005", "Alpha", "0", "1", "Misc")
