// One declaration per parameter: the help text in the shared shape, and the typed read that falls
// back on the declared default (or a descriptor's run default) for an absent, null or wrongly typed
// entry.
#include <gtest/gtest.h>

#include <memory>

#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringCollection.h>
#include <ombrix/WithParameter.h>

using namespace obx;

namespace {
struct Declaring : WithParameter {
  Declaring() {
    declare<int>("direction", "0",
                 ParameterHelp("int", "This parameter defines the navigation direction.").values("{0,1,2}"));
    declare<float>("layer spacing", "64.", ParameterHelp("float", "Space between layers."));
    declare<StringCollection>("orientation", "vertical;horizontal;",
                              ParameterHelp("String Collection", "Orientation.").defaultRowText("horizontal"));
    declare<SizeProperty>("nodeSize", "viewSize", ParameterHelp("Size", "Sizes.").withoutDefaultRow());
    declare<bool>("flag", "true", ParameterHelp("bool", "A flag.").capitalisedLabels());
    declare<DoubleProperty>("metric", "viewMetric");
  }
};
} // namespace

TEST(ParameterDeclaration, HelpTextHasTheSharedShape) {
  Declaring d;
  const StructDef def = d.getParameters();
  EXPECT_EQ(def.getHelp("direction"),
            "<table><tr><td><table CELLSPACING=1 bgcolor=\"#EEEEEE\"><tr><td><b>type</b></td><td><FONT "
            "COLOR=\"red\">int</td></tr><tr><td><b>values</b></td><td><FONT COLOR=\"red\">{0,1,2}</td></tr><tr><td><b>"
            "default</b></td><td><FONT COLOR=\"red\">0</td></tr></table></td><td>This parameter defines the "
            "navigation direction.</td></tr></table>");
  EXPECT_NE(def.getHelp("orientation").find("<b>default</b></td><td><FONT COLOR=\"red\">horizontal<"), std::string::npos);
  EXPECT_EQ(def.getHelp("nodeSize").find("default"), std::string::npos);
  EXPECT_NE(def.getHelp("flag").find("<b>Default</b>"), std::string::npos);
  EXPECT_EQ(def.getDefValue("orientation"), "vertical;horizontal;");
  EXPECT_FALSE(def.hasHelp("metric"));
}

TEST(ParameterDeclaration, TypedReadFallsBackOnTheDeclaredDefault) {
  Declaring d;
  std::unique_ptr<Graph> g(newGraph());
  DataSet set;
  EXPECT_EQ(d.parameter<int>(nullptr, "direction"), 0);
  EXPECT_FLOAT_EQ(d.parameter<float>(nullptr, "layer spacing"), 64.f);
  EXPECT_EQ(d.parameter<StringCollection>(nullptr, "orientation").getCurrentString(), "vertical");
  EXPECT_TRUE(d.parameter<bool>(&set, "flag"));

  set.set("direction", 2);
  set.set("layer spacing", std::string("wrong type"));
  set.set("flag", false);
  EXPECT_EQ(d.parameter<int>(&set, "direction"), 2);
  EXPECT_FLOAT_EQ(d.parameter<float>(&set, "layer spacing"), 64.f);
  EXPECT_FALSE(d.parameter<bool>(&set, "flag"));

  // Property parameters: the default names a property of the graph, made when absent.
  EXPECT_EQ(d.parameter<SizeProperty *>(&set, "nodeSize"), nullptr);
  SizeProperty *sizes = d.parameter<SizeProperty *>(&set, "nodeSize", g.get());
  ASSERT_NE(sizes, nullptr);
  EXPECT_EQ(sizes, g->getProperty<SizeProperty>("viewSize"));
  set.set("nodeSize", static_cast<SizeProperty *>(nullptr)); // a null entry counts as absent
  EXPECT_EQ(d.parameter<SizeProperty *>(&set, "nodeSize", g.get()), sizes);
  SizeProperty *other = g->getProperty<SizeProperty>("other");
  set.set("nodeSize", other);
  EXPECT_EQ(d.parameter<SizeProperty *>(&set, "nodeSize", g.get()), other);
  // A property of the default's name but another class gives none.
  g->getProperty<IntegerProperty>("viewMetric");
  EXPECT_EQ(d.parameter<DoubleProperty *>(&set, "metric", g.get()), nullptr);
  // An undeclared parameter without an entry reads as the zero value.
  EXPECT_EQ(d.parameter<int>(&set, "undeclared"), 0);
}

namespace {
// Constant descriptors, as plug-ins write them: they must be usable while plug-ins register before
// main, hence constexpr.
constexpr ParameterDescriptor<bool> startsFresh =
    ParameterDescriptor<bool>{"initialisation", "true", ParameterHelp("Boolean", "Fresh start.").withoutDefaultRow()}
        .runningWith("false");
constexpr ParameterDescriptor<StringCollection> turned =
    ParameterDescriptor<StringCollection>{"orientation", "vertical;horizontal;",
                                          ParameterHelp("String Collection", "Orientation.").defaultRowText("horizontal")}
        .runningWith("horizontal");
constexpr ParameterDescriptor<std::string> file =
    ParameterDescriptor<std::string>{"filename", "model.xml", ParameterHelp("pathname", "File.").withoutDefaultRow()}
        .runningWith("");
constexpr ParameterDescriptor<SizeProperty> sizesByRun =
    ParameterDescriptor<SizeProperty>{"input", nullptr, ParameterHelp("SizeProperty", "Sizes.")}.runningWith("viewSize");
constexpr ParameterDescriptor<int, unsigned int> count{"nodes", "5", ParameterHelp("int", "Nodes.")};
constexpr ParameterDescriptor<float> spacing("spacing", "2");

struct Described : WithParameter {
  Described() {
    declare(startsFresh);
    declare(turned);
    declare(file);
    declare(sizesByRun);
    declare(count);
    declare(spacing);
    declare(turned.withHelpType("Orientation"));
  }
};
} // namespace

TEST(ParameterDeclaration, DescriptorDeclaresAsByNameAndReadsEntryElseRunDefault) {
  Described d;
  Declaring byName;
  const StructDef def = d.getParameters();
  // The declaration is the one the by-name form makes; the run default stays out of it.
  EXPECT_EQ(def.getDefValue("orientation"), "vertical;horizontal;");
  EXPECT_EQ(def.getHelp("orientation"), byName.getParameters().getHelp("orientation"));
  EXPECT_EQ(def.getDefValue("initialisation"), "true");
  EXPECT_EQ(def.getDefValue("filename"), "model.xml");
  EXPECT_FALSE(def.hasDefValue("input"));
  EXPECT_FALSE(def.hasHelp("spacing"));
  EXPECT_NE(turned.withHelpType("Orientation").help.html("x").find(">Orientation<"), std::string::npos);

  std::unique_ptr<Graph> g(newGraph());
  // Without an entry: the run default where there is one, else the declared default.
  EXPECT_FALSE(d.parameter(nullptr, startsFresh));
  const StringCollection orientation = d.parameter(nullptr, turned);
  EXPECT_EQ(orientation.getCurrentString(), "horizontal");
  EXPECT_EQ(orientation.size(), 2u); // the declared choices, the run default current
  EXPECT_EQ(d.parameter(nullptr, file), "");
  EXPECT_EQ(d.parameter(nullptr, sizesByRun), nullptr); // a property needs a graph
  EXPECT_EQ(d.parameter(nullptr, sizesByRun, g.get()), g->getProperty<SizeProperty>("viewSize"));
  EXPECT_EQ(d.parameter(nullptr, count), 5u);
  EXPECT_FLOAT_EQ(d.parameter(nullptr, spacing), 2.f);
  EXPECT_FLOAT_EQ(d.parameterOr(nullptr, spacing, 7.f), 7.f);

  // With entries: the entry; one of another type counts as absent.
  DataSet set;
  set.set("initialisation", true);
  StringCollection vertical("vertical;horizontal;");
  set.set("orientation", vertical);
  set.set("filename", 3);
  SizeProperty *given = g->getProperty<SizeProperty>("given");
  set.set("input", static_cast<PropertyInterface *>(given));
  set.set("nodes", 9u);
  set.set("spacing", 4.f);
  EXPECT_TRUE(d.parameter(&set, startsFresh));
  EXPECT_EQ(d.parameter(&set, turned).getCurrentString(), "vertical");
  EXPECT_EQ(d.parameter(&set, file), "");
  EXPECT_EQ(d.parameter(&set, sizesByRun, g.get()), given);
  EXPECT_EQ(d.parameter(&set, count), 9u);
  set.set("nodes", 11); // declared int: an int entry reads as well
  EXPECT_EQ(d.parameter(&set, count), 11u);
  EXPECT_FLOAT_EQ(d.parameterOr(&set, spacing, 7.f), 4.f);
}
