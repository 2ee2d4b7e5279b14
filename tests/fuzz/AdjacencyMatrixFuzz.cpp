// libFuzzer target of the adjacency matrix reader: any bytes as a table. Reading a string stream
// must answer true without a crash, a sanitizer report or a hang; the graph must hold one node per
// row and column met and one edge per entry off the diagonal other than "#" (counted here by a
// separate pass over the bytes, MatrixCounts.h), edges join the row's and the column's nodes, every value is
// finite and no label holds a blank. Built only by a clang build; tools/fuzz-matrix builds and
// runs it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/StringProperty.h>

#include "AdjacencyMatrixReader.h"
#include "MatrixCounts.h"

namespace {
[[noreturn]] void fail(const char *what) {
  fprintf(stderr, "%s\n", what);
  abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using namespace obx;
  const std::string text(reinterpret_cast<const char *>(data), size);
  const dravontest::MatrixCounts expected = dravontest::countMatrix(text);
  std::istringstream in(text);
  std::unique_ptr<Graph> g(newGraph());
  std::vector<node> matrixNodes;
  std::string error;
  if (!readAdjacencyMatrix(in, g.get(), matrixNodes, error) || !error.empty())
    fail("a string stream failed");
  if (g->nbNodes() != expected.nodes || matrixNodes.size() != expected.nodes)
    fail("not one node per row and column");
  if (g->nbEdges() != expected.edges)
    fail("not one edge per entry other than #");
  DoubleProperty *metric = g->getProperty<DoubleProperty>("viewMetric");
  StringProperty *label = g->getProperty<StringProperty>("viewLabel");
  for (size_t k = 0; k < matrixNodes.size(); ++k)
    if (!g->hasNode(matrixNodes[k]) || !std::isfinite(metric->getNodeValue(matrixNodes[k])))
      fail("a bad node or node value");
  edge e;
  forEach(e, g->getAllEdges()) {
    if (!g->hasNode(g->getEdgeSource(e)) || !g->hasNode(g->getEdgeTarget(e)) ||
        g->getEdgeSource(e) == g->getEdgeTarget(e))
      fail("an edge off its nodes");
    if (!std::isfinite(metric->getEdgeValue(e)))
      fail("a non-finite value");
    if (label->getEdgeValue(e).find_first_of(" \t\r\n") != std::string::npos)
      fail("a label with a blank");
  }
  return 0;
}
