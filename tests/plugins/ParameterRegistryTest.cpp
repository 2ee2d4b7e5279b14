// The parameters every registered plug-in declares, as a user's data set and the help panel see
// them: name, type, declared default and help text, in declaration order. They are part of what
// the plug-ins promise (saved data sets and scripts name them), so they are compared with the
// table in tests/data/registry/parameters.txt; a deliberate change rewrites that table.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <ombrix/ombrix.h>

using namespace obx;

namespace {

std::string registryTable() {
  std::ostringstream out;
  for (const auto &kind : *TemplateFactoryInterface::allFactories) {
    std::unique_ptr<Iterator<std::string>> names(kind.second->availablePlugins());
    while (names->hasNext()) {
      const std::string plugin = names->next();
      const StructDef description = kind.second->getPluginParameters(plugin);
      out << kind.first << " / " << plugin << "\n";
      std::unique_ptr<Iterator<std::pair<std::string, std::string>>> fields(description.getField());
      while (fields->hasNext()) {
        const auto field = fields->next();
        out << "  " << field.first << " | " << field.second << " | "
            << (description.hasDefValue(field.first) ? "D:" + description.getDefValue(field.first) : "nodefault")
            << " | " << (description.hasHelp(field.first) ? "H:" + description.getHelp(field.first) : "nohelp")
            << "\n";
      }
    }
  }
  return out.str();
}

TEST(ParameterRegistry, EveryParameterKeepsItsNameTypeDefaultAndHelp) {
  std::ifstream file(std::string(OBX_TEST_DATA) + "/registry/parameters.txt");
  ASSERT_TRUE(file.good());
  std::istringstream actual(registryTable());
  std::string expectedLine, actualLine;
  int line = 0;
  while (true) {
    const bool moreExpected = static_cast<bool>(std::getline(file, expectedLine));
    const bool moreActual = static_cast<bool>(std::getline(actual, actualLine));
    ++line;
    if (!moreExpected && !moreActual)
      break;
    ASSERT_EQ(moreExpected ? expectedLine : "<end of table>", moreActual ? actualLine : "<end of table>")
        << "line " << line << " of parameters.txt";
  }
}

} // namespace
