// The GML reading engine and the "GML" import: the tokenizer's cuts and classes, the tolerant
// parser and what it refuses, the builders' handling of keys in and out of order, what the caller
// is told of values left out, and the import's refusals.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <ombrix/BooleanProperty.h>
#include <ombrix/ColorProperty.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

#include "GMLParser.h"
#include <ombrix/GraphTools.h>

using namespace obx;

namespace {

/// Every token of the text as "Kind:value" (a string's text in brackets, so spaces show).
std::vector<std::string> tokensOf(const std::string &text, int *lines = nullptr) {
  // Reads until the tokenizer gives GMLEnd, so the cases need the end of input to yield GMLEnd
  // even inside an open string. The line count is taken only then, so it covers every newline
  // read.
  std::istringstream in(text);
  GMLTokenParser tokens(in);
  std::vector<std::string> out;
  // One GMLValue is reused for every token; each case reads only the field that belongs to its
  // kind, so fields left from an earlier token are never looked at.
  GMLValue v;
  for (;;) {
    const GMLTokenKind kind = tokens.nextToken(v);
    switch (kind) {
    case GMLEnd:
      if (lines)
        *lines = tokens.lineCount;
      return out;
    case GMLOpen:
      out.push_back("[");
      break;
    case GMLClose:
      out.push_back("]");
      break;
    case GMLInt:
      out.push_back("Int:" + std::to_string(v.intValue));
      break;
    case GMLReal:
      // std::to_string prints a double with six decimals, which is why the table writes 1.5 as
      // "Real:1.500000" and 2e3 as "Real:2000.000000".
      out.push_back("Real:" + std::to_string(v.realValue));
      break;
    case GMLBool:
      out.push_back(std::string("Bool:") + (v.boolValue ? "true" : "false"));
      break;
    case GMLString:
      // The angle brackets make empty strings and strings with blanks visible: "a b" comes out as
      // "String:<a b>".
      out.push_back("String:<" + v.text + ">");
      break;
    case GMLStray:
      // A stray token carries its byte in intValue, so "\x7f" gives "Stray:127" and a NUL gives
      // "Stray:0".
      out.push_back("Stray:" + std::to_string(v.intValue));
      break;
    }
  }
}

// One table row: the name shown by gtest, the input bytes, and every token expected, in order.
struct TokenCase {
  const char *name;
  std::string text;
  std::vector<std::string> tokens;
};
// gtest prints a parameter through PrintTo when one is found, so a failing row shows its name
// rather than a dump of its bytes.
void PrintTo(const TokenCase &c, std::ostream *os) { *os << c.name; }

class GMLTokens : public ::testing::TestWithParam<TokenCase> {};

// Whole vectors are compared, so a token too many, too few or out of order fails the row.
TEST_P(GMLTokens, CutAndClassified) { EXPECT_EQ(tokensOf(GetParam().text), GetParam().tokens); }

// Among the rows, integers beyond 32 bits are clamped to INT_MAX and INT_MIN, while 1e999
// overflows a real and stays a word. A quoted "12" stays a string, and a string left open at the
// end is classified like a word, so "12" becomes Int:12.
INSTANTIATE_TEST_SUITE_P(
    Table, GMLTokens,
    ::testing::Values(
        TokenCase{"Empty", "", {}},
        TokenCase{"BracketGluedToWord", "graph[", {"String:<graph>", "["}},
        TokenCase{"CloseGluedBothSides", "a]b", {"String:<a>", "]", "String:<b>"}},
        TokenCase{"QuoteGluedToWord", "label\"a b\"", {"String:<label>", "String:<a b>"}},
        // Backslashes stand as they are; a backslash and a quote inside a string is the old
        // writer's quote, unless a blank, a "]" or the end follows, which closes the string.
        TokenCase{"BackslashesAndOldEscapedQuotes", "\"x\\\"y\" \"a\\\\b\" \"back\\slash\" \"\\\"hi\\\"\"",
                  {"String:<x\"y>", "String:<a\\\\b>", "String:<back\\slash>", "String:<\"hi\">"}},
        TokenCase{"StringEndingInABackslash", "\"C:\\\" x \"D:\\\"]\"E:\\\"\n\"F:\\\"",
                  {"String:<C:\\>", "String:<x>", "String:<D:\\>", "]", "String:<E:\\>", "String:<F:\\>"}},
        TokenCase{"CharacterReferences",
                  "\"&quot;&#34;&amp;&#38;&#233;&#xE9;&eacute;&lt;&gt;&apos;\" \"&bogus; &#0; &#xD800; &#; && a&b\"",
                  {"String:<\"\"&&\xc3\xa9\xc3\xa9\xc3\xa9<>'>", "String:<&bogus; &#0; &#xD800; &#; && a&b>"}},
        TokenCase{"ReferencesOnlyInsideQuotes", "&amp; \"&#8364;\"", {"String:<&amp;>", "String:<\xe2\x82\xac>"}},
        TokenCase{"Numbers", "12 -3 1.5 2e3 +7", {"Int:12", "Int:-3", "Real:1.500000", "Real:2000.000000", "Int:7"}},
        TokenCase{"Booleans", "TRUE False tRuE", {"Bool:true", "Bool:false", "Bool:true"}},
        TokenCase{"Words", "abc 12abc 0x10 inf nan -", {"String:<abc>", "String:<12abc>", "String:<0x10>",
                                                          "String:<inf>", "String:<nan>", "String:<->"}},
        TokenCase{"QuotedNumberIsAString", "\"12\" \"true\"", {"String:<12>", "String:<true>"}},
        TokenCase{"HugeIntegersClamped", "99999999999 -99999999999 2147483647 -2147483648",
                  {"Int:2147483647", "Int:-2147483648", "Int:2147483647", "Int:-2147483648"}},
        TokenCase{"HugeRealIsAWord", "1e999", {"String:<1e999>"}},
        TokenCase{"CarriageReturnJoinsAWord", "ab\rcd \"e\r\nf\"", {"String:<abcd>", "String:<e\nf>"}},
        TokenCase{"OpenStringClassifiedAtEnd", "a \"12", {"String:<a>", "Int:12"}},
        // Outside strings, NUL and control bytes other than blanks are no text: each is a token
        // that ends the word before it. Inside strings every byte stays.
        TokenCase{"NulAndControlBytesStandAloneHighBytesAreWordBytes", std::string("a\0b \xc3\xa9\x01\x7f\x1a", 9),
                  {"String:<a>", "Stray:0", "String:<b>", "String:<\xc3\xa9>", "Stray:1", "Stray:127", "Stray:26"}},
        TokenCase{"VerticalTabAndFormFeedSeparate", "a\vb\fc", {"String:<a>", "String:<b>", "String:<c>"}},
        TokenCase{"ControlBytesInsideAStringStay", std::string("\"a\0\x01\x1f\" \"\x7f\"", 10),
                  {"String:<" + std::string("a\0\x01\x1f", 4) + ">", "String:<\x7f>"}},
        TokenCase{"InfinityWordsAreWordsToTheTokenizer", "+INF NAN Inf", {"String:<+INF>", "String:<NAN>", "String:<Inf>"}}));

// lineCount counts newline bytes, those inside strings too, so "\n\nx \"a\nb\" y\n" with four
// newlines gives 4.
TEST(GMLTokens, NewlinesAreCountedInsideStringsToo) {
  int lines = 0;
  EXPECT_EQ(tokensOf("\n\nx \"a\nb\" y\n", &lines), (std::vector<std::string>{"String:<x>", "String:<a\nb>", "String:<y>"}));
  EXPECT_EQ(lines, 4);
  std::istringstream in("\n\n  tok");
  GMLTokenParser tokens(in);
  GMLValue v;
  tokens.nextToken(v);
  EXPECT_EQ(tokens.lineCount, 2);
  // After two newlines, "  tok" is two blanks and three letters read on the current line, so
  // charCount is 5.
  EXPECT_EQ(tokens.charCount, 5);
}

// ---------------------------------------------------------------------------------------------
// Reading graphs

struct GmlRead {
  // Owns the graph, also one passed in by the caller, who must not delete it.
  std::unique_ptr<Graph> graph;
  std::string log;
  bool ok;
  std::string error; // the reason of a failure, or what the caller is told of a success
};

GmlRead readText(const std::string &text, Graph *into = nullptr) {
  std::istringstream in(text);
  std::ostringstream log;
  GmlRead r;
  // A graph passed in is taken over and deleted with the GmlRead; without one, a new empty graph
  // is read into.
  r.graph.reset(into != nullptr ? into : newGraph());
  // The error string is filled on success too, with what was left out, so callers check ok before
  // reading it as a failure.
  r.ok = readGMLGraph(in, r.graph.get(), log, r.error);
  r.log = log.str();
  return r;
}

/// "s>t" per edge, with the nodes numbered in the graph's order.
std::string edgesOf(Graph *g) {
  // The expected strings also depend on the order getAllEdges gives, which for edges made late
  // (after their graph list ends) is after those made at once, as in "1>0 0>1".
  std::string out;
  edge e;
  forEach(e, g->getAllEdges()) {
    out += (out.empty() ? "" : " ") + std::to_string(g->getEdgeSource(e).id) + ">" +
           std::to_string(g->getEdgeTarget(e).id);
  }
  return out;
}

std::string labelsOf(Graph *g) {
  // A node with no label reads as the empty string, so two nodes with only the first labelled "a"
  // give "[a][]".
  StringProperty *label = g->getProperty<StringProperty>("viewLabel");
  std::string out;
  node n;
  forEach(n, g->getAllNodes()) out += "[" + label->getNodeValue(n) + "]";
  return out;
}

// The search restarts one byte past each match, so matches may overlap: "aaa" holds "aa" twice.
size_t count(const std::string &text, const std::string &what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// Prefixes of the log lines counted per row in nodeErrors and edgeErrors.
const char *nodeError = "Error reading node attribute";
const char *edgeError = "Error reading edge attribute";

// A row: the text read, the node count, the edges as edgesOf writes them, the labels as labelsOf
// writes them, and how many node and edge attribute errors the log holds.
struct BuildCase {
  const char *name;
  std::string text;
  unsigned nodes;
  std::string edges;
  std::string labels;
  size_t nodeErrors, edgeErrors;
};
void PrintTo(const BuildCase &c, std::ostream *os) { *os << c.name; }

class GMLBuild : public ::testing::TestWithParam<BuildCase> {};

TEST_P(GMLBuild, NodesEdgesLabelsAndMessages) {
  const BuildCase &c = GetParam();
  GmlRead r = readText(c.text);
  // ASSERT stops the row at once, so the later checks never run on a graph that was refused.
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.graph->nbNodes(), c.nodes);
  EXPECT_EQ(edgesOf(r.graph.get()), c.edges);
  EXPECT_EQ(labelsOf(r.graph.get()), c.labels);
  EXPECT_EQ(count(r.log, nodeError), c.nodeErrors) << r.log;
  EXPECT_EQ(count(r.log, edgeError), c.edgeErrors) << r.log;
}

// In IdReusedInOneScope the second list with id 4 is read into the first node, so one node remains
// and its label is the last, "b". In SameIdInTwoScopes ids belong to their graph list, so two
// nodes are made and the edge joins the second. In LabelBeforeId the label comes before the node
// exists, so it is dropped with one node error.
INSTANTIATE_TEST_SUITE_P(
    Table, GMLBuild,
    ::testing::Values(
        BuildCase{"GraphList", "graph [ node [ id 1 label \"a\" ] node [ id 2 ] edge [ source 1 target 2 ] ]", 2,
                  "0>1", "[a][]", 0, 0},
        BuildCase{"TopLevelWithoutGraph", "node [ id 1 label \"a\" ] node [ id 2 ] edge [ source 1 target 2 ]", 2,
                  "0>1", "[a][]", 0, 0},
        BuildCase{"LabelBeforeId", "node [ label \"a\" id 1 ]", 1, "", "[]", 1, 0},
        BuildCase{"IdReusedInOneScope", "node [ id 4 id 4 label \"a\" ] node [ id 4 label \"b\" ]", 1, "", "[b]", 0, 0},
        BuildCase{"SameIdInTwoScopes", "graph [ node [ id 4 ] ] graph [ node [ id 4 ] edge [ source 4 target 4 ] ]", 2,
                  "1>1", "[][]", 0, 0},
        BuildCase{"EdgeLabelBeforeEnds", "node [ id 1 ] edge [ label \"e\" source 1 target 1 ]", 1, "0>0", "[]", 0, 1},
        BuildCase{"UnknownTargetThenId", "node [ id 1 ] edge [ source 1 target 9 id 5 ]", 1, "", "[]", 0, 1},
        // GML gives the order of lists no meaning: an edge whose ends come later is made when its
        // graph list ends, after the edges made at once.
        BuildCase{"EdgeBeforeItsNodes", "edge [ source 1 target 2 ] node [ id 1 ] node [ id 2 ] edge [ source 2 target 1 ]",
                  2, "1>0 0>1", "[][]", 0, 0},
        BuildCase{"EdgeBeforeItsNodesInANestedGraph",
                  "graph [ edge [ source 1 target 1 ] node [ id 1 ] ] edge [ source 1 target 1 ] node [ id 1 ]", 2,
                  "0>0 1>1", "[][]", 0, 0},
        // Any integer is an id: negative ones, and ones beyond 32 and 64 bits (by their digits).
        BuildCase{"NegativeIds", "node [ id -1 label \"x\" ] node [ id -2 ] edge [ source -1 target -2 ]", 2, "0>1",
                  "[x][]", 0, 0},
        BuildCase{"IdsBeyond32And64Bits",
                  "node [ id 2147483648 ] node [ id 2147483647 ] node [ id 4294967296 ] node [ id -2147483649 ]"
                  "node [ id 99999999999999999999 ] node [ id +099999999999999999999 label \"same\" ]"
                  "node [ id 99999999999999999998 ]"
                  "edge [ source 2147483648 target 4294967296 ] edge [ source -2147483649 target 99999999999999999999 ]",
                  6, "0>2 3>4", "[][][][][same][]", 0, 0},
        // A whole real is that integer; a whole number beyond 32 bits may come as a text.
        BuildCase{"WholeRealIds",
                  "node [ id 2.0 label \"a\" ] node [ id -1e3 ] node [ id \"4294967296\" ] node [ id 4294967296 ]"
                  "edge [ source 2 target -1000.0 ] edge [ source 4.294967296e9 target 2 ]",
                  3, "0>1 2>0", "[a][][]", 0, 0},
        BuildCase{"ListWithoutKeyIsSkipped", "[ node [ id 1 ] ] node [ id 2 ]", 2, "", "[][]", 0, 0},
        BuildCase{"CloseInValuePositionDropsTheKey", "node [ id 1 label ] label \"a\" ]", 1, "", "[a]", 0, 0},
        BuildCase{"KeysOfEveryTypeInKeyPosition", "12 1.5 true [ node [ id 1 ]", 1, "", "[]", 0, 0}));

// A real goes to a DoubleProperty, a boolean to a BooleanProperty, a string to a StringProperty
// and an integer to an IntegerProperty, each named by its key.
TEST(GMLBuild, TypedAttributesGoToPropertiesOfTheirKind) {
  GmlRead r = readText("node [ id 1 weight 2.5 flag true name \"n\" count 7 ]");
  const node n = r.graph->getAnyNode();
  EXPECT_EQ(r.graph->getProperty<DoubleProperty>("weight")->getNodeValue(n), 2.5);
  EXPECT_TRUE(r.graph->getProperty<BooleanProperty>("flag")->getNodeValue(n));
  EXPECT_EQ(r.graph->getProperty<StringProperty>("name")->getNodeValue(n), "n");
  EXPECT_EQ(r.graph->getProperty<IntegerProperty>("count")->getNodeValue(n), 7);
}

TEST(GMLBuild, IntegersThenRealsOfOneKeyAreAllKeptAsReals) {
  // A column whose first values are written as integers (igraph writes 0 for 0.0) is a column of
  // reals once one real comes; an integer beyond 32 bits is a real too.
  Graph *g = newGraph();
  // The caller's own integer property "given" starts at 3 on every node, so a skipped value shows
  // as 3.
  g->getLocalProperty<IntegerProperty>("given")->setAllNodeValue(3);
  GmlRead r = readText("node [ id 1 w 0 n 7 big 1 given 1 ] node [ id 2 w 1.5 n 8 big 3000000000 given 2.5 ]"
                       "node [ id 3 w -2 n 9 ]",
                       g);
  const std::vector<node> n = nodesOf(r.graph.get());
  ASSERT_EQ(n.size(), 3u);
  // getProperty returns the base type; dynamic_cast yields null unless the property was made as a
  // DoubleProperty, which checks the kind chosen.
  DoubleProperty *w = dynamic_cast<DoubleProperty *>(r.graph->getProperty("w"));
  ASSERT_NE(w, nullptr);
  // The first value of w, written 0, comes back as the real 0 once 1.5 has turned the column to
  // reals.
  EXPECT_EQ(w->getNodeValue(n[0]), 0);
  EXPECT_EQ(w->getNodeValue(n[1]), 1.5);
  EXPECT_EQ(w->getNodeValue(n[2]), -2);
  DoubleProperty *big = dynamic_cast<DoubleProperty *>(r.graph->getProperty("big"));
  ASSERT_NE(big, nullptr);
  // big holds 1 and then 3000000000, which is beyond 32 bits, so both values are kept as reals.
  EXPECT_EQ(big->getNodeValue(n[0]), 1);
  EXPECT_EQ(big->getNodeValue(n[1]), 3e9);
  // Only integers: an integer property. A property the caller had is not replaced: the real is
  // reported and skipped.
  ASSERT_NE(dynamic_cast<IntegerProperty *>(r.graph->getProperty("n")), nullptr);
  EXPECT_EQ(r.graph->getProperty<IntegerProperty>("n")->getNodeValue(n[2]), 9);
  // given keeps its kind: 1 is stored, 2.5 cannot be, so the second node keeps its preset 3 and
  // one log line names the key.
  EXPECT_EQ(r.graph->getProperty<IntegerProperty>("given")->getNodeValue(n[0]), 1);
  EXPECT_EQ(r.graph->getProperty<IntegerProperty>("given")->getNodeValue(n[1]), 3);
  EXPECT_EQ(count(r.log, "key \"given\""), 1u) << r.log;
}

TEST(GMLBuild, EdgesToMissingNodesAreLeftOutAndCounted) {
  std::istringstream in("node [ id 1 ]\nedge [ source 1 target 9 ]\nedge [ source 8 target 8 ]\n"
                        "edge [ source 1 target 1 ]");
  std::ostringstream log;
  std::unique_ptr<Graph> g(newGraph());
  std::string error;
  // Edges naming a missing node do not fail the read; only the edge from 1 to 1 is made.
  ASSERT_TRUE(readGMLGraph(in, g.get(), log, error));
  EXPECT_EQ(g->nbEdges(), 1u);
  EXPECT_EQ(count(log.str(), "GML: edge from 1 to 9 left out: no node 9 in its graph list at line 2"), 1u) << log.str();
  EXPECT_EQ(count(log.str(), "edge from 8 to 8 left out: no node 8 in its graph list at line 3"), 1u) << log.str();
  // rfind with position 0 checks a prefix: the told text begins with the count of edges left out
  // and the first one.
  EXPECT_EQ(error.rfind("2 edges left out, their ends naming no node; the first: edge from 1 to 9", 0), 0u) << error;
}

TEST(GMLBuild, KeyNamingAPropertyOfAnotherKindIsSkippedWithItsPlace) {
  GmlRead r = readText("node [ id 1 viewLayout 3 weight 1.5 ]\nnode [ id 2 weight \"x\" ]");
  EXPECT_EQ(r.graph->nbNodes(), 2u);
  EXPECT_EQ(count(r.log, "key \"viewLayout\""), 1u) << r.log;
  EXPECT_NE(r.log.find("line 1"), std::string::npos) << r.log;
  EXPECT_EQ(count(r.log, "key \"weight\""), 1u) << r.log;
  EXPECT_NE(r.log.find("line 2"), std::string::npos) << r.log;
  // Node 2's weight was skipped, so 1.5 is found only on node 1, the node getAnyNode is expected
  // to give here.
  EXPECT_EQ(r.graph->getProperty<DoubleProperty>("weight")->getNodeValue(r.graph->getAnyNode()), 1.5);
}

TEST(GMLBuild, GraphicsGiveWhatTheyHoldAndNoColourWithoutAValidFill) {
  // A preset colour on every node shows which nodes got a colour from the text.
  Graph *g = newGraph();
  const Color preset(9, 9, 9, 255);
  g->getLocalProperty<ColorProperty>("viewColor")->setAllNodeValue(preset);
  GmlRead r = readText("node [ id 1 graphics [ w 10 ] ] node [ id 2 graphics [ x 1 y -2.5 z 3 h 4 d 6 fill \"#FF8000\" ] ]"
                    "node [ id 3 graphics [ fill \"#zz0000\" ] ] node [ id 4 graphics [ fill \"#ff800\" ] ]",
                    g);
  const std::vector<node> n = nodesOf(r.graph.get());
  LayoutProperty *layout = r.graph->getProperty<LayoutProperty>("viewLayout");
  SizeProperty *size = r.graph->getProperty<SizeProperty>("viewSize");
  ColorProperty *color = r.graph->getProperty<ColorProperty>("viewColor");
  // Graphics with no x, y or z leave the node at the origin.
  EXPECT_EQ(layout->getNodeValue(n[0]), Coord(0, 0, 0));
  // As expected here, w 10 gives Size(1, 10, 1) and h 4 with d 6 give Size(4, 1, 6); a component
  // not written stays 1.
  EXPECT_EQ(size->getNodeValue(n[0]), Size(1, 10, 1));
  EXPECT_EQ(layout->getNodeValue(n[1]), Coord(1, -2.5f, 3));
  EXPECT_EQ(size->getNodeValue(n[1]), Size(4, 1, 6));
  // A colour read is opaque; a list without a valid one writes none (and a bad one is reported).
  EXPECT_EQ(color->getNodeValue(n[1]), Color(255, 128, 0, 255));
  EXPECT_EQ(color->getNodeValue(n[0]), preset);
  EXPECT_EQ(color->getNodeValue(n[2]), preset);
  EXPECT_EQ(color->getNodeValue(n[3]), preset);
  // Two bad fills are reported: "#zz0000" with letters that are no hex digits and "#ff800" with
  // five digits; node 1 gives no fill and is not reported.
  EXPECT_EQ(count(r.log, "fill \""), 2u) << r.log;
}

TEST(GMLBuild, LinePointsBecomeBendsUnlessTheyAreTheEndPositions) {
  // Node 1 stands at (1, 0, 0) and node 2 at (2, 0, 0); a point equal to an end position is not
  // kept as a bend.
  GmlRead r = readText("node [ id 1 graphics [ x 1 ] ] node [ id 2 graphics [ x 2 ] ]\n"
                    "edge [ source 1 target 2 graphics [ Line [ point [ x 1 y 2 ] point [ x 3 ] ] ] ]\n"
                    "edge [ source 1 target 2 graphics [ Line [ point [ x 1 ] point [ x 5 y 5 ] point [ x 2 ] ] ] ]\n"
                    "edge [ source 1 target 9 graphics [ Line [ point [ x 1 ] ] ] ]\n"
                    "edge [ source 1 target 2 label \"e\" graphics [ Line [ ] ] ]");
  LayoutProperty *layout = r.graph->getProperty<LayoutProperty>("viewLayout");
  std::vector<edge> e;
  edge m;
  forEach(m, r.graph->getAllEdges()) e.push_back(m);
  ASSERT_EQ(e.size(), 3u);
  // Points (1, 2) and (3, 0) match neither end position, so both are bends, a missing y being 0.
  EXPECT_EQ(layout->getEdgeValue(e[0]), (std::vector<Coord>{Coord(1, 2, 0), Coord(3, 0, 0)}));
  // Of (1, 0), (5, 5) and (2, 0), the first is the source position and the last the target
  // position, so only (5, 5) is kept.
  EXPECT_EQ(layout->getEdgeValue(e[1]), (std::vector<Coord>{Coord(5, 5, 0)}));
  // The edge to node 9 is left out, so the third edge is the one with an empty Line: no bends,
  // label "e".
  EXPECT_TRUE(layout->getEdgeValue(e[2]).empty());
  EXPECT_EQ(r.graph->getProperty<StringProperty>("viewLabel")->getEdgeValue(e[2]), "e");
}

TEST(GMLParse, UnbalancedCloseIsReportedAndReadingGoesOn) {
  // Two closing brackets have no list to close; each is reported and dropped, and both nodes are
  // still read.
  GmlRead r = readText("node [ id 1 ] ]\n ] node [ id 2 ]");
  EXPECT_EQ(r.graph->nbNodes(), 2u);
  EXPECT_EQ(count(r.log, "unbalanced ']' at line"), 2u) << r.log;
  EXPECT_NE(r.log.find("line 2, char 2"), std::string::npos) << r.log;
}

// Each " a [" opens a list under the key a, which the reader does not keep.
TEST(GMLParse, DeepNestingAndLongInputsStayLinear) {
  // 200000 open lists: the builder stack grows with the file, and nothing recurses. Left open,
  // they are a cut file.
  std::string deep = "node [ id 1 ]";
  for (int k = 0; k < 200000; ++k)
    deep += " a [";
  GmlRead r = readText(deep + " node [ id 2 ]");
  // The open lists make the file cut short: it is refused, and node 1, read before, is taken back
  // too.
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("is not closed (200000 lists open)"), std::string::npos) << r.error;
  EXPECT_EQ(r.graph->nbNodes(), 0u);
  std::string closed = deep;
  for (int k = 0; k < 200000; ++k)
    closed += "]";
  r = readText(closed + " node [ id 2 ]");
  // Closed, the same lists are only skipped, and both nodes are read.
  EXPECT_EQ(r.graph->nbNodes(), 2u);
}

// ---------------------------------------------------------------------------------------------
// What is refused: text that is no GML, and GML cut short

struct RefusedCase {
  // A row: the input and the exact error expected, place included.
  const char *name;
  std::string text;
  std::string error;
};
void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.name; }

class GMLRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(GMLRefused, WithItsPlaceAndTheGraphLeftAsGiven) {
  const RefusedCase &c = GetParam();
  // The graph starts with one node and an integer property "kept", so the rollback can be checked
  // against what was there.
  Graph *g = newGraph();
  const node before = g->addNode();
  g->getLocalProperty<IntegerProperty>("kept")->setNodeValue(before, 3);
  GmlRead r = readText(c.text, g);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, c.error);
  // Everything the reading added is taken back.
  EXPECT_EQ(nodesOf(r.graph.get()), std::vector<node>{before});
  EXPECT_EQ(r.graph->nbEdges(), 0u);
  // getLocalProperties hands the iterator to the caller, who deletes it, hence the unique_ptr.
  std::unique_ptr<Iterator<std::string>> properties(r.graph->getLocalProperties());
  std::vector<std::string> names;
  while (properties->hasNext())
    names.push_back(properties->next());
  // Properties the read made, such as label or layout ones, must be gone; only "kept" remains.
  EXPECT_EQ(names, std::vector<std::string>{"kept"});
}

// Places count characters on their line: "graph [ ] directed" has 18, so the missing value is at
// char 18, and the NUL standing 24th in its text is at char 24. An id that is no whole number
// refuses the file rather than losing a node or edge.
INSTANTIATE_TEST_SUITE_P(
    Table, GMLRefused,
    ::testing::Values(
        RefusedCase{"Empty", "",
                    "not GML: no \"graph\", \"node\" or \"edge\" list up to the end of the file at line 1, char 0"},
        RefusedCase{"PlainText", "hello world\nthis is text\n",
                    "not GML: no \"graph\", \"node\" or \"edge\" list up to the end of the file at line 3, char 0"},
        RefusedCase{"KeysAndValuesButNoGraph", "Creator \"x\" version 2\n",
                    "not GML: no \"graph\", \"node\" or \"edge\" list up to the end of the file at line 2, char 0"},
        RefusedCase{"CutInsideGraphics", "graph [\nnode [ id 1 label \"a\" graphics [ x 5",
                    "unexpected end of file at line 2, char 36: the list \"graphics\" opened at line 2, char 32 is "
                    "not closed (3 lists open)"},
        RefusedCase{"CutInsideAString", "graph [ node [ id 1 label \"a ] ]\n",
                    "unexpected end of file at line 2, char 0: the list \"node\" opened at line 1, char 14 is not "
                    "closed (2 lists open)"},
        RefusedCase{"CutAfterAKey", "graph [ ] directed",
                    "unexpected end of file at line 1, char 18: the key \"directed\" has no value"},
        RefusedCase{"QuotedStringAsKey", "graph [ node [ id 0 \"\" \"x\" ] ]",
                    "a quoted string where a key belongs at line 1, char 22: GML keys are words, not \"\""},
        RefusedCase{"NulAfterTheGraph", std::string("graph [ node [ id 0 ] ]\0", 24),
                    "byte 0x00 at line 1, char 24: not GML text (no such byte may stand outside a string)"},
        RefusedCase{"ControlByteInAKey", "graph [\n node\x01 [ id 0 ] ]",
                    "byte 0x01 at line 2, char 6: not GML text (no such byte may stand outside a string)"},
        // An id that names no node: the node (or edge) would be lost, so the file is refused, naming
        // the id and its place rather than the values that follow it.
        RefusedCase{"FractionalNodeId", "graph [ node [ id 1.5 label \"a\" ]\n node [ id 2 label \"b\" ] ]",
                    "node id 1.5 is not a whole number at line 1, char 22"},
        RefusedCase{"NonFiniteNodeId", "graph [ node [ id 2 ] node [ id NaN ] ]",
                    "node id NaN is not a whole number at line 1, char 36"},
        RefusedCase{"WordNodeId", "graph [ node [ id \"a\" ] ]", "node id \"a\" is not a whole number at line 1, char 21"},
        RefusedCase{"BooleanNodeId", "graph [ node [ id true ] ]", "node id true is not a whole number at line 1, char 23"},
        RefusedCase{"ListNodeId", "graph [ node [ id [ ] ] ]",
                    "node id given as a list, not a whole number at line 1, char 19"},
        RefusedCase{"RealIdBeyond53Bits", "graph [ node [ id 1e30 ] ]",
                    "node id 1e30 is a real beyond 2^53, which names no integer exactly: write it as an integer at "
                    "line 1, char 23"},
        RefusedCase{"FractionalEdgeEnd", "graph [ node [ id 1 ] edge [ source 1 target 0.5 ] ]",
                    "edge target 0.5 is not a whole number at line 1, char 49"}));

TEST(GMLRefused, ControlBytesInsideStringsAreText) {
  // The explicit length keeps the NUL and the byte 1 inside the 35 bytes; a C string would end at
  // the NUL.
  GmlRead r = readText(std::string("graph [ node [ id 1 label \"a\0\x01\" ] ]", 35));
  ASSERT_TRUE(r.ok) << r.error;
  // Both control bytes stay in the label, giving five bytes with the brackets.
  EXPECT_EQ(labelsOf(r.graph.get()), std::string("[a\0\x01]", 5));
}

// ---------------------------------------------------------------------------------------------
// What the caller is told of a file read with values left out or ignored

struct ToldCase {
  // A row: the input, read successfully, and the exact text the caller is told.
  const char *name;
  std::string text;
  std::string told;
};
void PrintTo(const ToldCase &c, std::ostream *os) { *os << c.name; }

class GMLTold : public ::testing::TestWithParam<ToldCase> {};

TEST_P(GMLTold, ACountAndTheFirstPerKind) {
  GmlRead r = readText(GetParam().text);
  ASSERT_TRUE(r.ok) << r.error;
  // An empty string means nothing was left out or ignored.
  EXPECT_EQ(r.error, GetParam().told);
}

// Each kind gets one line with its count and the first place, joined by newlines, as
// SeveralKindsALineEach shows with an edge left out, a value before its id and an unbalanced "]".
// Values the export itself writes, such as edge ids and fixed graphics words, are not told.
INSTANTIATE_TEST_SUITE_P(
    Table, GMLTold,
    ::testing::Values(
        // What the export writes and the reader does not keep (edge ids, fixed graphics words) is
        // no loss.
        ToldCase{"NothingForWhatTheExportWrites",
                 "graph [ directed 1 version 2 node [ id 0 label \"a\" graphics [ x 1 type \"rectangle\" width 0.12 "
                 "outline \"#000000\" ] ] edge [ source 0 target 0 id 0 label \"e\" graphics [ type \"line\" arrow "
                 "\"last\" width 0.1 Line [ ] ] ] ]",
                 ""},
        ToldCase{"NodeValuesBeforeTheId", "graph [ node [ label \"a\" w 2 id 1 ] ]",
                 "2 node values given before their node's id ignored; the first: key \"label\" at line 1, char 24"},
        ToldCase{"IdOfAnEarlierNodeList", "graph [ node [ id 4 id 4 ] node [ id 4 ] ]",
                 "1 node list giving an id used before in its graph list read into the node made first; the first: "
                 "id 4 at line 1, char 39"},
        ToldCase{"KeyGivenAgainInOneNodeList", "graph [ node [ id 1 l 1 l 2 label \"a\" label \"b\" ] ]",
                 "2 node values dropped, their key given again in the same node list (the last is kept); the first: "
                 "key \"l\" at line 1, char 28"},
        // A value that ends its line is told at that line.
        ToldCase{"PlaceOfAValueEndingItsLine", "graph [\n  node [\n    id 1\n    l 1\n    l 2\n  ]\n]\n",
                 "1 node value dropped, its key given again in the same node list (the last is kept); the first: "
                 "key \"l\" at line 5, char 7"},
        ToldCase{"NetworkxOneValueListIsNoRepetition", "graph [ node [ id 1 l \"_networkx_list_start\" l 5 ] ]", ""},
        ToldCase{"EdgeValuesOtherThanLabelAndBends",
                 "graph [ node [ id 1 ] edge [ source 1 target 1 weight 2.5 id 3 key 0 label \"e\" data [ a 1 ] ] ]",
                 "3 values not read (edges keep their ends, label and bends; nodes no list but graphics); the first: "
                 "edge key \"weight\" at line 1, char 58"},
        ToldCase{"NodeListOtherThanGraphics", "graph [ node [ id 1 pos [ x 1 ] ] ]",
                 "1 value not read (edges keep their ends, label and bends; nodes no list but graphics); the first: "
                 "node list \"pos\" at line 1, char 25"},
        ToldCase{"GraphicsThatAreNoCoordinateOrColour",
                 "graph [ node [ id 1 graphics [ x +INF y 1e300 z 2 fill \"red\" ] ] ]",
                 "3 graphics values ignored; the first: x \"+INF\" is no finite coordinate or size: ignored at line 1, "
                 "char 38"},
        ToldCase{"EveryValueOfAnotherKindCounted",
                 "graph [ node [ id 1 w \"a\" ] node [ id 2 w 1.5 ] node [ id 3 w 2.5 ] ]",
                 "2 values skipped, their key naming a property of another kind; the first: key \"w\" names a "
                 "property of another kind: value skipped at line 1, char 46"},
        ToldCase{"SeveralKindsALineEach",
                 "graph [ node [ w 1 id 1 ] edge [ source 1 target 2 ] ] ]\nnode [ id 1 w \"x\" ]",
                 "1 edge left out, their ends naming no node; the first: edge from 1 to 2 left out: no node 2 in its "
                 "graph list at line 1, char 51\n"
                 "1 node value given before its node's id ignored; the first: key \"w\" at line 1, char 19\n"
                 "1 unbalanced \"]\" dropped; the first: at line 1, char 56"}));

TEST(GMLBuild, NonFiniteWordsAndWholeNumberTextsKeepTheirKeysNumbers) {
  // networkx writes +INF, -INF and NAN, igraph Inf and -Inf: reals, in value position only. A
  // whole number beyond 32 bits written as a text joins numbers, before or after them; a key of
  // other texts stays texts.
  GmlRead r = readText("graph [ node [ id 1 w NAN INF 3 big \"3000000000\" name \"12345678901\" t inf ]\n"
                       "node [ id 2 w -Inf big 4 name \"abc\" t \"x\" ]\nnode [ id 3 w +INF big -5 ] ]");
  // None of these values count as lost, so nothing is told.
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.error, "");
  const std::vector<node> n = nodesOf(r.graph.get());
  ASSERT_EQ(n.size(), 3u);
  auto *w = dynamic_cast<DoubleProperty *>(r.graph->getProperty("w"));
  ASSERT_NE(w, nullptr);
  // NAN, INF and -Inf are read as reals for w: NaN, then minus and plus infinity, HUGE_VAL.
  EXPECT_TRUE(std::isnan(w->getNodeValue(n[0])));
  EXPECT_EQ(w->getNodeValue(n[1]), -HUGE_VAL);
  EXPECT_EQ(w->getNodeValue(n[2]), HUGE_VAL);
  // INF follows the value NAN, so it stands in key position and is a key of its own with the
  // integer 3.
  EXPECT_EQ(r.graph->getProperty<IntegerProperty>("INF")->getNodeValue(n[0]), 3);
  auto *big = dynamic_cast<DoubleProperty *>(r.graph->getProperty("big"));
  ASSERT_NE(big, nullptr);
  // The text "3000000000" joins the numbers of big, so big is a DoubleProperty with 3e9, 4 and -5.
  EXPECT_EQ(big->getNodeValue(n[0]), 3e9);
  EXPECT_EQ(big->getNodeValue(n[1]), 4);
  EXPECT_EQ(big->getNodeValue(n[2]), -5);
  // name also holds "abc", and t holds "x", so both stay text properties and keep "12345678901"
  // and "inf" as written.
  EXPECT_EQ(r.graph->getProperty<StringProperty>("name")->getNodeValue(n[0]), "12345678901");
  EXPECT_EQ(r.graph->getProperty<StringProperty>("t")->getNodeValue(n[0]), "inf");
}

TEST(GMLBuild, AnEdgeBeforeItsNodesKeepsItsLabelAndBends) {
  // The edge is made when the graph list ends, yet its label and bends are still applied; points
  // (0, 0) and (2, 0) are the node positions and are dropped.
  GmlRead r = readText("graph [ edge [ source 1 target 2 label \"e\" graphics [ Line [ point [ x 0 ] point [ x 5 y 5 ] "
                       "point [ x 2 ] ] ] ] node [ id 1 graphics [ x 0 ] ] node [ id 2 graphics [ x 2 ] ] ]");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(edgesOf(r.graph.get()), "0>1");
  const edge e = r.graph->getAnyEdge();
  EXPECT_EQ(r.graph->getProperty<StringProperty>("viewLabel")->getEdgeValue(e), "e");
  EXPECT_EQ(r.graph->getProperty<LayoutProperty>("viewLayout")->getEdgeValue(e), (std::vector<Coord>{Coord(5, 5, 0)}));
}

// ---------------------------------------------------------------------------------------------
// The plug-in

std::string writeTemp(const std::string &text) {
  // mkstemp replaces the X's with a unique name and creates the file; the caller removes it.
  char path[] = "/tmp/dravon-gml-XXXXXX";
  const int fd = mkstemp(path);
  // EXPECT rather than ASSERT, since this function returns a value.
  EXPECT_GE(fd, 0);
  close(fd);
  // Rewritten in binary, so the bytes read are exactly the text given.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(GMLImport, FoundByNameAndReadsAFile) {
  const std::string path = writeTemp("graph [ node [ id 1 ] node [ id 2 ] edge [ source 1 target 2 ] ]");
  DataSet set;
  set.set("file::filename", path);
  std::string error;
  // With no graph given, importGraph returns a new graph, or null on failure with error set.
  std::unique_ptr<Graph> g(importGraph("GML", set, nullptr, nullptr, &error));
  // Removed before the checks, so a failed ASSERT leaves no file behind.
  std::remove(path.c_str());
  ASSERT_NE(g, nullptr) << error;
  EXPECT_EQ(edgesOf(g.get()), "0>1");
}

TEST(GMLImport, EdgesLeftOutAreToldToTheCaller) {
  const std::string path = writeTemp("graph [ node [ id 1 ] edge [ source 1 target 2 ] ]");
  DataSet set;
  set.set("file::filename", path);
  std::string error;
  // stderr is captured so the message printed there can be checked too.
  testing::internal::CaptureStderr();
  std::unique_ptr<Graph> g(importGraph("GML", set, nullptr, nullptr, &error));
  const std::string said = testing::internal::GetCapturedStderr();
  std::remove(path.c_str());
  ASSERT_NE(g, nullptr) << error;
  EXPECT_EQ(g->nbNodes(), 1u);
  // The told text is prefixed by the path and ": ".
  EXPECT_EQ(error, path + ": 1 edge left out, their ends naming no node; the first: edge from 1 to 2 left out: "
                          "no node 2 in its graph list at line 1, char 47");
  EXPECT_NE(said.find("edge from 1 to 2 left out"), std::string::npos) << said;
}

TEST(GMLImport, FilesThatCannotBeOpenedAreRefusedAndTheGraphKept) {
  char dir[] = "/tmp/dravon-gmlfifo-XXXXXX";
  // A private folder holds the fifo, so its name cannot clash.
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string fifo = std::string(dir) + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A pipe or a device would be read for ever (or wait for a writer): refused before opening.
  const std::pair<std::string, std::string> cases[] = {
      {"/nonexistent/dravon.gml", "cannot open /nonexistent/dravon.gml: No such file or directory"},
      {"/tmp", "cannot open /tmp: it is a folder"},
      {"", "cannot open : No such file or directory"},
      {"/dev/zero", "cannot open /dev/zero: it is a device (only regular files are read)"},
      {fifo, "cannot open " + fifo + ": it is a pipe (only regular files are read)"}};
  for (const auto &c : cases) {
    DataSet set;
    set.set("file::filename", c.first);
    std::unique_ptr<Graph> g(newGraph());
    g->addNode();
    std::string error;
    testing::internal::CaptureStderr();
    // A refusal returns null; the graph passed in must keep its one node, checked below.
    EXPECT_EQ(importGraph("GML", set, nullptr, g.get(), &error), nullptr) << c.first;
    // The captured output is discarded; only the error string is compared.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(error, c.second);
    EXPECT_EQ(g->nbNodes(), 1u);
  }
  std::remove(fifo.c_str());
  // rmdir removes only an empty folder, hence the fifo is removed first.
  rmdir(dir);
}

} // namespace
