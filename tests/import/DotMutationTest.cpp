// Deterministic mutation test of the DOT reader: the kept DOT files, mutated by a fixed random
// sequence (bytes changed, stretches cut, repeated or swapped, DOT pieces inserted). Whatever the
// bytes, reading ends without a crash, a hang or a sanitizer report, a refusal names its reason
// and keeps nothing, every message names file, line and character, and every edge joins nodes of
// the graph.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <ombrix/Graph.h>

#include "Mutations.h"
#include "dotImport.h"

using namespace obx;

namespace {

std::string mutateDot(const std::string &text, std::mt19937 &rng) {
  static const char *const pieces[] = {"{", "}", "[", "]", "\"", "\\", "\n", "<", ">", "NUL", "->", "--", "/*", "*/", "//",
                                       "#", "subgraph", "strict", "node [", "edge [color=", "=", ",", ";", ":", "@", "+",
                                       "\"a\" + \"b\"", "99999999999e999", "-.", "1e", "color=\"#zz0000\"", "pos=\"1,nan\""};
  return mutations::mutated(text, rng, pieces);
}

TEST(DotMutation, AnyBytesReadIntoAWholeGraph) {
  const std::regex message("m\\.dot:[0-9]+:[0-9]+: .*|m\\.dot: more syntax errors are not shown|"
                           "(input in flex scanner failed|fatal error - scanner input buffer overflow) .*");
  mutations::forEachMutant(mutations::filesIn(OBX_TEST_DATA "/dot"), 20241214, 1500, 4, mutateDot,
                           [&](const std::string &text) {
                             std::istringstream in(text);
                             std::ostringstream log;
                             std::string error;
                             std::unique_ptr<Graph> g(newGraph());
                             if (!readDotGraph(in, g.get(), "m.dot", log, error)) {
                               ASSERT_FALSE(error.empty()) << text;
                               std::unique_ptr<Iterator<std::string>> properties(g->getLocalProperties());
                               ASSERT_EQ(g->nbNodes(), 0u) << text;
                               ASSERT_FALSE(properties->hasNext()) << text;
                             }
                             std::istringstream messages(log.str());
                             for (std::string line; std::getline(messages, line);)
                               ASSERT_TRUE(std::regex_match(line, message)) << line;
                             ASSERT_TRUE(mutations::edgesJoinNodes(g.get())) << text;
                           });
}

} // namespace
