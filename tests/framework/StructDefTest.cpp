// Parameter declarations: type tags, first declaration wins, help texts and defaults kept as given.
#include <gtest/gtest.h>

#include "DeclaringDouble.h"
#include "FrameworkProbe.h"

using namespace obx;

namespace {
// Collects (name, type tag) pairs in declaration order; the iterator is allocated for the caller,
// who deletes it.
std::vector<std::pair<std::string, std::string>> fields(const StructDef &def) {
  std::vector<std::pair<std::string, std::string>> out;
  Iterator<std::pair<std::string, std::string>> *it = def.getField();
  while (it->hasNext())
    out.push_back(it->next());
  delete it;
  return out;
}
} // namespace

TEST(StructDef, NewDescriptionIsEmpty) {
  StructDef def;
  EXPECT_EQ(def.size(), 0u);
  EXPECT_TRUE(fields(def).empty());
  EXPECT_FALSE(def.hasHelp("x"));
  EXPECT_FALSE(def.hasDefValue("x"));
  def.add<int>(nullptr, "help", "1"); // a nameless declaration is ignored
  EXPECT_EQ(def.size(), 0u);
}

// The tags are kept as run-time type names, the same spelling a dependency kind has before the
// registry demangles it.
TEST(StructDef, TypeTagsOfTheDeclaredTypes) {
  StructDef def;
  def.add<SizeProperty>("a");
  def.add<DoubleProperty>("b");
  def.add<LayoutProperty>("c");
  def.add<BooleanProperty>("d");
  def.add<IntegerProperty>("e");
  def.add<StringCollection>("f");
  def.add<Color>("g");
  def.add<PropertyInterface *>("h");
  def.add<std::string>("i");
  def.add<bool>("j");
  def.add<double>("k");
  def.add<float>("l");
  def.add<int>("m");
  def.add<unsigned int>("n");
  EXPECT_EQ(fields(def), (std::vector<std::pair<std::string, std::string>>{
                             {"a", "N3obx12SizePropertyE"},
                             {"b", "N3obx14DoublePropertyE"},
                             {"c", "N3obx14LayoutPropertyE"},
                             {"d", "N3obx15BooleanPropertyE"},
                             {"e", "N3obx15IntegerPropertyE"},
                             {"f", "N3obx16StringCollectionE"},
                             {"g", "N3obx5ColorE"},
                             {"h", "PN3obx17PropertyInterfaceE"},
                             {"i", "Ss"},
                             {"j", "b"},
                             {"k", "d"},
                             {"l", "f"},
                             {"m", "i"},
                             {"n", "j"},
                         }));
}

// A later declaration under a name already taken is dropped entirely: its type, help and default
// neither replace nor fill in those of the first.
TEST(StructDef, FirstDeclarationWinsWhole) {
  StructDef def;
  def.add<int>("x");
  def.add<bool>("x", "help", "true");
  EXPECT_EQ(fields(def), (std::vector<std::pair<std::string, std::string>>{{"x", "i"}}));
  EXPECT_FALSE(def.hasHelp("x"));
  EXPECT_FALSE(def.hasDefValue("x"));

  // This holds even when both declarations have the same type and both give texts.
  def.add<float>("y", "first", "1.");
  def.add<float>("y", "second", "2.");
  EXPECT_EQ(def.getHelp("y"), "first");
  EXPECT_EQ(def.getDefValue("y"), "1.");
}

// Field names are compared exactly, so these are two fields, each keeping its own
// semicolon-separated default as given.
TEST(StructDef, NamesAreCaseSensitive) {
  StructDef def;
  def.add<StringCollection>("Orientation", nullptr, "vertical;horizontal;");
  def.add<StringCollection>("orientation", nullptr, "up to down;down to up;");
  EXPECT_EQ(def.size(), 2u);
  EXPECT_EQ(def.getDefValue("Orientation"), "vertical;horizontal;");
  EXPECT_EQ(def.getDefValue("orientation"), "up to down;down to up;");
}

// A null text means absent, while an empty string counts as given, so the has-checks tell the two
// apart.
TEST(StructDef, AbsentAndEmptyTextsDiffer) {
  StructDef def;
  def.add<bool>("Aspect Ratio");               // no help, no default
  def.add<float>("min size", "", "");          // empty help and default are kept
  def.add<float>("edgeLength", "the length");  // help, no default
  EXPECT_FALSE(def.hasHelp("Aspect Ratio"));
  EXPECT_FALSE(def.hasDefValue("Aspect Ratio"));
  EXPECT_TRUE(def.hasHelp("min size"));
  EXPECT_EQ(def.getHelp("min size"), "");
  EXPECT_TRUE(def.hasDefValue("min size"));
  EXPECT_TRUE(def.hasHelp("edgeLength"));
  EXPECT_FALSE(def.hasDefValue("edgeLength"));
}

// Copy construction and assignment each give a separate field list, so later additions on one side
// are not seen on the other.
TEST(StructDef, CopiesAreIndependent) {
  StructDef first;
  first.add<int>("a", "help a", "1");
  StructDef second(first);
  second.add<int>("b");
  first.add<int>("c");
  EXPECT_EQ(first.size(), 2u);
  EXPECT_FALSE(first.hasField("b"));
  EXPECT_EQ(second.size(), 2u);
  EXPECT_FALSE(second.hasField("c"));
  StructDef third;
  third = second;
  third.add<int>("d");
  EXPECT_FALSE(second.hasField("d"));
  EXPECT_EQ(third.getHelp("a"), "help a");
}

// The registry keeps a plug-in's declarations in order, with every text exactly as given.
TEST(StructDef, RegistryKeepsDeclarationOrderAndHelpTexts) {
  // The registry returns a copy of the plug-in's description, so it is taken here by value.
  StructDef def = DoubleProperty::factory->getPluginParameters("Test Declarations");
  EXPECT_EQ(fields(def), (std::vector<std::pair<std::string, std::string>>{
                             {"property", "PN3obx17PropertyInterfaceE"},
                             {"input", "b"},
                             {"width", "i"},
                             {"height", "b"},
                             {"depth", "b"},
                             {"min size", "f"},
                             {"max size", "f"},
                             {"type", "i"},
                             {"node/edge", "N3obx16StringCollectionE"},
                         }));
  // declaringHelp holds the texts the plug-in passes in, and the equality shows the registry
  // stores them unchanged.
  EXPECT_EQ(def.getHelp("property"), declaringHelp[0]);
  EXPECT_EQ(def.getHelp("width"), declaringHelp[1]);
  EXPECT_EQ(def.getHelp("type"), declaringHelp[2]);
  // Help texts may hold markup and are stored byte for byte; this literal spells out the third
  // text in full.
  EXPECT_EQ(def.getHelp("type"),
            "<table><tr><td><table CELLSPACING=1 bgcolor=\"#EEEEEE\"><tr><td><b>type</b></td><td><FONT "
            "COLOR=\"red\">int</td></tr><tr><td><b>values</b></td><td><FONT COLOR=\"red\">{0,1,2}</td></tr><tr><td>"
            "<b>default</b></td><td><FONT COLOR=\"red\">0</td></tr></table></td><td>This parameter defines the "
            "navigation direction. Following values are corrects :<ul><li>0: follow ouput edges (directed);</"
            "li><li>1: follow input edges (reverse-directed);</li><li>2: all edges (undirected).</li></ul></td></"
            "tr></table>");
  EXPECT_EQ(def.getDefValue("node/edge"), "nodes;edges;");
  // "input" was declared without help and "min size" with help, so only the second reports one.
  EXPECT_FALSE(def.hasHelp("input"));
  EXPECT_TRUE(def.hasHelp("min size"));
}
