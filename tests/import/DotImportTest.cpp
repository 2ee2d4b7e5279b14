// The "dot (graphviz)" import: attributes and colours, the grammar's nodes and edges in the order
// made, long statements and deep nesting, failures with their messages (a failed read keeps
// nothing), and the scanner's failures.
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
  // Labels are read from "viewLabel", so a node shows its label rather than its name. For nodes a
  // and b with one edge a -> b the result is "a b | a>b", and an empty graph gives " |".
  StringProperty *label = g->getProperty<StringProperty>("viewLabel");
  std::string out;
  for (node n : nodesOf(g))
    out += (out.empty() ? "" : " ") + label->getNodeValue(n);
  const std::string edges = dotreading::edgesByLabel(g);
  // The space after the bar is only added when there are edges, which keeps the empty case at
  // exactly " |".
  return out + " |" + (edges.empty() ? "" : " ") + edges;
}

// ---------------------------------------------------------------------------------------------
// Attributes

struct ColorCase {
  // The attribute text as written; if it starts with a double quote it is used as is, otherwise
  // the test wraps it in quotes.
  const char *value;
  // Whether the import is expected to set a colour; when false, both properties must stay at their
  // defaults.
  bool decoded;
  // The expected colour, compared only when decoded is true.
  Color color;
};

// Each value is written once as a node colour and once as an edge colour, so both targets are
// checked: a node's colour lands in "viewBorderColor" and an edge's in "viewColor". A value that
// cannot be decoded still leaves the read successful and only leaves both properties at their
// defaults. For example, "0.5,0.5,0.5" scales 0.5 of 255 to 127.5, which is expected as 127, so
// the fraction is not rounded up.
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
    // Unquoted values such as "#ff0000" are quoted so that the whole value reaches the attribute
    // as one string; values that already begin with a quote pass through untouched.
    const std::string quoted = c.value[0] == '"' ? c.value : std::string("\"") + c.value + "\"";
    Read r = readDot("digraph { a [color=" + quoted + "] a -> b [color=" + quoted + "] }");
    ASSERT_TRUE(r.ok) << c.value << r.log;
    ColorProperty *border = r.graph->getProperty<ColorProperty>("viewBorderColor");
    ColorProperty *edgeColor = r.graph->getProperty<ColorProperty>("viewColor");
    // nodesOf lists nodes in the order they were made, so index 0 is "a".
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

// Seventeen nodes are declared in one body and matched to the names array by position. This relies
// on nodesOf returning nodes in the order of their first statement.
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
  // Checked before the loop, because a different count would misalign every name below or index
  // past the array.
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
  // A single number fills only x; "pos=abc" on p4 leaves the layout default, while the trailing
  // "!" on p3 does not stop its three values from being read.
  EXPECT_EQ(props.layout->getNodeValue(byName["p2"]), Coord(3, 0, 0));
  EXPECT_EQ(props.layout->getNodeValue(byName["p3"]), Coord(1, 2, 3));
  EXPECT_TRUE(props.layout->isNodeDefault(byName["p4"]));
  // Shape names are matched without regard to case: "Box" and "ELLIPSE" both resolve.
  EXPECT_EQ(props.shape->getNodeValue(byName["s1"]), 0);
  EXPECT_EQ(props.shape->getNodeValue(byName["s2"]), 2);
  EXPECT_EQ(props.shape->getNodeValue(byName["s3"]), 6);
  EXPECT_EQ(props.shape->getNodeValue(byName["s4"]), 1);
  EXPECT_EQ(props.size->getNodeValue(byName["w1"]), Size(2, 0.5f, 0.5f));
  // An unparsable width still writes a width of 0 instead of leaving the size alone, unlike an
  // unparsable pos.
  EXPECT_EQ(props.size->getNodeValue(byName["w2"]), Size(0, 0.5f, 0.5f));
  // "1.5in" is read as 1.5 for the height, and depth fills the third component.
  EXPECT_EQ(props.size->getNodeValue(byName["w3"]), Size(0.75f, 1.5f, 4));
  EXPECT_EQ(props.fill->getNodeValue(byName["f"]), Color(255, 0, 0));
  EXPECT_EQ(props.font->getNodeValue(byName["f"]), Color(0, 0, 255));
  EXPECT_EQ(props.label->getNodeValue(byName["l"]), "l"); // an empty label keeps the name
  EXPECT_TRUE(props.url->isNodeDefault(byName["l"]));
  EXPECT_EQ(props.label->getNodeValue(byName["m"]), "x");
  EXPECT_EQ(props.comment->getNodeValue(byName["m"]), "c");
  EXPECT_EQ(props.url->getNodeValue(byName["m"]), "u");
  // Within one attribute list the later colour wins; on d, the undecodable second colour does not
  // overwrite the red set by the first list.
  EXPECT_EQ(props.border->getNodeValue(byName["c"]), Color(0, 0, 255));
  EXPECT_EQ(props.border->getNodeValue(byName["d"]), Color(255, 0, 0));
}

// Edge defaults, attributes that the import does not write for edges, and node defaults that
// change between statements naming the same node.
TEST(DotAttributes, EdgeLabelsAndDefaultsReapplied) {
  Read r = readDot("digraph { edge [comment=\"\"]; a -> b [label=\"\" headlabel=h taillabel=t fillcolor=red];"
                   "node [color=red]; x; node [color=blue]; y; x; z [label=q]; z -> y }");
  ASSERT_TRUE(r.ok) << r.log;
  Graph *g = r.graph.get();
  const edge e = g->getAnyEdge();
  // An empty edge label leaves the edge's label at its default, and fillcolor does not reach the
  // edge's "viewColor".
  EXPECT_TRUE(g->getProperty<StringProperty>("viewLabel")->isEdgeDefault(e));
  EXPECT_EQ(g->getProperty<StringProperty>("headLabel")->getEdgeValue(e), "h");
  EXPECT_EQ(g->getProperty<StringProperty>("tailLabel")->getEdgeValue(e), "t");
  EXPECT_TRUE(g->getProperty<ColorProperty>("viewColor")->isEdgeDefault(e));
  // The empty comment comes from the edge default statement; the test checks only that it is
  // empty, not whether it was written.
  EXPECT_TRUE(g->getProperty<StringProperty>("comment")->getEdgeValue(e).empty());
  std::vector<node> n = nodesOf(g);
  ColorProperty *border = g->getProperty<ColorProperty>("viewBorderColor");
  // x's second statement re-applies the defaults of that moment; labels stay.
  EXPECT_EQ(border->getNodeValue(n[2]), Color(0, 0, 255));
  EXPECT_EQ(border->getNodeValue(n[3]), Color(0, 0, 255));
  // Nodes are made in the order a b x y z, and z is shown by its label q.
  EXPECT_EQ(shape(g), "a b x y q | a>b q>y");
}

// ---------------------------------------------------------------------------------------------
// Grammar

struct GrammarCase {
  // Shown as the parameter in gtest messages, through PrintTo below.
  const char *name;
  // The complete input handed to readDot; a std::string so that it can hold the NUL byte of one
  // case.
  std::string text;
  // The expected result of shape(); " |" means that no node or edge was kept.
  std::string shape;
  // Whether readDot must report success.
  bool ok;
};
// Without this, gtest would print the case's raw bytes in failure messages; with it, a failure
// names the case.
void PrintTo(const GrammarCase &c, std::ostream *os) { *os << c.name; }

class DotGrammar : public ::testing::TestWithParam<GrammarCase> {};

// The shape is compared even when reading fails, so r.graph must exist after a failure and hold
// nothing from the read.
TEST_P(DotGrammar, NodesAndEdgesInOrderMade) {
  Read r = readDot(GetParam().text);
  EXPECT_EQ(r.ok, GetParam().ok) << r.error << "\n" << r.log;
  EXPECT_EQ(shape(r.graph.get()), GetParam().shape) << r.log;
}

// Points the table shows: "--" in a digraph makes both directions, and "->" in an undirected graph
// makes one. Strict drops repeated edges in a digraph but not in a graph. A chain is made right to
// left, and each name in a subgraph operand counts once. Any syntax error, including an empty
// statement, keeps nothing. Only the first graph in a file is read.
INSTANTIATE_TEST_SUITE_P(
    Table, DotGrammar,
    ::testing::Values(
        GrammarCase{"Empty", "", " |", true},
        GrammarCase{"CommentsOnly", "/* a */ // b\n# c\n", " |", true},
        GrammarCase{"DigraphUndirectedOperator", "digraph { a -- b }", "a b | a>b b>a", true},
        GrammarCase{"GraphDirectedOperator", "graph { a -> b }", "a b | a>b", true},
        GrammarCase{"StrictGraph", "strict graph { a -> b; b -- a; a -- a; a -- a }", "a b | a>b b>a a>a a>a", true},
        GrammarCase{"StrictDigraph", "strict digraph { a -> b; a -> b; b -> a; a -- a; a -> a }",
                    "a b | a>b b>a a>a", true},
        GrammarCase{"StrictThroughSubgraphs", "strict digraph { {a b} -> {b c}; a -> c }", "a b c | a>b a>c b>b b>c", true},
        GrammarCase{"NoGraphType", "{ a -- b }", "a b | a>b", true},
        GrammarCase{"ChainRightToLeft", "digraph { a -> b -> c }", "a b c | b>c a>b", true},
        GrammarCase{"ToSubgraph", "digraph { a -> {b c} }", "a b c | a>b a>c", true},
        GrammarCase{"FromSubgraph", "digraph { {a b} -> c }", "a b c | a>c b>c", true},
        GrammarCase{"ThroughSubgraph", "digraph { a -> {b c} -> d }", "a b c d | b>d c>d a>b a>c", true},
        GrammarCase{"RepeatedNamesInAnOperandCountOnce", "digraph { a -> {b b}; {a a; a -> c} -> {b c b} }",
                    "a b c | a>b a>c a>b a>c c>b c>c", true},
        GrammarCase{"SubgraphWithoutBody", "digraph { a -> subgraph s -> b }", " |", false},
        GrammarCase{"NamedSubgraphWithoutBody", "digraph { subgraph s { x; y; } a -> subgraph s; }", " |", false},
        GrammarCase{"NamedSubgraphHoldsEveryBody", "digraph { subgraph s { a } subgraph s { b } x -> subgraph s { c } }",
                    "a b x c | x>a x>b x>c", true},
        GrammarCase{"NamedSubgraphsPerEnclosingSubgraph",
                    "digraph { subgraph t { subgraph s { a } } subgraph s { b } x -> subgraph s { c };"
                    " subgraph t { y -> subgraph s { d } } }",
                    "a b x c y d | x>b x>c y>a y>d", true},
        GrammarCase{"NamedSubgraphs", "digraph G { subgraph cluster_x { a; b } -> c; subgraph { d } }",
                    "a b c d | a>c b>c", true},
        // A number takes no exponent: "-1.5e3" is the number "-1.5", then the name "e3".
        GrammarCase{"Names", "digraph { \"x y\" -> x_y; a1b -> -1.5e3 }", "x y x_y a1b -1.5 e3 | x y>x_y a1b>-1.5", true},
        GrammarCase{"KeywordsInAnyCase", "DiGraph G { NODE [label=n]; Edge [label=e]; SUBGRAPH s { a } -> b }",
                    "n n | n>n", true},
        GrammarCase{"BytesAbove127AreLetters", "digraph { caf\xc3\xa9 -> \xd0\xae\xd0\xbb\xd1\x8f; caf\xe9; _\x80x }",
                    "caf\xc3\xa9 \xd0\xae\xd0\xbb\xd1\x8f caf\xe9 _\x80x | caf\xc3\xa9>\xd0\xae\xd0\xbb\xd1\x8f", true},
        GrammarCase{"StringsJoined", "digraph { \"a\" + \"b\" -> <c<i>d</i>> }", "ab c<i>d</i> | ab>c<i>d</i>", true},
        GrammarCase{"EscapesAsGraphvizReadsThem", "digraph { \"q\\\"x\\\\y\\n\" -> \"l\\\n2\\\\\"; \"\\N\" }",
                    "q\"x\\\\y\\n l2\\\\ \\N | q\"x\\\\y\\n>l2\\\\", true},
        GrammarCase{"NameEscapeAsLabel", "digraph { node [label=\"\\N\"]; a; b [label=\"\\N\"]; c [label=x]; c [label=\"\\N\"] }",
                    "a b c |", true},
        GrammarCase{"PortsDropped", "digraph { a:p1 -> b:(1,2)@ne; c@w:q; d:p:n -> e:sw }", "a b c d e | a>b d>e", true},
        GrammarCase{"AttributeStatementsAndSeparators", "digraph { graph [x=1]; k = v; a [k=v; l=w,]; node [x=1][y=2] }",
                    "a |", true},
        GrammarCase{"NodeDefaultsHoldToTheSubgraphsEnd", "digraph { { node [label=in] a } b; { { node [label=deep] } c } }",
                    "in b c |", true},
        GrammarCase{"SyntaxErrorKeepsNothing", "digraph { a -> ; b -> c }", " |", false},
        GrammarCase{"EmptyStatement", "digraph { a; ; b }", " |", false},
        GrammarCase{"HashEndsTheLine", "digraph {\na -> b # c -> d\n}", "a b | a>b", true},
        GrammarCase{"ErrorInsideSubgraph", "digraph { x -> { a -> ] b } -> y }", " |", false},
        GrammarCase{"NulIsASyntaxError", std::string("digraph { a -> \0 ; b }", 22), " |", false},
        GrammarCase{"OnlyTheFirstGraphIsRead", "digraph { a } digraph { b }", "a |", true},
        GrammarCase{"TextAfterTheBody", "digraph { a } }", " |", false},
        GrammarCase{"NoBody", "digraph x y { a }", " |", false},
        GrammarCase{"NoBodyAtAll", "a -> b", " |", false},
        GrammarCase{"EndsInsideBody", "digraph { a -> b", " |", false},
        GrammarCase{"EndsInsideComment", "digraph { a -> b; c /* d -> e }", " |", false},
        GrammarCase{"EndsInsideCommentAfterTheBody", "digraph { a -> b } /* d", " |", false},
        GrammarCase{"EndsInsideString", "digraph { a -> b; c -> \"d }", " |", false}));

TEST(DotGrammar, FailureNamesFileLineCharAndReason) {
  // Pairs each input with the exact error it must produce. In "digraph { a } b" the trailing b is
  // character 15, after "digraph { a }" and one space.
  const struct {
    std::string text, error;
  } cases[] = {
      {"digraph {\n  a -> ;\n  b = ]\n}", "t.dot:2:8: syntax error near ';'"},
      {"digraph { a } b", "t.dot:1:15: syntax error near 'b'"},
      {"digraph {\n a -> b", "t.dot:2:8: syntax error near 'end of file'"},
      {"digraph {\n a /* b\n c", "t.dot:3:3: the file ends inside a comment begun at line 2"},
      {"digraph {\n a -> \"b\n c", "t.dot:3:3: the file ends inside a quoted string begun at line 2"},
      {"digraph { a -> <b<i>\n }", "t.dot:2:3: the file ends inside an HTML string begun at line 1"},
      {"digraph { a } /* b", "t.dot:1:19: the file ends inside a comment begun at line 1"},
      {"digraph { a:p:n:s }", "t.dot:1:16: syntax error near ':'"},
      {"digraph { subgraph s { x } a -> subgraph s; }", "t.dot:1:43: syntax error near ';'"}};
  for (const auto &c : cases) {
    Read r = readDot(c.text);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.error, c.error);
    // The log must contain that one message and its newline, with nothing else written.
    EXPECT_EQ(r.log, c.error + "\n");
  }
}

// Builds a single chain statement with n nodes p0 to p(n-1) and n-1 edges; chain(3) is "digraph {
// p0 -> p1 -> p2 }".
std::string chain(int n) {
  std::string text = "digraph { p0";
  for (int k = 1; k < n; ++k)
    text += " -> p" + std::to_string(k);
  return text + " }";
}

// Graphviz 2.42 reads chains of up to 2,499 nodes, and subgraphs nested up to 3,331 deep.
TEST(DotGrammar, LongStatementsAndDeepNestingAreRead) {
  Read r = readDot(chain(5000));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.graph->nbNodes(), 5000u);
  EXPECT_EQ(r.graph->nbEdges(), 4999u);
  // A single attribute list of 5000 unknown keys; only the final label is expected to have any
  // visible effect.
  std::string bracket = "digraph { a [";
  for (int k = 0; k < 5000; ++k)
    bracket += " k" + std::to_string(k) + "=v";
  r = readDot(bracket + " label=last] }");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(shape(r.graph.get()), "last |");
  // Subgraphs as edge operands (the deepest recursion per level; Graphviz reads 1,665), and plain
  // subgraphs up to the limit.
  auto nested = [](int depth, const std::string &level) {
    std::string text = "digraph { ";
    for (int k = 0; k < depth; ++k)
      text += level;
    return text + "a" + std::string(depth, '}') + " }";
  };
  // Every level's "a" is the same node, so the 2000 edges are all self loops on one node.
  r = readDot(nested(2000, "a -> { "));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.graph->nbNodes(), 1u);
  EXPECT_EQ(r.graph->nbEdges(), 2000u);
  r = readDot(nested(5000, "{ "));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.graph->nbNodes(), 1u);
  r = readDot(nested(5001, "a -> { ")); // goes 5,000 levels deep through edge operands first
  EXPECT_FALSE(r.ok);
  // "digraph { " is 10 characters and each level is 7, so after 5001 levels the innermost "a" sits
  // at 10 + 5001 × 7 + 1 = 35018, the column that the error names.
  EXPECT_EQ(r.error, "t.dot:1:35018: subgraphs nested more than 5000 deep");
  // The nodes made at the outer levels before the limit was reached are not kept.
  EXPECT_EQ(r.graph->nbNodes(), 0u);
}

// Two operands of 50,000 names each would make 2,500,000,000 edges. The read must refuse before
// making any edge, and it must also drop the 50,000 nodes the operands already named.
TEST(DotGrammar, EdgeProductBeyondEdgeIdsRefusedBeforeAnyEdge) {
  std::string many = "{";
  for (int k = 0; k < 50000; ++k)
    many += " n" + std::to_string(k);
  many += " }";
  Read r = readDot("graph { " + many + " -- " + many + " }");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("more than a graph can number"), std::string::npos) << r.error;
  EXPECT_EQ(r.graph->nbEdges(), 0u);
  EXPECT_EQ(r.graph->nbNodes(), 0u);
}

// A progress reporter that gives the same answer every time and counts how often it is asked.
class Answering : public PluginProgress {
public:
  explicit Answering(ProgressState answer) : answer(answer) {}
  ProgressState progress(int, int) override {
    ++asked;
    // Before returning, it also calls cancel() or stop() on itself, so both the returned state and
    // the reporter's own state carry the answer.
    if (answer == OBX_CANCEL)
      cancel();
    else if (answer == OBX_STOP)
      stop();
    return answer;
  }
  ProgressState answer;
  // Read after each import to learn how many times the reporter was asked.
  int asked = 0;
};

// Two operands of 300 names make 300 × 300 = 90,000 edges, and the reporter is asked after every
// 65,536.
TEST(DotGrammar, ReporterAskedEvery65536EdgesCancelKeepsNothingStopKeeps) {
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
  // 90,000 edges pass the 65,536 mark once, so the reporter is asked exactly once.
  EXPECT_EQ(goOn.asked, 1);
  r = readDot(text, &cancel);
  EXPECT_FALSE(r.ok);
  // Cancelling makes the read fail and drops even the 600 nodes already made.
  EXPECT_EQ(r.graph->nbNodes(), 0u);
  r = readDot(text, &stop);
  EXPECT_TRUE(r.ok);
  // Stopping ends the read at the moment of asking: the 65,536 edges made so far are kept and the
  // read reports success.
  EXPECT_EQ(r.graph->nbEdges(), 65536u);
  EXPECT_EQ(r.graph->nbNodes(), 600u); // "late" is not read
}

TEST(DotScanner, TokenOver10MiBAndPropertyOfAnotherKind) {
  // 11 << 20 is 11 MiB of text inside one quoted string, which is over the scanner's 10 MiB token
  // limit.
  Read r = readDot("digraph { a -> \"" + std::string(11 << 20, 'x') + "\" }");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("fatal error - scanner input buffer overflow"), std::string::npos) << r.error;
  EXPECT_EQ(r.graph->nbNodes(), 0u);
  // The second half uses a graph in which "viewShape" already exists as a double property, a kind
  // different from what the import writes.
  Graph *g = newGraph();
  g->getLocalProperty<DoubleProperty>("viewShape");
  std::istringstream in("digraph { a; b }");
  std::ostringstream log;
  std::string error;
  // The read still succeeds; only one log line is written, and the existing property is not
  // replaced.
  EXPECT_TRUE(readDotGraph(in, g, "t.dot", log, error));
  EXPECT_EQ(log.str(), "dot import: the graph's property \"viewShape\" is of another kind: left alone\n");
  EXPECT_EQ(g->nbNodes(), 2u);
  // newGraph returns a raw pointer that this test owns, so the graph is deleted here.
  delete g;
}

TEST(DotImport, FoundByNameMissingFileRefusedNextImportStartsClean) {
  char path[] = "/tmp/dravon-dot-XXXXXX";
  // mkstemp creates a file with a unique name; its descriptor is closed right away because the
  // file is then written through ofstream.
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  DataSet set;
  // The import finds its input file under the key "file::filename".
  set.set("file::filename", std::string(path));
  std::string error;
  std::ofstream(path) << "digraph { a -> \"b";
  std::unique_ptr<Graph> g(newGraph());
  g->addNode();
  // Importing into an existing graph that already holds one node fails, returns nullptr and leaves
  // that node as the only one.
  EXPECT_EQ(importGraph("dot (graphviz)", set, nullptr, g.get(), &error), nullptr);
  EXPECT_NE(error.find(":1:18: the file ends inside a quoted string begun at line 1"), std::string::npos) << error;
  EXPECT_EQ(g->nbNodes(), 1u);
  std::ofstream(path) << "digraph { c -> d }";
  // Passing no graph lets the import create one; the unique_ptr owns what it returns.
  std::unique_ptr<Graph> h(importGraph("dot (graphviz)", set, nullptr, nullptr, &error));
  ASSERT_NE(h, nullptr) << error;
  EXPECT_EQ(shape(h.get()), "c d | c>d");
  std::remove(path);
  EXPECT_EQ(importGraph("dot (graphviz)", set, nullptr, g.get(), &error), nullptr);
  // Once the file is removed, the error is "cannot open", the path and the system's reason text.
  EXPECT_EQ(error, std::string("cannot open ") + path + ": No such file or directory");
  EXPECT_EQ(g->nbNodes(), 1u);
}

// A failed reading leaves the graph it was given as it found it, sub-graph or not: no node, edge
// or property of its own stays, in the graph or its ancestors.
TEST(DotImport, FailedReadingLeavesTheGivenGraphAsFound) {
  // Root holds two nodes and one edge plus a label on kept; the sub-graph holds only kept, so any
  // node, edge or property left over from a failed read would show up in one of the counts below.
  std::unique_ptr<Graph> root(newGraph());
  const node kept = root->addNode();
  root->addEdge(kept, root->addNode());
  root->getLocalProperty<StringProperty>("viewLabel")->setNodeValue(kept, "kept");
  Graph *sub = newSubGraph(root.get());
  sub->addExistingNode(kept);
  // Each text makes nodes, edges and attributes before reaching its error, the second through a
  // strict digraph and a subgraph operand.
  for (const char *text : {"digraph { a -> b [color=red, comment=c]; c -> }", "strict digraph { {x y} -> z; w -> ]"}) {
    std::istringstream in(text);
    std::ostringstream log;
    std::string error;
    EXPECT_FALSE(readDotGraph(in, sub, "t.dot", log, error)) << text;
    EXPECT_EQ(root->nbNodes(), 2u);
    EXPECT_EQ(root->nbEdges(), 1u);
    EXPECT_EQ(sub->nbNodes(), 1u);
    EXPECT_EQ(sub->nbEdges(), 0u);
    EXPECT_EQ(root->getProperty<StringProperty>("viewLabel")->getNodeValue(kept), "kept");
    // Property names that the import creates; none of them may remain on root or as a local
    // property of the sub-graph.
    for (const char *made : {"viewSize", "viewShape", "externLabel", "viewColor", "comment"})
      EXPECT_FALSE(root->hasProperty(made) || sub->hasLocalProperty(made)) << made;
    // Root's existing "viewLabel" value on kept stays, and no local label property is left on the
    // sub-graph.
    EXPECT_FALSE(sub->hasLocalProperty("viewLabel"));
  }
}

} // namespace
