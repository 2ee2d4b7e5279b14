// Every parameter that every registered plug-in of every kind declares: its default parses as its
// declared type, its help text has the shared shape and its "default" row states a value of that
// type (a collection's: one of its choices), and the typed read answers the default for a
// wrong-typed or null entry.
#include <gtest/gtest.h>

#include <typeinfo>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <ombrix/ombrix.h>

using namespace obx;

namespace {

/// Reads parameters through a plug-in's description.
struct Reader : WithParameter {
  explicit Reader(const StructDef &description) { parameters = description; }
};

/// The "default" row of a help text, when it has one.
bool defaultRow(const std::string &help, std::string &value) {
  for (const char *label : {"<b>default</b>", "<b>Default</b>"}) {
    const size_t at = help.find(label);
    if (at == std::string::npos)
      continue;
    const std::string open = "<FONT COLOR=\"red\">";
    const size_t start = help.find(open, at) + open.size();
    value = help.substr(start, help.find("</td>", start) - start);
    return true;
  }
  return false;
}

struct Declared {
  std::string where; // "kind / plug-in / parameter", for the messages
  std::string name;
  std::string defaultText;
  bool hasDefault;
  const Reader *reader;
  Graph *graph;
};

/// The default parses as T, and the typed read gives it for an absent entry, an entry of another
/// type and (for pointers) a null entry.
template <typename T> void checkValue(const Declared &d) {
  if (d.hasDefault) {
    T parsed{};
    EXPECT_TRUE(parseDefaultText(d.defaultText, parsed)) << d.where << ": \"" << d.defaultText << "\"";
  }
  const T fallback = d.reader->parameter<T>(nullptr, d.name);
  DataSet wrong;
  if constexpr (std::is_same<T, std::string>::value)
    wrong.set(d.name, 7);
  else
    wrong.set(d.name, std::string("of another type"));
  const T read = d.reader->parameter<T>(&wrong, d.name);
  if constexpr (std::is_same<T, StringCollection>::value)
    EXPECT_EQ(read.getCurrentString(), fallback.getCurrentString()) << d.where;
  else
    EXPECT_TRUE(read == fallback) << d.where;
}

template <typename P> void checkProperty(const Declared &d) {
  if (d.hasDefault) {
    EXPECT_FALSE(d.defaultText.empty()) << d.where;
  }
  P *fallback = d.reader->parameter<P *>(nullptr, d.name, d.graph);
  if (d.hasDefault && !std::is_same<P, PropertyInterface>::value) { // a property of any kind is not made
    EXPECT_NE(fallback, nullptr) << d.where << ": no property \"" << d.defaultText << "\" made";
  }
  DataSet wrong;
  wrong.set(d.name, static_cast<P *>(nullptr));
  EXPECT_EQ(d.reader->parameter<P *>(&wrong, d.name, d.graph), fallback) << d.where << " (null entry)";
  wrong.set(d.name, std::string("of another type"));
  EXPECT_EQ(d.reader->parameter<P *>(&wrong, d.name, d.graph), fallback) << d.where;
}

const std::map<std::string, std::function<void(const Declared &)>> &checkByTag() {
  static const std::map<std::string, std::function<void(const Declared &)>> checks = {
      {"b", checkValue<bool>},
      {"i", checkValue<int>},
      {"j", checkValue<unsigned int>},
      {"f", checkValue<float>},
      {"d", checkValue<double>},
      {"Ss", checkValue<std::string>},
      {"N3obx16StringCollectionE", checkValue<StringCollection>},
      {"N3obx5ColorE", checkValue<Color>},
      {"N3obx12SizePropertyE", checkProperty<SizeProperty>},
      {"N3obx14DoublePropertyE", checkProperty<DoubleProperty>},
      {"N3obx14LayoutPropertyE", checkProperty<LayoutProperty>},
      {"N3obx15BooleanPropertyE", checkProperty<BooleanProperty>},
      {"N3obx15IntegerPropertyE", checkProperty<IntegerProperty>},
      {"PN3obx17PropertyInterfaceE", checkProperty<PropertyInterface>},
  };
  return checks;
}

} // namespace

TEST(ParameterDeclarations, EveryRegisteredPluginDeclaresParsableDefaultsAndTypedHelpRows) {
  ASSERT_NE(TemplateFactoryInterface::allFactories, nullptr);
  unsigned plugins = 0, declared = 0;
  for (const auto &kind : *TemplateFactoryInterface::allFactories) {
    std::unique_ptr<Iterator<std::string>> names(kind.second->availablePlugins());
    while (names->hasNext()) {
      const std::string plugin = names->next();
      ++plugins;
      const StructDef description = kind.second->getPluginParameters(plugin);
      const Reader reader(description);
      std::unique_ptr<Graph> graph(newGraph());
      std::unique_ptr<Iterator<std::pair<std::string, std::string>>> fields(description.getField());
      while (fields->hasNext()) {
        const std::pair<std::string, std::string> field = fields->next();
        ++declared;
        Declared d{kind.first + " / " + plugin + " / " + field.first,
                   field.first,
                   description.hasDefValue(field.first) ? description.getDefValue(field.first) : std::string(),
                   description.hasDefValue(field.first),
                   &reader,
                   graph.get()};
        const auto check = checkByTag().find(field.second);
        ASSERT_NE(check, checkByTag().end()) << d.where << ": undeclarable type " << field.second;
        check->second(d);

        if (!description.hasHelp(field.first))
          continue;
        const std::string help = description.getHelp(field.first);
        EXPECT_EQ(help.rfind("<table><tr><td><table CELLSPACING=1 bgcolor=\"#EEEEEE\"><tr><td><b>", 0), 0u) << d.where;
        EXPECT_EQ(help.find("</FONT>"), std::string::npos) << d.where << ": the font tag is never closed";
        std::string row;
        if (!defaultRow(help, row))
          continue;
        ASSERT_TRUE(d.hasDefault) << d.where << ": a default row without a declared default";
        if (field.second == "N3obx16StringCollectionE") {
          // A collection's row names the choice a run takes without an entry.
          const std::string choices = d.defaultText;
          EXPECT_NE((";" + choices).find(";" + row + ";"), std::string::npos) << d.where << ": " << row;
        } else if (field.second == typeid(Color).name() && row.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos) {
          // The colour mapping's help names its colours in words ("red", "green"), as it always has.
          continue;
        } else {
          // Mostly the declared default; a few plug-ins state another value of the same type.
          Declared stated = d;
          stated.defaultText = row;
          check->second(stated);
        }
      }
    }
  }
  // The landed plug-ins alone declare this many; more plug-ins only add to the counts.
  EXPECT_GE(plugins, 8u);
  EXPECT_GE(declared, 14u);
}
