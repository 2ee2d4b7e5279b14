// The DOT import beside Graphviz's own reader (cgraph's agmemread) on hand-written and seeded
// random files of the language both accept: node names in order, the multiset of edge ends (an
// undirected edge as two opposite edges), labels, comments, URLs, shapes, sizes, positions and
// colours (exact for "#rrggbb"; for X11 names within 6 per channel: their hue, saturation and value
// are kept as truncated bytes, and one hue step moves a channel by up to 6).
// A second table gives the intended differences with both readings. Then every sample graph of
// the graphviz-doc package (skipped when it is not installed). Built only when the test build
// finds libcgraph; the program never links it.
#ifdef OBX_WITH_CGRAPH
#include <gtest/gtest.h>

#include <graphviz/cgraph.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <ombrix/ColorProperty.h>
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

/// The X11 colour database, as Graphviz's colour names follow it.
const std::map<std::string, Color> &x11Colours() {
  static const std::map<std::string, Color> table = [] {
    std::map<std::string, Color> t;
    std::ifstream in("/etc/X11/rgb.txt");
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream s(line);
      int r, g, b;
      if (!(s >> r >> g >> b))
        continue;
      std::string name, word;
      while (s >> word)
        name += word;
      std::transform(name.begin(), name.end(), name.begin(), ::tolower);
      t.emplace(name, Color(r, g, b));
    }
    // Older databases lack these two; Graphviz and the import know them.
    t.emplace("crimson", Color(220, 20, 60));
    t.emplace("indigo", Color(75, 0, 130));
    return t;
  }();
  return table;
}

struct Reading {
  std::vector<std::string> names;
  std::vector<std::pair<std::string, std::string>> edges; // in order made
  std::map<std::string, std::string> nodeText;             // "name/attr" -> value, unset left out
  std::map<std::string, std::string> edgeText;             // "k/attr" with k the edge's rank in sorted order
};

std::string get(void *obj, const char *name) {
  const char *v = agget(obj, const_cast<char *>(name));
  return v == nullptr ? std::string() : std::string(v);
}

/// What Graphviz reads, or false when it refuses the text.
bool graphvizReading(const std::string &text, Reading &out, bool &directed) {
  Agraph_t *g = agmemread(text.c_str());
  if (g == nullptr)
    return false;
  directed = agisdirected(g);
  std::vector<std::pair<unsigned long, std::pair<std::string, std::string>>> edges;
  for (Agnode_t *n = agfstnode(g); n != nullptr; n = agnxtnode(g, n)) {
    out.names.push_back(agnameof(n));
    for (Agedge_t *e = agfstout(g, n); e != nullptr; e = agnxtout(g, e))
      edges.push_back({static_cast<unsigned long>(AGSEQ(e)), {agnameof(agtail(e)), agnameof(aghead(e))}});
  }
  std::sort(edges.begin(), edges.end());
  for (auto &e : edges)
    out.edges.push_back(e.second);
  agclose(g);
  return true;
}

/// Node and edge properties of both readings, compared attribute by attribute.
void compareAttributes(const std::string &text, Graph *ours) {
  Agraph_t *g = agmemread(text.c_str());
  ASSERT_NE(g, nullptr);
  const bool directed = agisdirected(g);
  const dotreading::Written props(ours);
  auto expectColour = [&](const std::string &text, ColorProperty *p, bool isNode, unsigned id, const std::string &what) {
    const Color got = isNode ? p->getNodeValue(node(id)) : p->getEdgeValue(edge(id));
    const bool unset = isNode ? p->isNodeDefault(node(id)) : p->isEdgeDefault(edge(id));
    if (text.empty()) {
      EXPECT_TRUE(unset) << what;
      return;
    }
    if (text[0] == '#') {
      EXPECT_EQ(got, Color(std::stoi(text.substr(1, 2), nullptr, 16), std::stoi(text.substr(3, 2), nullptr, 16),
                           std::stoi(text.substr(5, 2), nullptr, 16)))
          << what << " " << text;
      return;
    }
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    auto it = x11Colours().find(lower);
    ASSERT_NE(it, x11Colours().end()) << text;
    for (int k = 0; k < 3; ++k)
      EXPECT_LE(std::abs(int(got[k]) - int(it->second[k])), 6) << what << " " << text << " channel " << k;
  };
  const std::vector<node> nodes = dotreading::nodesOf(ours);
  size_t k = 0;
  for (Agnode_t *n = agfstnode(g); n != nullptr; n = agnxtnode(g, n), ++k) {
    ASSERT_LT(k, nodes.size());
    const node o = nodes[k];
    const std::string name = agnameof(n), what = "node " + name;
    const std::string l = get(n, "label");
    EXPECT_EQ(props.label->getNodeValue(o), l.empty() || l == "\\N" ? name : l) << what;
    EXPECT_EQ(props.comment->getNodeValue(o), get(n, "comment")) << what;
    EXPECT_EQ(props.url->getNodeValue(o), get(n, "URL")) << what;
    static const std::map<std::string, int> shapes = {{"box", 0}, {"sphere", 2}, {"cone", 3}, {"square", 4},
                                                      {"circle", 2}, {"ellipse", 2}};
    auto sh = shapes.find(get(n, "shape"));
    EXPECT_EQ(props.shape->getNodeValue(o), sh == shapes.end() ? 1 : sh->second) << what;
    const std::string w = get(n, "width"), h = get(n, "height");
    EXPECT_FLOAT_EQ(props.size->getNodeValue(o)[0], w.empty() ? 0.75f : std::stof(w)) << what;
    EXPECT_FLOAT_EQ(props.size->getNodeValue(o)[1], h.empty() ? 0.5f : std::stof(h)) << what;
    const std::string pos = get(n, "pos");
    if (pos.empty()) {
      EXPECT_TRUE(props.layout->isNodeDefault(o)) << what;
    } else {
      float x = 0, y = 0;
      ASSERT_EQ(sscanf(pos.c_str(), "%f,%f", &x, &y), 2);
      EXPECT_EQ(props.layout->getNodeValue(o), Coord(x, y, 0)) << what;
    }
    expectColour(get(n, "fillcolor"), props.fill, true, o.id, what + " fill");
    expectColour(get(n, "color"), props.border, true, o.id, what + " border");
    expectColour(get(n, "fontcolor"), props.font, true, o.id, what + " font");
  }
  EXPECT_EQ(k, nodes.size());
  // Edges: ours come in another order (chains right to left) and twice when undirected; match
  // each Graphviz edge to one of ours with the same ends, in order.
  std::map<std::pair<unsigned, unsigned>, std::vector<edge>> byEnds;
  edge e;
  forEach(e, ours->getAllEdges()) byEnds[{ours->getEdgeSource(e).id, ours->getEdgeTarget(e).id}].push_back(e);
  std::map<std::string, unsigned> nodeIdByName;
  k = 0;
  for (Agnode_t *n = agfstnode(g); n != nullptr; n = agnxtnode(g, n), ++k)
    nodeIdByName[agnameof(n)] = nodes[k].id;
  std::map<std::pair<unsigned, unsigned>, size_t> used;
  for (Agnode_t *n = agfstnode(g); n != nullptr; n = agnxtnode(g, n))
    for (Agedge_t *ge = agfstout(g, n); ge != nullptr; ge = agnxtout(g, ge)) {
      const unsigned t = nodeIdByName[agnameof(agtail(ge))], h = nodeIdByName[agnameof(aghead(ge))];
      for (int twice = 0; twice < (directed ? 1 : 2); ++twice) {
        const auto ends = twice == 0 ? std::make_pair(t, h) : std::make_pair(h, t);
        std::vector<edge> &candidates = byEnds[ends];
        ASSERT_LT(used[ends], candidates.size());
        // Parallel edges with the same ends may carry other attributes: find one that agrees.
        const std::string l = get(ge, "label"), c = get(ge, "comment"), u = get(ge, "URL");
        bool found = false;
        for (size_t i = 0; i < candidates.size() && !found; ++i) {
          const edge o = candidates[i];
          if (o == edge())
            continue;
          if (props.label->getEdgeValue(o) == l && props.comment->getEdgeValue(o) == c &&
              props.url->getEdgeValue(o) == u) {
            expectColour(get(ge, "color"), props.fill, false, o.id, "edge colour");
            candidates[i] = edge();
            found = true;
          }
        }
        EXPECT_TRUE(found) << "no edge of ours agrees with " << agnameof(agtail(ge)) << "->" << agnameof(aghead(ge));
      }
    }
  agclose(g);
}

/// Our reading of text, which both readers read without a word but for the numbers that Graphviz
/// warns it splits in two.
std::unique_ptr<Graph> ourReading(const std::string &text) {
  dotreading::Read r = dotreading::readDot(text, nullptr, "agreement.dot");
  EXPECT_TRUE(r.ok) << r.error;
  std::istringstream lines(r.log);
  for (std::string line; std::getline(lines, line);)
    EXPECT_NE(line.find(": syntax ambiguity - badly delimited number '"), std::string::npos) << text << "\n" << line;
  return std::move(r.graph);
}

/// Equal node names in order and equal edges; equal attributes unless `attributes` is false.
void expectAgreement(const std::string &text, bool attributes = true) {
  SCOPED_TRACE(text);
  Reading theirs;
  bool directed = true;
  ASSERT_TRUE(graphvizReading(text, theirs, directed)) << "Graphviz refuses the text";
  std::unique_ptr<Graph> ours = ourReading(text);
  std::multiset<std::pair<std::string, std::string>> ourEdges, theirEdges;
  // Names in order: our node i is Graphviz's node i.
  ASSERT_EQ(ours->nbNodes(), theirs.names.size());
  const std::vector<node> nodes = dotreading::nodesOf(ours.get());
  std::map<unsigned, std::string> nameOf;
  for (size_t i = 0; i < nodes.size(); ++i)
    nameOf[nodes[i].id] = theirs.names[i];
  edge e;
  forEach(e, ours->getAllEdges()) ourEdges.insert({nameOf[ours->getEdgeSource(e).id], nameOf[ours->getEdgeTarget(e).id]});
  for (auto &p : theirs.edges) {
    theirEdges.insert(p);
    if (!directed)
      theirEdges.insert({p.second, p.first});
  }
  EXPECT_EQ(ourEdges, theirEdges);
  if (attributes)
    compareAttributes(text, ours.get());
}

TEST(DotAgreement, HandWrittenFiles) {
  const char *files[] = {
      "digraph { a -> b -> c; b -> d }",
      "graph G { a -- b -- c; c -- a }",
      "digraph { a -> {b c}; {d e} -> f; g -> {h i} -> j }",
      "digraph { subgraph cluster_0 { x; y } -> z; subgraph s { p -> q } }",
      "digraph { node [shape=box, color=red]; edge [color=\"#00ff00\"]; a -> b; c [shape=circle] }",
      "digraph { a [label=\"A node\", comment=\"c\", URL=\"http://x/y\"]; a -> b [label=e, comment=k] }",
      "digraph { a [pos=\"1,2\", width=2, height=0.25, fillcolor=\"#102030\", fontcolor=navy] }",
      "digraph { \"x y\" -> x_y; a1b -> -1.5; \"a\" + \"b\" -> c }",
      "/* comment */ digraph { // line\n a -> b; /* inner */ c }",
      "digraph { a:p1 -> b:n; c -> d [color=crimson]; e [color=gray50 fillcolor=aliceblue] }",
      "graph { a -- {b c} -- d [label=\"x\\\"y\"] }",
      // Keywords in any case, names with bytes above 127, compass points, repeated names in an
      // operand, and a strict graph's repeated edges taking the later attributes.
      "Digraph G { NODE [shape=box]; Edge [label=x]; SubGraph s { a } -> b }",
      "digraph { caf\xc3\xa9 -> \xd0\xae\xd0\xbb\xd1\x8f; caf\xe9 -> _\x80 }",
      "digraph { a:p1:n -> b:sw; c:\"p\":\"se\" -> d }",
      "digraph { a -> {b b}; {c c} -> {b d b} }",
      "strict digraph { a -> b; a -> b [label=x]; b -> a; a -> a; a -> a }",
      "strict graph { a -- b [comment=k]; b -- a [label=y]; a -- a; a -- a }",
      // A subgraph named again is the same one (within its enclosing subgraph) and stands for
      // every node it holds so far.
      "digraph { subgraph s { a } subgraph s { b } x -> subgraph s { c } }",
      "digraph { subgraph t { subgraph s { a } } subgraph s { b } x -> subgraph s { c }; "
      "subgraph t { y -> subgraph s { d } } -> z }",
      // A number takes no exponent: a letter or a "." right after one starts the next token.
      "graph { a -- .5e2 }", "digraph { a -> 1e3; 1.5e-3 -> b; -.25E7 -> 2.x }", "graph { 7up -- 1.2.3 -- 4. }"};
  for (const char *f : files)
    expectAgreement(f);
  // Each number split in two is told, where Graphviz warns of it.
  EXPECT_EQ(dotreading::readDot("graph { a -- .5e2 }", nullptr, "split.dot").log,
            "split.dot:1:14: syntax ambiguity - badly delimited number '.5' splits into two tokens\n");
}

TEST(DotAgreement, SeededRandomFiles) {
  std::mt19937 rng(4043);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  static const char *colours[] = {"red", "blue", "gold", "crimson", "indigo", "navy", "gray", "gray37", "SkyBlue",
                                  "#ff8000", "#0a0B0c", "white", "black", "darkseagreen3"};
  static const char *shapes[] = {"box", "circle", "ellipse", "square", "diamond", "sphere"};
  auto colour = [&]() { return std::string("\"") + colours[pick(14)] + "\""; };
  auto text = [&]() {
    static const char *words[] = {"a", "b c", "x\\\"y", "12", "été", "[]", "=", ""};
    return std::string("\"") + words[pick(7)] + words[pick(8)] + "\"";
  };
  for (int round = 0; round < 60; ++round) {
    const bool directed = pick(2) == 0;
    const std::string op = directed ? " -> " : " -- ";
    std::string file = directed ? "digraph R {\n" : "graph R {\n";
    if (pick(2))
      file += "node [color=" + colour() + ", shape=" + shapes[pick(6)] + "];\n";
    if (pick(2))
      file += "edge [color=" + colour() + ", comment=" + text() + "];\n";
    int fresh = 0;
    auto name = [&]() {
      if (fresh > 0 && pick(3) == 0)
        return "n" + std::to_string(pick(fresh)); // met before, or new
      return pick(4) == 0 ? "\"m " + std::to_string(fresh++) + "\"" : "n" + std::to_string(fresh++);
    };
    for (int s = 2 + pick(12); s > 0; --s) {
      if (pick(4) == 0) { // a node statement for a new node, with attributes
        std::string n = "v" + std::to_string(fresh++);
        file += n + " [";
        if (pick(2))
          file += "label=" + text() + " ";
        if (pick(2))
          file += "fillcolor=" + colour() + ", ";
        if (pick(2))
          file += "fontcolor=" + colour() + " ";
        if (pick(2))
          file += "pos=\"" + std::to_string(pick(100)) + "," + std::to_string(pick(100) - 50) + "\" ";
        if (pick(2))
          file += "width=" + std::to_string(pick(5) + 1) + " height=0.5 ";
        if (pick(2))
          file += "URL=" + text() + " comment=" + text();
        file += "];\n";
        continue;
      }
      std::string stmt;
      for (int k = 0, operands = 2 + pick(2); k < operands; ++k) {
        if (k > 0)
          stmt += op;
        if (pick(4) == 0) { // a subgraph of distinct names
          stmt += "{";
          for (int m = 1 + pick(3); m > 0; --m)
            stmt += " s" + std::to_string(fresh++);
          stmt += " }";
        } else {
          stmt += name();
        }
      }
      if (pick(2))
        stmt += " [label=" + text() + (pick(2) ? ", color=" + colour() : std::string()) + "]";
      file += stmt + ";\n";
    }
    file += "}\n";
    expectAgreement(file);
  }
}

struct Difference {
  const char *name;
  const char *text;
  std::string graphviz, ours; // edges as "a>b" in order made (Graphviz: "refused" when it fails)
};

std::string ourEdges(const std::string &text, const char *attribute = nullptr) {
  const dotreading::Read r = dotreading::readDot(text, nullptr, "difference.dot");
  if (!r.ok)
    return "refused";
  Graph *g = r.graph.get();
  std::string out = dotreading::edgesByLabel(g);
  if (attribute != nullptr) {
    ColorProperty *c = g->getProperty<ColorProperty>(attribute);
    const Color v = c->getNodeValue(g->getAnyNode());
    out += " " + std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]);
  }
  return out;
}

std::string theirEdges(const std::string &text, const char *attribute = nullptr) {
  Agraph_t *g = agmemread(text.c_str());
  if (g == nullptr)
    return "refused";
  std::vector<std::pair<unsigned long, std::string>> edges;
  for (Agnode_t *n = agfstnode(g); n != nullptr; n = agnxtnode(g, n))
    for (Agedge_t *e = agfstout(g, n); e != nullptr; e = agnxtout(g, e))
      edges.push_back({static_cast<unsigned long>(AGSEQ(e)), std::string(agnameof(agtail(e))) + ">" + agnameof(aghead(e))});
  std::sort(edges.begin(), edges.end());
  std::string out;
  for (auto &e : edges)
    out += (out.empty() ? "" : " ") + e.second;
  if (attribute != nullptr)
    out += " " + get(agfstnode(g), attribute);
  agclose(g);
  return out;
}

TEST(DotAgreement, IntendedDifferences) {
  const Difference table[] = {
      {"StrictGraphDirectedOperatorGoesBothWays", "strict graph { a -- b }", "a>b", "a>b b>a"},
      {"HashEndsTheLineInBoth", "digraph { a -> b # c -> d\n}", "a>b", "a>b"},
      {"ChainsAreMadeFromTheRight", "digraph { a -> b -> c }", "a>b b>c", "b>c a>b"},
      {"UndirectedEdgeIsTwoEdges", "graph { a -- b }", "a>b", "a>b b>a"},
      {"OperatorsOfTheOtherKindAreRead", "graph { a -> b }", "refused", "a>b"}};
  for (const Difference &d : table) {
    EXPECT_EQ(theirEdges(d.text), d.graphviz) << d.name;
    EXPECT_EQ(ourEdges(d.text), d.ours) << d.name;
  }
  // A repeated node statement applies the node defaults of its moment again.
  const char *again = "digraph { node [color=red]; a; node [color=blue]; a }";
  EXPECT_EQ(theirEdges(again, "color"), " red");
  EXPECT_EQ(ourEdges(again, "viewBorderColor"), " 0,0,255");
}

// A subgraph needs a body, also as an edge operand: never read as a subgraph without nodes.
TEST(DotAgreement, SubgraphWithoutBodyRefusedByBoth) {
  for (const char *text : {"digraph { subgraph s { x; y; } a -> subgraph s; }", "digraph { subgraph s; }",
                           "digraph { a -> subgraph s -> b }"}) {
    EXPECT_EQ(theirEdges(text), "refused") << text;
    EXPECT_EQ(ourEdges(text), "refused") << text;
  }
}

/// Where the graphviz-doc package installs its sample graphs.
const char *const sampleFolder = "/usr/share/doc/graphviz";

/// The sample graphs (".gv", or compressed ".gv.gz"), by path in byte order.
std::vector<std::string> sampleGraphs() {
  std::vector<std::string> out;
  std::error_code failed;
  for (std::filesystem::recursive_directory_iterator it(sampleFolder, failed), end; !failed && it != end;
       it.increment(failed)) {
    const std::string path = it->path().string();
    auto endsWith = [&](const std::string &tail) {
      return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (it->is_regular_file() && (endsWith(".gv") || endsWith(".gv.gz")))
      out.push_back(path);
  }
  std::sort(out.begin(), out.end());
  return out;
}

/// The file's text; gzip data is inflated.
std::string sampleText(const std::string &path) {
  gzFile in = gzopen(path.c_str(), "rb");
  std::string text;
  if (in == nullptr)
    return text;
  char chunk[65536];
  for (int got; (got = gzread(in, chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<size_t>(got));
  gzclose(in);
  return text;
}

TEST(DotAgreement, GraphvizSampleGraphs) {
  const std::vector<std::string> samples = sampleGraphs();
  if (samples.empty())
    GTEST_SKIP() << "no sample graphs in " << sampleFolder << " (Debian package graphviz-doc)";
  // Every sample gives the same nodes, names and edges. These give other attributes, because of
  // how this import maps them into properties.
  const std::string hsv = "colours written as three fractions are hue, saturation and value to Graphviz, red, "
                          "green and blue here";
  const std::string shapes = "shapes this import does not know (doublecircle, plaintext, record, diamond) leave "
                             "the shape given before";
  const std::string again = "a node named again in a node statement gets the node defaults of that moment again";
  const std::map<std::string, std::string> otherAttributes = {
      {"biological.gv", hsv},          {"jsort.gv.gz", hsv},     {"nhg.gv", shapes},
      {"pm2way.gv", shapes},           {"pmpipe.gv", shapes},    {"triedds.gv", shapes},
      {"ER.gv", shapes},               {"shells.gv", again},     {"html2.gv", again},
      {"ldbxtried.gv.gz", again}};
  for (const std::string &path : samples) {
    SCOPED_TRACE(path);
    const std::string text = sampleText(path);
    ASSERT_FALSE(text.empty());
    expectAgreement(text, otherAttributes.count(std::filesystem::path(path).filename().string()) == 0);
  }
  std::cout << samples.size() << " sample graphs read, " << samples.size() - otherAttributes.size()
            << " of them with every attribute compared\n";
}

} // namespace
#endif
