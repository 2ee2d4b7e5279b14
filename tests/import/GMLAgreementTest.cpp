// The GML import and export against the igraph C library, both ways, on the same files: igraph
// reads what the export writes, and the import reads what igraph writes, with the same counts, edge
// ends, labels and attribute values. igraph is a test dependency only (libigraph-dev, found with
// pkg-config); without it these tests are skipped and say so.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/ExportModule.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/StringProperty.h>

#ifdef OBX_WITH_IGRAPH
#include <igraph/igraph.h>
#endif

#include <ombrix/GraphTools.h>

using namespace obx;

// Named: a unity build puts this file beside others with helpers of the same names.
namespace gmlagreement {

#ifdef OBX_WITH_IGRAPH

/// A temporary file removed with the object.
struct TempFile {
  TempFile() {
    char pattern[] = "/tmp/dravon-gmlagree-XXXXXX";
    const int fd = mkstemp(pattern);
    EXPECT_GE(fd, 0);
    close(fd);
    path = pattern;
  }
  ~TempFile() { std::remove(path.c_str()); }
  std::string path;
};

/// igraph's graph read from the file, with its attributes; false when igraph refuses the file.
bool igraphRead(const std::string &path, igraph_t *g) {
  FILE *f = std::fopen(path.c_str(), "r");
  if (f == nullptr)
    return false;
  const igraph_error_t status = igraph_read_graph_gml(g, f);
  std::fclose(f);
  return status == IGRAPH_SUCCESS;
}

/// The ends of every edge, as positions in the node order, in edge order.
std::vector<std::pair<size_t, size_t>> endsOf(Graph *g) {
  std::map<unsigned, size_t> rank;
  size_t k = 0;
  for (node n : nodesOf(g))
    rank[n.id] = k++;
  std::vector<std::pair<size_t, size_t>> out;
  edge e;
  forEach(e, g->getAllEdges()) out.emplace_back(rank[g->getEdgeSource(e).id], rank[g->getEdgeTarget(e).id]);
  return out;
}

std::vector<std::pair<size_t, size_t>> endsOf(const igraph_t *g) {
  std::vector<std::pair<size_t, size_t>> out;
  for (igraph_integer_t e = 0; e < igraph_ecount(g); ++e)
    out.emplace_back(size_t(IGRAPH_FROM(g, e)), size_t(IGRAPH_TO(g, e)));
  return out;
}

class GMLAgreement : public ::testing::Test {
protected:
  void SetUp() override {
    igraph_set_attribute_table(&igraph_cattribute_table);
    igraph_set_warning_handler(igraph_warning_handler_ignore);
  }
};

TEST_F(GMLAgreement, IgraphReadsWhatTheExportWrites) {
  // Labels with what the format must encode (quotes, ampersands, text that looks like a
  // reference), backslashes anywhere (one at the end too), parallel edges and loops.
  const std::vector<std::string> labels = {"plain",        "say \"hi\"", "a&b &amp; &#233;", "C:\\dir\\",
                                           "<x> 'y' \\\\", "",           "tab\there",        "]["};
  std::unique_ptr<Graph> g(newGraph());
  StringProperty *label = g->getProperty<StringProperty>("viewLabel");
  std::vector<node> n;
  for (const std::string &text : labels) {
    n.push_back(g->addNode());
    label->setNodeValue(n.back(), text);
  }
  g->delNode(n[5]); // ids with a gap
  g->addEdge(n[0], n[1]);
  g->addEdge(n[0], n[1]);
  g->addEdge(n[1], n[0]);
  g->addEdge(n[3], n[3]);
  g->addEdge(n[7], n[2]);
  g->getProperty<LayoutProperty>("viewLayout")->setEdgeValue(g->addEdge(n[4], n[6]), {Coord(1, 2, 3)});
  TempFile file;
  std::string error;
  ASSERT_TRUE(exportGraphToFile("GML", g.get(), file.path, nullptr, nullptr, &error)) << error;

  igraph_t ig;
  ASSERT_TRUE(igraphRead(file.path, &ig)) << "igraph refuses the file";
  EXPECT_EQ(igraph_vcount(&ig), igraph_integer_t(g->nbNodes()));
  EXPECT_EQ(igraph_ecount(&ig), igraph_integer_t(g->nbEdges()));
  EXPECT_TRUE(igraph_is_directed(&ig));
  EXPECT_EQ(endsOf(&ig), endsOf(g.get()));
  const std::vector<node> nodes = nodesOf(g.get());
  for (size_t k = 0; k < nodes.size(); ++k) {
    EXPECT_EQ(std::string(VAS(&ig, "label", igraph_integer_t(k))), label->getNodeValue(nodes[k])) << k;
    EXPECT_EQ(VAN(&ig, "id", igraph_integer_t(k)), double(nodes[k].id)) << k;
  }
  igraph_destroy(&ig);
}

TEST_F(GMLAgreement, TheImportReadsWhatIgraphWrites) {
  // igraph writes 0.0 as 0, so a column of reals may start with what reads as integers; labels
  // hold quotes, ampersands, backslashes and UTF-8; a second string column and parallel edges.
  const int count = 127;
  igraph_t ig;
  igraph_empty(&ig, count, IGRAPH_DIRECTED);
  for (int k = 0; k < count; ++k) {
    const double weight = k % 2 == 0 ? k / 2 : k / 3.0 - 7.25;
    SETVAN(&ig, "weight", k, k == count - 1 ? 3e9 : weight);
    SETVAN(&ig, "rank", k, k - 60);
    const std::string text = "n" + std::to_string(k) + (k % 5 == 0 ? " \"q\" & <\\>" : "") +
                             (k % 7 == 0 ? " \xc3\xa9t\xc3\xa9 \xe2\x82\xac" : "") + (k % 11 == 0 ? " C:\\" : "");
    SETVAS(&ig, "label", k, text.c_str());
    SETVAS(&ig, "kind", k, k % 3 == 0 ? "compound" : "reaction");
  }
  for (int k = 0; k < count; ++k) {
    igraph_add_edge(&ig, k, (k * 7 + 3) % count);
    if (k % 10 == 0)
      igraph_add_edge(&ig, k, (k * 7 + 3) % count); // parallel
  }
  igraph_add_edge(&ig, 4, 4);
  TempFile file;
  FILE *f = std::fopen(file.path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(igraph_write_graph_gml(&ig, f, IGRAPH_WRITE_GML_DEFAULT_SW, nullptr, "Dravon agreement test"),
            IGRAPH_SUCCESS);
  std::fclose(f);
  igraph_destroy(&ig);

  igraph_t back;
  ASSERT_TRUE(igraphRead(file.path, &back));
  DataSet set;
  set.set("file::filename", file.path);
  std::string error;
  std::unique_ptr<Graph> g(importGraph("GML", set, nullptr, nullptr, &error));
  ASSERT_NE(g, nullptr) << error;
  EXPECT_EQ(error, "");
  ASSERT_EQ(igraph_integer_t(g->nbNodes()), igraph_vcount(&back));
  EXPECT_EQ(igraph_integer_t(g->nbEdges()), igraph_ecount(&back));
  EXPECT_EQ(endsOf(g.get()), endsOf(&back));
  auto *weight = dynamic_cast<DoubleProperty *>(g->getProperty("weight"));
  ASSERT_NE(weight, nullptr) << "the reals of \"weight\" are kept as reals";
  auto *rank = dynamic_cast<IntegerProperty *>(g->getProperty("rank"));
  ASSERT_NE(rank, nullptr) << "a column of integers stays one";
  StringProperty *label = g->getProperty<StringProperty>("viewLabel");
  StringProperty *kind = g->getProperty<StringProperty>("kind");
  const std::vector<node> nodes = nodesOf(g.get());
  int unequal = 0;
  for (size_t k = 0; k < nodes.size(); ++k) {
    const igraph_integer_t v = igraph_integer_t(k);
    unequal += weight->getNodeValue(nodes[k]) != VAN(&back, "weight", v);
    EXPECT_EQ(double(rank->getNodeValue(nodes[k])), VAN(&back, "rank", v)) << k;
    EXPECT_EQ(label->getNodeValue(nodes[k]), VAS(&back, "label", v)) << k;
    EXPECT_EQ(kind->getNodeValue(nodes[k]), VAS(&back, "kind", v)) << k;
  }
  EXPECT_EQ(unequal, 0) << "values of \"weight\" read otherwise than igraph reads them";
  igraph_destroy(&back);
}

#else

TEST(GMLAgreement, SkippedWithoutIgraph) {
  GTEST_SKIP() << "the igraph C library (libigraph-dev) was not found by pkg-config: the GML agreement with "
                  "igraph is not checked";
}

#endif

} // namespace gmlagreement
