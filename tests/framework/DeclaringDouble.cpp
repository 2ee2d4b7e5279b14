// "Test Declarations": a measure that declares parameters and dependencies and does nothing else.
// Its parameters are those of the size mapping "Metric Mapping", its help texts the shapes the
// plug-ins use (type only; type and default; type, values and default).
#include <typeinfo>

#include <ombrix/ombrix.h>

#include "DeclaringDouble.h"

// Index 0 is for "property", 1 for "width" and 2 for "type". The header declares the array with
// three elements.
const char *declaringHelp[] = {
    // property
    "<table><tr><td><table CELLSPACING=1 bgcolor=\"#EEEEEE\"><tr><td><b>type</b></td><td><FONT "
    "COLOR=\"red\">PropertyInterface*</td></tr></table></td><td>Specify the property that will be used to "
    "partition the graph</td></tr></table>",
    // width
    "<table><tr><td><table CELLSPACING=1 bgcolor=\"#EEEEEE\"><tr><td><b>type</b></td><td><FONT "
    "COLOR=\"red\">int</td></tr><tr><td><b>default</b></td><td><FONT COLOR=\"red\">10</td></tr></table></"
    "td><td>This parameter defines the grid's node width.</td></tr></table>",
    // type
    "<table><tr><td><table CELLSPACING=1 bgcolor=\"#EEEEEE\"><tr><td><b>type</b></td><td><FONT "
    "COLOR=\"red\">int</td></tr><tr><td><b>values</b></td><td><FONT COLOR=\"red\">{0,1,2}</td></"
    "tr><tr><td><b>default</b></td><td><FONT COLOR=\"red\">0</td></tr></table></td><td>This parameter "
    "defines the navigation direction. Following values are corrects :<ul><li>0: follow ouput edges "
    "(directed);</li><li>1: follow input edges (reverse-directed);</li><li>2: all edges "
    "(undirected).</li></ul></td></tr></table>",
};

class DeclaringDouble : public obx::DoubleAlgorithm {
public:
  // Declares nine parameters in this order. The help is a shared text, nullptr or an empty string,
  // depending on the parameter.
  explicit DeclaringDouble(const obx::PropertyContext &context) : obx::DoubleAlgorithm(context) {
    // The default of a property parameter is the name of a graph property.
    parameters.add<obx::PropertyInterface *>("property", declaringHelp[0], "viewMetric");
    parameters.add<bool>("input", nullptr, "true");
    parameters.add<int>("width", declaringHelp[1], "10");
    parameters.add<bool>("height", nullptr, "true");
    parameters.add<bool>("depth", nullptr, "false");
    parameters.add<float>("min size", "", "1");
    parameters.add<float>("max size", "", "10");
    parameters.add<int>("type", declaringHelp[2], "0");
    // A StringCollection default lists its choices separated by semicolons, with a trailing one.
    parameters.add<obx::StringCollection>("node/edge", nullptr, "nodes;edges;");
    // This dependency's type name comes from typeid at run time; the next two give the name as a
    // literal string.
    addDependency(typeid(obx::DoubleAlgorithm).name(), "Connected Component");
    addDependency("N3obx15LayoutAlgorithmE", "Hierarchical Tree (R-T Extended)");
    // Declared a second time; addDependency keeps duplicates, so the instance lists three
    // dependencies.
    addDependency("N3obx15LayoutAlgorithmE", "Hierarchical Tree (R-T Extended)");
  }
};

DOUBLEPLUGIN(DeclaringDouble, "Test Declarations", "tests", "01/01/2024", "Declares", "1", "1")

std::list<std::pair<std::string, std::string>> declaringInstanceDependencies() {
  // An instance made outside the registry, so its dependency list is exactly what the constructor
  // built.
  obx::PropertyContext empty;
  DeclaringDouble instance(empty);
  return instance.getDependencies();
}
