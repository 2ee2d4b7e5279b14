// libFuzzer target of the GML reader: any bytes as a GML document. Reading must end without a
// crash, a sanitizer report, a hang or an allocation sized by a number in the input; every message
// names its line; a refusal names its place and leaves the graph empty; the graph read has its
// edges between its nodes and exports and reads back with the same counts and, exported again,
// the same text. Built only by a clang build; tools/fuzz-gml builds and runs it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include <ombrix/ExportModule.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>

#include "GMLParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using namespace obx;
  std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
  std::ostringstream log;
  std::string error;
  std::unique_ptr<Graph> g(newGraph());
  const bool read = readGMLGraph(in, g.get(), log, error);
  std::istringstream messages(log.str());
  for (std::string line; std::getline(messages, line);)
    if (line.find(" at line ") == std::string::npos && line.rfind("Error parsing stream line :", 0) != 0) {
      fprintf(stderr, "message without its line: %s\n", line.c_str());
      abort();
    }
  if (!read) {
    std::unique_ptr<Iterator<std::string>> properties(g->getLocalProperties());
    if (error.find(" at line ") == std::string::npos || g->nbNodes() != 0 || properties->hasNext()) {
      fprintf(stderr, "a refusal without its place, or with what it read left in the graph: %s\n", error.c_str());
      abort();
    }
    return 0;
  }
  edge e;
  forEach(e, g->getAllEdges()) if (!g->hasNode(g->getEdgeSource(e)) || !g->hasNode(g->getEdgeTarget(e))) abort();
  PluginProgress progress;
  ClusterContext context;
  context.graph = g.get();
  context.pluginProgress = &progress;
  std::unique_ptr<ExportModule> module(ExportModuleFactory::factory->getPluginObject("GML", context));
  std::ostringstream out;
  if (!module || !module->exportGraph(out, g.get()))
    abort();
  std::istringstream back(out.str());
  std::unique_ptr<Graph> again(newGraph());
  std::ostringstream ignored;
  if (!readGMLGraph(back, again.get(), ignored, error) || again->nbNodes() != g->nbNodes() ||
      again->nbEdges() != g->nbEdges()) {
    fprintf(stderr, "an exported graph does not read back\n");
    abort();
  }
  // Exported again, the graph read back gives the same text: labels of any bytes, colours,
  // sizes, positions and bends come back as written.
  std::ostringstream second;
  if (!module->exportGraph(second, again.get()) || second.str() != out.str()) {
    fprintf(stderr, "an exported graph reads back otherwise\n");
    abort();
  }
  return 0;
}
