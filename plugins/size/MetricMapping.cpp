// "Metric Mapping" (size kind): maps a measure linearly onto [min size, max size], either for the
// nodes or for the edges: s = min size + (max size - min size) (v - minimum) / (maximum - minimum),
// the minimum and maximum taken over the graph's nodes (edges). For nodes each dimension whose flag
// is set gets s and the others keep the input size; for edges width and height get s and depth
// keeps the input's. The elements of the other kind get their input sizes unchanged. With the
// mapping type false the measure is first replaced by its uniform quantification into 300 classes
// (on a copy). Each element's input is read before its result is written, so "input" may be the
// result itself. A measure whose minimum equals its maximum, and a value that is not a finite
// number, give min size. Time O(n + m), O((n + m) log(n + m)) when quantified.
//
// Parameters (presets set by check, then the set's entries): "property" (the graph's
// "viewMetric"), "input" (the graph's "viewSize"), "width", "height", "depth" (true), "min size"
// (1), "max size" (10), "type" (true: linear, false: quantified), "node/edge" (true: nodes, false:
// edges). Refuses min size >= max size with "max size must be greater than min size", and a bound
// that is not finite or beyond a float's range with "min size must be a finite number a size can
// hold, not -1e+308" (the bound's name and value).
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/Quantification.h>
#include <ombrix/SizeProperty.h>

using namespace obx;

namespace {
const char *rangeErrorMsg = "max size must be greater than min size";
const unsigned int quantificationClasses = 300;
constexpr const char *dimensionHelp =
    "This value defines if this parameter will be computed or taken from the input sizes";
constexpr const char *typeHelp =
    "This value defines the type of mapping. Following values are valid :<ul><li>true : linear "
    "mapping</li><li>false: uniform quantification</li></ul>";
constexpr const char *nodeEdgeHelp =
    "If true the plug-in will compute node sizes else it will compute edge sizes :<ul><li>true "
    ": node size</li><li>false: edge size</li></ul>";

namespace sizeMapping {
// The measure and the input sizes have no declared default: a run takes the graph's own.
constexpr ParameterDescriptor<DoubleProperty> measure =
    ParameterDescriptor<DoubleProperty>{
        "property", nullptr,
        ParameterHelp("DoubleProperty", "This metric is used to affect scalar values to graph items.")}
        .runningWith("viewMetric");
constexpr ParameterDescriptor<SizeProperty> input =
    ParameterDescriptor<SizeProperty>{
        "input", nullptr,
        ParameterHelp("SizeProperty",
                      "This sizes is used to affect values to unselected dimensions (width, height, depth).")}
        .runningWith("viewSize");
constexpr ParameterDescriptor<bool> width{"width", "true",
                                          ParameterHelp("Boolean", dimensionHelp).values("true/false")};
constexpr ParameterDescriptor<bool> height{"height", "true",
                                           ParameterHelp("Boolean", dimensionHelp).values("true/false")};
constexpr ParameterDescriptor<bool> depth{"depth", "true",
                                          ParameterHelp("Boolean", dimensionHelp).values("true/false")};
constexpr ParameterDescriptor<double> minSize("min size", "1");
constexpr ParameterDescriptor<double> maxSize("max size", "10");
constexpr ParameterDescriptor<bool> linear{"type", "true", ParameterHelp("Boolean", typeHelp).values("true / false")};
constexpr ParameterDescriptor<bool> nodes{"node/edge", "true",
                                          ParameterHelp("Boolean", nodeEdgeHelp).values("true / false")};
} // namespace sizeMapping
} // namespace

class MetricMapping : public SizeAlgorithm {
public:
  explicit MetricMapping(const PropertyContext &context) : SizeAlgorithm(context) {
    declare(sizeMapping::measure);
    declare(sizeMapping::input);
    declare(sizeMapping::width);
    declare(sizeMapping::height);
    declare(sizeMapping::depth);
    declare(sizeMapping::minSize);
    declare(sizeMapping::maxSize);
    declare(sizeMapping::linear);
    declare(sizeMapping::nodes);
  }
  ~MetricMapping() override {}

  bool check(std::string &errorText) override {
    if (graph == nullptr)
      return false;
    width = parameter(dataSet, sizeMapping::width);
    height = parameter(dataSet, sizeMapping::height);
    depth = parameter(dataSet, sizeMapping::depth);
    minSize = parameter(dataSet, sizeMapping::minSize);
    maxSize = parameter(dataSet, sizeMapping::maxSize);
    linear = parameter(dataSet, sizeMapping::linear);
    nodes = parameter(dataSet, sizeMapping::nodes);
    // The bounds first: the property lookups below make the graph's "viewMetric" when it has
    // none, which a refused run must not leave behind.
    if (!(minSize < maxSize)) {
      errorText = rangeErrorMsg;
      return false;
    }
    // Sizes are floats: a bound a float cannot hold would give infinite sizes.
    for (const auto &bound : {std::make_pair(sizeMapping::minSize.name, minSize),
                              std::make_pair(sizeMapping::maxSize.name, maxSize)})
      if (!(std::fabs(bound.second) <= std::numeric_limits<float>::max())) {
        std::ostringstream text;
        text << bound.first << " must be a finite number a size can hold, not " << bound.second;
        errorText = text.str();
        return false;
      }
    metric = parameter(dataSet, sizeMapping::measure, graph);
    input = parameter(dataSet, sizeMapping::input, graph);
    if (metric == nullptr) {
      errorText = "The graph's \"viewMetric\" is not a DoubleProperty";
      return false;
    }
    if (input == nullptr) {
      errorText = "The graph's \"viewSize\" is not a SizeProperty";
      return false;
    }
    return true;
  }

  bool run() override {
    if (graph == nullptr || result == nullptr || metric == nullptr || input == nullptr)
      return false;
    if (nodes) {
      mapSide(measuredNodes(graph, *metric), [&](node n, float s) {
        Size size = input->getNodeValue(n);
        if (width)
          size.setW(s);
        if (height)
          size.setH(s);
        if (depth)
          size.setD(s);
        result->setNodeValue(n, size);
      });
      // The other side keeps its input sizes.
      graph->forEdgeBlocks([&](const edge *edges, const node *, const node *, unsigned int count) {
        for (unsigned int i = 0; i < count; ++i)
          result->setEdgeValue(edges[i], input->getEdgeValue(edges[i]));
      });
    } else {
      mapSide(measuredEdges(graph, *metric), [&](edge e, float s) {
        Size size = input->getEdgeValue(e);
        size.setW(s);
        size.setH(s);
        result->setEdgeValue(e, size);
      });
      graph->forNodesInBlocks([&](const node *nodes, unsigned int count) {
        for (unsigned int i = 0; i < count; ++i)
          result->setNodeValue(nodes[i], input->getNodeValue(nodes[i]));
      });
    }
    return true;
  }

private:
  /// Hands write every element of one side in the graph's order with its size: the mapped size
  /// of its value, or of its class when the mapping is quantified (only this side is quantified:
  /// the other is not mapped), from their minimum and maximum.
  template <class Element, class Write> void mapSide(const MeasuredSide<Element> &side, Write write) {
    mapMeasuredSide(
        side, linear, quantificationClasses, [this](double low, double high) { setRange(low, high); },
        [this](double x) { return mapped(x); }, write);
  }

  void setRange(double low, double high) {
    range = high - low;
    shift = low;
  }

  /// The size of one measure value; min size for a range of 0 and for what is not a finite number.
  float mapped(double value) const {
    if (range == 0)
      return static_cast<float>(minSize);
    const double s = minSize + (maxSize - minSize) * (value - shift) / range;
    return static_cast<float>(std::isfinite(s) ? s : minSize);
  }

  DoubleProperty *metric = nullptr;
  SizeProperty *input = nullptr;
  bool width = true, height = true, depth = true;
  bool linear = true;
  double minSize = 1.0, maxSize = 10.0;
  double range = 0, shift = 0;
  bool nodes = true;
};

SIZEPLUGIN(MetricMapping, "Metric Mapping", "Dravon team", "08/08/2003", "0", "1", "0")
