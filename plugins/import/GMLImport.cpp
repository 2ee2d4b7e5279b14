// "GML": fills the graph from a GML file ("file::filename"). The whole document is read as the
// inside of a graph list, so "node" and "edge" lists may stand at the top level as well as inside
// "graph" lists; each graph list has its own scope of node ids and adds to the same graph.
//
// A node list makes its node at its integer "id" (an id already used in the scope names the node
// made before; -1 makes a node that has no id); its "label" goes to "viewLabel", its graphics list
// (x, y, z; h width, w height, d depth; fill "#rrggbb") to "viewLayout", "viewSize" and
// "viewColor" when the list closes, and every other scalar key to the node's value in a property
// named after the key, of the value's kind. An edge list makes its edge once "source" and
// "target" name nodes of the scope; its "label" goes to "viewLabel" and the points of its Line
// list to the edge's bends (the first and last points are dropped when they are the end nodes'
// positions, as the GML export writes them). Values given out of order are reported and ignored.
// Time and memory linear in the file.
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <ombrix/BooleanProperty.h>
#include <ombrix/ColorProperty.h>
#include <ombrix/DoubleProperty.h>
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

class GMLGraphBuilder : public GMLTrue {
public:
  explicit GMLGraphBuilder(GMLReading &reading) : reading(reading) {}
  bool addStruct(const std::string &key, GMLBuilder *&newBuilder) override;

  /// The node entered under the id, or the invalid node; never enters the id.
  node find(int id) const {
    auto it = nodeByGmlId.find(id);
    return it == nodeByGmlId.end() ? node() : it->second;
  }

  GMLReading &reading;
  std::unordered_map<int, node> nodeByGmlId;
};

class GMLNodeBuilder : public GMLBuilder {
public:
  explicit GMLNodeBuilder(GMLGraphBuilder &enclosingGraph) : enclosingGraph(enclosingGraph) {}

  /// The node of this list, or the invalid node when it has no id yet.
  node current() const { return gmlId == -1 ? node() : enclosingGraph.find(gmlId); }

  bool addInt(const std::string &key, int value) override {
    if (key == "id") {
      GMLReading &r = enclosingGraph.reading;
      if (value == -1) {
        // -1 stands for an id not given: the list still makes its node, which no one can name.
        if (!madeUnnamed)
          r.graph->addNode();
        madeUnnamed = true;
      } else if (enclosingGraph.nodeByGmlId.find(value) == enclosingGraph.nodeByGmlId.end()) {
        enclosingGraph.nodeByGmlId.emplace(value, r.graph->addNode());
      }
      gmlId = value;
      return true;
    }
    setValue<IntegerProperty>(key, value);
    return true;
  }
  bool addDouble(const std::string &key, double value) override {
    setValue<DoubleProperty>(key, value);
    return true;
  }
  bool addBool(const std::string &key, bool value) override {
    setValue<BooleanProperty>(key, value);
    return true;
  }
  bool addString(const std::string &key, const std::string &value) override {
    if (key == "label") {
      const node n = current();
      if (gmlId == -1)
        enclosingGraph.reading.nodeAttributeError();
      else if (enclosingGraph.reading.label != nullptr && enclosingGraph.reading.graph->hasNode(n))
        enclosingGraph.reading.label->setNodeValue(n, value);
      return true;
    }
    setValue<StringProperty>(key, value);
    return true;
  }
  bool addStruct(const std::string &key, GMLBuilder *&newBuilder) override;
  bool close() override { return true; }

  GMLGraphBuilder &enclosingGraph;
  int gmlId = -1;

private:
  template <class P, class V> void setValue(const std::string &key, const V &value) {
    GMLReading &r = enclosingGraph.reading;
    if (gmlId == -1) {
      r.nodeAttributeError();
      return;
    }
    const node n = current();
    if (!r.graph->hasNode(n))
      return;
    if (P *prop = r.own<P>(key))
      prop->setNodeValue(n, value);
  }

  bool madeUnnamed = false;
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

  bool addInt(const std::string &key, int value) override {
    GMLReading &r = enclosingGraph.reading;
    if (key == "source")
      sourceId = value;
    else if (key == "target")
      targetId = value;
    if (!endsGiven && sourceId != -1 && targetId != -1) {
      endsGiven = true;
      const node source = enclosingGraph.find(sourceId), target = enclosingGraph.find(targetId);
      if (r.graph->hasNode(source) && r.graph->hasNode(target))
        createdEdge = r.graph->addEdge(source, target);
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
  int sourceId = -1, targetId = -1;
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
  if (gmlId == -1) {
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
  parser.builderStack.emplace_back(new GMLGraphBuilder(reading));
  parser.parse();
  // Builders of lists left open are deleted unclosed, the top first.
  while (!parser.builderStack.empty())
    parser.builderStack.pop_back();
  if (input.bad()) {
    error = "read failed" + parser.where();
    return false;
  }
  return true;
}

class GMLImport : public ImportModule {
public:
  explicit GMLImport(ClusterContext context) : ImportModule(context) {
    declare<std::string>("file::filename", nullptr,
                         ParameterHelp("pathname", "This parameter defines the file pathname to import."));
  }

  bool import(const std::string &) override {
    const std::string path = parameter<std::string>(dataSet, "file::filename");
    std::ifstream file;
    if (!openImportFile(path, file, pluginProgress))
      return false;
    std::string error;
    if (!readGMLGraph(file, graph, std::cerr, error)) {
      pluginProgress->setError(path + ": " + error);
      return false;
    }
    return true;
  }
};

IMPORTPLUGINOFGROUP(GMLImport, "GML", "", "04/07/2001", "0", "1", "0", "File")
