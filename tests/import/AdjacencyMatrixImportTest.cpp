// "Adjacency Matrix" on small tables written to a temporary file: numbers, labels, "@" and "#"
// entries, ragged rows, rows after empty lines, long rows and files that cannot be read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <unistd.h>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/StringProperty.h>

#include "AdjacencyMatrixReader.h"

using namespace obx;

namespace {

struct Imported {
  std::unique_ptr<Graph> graph;
  std::string error;
};

Imported importText(const std::string &text) {
  char path[] = "/tmp/dravon-matrix-XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  close(fd);
  std::ofstream(path, std::ios::binary) << text;
  DataSet set;
  set.set("file::name", std::string(path));
  Imported result;
  result.graph.reset(importGraph("Adjacency Matrix", set, nullptr, nullptr, &result.error));
  std::remove(path);
  return result;
}

/// "source>target:value" for every edge in order; value is the metric, or the label when one is set.
std::vector<std::string> describeEdges(Graph *g) {
  std::vector<std::string> out;
  DoubleProperty *metric = g->getProperty<DoubleProperty>("viewMetric");
  StringProperty *label = g->getProperty<StringProperty>("viewLabel");
  edge e;
  forEach(e, g->getAllEdges()) {
    const std::string text = label->getEdgeValue(e);
    out.push_back(std::to_string(g->getEdgeSource(e).id) + ">" + std::to_string(g->getEdgeTarget(e).id) + ":" +
                  (text.empty() ? std::to_string(metric->getEdgeValue(e)) : text));
  }
  return out;
}

struct MatrixCase {
  const char *name;
  std::string text;
  unsigned nodes;
  std::vector<std::string> edges;
  std::vector<std::string> nodeLabels;
};
void PrintTo(const MatrixCase &c, std::ostream *os) { *os << c.name; }

class MatrixCases : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(MatrixCases, BuildsNodesEdgesAndValues) {
  const MatrixCase &c = GetParam();
  Imported r = importText(c.text);
  ASSERT_NE(r.graph, nullptr) << r.error;
  EXPECT_EQ(r.graph->nbNodes(), c.nodes);
  EXPECT_EQ(describeEdges(r.graph.get()), c.edges);
  StringProperty *label = r.graph->getProperty<StringProperty>("viewLabel");
  DoubleProperty *metric = r.graph->getProperty<DoubleProperty>("viewMetric");
  std::vector<std::string> nodeValues;
  node n;
  forEach(n, r.graph->getAllNodes()) {
    const std::string text = label->getNodeValue(n);
    nodeValues.push_back(text.empty() ? std::to_string(metric->getNodeValue(n)) : text);
  }
  EXPECT_EQ(nodeValues, c.nodeLabels);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MatrixCases,
    ::testing::Values(
        MatrixCase{"ZeroOne", "0 1\n1 0\n", 2, {"0>1:1.000000", "1>0:1.000000"}, {"0.000000", "0.000000"}},
        MatrixCase{"ZeroOffTheDiagonalIsAnEdge", "5 0\n# 7\n", 2, {"0>1:0.000000"}, {"5.000000", "7.000000"}},
        MatrixCase{"LabelsAtAndHash", "a @ #\n# b @\n@ # c\n", 3, {"0>1:0.000000", "1>2:0.000000", "2>0:0.000000"}, {"a", "b", "c"}},
        MatrixCase{"Ragged", "a\nb c d\n", 3, {"1>0:b", "1>2:d"}, {"a", "c", "0.000000"}},
        MatrixCase{"NumbersAndWords", "1e3 -x 2.5kg\n", 3, {"0>1:-x", "0>2:2.500000"}, {"1000.000000", "0.000000", "0.000000"}},
        MatrixCase{"NotNumbers", "inf nan 0x10 1e999\n", 4, {"0>1:nan", "0>2:0.000000", "0>3:1e999"}, {"inf", "0.000000", "0.000000", "0.000000"}},
        MatrixCase{"TabsAndCarriageReturns", "1\t2\r\n3 4\r\n", 2, {"0>1:2.000000", "1>0:3.000000"}, {"1.000000", "4.000000"}},
        // Row 2 after an empty line stands for node 2: the nodes up to it are made first.
        MatrixCase{"RowAfterEmptyLines", "a\n\nb c\n", 3, {"2>0:b", "2>1:c"}, {"a", "0.000000", "0.000000"}},
        MatrixCase{"Empty", "", 0, {}, {}}),
    [](const ::testing::TestParamInfo<MatrixCase> &info) { return std::string(info.param.name); });

TEST(AdjacencyMatrixImport, ARowOfAnyLengthIsOneRow) {
  std::string row;
  for (int i = 0; i < 10000; ++i)
    row += i == 0 ? "1" : " #";
  row += " 2\n";
  Imported r = importText(row);
  ASSERT_NE(r.graph, nullptr);
  EXPECT_EQ(r.graph->nbNodes(), 10001u);
  ASSERT_EQ(r.graph->nbEdges(), 1u);
  EXPECT_EQ(describeEdges(r.graph.get()).front(), "0>10000:2.000000");
}

/// Serves its text, then fails as a disk that cannot be read does.
class FailingAfter : public std::streambuf {
public:
  explicit FailingAfter(std::string text) : text(std::move(text)) {
    setg(this->text.data(), this->text.data(), this->text.data() + this->text.size());
  }

protected:
  int_type underflow() override { throw std::ios_base::failure("input/output error"); }

private:
  std::string text;
};

// A read that fails part-way fails the reading, naming the line, rather than answering a table
// whose last rows are lost.
TEST(AdjacencyMatrixImport, AReadThatFailsPartWayFails) {
  FailingAfter failing("0 1\n1 0\n1 ");
  std::istream in(&failing);
  std::unique_ptr<Graph> g(newGraph());
  std::vector<node> matrixNodes;
  std::string error;
  EXPECT_FALSE(readAdjacencyMatrix(in, g.get(), matrixNodes, error));
  EXPECT_EQ(error, "read failed at line 3");
}

TEST(AdjacencyMatrixImport, AFileThatCannotBeOpenedFails) {
  DataSet set;
  set.set("file::name", std::string("/nonexistent/dravon/matrix.txt"));
  std::unique_ptr<Graph> g(newGraph());
  std::string error;
  EXPECT_EQ(importGraph("Adjacency Matrix", set, nullptr, g.get(), &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/dravon/matrix.txt"), std::string::npos);
  EXPECT_EQ(g->nbNodes(), 0u);
  // A folder opens but cannot be read as a file; a device or a pipe would be read for ever.
  char dir[] = "/tmp/dravon-matrixfifo-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string fifo = std::string(dir) + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::string, std::string> refused[] = {
      {"/tmp", "cannot read /tmp: it is a folder"},
      {"/dev/zero", "cannot read /dev/zero: it is a device (only regular files are read)"},
      {"/dev/urandom", "cannot read /dev/urandom: it is a device (only regular files are read)"},
      {fifo, "cannot read " + fifo + ": it is a pipe (only regular files are read)"}};
  for (const auto &r : refused) {
    set.set("file::name", r.first);
    testing::internal::CaptureStderr();
    EXPECT_EQ(importGraph("Adjacency Matrix", set, nullptr, g.get(), &error), nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(error, r.second);
  }
  std::remove(fifo.c_str());
  rmdir(dir);
}

} // namespace
