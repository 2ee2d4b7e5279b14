// Deterministic mutation test of the GML reader: the kept GML files, mutated by a fixed random
// sequence (bytes changed, lines cut, repeated or swapped, brackets and quotes added, numbers made
// extreme). Whatever the bytes, reading ends without a crash, a hang or a sanitizer report, and
// every message names its line. A refused text leaves the graph empty; a graph read is whole:
// edges join nodes of the graph, and it exports and reads back with the same counts and the same
// text when exported again.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <ombrix/ExportModule.h>
#include <ombrix/Graph.h>

#include "GMLExported.h"
#include "GMLParser.h"
#include "Mutations.h"

using namespace obx;

namespace {

std::string mutateGml(const std::string &text, std::mt19937 &rng) {
  static const char *const pieces[] = {"[", "]", "\"", "\\", "\n", "\r", "NUL", "node [ id 3 ",
                                       "edge [ source 3 target 0 ", "graph [", "99999999999", "-1", "1e999", "0x10",
                                       "nan", "#zz0000", "Line [ point [", "label", "id", "]]]]", "[[[[", "viewLayout 1"};
  return mutations::mutated(text, rng, pieces);
}

TEST(GMLMutation, AnyBytesReadIntoAWholeGraph) {
  mutations::forEachMutant(
      mutations::filesIn(OBX_TEST_DATA "/gml"), 20241214, 1000, 4, mutateGml, [](const std::string &text) {
        std::istringstream in(text);
        std::ostringstream log;
        std::string error;
        std::unique_ptr<Graph> g(newGraph());
        const bool read = readGMLGraph(in, g.get(), log, error);
        std::istringstream messages(log.str());
        for (std::string line; std::getline(messages, line);)
          ASSERT_TRUE(line.find(" at line ") != std::string::npos || line.rfind("Error parsing stream line :", 0) == 0)
              << line;
        if (!read) {
          ASSERT_NE(error.find(" at line "), std::string::npos) << error;
          std::unique_ptr<Iterator<std::string>> properties(g->getLocalProperties());
          ASSERT_EQ(g->nbNodes(), 0u) << text;
          ASSERT_FALSE(properties->hasNext()) << text;
          return;
        }
        ASSERT_TRUE(mutations::edgesJoinNodes(g.get())) << text;
        const std::string first = gmlExported(g.get());
        std::istringstream back(first);
        std::unique_ptr<Graph> again(newGraph());
        ASSERT_TRUE(readGMLGraph(back, again.get(), log, error));
        ASSERT_EQ(again->nbNodes(), g->nbNodes()) << text;
        ASSERT_EQ(again->nbEdges(), g->nbEdges()) << text;
        // Labels of any bytes, colours, sizes, positions and bends come back as written.
        ASSERT_EQ(gmlExported(again.get()), first) << text;
      });
}

} // namespace
