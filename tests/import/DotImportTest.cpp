// The "dot (graphviz)" import: attributes and colours, the grammar's nodes and edges in the order
// made, the parse stack's limits, error recovery and its messages, and the scanner's failures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <ombrix/ColorProperty.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

#include "DotReading.h"
#include "dotImport.h"

using namespace obx;

namespace {

using dotreading::nodesOf;
using dotreading::Read;
using dotreading::readDot;

/// Node labels in order, then edges as "a>b" by label, in order made.
std::string shape(Graph *g) {
  StringProperty *label = g->getProperty<StringProperty>("viewLabel");
  std::string out;
  for (node n : nodesOf(g))
    out += (out.empty() ? "" : " ") + label->getNodeValue(n);
  const std::string edges = dotreading::edgesByLabel(g);
  return out + " |" + (edges.empty() ? "" : " ") + edges;
}

// ---------------------------------------------------------------------------------------------
// Attributes

struct ColorCase {
  const char *value;
  bool decoded;
  Color color;
};

TEST(DotAttributes, Colours) {
  const std::vector<ColorCase> cases = {
      {"#ff0000", true, Color(255, 0, 0)},      {"#ff00001", true, Color(255, 0, 0)},
      {"#f00", false, {}},                       {"#zz0000", false, {}},
      {"\"1,0,0\"", true, Color(255, 0, 0)},    {"\"1 0 0\"", true, Color(255, 0, 0)},
      {"\"0.5,0.5,0.5\"", true, Color(127, 127, 127)}, {"\"2,0,0\"", true, Color(254, 0, 0)},
      {"\"1e30,0,0\"", true, Color(0, 0, 0)},   {"\"1e39,-1e39,0\"", true, Color(0, 0, 0)},
      {"\"0x1,0,0\"", false, {}},
      {"\"inf,0,0\"", false, {}},                {"Red", true, Color(255, 0, 0)},
      {"RED", true, Color(255, 0, 0)},           {"green", true, Color(0, 255, 0)},
      {"yellow", true, Color(255, 252, 0)},      {"orange", true, Color(255, 162, 0)},
      {"chartreuse", true, Color(132, 255, 0)},  {"aliceblue", true, Color(240, 248, 255)},
      {"gray", true, Color(192, 192, 192)},      {"crimson", true, Color(220, 20, 62)},
      {"indigo", true, Color(73, 0, 130)},       {"darkblue", false, {}},
      {"nonsense", false, {}}};
  for (const ColorCase &c : cases) {
    const std::string quoted = c.value[0] == '"' ? c.value : std::string("\"") + c.value + "\"";
    Read r = readDot("digraph { a [color=" + quoted + "] a -> b [color=" + quoted + "] }");
    ASSERT_TRUE(r.ok) << c.value << r.log;
    ColorProperty *border = r.graph->getProperty<ColorProperty>("viewBorderColor");
    ColorProperty *edgeColor = r.graph->getProperty<ColorProperty>("viewColor");
    const node a = nodesOf(r.graph.get())[0];
    if (c.decoded) {
      EXPECT_EQ(border->getNodeValue(a), c.color) << c.value;
      EXPECT_EQ(edgeColor->getEdgeValue(r.graph->getAnyEdge()), c.color) << c.value;
    } else {
      EXPECT_TRUE(border->isNodeDefault(a)) << c.value;
      EXPECT_TRUE(edgeColor->isEdgeDefault(r.graph->getAnyEdge())) << c.value;
    }
  }
}

TEST(DotAttributes, NodeDefaultsPositionsShapesSizesAndLabels) {
  Read r = readDot("digraph { plain; p1 [pos=\"1,2\"]; p2 [pos=3]; p3 [pos=\"1,2,3!\"]; p4 [pos=abc];"
                   "s1 [shape=Box]; s2 [shape=ELLIPSE]; s3 [shape=cyclinder]; s4 [shape=cylinder];"
                   "w1 [width=2]; w2 [width=abc]; w3 [height=\"1.5in\" depth=4];"
                   "f [fillcolor=red fontcolor=blue]; l [label=\"\" comment=\"\" URL=\"\"];"
                   "m [label=x comment=c URL=u]; c [color=red, color=blue]; d [color=red][color=nonsense] }");
  ASSERT_TRUE(r.ok) << r.log;
  Graph *g = r.graph.get();
  std::map<std::string, node> byName;
  StringProperty *extern_ = g->getProperty<StringProperty>("externLabel");
  std::vector<node> n = nodesOf(g);
  const char *names[] = {"plain", "p1", "p2", "p3", "p4", "s1", "s2", "s3", "s4", "w1", "w2", "w3", "f", "l", "m", "c", "d"};
  ASSERT_EQ(n.size(), 17u);
  for (size_t k = 0; k < n.size(); ++k)
    byName[names[k]] = n[k];
  const dotreading::Written props(g);
  // A node named without attributes: its name as labels, the default size, shape 1, nothing else.
  EXPECT_EQ(props.label->getNodeValue(byName["plain"]), "plain");
  EXPECT_EQ(extern_->getNodeValue(byName["plain"]), "plain");
  EXPECT_EQ(props.size->getNodeValue(byName["plain"]), Size(0.75f, 0.5f, 0.5f));
  EXPECT_EQ(props.shape->getNodeValue(byName["plain"]), 1);
  EXPECT_TRUE(props.layout->isNodeDefault(byName["plain"]));
  EXPECT_TRUE(props.border->isNodeDefault(byName["plain"]));
  EXPECT_TRUE(props.comment->isNodeDefault(byName["plain"]));
  EXPECT_EQ(props.layout->getNodeValue(byName["p1"]), Coord(1, 2, 0));
  EXPECT_EQ(props.layout->getNodeValue(byName["p2"]), Coord(3, 0, 0));
  EXPECT_EQ(props.layout->getNodeValue(byName["p3"]), Coord(1, 2, 3));
  EXPECT_TRUE(props.layout->isNodeDefault(byName["p4"]));
  EXPECT_EQ(props.shape->getNodeValue(byName["s1"]), 0);
  EXPECT_EQ(props.shape->getNodeValue(byName["s2"]), 2);
  EXPECT_EQ(props.shape->getNodeValue(byName["s3"]), 6);
  EXPECT_EQ(props.shape->getNodeValue(byName["s4"]), 1);
  EXPECT_EQ(props.size->getNodeValue(byName["w1"]), Size(2, 0.5f, 0.5f));
  EXPECT_EQ(props.size->getNodeValue(byName["w2"]), Size(0, 0.5f, 0.5f));
  EXPECT_EQ(props.size->getNodeValue(byName["w3"]), Size(0.75f, 1.5f, 4));
  EXPECT_EQ(props.fill->getNodeValue(byName["f"]), Color(255, 0, 0));
  EXPECT_EQ(props.font->getNodeValue(byName["f"]), Color(0, 0, 255));
  EXPECT_EQ(props.label->getNodeValue(byName["l"]), "l"); // an empty label keeps the name
  EXPECT_TRUE(props.url->isNodeDefault(byName["l"]));
  EXPECT_EQ(props.label->getNodeValue(byName["m"]), "x");
  EXPECT_EQ(props.comment->getNodeValue(byName["m"]), "c");
  EXPECT_EQ(props.url->getNodeValue(byName["m"]), "u");
  EXPECT_EQ(props.border->getNodeValue(byName["c"]), Color(0, 0, 255));
  EXPECT_EQ(props.border->getNodeValue(byName["d"]), Color(255, 0, 0));
}

TEST(DotAttributes, EdgeLabelsAndDefaultsReapplied) {
  Read r = readDot("digraph { edge [comment=\"\"]; a -> b [label=\"\" headlabel=h taillabel=t fillcolor=red];"
                   "node [color=red]; x; node [color=blue]; y; x; z [label=q]; z -> y }");
  ASSERT_TRUE(r.ok) << r.log;
  Graph *g = r.graph.get();
  const edge e = g->getAnyEdge();
  EXPECT_TRUE(g->getProperty<StringProperty>("viewLabel")->isEdgeDefault(e));
  EXPECT_EQ(g->getProperty<StringProperty>("headLabel")->getEdgeValue(e), "h");
  EXPECT_EQ(g->getProperty<StringProperty>("tailLabel")->getEdgeValue(e), "t");
  EXPECT_TRUE(g->getProperty<ColorProperty>("viewColor")->isEdgeDefault(e));
  EXPECT_TRUE(g->getProperty<StringProperty>("comment")->getEdgeValue(e).empty());
  std::vector<node> n = nodesOf(g);
  ColorProperty *border = g->getProperty<ColorProperty>("viewBorderColor");
  // x's second statement re-applies the defaults of that moment; labels stay.
  EXPECT_EQ(border->getNodeValue(n[2]), Color(0, 0, 255));
  EXPECT_EQ(border->getNodeValue(n[3]), Color(0, 0, 255));
  EXPECT_EQ(shape(g), "a b x y q | a>b q>y");
}

// ---------------------------------------------------------------------------------------------
// Grammar

struct GrammarCase {
  const char *name;
  std::string text;
  std::string shape;
  bool ok;
};
void PrintTo(const GrammarCase &c, std::ostream *os) { *os << c.name; }

class DotGrammar : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(DotGrammar, NodesAndEdgesInOrderMade) {
  Read r = readDot(GetParam().text);
  EXPECT_EQ(r.ok, GetParam().ok) << r.error << "\n" << r.log;
  EXPECT_EQ(shape(r.graph.get()), GetParam().shape) << r.log;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DotGrammar,
    ::testing::Values(
        GrammarCase{"Empty", "", " |", true},
        GrammarCase{"CommentsOnly", "/* a */ // b\n# c\n", " |", true},
        GrammarCase{"DigraphUndirectedOperator", "digraph { a -- b }", "a b | a>b b>a", true},
        GrammarCase{"GraphDirectedOperator", "graph { a -> b }", "a b | a>b", true},
        GrammarCase{"StrictGraph", "strict graph { a -> b }", "a b | a>b b>a", true},
        GrammarCase{"NoGraphType", "{ a -- b }", "a b | a>b", true},
        GrammarCase{"ChainRightToLeft", "digraph { a -> b -> c }", "a b c | b>c a>b", true},
        GrammarCase{"ToSubgraph", "digraph { a -> {b c} }", "a b c | a>b a>c", true},
        GrammarCase{"FromSubgraph", "digraph { {a b} -> c }", "a b c | a>c b>c", true},
        GrammarCase{"ThroughSubgraph", "digraph { a -> {b c} -> d }", "a b c d | b>d c>d a>b a>c", true},
        GrammarCase{"SubgraphWithoutBody", "digraph { a -> subgraph s -> b }", "a b |", true},
        GrammarCase{"NamedSubgraphs", "digraph G { subgraph cluster_x { a; b } -> c; subgraph { d } }",
                    "a b c d | a>c b>c", true},
        GrammarCase{"NamesAndKeywords", "digraph { \"x y\" -> x_y; Graph -> NODE; a1b -> -1.5e3 }",
                    "x y x_y Graph NODE a1b -1.5e3 | x y>x_y Graph>NODE a1b>-1.5e3", true},
        GrammarCase{"StringsJoined", "digraph { \"a\" + \"b\" -> <c<i>d</i>> }", "ab c<i>d</i> | ab>c<i>d</i>", true},
        GrammarCase{"Escapes", "digraph { \"q\\\"x\\\\y\\n\" -> \"l\\\n2\" }", "q\"x\\yn l2 | q\"x\\yn>l2", true},
        GrammarCase{"PortsDropped", "digraph { a:p1 -> b:(1,2)@ne; c@w:q }", "a b c | a>b", true},
        GrammarCase{"AttributeStatementsAndSemicolons", "digraph { graph [x=1]; k = v; ; a }", "a |", true},
        GrammarCase{"BrokenStatementDropped", "digraph { a -> ; b -> c }", "a b c | b>c", true},
        GrammarCase{"HashEndsTheLine", "digraph {\na -> b # c -> d\n}", "a b | a>b", true},
        GrammarCase{"ErrorInsideSubgraphStaysThere", "digraph { x -> { a -> ] b } -> y }", "x a b y | b>y x>b", true},
        GrammarCase{"NulIsASyntaxError", std::string("digraph { a -> \0 ; b }", 22), "a b |", true},
        GrammarCase{"SecondGraphReportedNotRead", "digraph { a } digraph { b }", "a |", true},
        GrammarCase{"NoBody", "digraph x y { a }", " |", false},
        GrammarCase{"NoBodyAtAll", "a -> b", " |", false},
        GrammarCase{"EndsInsideBody", "digraph { a -> b", "a b | a>b", false},
        GrammarCase{"EndsInsideComment", "digraph { a -> b; c /* d -> e }", "a b c | a>b", false},
        GrammarCase{"EndsInsideString", "digraph { a -> b; c -> \"d }", "a b c | a>b", false}));

TEST(DotGrammar, SyntaxErrorsNameFileLineCharAndToken) {
  Read r = readDot("digraph {\n  a -> ;\n  b = ]\n}");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.log, "t.dot:2:8: syntax error near ';'\nt.dot:3:7: syntax error near ']'\n");
  r = readDot("digraph { a } b");
  EXPECT_EQ(r.log, "t.dot:1:15: syntax error near 'b'\n");
}

std::string chain(int n) {
  std::string text = "digraph { p0";
  for (int k = 1; k < n; ++k)
    text += " -> p" + std::to_string(k);
  return text + " }";
}

TEST(DotGrammar, ParseStackHolds2047Entries) {
  Read r = readDot(chain(1021));
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.graph->nbNodes(), 1021u);
  EXPECT_EQ(r.graph->nbEdges(), 1020u);
  r = readDot(chain(1022));
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("stack exhausted"), std::string::npos) << r.error;
  EXPECT_EQ(r.graph->nbNodes(), 1021u); // p0 to p1020
  EXPECT_EQ(r.graph->nbEdges(), 0u);
  auto bracket = [](int items) {
    std::string text = "digraph { a [";
    for (int k = 0; k < items; ++k)
      text += " k" + std::to_string(k) + "=v";
    return text + " label=last] }";
  };
  EXPECT_TRUE(readDot(bracket(1018)).ok);
  EXPECT_FALSE(readDot(bracket(1019)).ok);
}

TEST(DotGrammar, EdgeProductBeyondEdgeIdsRefusedBeforeAnyEdge) {
  std::string many = "{";
  for (int k = 0; k < 50000; ++k)
    many += " n" + std::to_string(k);
  many += " }";
  Read r = readDot("graph { " + many + " -- " + many + " }");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("more than a graph can number"), std::string::npos) << r.error;
  EXPECT_EQ(r.graph->nbEdges(), 0u);
  EXPECT_EQ(r.graph->nbNodes(), 50000u);
}

class Answering : public PluginProgress {
public:
  explicit Answering(ProgressState answer) : answer(answer) {}
  ProgressState progress(int, int) override {
    ++asked;
    if (answer == OBX_CANCEL)
      cancel();
    else if (answer == OBX_STOP)
      stop();
    return answer;
  }
  ProgressState answer;
  int asked = 0;
};

TEST(DotGrammar, ReporterAskedEvery65536EdgesCancelFailsStopKeeps) {
  std::string text = "digraph { {";
  for (int k = 0; k < 300; ++k)
    text += " a" + std::to_string(k);
  text += " } -> {";
  for (int k = 0; k < 300; ++k)
    text += " b" + std::to_string(k);
  text += " } ; late }";
  Answering goOn(OBX_CONTINUE), cancel(OBX_CANCEL), stop(OBX_STOP);
  Read r = readDot(text, &goOn);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.graph->nbEdges(), 90000u);
  EXPECT_EQ(goOn.asked, 1);
  r = readDot(text, &cancel);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.graph->nbEdges(), 65536u);
  r = readDot(text, &stop);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.graph->nbEdges(), 65536u);
  EXPECT_EQ(r.graph->nbNodes(), 600u); // "late" is not read
}

TEST(DotScanner, TokenOver10MiBAndPropertyOfAnotherKind) {
  Read r = readDot("digraph { a -> \"" + std::string(11 << 20, 'x') + "\" }");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("fatal error - scanner input buffer overflow"), std::string::npos) << r.error;
  EXPECT_EQ(r.graph->nbNodes(), 1u);
  Graph *g = newGraph();
  g->getLocalProperty<DoubleProperty>("viewShape");
  std::istringstream in("digraph { a; b }");
  std::ostringstream log;
  std::string error;
  EXPECT_TRUE(readDotGraph(in, g, "t.dot", log, error));
  EXPECT_EQ(log.str(), "dot import: the graph's property \"viewShape\" is of another kind: left alone\n");
  EXPECT_EQ(g->nbNodes(), 2u);
  delete g;
}

TEST(DotImport, FoundByNameMissingFileRefusedNextImportStartsClean) {
  char path[] = "/tmp/dravon-dot-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  DataSet set;
  set.set("file::filename", std::string(path));
  std::string error;
  std::ofstream(path) << "digraph { a -> \"b";
  std::unique_ptr<Graph> g(newGraph());
  EXPECT_EQ(importGraph("dot (graphviz)", set, nullptr, g.get(), &error), nullptr);
  EXPECT_EQ(g->nbNodes(), 1u);
  std::ofstream(path) << "digraph { c -> d }";
  std::unique_ptr<Graph> h(importGraph("dot (graphviz)", set, nullptr, nullptr, &error));
  ASSERT_NE(h, nullptr) << error;
  EXPECT_EQ(shape(h.get()), "c d | c>d");
  std::remove(path);
  EXPECT_EQ(importGraph("dot (graphviz)", set, nullptr, g.get(), &error), nullptr);
  EXPECT_EQ(error, std::string("cannot open ") + path + ": No such file or directory");
  EXPECT_EQ(g->nbNodes(), 1u);
}

} // namespace
