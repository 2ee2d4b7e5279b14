// "GML": writes a graph as GML text: "graph [", "directed 1", "version 2", "multigraph 1" when two
// edges join the same nodes in the same direction, a node block per node (id, "viewLabel",
// graphics with "viewLayout" x y z, "viewSize" as h (width) w (height) d (depth) and "viewColor" as
// fill "#rrggbb") in the graph's node order, an edge block per edge (source, target, id,
// "viewLabel", a Line of points: the source position, each bend, the target position, when the
// edge has bends) in the graph's edge order, then "]". One entry per line. Reals are written with
// three decimals, truncated, and without a sign when that leaves zero. Labels are 7-bit text as
// GML defines it: the double quote is written "&quot;", the ampersand "&amp;", a carriage return
// "&#13;" and every character beyond ASCII "&#N;" with its Unicode number (a byte that is not
// UTF-8, with the byte's value); other bytes, the backslash included, stand as they are. The text
// is gathered in large blocks before it is written to the stream. Time linear in the graph;
// beside it, memory for the check for parallel edges (two numbers per edge) and a block of text.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <ombrix/ColorProperty.h>
#include <ombrix/ExportModule.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

using namespace obx;

namespace {

void appendNumber(std::string &out, unsigned long long value) {
  char digits[24];
  const auto res = std::to_chars(digits, digits + sizeof(digits), value);
  out.append(digits, res.ptr);
}

/// The length of the UTF-8 sequence starting at text[at] and its character, or 0 when the bytes
/// there are no well-formed sequence.
size_t utf8Sequence(const std::string &text, size_t at, unsigned long &code) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  size_t length;
  unsigned long min;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    code = lead & 0x1f;
    min = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    code = lead & 0x0f;
    min = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    code = lead & 0x07;
    min = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size())
    return 0;
  for (size_t k = 1; k < length; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[at + k]);
    if ((c & 0xc0) != 0x80)
      return 0;
    code = (code << 6) | (c & 0x3f);
  }
  if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
    return 0;
  return length;
}

/// Appends a label as the inside of a GML string (see the head of this file).
void appendLabel(std::string &out, const std::string &text) {
  for (size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (c == '"') {
      out += "&quot;";
    } else if (c == '&') {
      out += "&amp;";
    } else if (c == '\r') {
      out += "&#13;";
    } else if (static_cast<unsigned char>(c) < 0x80) {
      out += c;
    } else {
      unsigned long code;
      size_t length = utf8Sequence(text, at, code);
      if (length == 0) {
        code = static_cast<unsigned char>(c);
        length = 1;
      }
      out += "&#";
      appendNumber(out, code);
      out += ';';
      at += length;
      continue;
    }
    ++at;
  }
}

/// Whether two edges of g join the same source to the same target: one pass over the edges with
/// an open-addressing set of (source, target) pairs, twice as large as the edges.
bool hasParallelEdges(Graph *g) {
  const size_t edges = g->nbEdges();
  if (edges < 2)
    return false;
  int bits = 1;
  while ((size_t(1) << bits) < 2 * edges)
    ++bits;
  const uint64_t empty = ~uint64_t(0); // no pair: node ids are never all ones
  std::vector<uint64_t> slots(size_t(1) << bits, empty);
  const size_t mask = slots.size() - 1;
  edge e;
  forEach(e, g->getAllEdges()) {
    const uint64_t ends = (static_cast<uint64_t>(g->getEdgeSource(e).id) << 32) | g->getEdgeTarget(e).id;
    for (size_t at = size_t((ends * 0x9E3779B97F4A7C15ull) >> (64 - bits));; at = (at + 1) & mask) {
      if (slots[at] == ends)
        return true;
      if (slots[at] == empty) {
        slots[at] = ends;
        break;
      }
    }
  }
  return false;
}

/// Text gathered in blocks of about 64 kB before it is written to the stream.
class Output {
public:
  explicit Output(std::ostream &os) : os(os) { text.reserve(block + 4096); }
  ~Output() { flush(); }
  /// One line: the text and a newline.
  void line(const char *s) {
    text += s;
    endLine();
  }
  void endLine() {
    text += '\n';
    if (text.size() >= block)
      flush();
  }
  void flush() {
    if (!text.empty() && os)
      os.write(text.data(), static_cast<std::streamsize>(text.size()));
    text.clear();
  }
  std::string text;

private:
  static constexpr size_t block = 1 << 16;
  std::ostream &os;
};

} // namespace

class GML : public ExportModule {
public:
  explicit GML(ClusterContext context) : ExportModule(context) {}

  /// Appends prefix, the value as [-]integer.ddd (thousandths truncated) and a newline; a value
  /// that truncates to zero is written 0.000, whatever its sign. A value that is not finite is
  /// written 0.000, with a line on the standard error stream.
  static void appendFloat(std::string &out, const char *prefix, float value) {
    out += prefix;
    if (!std::isfinite(value)) {
      std::cerr << "GML export: " << prefix << "value " << value << " is not finite: written as 0.000" << std::endl;
      out += "0.000\n";
      return;
    }
    const float m = std::fabs(value);
    const float i = std::floor(m);
    int t = static_cast<int>(static_cast<float>((m - i) * 1000.0));
    if (t < 0)
      t = 0;
    if (t > 999)
      t = 999;
    // A value that truncates to zero is written without its sign: "-0.000" would read back as a
    // zero that is written "0.000", and the text would change at the next save.
    if (value < 0 && (i > 0 || t > 0))
      out += '-';
    if (i < 1e18f) {
      appendNumber(out, static_cast<unsigned long long>(i));
    } else {
      // Integer parts this large are written through a double, without a fraction.
      char digits[64];
      std::snprintf(digits, sizeof(digits), "%.0f", static_cast<double>(i));
      out += digits;
    }
    const char thousandths[] = {'.', static_cast<char>('0' + t / 100), static_cast<char>('0' + t / 10 % 10),
                                static_cast<char>('0' + t % 10), '\n'};
    out.append(thousandths, sizeof(thousandths));
  }
  static void printFloat(std::ostream &os, const std::string &prefix, float value) {
    std::string out;
    appendFloat(out, prefix.c_str(), value);
    os << out;
  }
  static void appendCoord(std::string &out, const Coord &c) {
    appendFloat(out, "x ", c[0]);
    appendFloat(out, "y ", c[1]);
    appendFloat(out, "z ", c[2]);
  }
  static void printCoord(std::ostream &os, const Coord &c) {
    std::string out;
    appendCoord(out, c);
    os << out;
  }
  /// The width goes under "h" and the height under "w", as the GML import reads them.
  static void appendSize(std::string &out, const Size &s) {
    appendFloat(out, "h ", s[0]);
    appendFloat(out, "w ", s[1]);
    appendFloat(out, "d ", s[2]);
  }
  static void printSize(std::ostream &os, const Size &s) {
    std::string out;
    appendSize(out, s);
    os << out;
  }
  static void appendPoint(std::string &out, const Coord &c) {
    out += "point [\n";
    appendCoord(out, c);
    out += "]\n";
  }
  static void printPoint(std::ostream &os, const Coord &c) {
    std::string out;
    appendPoint(out, c);
    os << out;
  }

  bool exportGraph(std::ostream &os, Graph *g) override {
    {
      Output out(os);
      out.line("graph [");
      out.line("directed 1");
      out.line("version 2");
      // Readers that keep one edge per pair of nodes unless told otherwise need to be told.
      if (hasParallelEdges(g))
        out.line("multigraph 1");
      LayoutProperty *layout = g->getProperty<LayoutProperty>("viewLayout");
      StringProperty *label = g->getProperty<StringProperty>("viewLabel");
      ColorProperty *color = g->getProperty<ColorProperty>("viewColor");
      SizeProperty *size = g->getProperty<SizeProperty>("viewSize");
      std::string &t = out.text;
      node n;
      forEach(n, g->getAllNodes()) {
        if (!os)
          break;
        t += "node [\nid ";
        appendNumber(t, n.id);
        t += "\nlabel \"";
        appendLabel(t, label->getNodeValue(n));
        t += "\"\ngraphics [\n";
        appendCoord(t, layout->getNodeValue(n));
        appendSize(t, size->getNodeValue(n));
        t += "type \"rectangle\"\nwidth 0.12\n";
        const Color c = color->getNodeValue(n);
        static const char hex[] = "0123456789abcdef";
        const char fill[] = {
            '#', hex[c[0] >> 4], hex[c[0] & 15], hex[c[1] >> 4], hex[c[1] & 15], hex[c[2] >> 4], hex[c[2] & 15]};
        t += "fill \"";
        t.append(fill, sizeof(fill));
        t += "\"\noutline \"#000000\"\n     ]\n]";
        out.endLine();
      }
      edge e;
      forEach(e, g->getAllEdges()) {
        if (!os)
          break;
        const node source = g->getEdgeSource(e), target = g->getEdgeTarget(e);
        t += "edge [\nsource ";
        appendNumber(t, source.id);
        t += "\ntarget ";
        appendNumber(t, target.id);
        t += "\nid ";
        appendNumber(t, e.id);
        t += "\nlabel \"";
        appendLabel(t, label->getEdgeValue(e));
        t += "\"\ngraphics [\ntype \"line\"\narrow \"last\"\nwidth 0.1\nLine [\n";
        const std::vector<Coord> &bends = layout->getEdgeValue(e);
        if (!bends.empty()) {
          appendPoint(t, layout->getNodeValue(source));
          for (const Coord &b : bends)
            appendPoint(t, b);
          appendPoint(t, layout->getNodeValue(target));
        }
        t += "]\n]\n]";
        out.endLine();
      }
      out.line("]");
    }
    os.flush();
    if (!os) {
      if (pluginProgress != nullptr)
        pluginProgress->setError("GML export: the output stream failed");
      return false;
    }
    return true;
  }
};

EXPORTPLUGIN(GML, "GML", "", "31/07/2001", "0", "1", "0")
