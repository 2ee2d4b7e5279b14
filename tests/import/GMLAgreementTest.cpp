// The GML import and export against the igraph C library, both ways, on the same files: igraph
// reads what the export writes, and the import reads what igraph writes, with the same counts, edge
// ends, labels and attribute values. Then a table of awkward files, written by networkx (kept in
// tests/data/gml/networkx) and by igraph (here), cut or not GML at all: for each, igraph's answer
// run here, networkx's answer as its read_gml gives it, and ours, with where we differ by design.
// igraph is a test dependency only (libigraph-dev, found with pkg-config); without it these tests
// are skipped and say so.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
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

#include "GMLParser.h"
#include "TempFile.h"

using namespace obx;

// Named: a unity build puts this file beside others with helpers of the same names.
namespace gmlagreement {

#ifdef OBX_WITH_IGRAPH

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
    // A file igraph refuses is an answer here, not the end of the run.
    previousErrorHandler = igraph_set_error_handler(igraph_error_handler_ignore);
  }
  void TearDown() override { igraph_set_error_handler(previousErrorHandler); }
  igraph_error_handler_t *previousErrorHandler = nullptr;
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

// ---------------------------------------------------------------------------------------------
// Awkward files: what igraph, networkx and we answer

std::string fileText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string networkxFile(const char *name) { return fileText(std::string(OBX_TEST_DATA "/gml/networkx/") + name); }

/// A number as the answers show it: whole numbers in full, "nan" whatever its sign.
std::string shownNumber(double v) {
  if (std::isnan(v))
    return "nan";
  char text[40];
  std::snprintf(text, sizeof(text), "%.15g", v);
  return text;
}

/// Whether igraph keeps the node attribute as texts.
bool isTextAttribute(const igraph_t *g, const std::string &key) {
  igraph_strvector_t names;
  igraph_vector_int_t types;
  igraph_strvector_init(&names, 0);
  igraph_vector_int_init(&types, 0);
  igraph_cattribute_list(g, nullptr, nullptr, &names, &types, nullptr, nullptr);
  bool text = false;
  for (igraph_integer_t k = 0; k < igraph_strvector_size(&names); ++k)
    if (key == igraph_strvector_get(&names, k))
      text = VECTOR(types)[k] == IGRAPH_ATTRIBUTE_STRING;
  igraph_strvector_destroy(&names);
  igraph_vector_int_destroy(&types);
  return text;
}

/// "ok N/M", the values of the keys asked ("key: v v v", texts quoted), and for ours each kind of
/// warning by its count and words; or "refused".
std::string igraphAnswer(const std::string &bytes, const std::vector<std::string> &keys, igraph_t *kept = nullptr) {
  TempFile file;
  std::ofstream(file.path, std::ios::binary) << bytes;
  igraph_t g;
  if (!igraphRead(file.path, &g))
    return "refused";
  std::string out = "ok " + std::to_string(igraph_vcount(&g)) + "/" + std::to_string(igraph_ecount(&g));
  for (const std::string &key : keys) {
    out += " " + key + ":";
    const bool text = isTextAttribute(&g, key);
    for (igraph_integer_t v = 0; v < igraph_vcount(&g); ++v)
      out += text ? " \"" + std::string(VAS(&g, key.c_str(), v)) + "\"" : " " + shownNumber(VAN(&g, key.c_str(), v));
  }
  if (kept != nullptr)
    *kept = g;
  else
    igraph_destroy(&g);
  return out;
}

std::string ourAnswer(const std::string &bytes, const std::vector<std::string> &keys,
                      std::unique_ptr<Graph> *kept = nullptr) {
  TempFile file;
  std::ofstream(file.path, std::ios::binary) << bytes;
  DataSet set;
  set.set("file::filename", file.path);
  std::string error;
  testing::internal::CaptureStderr();
  std::unique_ptr<Graph> g(importGraph("GML", set, nullptr, nullptr, &error));
  testing::internal::GetCapturedStderr();
  if (g == nullptr) {
    // A refusal names the file, the place and the reason.
    EXPECT_EQ(error.rfind(file.path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(" at line "), std::string::npos) << error;
    return "refused";
  }
  std::string out = "ok " + std::to_string(g->nbNodes()) + "/" + std::to_string(g->nbEdges());
  const std::vector<node> nodes = nodesOf(g.get());
  for (const std::string &key : keys) {
    out += " " + key + ":";
    const std::string name = key == "label" ? "viewLabel" : key;
    PropertyInterface *p = g->hasProperty(name) ? g->getProperty(name) : nullptr;
    for (node n : nodes) {
      if (auto *d = dynamic_cast<DoubleProperty *>(p))
        out += " " + shownNumber(d->getNodeValue(n));
      else if (auto *i = dynamic_cast<IntegerProperty *>(p))
        out += " " + std::to_string(i->getNodeValue(n));
      else if (auto *t = dynamic_cast<StringProperty *>(p))
        out += " \"" + t->getNodeValue(n) + "\"";
      else
        out += " ?";
    }
  }
  // Each kind of warning by its count and words: "78 values not read".
  std::istringstream lines(error);
  for (std::string line; std::getline(lines, line);) {
    line = line.substr(file.path.size() + 2);
    out += " | " + line.substr(0, std::min(line.find(';'), line.find(" (")));
  }
  if (kept != nullptr)
    *kept = std::move(g);
  return out;
}

/// A text of igraph's GML: nodes 0..n-1 with the numeric key "w", edges given as pairs.
std::string igraphWritten(const std::vector<double> &w, const std::vector<std::pair<int, int>> &edges) {
  igraph_t g;
  igraph_empty(&g, igraph_integer_t(w.size()), IGRAPH_DIRECTED);
  for (size_t k = 0; k < w.size(); ++k)
    SETVAN(&g, "w", igraph_integer_t(k), w[k]);
  for (const auto &e : edges)
    igraph_add_edge(&g, e.first, e.second);
  char *buffer = nullptr;
  size_t size = 0;
  FILE *f = open_memstream(&buffer, &size);
  igraph_write_graph_gml(&g, f, IGRAPH_WRITE_GML_DEFAULT_SW, nullptr, "Dravon agreement test");
  std::fclose(f);
  igraph_destroy(&g);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

/// The text with its edge lists moved before its node lists (both written as "  node" and "  edge"
/// blocks, nodes first, as igraph and networkx write them).
std::string edgesFirst(const std::string &text) {
  const size_t nodes = text.find("\n  node"), edges = text.find("\n  edge"), end = text.rfind("\n]");
  return text.substr(0, nodes) + text.substr(edges, end - edges) + text.substr(nodes, edges - nodes) + text.substr(end);
}

/// The karate club as networkx writes it, cut at byte 1,110: inside the node list of node 20.
std::string karateCut() { return networkxFile("karate.gml").substr(0, 1110); }

std::string randomBytes(size_t n) {
  std::mt19937 rng(70);
  std::string out(n, '\0');
  for (char &c : out)
    c = static_cast<char>(rng());
  return out;
}

struct PeerCase {
  const char *name;
  std::function<std::string()> file;
  std::vector<std::string> keys; // node keys whose values the answers show
  const char *networkx;          // networkx 3.6's read_gml, as it answers
  const char *igraph;            // igraph 0.10's igraph_read_graph_gml, run here
  const char *ours;
  const char *byDesign; // why ours differs, when it does
};
void PrintTo(const PeerCase &c, std::ostream *os) { *os << c.name; }

const PeerCase peerCases[] = {
    {"NetworkxInfinitiesAndNaN",
     [] { return networkxFile("infinities.gml"); },
     {"weight"},
     "ok 5/2 weight: inf -inf nan 1.5 -0.25",
     "ok 5/2 weight: inf -inf nan 1.5 -0.25",
     "ok 5/2 weight: inf -inf nan 1.5 -0.25",
     ""},
    {"IgraphInfinities",
     [] {
       return igraphWritten({HUGE_VAL, -HUGE_VAL, 2.5, -1}, {{0, 1}});
     },
     {"w"},
     "refused (igraph writes Inf: read_gml knows INF only)",
     "ok 4/1 w: inf -inf 2.5 -1",
     "ok 4/1 w: inf -inf 2.5 -1",
     ""},
    {"NetworkxBigIntegers",
     [] { return networkxFile("big-integers.gml"); },
     {"size", "mass"},
     "ok 4/1 size: 5 '3000000000' -7 '1099511627776' mass: '3000000000' 7 '-1099511627776' 12 (texts beside ints)",
     "ok 4/1 size: \"5\" \"3000000000\" \"-7\" \"1099511627776\" mass: \"3000000000\" \"7\" \"-1099511627776\" \"12\"",
     "ok 4/1 size: 5 3000000000 -7 1099511627776 mass: 3000000000 7 -1099511627776 12",
     "the whole numbers networkx writes as texts are read as numbers: igraph turns the key into texts"},
    {"IgraphBigIntegers",
     [] {
       return igraphWritten({5, 3e9, -7, 1099511627776.0}, {});
     },
     {"w"},
     "ok 4/0 w: 5 3000000000 -7 1099511627776",
     "ok 4/0 w: 5 3000000000 -7 1099511627776",
     "ok 4/0 w: 5 3000000000 -7 1099511627776",
     ""},
    {"NetworkxLists",
     [] { return networkxFile("lists.gml"); },
     {"scores", "names"},
     "ok 3/1 scores: [1, 2.5, 3] [7] 4 names: ['x', 'y'] ['z'] 'w'",
     "ok 3/1 scores: \"3\" \"7\" \"4\" names: \"y\" \"z\" \"w\"",
     "ok 3/1 scores: 3 7 4 names: \"y\" \"z\" \"w\" | 3 node values dropped, their key given again in the same "
     "node list",
     "a property holds one value per node: the last of a list is kept, as igraph keeps it, and the caller is "
     "told; igraph reads networkx's list marker as a text and turns the key into texts"},
    {"NetworkxKeysBeforeId",
     [] { return networkxFile("keys-before-id.gml"); },
     {"label", "rank"},
     "ok 4/4 label: 'a' 'b' 'c' 'd' rank: 0 1 2 3",
     "ok 4/4 label: \"a\" \"b\" \"c\" \"d\" rank: 0 1 2 3",
     "ok 4/4 label: \"a\" \"\" \"c\" \"d\" rank: 0 0 2 3 | 2 node values given before their node's id ignored",
     "a node's values before its id are dropped, and the caller is told"},
    {"NetworkxEdgesBeforeNodes",
     [] { return networkxFile("edges-first.gml"); },
     {"rank"},
     "ok 4/4 rank: 0 1 2 3",
     "ok 4/4 rank: 0 1 2 3",
     "ok 4/4 rank: 0 1 2 3",
     ""},
    {"IgraphEdgesBeforeNodes",
     [] {
       return edgesFirst(igraphWritten({1, 2, 3}, {{0, 1}, {2, 0}, {1, 1}}));
     },
     {"w"},
     "ok 3/3 w: 1 2 3",
     "ok 3/3 w: 1 2 3",
     "ok 3/3 w: 1 2 3",
     ""},
    {"NetworkxKarateEdgeWeights",
     [] { return networkxFile("karate.gml"); },
     {},
     "ok 34/78 (undirected, weights kept)",
     "ok 34/78",
     "ok 34/78 | 78 values not read",
     "edges keep their ends, label and bends only, and the caller is told; the file is undirected, each edge is "
     "read as one directed edge from source to target"},
    {"RepeatedNodeId",
     [] { return std::string("graph [ node [ id 0 label \"a\" ] node [ id 0 label \"b\" ] ]"); },
     {"label"},
     "refused (node id 0 is duplicated)",
     "refused",
     "ok 1/0 label: \"b\" | 1 node list giving an id used before in its graph list read into the node made first",
     "two node lists of one id make one node, and the caller is told"},
    {"NodesWithoutGraphList",
     [] { return std::string("node [ id 0 ] node [ id 1 ] edge [ source 0 target 1 ]"); },
     {},
     "refused (input contains no graph)",
     "refused",
     "ok 2/1",
     "node and edge lists may stand at the top level, as in files this reader always read"},
    {"KarateCutAtByte1110", karateCut, {}, "refused", "refused", "refused", ""},
    {"IgraphFileCutInAnEdge",
     [] {
       const std::string t = igraphWritten({1, 2}, {{0, 1}});
       return t.substr(0, t.rfind("target"));
     },
     {},
     "refused",
     "refused",
     "refused",
     ""},
    {"QuotedStringAsKey",
     [] { return std::string("graph [ node [ id 0 \"\" \"x\" ] ]"); },
     {},
     "refused",
     "refused",
     "refused",
     ""},
    {"EmptyFile", [] { return std::string(); }, {}, "refused", "refused", "refused", ""},
    {"PlainText", [] { return std::string("hello world\nthis is text\n"); }, {}, "refused", "refused", "refused", ""},
    {"DotFile", [] { return fileText(OBX_TEST_DATA "/dot/undirected.dot"); }, {}, "refused", "refused", "refused", ""},
    {"SbmlModel",
     [] { return fileText(OBX_TEST_DATA "/sbml/ecoli_core_textbook_L2v1_htmlp.xml"); },
     {},
     "refused",
     "refused",
     "refused",
     ""},
    {"RandomBytes1MB", [] { return randomBytes(1 << 20); }, {}, "refused", "refused", "refused", ""},
    {"NulBytes1MB", [] { return std::string(1 << 20, '\0'); }, {}, "refused", "refused", "refused", ""},
};

class GMLPeers : public GMLAgreement, public ::testing::WithParamInterface<PeerCase> {};

TEST_P(GMLPeers, OursBesideIgraphAndNetworkx) {
  const PeerCase &c = GetParam();
  const std::string bytes = c.file();
  igraph_t theirs;
  std::unique_ptr<Graph> ours;
  const std::string igraph = igraphAnswer(bytes, c.keys, &theirs);
  const std::string answer = ourAnswer(bytes, c.keys, &ours);
  EXPECT_EQ(igraph, c.igraph);
  EXPECT_EQ(answer, c.ours);
  std::printf("| %s | %s | %s | %s | %s |\n", c.name, c.networkx, igraph.c_str(), answer.c_str(), c.byDesign);
  if (igraph == "refused")
    return;
  // Where both read the file, the edges join the same nodes (either way round when igraph reads
  // the file undirected).
  if (ours != nullptr) {
    std::vector<std::pair<size_t, size_t>> a = endsOf(ours.get()), b = endsOf(&theirs);
    if (!igraph_is_directed(&theirs))
      for (auto *ends : {&a, &b})
        for (auto &e : *ends)
          if (e.first > e.second)
            std::swap(e.first, e.second);
    EXPECT_EQ(a, b);
  }
  igraph_destroy(&theirs);
}

INSTANTIATE_TEST_SUITE_P(Table, GMLPeers, ::testing::ValuesIn(peerCases),
                         [](const ::testing::TestParamInfo<PeerCase> &info) { return std::string(info.param.name); });

TEST_F(GMLAgreement, EveryCutOfAFileIsRefusedLikeIgraphRefusesIt) {
  // The karate club as networkx writes it and a graph as igraph writes it, each cut at 60 places
  // spread over it: every cut short of the closing "]" is refused by both.
  const std::string files[] = {networkxFile("karate.gml"),
                               igraphWritten({1, 2.5, HUGE_VAL}, {{0, 1}, {1, 2}, {2, 0}, {2, 2}})};
  for (const std::string &whole : files) {
    const size_t last = whole.rfind(']');
    for (size_t k = 0; k < 60; ++k) {
      const std::string cut = whole.substr(0, k * last / 60);
      ASSERT_EQ(igraphAnswer(cut, {}), "refused") << cut.size();
      std::istringstream in(cut);
      std::ostringstream log;
      std::string error;
      std::unique_ptr<Graph> g(newGraph());
      ASSERT_FALSE(readGMLGraph(in, g.get(), log, error)) << cut.size();
      ASSERT_EQ(g->nbNodes(), 0u);
    }
    EXPECT_EQ(ourAnswer(whole, {}).rfind("ok ", 0), 0u);
  }
}

#else

TEST(GMLAgreement, SkippedWithoutIgraph) {
  GTEST_SKIP() << "the igraph C library (libigraph-dev) was not found by pkg-config: the GML agreement with "
                  "igraph is not checked";
}

#endif

} // namespace gmlagreement
