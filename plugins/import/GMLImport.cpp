// "GML": fills the graph from a GML file ("file::filename"). The whole document is read as the
// inside of a graph list, so "node" and "edge" lists may stand at the top level as well as inside
// "graph" lists; each graph list has its own scope of node ids and adds to the same graph.
//
// A node list makes its node at its integer "id", any integer, negative and beyond 32 bits
// included (an id already used in the scope names the node made before); its "label" goes to
// "viewLabel", its graphics list (x, y, z; h width, w height, d depth; fill "#rrggbb") to
// "viewLayout", "viewSize" and "viewColor" when the list closes, and every other scalar key to the
// node's value in a property named after the key, of the value's kind: integers in an integer
// property while every value of the key is an integer that fits 32 bits, in a double property once
// one is not (the integers read before are carried over). An edge list makes its edge once
// "source" and "target" name nodes of the scope; its "label" goes to "viewLabel" and the points of
// its Line list to the edge's bends (the first and last points are dropped when they are the end
// nodes' positions, as the GML export writes them). Values given out of order are reported and
// ignored; an edge whose ends name no node is left out and reported, and the reading tells the
// caller how many were. Time and memory linear in the file.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <ombrix/BooleanProperty.h>
#include <ombrix/ColorProperty.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/ImportModule.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

#include "GMLParser.h"
#include "ImportFile.h"

using namespace obx;

namespace {

/// A coordinate or size as a float: the nearest one not smaller in magnitude than the text's value.
/// The GML export truncates to thousandths, so the float read back writes the same digits again,
/// and a graph saved and reopened any number of times keeps its text (the nearest float may lie
/// just below the written value and lose a thousandth at each save).
float storedFloat(double value) {
  float f = static_cast<float>(value);
  if (std::isfinite(f) && std::fabs(static_cast<double>(f)) < std::fabs(value))
    f = std::nextafter(f, value < 0 ? -HUGE_VALF : HUGE_VALF);
  return f;
}

/// A text for a one-line message: quoted, control bytes escaped, cut after 40 bytes.
std::string shown(const std::string &text) {
  std::string out = "\"";
  for (size_t k = 0; k < text.size() && k < 40; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
      static const char hex[] = "0123456789abcdef";
      out += c == '"' || c == '\\' ? std::string(1, '\\') + static_cast<char>(c)
                                   : std::string("\\x") + hex[c >> 4] + hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + (text.size() > 40 ? "...\"" : "\"");
}

/// What every builder of one reading shares: the graph, the parser (for the position of messages)
/// and the view properties.
struct GMLReading {
  Graph *graph;
  GMLParser<true> *parser;
  std::ostream &log;
  LayoutProperty *layout = nullptr;
  ColorProperty *color = nullptr;
  SizeProperty *size = nullptr;
  StringProperty *label = nullptr;

  GMLReading(Graph *graph, GMLParser<true> *parser, std::ostream &log) : graph(graph), parser(parser), log(log) {
    layout = own<LayoutProperty>("viewLayout");
    color = own<ColorProperty>("viewColor");
    size = own<SizeProperty>("viewSize");
    label = own<StringProperty>("viewLabel");
  }

  /// The graph's own property of the name and class, made when absent; null (reported) when the
  /// graph holds a property of that name of another class.
  template <class P> P *own(const std::string &name) {
    const PropertyInterface *found = graph->hasLocalProperty(name) ? graph->getProperty(name) : nullptr;
    if (found != nullptr && typeid(*found) != typeid(P)) {
      log << "GML: key " << shown(name) << " names a property of another kind: value skipped" << where() << "\n";
      return nullptr;
    }
    return graph->getLocalProperty<P>(name);
  }

  std::string where() const { return parser != nullptr ? parser->where() : std::string(); }

  /// Sets a number in the node's value of the property named after the key: an integer property
  /// while the key has had only integers that fit, a double property from the first other number
  /// on, which takes over the integers read before (a column of igraph's reals whose first value
  /// is written 0 stays whole).
  void setNumber(node n, const std::string &key, double value, bool isInt) {
    auto made = widened.find(key);
    if (isInt && made == widened.end()) {
      const bool existed = graph->hasLocalProperty(key);
      if (IntegerProperty *prop = own<IntegerProperty>(key)) {
        prop->setNodeValue(n, static_cast<int>(value));
        if (!existed)
          madeInteger.insert(key);
      }
      return;
    }
    if (made == widened.end()) {
      made = widened.emplace(key, widen(key)).first;
    }
    if (made->second != nullptr)
      made->second->setNodeValue(n, value);
  }

  /// A left-out edge, reported at once and counted for the caller.
  void edgeLeftOut(const std::string &source, const std::string &target, bool sourceFound, bool targetFound) {
    std::string missing;
    if (!sourceFound)
      missing = "no node " + source;
    if (!targetFound && !(source == target && !sourceFound))
      missing += (missing.empty() ? "no node " : " nor ") + target;
    std::string message =
        "GML: edge from " + source + " to " + target + " left out: " + missing + " in its graph list" + where();
    log << message << "\n";
    if (leftOutEdges++ == 0)
      firstLeftOut = message.substr(5); // without "GML: "
  }

  unsigned long leftOutEdges = 0;
  std::string firstLeftOut;

private:
  /// The double property of the key; an integer property that this reading made under the key is
  /// replaced by it, with its values.
  DoubleProperty *widen(const std::string &key) {
    if (madeInteger.count(key) != 0 && graph->hasLocalProperty(key)) {
      IntegerProperty *ints = graph->getLocalProperty<IntegerProperty>(key);
      std::vector<std::pair<node, int>> values;
      node n;
      forEach(n, graph->getAllNodes()) values.emplace_back(n, ints->getNodeValue(n));
      graph->removeLocalProperty(key); // deletes it
      DoubleProperty *reals = graph->getLocalProperty<DoubleProperty>(key);
      for (const auto &v : values)
        reals->setNodeValue(v.first, v.second);
      return reals;
    }
    return own<DoubleProperty>(key);
  }

  std::unordered_set<std::string> madeInteger;
  std::unordered_map<std::string, DoubleProperty *> widened;

public:
  void nodeAttributeError() {
    log << "Error reading node attribute: The attributes of nodes must be defined after the node id (data ignored)"
        << where() << "\n";
  }
  void edgeAttributeError() {
    log << "Error reading edge attribute: The attributes of edges must be defined after source and target (data "
           "ignored)"
        << where() << "\n";
  }
};

/// A node id as the file writes it: any integer. Ids within 64 bits are kept as numbers, larger
/// ones by their digits.
struct GMLId {
  long long value = 0;
  std::string digits; // only for an id beyond 64 bits: sign and digits, leading zeros dropped

  /// The id of the integer value just read.
  static GMLId of(const GMLValue &v) {
    GMLId id;
    if (!v.wide) {
      id.value = v.intValue;
      return id;
    }
    const std::string &t = v.text;
    const size_t start = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    const auto res = std::from_chars(t.data() + start, t.data() + t.size(), id.value);
    if (res.ec == std::errc() && res.ptr == t.data() + t.size()) {
      if (t[0] == '-')
        id.value = -id.value;
      return id;
    }
    const size_t first = std::min(t.find_first_not_of('0', start), t.size() - 1);
    id.digits = (t[0] == '-' ? "-" : "") + t.substr(first);
    return id;
  }
  std::string text() const { return digits.empty() ? std::to_string(value) : digits; }
};

class GMLGraphBuilder : public GMLTrue {
public:
  explicit GMLGraphBuilder(GMLReading &reading) : reading(reading) {}
  bool addStruct(const std::string &key, GMLBuilder *&newBuilder) override;

  /// The node entered under the id, or the invalid node; never enters the id.
  node find(const GMLId &id) const {
    if (id.digits.empty()) {
      auto it = nodeByGmlId.find(id.value);
      return it == nodeByGmlId.end() ? node() : it->second;
    }
    auto it = nodeByLongId.find(id.digits);
    return it == nodeByLongId.end() ? node() : it->second;
  }
  /// Makes the node of the id unless the scope has one already.
  void enter(const GMLId &id) {
    if (id.digits.empty()) {
      if (nodeByGmlId.find(id.value) == nodeByGmlId.end())
        nodeByGmlId.emplace(id.value, reading.graph->addNode());
    } else if (nodeByLongId.find(id.digits) == nodeByLongId.end()) {
      nodeByLongId.emplace(id.digits, reading.graph->addNode());
    }
  }

  GMLReading &reading;
  std::unordered_map<long long, node> nodeByGmlId;
  std::unordered_map<std::string, node> nodeByLongId;
};

class GMLNodeBuilder : public GMLBuilder {
public:
  explicit GMLNodeBuilder(GMLGraphBuilder &enclosingGraph) : enclosingGraph(enclosingGraph) {}

  /// The node of this list, or the invalid node when it has no id yet.
  node current() const { return hasId ? enclosingGraph.find(gmlId) : node(); }

  bool addInt(const std::string &key, int value) override {
    GMLReading &r = enclosingGraph.reading;
    if (key == "id") {
      gmlId = GMLId::of(r.parser->value());
      hasId = true;
      enclosingGraph.enter(gmlId);
      return true;
    }
    const GMLValue &v = r.parser->value();
    const node n = attributeNode();
    if (n.isValid())
      r.setNumber(n, key, v.wide ? v.realValue : value, !v.wide);
    return true;
  }
  bool addDouble(const std::string &key, double value) override {
    const node n = attributeNode();
    if (n.isValid())
      enclosingGraph.reading.setNumber(n, key, value, false);
    return true;
  }
  bool addBool(const std::string &key, bool value) override {
    setValue<BooleanProperty>(key, value);
    return true;
  }
  bool addString(const std::string &key, const std::string &value) override {
    if (key == "label") {
      GMLReading &r = enclosingGraph.reading;
      const node n = attributeNode();
      if (n.isValid() && r.label != nullptr)
        r.label->setNodeValue(n, value);
      return true;
    }
    setValue<StringProperty>(key, value);
    return true;
  }
  bool addStruct(const std::string &key, GMLBuilder *&newBuilder) override;
  bool close() override { return true; }

  GMLGraphBuilder &enclosingGraph;
  GMLId gmlId;
  bool hasId = false;

private:
  /// The node that an attribute read now belongs to; invalid (reported) before the id.
  node attributeNode() {
    if (!hasId) {
      enclosingGraph.reading.nodeAttributeError();
      return node();
    }
    const node n = current();
    return enclosingGraph.reading.graph->hasNode(n) ? n : node();
  }

  template <class P, class V> void setValue(const std::string &key, const V &value) {
    const node n = attributeNode();
    if (!n.isValid())
      return;
    if (P *prop = enclosingGraph.reading.own<P>(key))
      prop->setNodeValue(n, value);
  }
};

class GMLNodeGraphicsBuilder : public GMLTrue {
public:
  explicit GMLNodeGraphicsBuilder(GMLNodeBuilder &enclosingNode) : enclosingNode(enclosingNode) {}

  bool addInt(const std::string &key, int value) override { return addDouble(key, value); }
  bool addDouble(const std::string &key, double value) override {
    const float v = storedFloat(value);
    if (key == "x")
      position[0] = v;
    else if (key == "y")
      position[1] = v;
    else if (key == "z")
      position[2] = v;
    else if (key == "h")
      dimensions[0] = v;
    else if (key == "w")
      dimensions[1] = v;
    else if (key == "d")
      dimensions[2] = v;
    return true;
  }
  bool addString(const std::string &key, const std::string &value) override {
    if (key != "fill")
      return true;
    if (decodeFill(value, fillColor))
      fillGiven = true;
    else
      enclosingNode.enclosingGraph.reading.log << "GML: fill " << shown(value)
                                               << " is no colour (\"#\" and six hexadecimal digits): ignored"
                                               << enclosingNode.enclosingGraph.reading.where() << "\n";
    return true;
  }
  bool close() override {
    GMLReading &r = enclosingNode.enclosingGraph.reading;
    const node n = enclosingNode.current();
    if (!r.graph->hasNode(n))
      return true;
    if (r.layout)
      r.layout->setNodeValue(n, position);
    if (fillGiven && r.color)
      r.color->setNodeValue(n, fillColor);
    if (r.size)
      r.size->setNodeValue(n, dimensions);
    return true;
  }

  /// "#" and six hexadecimal digits, in either case; the colour is opaque.
  static bool decodeFill(const std::string &text, Color &color) {
    if (text.size() != 7 || text[0] != '#')
      return false;
    int bytes[3];
    for (int k = 0; k < 3; ++k) {
      const int high = hexDigit(text[1 + 2 * k]), low = hexDigit(text[2 + 2 * k]);
      if (high < 0 || low < 0)
        return false;
      bytes[k] = 16 * high + low;
    }
    color = Color(bytes[0], bytes[1], bytes[2], 255);
    return true;
  }

private:
  static int hexDigit(char c) {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    return -1;
  }

  GMLNodeBuilder &enclosingNode;
  Coord position{0, 0, 0};
  Size dimensions{1, 1, 1};
  Color fillColor{0, 0, 0, 0};
  bool fillGiven = false;
};

class GMLEdgeBuilder : public GMLTrue {
public:
  explicit GMLEdgeBuilder(GMLGraphBuilder &enclosingGraph) : enclosingGraph(enclosingGraph) {}

  bool addInt(const std::string &key, int) override {
    GMLReading &r = enclosingGraph.reading;
    if (key == "source") {
      sourceId = GMLId::of(r.parser->value());
      sourceGiven = true;
    } else if (key == "target") {
      targetId = GMLId::of(r.parser->value());
      targetGiven = true;
    }
    if (!endsGiven && sourceGiven && targetGiven) {
      endsGiven = true;
      const node source = enclosingGraph.find(sourceId), target = enclosingGraph.find(targetId);
      const bool sourceFound = r.graph->hasNode(source), targetFound = r.graph->hasNode(target);
      if (sourceFound && targetFound)
        createdEdge = r.graph->addEdge(source, target);
      else
        r.edgeLeftOut(sourceId.text(), targetId.text(), sourceFound, targetFound);
    }
    if (key != "source" && key != "target" && !(endsGiven && createdEdge.isValid()))
      r.edgeAttributeError();
    return true;
  }
  bool addBool(const std::string &, bool) override { return scalarAfterEnds(); }
  bool addDouble(const std::string &, double) override { return scalarAfterEnds(); }
  bool addString(const std::string &key, const std::string &value) override {
    GMLReading &r = enclosingGraph.reading;
    if (endsGiven && createdEdge.isValid() && key == "label" && r.label != nullptr)
      r.label->setEdgeValue(createdEdge, value);
    return scalarAfterEnds();
  }
  bool addStruct(const std::string &key, GMLBuilder *&newBuilder) override;

  GMLGraphBuilder &enclosingGraph;
  GMLId sourceId, targetId;
  bool sourceGiven = false, targetGiven = false;
  bool endsGiven = false;
  edge createdEdge;

private:
  bool scalarAfterEnds() {
    if (!endsGiven)
      enclosingGraph.reading.edgeAttributeError();
    return true;
  }
};

class GMLEdgeGraphicsBuilder : public GMLTrue {
public:
  explicit GMLEdgeGraphicsBuilder(GMLEdgeBuilder &enclosingEdge) : enclosingEdge(enclosingEdge) {}
  bool addStruct(const std::string &key, GMLBuilder *&newBuilder) override;
  GMLEdgeBuilder &enclosingEdge;
};

class GMLEdgeGraphicsLineBuilder : public GMLTrue {
public:
  explicit GMLEdgeGraphicsLineBuilder(GMLEdgeGraphicsBuilder &enclosingGraphics)
      : enclosingGraphics(enclosingGraphics) {}
  bool addStruct(const std::string &key, GMLBuilder *&newBuilder) override;
  bool close() override {
    GMLEdgeBuilder &e = enclosingGraphics.enclosingEdge;
    GMLReading &r = e.enclosingGraph.reading;
    if (!e.createdEdge.isValid() || r.layout == nullptr)
      return true;
    // The export writes the end nodes' positions around the bends: they are no bends.
    if (points.size() >= 2 && points.front() == r.layout->getNodeValue(r.graph->getEdgeSource(e.createdEdge)) &&
        points.back() == r.layout->getNodeValue(r.graph->getEdgeTarget(e.createdEdge))) {
      points.pop_back();
      points.erase(points.begin());
    }
    r.layout->setEdgeValue(e.createdEdge, points);
    return true;
  }

  GMLEdgeGraphicsBuilder &enclosingGraphics;
  std::vector<Coord> points;
};

class GMLEdgeGraphicsLinePointBuilder : public GMLTrue {
public:
  explicit GMLEdgeGraphicsLinePointBuilder(GMLEdgeGraphicsLineBuilder &enclosingLine) : enclosingLine(enclosingLine) {}
  bool addInt(const std::string &key, int value) override { return addDouble(key, value); }
  bool addDouble(const std::string &key, double value) override {
    const float v = storedFloat(value);
    if (key == "x")
      point[0] = v;
    else if (key == "y")
      point[1] = v;
    else if (key == "z")
      point[2] = v;
    return true;
  }
  bool close() override {
    enclosingLine.points.push_back(point);
    return true;
  }

  GMLEdgeGraphicsLineBuilder &enclosingLine;
  Coord point{0, 0, 0};
};

bool GMLGraphBuilder::addStruct(const std::string &key, GMLBuilder *&newBuilder) {
  if (key == "graph")
    newBuilder = new GMLGraphBuilder(reading);
  else if (key == "node")
    newBuilder = new GMLNodeBuilder(*this);
  else if (key == "edge")
    newBuilder = new GMLEdgeBuilder(*this);
  else
    newBuilder = new GMLTrue();
  return true;
}

bool GMLNodeBuilder::addStruct(const std::string &key, GMLBuilder *&newBuilder) {
  if (!hasId) {
    enclosingGraph.reading.nodeAttributeError();
    newBuilder = new GMLTrue();
  } else if (key == "graphics") {
    newBuilder = new GMLNodeGraphicsBuilder(*this);
  } else {
    newBuilder = new GMLTrue();
  }
  return true;
}

bool GMLEdgeBuilder::addStruct(const std::string &key, GMLBuilder *&newBuilder) {
  if (!endsGiven) {
    enclosingGraph.reading.edgeAttributeError();
    newBuilder = new GMLTrue();
  } else if (key == "graphics") {
    newBuilder = new GMLEdgeGraphicsBuilder(*this);
  } else {
    newBuilder = new GMLTrue();
  }
  return true;
}

bool GMLEdgeGraphicsBuilder::addStruct(const std::string &key, GMLBuilder *&newBuilder) {
  if (key == "Line")
    newBuilder = new GMLEdgeGraphicsLineBuilder(*this);
  else
    newBuilder = new GMLTrue();
  return true;
}

bool GMLEdgeGraphicsLineBuilder::addStruct(const std::string &key, GMLBuilder *&newBuilder) {
  if (key == "point")
    newBuilder = new GMLEdgeGraphicsLinePointBuilder(*this);
  else
    newBuilder = new GMLTrue();
  return true;
}

} // namespace

bool readGMLGraph(std::istream &input, Graph *graph, std::ostream &log, std::string &error) {
  GMLParser<true> parser(input, log);
  GMLReading reading(graph, &parser, log);
  try {
    parser.builderStack.emplace_back(new GMLGraphBuilder(reading));
    parser.parse();
  } catch (const std::bad_alloc &) {
    parser.builderStack.clear();
    error = "out of memory" + parser.where();
    return false;
  }
  // Builders of lists left open are deleted unclosed, the top first.
  while (!parser.builderStack.empty())
    parser.builderStack.pop_back();
  if (input.bad()) {
    error = "read failed" + parser.where();
    return false;
  }
  if (reading.leftOutEdges > 0)
    error = std::to_string(reading.leftOutEdges) + (reading.leftOutEdges == 1 ? " edge" : " edges") +
            " left out, their ends naming no node; the first: " + reading.firstLeftOut;
  return true;
}

namespace {
namespace gmlImport {
constexpr ParameterDescriptor<std::string> fileName{
    "file::filename", nullptr, ParameterHelp("pathname", "This parameter defines the file pathname to import.")};
} // namespace gmlImport
} // namespace

class GMLImport : public ImportModule {
public:
  explicit GMLImport(ClusterContext context) : ImportModule(context) { declare(gmlImport::fileName); }

  bool import(const std::string &) override {
    const std::string path = parameter(dataSet, gmlImport::fileName);
    std::ifstream file;
    if (!openImportFile(path, file, pluginProgress))
      return failImport(pluginProgress, pluginProgress->getError());
    ImportUndo undo(graph);
    std::string error;
    if (!readGMLGraph(file, graph, std::cerr, error)) {
      undo.undo(); // nothing of a failed read stays
      return failImport(pluginProgress, path + ": " + error);
    }
    // What was left out is told to the caller beside the graph read.
    if (!error.empty())
      pluginProgress->setError(path + ": " + error);
    return true;
  }
};

IMPORTPLUGINOFGROUP(GMLImport, "GML", "", "04/07/2001", "0", "1", "0", "File")
