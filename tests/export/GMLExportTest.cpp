// The "GML" export: its exact text, its numbers, its refusal of a failing stream, the file helper
// that never spoils an existing file, and the round trip through the GML import.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <ombrix/ColorProperty.h>
#include <ombrix/ExportModule.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

#include "GMLExported.h"
#include "GMLParser.h"

using namespace obx;

namespace {

TEST(GMLExport, EmptyGraphIsFourLines) {
  std::unique_ptr<Graph> g(newGraph());
  EXPECT_EQ(gmlExported(g.get()), "graph [\ndirected 1\nversion 2\n]\n");
}

TEST(GMLExport, NodeAndEdgeBlocksLineByLine) {
  std::unique_ptr<Graph> g(newGraph());
  const node a = g->addNode(), b = g->addNode();
  const edge e = g->addEdge(a, b), f = g->addEdge(b, a);
  LayoutProperty *layout = g->getProperty<LayoutProperty>("viewLayout");
  layout->setNodeValue(a, Coord(1.5f, -2.25f, 0));
  layout->setNodeValue(b, Coord(3, 4, 5));
  layout->setEdgeValue(e, {Coord(7, 8, 9)});
  g->getProperty<SizeProperty>("viewSize")->setNodeValue(a, Size(30, 10, 1));
  g->getProperty<ColorProperty>("viewColor")->setNodeValue(a, Color(255, 128, 0, 7));
  g->getProperty<ColorProperty>("viewColor")->setNodeValue(b, Color(1, 2, 3));
  StringProperty *label = g->getProperty<StringProperty>("viewLabel");
  label->setNodeValue(a, "a\"b\\c");
  label->setEdgeValue(f, "x\"y");
  const std::string text = gmlExported(g.get());
  // The quote in the label becomes &quot; while the backslash stays. h, w and d take the size's
  // three components in order (30, 10, 1). The fill drops the colour's alpha (7). Width and
  // outline are the same for every node.
  const std::string nodeA = "node [\nid 0\nlabel \"a&quot;b\\c\"\ngraphics [\nx 1.500\ny -2.250\nz 0.000\n"
                            "h 30.000\nw 10.000\nd 1.000\ntype \"rectangle\"\nwidth 0.12\nfill \"#ff8000\"\n"
                            "outline \"#000000\"\n     ]\n]\n";
  // The Line block runs from the source's position through the bend (7, 8, 9) to the target's
  // position; an empty edge label is still written as "".
  const std::string edgeE = "edge [\nsource 0\ntarget 1\nid 0\nlabel \"\"\ngraphics [\ntype \"line\"\narrow \"last\"\n"
                            "width 0.1\nLine [\npoint [\nx 1.500\ny -2.250\nz 0.000\n]\npoint [\nx 7.000\ny 8.000\n"
                            "z 9.000\n]\npoint [\nx 3.000\ny 4.000\nz 5.000\n]\n]\n]\n]\n";
  // An edge without bends gets an empty Line block, with not even its end points.
  const std::string edgeF = "edge [\nsource 1\ntarget 0\nid 1\nlabel \"x&quot;y\"\ngraphics [\ntype \"line\"\n"
                            "arrow \"last\"\nwidth 0.1\nLine [\n]\n]\n]\n";
  // rfind with position 0 answers 0 only when the whole string is a prefix of the text.
  EXPECT_EQ(text.rfind("graph [\ndirected 1\nversion 2\n" + nodeA, 0), 0u) << text;
  EXPECT_NE(text.find("fill \"#010203\"\n"), std::string::npos);
  // Edges follow the nodes in creation order, and the graph's closing bracket ends the text.
  EXPECT_NE(text.find(edgeE + edgeF + "]\n"), std::string::npos) << text;
}

TEST(GMLExport, LabelsAreSevenBitTextWithReferences) {
  // What other readers refuse (a quote, bytes beyond ASCII) is written as a reference; the
  // backslash stands as it is. A byte that is not UTF-8 is written as the character of its value.
  const std::pair<std::string, std::string> cases[] = {
      {"say \"hi\"", "say &quot;hi&quot;"},
      {"C:\\dir\\", "C:\\dir\\"},
      {"a&amp;b", "a&amp;amp;b"},
      {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82", "&#233;t&#233; &#8364; &#128578;"},
      {"cr\rlf\n\x01", "cr&#13;lf\n\x01"},
      {"\xff\xc3(\xed\xa0\x80", "&#255;&#195;(&#237;&#160;&#128;"}};
  // Each case gets a fresh graph holding one node, so the label found is that node's.
  for (const auto &c : cases) {
    std::unique_ptr<Graph> g(newGraph());
    g->getProperty<StringProperty>("viewLabel")->setNodeValue(g->addNode(), c.first);
    const std::string text = gmlExported(g.get());
    EXPECT_NE(text.find("\nlabel \"" + c.second + "\"\n"), std::string::npos) << text;
    // Every byte of the output must be 7-bit, whatever the label held.
    for (unsigned char b : text)
      EXPECT_LT(b, 0x80);
  }
}

TEST(GMLExport, ParallelEdgesAreAnnounced) {
  std::unique_ptr<Graph> g(newGraph());
  const node a = g->addNode(), b = g->addNode();
  g->addEdge(a, b);
  g->addEdge(b, a);
  g->addEdge(a, a);
  // Without a multigraph line: a→b and b→a are different pairs, and a single loop has no twin.
  EXPECT_EQ(gmlExported(g.get()).find("multigraph"), std::string::npos); // opposite directions differ
  g->addEdge(a, a);
  // The second a→a loop repeats a pair, so "multigraph 1" appears, right after the version line
  // and before the first node.
  EXPECT_EQ(gmlExported(g.get()).rfind("graph [\ndirected 1\nversion 2\nmultigraph 1\nnode [\n", 0), 0u);
}

TEST(GMLExport, RealsTruncatedToThousandths) {
  // Truncation, not rounding: the float nearest 1.05 lies just below it and prints as 1.049. A
  // negative value that truncates to zero loses its sign (-0.0004 gives 0.000). 3e9 and -1e20 show
  // the integer part is not cut to an int's range. NaN and infinity are written as 0.000.
  const std::vector<std::pair<float, std::string>> cases = {
      {12.5f, "12.500"},  {1.05f, "1.049"},  {2.3f, "2.299"},       {-1.25f, "-1.250"},
      {-0.0004f, "0.000"},  {-0.f, "0.000"}, {-1.0004f, "-1.000"}, {7.f, "7.000"},  {3e9f, "3000000000.000"}, {-1e20f, "-100000002004087734272.000"},
      {std::numeric_limits<float>::quiet_NaN(), "0.000"}, {std::numeric_limits<float>::infinity(), "0.000"}};
  for (const auto &c : cases) {
    std::unique_ptr<Graph> g(newGraph());
    g->getProperty<LayoutProperty>("viewLayout")->setNodeValue(g->addNode(), Coord(c.first, 0, 0));
    const std::string text = gmlExported(g.get());
    EXPECT_NE(text.find("\nx " + c.second + "\n"), std::string::npos) << c.first << "\n" << text;
  }
}

TEST(GMLExport, FailingStreamAnswersFalseWithAMessage) {
  std::unique_ptr<Graph> g(newGraph());
  g->addNode();
  ClusterContext context;
  PluginProgress progress;
  context.graph = g.get();
  context.pluginProgress = &progress;
  std::unique_ptr<ExportModule> module(ExportModuleFactory::factory->getPluginObject("GML", context));
  std::ostringstream out;
  // With badbit set, every write fails from the start, so the module must notice the stream state.
  out.setstate(std::ios::badbit);
  EXPECT_FALSE(module->exportGraph(out, g.get()));
  // The failure is reported through the progress object as well as by the return value.
  EXPECT_FALSE(progress.getError().empty());
}

// Reads the whole file as bytes; a missing file gives an empty string.
std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(GMLExport, FileHelperReplacesWholeOrLeavesTheOldFile) {
  char dir[] = "/tmp/dravon-gmlexport-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/g.gml";
  // The old content is three bytes, so any successful export visibly replaces it.
  std::ofstream(path) << "old";
  std::unique_ptr<Graph> g(newGraph());
  g->addNode();
  std::string error;
  ASSERT_TRUE(exportGraphToFile("GML", g.get(), path, nullptr, nullptr, &error)) << error;
  EXPECT_EQ(readFile(path), gmlExported(g.get()));
  // A failing write (a full device) leaves the file as the last good save made it.
  if (access("/dev/full", W_OK) == 0) {
    EXPECT_FALSE(exportGraphToFile("GML", g.get(), "/dev/full/x", nullptr, nullptr, &error));
  }
  chmod(dir, 0500); // no temporary can be made beside the file
  // Checked because a privileged user can still write in a 0500 directory; the case is skipped
  // then.
  if (access(dir, W_OK) != 0) {
    // A second node makes the new text contain "id 1", so its absence from the file shows that the
    // old save is untouched.
    g->addNode();
    EXPECT_FALSE(exportGraphToFile("GML", g.get(), path, nullptr, nullptr, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(readFile(path).find("id 1\n"), std::string::npos);
  }
  // Write permission is restored so the file and the directory can be removed.
  chmod(dir, 0700);
  // An unknown export name fails with the factory's message before any file is touched.
  EXPECT_FALSE(exportGraphToFile("no such export", g.get(), path, nullptr, nullptr, &error));
  EXPECT_EQ(error, "No algorithm available with this name");
  std::remove(path.c_str());
  rmdir(dir);
}

// ---------------------------------------------------------------------------------------------
// Round trip

std::unique_ptr<Graph> reread(const std::string &text) {
  std::istringstream in(text);
  std::ostringstream log;
  std::string error;
  std::unique_ptr<Graph> g(newGraph());
  // EXPECT rather than ASSERT, so the graph is still returned and the caller can report more; the
  // parser must also log no warnings.
  EXPECT_TRUE(readGMLGraph(in, g.get(), log, error));
  EXPECT_EQ(log.str(), "");
  return g;
}

/// Floats as the writer keeps them: thousandths of the magnitude, truncated.
float written(float v) {
  // Example: v = -2.3f, stored as about 2.29999995. i = 2, and (m - i) * 1000 in double is about
  // 299.99995, which floors to 299. That gives 0.299, and the result is -2.299, matching the
  // writer's text.
  const float m = std::fabs(v), i = std::floor(m);
  const float t = std::floor(static_cast<float>((m - i) * 1000.0)) / 1000.0f;
  // A negative value under a thousandth comes back as -0, which EXPECT_NEAR treats as equal to 0.
  return std::copysign(i + t, v);
}

void expectNear(const Coord &got, const Coord &want, const std::string &what) {
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(got[k], written(want[k]), 1e-3 + 1e-6 * std::fabs(want[k])) << what << " component " << k;
}

/// Everything the format carries must come back: same counts, orders, ends, labels, colours,
/// sizes, positions and bends (to the written precision); a second export gives the same text.
void expectRoundTrip(Graph *g) {
  const std::string text = gmlExported(g);
  std::unique_ptr<Graph> back = reread(text);
  ASSERT_EQ(back->nbNodes(), g->nbNodes());
  ASSERT_EQ(back->nbEdges(), g->nbEdges());
  auto layout = [](Graph *h) { return h->getProperty<LayoutProperty>("viewLayout"); };
  auto size = [](Graph *h) { return h->getProperty<SizeProperty>("viewSize"); };
  auto color = [](Graph *h) { return h->getProperty<ColorProperty>("viewColor"); };
  auto label = [](Graph *h) { return h->getProperty<StringProperty>("viewLabel"); };
  std::vector<node> nodes, backNodes;
  node n;
  // Nodes are paired by iteration order, which the export and the re-read must keep.
  forEach(n, g->getAllNodes()) nodes.push_back(n);
  forEach(n, back->getAllNodes()) backNodes.push_back(n);
  std::map<unsigned, size_t> rank;
  for (size_t k = 0; k < nodes.size(); ++k) {
    // rank maps an original node id to its position, so edge ends are compared by position, since
    // the re-read graph's ids need not match.
    rank[nodes[k].id] = k;
    const node a = nodes[k], b = backNodes[k];
    EXPECT_EQ(label(back.get())->getNodeValue(b), label(g)->getNodeValue(a));
    const Color c = color(g)->getNodeValue(a);
    // Alpha is not written, so every colour comes back opaque.
    EXPECT_EQ(color(back.get())->getNodeValue(b), Color(c[0], c[1], c[2], 255));
    expectNear(layout(back.get())->getNodeValue(b), layout(g)->getNodeValue(a), "position");
    expectNear(size(back.get())->getNodeValue(b), size(g)->getNodeValue(a), "size");
  }
  std::vector<edge> edges, backEdges;
  edge e;
  forEach(e, g->getAllEdges()) edges.push_back(e);
  forEach(e, back->getAllEdges()) backEdges.push_back(e);
  std::map<unsigned, size_t> backRank;
  for (size_t k = 0; k < backNodes.size(); ++k)
    backRank[backNodes[k].id] = k;
  for (size_t k = 0; k < edges.size(); ++k) {
    const edge a = edges[k], b = backEdges[k];
    EXPECT_EQ(backRank[back->getEdgeSource(b).id], rank[g->getEdgeSource(a).id]);
    EXPECT_EQ(backRank[back->getEdgeTarget(b).id], rank[g->getEdgeTarget(a).id]);
    EXPECT_EQ(label(back.get())->getEdgeValue(b), label(g)->getEdgeValue(a));
    const std::vector<Coord> want = layout(g)->getEdgeValue(a), got = layout(back.get())->getEdgeValue(b);
    // ASSERT here, because comparing bends of different counts would index past the shorter list.
    ASSERT_EQ(got.size(), want.size()) << "edge " << k;
    for (size_t i = 0; i < want.size(); ++i)
      expectNear(got[i], want[i], "bend");
  }
  // Ids aside, the text is stable from the first reading on.
  const std::regex ids("\n(id|source|target) [0-9]+\n");
  const std::string again = gmlExported(back.get());
  // A second round trip from the re-read graph gives the same text as the first re-export.
  EXPECT_EQ(std::regex_replace(gmlExported(reread(again).get()), ids, "\n$1 N\n"), std::regex_replace(again, ids, "\n$1 N\n"));
  // The first export already equals the re-export, so the text is stable from the start, ids
  // masked.
  EXPECT_EQ(std::regex_replace(again, ids, "\n$1 N\n"), std::regex_replace(text, ids, "\n$1 N\n"));
}

TEST(GMLRoundTrip, FixtureWithAwkwardLabelsColoursAndBends) {
  std::unique_ptr<Graph> g(newGraph());
  std::vector<node> n;
  for (int k = 0; k < 4; ++k)
    n.push_back(g->addNode());
  StringProperty *label = g->getProperty<StringProperty>("viewLabel");
  LayoutProperty *layout = g->getProperty<LayoutProperty>("viewLayout");
  label->setNodeValue(n[0], "say \"hi\"");
  label->setNodeValue(n[1], "a\\b\\\\c\\");
  label->setNodeValue(n[2], "two\nlines\n");
  // Literal references, brackets and a backslash-quote in a label; coming back as the same raw
  // text shows that the export escapes the ampersand and the reader resolves references.
  label->setNodeValue(n[3], "\xc3\xa9t\xc3\xa9 [x] 12 &amp; &#233; \\\" \r");
  layout->setNodeValue(n[0], Coord(-12.25f, 0.5f, -0.125f));
  layout->setNodeValue(n[3], Coord(1e6f, -3, 2));
  g->getProperty<ColorProperty>("viewColor")->setNodeValue(n[1], Color(10, 20, 30, 255));
  g->getProperty<SizeProperty>("viewSize")->setNodeValue(n[2], Size(30, 10, 1));
  const edge e = g->addEdge(n[0], n[1]);
  layout->setEdgeValue(e, {Coord(-1, -2, 0), Coord(5.5f, 6.75f, 1)});
  label->setEdgeValue(e, "edge \"e\" \\ ]");
  // A loop without bends checks the empty Line block when source and target are the same node.
  g->addEdge(n[2], n[2]);
  const edge f = g->addEdge(n[3], n[0]);
  layout->setEdgeValue(f, {layout->getNodeValue(n[3])}); // a bend at an end node's place
  expectRoundTrip(g.get());
}

// Every float the export can write reads back to a float that writes the same text: finite
// floats of every exponent (both signs, subnormals, the largest), as positions, sizes and bends.
TEST(GMLRoundTrip, EveryKindOfFloatWritesTheSameTextAgain) {
  // A fixed seed keeps the values the same on every run.
  std::mt19937 rng(75);
  std::uniform_int_distribution<std::uint32_t> bits;
  // Random bit patterns cover every exponent, subnormals included; NaN and infinities are drawn
  // again.
  auto anyFloat = [&]() {
    for (;;) {
      const std::uint32_t b = bits(rng);
      float f;
      std::memcpy(&f, &b, sizeof f);
      if (std::isfinite(f))
        return f;
    }
  };
  // Around the places where the written digits change: zero, thousandths, the integer parts
  // written through a double.
  std::vector<float> values = {0.f, -0.f, -0.0001f, -0.0004999f, -0.0005f, 0.0009999f, 0.001f, -0.001f,
                               -999.9995f, 16777217.f, 1e18f, -1e18f, 9.99999e17f, 3.4028235e38f, -1.17549435e-38f};
  for (float scale : {1e-3f, 1.f, 1e3f, 1e6f})
    for (int k = 0; k < 2000; ++k)
      values.push_back(std::uniform_real_distribution<float>(-1, 1)(rng) * scale);
  for (int k = 0; k < 4000; ++k)
    values.push_back(anyFloat());
  std::unique_ptr<Graph> g(newGraph());
  LayoutProperty *layout = g->getProperty<LayoutProperty>("viewLayout");
  SizeProperty *size = g->getProperty<SizeProperty>("viewSize");
  node previous;
  // Each triple fills one node, and the values are rotated so each one serves as a position, a
  // size and a bend component. Every edge joins consecutive nodes, so the first node has no
  // incoming edge.
  for (size_t k = 0; k + 2 < values.size(); k += 3) {
    const node n = g->addNode();
    layout->setNodeValue(n, Coord(values[k], values[k + 1], values[k + 2]));
    size->setNodeValue(n, Size(values[k + 2], values[k], values[k + 1]));
    if (previous.isValid())
      layout->setEdgeValue(g->addEdge(previous, n), {Coord(values[k + 1], values[k + 2], values[k])});
    previous = n;
  }
  const std::string text = gmlExported(g.get());
  // Here the whole text, ids included, must be identical after one re-read.
  EXPECT_EQ(gmlExported(reread(text).get()), text);
}

TEST(GMLRoundTrip, RandomGraphs) {
  // A fixed seed, with 40 graphs of 0 to 29 nodes; empty graphs are included.
  std::mt19937 rng(7);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  auto coord = [&]() { return std::uniform_real_distribution<float>(-1000, 1000)(rng); };
  for (int round = 0; round < 40; ++round) {
    std::unique_ptr<Graph> g(newGraph());
    std::vector<node> n;
    const int nodes = pick(30);
    for (int k = 0; k < nodes; ++k)
      n.push_back(g->addNode());
    StringProperty *label = g->getProperty<StringProperty>("viewLabel");
    LayoutProperty *layout = g->getProperty<LayoutProperty>("viewLayout");
    auto text = [&]() {
      // UTF-8 text: other bytes are written as the characters of their values.
      static const char *const pieces[] = {"a", "b", " ", "\"", "\\", "[", "]", "\n", "\t", "#", "\r", "&",
                                           "&amp;", "&#233;", ";", "\xc3\xa9", "\xe2\x82\xac", "\x01"};
      std::string s;
      // 0 to 7 pieces, so empty labels occur too.
      for (int k = pick(8); k > 0; --k)
        s += pieces[pick(sizeof(pieces) / sizeof(pieces[0]))];
      return s;
    };
    for (node m : n) {
      label->setNodeValue(m, text());
      layout->setNodeValue(m, Coord(coord(), coord(), coord()));
      // The width ranges over -100 to 100, so negative and zero sizes are exercised.
      g->getProperty<SizeProperty>("viewSize")->setNodeValue(m, Size(coord() / 10, 3, 0.25f));
      g->getProperty<ColorProperty>("viewColor")->setNodeValue(m, Color(pick(256), pick(256), pick(256), 255));
    }
    // With no nodes, pick(0) would build a distribution from 0 to -1, so no edges are drawn then.
    for (int k = nodes == 0 ? 0 : pick(60); k > 0; --k) {
      const edge e = g->addEdge(n[pick(nodes)], n[pick(nodes)]);
      label->setEdgeValue(e, text());
      std::vector<Coord> bends;
      // 0 to 3 bends, all at z = 0.
      for (int b = pick(4); b > 0; --b)
        bends.push_back(Coord(coord(), coord(), 0));
      layout->setEdgeValue(e, bends);
    }
    expectRoundTrip(g.get());
  }
}

} // namespace
