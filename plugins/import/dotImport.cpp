// "dot (graphviz)": reads a DOT file ("file::filename") into the graph: a node per distinct name in
// the order of first mention, edges for every edge operator of every edge statement (an undirected
// operator gives two opposite edges; a strict graph keeps one edge per pair), and the attributes
// "pos"/"layout", "shape", "width", "height", "depth", "label", "headlabel", "taillabel", "URL",
// "comment", "color", "fontcolor" and "fillcolor" as view properties. Subgraphs only group nodes as
// edge operands (each node once) and bound the node and edge defaults set inside them; as in
// Graphviz, a name met again within the same enclosing subgraph opens the same subgraph, which as
// an operand stands for every node it holds so far, and a subgraph without a body is an error.
//
// The scanner reads the file through a buffer (never whole), takes the longest token (keywords, in
// any case, before identifiers of the same length; bytes above 127 are letters), skips blanks,
// both comment forms and "#" to the end of the line, and reads quoted strings as Graphviz does and
// nested HTML strings. The parser follows an LALR(1) grammar with right-recursive edge chains and
// attribute lists, read in loops whatever their length; subgraphs nest up to 5,000 deep. The first
// syntax error ends the reading: "<file>:<line>:<char>: syntax error near '<token>'" goes to the
// log and the error text, and everything the reading added is taken back. Time linear in the file
// and the edges made, a node named inside nested named subgraphs counting once for each of them;
// memory in the names, edges, the longest statement, the nodes of each named subgraph and the
// longest token (at most 10 MiB).
#include "dotImport.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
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

/// The value of one edge operand: a node, or a subgraph. An anonymous subgraph stands for the
/// nodes named in its body, kept as its stretch [begin, end) of the parser's log of node mentions
/// (in the order named, repetitions included), so that no operand copies the lists of the ones
/// inside it; a named one for every node it holds so far (its bodies may be many).
struct DOT_YYType {
  bool isSubgraph = false;
  node one;
  size_t begin = 0, end = 0;
  size_t named = 0; // 1 + the index of the named subgraph, or 0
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
    ambiguous = false;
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
        // Keywords are read in any case ("Digraph", "NODE"), as Graphviz reads them.
        static const char *keywords[] = {"strict", "digraph", "graph", "node", "edge", "subgraph"};
        for (int k = 0; k < 6; ++k)
          if (equalNoCase(text, keywords[k]))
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
  /// What the input ended inside ("a comment begun at line 3"), or empty.
  std::string unfinished;
  /// The number just read ends where a letter or a "." follows at once ("1e3"): Graphviz warns
  /// that it splits into two tokens.
  bool ambiguous = false;

private:
  /// Bytes above 127 are letters, so that UTF-8 and Latin-1 names need no quotes.
  static bool isLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c > 127; }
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
        const int begun = curLine;
        advance();
        advance();
        for (;;) {
          const int d = advance();
          if (d < 0) {
            unfinished = "a comment begun at line " + std::to_string(begun);
            return;
          }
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

  /// Length of the number at the front: [+-]? (digits (. digits?)? | . digits), with no exponent,
  /// as Graphviz reads it: ".5e2" is the number ".5" and the name "e2". A letter or a "." right
  /// after a number makes that ambiguity of Graphviz's, noted in `ambiguous`.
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
    ambiguous = isLetter(peek(k)) || peek(k) == '.';
    return k;
  }

  int quoted() {
    const int begun = curLine;
    advance(); // the opening quote
    for (;;) {
      const int c = advance();
      if (c < 0) {
        unfinished = "a quoted string begun at line " + std::to_string(begun);
        line = curLine, column = curColumn;
        return T_END;
      }
      if (c == '"')
        return T_STRING;
      // As Graphviz reads it: backslash-quote is a quote and backslash-newline nothing; any
      // other backslash stays, for the label escapes ("\n", "\l", "\N") that drawing reads, and
      // a doubled one stays doubled so that it cannot escape the closing quote.
      if (c == '\\') {
        const int d = peek(0);
        if (d == '"' || d == '\n') {
          advance();
          if (d == '"' && !append(d))
            return T_FATAL;
          continue;
        }
        if (d == '\\' && !append(advance()))
          return T_FATAL;
      }
      if (!append(c))
        return T_FATAL;
    }
  }

  int html() {
    const int begun = curLine;
    advance(); // the opening "<"
    int depth = 1;
    for (;;) {
      const int c = advance();
      if (c < 0) {
        unfinished = "an HTML string begun at line " + std::to_string(begun);
        line = curLine, column = curColumn;
        return T_END;
      }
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

/// The parse context of one file: the graph, the names met, how edge operators read, the
/// attribute defaults, and what the reading added (so that a failed reading can take it back).
struct DOT_YY {
  DOT_YY(Graph *graph, std::ostream &log, PluginProgress *progress)
      : graph(graph), log(log), progress(progress) {}

  Graph *graph;
  std::ostream &log;
  PluginProgress *progress;
  std::unordered_map<std::string, node> nodeMap;
  bool directed = true;
  bool fixedDirection = true;
  /// "strict": at most one edge per ordered pair of nodes (one pair of opposite edges for an
  /// undirected operator); a repeated edge takes the later statement's attributes.
  bool strict = false;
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
    if (existing != nullptr && typeid(*existing) != typeid(P)) {
      log << "dot import: the graph's property \"" << name << "\" is of another kind: left alone\n";
    } else {
      found = graph->getProperty<P>(name);
      if (existing == nullptr)
        propertiesMade.push_back(name);
    }
    properties.emplace(name, found);
    return found;
  }

  void SetupNode(node n, const DOT_ATTR &a) {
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
      p->setNodeValue(n, Size((a.flags & DOT_ATTR::WIDTH) ? a.width : 0.75f, (a.flags & DOT_ATTR::HEIGHT) ? a.height : 0.5f,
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

  /// Writes the set into the edges from `from` to the end of the list.
  void SetupEdge(const std::vector<edge> &edges, size_t from, const DOT_ATTR &a) {
    for (size_t k = from; k < edges.size(); ++k) {
      const edge e = edges[k];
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

  /// The edges of one operator between two node lists, appended to `made` in the order made (of
  /// a strict graph's repeated edges, the ones made before); asks the reporter every 65,536
  /// edges and makes no more once it says stop or cancel.
  void bindEdge(bool directedOp, const node *first, size_t firstCount, const node *second, size_t secondCount,
                std::vector<edge> &made) {
    const bool both = !directedOp;
    for (size_t i = 0; i < firstCount; ++i)
      for (size_t j = 0; j < secondCount; ++j) {
        if (stopped || cancelled)
          return;
        const node a = first[i], b = second[j];
        if (strict) {
          auto found = strictEdges.find(pairKey(a, b));
          if (found != strictEdges.end()) {
            made.push_back(found->second.first);
            if (both)
              made.push_back(found->second.second);
            continue;
          }
        }
        const edge ab = graph->addEdge(a, b);
        const edge ba = both ? graph->addEdge(b, a) : edge();
        made.push_back(ab);
        if (both)
          made.push_back(ba);
        if (strict) {
          strictEdges.emplace(pairKey(a, b), std::make_pair(ab, ba));
          if (both)
            strictEdges.emplace(pairKey(b, a), std::make_pair(ba, ab));
        }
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
  }

  /// The node of the name, made (with the node defaults and its name as label) on first mention.
  node nodeNamed(const std::string &name, bool &created) {
    auto it = nodeMap.find(name);
    created = it == nodeMap.end();
    if (!created)
      return it->second;
    const node n = graph->addNode();
    nodeMap.emplace(name, n);
    SetupNode(n, withNameLabel(nodeDefaults, name));
    return n;
  }

  /// Graphviz's label for "the node's name".
  static constexpr const char *nameEscape = "\\N";

  /// The set with the name as its label when it has none, an empty one or nameEscape.
  static DOT_ATTR withNameLabel(DOT_ATTR set, const std::string &name) {
    if (!(set.flags & DOT_ATTR::LABEL) || set.label.empty() || set.label == nameEscape) {
      set.label = name;
      set.flags |= DOT_ATTR::LABEL;
    }
    return set;
  }

  /// Takes back what the reading added: its nodes (and so its edges) from the whole hierarchy,
  /// and the properties it made.
  void undo() {
    for (const auto &named : nodeMap)
      graph->delNodeEverywhere(named.second);
    nodeMap.clear();
    for (const std::string &name : propertiesMade)
      graph->removeLocalProperty(name);
    propertiesMade.clear();
    properties.clear();
  }

private:
  static unsigned long long pairKey(node a, node b) { return (static_cast<unsigned long long>(a.id) << 32) | b.id; }

  std::unordered_map<std::string, PropertyInterface *> properties;
  std::vector<std::string> propertiesMade;
  std::unordered_map<unsigned long long, std::pair<edge, edge>> strictEdges;
};

namespace {

/// Subgraphs nested deeper than this are refused, so that the parser's recursion stays well within
/// a thread's stack (about 0.9 kB a level in a sanitized debug build). Graphviz 2.42 reads
/// subgraphs nested 3,331 deep, or 1,665 as edge operands, and refuses more.
const int maxNesting = 5000;

/// The grammar, read by recursive descent over the tokens; only subgraph bodies nest, edge chains
/// and attribute lists of any length are read in loops. The first syntax error ends the reading.
class DotParser {
public:
  DotParser(DOT_YY &yy, DotScanner &scanner, const std::string &source) : yy(yy), scanner(scanner), source(source) {}

  /// True when the file was read; false with `failure` (empty when the reporter said stop).
  bool parseFile() {
    advance();
    if (la == T_END)
      return scanner.unfinished.empty() ? true : syntaxError(); // empty, or comments only
    if (la == T_STRICT) {
      yy.strict = true;
      advance();
      if (la != T_DIGRAPH && la != T_GRAPH)
        return syntaxError();
      yy.directed = la == T_DIGRAPH;
      yy.fixedDirection = true;
      advance();
    } else if (la == T_DIGRAPH || la == T_GRAPH) {
      yy.directed = la == T_DIGRAPH;
      yy.fixedDirection = false;
      advance();
    }
    if (isAtomStart() && !parseAtom(ignored))
      return false;
    if (la != '{')
      return syntaxError();
    advance();
    if (!parseBody())
      return false;
    advance(); // the closing brace
    if (la == T_STRICT || la == T_DIGRAPH || la == T_GRAPH || la == '{') {
      yy.log << where() << ": only the first graph is read\n";
      return true;
    }
    return la == T_END && scanner.unfinished.empty() ? true : syntaxError();
  }

  std::string failure;

private:
  void advance() {
    la = scanner.next();
    if (scanner.ambiguous)
      yy.log << where() << ": syntax ambiguity - badly delimited number '" << scanner.text
             << "' splits into two tokens\n";
  }

  std::string where() const { return source + ":" + std::to_string(scanner.line) + ":" + std::to_string(scanner.column); }

  bool fail(const std::string &message) {
    if (failure.empty())
      failure = message;
    return false;
  }

  /// The reason the token in hand cannot be read: a scanner failure, the end of the input inside
  /// a comment or string, or a token no rule accepts here.
  [[gnu::noinline]] bool syntaxError() {
    if (la == T_FATAL)
      return fail(where() + ": " + scanner.fatal);
    if (la == T_END && !scanner.unfinished.empty())
      return fail(where() + ": the file ends inside " + scanner.unfinished);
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
    return fail(where() + ": syntax error near '" + shown + "'");
  }

  bool isAtomStart() const { return la == T_ID || la == T_NUMBER || la == T_STRING; }

  /// atom: identifier | number | string_expr (strings joined by "+").
  bool parseAtom(std::string &out) {
    if (!isAtomStart())
      return syntaxError();
    out = scanner.text;
    const bool isString = la == T_STRING;
    advance();
    while (isString && la == '+') {
      advance();
      if (la != T_STRING)
        return syntaxError();
      out += scanner.text;
      advance();
    }
    return true;
  }

  /// The statements of one body, up to (not past) its closing brace. What the top body's
  /// statements named is forgotten after each of them: only subgraph operands need it.
  bool parseBody() {
    if (depth > maxNesting)
      return tooDeep();
    ++depth;
    while (la != '}') {
      if (!parseStmt())
        return false;
      if (la == ';')
        advance();
      if (depth == 1) {
        mentions.clear();
        edgeLog.clear();
      }
    }
    --depth;
    return true;
  }

  [[gnu::noinline]] bool tooDeep() {
    return fail(where() + ": subgraphs nested more than " + std::to_string(maxNesting) + " deep");
  }

  // parseBody, parseStmt, parseEdgeStmt, parseOperand and parseSubgraph call one another for
  // every level of nesting: they keep their own locals few, texts in the members `name` and
  // `ignored`, and leave the rest of the work to functions outside that loop.

  bool parseStmt() {
    if (la == T_GRAPH || la == T_NODE || la == T_EDGE)
      return parseAttrStmt();
    const size_t edgeStart = edgeLog.size();
    DOT_YYType first;
    if (la == '{' || la == T_SUBGRAPH) {
      if (!parseSubgraph(first))
        return false;
      return la == T_EDGEOP ? parseEdgeStmt(first, edgeStart) : true;
    }
    if (!parseAtom(name))
      return false;
    if (la == '=') { // a lone attr_set: no effect
      advance();
      return parseAtom(ignored);
    }
    bool created = false;
    first.one = mention(name, created);
    if (!parsePort())
      return false;
    if (la == T_EDGEOP)
      return parseEdgeStmt(first, edgeStart);
    return parseNodeStmt(first.one, created);
  }

  /// "graph", "node" or "edge" with its brackets: merged into the attributes of the file or the
  /// defaults of the nodes or edges named after it.
  [[gnu::noinline]] bool parseAttrStmt() {
    DOT_ATTR &target = la == T_NODE ? yy.nodeDefaults : la == T_EDGE ? yy.edgeDefaults : yy.graphAttributes;
    advance();
    if (la != '[')
      return syntaxError();
    DOT_ATTR attr;
    if (!parseAttrLists(attr))
      return false;
    target = target + attr;
    return true;
  }

  /// A node statement writes the defaults as they stand, then its own attributes, into the node
  /// (a node made by this very statement keeps its name as label unless the set gives one).
  [[gnu::noinline]] bool parseNodeStmt(node n, bool created) {
    DOT_ATTR lists;
    if (!parseAttrLists(lists))
      return false;
    DOT_ATTR set = (created ? DOT_YY::withNameLabel(yy.nodeDefaults, name) : yy.nodeDefaults) + lists;
    if ((set.flags & DOT_ATTR::LABEL) && set.label == DOT_YY::nameEscape)
      set.label = name;
    yy.SetupNode(n, set);
    return true;
  }

  node mention(const std::string &name, bool &created) {
    const node n = yy.nodeNamed(name, created);
    mentions.push_back(n);
    return n;
  }

  /// port: ε | ":" atom (":" compass point)? | ":" "(" atom "," atom ")" | "@" atom, and the two
  /// orders of a location and an angle. Ports are not kept.
  bool parsePort() {
    bool location = false, angle = false;
    for (;;) {
      if (la == ':' && !location) {
        location = true;
        advance();
        if (la == '(') {
          advance();
          if (!parseAtom(ignored))
            return false;
          if (la != ',')
            return syntaxError();
          advance();
          if (!parseAtom(ignored))
            return false;
          if (la != ')')
            return syntaxError();
          advance();
        } else {
          if (!parseAtom(ignored))
            return false;
          if (la == ':') { // a compass point after the port's name
            advance();
            if (!parseAtom(ignored))
              return false;
          }
        }
      } else if (la == '@' && !angle) {
        angle = true;
        advance();
        if (!parseAtom(ignored))
          return false;
      } else {
        return true;
      }
    }
  }

  /// subgraph: "subgraph" atom? "{" stmt_list "}" | "{" stmt_list "}". A subgraph without a body
  /// is a syntax error, as in Graphviz.
  bool parseSubgraph(DOT_YYType &out) {
    out = DOT_YYType();
    out.isSubgraph = true;
    out.begin = out.end = mentions.size();
    bool hasName = false;
    if (la == T_SUBGRAPH) {
      advance();
      if (isAtomStart()) {
        if (!parseAtom(ignored))
          return false;
        hasName = true;
      }
      if (la != '{')
        return syntaxError();
    }
    advance(); // the opening brace
    openSubgraph(hasName);
    if (!parseBody())
      return false;
    advance(); // the closing brace
    closeSubgraph(out);
    return true;
  }

  /// Enters a subgraph's body (its name, if any, in `ignored`). Defaults set inside a subgraph
  /// hold to its end, as in Graphviz. A name opens the subgraph of that name within the enclosing
  /// one again, when there is one: Graphviz's subgraphs are named per enclosing graph.
  [[gnu::noinline]] void openSubgraph(bool hasName) {
    scopes.push_back(Scope{yy.nodeDefaults, yy.edgeDefaults, 0});
    Scope &scope = scopes.back();
    const size_t parent = scopes.size() >= 2 ? scopes[scopes.size() - 2].key : 0;
    if (!hasName) {
      scope.key = 2 * ++anonymousCount + 1;
      return;
    }
    auto found = namedIndex.emplace(std::make_pair(parent, ignored), named.size());
    if (found.second)
      named.emplace_back();
    scope.key = 2 * (found.first->second + 1);
  }

  /// Leaves the body: the defaults of before come back, and a named subgraph takes in every node
  /// of the body (those of the subgraphs inside it too).
  [[gnu::noinline]] void closeSubgraph(DOT_YYType &out) {
    const Scope &scope = scopes.back();
    yy.nodeDefaults = scope.nodeDefaults;
    yy.edgeDefaults = scope.edgeDefaults;
    out.end = mentions.size();
    if (scope.key % 2 == 0) {
      out.named = scope.key / 2;
      NamedSubgraph &held = named[out.named - 1];
      for (size_t k = out.begin; k < out.end; ++k)
        if (held.has.insert(mentions[k].id).second)
          held.nodes.push_back(mentions[k]);
    }
    scopes.pop_back();
  }

  /// One operand of an edge chain: a subgraph, or a node name with its port.
  bool parseOperand(DOT_YYType &out) {
    if (la == '{' || la == T_SUBGRAPH)
      return parseSubgraph(out);
    out = DOT_YYType();
    if (!parseAtom(name))
      return false;
    bool created = false;
    out.one = mention(name, created);
    return parsePort();
  }

  /// An edge chain: first [op operand]+ with its attribute lists. Each operator joins the nodes
  /// of its left operand to those of its right one; a subgraph counts each node once, in the
  /// order first named. The chain's operators make their edges from the last back to the
  /// first; the attributes go to every edge made in the statement, its subgraphs' too.
  bool parseEdgeStmt(const DOT_YYType &first, size_t edgeStart) {
    std::vector<DOT_YYType> operands(1, first);
    std::vector<bool> directed;
    while (la == T_EDGEOP) {
      directed.push_back(yy.isDirected(scanner.text));
      advance();
      operands.emplace_back();
      if (!parseOperand(operands.back()))
        return false;
    }
    return bindChain(operands, directed, edgeStart);
  }

  [[gnu::noinline]] bool bindChain(const std::vector<DOT_YYType> &operands, const std::vector<bool> &directed,
                                   size_t edgeStart) {
    // The distinct nodes of every operand: a named subgraph's own list, the others' one after the
    // other in `ends`, operand k's at ends[starts[k] .. starts[k + 1]).
    std::vector<node> ends;
    std::vector<size_t> starts;
    std::unordered_set<unsigned> seen;
    for (const DOT_YYType &operand : operands) {
      starts.push_back(ends.size());
      if (!operand.isSubgraph) {
        ends.push_back(operand.one);
        continue;
      }
      if (operand.named != 0)
        continue;
      for (size_t k = operand.begin; k < operand.end; ++k)
        if (seen.insert(mentions[k].id).second)
          ends.push_back(mentions[k]);
      for (size_t k = starts.back(); k < ends.size(); ++k) // not clear(): its cost is the set's capacity
        seen.erase(ends[k].id);
    }
    starts.push_back(ends.size());
    auto first = [&](size_t k) {
      return operands[k].named != 0 ? named[operands[k].named - 1].nodes.data() : ends.data() + starts[k];
    };
    auto count = [&](size_t k) {
      return operands[k].named != 0 ? named[operands[k].named - 1].nodes.size() : starts[k + 1] - starts[k];
    };
    // Nothing is made before the whole statement's edges are known to fit.
    const unsigned long long room = static_cast<unsigned long long>(std::numeric_limits<int>::max()) - yy.graph->nbEdges();
    unsigned long long wanted = 0;
    bool tooMany = false;
    for (size_t k = 0; k < directed.size(); ++k) {
      const unsigned long long a = count(k), b = count(k + 1) * (directed[k] ? 1 : 2);
      tooMany = tooMany || (a != 0 && b > (std::numeric_limits<unsigned long long>::max() - wanted) / a);
      wanted += a * b;
    }
    if (tooMany || wanted > room)
      return fail(where() + ": an edge statement asks for " + (tooMany ? std::string("too many") : std::to_string(wanted)) +
                  " edges, more than a graph can number");
    for (size_t k = directed.size() - 1; k >= 1; --k)
      yy.bindEdge(directed[k], first(k), count(k), first(k + 1), count(k + 1), edgeLog);
    DOT_ATTR lists;
    if (!parseAttrLists(lists))
      return false;
    yy.bindEdge(directed[0], first(0), count(0), first(1), count(1), edgeLog);
    yy.SetupEdge(edgeLog, edgeStart, yy.edgeDefaults + lists);
    if (yy.cancelled)
      return fail("cancelled");
    return !yy.stopped;
  }

  /// attr_lists: any number of brackets, the later winning.
  bool parseAttrLists(DOT_ATTR &attr) {
    while (la == '[') {
      DOT_ATTR bracket;
      if (!parseAttrBracket(bracket))
        return false;
      attr = attr + bracket;
    }
    return true;
  }

  /// attr_bracket: "[" a_list "]", items (name = value, or a lone ignored atom) each followed by
  /// an optional "," or ";" (Graphviz takes both).
  bool parseAttrBracket(DOT_ATTR &attr) {
    advance();
    std::string name, value;
    while (isAtomStart()) {
      if (!parseAtom(name))
        return false;
      if (la == '=') {
        advance();
        if (!parseAtom(value))
          return false;
        attr.setValue(name, value);
      }
      if (la == ',' || la == ';')
        advance();
    }
    if (la != ']')
      return syntaxError();
    advance();
    return true;
  }

  DOT_YY &yy;
  DotScanner &scanner;
  std::string source;
  int la = T_END;
  int depth = 0;
  /// Every node named, in order, since the top body's current statement began; a subgraph
  /// operand is a stretch of it.
  std::vector<node> mentions;
  /// The node name in hand, and a text read for the grammar only (graph, subgraph and port names).
  std::string name, ignored;
  /// Every edge made (or met again in a strict graph) since that statement began.
  std::vector<edge> edgeLog;
  /// A subgraph being read: the node and edge defaults outside it, and its key: 0 for the graph,
  /// 2 (i + 1) for named[i], an odd number of its own for an anonymous one.
  struct Scope {
    DOT_ATTR nodeDefaults, edgeDefaults;
    size_t key;
  };
  /// The subgraphs being read, innermost last.
  std::vector<Scope> scopes;
  /// The nodes a named subgraph holds so far, each once, in the order they joined it.
  struct NamedSubgraph {
    std::vector<node> nodes;
    std::unordered_set<unsigned> has;
  };
  std::vector<NamedSubgraph> named;
  /// Named subgraphs by the key of the enclosing subgraph and name.
  std::map<std::pair<size_t, std::string>, size_t> namedIndex;
  size_t anonymousCount = 0;
};

} // namespace

bool readDotGraph(std::istream &input, Graph *graph, const std::string &source, std::ostream &log, std::string &error,
                  PluginProgress *progress) {
  DOT_YY yy(graph, log, progress);
  DotScanner scanner(input);
  DotParser parser(yy, scanner, source);
  bool ok = false;
  try {
    ok = parser.parseFile();
  } catch (const std::bad_alloc &) {
    parser.failure = source + ":" + std::to_string(scanner.line) + ":" + std::to_string(scanner.column) + ": out of memory";
  }
  if (!ok && parser.failure.empty())
    return true; // the reporter said stop: what was made stays
  if (!ok) {
    yy.undo();
    error = parser.failure;
    log << error << "\n";
  }
  return ok;
}

namespace {
namespace dotImport {
constexpr ParameterDescriptor<std::string> fileName{
    "file::filename", nullptr, ParameterHelp("pathname", "This parameter defines the file pathname to import.")};
} // namespace dotImport
} // namespace

class DotImport : public ImportModule {
public:
  explicit DotImport(ClusterContext context) : ImportModule(context) { declare(dotImport::fileName); }

  bool import(const std::string &) override {
    const std::string path = parameter(dataSet, dotImport::fileName);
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
