// Deterministic mutation test of the DOT reader: the kept DOT files, mutated by a fixed random
// sequence (bytes changed, stretches cut, repeated or swapped, DOT pieces inserted). Whatever the
// bytes, reading ends without a crash, a hang or a sanitizer report, a refusal names its reason,
// every syntax error names file, line and character, and every edge joins nodes of the graph.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>

#include "dotImport.h"

using namespace obx;

namespace {

std::string mutate(const std::string &text, std::mt19937 &rng) {
  static const char *pieces[] = {"{", "}", "[", "]", "\"", "\\", "\n", "<", ">", "NUL", "->", "--", "/*", "*/", "//",
                                 "#", "subgraph", "strict", "node [", "edge [color=", "=", ",", ";", ":", "@", "+",
                                 "\"a\" + \"b\"", "99999999999e999", "-.", "1e", "color=\"#zz0000\"", "pos=\"1,nan\""};
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  const size_t count = sizeof(pieces) / sizeof(pieces[0]);
  std::string t = text;
  if (t.empty())
    return pieces[pick(count)];
  switch (pick(6)) {
  case 0:
    for (size_t k = 1 + pick(4); k > 0; --k)
      t[pick(t.size())] = static_cast<char>(pick(256));
    return t;
  case 1:
    return t.substr(0, pick(t.size()));
  case 2: {
    std::string piece = pieces[pick(count)];
    if (piece == "NUL")
      piece.assign(1, '\0');
    return t.insert(pick(t.size()), piece);
  }
  case 3: {
    const size_t at = pick(t.size());
    return t.erase(at, pick(40));
  }
  case 4: {
    const size_t at = pick(t.size());
    return t.insert(at, t.substr(at, pick(200)));
  }
  default: {
    const size_t a = pick(t.size()), b = pick(t.size());
    const size_t n = std::min<size_t>(pick(30), std::min(t.size() - a, t.size() - b));
    std::string sa = t.substr(a, n), sb = t.substr(b, n);
    t.replace(a, n, sb);
    t.replace(b, n, sa);
    return t;
  }
  }
}

TEST(DotMutation, AnyBytesReadIntoAWholeGraph) {
  std::vector<std::string> seeds;
  for (const auto &entry : std::filesystem::directory_iterator(OBX_TEST_DATA "/dot")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    seeds.push_back(s.str());
  }
  ASSERT_FALSE(seeds.empty());
  const std::regex message("m\\.dot:[0-9]+:[0-9]+: .*|m\\.dot: more syntax errors are not shown|"
                           "(input in flex scanner failed|fatal error - scanner input buffer overflow) .*");
  std::mt19937 rng(20241214);
  for (int round = 0; round < 1500; ++round) {
    std::string text = seeds[round % seeds.size()];
    for (int k = 1 + round % 4; k > 0; --k)
      text = mutate(text, rng);
    std::istringstream in(text);
    std::ostringstream log;
    std::string error;
    std::unique_ptr<Graph> g(newGraph());
    if (!readDotGraph(in, g.get(), "m.dot", log, error)) {
      ASSERT_FALSE(error.empty()) << text;
    }
    std::istringstream messages(log.str());
    for (std::string line; std::getline(messages, line);)
      ASSERT_TRUE(std::regex_match(line, message)) << line;
    edge e;
    forEach(e, g->getAllEdges()) {
      ASSERT_TRUE(g->hasNode(g->getEdgeSource(e)));
      ASSERT_TRUE(g->hasNode(g->getEdgeTarget(e)));
    }
  }
}

} // namespace
