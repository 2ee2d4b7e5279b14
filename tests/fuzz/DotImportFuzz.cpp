// libFuzzer target of the DOT reader: any bytes as a DOT file. Reading must end without a crash, a
// sanitizer report, a hang or an allocation sized by a number in the input (run with -max_len=4096
// so that the edges an input may ask for stay few); a refusal names its reason and leaves the
// graph empty, and every edge joins nodes of the graph. Built only by a clang build; tools/fuzz-dot builds and runs it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>

#include "dotImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using namespace obx;
  std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
  std::ostringstream log;
  std::string error;
  std::unique_ptr<Graph> g(newGraph());
  if (!readDotGraph(in, g.get(), "fuzz.dot", log, error)) {
    if (error.empty()) {
      fprintf(stderr, "a refusal without its reason\n");
      abort();
    }
    std::unique_ptr<Iterator<std::string>> properties(g->getLocalProperties());
    if (g->nbNodes() != 0 || g->nbEdges() != 0 || properties->hasNext()) {
      fprintf(stderr, "a refusal that keeps what it read\n");
      abort();
    }
  }
  edge e;
  forEach(e, g->getAllEdges()) if (!g->hasNode(g->getEdgeSource(e)) || !g->hasNode(g->getEdgeTarget(e))) abort();
  return 0;
}
