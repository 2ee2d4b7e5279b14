#ifndef OBX_LAYOUTPARAMETERS_H
#define OBX_LAYOUTPARAMETERS_H
#include <string>

#include <ombrix/WithParameter.h>

namespace obx {
class IntegerProperty;
class LayoutProperty;
class SizeProperty;
class StringCollection;

/// The parameters that several layouts share, declared once here: the layout plug-ins and the
/// metabolic drawing declare and read them through these constants, and a caller that runs a
/// layout by name can fill a parameter set under the same names.
namespace layoutParameters {

/// The node sizes: a size property, the graph's "viewSize" by default.
constexpr ParameterDescriptor<SizeProperty> nodeSize{
    "nodeSize", "viewSize",
    ParameterHelp("Size", "This parameter defines the property used for node's sizes.")
        .values("An existing size property")};

/// The orientation of the tree layouts, "vertical" first. A run without an entry draws vertically,
/// yet the help has always said "horizontal"; the Reingold-Tilford layout runs horizontally.
constexpr ParameterDescriptor<StringCollection> orientation{
    "orientation", "vertical;horizontal;",
    ParameterHelp("String Collection", "This parameter enables to choose the orientation of the drawing")
        .defaultRowText("horizontal")};

/// The orientation of the hierarchical drawings, "horizontal" first.
constexpr ParameterDescriptor<StringCollection> hierarchyOrientation{
    "orientation", "horizontal;vertical;",
    ParameterHelp("String Collection", "This parameter enables to choose the orientation of the drawing")};

/// The least space between two layers.
constexpr ParameterDescriptor<float> layerSpacing{
    "layer spacing", "64.",
    ParameterHelp("float", "This parameter enables to set up the minimum space between two layers in the drawing")};

/// The least space between two nodes of one layer.
constexpr ParameterDescriptor<float> nodeSpacing{
    "node spacing", "18.",
    ParameterHelp("float", "This parameter enables to set up the minimum space between two nodes in the same layer")};

/// The tidy tree layout's edge lengths ("Hierarchical Tree (R-T Extended)"): an integer property,
/// none by default (every length 1).
constexpr ParameterDescriptor<IntegerProperty> edgeLength("edgeLength");

/// Whether the tidy tree layout places each child as many levels below its parent as its edge
/// length.
constexpr ParameterDescriptor<bool> useEdgeLength{
    "use length", "false",
    ParameterHelp("bool", "This parameter enables to place each child as many levels below its parent as the length "
                          "that edgeLength gives its edge")};

/// The positions that "Connected Component Packing" packs, the graph's "viewLayout" by default.
constexpr ParameterDescriptor<LayoutProperty> packedCoordinates{
    "coordinates", "viewLayout",
    ParameterHelp("LayoutProperty", "Choose the input coordinates of nodes and edges")
        .values("Any layout property")
        .capitalisedLabels()};

/// Checks a spacing (or a ratio) that a drawing lines up `places` times along one axis: it must be
/// a finite number, and `places` copies of it (as a size, whatever its sign) must take at most half
/// the float range, the other half being left to the nodes' own sizes; beyond that no finite
/// drawing exists. Answers false with the refusal in error, which names the parameter and quotes
/// the value: "\"<name>\" must be a finite number, got nan", or "\"<name>\" is too large for a
/// finite drawing of this graph, got 3e+38".
bool checkSpacing(const char *name, float value, double places, std::string &error);

/// checkSpacing for the "layer spacing" and then the "node spacing" of the set (their declared
/// defaults without an entry), both lined up `places` times; a refusal starts with "<layout>: ".
bool checkLayerAndNodeSpacing(const char *layout, const DataSet *set, double places, std::string &error);

} // namespace layoutParameters
} // namespace obx
#endif
