// "GML": fills the graph from a GML file ("file::filename"). The whole document is read as the
// inside of a graph list, so "node" and "edge" lists may stand at the top level as well as inside
// "graph" lists; each graph list has its own scope of node ids and adds to the same graph.
//
// A node list makes its node at its integer "id", any integer, negative and beyond 32 bits
// included (an id already used in the scope names the node made before), a whole real (2.0 is 2)
// and a whole number written as a quoted string beyond 32 bits too; an id, a "source" or a
// "target" that is no whole number (1.5, a word, a list) refuses the file. Its "label" goes to
// "viewLabel", its graphics list (x, y, z; h width, w height, d depth; fill "#rrggbb") to
// "viewLayout", "viewSize" and "viewColor" when the list closes, and every other scalar key to the
// node's value in a property named after the key, of the value's kind: integers in an integer
// property while every value of the key is an integer that fits 32 bits, in a double property once
// one is not (the integers read before are carried over). A whole number beyond 32 bits written
// as a quoted string (networkx's way) counts as that number beside numbers; the words networkx and
// igraph write for infinities and NaN are reals. A key given again in one node list (networkx's
// way of writing a list) keeps its last value. An edge list makes its edge once "source" and
// "target" name nodes of the scope, at once when both are known, else when the scope's list ends
// (GML gives the order of lists no meaning); its "label" goes to "viewLabel" and the points of its
// Line list to the edge's bends (the first and last points are dropped when they are the end
// nodes' positions, as the GML export writes them). Other edge values are not read.
//
// What is left out or ignored is reported on the log at its place, and told to the caller as one
// line per kind with the count and the first. Text that is no GML document, or a document cut
// short, fails the reading, and the graph is left as it was given. Time and memory linear in the
// file.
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

/// The kinds of what a reading leaves out or ignores while it goes on.
enum class Loss {
  EdgeLeftOut,
  NodeValueBeforeId,
  EdgeValueOutOfOrder,
  RepeatedId,
  RepeatedKey,
  OtherKind,
  NotRead,
  BadGraphics,
  UnbalancedClose,
  Kinds
};

/// How the caller is told of each kind: the words after the count, for one and for more.
const char *const lossWords[][2] = {
    {"edge left out, their ends naming no node", "edges left out, their ends naming no node"},
    {"node value given before its node's id ignored", "node values given before their node's id ignored"},
    {"edge value given before source and target (or on an edge left out) ignored",
     "edge values given before source and target (or on an edge left out) ignored"},
    {"node list giving an id used before in its graph list read into the node made first",
     "node lists giving an id used before in their graph list read into the node made first"},
    {"node value dropped, its key given again in the same node list (the last is kept)",
     "node values dropped, their key given again in the same node list (the last is kept)"},
    {"value skipped, its key naming a property of another kind",
     "values skipped, their key naming a property of another kind"},
    {"value not read (edges keep their ends, label and bends; nodes no list but graphics)",
     "values not read (edges keep their ends, label and bends; nodes no list but graphics)"},
    {"graphics value ignored", "graphics values ignored"},
    {"unbalanced \"]\" dropped", "unbalanced \"]\" dropped"}};
static_assert(sizeof(lossWords) / sizeof(lossWords[0]) == static_cast<size_t>(Loss::Kinds), "words for each kind");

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
  /// The id a real names when it is a whole number that a double holds exactly (2.0 is 2).
  static bool ofReal(double real, GMLId &id) {
    if (!(std::fabs(real) <= 9007199254740992.0) || real != std::trunc(real))
      return false;
    id = GMLId();
    id.value = static_cast<long long>(real);
    return true;
  }
  /// The id a text names when it is a whole number beyond 32 bits (networkx writes those as texts).
  static bool ofText(const std::string &text, GMLId &id) {
    double ignored;
    if (!wideIntegerText(text, ignored))
      return false;
    GMLValue wide;
    wide.text = text;
    wide.wide = true;
    id = of(wide);
    return true;
  }
  std::string text() const { return digits.empty() ? std::to_string(value) : digits; }
  bool operator==(const GMLId &other) const { return value == other.value && digits == other.digits; }
};

/// What every builder of one reading shares: the graph, the parser (for the position of messages),
/// the view properties, the kinds of the node value columns and the tally of what was lost.
struct GMLReading {
  Graph *graph;
  GMLParser<true> *parser;
  std::ostream &log;
  LayoutProperty *layout = nullptr;
  ColorProperty *color = nullptr;
  SizeProperty *size = nullptr;
  StringProperty *label = nullptr;
  /// A "graph", "node" or "edge" list was met: the text is a GML graph.
  bool sawGraph = false;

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
      otherKind(name);
      return nullptr;
    }
    return graph->getLocalProperty<P>(name);
  }
  /// A value skipped: its key names a property of another kind than the value's.
  void otherKind(const std::string &key) {
    const std::string message =
        "key " + shownGMLText(key) + " names a property of another kind: value skipped" + where();
    lose(Loss::OtherKind, message, "GML: " + message);
  }

  std::string where() const { return parser != nullptr ? parser->where() : std::string(); }

  /// Ends the reading: the file is refused for the reason, told at the value just read.
  bool refuse(const std::string &reason) {
    refusal = reason + where();
    return false;
  }
  /// Refuses an id (of a node, or an edge's end) that names no node: neither an integer nor a
  /// whole number; real is its value when it was read as a real.
  bool refuseId(const std::string &what, double real = std::nan("")) {
    const GMLValue &v = parser->value();
    const std::string shown = what + " " + (v.quoted ? shownGMLText(v.text) : v.text);
    if (std::isfinite(real) && real == std::trunc(real))
      return refuse(shown + " is a real beyond 2^53, which names no integer exactly: write it as an integer");
    return refuse(shown + " is not a whole number");
  }
  /// Why the reading was refused by a builder, with its place; empty while it was not.
  std::string refusal;

  /// Counts a loss of the kind, first told as first, and writes logLine (when not empty) on the log.
  void lose(Loss kind, const std::string &first, const std::string &logLine) {
    if (!logLine.empty())
      log << logLine << "\n";
    lost(kind, 1, first);
  }
  /// Counts losses of the kind that were logged elsewhere.
  void lost(Loss kind, unsigned long count, const std::string &first) {
    Tally &t = losses[static_cast<size_t>(kind)];
    if (t.count == 0)
      t.first = first;
    t.count += count;
  }

  /// One line per kind of loss: the count, what, and the first with its place.
  std::string lossReport() const {
    std::string out;
    for (size_t k = 0; k < static_cast<size_t>(Loss::Kinds); ++k) {
      const Tally &t = losses[k];
      if (t.count == 0)
        continue;
      out += (out.empty() ? "" : "\n") + std::to_string(t.count) + " " + lossWords[k][t.count == 1 ? 0 : 1] +
             "; the first: " + t.first;
    }
    return out;
  }

  /// Sets a number in the node's value of the property named after the key: an integer property
  /// while the key has had only integers that fit, a double property from the first other number
  /// on, which takes over the integers read before (a column of igraph's reals whose first value
  /// is written 0 stays whole), and the whole numbers written as texts before.
  void setNumber(node n, const std::string &key, double value, bool isInt) {
    if (wholeNumberTexts.count(key) != 0)
      widened.emplace(key, textsToReals(key));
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
      made = widened.emplace(key, widen(key)).first; // a property of another kind is reported there
      if (made->second == nullptr)
        return;
    } else if (made->second == nullptr) {
      otherKind(key);
      return;
    }
    made->second->setNodeValue(n, value);
  }

  /// Sets a text in the node's value of the property named after the key. A whole number beyond
  /// 32 bits (networkx writes those as texts) joins a key of numbers as a number; a key whose
  /// texts are all such numbers turns to numbers when a number comes.
  void setText(node n, const std::string &key, const std::string &value) {
    double number;
    const bool wholeNumber = wideIntegerText(value, number);
    if (wholeNumber && holdsNumbers(key)) {
      setNumber(n, key, number, false);
      return;
    }
    const bool existed = graph->hasLocalProperty(key);
    StringProperty *prop = own<StringProperty>(key);
    if (prop == nullptr)
      return;
    prop->setNodeValue(n, value);
    if (!wholeNumber)
      wholeNumberTexts.erase(key);
    else if (!existed)
      wholeNumberTexts.insert(key);
  }

  /// An edge left out, reported and counted for the caller; place is where its ends were given.
  void edgeLeftOut(const std::string &source, const std::string &target, bool sourceFound, bool targetFound,
                   const std::string &place) {
    std::string missing;
    if (!sourceFound)
      missing = "no node " + source;
    if (!targetFound && !(source == target && !sourceFound))
      missing += (missing.empty() ? "no node " : " nor ") + target;
    const std::string message =
        "edge from " + source + " to " + target + " left out: " + missing + " in its graph list" + place;
    lose(Loss::EdgeLeftOut, message, "GML: " + message);
  }

  void nodeAttributeError(const std::string &key) {
    lose(Loss::NodeValueBeforeId, "key " + shownGMLText(key) + where(),
         "Error reading node attribute: The attributes of nodes must be defined after the node id (data ignored)" +
             where());
  }
  void edgeAttributeError(const std::string &key, const std::string &place) {
    lose(Loss::EdgeValueOutOfOrder, "key " + shownGMLText(key) + place,
         "Error reading edge attribute: The attributes of edges must be defined after source and target (data "
         "ignored)" +
             place);
  }
  void edgeAttributeError(const std::string &key) { edgeAttributeError(key, where()); }

private:
  struct Tally {
    unsigned long count = 0;
    std::string first;
  };
  Tally losses[static_cast<size_t>(Loss::Kinds)];

  /// Whether the key's values go to a property of numbers.
  bool holdsNumbers(const std::string &key) const {
    if (widened.count(key) != 0)
      return true;
    if (!graph->hasLocalProperty(key))
      return false;
    const PropertyInterface *p = graph->getProperty(key);
    return typeid(*p) == typeid(IntegerProperty) || typeid(*p) == typeid(DoubleProperty);
  }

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

  /// The string property this reading made under the key, all of whose texts are whole numbers,
  /// replaced by a double property with their values.
  DoubleProperty *textsToReals(const std::string &key) {
    wholeNumberTexts.erase(key);
    StringProperty *texts = graph->getLocalProperty<StringProperty>(key);
    std::vector<std::pair<node, double>> values;
    node n;
    double v;
    forEach(n, graph->getAllNodes()) if (wideIntegerText(texts->getNodeValue(n), v)) values.emplace_back(n, v);
    graph->removeLocalProperty(key); // deletes it
    DoubleProperty *reals = graph->getLocalProperty<DoubleProperty>(key);
    for (const auto &value : values)
      reals->setNodeValue(value.first, value.second);
    return reals;
  }

  std::unordered_set<std::string> madeInteger;
  std::unordered_set<std::string> wholeNumberTexts; // string properties made here holding only whole numbers
  std::unordered_map<std::string, DoubleProperty *> widened;
};

/// An edge whose ends were not both known when they were given: made, or left out, when the list
/// of its scope ends. It keeps what its list gave until then.
struct PendingEdge {
  GMLId source, target;
  std::string endsPlace;     // where its ends were given, for the message when it is left out
  std::string firstIntPlace; // where the first integer other than its ends came, when one did
  std::string firstIntKey;
  bool labelGiven = false, bendsGiven = false;
  std::string label;
  std::vector<Coord> bends;
};

class GMLGraphBuilder : public GMLTrue {
public:
  explicit GMLGraphBuilder(GMLReading &reading) : reading(reading) {}
  bool addStruct(const std::string &key, GMLBuilder *&newBuilder) override;
  /// The scope ends: the edges waiting for their ends are made or left out, in the order read.
  bool close() override;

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

  /// Sets the bends of an edge made: the points of its Line list, without the first and last when
  /// they are its end nodes' positions (the export writes them around the bends).
  void setBends(edge e, std::vector<Coord> points) const {
    LayoutProperty *layout = reading.layout;
    if (layout == nullptr)
      return;
    if (points.size() >= 2 && points.front() == layout->getNodeValue(reading.graph->getEdgeSource(e)) &&
        points.back() == layout->getNodeValue(reading.graph->getEdgeTarget(e))) {
      points.pop_back();
      points.erase(points.begin());
    }
    layout->setEdgeValue(e, points);
  }

  GMLReading &reading;
  std::unordered_map<long long, node> nodeByGmlId;
  std::unordered_map<std::string, node> nodeByLongId;
  std::vector<PendingEdge> pending;
};

class GMLNodeBuilder : public GMLBuilder {
public:
  explicit GMLNodeBuilder(GMLGraphBuilder &enclosingGraph) : enclosingGraph(enclosingGraph) {}

  /// The node of this list, or the invalid node when it has no id yet.
  node current() const { return hasId ? enclosingGraph.find(gmlId) : node(); }

  bool addInt(const std::string &key, int value) override {
    GMLReading &r = enclosingGraph.reading;
    if (key == "id") {
      takeId(GMLId::of(r.parser->value()));
      return true;
    }
    const GMLValue &v = r.parser->value();
    const node n = attributeNode(key);
    if (n.isValid())
      r.setNumber(n, key, v.wide ? v.realValue : value, !v.wide);
    return true;
  }
  bool addDouble(const std::string &key, double value) override {
    if (key == "id") {
      GMLId id;
      if (!GMLId::ofReal(value, id))
        return enclosingGraph.reading.refuseId("node id", value);
      takeId(id);
      return true;
    }
    const node n = attributeNode(key);
    if (n.isValid())
      enclosingGraph.reading.setNumber(n, key, value, false);
    return true;
  }
  bool addBool(const std::string &key, bool value) override {
    if (key == "id")
      return enclosingGraph.reading.refuseId("node id");
    const node n = attributeNode(key);
    if (!n.isValid())
      return true;
    if (BooleanProperty *prop = enclosingGraph.reading.own<BooleanProperty>(key))
      prop->setNodeValue(n, value);
    return true;
  }
  bool addString(const std::string &key, const std::string &value) override {
    // networkx writes this text before the one value of a list: it is no value.
    if (value == "_networkx_list_start")
      return true;
    GMLReading &r = enclosingGraph.reading;
    if (key == "id") {
      GMLId id;
      if (!GMLId::ofText(value, id))
        return r.refuseId("node id");
      takeId(id);
      return true;
    }
    const node n = attributeNode(key);
    if (!n.isValid())
      return true;
    if (key == "label") {
      if (r.label != nullptr)
        r.label->setNodeValue(n, value);
    } else {
      r.setText(n, key, value);
    }
    return true;
  }
  bool addStruct(const std::string &key, GMLBuilder *&newBuilder) override;
  bool close() override { return true; }

  GMLGraphBuilder &enclosingGraph;
  GMLId gmlId;
  bool hasId = false;

private:
  /// Makes the list's node at the id, or names the node made for it before (reported).
  void takeId(const GMLId &id) {
    GMLReading &r = enclosingGraph.reading;
    if (!(hasId && id == gmlId) && enclosingGraph.find(id).isValid())
      r.lose(Loss::RepeatedId, "id " + id.text() + r.where(),
             "GML: node id " + id.text() + " given again" + r.where() +
                 ": the list adds to the node made for it before");
    gmlId = id;
    hasId = true;
    enclosingGraph.enter(gmlId);
  }

  /// The node that a value of the key read now belongs to; invalid (reported) before the id. A key
  /// given again in the list is reported: its value replaces the one before.
  node attributeNode(const std::string &key) {
    GMLReading &r = enclosingGraph.reading;
    if (!hasId) {
      r.nodeAttributeError(key);
      return node();
    }
    if (!keysGiven.insert(key).second)
      r.lose(Loss::RepeatedKey, "key " + shownGMLText(key) + r.where(),
             "GML: key " + shownGMLText(key) + " given again in one node list" + r.where() +
                 ": the value before is dropped");
    const node n = current();
    return r.graph->hasNode(n) ? n : node();
  }

  std::unordered_set<std::string> keysGiven;
};

/// A coordinate or size read into a float, or false (reported) when the value is no finite float.
bool finiteFloat(GMLReading &r, const std::string &key, double value, float &out) {
  out = storedFloat(value);
  if (std::isfinite(out))
    return true;
  const std::string message =
      key + " " + shownGMLText(r.parser->value().text) + " is no finite coordinate or size: ignored" + r.where();
  r.lose(Loss::BadGraphics, message, "GML: " + message);
  return false;
}

class GMLNodeGraphicsBuilder : public GMLTrue {
public:
  explicit GMLNodeGraphicsBuilder(GMLNodeBuilder &enclosingNode) : enclosingNode(enclosingNode) {}

  bool addInt(const std::string &key, int value) override { return addDouble(key, value); }
  bool addDouble(const std::string &key, double value) override {
    float *slot = key == "x"   ? &position[0]
                  : key == "y" ? &position[1]
                  : key == "z" ? &position[2]
                  : key == "h" ? &dimensions[0]
                  : key == "w" ? &dimensions[1]
                  : key == "d" ? &dimensions[2]
                               : nullptr;
    float v;
    if (slot != nullptr && finiteFloat(enclosingNode.enclosingGraph.reading, key, value, v))
      *slot = v;
    return true;
  }
  bool addString(const std::string &key, const std::string &value) override {
    if (key != "fill")
      return true;
    if (decodeFill(value, fillColor)) {
      fillGiven = true;
    } else {
      GMLReading &r = enclosingNode.enclosingGraph.reading;
      const std::string message =
          "fill " + shownGMLText(value) + " is no colour (\"#\" and six hexadecimal digits): ignored" + r.where();
      r.lose(Loss::BadGraphics, message, "GML: " + message);
    }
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
    if (isEnd(key)) {
      takeEnd(key, GMLId::of(r.parser->value()));
      return true;
    }
    if (!endsGiven) {
      r.edgeAttributeError(key);
      return true;
    }
    if (waiting()) {
      // Told only if the edge is left out in the end.
      PendingEdge &p = enclosingGraph.pending[pendingIndex];
      if (p.firstIntPlace.empty()) {
        p.firstIntPlace = r.where();
        p.firstIntKey = key;
      }
    }
    if (key != "id")
      notRead(key);
    return true;
  }
  bool addBool(const std::string &key, bool) override {
    return isEnd(key) ? enclosingGraph.reading.refuseId("edge " + key) : scalarAfterEnds(key);
  }
  bool addDouble(const std::string &key, double value) override {
    if (!isEnd(key))
      return scalarAfterEnds(key);
    GMLId id;
    if (!GMLId::ofReal(value, id))
      return enclosingGraph.reading.refuseId("edge " + key, value);
    takeEnd(key, id);
    return true;
  }
  bool addString(const std::string &key, const std::string &value) override {
    if (isEnd(key)) {
      GMLId id;
      if (!GMLId::ofText(value, id))
        return enclosingGraph.reading.refuseId("edge " + key);
      takeEnd(key, id);
      return true;
    }
    if (value == "_networkx_list_start")
      return true;
    if (!endsGiven || key != "label")
      return scalarAfterEnds(key);
    GMLReading &r = enclosingGraph.reading;
    if (createdEdge.isValid() && r.label != nullptr) {
      r.label->setEdgeValue(createdEdge, value);
    } else if (waiting()) {
      PendingEdge &p = enclosingGraph.pending[pendingIndex];
      p.labelGiven = true;
      p.label = value;
    }
    return true;
  }
  bool addStruct(const std::string &key, GMLBuilder *&newBuilder) override;

  static bool isEnd(const std::string &key) { return key == "source" || key == "target"; }

  /// An end of the edge: the edge is made once both are given, at once when both name nodes
  /// read before, else when the graph list closes.
  void takeEnd(const std::string &key, const GMLId &id) {
    GMLReading &r = enclosingGraph.reading;
    if (key == "source") {
      sourceId = id;
      sourceGiven = true;
    } else {
      targetId = id;
      targetGiven = true;
    }
    if (!endsGiven && sourceGiven && targetGiven) {
      endsGiven = true;
      const node source = enclosingGraph.find(sourceId), target = enclosingGraph.find(targetId);
      if (r.graph->hasNode(source) && r.graph->hasNode(target)) {
        createdEdge = r.graph->addEdge(source, target);
      } else {
        // An end not known yet may be a node list further on.
        pendingIndex = enclosingGraph.pending.size();
        PendingEdge later;
        later.source = sourceId;
        later.target = targetId;
        later.endsPlace = r.where();
        enclosingGraph.pending.push_back(std::move(later));
      }
    }
  }

  /// The Line list closed with these points: the edge's bends, now or when it is made.
  void setBends(std::vector<Coord> points) {
    if (createdEdge.isValid()) {
      enclosingGraph.setBends(createdEdge, std::move(points));
    } else if (waiting()) {
      PendingEdge &p = enclosingGraph.pending[pendingIndex];
      p.bendsGiven = true;
      p.bends = std::move(points);
    }
  }

  /// A value of the key that no edge keeps, counted for the caller.
  void notRead(const std::string &key) {
    GMLReading &r = enclosingGraph.reading;
    r.lose(Loss::NotRead, "edge key " + shownGMLText(key) + r.where(), "");
  }

  GMLGraphBuilder &enclosingGraph;
  GMLId sourceId, targetId;
  bool sourceGiven = false, targetGiven = false;
  bool endsGiven = false;
  edge createdEdge;

private:
  bool waiting() const { return pendingIndex != noPending; }
  bool scalarAfterEnds(const std::string &key) {
    if (!endsGiven)
      enclosingGraph.reading.edgeAttributeError(key);
    else
      notRead(key);
    return true;
  }

  static constexpr size_t noPending = static_cast<size_t>(-1);
  size_t pendingIndex = noPending; // in the scope's pending edges, while the edge waits for an end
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
    enclosingGraphics.enclosingEdge.setBends(std::move(points));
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
    float *slot = key == "x" ? &point[0] : key == "y" ? &point[1] : key == "z" ? &point[2] : nullptr;
    float v;
    if (slot != nullptr &&
        finiteFloat(enclosingLine.enclosingGraphics.enclosingEdge.enclosingGraph.reading, key, value, v))
      *slot = v;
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
  if (key == "graph" || key == "node" || key == "edge")
    reading.sawGraph = true;
  return true;
}

bool GMLGraphBuilder::close() {
  for (PendingEdge &p : pending) {
    const node source = find(p.source), target = find(p.target);
    const bool sourceFound = reading.graph->hasNode(source), targetFound = reading.graph->hasNode(target);
    if (!sourceFound || !targetFound) {
      reading.edgeLeftOut(p.source.text(), p.target.text(), sourceFound, targetFound, p.endsPlace);
      if (!p.firstIntPlace.empty())
        reading.edgeAttributeError(p.firstIntKey, p.firstIntPlace);
      continue;
    }
    const edge e = reading.graph->addEdge(source, target);
    if (p.labelGiven && reading.label != nullptr)
      reading.label->setEdgeValue(e, p.label);
    if (p.bendsGiven)
      setBends(e, std::move(p.bends));
  }
  pending.clear();
  return true;
}

bool GMLNodeBuilder::addStruct(const std::string &key, GMLBuilder *&newBuilder) {
  GMLReading &r = enclosingGraph.reading;
  if (key == "id")
    return r.refuse("node id given as a list, not a whole number");
  if (!hasId) {
    r.nodeAttributeError(key);
    newBuilder = new GMLTrue();
  } else if (key == "graphics") {
    newBuilder = new GMLNodeGraphicsBuilder(*this);
  } else {
    r.lose(Loss::NotRead, "node list " + shownGMLText(key) + r.where(), "");
    newBuilder = new GMLTrue();
  }
  return true;
}

bool GMLEdgeBuilder::addStruct(const std::string &key, GMLBuilder *&newBuilder) {
  if (isEnd(key))
    return enclosingGraph.reading.refuse("edge " + key + " given as a list, not a whole number");
  if (!endsGiven) {
    enclosingGraph.reading.edgeAttributeError(key);
    newBuilder = new GMLTrue();
  } else if (key == "graphics") {
    newBuilder = new GMLEdgeGraphicsBuilder(*this);
  } else {
    notRead(key);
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
  ImportUndo undo(graph);
  GMLParser<true> parser(input, log);
  std::string failure;
  {
    GMLReading reading(graph, &parser, log);
    try {
      auto made = std::make_unique<GMLGraphBuilder>(reading);
      GMLGraphBuilder *root = made.get();
      parser.builderStack.push_back(std::move(made));
      // The top level is a graph list that the end of the document closes.
      if (parser.parse() && !input.bad())
        root->close();
    } catch (const std::bad_alloc &) {
      failure = "out of memory" + parser.where();
    }
    if (failure.empty())
      failure = reading.refusal;
    // Builders of lists left open are deleted unclosed, the top first.
    while (!parser.builderStack.empty())
      parser.builderStack.pop_back();
    if (failure.empty() && input.bad())
      failure = "read failed" + parser.where();
    // Text that never opened a graph is told so, rather than where it ended.
    if (failure.empty() && !reading.sawGraph && (parser.failure.empty() || parser.endedEarly))
      failure = "not GML: no \"graph\", \"node\" or \"edge\" list up to the end of the file" + parser.where();
    if (failure.empty())
      failure = parser.failure;
    if (failure.empty()) {
      if (parser.unbalancedCloses > 0)
        reading.lost(Loss::UnbalancedClose, parser.unbalancedCloses, parser.firstUnbalancedClose);
      error = reading.lossReport();
    }
  }
  if (failure.empty())
    return true;
  undo.undo(); // nothing of a failed reading stays
  error = failure;
  return false;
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
    std::string error;
    if (!readGMLGraph(file, graph, std::cerr, error))
      return failImport(pluginProgress, path + ": " + error);
    // What was left out or ignored is told to the caller beside the graph read, a line per kind.
    std::string warnings;
    for (size_t at = 0; at < error.size();) {
      const size_t end = std::min(error.find('\n', at), error.size());
      warnings += (warnings.empty() ? "" : "\n") + path + ": " + error.substr(at, end - at);
      at = end + 1;
    }
    if (!warnings.empty())
      pluginProgress->setError(warnings);
    return true;
  }
};

IMPORTPLUGINOFGROUP(GMLImport, "GML", "", "04/07/2001", "0", "1", "0", "File")
