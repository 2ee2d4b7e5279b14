// "Connected Componnent Packing": moves each connected component of an existing drawing as a
// whole so that the components' bounding boxes form one compact, near-square block. Inside a
// component every node and bend moves by the same vector. The components come from "Connected
// Component" and "Equal Value" run on a working clone ("workingGraph", removed before the run
// returns); their boxes (computed with the sizes and rotations) are packed by the rectangle
// packing engine, the block starting at (-8, -8).
// Time: O(n + m) plus the packing, whose first phase costs about k^5 for the k components it
// places exhaustively (k follows from "complexity").
// Parameters (declared with their defaults in the constructor): "coordinates" (layout), "size"
// (sizes), "rotation" (degrees about z), "complexity" (one of the choices; "auto" picks by the
// number of components; "none" counts as "auto"; an unknown name packs every box in rows and
// columns). A stop or cancel while the engine places boxes leaves every component in place;
// the run answers true either way.
#include <string>
#include <typeinfo>
#include <vector>

#include <ombrix/Clustering.h>
#include <ombrix/ComponentSubGraphs.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/DrawingTools.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/LayoutParameters.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/Rectangle.h>
#include <ombrix/Reflect.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringCollection.h>

#include "rectanglePackingFunctions.h"

using namespace obx;

namespace {
namespace packing {
constexpr ParameterDescriptor<SizeProperty> sizes{
    "size", "viewSize",
    ParameterHelp("SizeProperty", "Choose the input size of nodes").values("Any size property").capitalisedLabels()};
constexpr ParameterDescriptor<DoubleProperty> rotations{
    "rotation", "viewRotation",
    ParameterHelp("DoubleProperty", "Choose the input rotation of nodes on z-axis")
        .values("Any double property used for rotation of nodes on z-axis")
        .capitalisedLabels()};
constexpr ParameterDescriptor<StringCollection> complexity{
    "complexity", "auto;n5;n4logn;n4;n3logn;n3;n2logn;n2;nlogn;n;",
    ParameterHelp("StringCollection",
                  "Choose the complexity of the algorithm.<br> n is the number of connected components in the graph")
        .capitalisedLabels()};
} // namespace packing
/// Every box moves by this before packing; the packed block therefore starts at minus this.
const float boxShift = 8;
} // namespace

class ConnectedComponentPacking : public LayoutAlgorithm {
public:
  explicit ConnectedComponentPacking(const PropertyContext &context)
      : LayoutAlgorithm(context), workingGraph(nullptr) {
    declare(layoutParameters::packedCoordinates);
    declare(packing::sizes);
    declare(packing::rotations);
    declare(packing::complexity);
    addDependency(typeid(DoubleAlgorithm).name(), "Connected Component");
    addDependency(typeid(Clustering).name(), "Equal Value");
  }
  ~ConnectedComponentPacking() override {}

  /// Accepts every graph whose default properties, where they are used, are of the right kind.
  bool check(std::string &errorText) override {
    if (graph == nullptr || result == nullptr) {
      errorText = "Connected Componnent Packing: no graph or no result property";
      return false;
    }
    return defaultOfKind(layoutParameters::packedCoordinates, "layout", errorText) &&
           defaultOfKind(packing::sizes, "size", errorText) && defaultOfKind(packing::rotations, "double", errorText);
  }

  bool run() override {
    workingGraph = newCloneSubGraph(graph, "workingGraph");
    // Without an entry (or given a property of another kind) each property is the one of the
    // declared default's name that the working clone sees.
    LayoutProperty *coordinates = parameter(dataSet, layoutParameters::packedCoordinates, workingGraph);
    SizeProperty *sizes = parameter(dataSet, packing::sizes, workingGraph);
    DoubleProperty *rotations = parameter(dataSet, packing::rotations, workingGraph);
    std::string complexity = parameter(dataSet, packing::complexity).getCurrentString();
    if (coordinates == nullptr || sizes == nullptr || rotations == nullptr) { // check refuses these
      graph->removeSubGraphTree(workingGraph);
      workingGraph = nullptr;
      return false;
    }
    if (complexity == "none")
      complexity = "auto";

    // Components: one direct sub-graph of the clone each, in the order of their numbers.
    const std::vector<Graph *> componentGraphs = componentSubGraphs(workingGraph);

    std::vector<Rectangle<float>> boxes;
    boxes.reserve(componentGraphs.size());
    for (Graph *component : componentGraphs) {
      const std::pair<Coord, Coord> box = computeBoundingBox(component, coordinates, sizes, rotations);
      boxes.push_back(Rectangle<float>(box.second.getX() + boxShift, box.second.getY() + boxShift,
                                       box.first.getX() + boxShift, box.first.getY() + boxShift));
    }
    if (complexity == "auto")
      complexity = automaticPackingComplexity(boxes.size());
    const std::vector<Rectangle<float>> given = boxes;
    RectanglePackingLimitRectangles(boxes, complexity.c_str(), pluginProgress);

    if (coordinates != result) {
      node n;
      forEach(n, graph->getAllNodes()) {
        const Coord position = coordinates->getNodeValue(n);
        result->setNodeValue(n, position);
      }
      edge e;
      forEach(e, graph->getAllEdges()) {
        const std::vector<Coord> bends = coordinates->getEdgeValue(e);
        result->setEdgeValue(e, bends);
      }
    }
    for (size_t i = 0; i < componentGraphs.size() && i < boxes.size(); ++i) {
      const Coord move(boxes[i][0][0] - given[i][0][0], boxes[i][0][1] - given[i][0][1], 0);
      result->translate(move, componentGraphs[i]);
    }

    graph->removeSubGraphTree(workingGraph);
    workingGraph = nullptr;
    return true;
  }

  Graph *workingGraph;

private:
  /// When no entry gives the parameter, the graph's property of its default's name must be of
  /// kind T (or absent: it is then made).
  template <class T>
  bool defaultOfKind(const ParameterDescriptor<T> &given, const char *kind, std::string &errorText) const {
    if (parameter(dataSet, given) != nullptr) // read without a graph: the entry only
      return true;
    const std::string name = given.defaultText;
    if (!graph->hasProperty(name) || dynamic_cast<T *>(graph->getProperty(name)) != nullptr)
      return true;
    errorText = "Connected Componnent Packing: the property \"" + name + "\" is not a " + kind + " property";
    return false;
  }
};

LAYOUTPLUGINOFGROUP(ConnectedComponentPacking, "Connected Componnent Packing", "Dravon team", "26/05/05", "beta", "1",
                    "0", "Misc")
