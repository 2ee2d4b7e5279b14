// "GML": writes a graph as GML text: "graph [", "directed 1", "version 2", a node block per node
// (id, "viewLabel", graphics with "viewLayout" x y z, "viewSize" as h (width) w (height) d (depth)
// and "viewColor" as fill "#rrggbb") in the graph's node order, an edge block per edge (source,
// target, id, "viewLabel", a Line of points: the source position, each bend, the target position,
// when the edge has bends) in the graph's edge order, then "]". One entry per line, each line
// flushed. Reals are written with three decimals, truncated. Labels escape the backslash and the
// double quote, so that the GML import reads them back unchanged. Time linear in the graph.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>

#include <ombrix/ColorProperty.h>
#include <ombrix/ExportModule.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

using namespace obx;

namespace {
std::string escaped(const std::string &text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (char c : text) {
    if (c == '"' || c == '\\')
      out += '\\';
    out += c;
  }
  return out;
}

void line(std::ostream &os, const std::string &text) {
  os << text << '\n';
  os.flush();
}
} // namespace

class GML : public ExportModule {
public:
  explicit GML(ClusterContext context) : ExportModule(context) {}

  /// Writes prefix, the value as [-]integer.ddd (thousandths truncated) and a newline. A value
  /// that is not finite is written 0.000, with a line on the standard error stream.
  static void printFloat(std::ostream &os, const std::string &prefix, float value) {
    if (!std::isfinite(value)) {
      std::cerr << "GML export: " << prefix << "value " << value << " is not finite: written as 0.000" << std::endl;
      line(os, prefix + "0.000");
      return;
    }
    std::string text = prefix;
    float m = value;
    if (value < 0) {
      text += '-';
      m = -value;
    }
    const float i = std::floor(m);
    char digits[64];
    // Integer parts beyond the int range go through a double, written without a fraction.
    std::snprintf(digits, sizeof(digits), "%.0f", static_cast<double>(i));
    text += digits;
    int t = static_cast<int>(static_cast<float>((m - i) * 1000.0));
    if (t < 0)
      t = 0;
    if (t > 999)
      t = 999;
    std::snprintf(digits, sizeof(digits), ".%03d", t);
    text += digits;
    line(os, text);
  }
  static void printCoord(std::ostream &os, const Coord &c) {
    printFloat(os, "x ", c[0]);
    printFloat(os, "y ", c[1]);
    printFloat(os, "z ", c[2]);
  }
  /// The width goes under "h" and the height under "w", as the GML import reads them.
  static void printSize(std::ostream &os, const Size &s) {
    printFloat(os, "h ", s[0]);
    printFloat(os, "w ", s[1]);
    printFloat(os, "d ", s[2]);
  }
  static void printPoint(std::ostream &os, const Coord &c) {
    line(os, "point [");
    printCoord(os, c);
    line(os, "]");
  }

  bool exportGraph(std::ostream &os, Graph *g) override {
    line(os, "graph [");
    line(os, "directed 1");
    line(os, "version 2");
    LayoutProperty *layout = g->getProperty<LayoutProperty>("viewLayout");
    StringProperty *label = g->getProperty<StringProperty>("viewLabel");
    ColorProperty *color = g->getProperty<ColorProperty>("viewColor");
    SizeProperty *size = g->getProperty<SizeProperty>("viewSize");
    node n;
    forEach(n, g->getAllNodes()) {
      if (!os)
        break;
      line(os, "node [");
      line(os, "id " + std::to_string(n.id));
      line(os, "label \"" + escaped(label->getNodeValue(n)) + "\"");
      line(os, "graphics [");
      printCoord(os, layout->getNodeValue(n));
      printSize(os, size->getNodeValue(n));
      line(os, "type \"rectangle\"");
      line(os, "width 0.12");
      const Color c = color->getNodeValue(n);
      char fill[16];
      std::snprintf(fill, sizeof(fill), "#%02x%02x%02x", c[0], c[1], c[2]);
      line(os, std::string("fill \"") + fill + "\"");
      line(os, "outline \"#000000\"");
      line(os, "     ]");
      line(os, "]");
    }
    edge e;
    forEach(e, g->getAllEdges()) {
      if (!os)
        break;
      const node source = g->getEdgeSource(e), target = g->getEdgeTarget(e);
      line(os, "edge [");
      line(os, "source " + std::to_string(source.id));
      line(os, "target " + std::to_string(target.id));
      line(os, "id " + std::to_string(e.id));
      line(os, "label \"" + escaped(label->getEdgeValue(e)) + "\"");
      line(os, "graphics [");
      line(os, "type \"line\"");
      line(os, "arrow \"last\"");
      line(os, "width 0.1");
      line(os, "Line [");
      const std::vector<Coord> &bends = layout->getEdgeValue(e);
      if (!bends.empty()) {
        printPoint(os, layout->getNodeValue(source));
        for (const Coord &b : bends)
          printPoint(os, b);
        printPoint(os, layout->getNodeValue(target));
      }
      line(os, "]");
      line(os, "]");
      line(os, "]");
    }
    line(os, "]");
    if (!os) {
      if (pluginProgress != nullptr)
        pluginProgress->setError("GML export: the output stream failed");
      return false;
    }
    return true;
  }
};

EXPORTPLUGIN(GML, "GML", "", "31/07/2001", "0", "1", "0")
