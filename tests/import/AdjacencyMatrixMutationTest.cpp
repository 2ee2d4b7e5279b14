// Deterministic mutation test of the adjacency matrix reader: the kept tables, mutated by a fixed
// random sequence (bytes changed, NUL bytes and extreme numbers inserted, stretches cut, repeated
// or swapped, lines joined). Whatever the bytes, reading a string stream answers true with one node
// per row and column met and one edge per entry other than "#" (counted apart, MatrixCounts.h),
// edges join distinct nodes and every value is finite.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>

#include "AdjacencyMatrixReader.h"
#include "MatrixCounts.h"
#include "Mutations.h"

using namespace obx;

namespace {

std::string mutateMatrix(const std::string &text, std::mt19937 &rng) {
  static const char *pieces[] = {"#", "@", " ", "\t", "\r", "\n", "\n\n\n", "NUL", "1e999", "-1e999", "1e-400",
                                 "99999999999999999999999", "inf", "-nan", "0x1p3", "2.5kg", "-x", "+.5", "1e",
                                 ".", "\xff\xfe", "# # # # # # # #"};
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  std::string piece = pieces[pick(sizeof(pieces) / sizeof(pieces[0]))];
  if (piece == "NUL")
    piece.assign(1, '\0');
  if (text.empty())
    return piece;
  std::string t = text;
  switch (pick(5)) {
  case 0: // bytes changed
    for (size_t k = 1 + pick(4); k > 0; --k)
      t[pick(t.size())] = static_cast<char>(pick(256));
    return t;
  case 1: // a piece inserted
    return t.insert(pick(t.size() + 1), piece);
  case 2: // a stretch removed (lines joined when it holds a newline)
    return t.erase(pick(t.size()), pick(20));
  case 3:
    return mutations::stretchRepeated(t, rng, 100);
  default:
    return mutations::stretchesSwapped(t, rng, 20);
  }
}

TEST(AdjacencyMatrixMutation, AnyBytesReadIntoTheCountedGraph) {
  mutations::forEachMutant(mutations::filesIn(OBX_TEST_DATA "/matrix"), 20261214, 2000, 5, mutateMatrix,
                           [](const std::string &text) {
                             std::istringstream in(text);
                             std::unique_ptr<Graph> g(newGraph());
                             std::vector<node> matrixNodes;
                             std::string error;
                             ASSERT_TRUE(readAdjacencyMatrix(in, g.get(), matrixNodes, error)) << error;
                             const dravontest::MatrixCounts expected = dravontest::countMatrix(text);
                             ASSERT_EQ(g->nbNodes(), expected.nodes) << text;
                             ASSERT_EQ(matrixNodes.size(), expected.nodes) << text;
                             ASSERT_EQ(g->nbEdges(), expected.edges) << text;
                             DoubleProperty *metric = g->getProperty<DoubleProperty>("viewMetric");
                             node n;
                             forEach(n, g->getAllNodes()) ASSERT_TRUE(std::isfinite(metric->getNodeValue(n))) << text;
                             edge e;
                             forEach(e, g->getAllEdges()) {
                               ASSERT_NE(g->getEdgeSource(e), g->getEdgeTarget(e)) << text;
                               ASSERT_TRUE(std::isfinite(metric->getEdgeValue(e))) << text;
                             }
                           });
}

} // namespace
