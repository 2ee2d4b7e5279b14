// Deterministic mutation test of the GML reader: the kept GML files, mutated by a fixed random
// sequence (bytes changed, lines cut, repeated or swapped, brackets and quotes added, numbers made
// extreme). Whatever the bytes, reading ends without a crash, a hang or a sanitizer report, every
// message names its line, and the graph read is whole: edges join nodes of the graph, and it
// exports and reads back with the same counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <ombrix/ExportModule.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>

#include "GMLParser.h"

using namespace obx;

namespace {

std::string mutateGml(const std::string &text, std::mt19937 &rng) {
  static const char *pieces[] = {"[", "]", "\"", "\\", "\n", "\r", "NUL", "node [ id 3 ",
                                 "edge [ source 3 target 0 ", "graph [", "99999999999", "-1", "1e999", "0x10",
                                 "nan", "#zz0000", "Line [ point [", "label", "id", "]]]]", "[[[[", "viewLayout 1"};
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  if (text.empty())
    return pieces[pick(sizeof(pieces) / sizeof(pieces[0]))];
  std::string t = text;
  switch (pick(6)) {
  case 0: // bytes changed
    for (size_t k = 1 + pick(4); k > 0; --k)
      t[pick(t.size())] = static_cast<char>(pick(256));
    return t;
  case 1: // cut short
    return t.substr(0, pick(t.size()));
  case 2: { // a piece inserted
    std::string piece = pieces[pick(sizeof(pieces) / sizeof(pieces[0]))];
    if (piece == "NUL")
      piece.assign(1, '\0');
    t.insert(pick(t.size()), piece);
    return t;
  }
  case 3: { // a stretch removed
    const size_t at = pick(t.size());
    return t.erase(at, pick(40));
  }
  case 4: { // a stretch repeated
    const size_t at = pick(t.size());
    return t.insert(at, t.substr(at, pick(200)));
  }
  default: { // two stretches swapped
    const size_t a = pick(t.size()), b = pick(t.size());
    const size_t n = std::min<size_t>(pick(30), std::min(t.size() - a, t.size() - b));
    std::string sa = t.substr(a, n), sb = t.substr(b, n);
    t.replace(a, n, sb);
    t.replace(b, n, sa);
    return t;
  }
  }
}

std::string exported(Graph *g) {
  PluginProgress progress;
  ClusterContext context;
  context.graph = g;
  context.pluginProgress = &progress;
  std::unique_ptr<ExportModule> module(ExportModuleFactory::factory->getPluginObject("GML", context));
  std::ostringstream out;
  EXPECT_TRUE(module->exportGraph(out, g));
  return out.str();
}

TEST(GMLMutation, AnyBytesReadIntoAWholeGraph) {
  std::vector<std::string> seeds;
  for (const auto &entry : std::filesystem::directory_iterator(OBX_TEST_DATA "/gml")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    seeds.push_back(s.str());
  }
  ASSERT_FALSE(seeds.empty());
  std::mt19937 rng(20241214);
  for (int round = 0; round < 1000; ++round) {
    std::string text = seeds[round % seeds.size()];
    for (int k = 1 + round % 4; k > 0; --k)
      text = mutateGml(text, rng);
    std::istringstream in(text);
    std::ostringstream log;
    std::string error;
    std::unique_ptr<Graph> g(newGraph());
    ASSERT_TRUE(readGMLGraph(in, g.get(), log, error)) << error;
    std::istringstream messages(log.str());
    for (std::string line; std::getline(messages, line);)
      ASSERT_TRUE(line.find(" at line ") != std::string::npos || line.rfind("Error parsing stream line :", 0) == 0)
          << line;
    edge e;
    forEach(e, g->getAllEdges()) {
      ASSERT_TRUE(g->hasNode(g->getEdgeSource(e)));
      ASSERT_TRUE(g->hasNode(g->getEdgeTarget(e)));
    }
    std::istringstream back(exported(g.get()));
    std::unique_ptr<Graph> again(newGraph());
    ASSERT_TRUE(readGMLGraph(back, again.get(), log, error));
    ASSERT_EQ(again->nbNodes(), g->nbNodes()) << text;
    ASSERT_EQ(again->nbEdges(), g->nbEdges()) << text;
  }
}

} // namespace
