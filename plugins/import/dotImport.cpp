// "dot (graphviz)": reads a DOT file ("file::filename") into the graph: a node per distinct name in
// the order of first mention, edges for every edge operator of every edge statement (an undirected
// operator gives two opposite edges), and the attributes "pos"/"layout", "shape", "width",
// "height", "depth", "label", "headlabel", "taillabel", "URL", "comment", "color", "fontcolor" and
// "fillcolor" as view properties. Subgraphs only group nodes as edge operands.
//
// The scanner reads the file through a buffer (never whole), takes the longest token (keywords
// before identifiers of the same length), skips blanks, both comment forms and "#" to the end of
// the line, and reads quoted and nested HTML strings. The parser follows an LALR(1) grammar with
// right-recursive edge chains and attribute lists and a parse stack of 2048 entries, whose depth it
// counts as that parser would; an error inside a body drops the statement and reading goes on at
// the next token that can begin a statement or close the body. Syntax errors are reported as
// "<file>:<line>:<char>: syntax error near '<token>'". Time linear in the file and the edges made;
// memory in the names, edges and the longest token (at most 10 MiB).
#include "dotImport.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <ombrix/ColorProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/ImportModule.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/NumberScanner.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

#include "ImportFile.h"
#include "X11Clut.h"

using namespace obx;

namespace {

// ---------------------------------------------------------------------------------------------
// Attributes

struct ShapeName {
  const char *name;
  int id;
};
/// Shape names in the order they are tried, with their glyph ids ("cyclinder" as it always was).
const ShapeName ShapeAttrA[] = {{"box", 0},       {"boxoutlined", 1}, {"sphere", 2},   {"cone", 3},
                                {"square", 4},    {"teapot", 5},      {"cyclinder", 6}, {"billboard", 7},
                                {"circle", 2},    {"ellipse", 2}};

bool equalNoCase(const std::string &a, const char *b) {
  size_t k = 0;
  for (; b[k] != '\0'; ++k)
    if (k >= a.size() || std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
      return false;
  return k == a.size();
}

/// Reads floats separated by `separator` (',' exactly, or ' ' for any blanks) from the front of
/// text: how many could be read, up to `count`. Strict: no hex, inf or nan, locale-independent.
int scanFloats(std::string_view text, char separator, float *out, int count) {
  int read = 0;
  for (; read < count; ++read) {
    if (read > 0 && separator == ',') {
      if (text.empty() || text.front() != ',')
        break;
      text.remove_prefix(1);
    }
    double v = 0;
    if (!scanDoublePrefix(text, v))
      break;
    out[read] = static_cast<float>(v);
  }
  return read;
}

/// A colour component from a fraction: the integer part of fraction × 255, kept modulo 256. A
/// fraction beyond a float's range (read as infinite) gives 0, as the largest finite ones do.
unsigned char fractionByte(float fraction) {
  double v = std::trunc(static_cast<double>(fraction) * 255.0);
  if (!std::isfinite(v))
    return 0;
  v = std::fmod(v, 256.0);
  if (v < 0)
    v += 256.0;
  return static_cast<unsigned char>(v);
}

} // namespace

/// HSV to RGB in extended precision; outputs in 0..255.
void HSBtoRGB(float hue, float saturation, float brightness, float &red, float &green, float &blue) {
  const long double h = hue, s = saturation, v = brightness;
  long double r, g, b;
  if (s == 0) {
    r = g = b = v;
  } else {
    const long double h6 = h * 6;
    const long double i = std::floor(h6);
    const long double f = h6 - i;
    const long double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (static_cast<int>(i)) {
    case 0:
      r = v, g = t, b = p;
      break;
    case 1:
      r = q, g = v, b = p;
      break;
    case 2:
      r = p, g = v, b = t;
      break;
    case 3:
      r = p, g = q, b = v;
      break;
    case 4:
      r = t, g = p, b = v;
      break;
    default:
      r = v, g = p, b = q;
      break;
    }
  }
  red = static_cast<float>(r * 255);
  green = static_cast<float>(g * 255);
  blue = static_cast<float>(b * 255);
}

/// Decodes "#rrggbb" (more characters allowed after), three fractions separated by commas or
/// blanks, or an X11 colour name in any case. The result is written only on success.
bool DecodeColor(Color &result, const std::string &text) {
  if (text.size() > 6 && text[0] == '#') {
    int bytes[3];
    size_t at = 1;
    for (int k = 0; k < 3; ++k) {
      while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
      int digits = 0, value = 0;
      while (digits < 2 && at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at]))) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])));
        value = 16 * value + (c <= '9' ? c - '0' : c - 'a' + 10);
        ++digits;
        ++at;
      }
      if (digits == 0)
        return false;
      bytes[k] = value;
    }
    result = Color(bytes[0], bytes[1], bytes[2], 255);
    return true;
  }
  float f[3];
  if (scanFloats(text, ',', f, 3) == 3 || scanFloats(text, ' ', f, 3) == 3) {
    result = Color(fractionByte(f[0]), fractionByte(f[1]), fractionByte(f[2]), 255);
    return true;
  }
  // The table is in byte order of lower-case names.
  std::string lower = text;
  for (char &c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t lo = 0, hi = sizeof(X11Clut) / sizeof(X11Clut[0]);
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    const int cmp = std::strcmp(X11Clut[mid].name, lower.c_str());
    if (cmp == 0) {
      float r, g, b;
      HSBtoRGB(X11Clut[mid].h / 255.0f, X11Clut[mid].s / 255.0f, X11Clut[mid].v / 255.0f, r, g, b);
      auto byte = [](float v) { return static_cast<unsigned char>(static_cast<long long>(v) & 255); };
      result = Color(byte(r), byte(g), byte(b), 255);
      return true;
    }
    if (cmp < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return false;
}

/// The attributes gathered by a construct; a field counts only when its flag is set.
struct DOT_ATTR {
  enum {
    LAYOUT = 0x1, SHAPE = 0x2, WIDTH = 0x4, HEIGHT = 0x8, DEPTH = 0x10, LABEL = 0x20, HEADLABEL = 0x40,
    TAILLABEL = 0x80, URLF = 0x100, COMMENT = 0x200, FILLCOLOR = 0x400, FONTCOLOR = 0x800, COLOR = 0x1000
  };
  int flags = 0;
  Coord layout{0, 0, 0};
  int shape = 0;
  float width = 0, height = 0, depth = 0;
  std::string label, headlabel, taillabel, URL, comment;
  Color color{0, 0, 0, 255}, fontcolor{0, 0, 0, 255}, fillcolor{0, 0, 0, 255};

  void setValue(const std::string &name, const std::string &value) {
    if (name == "pos" || name == "layout") {
      float f[3] = {0, 0, 0};
      if (scanFloats(value, ',', f, 3) == 0)
        return;
      layout = Coord(f[0], f[1], f[2]);
      flags |= LAYOUT;
    } else if (name == "label") {
      label = value, flags |= LABEL;
    } else if (name == "headlabel") {
      headlabel = value, flags |= HEADLABEL;
    } else if (name == "taillabel") {
      taillabel = value, flags |= TAILLABEL;
    } else if (name == "URL") {
      URL = value, flags |= URLF;
    } else if (name == "comment") {
      comment = value, flags |= COMMENT;
    } else if (name == "width" || name == "height" || name == "depth") {
      std::string_view text = value;
      double v = 0;
      if (!scanDoublePrefix(text, v))
        v = 0;
      (name == "width" ? width : name == "height" ? height : depth) = static_cast<float>(v);
      flags |= name == "width" ? WIDTH : name == "height" ? HEIGHT : DEPTH;
    } else if (name == "shape") {
      for (const ShapeName &s : ShapeAttrA)
        if (equalNoCase(value, s.name)) {
          shape = s.id;
          flags |= SHAPE;
          return;
        }
    } else if (name == "color" || name == "fontcolor" || name == "fillcolor") {
      Color c;
      if (!DecodeColor(c, value))
        return;
      (name == "color" ? color : name == "fontcolor" ? fontcolor : fillcolor) = c;
      flags |= name == "color" ? COLOR : name == "fontcolor" ? FONTCOLOR : FILLCOLOR;
    }
  }

  /// A copy of this set in which every field set in `right` is taken from it.
  DOT_ATTR operator+(const DOT_ATTR &right) const {
    DOT_ATTR out = *this;
    const int f = right.flags;
    if (f & LAYOUT) out.layout = right.layout;
    if (f & SHAPE) out.shape = right.shape;
    if (f & WIDTH) out.width = right.width;
    if (f & HEIGHT) out.height = right.height;
    if (f & DEPTH) out.depth = right.depth;
    if (f & LABEL) out.label = right.label;
    if (f & HEADLABEL) out.headlabel = right.headlabel;
    if (f & TAILLABEL) out.taillabel = right.taillabel;
    if (f & URLF) out.URL = right.URL;
    if (f & COMMENT) out.comment = right.comment;
    if (f & COLOR) out.color = right.color;
    if (f & FONTCOLOR) out.fontcolor = right.fontcolor;
    if (f & FILLCOLOR) out.fillcolor = right.fillcolor;
    out.flags |= f;
    return out;
  }
};

/// The value of one grammar symbol.
struct DOT_YYType {
  std::string text;
  bool created = false;
  bool isSubgraph = false;
  std::vector<node> nodes;
  std::vector<edge> edges;
  DOT_ATTR attr;

  void clear() {
    text.clear();
    created = isSubgraph = false;
    nodes.clear();
    edges.clear();
    attr.flags = 0;
  }
};

namespace {

enum DotToken {
  T_END = 0,
  T_NUMBER = 258,
  T_ID = 259,
  T_STRING = 260,
  T_STRICT = 261,
  T_DIGRAPH = 262,
  T_GRAPH = 263,
  T_NODE = 264,
  T_EDGE = 265,
  T_SUBGRAPH = 266,
  T_EDGEOP = 267,
  T_NUL = 1000, // a byte 0: no rule accepts it
  T_FATAL = -1
};

const size_t maxTokenBytes = 10u << 20;

/// Cuts DOT text into tokens, reading the input through a buffer refilled 8192 bytes at a time.
class DotScanner {
public:
  explicit DotScanner(std::istream &input) : input(input) { buffer.reserve(16384); }

  /// The next token; its text in `text`, its place in `line` and `column`. T_FATAL with `fatal`
  /// set when the input fails or a token passes 10 MiB.
  int next() {
    text.clear();
    for (;;) {
      skipBlanksAndComments();
      if (!fatal.empty())
        return T_FATAL;
      line = curLine;
      column = curColumn;
      const int c = peek(0);
      if (c < 0)
        return T_END;
      if (c == '"')
        return quoted();
      if (c == '<')
        return html();
      if (isLetter(c)) {
        while (isLetter(peek(0)) || isDigit(peek(0)))
          if (!take())
            return T_FATAL;
        static const char *keywords[] = {"strict", "digraph", "graph", "node", "edge", "subgraph"};
        for (int k = 0; k < 6; ++k)
          if (text == keywords[k])
            return T_STRICT + k;
        return T_ID;
      }
      if (c == '-' && (peek(1) == '>' || peek(1) == '-')) {
        take();
        take();
        return T_EDGEOP;
      }
      const size_t n = numberLength();
      if (n > 0) {
        for (size_t k = 0; k < n; ++k)
          if (!take())
            return T_FATAL;
        return T_NUMBER;
      }
      take();
      return c == 0 ? T_NUL : c;
    }
  }

  std::string text;
  int line = 1, column = 1;
  std::string fatal;

private:
  static bool isLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
  static bool isDigit(int c) { return c >= '0' && c <= '9'; }

  /// The byte k places ahead, or -1 at the end of the input.
  int peek(size_t k) {
    while (at + k >= buffer.size()) {
      if (!fill())
        return -1;
    }
    return static_cast<unsigned char>(buffer[at + k]);
  }
  bool fill() {
    if (ended)
      return false;
    if (at > 0 && at == buffer.size()) {
      buffer.clear();
      at = 0;
    } else if (at > 8192) {
      buffer.erase(0, at);
      at = 0;
    }
    char chunk[8192];
    input.read(chunk, sizeof(chunk));
    const std::streamsize got = input.gcount();
    if (input.bad()) {
      fatal = "input in flex scanner failed";
      ended = true;
      return false;
    }
    if (got <= 0) {
      ended = true;
      return false;
    }
    buffer.append(chunk, static_cast<size_t>(got));
    return true;
  }
  /// Moves past one byte, keeping the line and column.
  int advance() {
    const int c = peek(0);
    if (c < 0)
      return -1;
    ++at;
    if (c == '\n') {
      ++curLine;
      curColumn = 1;
    } else {
      ++curColumn;
    }
    return c;
  }
  /// Moves past one byte into the token text.
  bool take() { return append(advance()); }
  bool append(int c) {
    if (c < 0)
      return true;
    if (text.size() >= maxTokenBytes) {
      fatal = "fatal error - scanner input buffer overflow";
      return false;
    }
    text += static_cast<char>(c);
    return true;
  }

  void skipBlanksAndComments() {
    for (;;) {
      const int c = peek(0);
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        advance();
      } else if (c == '#' || (c == '/' && peek(1) == '/')) {
        while (peek(0) >= 0 && peek(0) != '\n')
          advance();
      } else if (c == '/' && peek(1) == '*') {
        advance();
        advance();
        for (;;) {
          const int d = advance();
          if (d < 0)
            return; // an unfinished comment is dropped with the rest of the input
          if (d == '*' && peek(0) == '/') {
            advance();
            break;
          }
        }
      } else {
        return;
      }
    }
  }

  /// Length of the number at the front: [+-]? (digits (. digits?)? | . digits) ([eE][+-]?digits)?
  size_t numberLength() {
    size_t k = 0;
    if (peek(k) == '+' || peek(k) == '-')
      ++k;
    size_t digits = 0;
    // Look no further ahead than a token may be long: take() refuses the rest.
    while (isDigit(peek(k)) && k <= maxTokenBytes)
      ++k, ++digits;
    if (peek(k) == '.') {
      size_t fraction = 0;
      while (isDigit(peek(k + 1 + fraction)) && fraction <= maxTokenBytes)
        ++fraction;
      if (digits > 0 || fraction > 0) {
        k += 1 + fraction;
        digits += fraction;
      }
    }
    if (digits == 0)
      return 0;
    if (peek(k) == 'e' || peek(k) == 'E') {
      size_t e = k + 1;
      if (peek(e) == '+' || peek(e) == '-')
        ++e;
      if (isDigit(peek(e))) {
        while (isDigit(peek(e)) && e <= 2 * maxTokenBytes)
          ++e;
        k = e;
      }
    }
    return k;
  }

  int quoted() {
    advance(); // the opening quote
    for (;;) {
      const int c = advance();
      if (c < 0)
        return T_END; // an unfinished string is dropped
      if (c == '"')
        return T_STRING;
      if (c == '\\') {
        const int d = advance();
        if (d == '\n' || d < 0)
          continue;
        if (!append(d))
          return T_FATAL;
        continue;
      }
      if (!append(c))
        return T_FATAL;
    }
  }

  int html() {
    advance(); // the opening "<"
    int depth = 1;
    for (;;) {
      const int c = advance();
      if (c < 0)
        return T_END;
      if (c == '\\') {
        const int d = advance();
        if (d < 0 || d == '\n')
          continue;
        if (d != '<' && d != '>' && !append(c))
          return T_FATAL;
        if (!append(d))
          return T_FATAL;
        continue;
      }
      if (c == '<')
        ++depth;
      else if (c == '>' && --depth == 0)
        return T_STRING;
      if (!append(c))
        return T_FATAL;
    }
  }

  std::istream &input;
  std::string buffer;
  size_t at = 0;
  bool ended = false;
  int curLine = 1, curColumn = 1;
};

} // namespace

/// The parse context of one file: the graph, the names met, how edge operators read and the
/// attribute defaults.
struct DOT_YY {
  DOT_YY(Graph *graph, std::ostream &log, PluginProgress *progress)
      : graph(graph), log(log), progress(progress) {}

  Graph *graph;
  std::ostream &log;
  PluginProgress *progress;
  std::unordered_map<std::string, node> nodeMap;
  bool directed = true;
  bool fixedDirection = true;
  DOT_ATTR nodeDefaults, edgeDefaults, graphAttributes;
  unsigned long long edgesMade = 0;
  bool stopped = false;   // the reporter asked to stop: keep what was made
  bool cancelled = false; // the reporter asked to cancel: fail

  /// The property of that name the graph sees (made when absent), or null when it is of another
  /// kind: left alone, with one message per name.
  template <class P> P *property(const std::string &name) {
    auto it = properties.find(name);
    if (it != properties.end())
      return static_cast<P *>(it->second);
    P *found = nullptr;
    const PropertyInterface *existing = graph->hasProperty(name) ? graph->getProperty(name) : nullptr;
    if (existing != nullptr && typeid(*existing) != typeid(P))
      log << "dot import: the graph's property \"" << name << "\" is of another kind: left alone\n";
    else
      found = graph->getProperty<P>(name);
    properties.emplace(name, found);
    return found;
  }

  void SetupNode(const std::vector<node> &nodes, const DOT_ATTR &a) {
    for (const node n : nodes) {
      if (a.flags & DOT_ATTR::LAYOUT)
        if (auto *p = property<LayoutProperty>("viewLayout"))
          p->setNodeValue(n, a.layout);
      if ((a.flags & DOT_ATTR::LABEL) && !a.label.empty()) {
        if (auto *p = property<StringProperty>("viewLabel"))
          p->setNodeValue(n, a.label);
        if (auto *p = property<StringProperty>("externLabel"))
          p->setNodeValue(n, a.label);
      }
      if (auto *p = property<SizeProperty>("viewSize"))
        p->setNodeValue(n, Size((a.flags & DOT_ATTR::WIDTH) ? a.width : 0.75f,
                                (a.flags & DOT_ATTR::HEIGHT) ? a.height : 0.5f,
                                (a.flags & DOT_ATTR::DEPTH) ? a.depth : 0.5f));
      if (a.flags & DOT_ATTR::FILLCOLOR)
        if (auto *p = property<ColorProperty>("viewColor"))
          p->setNodeValue(n, a.fillcolor);
      if (a.flags & DOT_ATTR::COLOR)
        if (auto *p = property<ColorProperty>("viewBorderColor"))
          p->setNodeValue(n, a.color);
      if (a.flags & DOT_ATTR::FONTCOLOR)
        if (auto *p = property<ColorProperty>("viewLabelColor"))
          p->setNodeValue(n, a.fontcolor);
      if (auto *p = property<IntegerProperty>("viewShape"))
        p->setNodeValue(n, (a.flags & DOT_ATTR::SHAPE) ? a.shape : 1);
      if (a.flags & DOT_ATTR::COMMENT)
        if (auto *p = property<StringProperty>("comment"))
          p->setNodeValue(n, a.comment);
      if ((a.flags & DOT_ATTR::URLF) && !a.URL.empty())
        if (auto *p = property<StringProperty>("URL"))
          p->setNodeValue(n, a.URL);
    }
  }

  void SetupEdge(const std::vector<edge> &edges, const DOT_ATTR &a) {
    for (const edge e : edges) {
      if ((a.flags & DOT_ATTR::LABEL) && !a.label.empty()) {
        if (auto *p = property<StringProperty>("viewLabel"))
          p->setEdgeValue(e, a.label);
        if (auto *p = property<StringProperty>("externLabel"))
          p->setEdgeValue(e, a.label);
      }
      if ((a.flags & DOT_ATTR::HEADLABEL) && !a.headlabel.empty())
        if (auto *p = property<StringProperty>("headLabel"))
          p->setEdgeValue(e, a.headlabel);
      if ((a.flags & DOT_ATTR::TAILLABEL) && !a.taillabel.empty())
        if (auto *p = property<StringProperty>("tailLabel"))
          p->setEdgeValue(e, a.taillabel);
      if (a.flags & DOT_ATTR::COLOR)
        if (auto *p = property<ColorProperty>("viewColor"))
          p->setEdgeValue(e, a.color);
      if (a.flags & DOT_ATTR::COMMENT)
        if (auto *p = property<StringProperty>("comment"))
          p->setEdgeValue(e, a.comment);
      if ((a.flags & DOT_ATTR::URLF) && !a.URL.empty())
        if (auto *p = property<StringProperty>("URL"))
          p->setEdgeValue(e, a.URL);
    }
  }

  bool isDirected(const std::string &op) const { return fixedDirection ? directed : op == "->"; }

  /// How many edges bindEdge would make.
  unsigned long long edgeCount(const std::string &op, size_t sources, size_t targets) const {
    return static_cast<unsigned long long>(sources) * targets * (isDirected(op) ? 1 : 2);
  }

  /// The edges of one operator between two node lists, in the order made; asks the reporter
  /// every 65,536 edges and makes no more once it says stop or cancel.
  std::vector<edge> bindEdge(const std::string &op, const std::vector<node> &first, const std::vector<node> &second) {
    std::vector<edge> made;
    const bool both = !isDirected(op);
    for (const node a : first)
      for (const node b : second) {
        if (stopped || cancelled)
          return made;
        made.push_back(graph->addEdge(a, b));
        if (both)
          made.push_back(graph->addEdge(b, a));
        edgesMade += both ? 2 : 1;
        if (progress != nullptr && (edgesMade & 0xffff) < (both ? 2u : 1u)) {
          if (progress->progress(static_cast<int>(edgesMade >> 16), 0) != OBX_CONTINUE) {
            if (progress->state() == OBX_CANCEL)
              cancelled = true;
            else
              stopped = true;
          }
        }
      }
    return made;
  }

  /// The node of the name, made (with the node defaults and its name as label) on first mention.
  DOT_YYType nodeNamed(const std::string &name) {
    DOT_YYType v;
    v.attr = nodeDefaults;
    auto it = nodeMap.find(name);
    if (it != nodeMap.end()) {
      v.nodes.push_back(it->second);
      return v;
    }
    const node n = graph->addNode();
    nodeMap.emplace(name, n);
    v.created = true;
    v.nodes.push_back(n);
    if (!(v.attr.flags & DOT_ATTR::LABEL) || v.attr.label.empty()) {
      v.attr.label = name;
      v.attr.flags |= DOT_ATTR::LABEL;
    }
    SetupNode(v.nodes, v.attr);
    return v;
  }

private:
  std::unordered_map<std::string, PropertyInterface *> properties;
};

namespace {

const int stackSize = 2048;

/// The grammar, read by recursive descent over the tokens. Each function is given the parse
/// stack slot where its symbol lies, so that the stack's depth is counted as the LALR(1) parser of
/// the grammar holds it (one entry per symbol, two per edge chain element and attribute item).
class DotParser {
public:
  DotParser(DOT_YY &yy, DotScanner &scanner, const std::string &source)
      : yy(yy), scanner(scanner), source(source) {}

  /// True when the file was read to its end (errors inside bodies recovered); false with `failure`.
  bool parseFile() {
    advance();
    if (halted())
      return fail();
    if (la == T_END)
      return true; // empty, or comments only
    if (la == T_STRICT) {
      push(2);
      advance();
      if (la == T_DIGRAPH)
        yy.directed = true, yy.fixedDirection = true;
      else if (la == T_GRAPH)
        yy.directed = false, yy.fixedDirection = true;
      else
        return noBody();
      advance();
    } else if (la == T_DIGRAPH || la == T_GRAPH) {
      yy.directed = la == T_DIGRAPH;
      yy.fixedDirection = false;
      push(2);
      advance();
    }
    if (isAtomStart()) {
      std::string name;
      if (!parseAtom(3, name))
        return halted() ? fail() : noBody();
    }
    if (la != '{' || !push(4))
      return halted() ? fail() : noBody();
    advance();
    DOT_YYType body;
    if (!parseStmtList(5, body))
      return fail();
    advance(); // the closing brace
    if (halted())
      return fail();
    if (la != T_END)
      syntaxError(); // a second graph or other text after the body: reported, not read
    return true;
  }

  std::string failure;

private:
  bool halted() const { return fatal || yy.stopped || yy.cancelled || !scanner.fatal.empty(); }
  bool fail() {
    if (!scanner.fatal.empty())
      failure = scanner.fatal + " at line " + std::to_string(scanner.line);
    else if (yy.cancelled)
      failure = "cancelled";
    else if (yy.stopped)
      return true;
    else if (failure.empty())
      failure = "syntax error";
    return false;
  }
  bool noBody() {
    syntaxError();
    failure = lastError + " (no graph body)";
    return false;
  }

  void advance() {
    la = scanner.next();
    if (la == T_FATAL)
      fatal = true;
  }

  /// A symbol enters slot s of the stack: the parse ends once the stack would hold 2048 entries.
  bool push(int slot) {
    if (slot >= stackSize && !fatal) {
      fatal = true;
      failure = where() + ": parser stack exhausted (more than " + std::to_string(stackSize) + " entries)";
      yy.log << failure << "\n";
    }
    return !fatal;
  }

  std::string where() const {
    return source + ":" + std::to_string(scanner.line) + ":" + std::to_string(scanner.column);
  }

  void syntaxError() {
    std::string shown;
    if (la == T_END)
      shown = "end of file";
    else if (la == T_NUL)
      shown = "\\0";
    else
      shown = scanner.text.empty() && la < 256 ? std::string(1, static_cast<char>(la)) : scanner.text;
    if (shown.size() > 40)
      shown = shown.substr(0, 40) + "...";
    for (char &c : shown)
      if (c == '\n' || c == '\r')
        c = ' ';
    lastError = where() + ": syntax error near '" + shown + "'";
    if (++errorsReported <= 100)
      yy.log << lastError << "\n";
    else if (errorsReported == 101)
      yy.log << source << ": more syntax errors are not shown\n";
  }

  bool isAtomStart() const { return la == T_ID || la == T_NUMBER || la == T_STRING; }
  bool isStmtStart() const {
    return isAtomStart() || la == T_SUBGRAPH || la == '{' || la == T_GRAPH || la == T_NODE || la == T_EDGE;
  }

  /// atom: identifier | number | string_expr (strings joined by "+").
  bool parseAtom(int slot, std::string &out) {
    if (!isAtomStart())
      return error();
    if (!push(slot))
      return false;
    out = scanner.text;
    const bool isString = la == T_STRING;
    advance();
    while (isString && la == '+') {
      if (!push(slot + 1))
        return false;
      advance();
      if (la != T_STRING)
        return error();
      if (!push(slot + 2))
        return false;
      out += scanner.text;
      advance();
    }
    return !fatal;
  }

  bool error() {
    if (!fatal)
      syntaxError();
    return false;
  }

  /// stmt_list and the statements of one body, up to (not past) its closing brace.
  bool parseStmtList(int slot, DOT_YYType &list) {
    if (!push(slot))
      return false;
    list.clear();
    for (;;) {
      if (halted())
        return false;
      if (la == '}')
        return true;
      DOT_YYType stmt;
      if (parseStmt(slot + 1, stmt)) {
        list.nodes.insert(list.nodes.end(), stmt.nodes.begin(), stmt.nodes.end());
        list.edges.insert(list.edges.end(), stmt.edges.begin(), stmt.edges.end());
        if (la == ';') {
          if (!push(slot + 2))
            return false;
          advance();
        }
        continue;
      }
      if (halted())
        return false;
      // The statement is dropped: skip to a token that begins a statement or closes the body.
      while (!isStmtStart() && la != '}') {
        if (la == T_END) {
          failure = lastError + " (the file ends inside a body)";
          return false;
        }
        advance();
        if (halted())
          return false;
      }
    }
  }

  bool parseStmt(int slot, DOT_YYType &out) {
    out.clear();
    if (la == T_GRAPH || la == T_NODE || la == T_EDGE) {
      const int kind = la;
      if (!push(slot))
        return false;
      advance();
      if (la != '[')
        return error();
      DOT_ATTR attr;
      if (!parseAttrBracket(slot + 1, attr))
        return false;
      DOT_ATTR &target = kind == T_NODE ? yy.nodeDefaults : kind == T_EDGE ? yy.edgeDefaults : yy.graphAttributes;
      target = target + attr;
      return true;
    }
    DOT_YYType first;
    if (la == '{' || la == T_SUBGRAPH) {
      if (!parseSubgraph(slot, first))
        return false;
      if (la == T_EDGEOP)
        return parseEdgeStmt(slot, first, out);
      out = first;
      out.isSubgraph = false;
      return true;
    }
    std::string name;
    if (!parseAtom(slot, name))
      return false;
    if (la == '=') { // a lone attr_set: no effect
      if (!push(slot + 1))
        return false;
      advance();
      std::string value;
      return parseAtom(slot + 2, value);
    }
    first = yy.nodeNamed(name);
    if (!parsePort(slot + 1))
      return false;
    if (la == T_EDGEOP)
      return parseEdgeStmt(slot, first, out);
    DOT_ATTR lists;
    if (!parseAttrLists(slot + 1, lists))
      return false;
    yy.SetupNode(first.nodes, first.attr + lists);
    out.nodes = first.nodes;
    return true;
  }

  /// port: ε | ":" atom | ":" "(" atom "," atom ")" | "@" atom, and the two orders of both.
  bool parsePort(int slot) {
    if (!push(slot))
      return false;
    bool location = false, angle = false;
    for (;;) {
      if (la == ':' && !location) {
        location = true;
        advance();
        std::string a;
        if (la == '(') {
          if (!push(slot + 1))
            return false;
          advance();
          if (!parseAtom(slot + 2, a))
            return false;
          if (la != ',')
            return error();
          if (!push(slot + 3))
            return false;
          advance();
          if (!parseAtom(slot + 4, a))
            return false;
          if (la != ')')
            return error();
          if (!push(slot + 5))
            return false;
          advance();
        } else if (!parseAtom(slot + 1, a)) {
          return false;
        }
      } else if (la == '@' && !angle) {
        angle = true;
        advance();
        std::string a;
        if (!parseAtom(slot + 1, a))
          return false;
      } else {
        return true;
      }
    }
  }

  /// subgraph: "subgraph" atom? "{" stmt_list "}" | "{" stmt_list "}" | "subgraph" atom.
  bool parseSubgraph(int slot, DOT_YYType &out) {
    out.clear();
    int next = slot;
    if (la == T_SUBGRAPH) {
      if (!push(slot))
        return false;
      advance();
      next = slot + 1;
      if (isAtomStart()) {
        std::string name;
        if (!parseAtom(next, name))
          return false;
        ++next;
        if (la != '{') {
          out.isSubgraph = true; // a subgraph named without a body holds no node
          return true;
        }
      } else if (la != '{') {
        return error();
      }
    }
    if (!push(next))
      return false;
    advance();
    if (!parseStmtList(next + 1, out))
      return false;
    if (!push(next + 2))
      return false;
    advance(); // the closing brace
    out.isSubgraph = true;
    return !fatal;
  }

  /// One operand of an edge chain at the slot: a subgraph, or a node name with its port.
  bool parseOperand(int slot, DOT_YYType &out) {
    if (la == '{' || la == T_SUBGRAPH)
      return parseSubgraph(slot, out);
    std::string name;
    if (!parseAtom(slot, name))
      return false;
    out = yy.nodeNamed(name);
    return parsePort(slot + 1);
  }

  static const std::vector<node> &targetsOf(const DOT_YYType &head, std::vector<node> &one) {
    if (head.isSubgraph)
      return head.nodes;
    one.clear();
    if (!head.nodes.empty())
      one.push_back(head.nodes.front());
    return one;
  }

  bool parseEdgeStmt(int slot, DOT_YYType &first, DOT_YYType &out) {
    std::vector<DOT_YYType> operands;
    std::vector<std::string> ops;
    operands.push_back(std::move(first));
    while (la == T_EDGEOP) {
      const int at = slot + 2 * static_cast<int>(ops.size()) + 1;
      if (!push(at))
        return false;
      ops.push_back(scanner.text);
      advance();
      DOT_YYType operand;
      if (!parseOperand(at + 1, operand))
        return false;
      operands.push_back(std::move(operand));
    }
    // Nothing is made before the whole statement's edges are known to fit.
    unsigned long long wanted = 0;
    std::vector<node> one;
    for (size_t k = 0; k < ops.size(); ++k)
      wanted += yy.edgeCount(ops[k], operands[k].nodes.size(), targetsOf(operands[k + 1], one).size());
    const unsigned long long room = static_cast<unsigned long long>(std::numeric_limits<int>::max()) - yy.graph->nbEdges();
    if (wanted > room) {
      fatal = true;
      failure = where() + ": an edge statement asks for " + std::to_string(wanted) +
                " edges, more than a graph can number";
      yy.log << failure << "\n";
      return false;
    }
    // The chain's elements reduce from the last back to the first; the targets of an operator
    // are its right operand's nodes when that is a subgraph, else its one node.
    DOT_YYType rest = operands.back();
    for (size_t k = ops.size() - 1; k >= 1; --k) {
      const DOT_YYType &left = operands[k];
      std::vector<edge> made = yy.bindEdge(ops[k], left.nodes, targetsOf(operands[k + 1], one));
      DOT_YYType joined;
      joined.nodes = left.nodes;
      joined.nodes.insert(joined.nodes.end(), rest.nodes.begin(), rest.nodes.end());
      joined.edges = left.edges;
      joined.edges.insert(joined.edges.end(), rest.edges.begin(), rest.edges.end());
      joined.edges.insert(joined.edges.end(), made.begin(), made.end());
      rest = std::move(joined);
    }
    DOT_ATTR lists;
    if (!parseAttrLists(slot + 3, lists))
      return false;
    std::vector<edge> made = yy.bindEdge(ops[0], operands[0].nodes, targetsOf(operands[1], one));
    out.clear();
    out.nodes = operands[0].nodes;
    out.nodes.insert(out.nodes.end(), rest.nodes.begin(), rest.nodes.end());
    out.edges = operands[0].edges;
    out.edges.insert(out.edges.end(), rest.edges.begin(), rest.edges.end());
    out.edges.insert(out.edges.end(), made.begin(), made.end());
    yy.SetupEdge(out.edges, yy.edgeDefaults + lists);
    return !yy.cancelled;
  }

  /// attr_lists: any number of brackets, the later winning.
  bool parseAttrLists(int slot, DOT_ATTR &attr) {
    if (!push(slot))
      return false;
    while (la == '[') {
      DOT_ATTR bracket;
      if (!parseAttrBracket(slot + 1, bracket))
        return false;
      attr = attr + bracket;
    }
    return true;
  }

  /// attr_bracket: "[" a_list "]", items (name = value, or a lone ignored atom) with optional commas.
  bool parseAttrBracket(int slot, DOT_ATTR &attr) {
    if (!push(slot))
      return false;
    advance();
    int item = slot + 1;
    while (isAtomStart()) {
      std::string name, value;
      if (!parseAtom(item, name))
        return false;
      if (la == '=') {
        if (!push(item + 1))
          return false;
        advance();
        if (!parseAtom(item + 2, value))
          return false;
        attr.setValue(name, value);
      }
      if (!push(item + 1)) // the optional comma
        return false;
      if (la == ',')
        advance();
      item += 2;
    }
    if (!push(item)) // the empty end of the list
      return false;
    if (la != ']')
      return error();
    advance();
    return !fatal;
  }

  DOT_YY &yy;
  DotScanner &scanner;
  std::string source;
  int la = T_END;
  bool fatal = false;
  std::string lastError;
  int errorsReported = 0;
};

} // namespace

bool readDotGraph(std::istream &input, Graph *graph, const std::string &source, std::ostream &log, std::string &error,
                  PluginProgress *progress) {
  DOT_YY yy(graph, log, progress);
  DotScanner scanner(input);
  DotParser parser(yy, scanner, source);
  const bool ok = parser.parseFile();
  if (!scanner.fatal.empty())
    log << scanner.fatal << " (" << source << ":" << scanner.line << ")\n";
  if (!ok)
    error = parser.failure;
  return ok;
}

class DotImport : public ImportModule {
public:
  explicit DotImport(ClusterContext context) : ImportModule(context) {
    declare<std::string>("file::filename", nullptr,
                         ParameterHelp("pathname", "This parameter defines the file pathname to import."));
  }

  bool import(const std::string &) override {
    const std::string path = parameter<std::string>(dataSet, "file::filename");
    std::ifstream file;
    if (!openImportFile(path, file, pluginProgress))
      return false;
    std::string error;
    if (!readDotGraph(file, graph, path, std::cerr, error, pluginProgress)) {
      pluginProgress->setError(error);
      return false;
    }
    return true;
  }
};

IMPORTPLUGINOFGROUP(DotImport, "dot (graphviz)", "", "01/03/2004", "0", "1", "0", "File")
