// "Connected Componnent Packing": moves each connected component of an existing drawing as a
// whole so that the components' bounding boxes form one compact, near-square block. Inside a
// component every node and bend moves by the same vector. The components come from "Connected
// Component" and "Equal Value" run on a working clone ("workingGraph", removed before the run
// returns); their boxes (computed with the sizes and rotations) are packed by the rectangle
// packing engine, the block starting at (-8, -8).
// Time: O(n + m) plus the packing, whose first phase costs about k^5 for the k components it
// places exhaustively (k follows from "complexity").
// Parameters: "coordinates" (layout; default "viewLayout"), "size" (sizes; default "viewSize"),
// "rotation" (degrees about z; default "viewRotation"), "complexity" ("auto", "n5", "n4logn",
// "n4", "n3logn", "n3", "n2logn", "n2", "nlogn" or "n"; default "auto", which picks by the
// number of components; "none" counts as "auto"; an unknown name packs every box in rows and
// columns). A stop or cancel while the engine places boxes leaves every component in place;
// the run answers true either way.
#include <string>
#include <typeinfo>
#include <vector>

#include <ombrix/Clustering.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/DrawingTools.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/Rectangle.h>
#include <ombrix/Reflect.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringCollection.h>

#include "rectanglePackingFonctions.h"

using namespace obx;

namespace {
const char *paramHelp[] = {
    // coordinates
    "<table><tr><td><table CELLSPACING=1 bgcolor=\"#EEEEEE\"><tr><td><b>Type</b></td><td><FONT "
    "COLOR=\"red\">LayoutProperty</td></tr><tr><td><b>Values</b></td><td><FONT COLOR=\"red\">Any layout "
    "property</td></tr><tr><td><b>Default</b></td><td><FONT COLOR=\"red\">viewLayout</td></tr></table></td><td>Choose "
    "the input coordinates of nodes and edges</td></tr></table>",
    // size
    "<table><tr><td><table CELLSPACING=1 bgcolor=\"#EEEEEE\"><tr><td><b>Type</b></td><td><FONT "
    "COLOR=\"red\">SizeProperty</td></tr><tr><td><b>Values</b></td><td><FONT COLOR=\"red\">Any size "
    "property</td></tr><tr><td><b>Default</b></td><td><FONT COLOR=\"red\">viewSize</td></tr></table></td><td>Choose "
    "the input size of nodes</td></tr></table>",
    // rotation
    "<table><tr><td><table CELLSPACING=1 bgcolor=\"#EEEEEE\"><tr><td><b>Type</b></td><td><FONT "
    "COLOR=\"red\">DoubleProperty</td></tr><tr><td><b>Values</b></td><td><FONT COLOR=\"red\">Any double property used "
    "for rotation of nodes on z-axis</td></tr><tr><td><b>Default</b></td><td><FONT "
    "COLOR=\"red\">viewRotation</td></tr></table></td><td>Choose the input rotation of nodes on "
    "z-axis</td></tr></table>",
    // complexity
    "<table><tr><td><table CELLSPACING=1 bgcolor=\"#EEEEEE\"><tr><td><b>Type</b></td><td><FONT "
    "COLOR=\"red\">StringCollection</td></tr><tr><td><b>Default</b></td><td><FONT "
    "COLOR=\"red\">auto</td></tr></table></td><td>Choose the complexity of the algorithm.<br> n is the number of "
    "connected components in the graph</td></tr></table>",
};
const char *complexityChoices = "auto;n5;n4logn;n4;n3logn;n3;n2logn;n2;nlogn;n;";
/// Every box moves by this before packing; the packed block therefore starts at minus this.
const float boxShift = 8;
} // namespace

class ConnectedComponnentPacking : public LayoutAlgorithm {
public:
  explicit ConnectedComponnentPacking(const PropertyContext &context)
      : LayoutAlgorithm(context), workingGraph(nullptr) {
    addParameter<LayoutProperty>("coordinates", paramHelp[0], "viewLayout");
    addParameter<SizeProperty>("size", paramHelp[1], "viewSize");
    addParameter<DoubleProperty>("rotation", paramHelp[2], "viewRotation");
    addParameter<StringCollection>("complexity", paramHelp[3], complexityChoices);
    addDependency(typeid(DoubleAlgorithm).name(), "Connected Component");
    addDependency(typeid(Clustering).name(), "Equal Value");
  }
  ~ConnectedComponnentPacking() override {}

  /// Accepts every graph whose default properties, where they are used, are of the right kind.
  bool check(std::string &errorText) override {
    if (graph == nullptr || result == nullptr) {
      errorText = "Connected Componnent Packing: no graph or no result property";
      return false;
    }
    LayoutProperty *coordinates = nullptr;
    SizeProperty *sizes = nullptr;
    DoubleProperty *rotations = nullptr;
    readParameters(coordinates, sizes, rotations);
    return defaultOfKind<LayoutProperty>(coordinates, "viewLayout", "layout", errorText) &&
           defaultOfKind<SizeProperty>(sizes, "viewSize", "size", errorText) &&
           defaultOfKind<DoubleProperty>(rotations, "viewRotation", "double", errorText);
  }

  bool run() override {
    std::string complexity = "auto";
    workingGraph = newCloneSubGraph(graph, "workingGraph");
    LayoutProperty *coordinates = nullptr;
    SizeProperty *sizes = nullptr;
    DoubleProperty *rotations = nullptr;
    readParameters(coordinates, sizes, rotations);
    StringCollection choice;
    if (dataSet != nullptr && dataSet->get("complexity", choice))
      complexity = choice.getCurrentString();
    if (coordinates == nullptr)
      coordinates = workingGraph->getProperty<LayoutProperty>("viewLayout");
    if (sizes == nullptr)
      sizes = workingGraph->getProperty<SizeProperty>("viewSize");
    if (rotations == nullptr)
      rotations = workingGraph->getProperty<DoubleProperty>("viewRotation");
    if (complexity == "none")
      complexity = "auto";

    // Components: one direct sub-graph of the clone each, in the order of their numbers.
    {
      DoubleProperty components(workingGraph);
      std::string ignored;
      workingGraph->computeProperty("Connected Component", &components, ignored);
      DataSet clusteringParameters;
      clusteringParameters.set("Property", &components);
      clusterizeGraph(workingGraph, ignored, &clusteringParameters, "Equal Value");
    }
    std::vector<Graph *> componentGraphs;
    Graph *sg;
    forEach(sg, workingGraph->getDirectSubGraphs()) componentGraphs.push_back(sg);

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
  /// The properties the parameter set names, of the right kind; null for any other.
  void readParameters(LayoutProperty *&coordinates, SizeProperty *&sizes, DoubleProperty *&rotations) const {
    if (dataSet == nullptr)
      return;
    PropertyInterface *p = nullptr;
    if (dataSet->get("coordinates", p))
      coordinates = dynamic_cast<LayoutProperty *>(p);
    p = nullptr;
    if (dataSet->get("size", p))
      sizes = dynamic_cast<SizeProperty *>(p);
    p = nullptr;
    if (dataSet->get("rotation", p))
      rotations = dynamic_cast<DoubleProperty *>(p);
  }

  /// When no parameter gave the property, the graph's property of that name must be of kind T
  /// (or absent: it is then made).
  template <class T>
  bool defaultOfKind(T *given, const char *name, const char *kind, std::string &errorText) const {
    if (given != nullptr || !graph->hasProperty(name) || dynamic_cast<T *>(graph->getProperty(name)) != nullptr)
      return true;
    errorText = std::string("Connected Componnent Packing: the property \"") + name + "\" is not a " + kind +
                " property";
    return false;
  }
};

LAYOUTPLUGINOFGROUP(ConnectedComponnentPacking, "Connected Componnent Packing", "Dravon team", "26/05/05", "beta", "1",
                    "0", "Misc")
