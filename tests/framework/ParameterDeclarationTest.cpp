// One declaration per parameter: the help text in the shared shape, and the typed read that falls
// back on the declared default for an absent, null or wrongly typed entry.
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
