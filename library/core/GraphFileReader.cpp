// loadGraph: the reader of the graph file (format: GraphFileFormat.h). Every count and id of the
// file is checked before it is used; the graph is built apart and handed out only when the whole
// file has been read. Running out of memory (a well-formed run larger than memory allows) is a
// failure like any other: the graph's storage throws std::bad_alloc in every build, caught here.
#include <ombrix/GraphFile.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ombrix/BooleanProperty.h>
#include <ombrix/ColorProperty.h>
#include <ombrix/CompressedFile.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/FileKind.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/NumberScanner.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

#include "GraphFileFormat.h"
#include "GraphImpl.h"

namespace obx {

namespace {

/// Lines of a gzip (or plain) file, without their end of line.
class LineReader {
public:
  // Keeps a reference to in, so the input must outlive the reader; the one buffer of BUFFER bytes
  // (1,048,576) is reused by every refill.
  explicit LineReader(CompressedInput &in) : input(in), buf(new char[BUFFER]) {}
  // Counts the lines handed out so far, so right after next() it is the 1-based number of the line
  // just returned.
  unsigned long lineNumber() const { return line; }
  /// False at the end of the file or on an error (then error() is not empty). The line stays
  /// valid until the next call.
  bool next(std::string_view &out) {
    // Scans the unread bytes buf[start, end) for '\n'; a line found whole in the buffer is
    // returned in place with no copy, a line cut by the buffer's end is gathered in pending across
    // refills.
    for (;;) {
      if (start < end) {
        const char *from = buf.get() + start;
        const char *nl = static_cast<const char *>(std::memchr(from, '\n', end - start));
        if (nl != nullptr) {
          size_t len = nl - from;
          // The view points into buf, which the next refill overwrites: hence the line is valid
          // only until the next call.
          if (pending.empty()) {
            out = std::string_view(from, len);
          } else {
            // Checked before appending, so memory for one line stays bounded by MAX_LINE (64 << 20
            // bytes) plus one buffer.
            if (pending.size() + len > graphfile::MAX_LINE)
              return tooLong();
            pending.append(from, len);
            // Swapping moves the gathered line into current, where out can point while pending is
            // emptied and reused for the next cut line.
            current.swap(pending);
            pending.clear();
            out = current;
          }
          // Only '\n' ends a line: a '\r' before it stays in the returned text.
          start += len + 1;
          ++line;
          return true;
        }
        // No '\n' in the rest of the buffer: the whole rest joins pending and the buffer is
        // refilled from offset 0.
        if (pending.size() + (end - start) > graphfile::MAX_LINE)
          return tooLong();
        pending.append(from, end - start);
        start = end = 0;
      }
      // refill fails both at the end and on an error; at a clean end a non-empty pending is the
      // file's last line, while a file ending in '\n' leaves pending empty and next returns false.
      if (!refill()) {
        if (!err.empty() || pending.empty())
          return false;
        current.swap(pending); // a last line without end of line
        pending.clear();
        out = current;
        ++line;
        return true;
      }
    }
  }
  const std::string &error() const { return err; }

private:
  // Any read of zero or fewer bytes ends the stream; err takes input.error(), which next treats as
  // a plain end of file when it is empty.
  bool refill() {
    int n = input.read(buf.get(), BUFFER);
    if (n > 0) {
      start = 0;
      end = static_cast<size_t>(n);
      return true;
    }
    err = input.error();
    return false;
  }
  // Setting err makes next return false with error() non-empty, so callers report it instead of an
  // early end.
  bool tooLong() {
    err = "a line is longer than the format allows";
    return false;
  }
  CompressedInput &input;
  /// Left uninitialised: a small file touches only the pages it fills.
  static constexpr unsigned BUFFER = 1u << 20;
  std::unique_ptr<char[]> buf;
  // buf[start, end) holds the bytes not yet handed out; start == end means the buffer must be
  // refilled.
  size_t start = 0, end = 0;
  // pending gathers a line cut by the buffer's end; current holds the last such line while the
  // caller reads it.
  std::string pending, current;
  unsigned long line = 0;
  std::string err;
};

/// Blank-separated fields of one line.
struct Fields {
  std::string_view rest;
  /// A blank stands before rest: one more field, perhaps empty, is there to read.
  bool fieldLeft;
  // An empty line has no field, but "a " has two: "a" and an empty one.
  explicit Fields(std::string_view s) : rest(s), fieldLeft(!s.empty()) {}
  /// The next field; false when there is none or it is empty.
  bool next(std::string_view &tok) { return nextName(tok) && !tok.empty(); }
  /// The next field, which may be empty: builds older than the "\e" escape wrote an empty name
  /// as nothing between its blanks, or nothing after the last one.
  bool nextName(std::string_view &tok) {
    // Trace of "a  b": "a", then "" (nothing between the two blanks), then "b", after which
    // fieldLeft is false.
    if (!fieldLeft)
      return false;
    size_t sp = rest.find(' ');
    tok = rest.substr(0, sp);
    fieldLeft = sp != std::string_view::npos;
    rest = fieldLeft ? rest.substr(sp + 1) : std::string_view();
    return true;
  }
  // Looks at rest only, so a line ending in one blank counts as done even though an empty field is
  // left.
  bool done() const { return rest.empty(); }
};

bool toUnsigned(std::string_view tok, unsigned &v) {
  // Requires a leading digit, so "+5", "-1" and " 5" fail here whatever scanUnsigned would accept.
  if (tok.empty() || tok.front() < '0' || tok.front() > '9')
    return false;
  return scanUnsigned(tok, v);
}

/// A float or double as the writer formats it; "inf" and "nan" are values here.
template <class T> bool toReal(std::string_view tok, T &v) {
  if (tok.empty() || tok.front() == '+')
    return false;
  auto res = std::from_chars(tok.data(), tok.data() + tok.size(), v);
  // The whole token must parse ("1.5x" fails); a value out of the type's range, such as "1e400"
  // for a double, makes from_chars report an error and fails too.
  return res.ec == std::errc() && res.ptr == tok.data() + tok.size();
}

// Reads the sections in their fixed file order; each step relies on state the earlier ones leave:
// root's nodes and edges, the last ids, nextGraphId and the map of file graph ids.
class Reader {
public:
  Reader(CompressedInput &input, const std::string &path) : lines(input), path(path) {}
  Graph *read(std::string &error);

private:
  bool fail(const std::string &msg, unsigned long line = 0) {
    if (message.empty())
      message = path + ": line " + std::to_string(line ? line : lines.lineNumber()) + ": " + msg;
    return false;
  }
  bool nextLine(std::string_view &line, const char *expected) {
    if (lines.next(line))
      return true;
    if (!lines.error().empty())
      return fail(lines.error());
    // An early end is reported at the line after the last one read, where the missing record would
    // stand.
    return fail(std::string("the file ends where ") + expected + " was expected", lines.lineNumber() + 1);
  }
  /// A line "<keyword> <unsigned>...": the numbers after the keyword.
  bool header(const char *keyword, unsigned *values, unsigned count) {
    // Exactly count numbers must follow: "graph 3 0 5 2" with count 4 gives {3, 0, 5, 2}, while a
    // fifth number or a missing one fails.
    std::string_view line, tok;
    if (!nextLine(line, keyword))
      return false;
    Fields f(line);
    if (!f.next(tok) || tok != keyword)
      return fail(std::string("\"") + keyword + "\" expected");
    for (unsigned i = 0; i < count; ++i)
      if (!f.next(tok) || !toUnsigned(tok, values[i]))
        return fail(std::string("bad number after \"") + keyword + "\"");
    if (!f.done())
      return fail("unexpected text at the end of the line");
    return true;
  }
  static bool idInRange(unsigned long long id, unsigned long long listed) {
    // With 10 elements listed, ids below 16 × 10 + 1,048,576 = 1,048,736 pass; the sum is taken in
    // unsigned long long so it cannot wrap.
    return id < graphfile::SPARSENESS * listed + graphfile::SLACK;
  }
  bool readVersion();
  bool readRootNodes();
  bool readRootEdges();
  bool readNextIds();
  bool readEdgeOrders();
  bool readSubGraphs();
  template <class Element> bool readRuns(unsigned count, Graph *parent, Graph *g);
  bool readSections();
  bool readAttributes(Fields &f);
  bool readProperty(Fields &f);
  template <class Prop, class Decode> bool readValues(Graph *g, Prop *prop, Decode decode);
  // Maps a file graph id to a graph already read; null for a non-number or an id not yet seen.
  Graph *graphOf(std::string_view tok) {
    unsigned id;
    if (!toUnsigned(tok, id))
      return nullptr;
    auto it = graphs.find(id);
    return it == graphs.end() ? nullptr : it->second;
  }

  LineReader lines;
  const std::string &path;
  std::string message;
  GraphImpl *root = nullptr;
  // Holds 0 for the root from the start, then each sub-graph as its "graph" line is read.
  std::unordered_map<unsigned, Graph *> graphs; // file id -> graph
  unsigned nodeCount = 0, edgeCount = 0;
  // Start at -1 so that the rising check accepts id 0 for the first node or edge.
  long long lastNode = -1, lastEdge = -1;
  // Stays 1 until "nextids" sets it; sub-graph ids must lie below it.
  unsigned nextGraphId = 1;
};

bool Reader::readVersion() {
  std::string_view line, tok;
  // Calls lines.next directly, not nextLine, so that an empty file gets its own message.
  if (!lines.next(line))
    return fail(lines.error().empty() ? "the file is empty" : lines.error());
  Fields f(line);
  unsigned version;
  if (!f.next(tok) || tok != graphfile::MAGIC)
    return fail("not a graph file");
  if (!f.next(tok) || !toUnsigned(tok, version) || version == 0 || !f.done())
    return fail("bad format version");
  if (version > graphfile::VERSION)
    return fail("written by a later version of the format (" + std::to_string(version) + ")");
  return true;
}

// Trace with "nodes 5", then "0 2" and "7 8": the first run restores 0, 1, 2 (nodeCount 3,
// lastNode 2); the second has b - a = 1 < 5 - 3, restores 7 and 8, and the loop ends with
// nodeCount 5.
bool Reader::readRootNodes() {
  unsigned count;
  if (!header("nodes", &count, 1))
    return false;
  while (nodeCount < count) {
    std::string_view line, tok;
    if (!nextLine(line, "a node"))
      return false;
    Fields f(line);
    unsigned a, b;
    if (!f.next(tok) || !toUnsigned(tok, a))
      return fail("bad node id");
    b = a;
    if (f.next(tok) && !toUnsigned(tok, b))
      return fail("bad node id");
    // The cast lets lastNode start at -1; each run must begin above the previous run's end.
    if (!f.done() || b < a || static_cast<long long>(a) <= lastNode)
      return fail("node ids must rise");
    // Unsigned arithmetic cannot wrap here, since b >= a and nodeCount < count.
    if (b - a >= count - nodeCount)
      return fail("more nodes than announced");
    // Counts this run as listed, so a dense run such as "0 999999" passes while a lone far id
    // fails.
    if (!idInRange(b, nodeCount + (b - a) + 1ull))
      return fail("node id " + std::to_string(b) + " runs too far ahead of the nodes listed");
    if (b >= GraphStorage::MAX_NODES)
      return fail("node id " + std::to_string(b) + " is beyond the " + std::to_string(GraphStorage::MAX_NODES) +
                  " nodes a graph can hold");
    root->reserveNodes(size_t(b) + 1); // the whole run at once: too large fails here, before building
    // A 64-bit counter, so "id <= b" ends even for the largest unsigned b.
    for (unsigned long long id = a; id <= b; ++id)
      if (!root->restoreNode(node(static_cast<unsigned>(id))))
        return fail("node id " + std::to_string(id) + " cannot be given");
    nodeCount += b - a + 1;
    lastNode = b;
  }
  return true;
}

// An edge line without '@' takes the id after the last one: lines "0 1", "@5 1 2", "2 0" give ids
// 0, 5 and 6.
bool Reader::readRootEdges() {
  unsigned count;
  if (!header("edges", &count, 1))
    return false;
  for (; edgeCount < count; ++edgeCount) {
    std::string_view line, tok;
    if (!nextLine(line, "an edge"))
      return false;
    unsigned long long id = static_cast<unsigned long long>(lastEdge + 1);
    if (!line.empty() && line.front() == '@') {
      unsigned explicitId;
      Fields f(line.substr(1));
      if (!f.next(tok) || !toUnsigned(tok, explicitId) || static_cast<long long>(explicitId) <= lastEdge)
        return fail("edge ids must rise");
      id = explicitId;
      // What follows the explicit id is parsed again as "<source> <target>"; "@5" alone leaves
      // nothing and fails below.
      line = f.rest;
    }
    Fields f(line);
    unsigned s, t;
    if (!f.next(tok) || !toUnsigned(tok, s) || !f.next(tok) || !toUnsigned(tok, t) || !f.done())
      return fail("an edge is two node ids");
    if (!idInRange(id, edgeCount + 1ull))
      return fail("edge id " + std::to_string(id) + " runs too far ahead of the edges listed");
    // Nodes are all read before edges, so both ends must already be in the root.
    if (!root->hasNode(node(s)) || !root->hasNode(node(t)))
      return fail("an end of edge " + std::to_string(id) + " is not a node");
    if (!root->restoreEdge(edge(static_cast<unsigned>(id)), node(s), node(t)))
      return fail("edge id " + std::to_string(id) + " cannot be given");
    lastEdge = static_cast<long long>(id);
  }
  return true;
}

// The ids the saved graph would hand out next: slots up to them are taken by a node (edge) made
// and removed at once, so that new elements are numbered from there.
bool Reader::readNextIds() {
  // Example: lastNode 4 and lastEdge 2 with "nextids 9 6 4": edge 5 is restored as a loop on any
  // node and deleted, then spare node 8 is restored and deleted, so new nodes are numbered from 9
  // and new edges from 6.
  unsigned next[3];
  if (!header("nextids", next, 3))
    return false;
  // next[2] must not be 0, the root's id; the node and edge ids must lie above the listed ones and
  // within the sparseness bound.
  if (static_cast<long long>(next[0]) <= lastNode || !idInRange(next[0], nodeCount + 1ull) ||
      static_cast<long long>(next[1]) <= lastEdge || !idInRange(next[1], edgeCount + 1ull) || next[2] == 0)
    return fail("bad next ids");
  nextGraphId = next[2];
  node spare;
  // Only when edge ids skip past lastEdge + 1 is a placeholder edge needed; it is made as a loop
  // so one node serves as both ends.
  if (static_cast<long long>(next[1]) > lastEdge + 1) {
    node end = root->getAnyNode();
    if (!end.isValid()) {
      // A graph with no node needs the spare node for the loop, which needs a free slot above the
      // listed nodes.
      if (static_cast<long long>(next[0]) <= lastNode + 1)
        return fail("bad next ids");
      spare = node(next[0] - 1);
      root->restoreNode(spare);
      end = spare;
    }
    edge e(next[1] - 1);
    if (!root->restoreEdge(e, end, end))
      return fail("bad next ids");
    root->delEdge(e);
  }
  // The spare node may already exist from the edge step above, where it serves both purposes.
  if (static_cast<long long>(next[0]) > lastNode + 1 && !spare.isValid()) {
    spare = node(next[0] - 1);
    if (!root->restoreNode(spare))
      return fail("bad next ids");
  }
  // Deleted only after the loop edge on it is gone.
  if (spare.isValid())
    root->delNode(spare);
  return true;
}

bool Reader::readEdgeOrders() {
  unsigned count;
  if (!header("edgeorders", &count, 1))
    return false;
  // Each node has at most one order, so more lines than nodes fail before any is read.
  if (count > nodeCount)
    return fail("more edge orders than nodes");
  for (unsigned i = 0; i < count; ++i) {
    std::string_view line, tok;
    if (!nextLine(line, "an edge order"))
      return false;
    Fields f(line);
    unsigned id;
    if (!f.next(tok) || !toUnsigned(tok, id) || !root->hasNode(node(id)))
      return fail("an edge order names no node");
    node n(id);
    // One plain edge and one loop give 3, so the line holds at most 3 edge ids; the check comes
    // before push_back, so a long line fails before the vector grows past the degree.
    const unsigned listed = root->inOutDegree(n); // a loop counts twice
    std::vector<edge> order;
    while (f.next(tok)) {
      unsigned e;
      if (!toUnsigned(tok, e) || order.size() >= listed)
        return fail("bad edge order");
      order.push_back(edge(e));
    }
    if (!f.done())
      return fail("bad edge order");
    if (!root->restoreEdgeOrder(n, order))
      return fail("an edge order must list the node's edges once each (a loop once or twice)");
  }
  return true;
}

// Unlike the root's runs, ids need not rise: a sub-graph's runs follow its own order. Each id must
// be in the parent and not yet in g, and an edge needs both ends already in g, which is why node
// runs are read first.
template <class Element> bool Reader::readRuns(unsigned count, Graph *parent, Graph *g) {
  const bool nodes = std::is_same<Element, node>::value;
  unsigned done = 0;
  while (done < count) {
    std::string_view line, tok;
    if (!nextLine(line, nodes ? "nodes of a sub-graph" : "edges of a sub-graph"))
      return false;
    Fields f(line);
    unsigned a, b;
    if (!f.next(tok) || !toUnsigned(tok, a))
      return fail("bad id in a sub-graph");
    b = a;
    if (f.next(tok) && !toUnsigned(tok, b))
      return fail("bad id in a sub-graph");
    // A run longer than the ids still announced fails; b - a cannot wrap since b >= a.
    if (!f.done() || b < a || b - a >= count - done)
      return fail("bad run of ids in a sub-graph");
    for (unsigned long long id = a; id <= b; ++id) {
      Element x(static_cast<unsigned>(id));
      if constexpr (std::is_same<Element, node>::value) {
        if (!parent->hasNode(x) || g->hasNode(x))
          return fail("node " + std::to_string(id) + " cannot join the sub-graph");
        g->addExistingNode(x);
      } else {
        if (!parent->hasEdge(x) || g->hasEdge(x) || !g->hasNode(parent->getEdgeSource(x)) ||
            !g->hasNode(parent->getEdgeTarget(x)))
          return fail("edge " + std::to_string(id) + " cannot join the sub-graph");
        g->addExistingEdge(x);
      }
    }
    done += b - a + 1;
  }
  return true;
}

bool Reader::readSubGraphs() {
  unsigned count;
  if (!header("graphs", &count, 1))
    return false;
  for (unsigned i = 0; i < count; ++i) {
    unsigned v[4];
    if (!header("graph", v, 4))
      return false;
    // With "nextids … 4" only ids 1 to 3 are accepted, each once.
    if (v[0] == 0 || v[0] >= nextGraphId || graphs.count(v[0]))
      return fail("bad sub-graph id " + std::to_string(v[0]));
    // Parents come first in the file, so an unknown parent id fails here rather than being looked
    // up later.
    auto parentIt = graphs.find(v[1]);
    if (parentIt == graphs.end())
      return fail("the parent of a sub-graph must come before it");
    Graph *parent = parentIt->second;
    // Checked before the sub-graph is made, so the announced counts cannot exceed what the parent
    // can supply.
    if (v[2] > parent->nbNodes() || v[3] > parent->nbEdges())
      return fail("a sub-graph holds more than its parent");
    GraphImpl *g = static_cast<GraphImpl *>(parent->createSubGraph());
    g->restoreGraphId(v[0]);
    // Registered before its runs are read, so later "graph" lines can name it as their parent.
    graphs[v[0]] = g;
    if (!readRuns<node>(v[2], parent, g) || !readRuns<edge>(v[3], parent, g))
      return false;
  }
  // Set once all file ids are placed, so sub-graphs made later are numbered from the saved next
  // id.
  root->restoreNextGraphId(nextGraphId);
  return true;
}

bool Reader::readAttributes(Fields &f) {
  std::string_view tok;
  unsigned count;
  // "attributes <graph> <k>": the graph must already be known, so a sub-graph's attributes come
  // after its "graph" line.
  Graph *g = f.next(tok) ? graphOf(tok) : nullptr;
  if (g == nullptr || !f.next(tok) || !toUnsigned(tok, count) || !f.done())
    return fail("bad attributes line");
  for (unsigned i = 0; i < count; ++i) {
    std::string_view line, type, rawName;
    if (!nextLine(line, "an attribute"))
      return false;
    Fields a(line);
    std::string name, text;
    // The name is a field of its own (an empty field for older builds, "\e" otherwise), while the
    // value is the rest of the line, so it may hold blanks.
    if (!a.next(type) || !a.nextName(rawName) || !graphfile::unescape(rawName, name) || !graphfile::unescape(a.rest, text))
      return fail("bad attribute");
    DataSet &set = g->getAttributeSet();
    bool ok = true;
    if (type == "string") {
      set.set(name, text);
    } else if (type == "int") {
      int v;
      ok = scanInt(text, v);
      if (ok)
        set.set(name, v);
    } else if (type == "uint") {
      unsigned v;
      ok = toUnsigned(text, v);
      if (ok)
        set.set(name, v);
    } else if (type == "bool") {
      // Only "0" and "1" are accepted, as the writer formats a bool.
      ok = text == "0" || text == "1";
      if (ok)
        set.set(name, text == "1");
    } else if (type == "double") {
      double v;
      ok = toReal(text, v);
      if (ok)
        set.set(name, v);
    } else if (type == "float") {
      float v;
      ok = toReal(text, v);
      if (ok)
        set.set(name, v);
    } else if (type == "color") {
      Color v;
      ok = ColorType::fromString(v, text);
      if (ok)
        set.set(name, v);
    } else if (type == "coord") {
      Coord v;
      ok = PointType::fromString(v, text);
      if (ok)
        set.set(name, v);
    } else if (type == "size") {
      Size v;
      ok = SizeType::fromString(v, text);
      if (ok)
        set.set(name, v);
    } else {
      // An unknown type fails at once instead of being skipped.
      return fail("unknown attribute type");
    }
    if (!ok)
      return fail("bad value of attribute \"" + name + "\"");
  }
  return true;
}

// Value decoders: the whole value text into v, false when it is not a value of the kind.
bool decode(std::string_view s, double &v) { return toReal(s, v); }
// Rejects an empty text, a leading '+' and any blank, whatever scanInt would accept.
bool decode(std::string_view s, int &v) { return !s.empty() && s.front() != '+' && scanInt(s, v) && s.find(' ') == s.npos; }
bool decode(std::string_view s, bool &v) {
  if (s != "0" && s != "1")
    return false;
  v = s == "1";
  return true;
}
bool decode(std::string_view s, std::string &v) { return graphfile::unescape(s, v); }
// Reads three float components from the fields, with no check for what follows: callers check
// done() themselves, so Size and Coord share it.
bool decodeVec3(Fields &f, Vector<float, 3> &v) {
  std::string_view tok;
  for (unsigned i = 0; i < 3; ++i)
    if (!f.next(tok) || !toReal(tok, v[i]))
      return false;
  return true;
}
bool decode(std::string_view s, Size &v) {
  Fields f(s);
  return decodeVec3(f, v) && f.done();
}
bool decode(std::string_view s, Coord &v) {
  Fields f(s);
  return decodeVec3(f, v) && f.done();
}
// Four components from 0 to 255, e.g. "255 128 0 255"; 256 or a fifth number fails.
bool decode(std::string_view s, Color &v) {
  Fields f(s);
  std::string_view tok;
  for (unsigned i = 0; i < 4; ++i) {
    unsigned c;
    if (!f.next(tok) || !toUnsigned(tok, c) || c > 255)
      return false;
    v[i] = static_cast<unsigned char>(c);
  }
  return f.done();
}
// "2 0 0 0 1 1 0" is two bends; v is replaced only on success, so a failed decode leaves it
// unchanged.
bool decode(std::string_view s, std::vector<Coord> &v) {
  Fields f(s);
  std::string_view tok;
  unsigned count;
  if (!f.next(tok) || !toUnsigned(tok, count))
    return false;
  // A count of 4000000000 with no coordinates fails at the first missing component without
  // reserving for them.
  std::vector<Coord> bends; // grows with the coordinates actually present, not with count
  for (unsigned i = 0; i < count; ++i) {
    Coord c;
    if (!decodeVec3(f, c))
      return false;
    bends.push_back(c);
  }
  if (!f.done())
    return false;
  v.swap(bends);
  return true;
}

/// "<keyword> <value text>": the value text (empty when the line is the keyword alone).
bool keywordValue(std::string_view line, std::string_view keyword, std::string_view &value) {
  // "nodedefault 1.5" gives "1.5"; "nodedefaultx 1" fails below because no blank follows the
  // keyword.
  if (line.substr(0, keyword.size()) != keyword)
    return false;
  if (line.size() == keyword.size()) {
    value = std::string_view();
    return true;
  }
  if (line[keyword.size()] != ' ')
    return false;
  value = line.substr(keyword.size() + 1);
  return true;
}

// Deduces the value types from the default getters, so one template serves every property kind;
// the defaults come first, then the node values, then the edge values.
template <class Prop, class Decode> bool Reader::readValues(Graph *g, Prop *prop, Decode decodeValue) {
  typedef typename std::remove_cv<typename std::remove_reference<decltype(prop->getNodeDefaultValue())>::type>::type
      NodeValue;
  typedef typename std::remove_cv<typename std::remove_reference<decltype(prop->getEdgeDefaultValue())>::type>::type
      EdgeValue;
  std::string_view line, text;
  NodeValue nv{};
  EdgeValue ev{};
  if (!nextLine(line, "a node default") || !keywordValue(line, "nodedefault", text) || !decodeValue(text, nv))
    return fail("bad node default");
  // The default is set before the individual values, which then apply only to the listed elements.
  prop->setAllNodeValue(nv);
  if (!nextLine(line, "an edge default") || !keywordValue(line, "edgedefault", text) || !decodeValue(text, ev))
    return fail("bad edge default");
  prop->setAllEdgeValue(ev);
  for (int side = 0; side < 2; ++side) {
    unsigned count;
    if (!header(side == 0 ? "nodevalues" : "edgevalues", &count, 1))
      return false;
    for (unsigned i = 0; i < count; ++i) {
      if (!nextLine(line, "a value"))
        return false;
      // The first blank splits the id from its value, which may itself hold blanks; a line with no
      // blank fails, so an empty value needs the blank after its id.
      size_t sp = line.find(' ');
      unsigned id;
      if (sp == line.npos || !toUnsigned(line.substr(0, sp), id))
        return fail("bad value line");
      text = line.substr(sp + 1);
      if (side == 0) {
        // Ids are checked against g, the property's graph, not the root.
        if (!g->hasNode(node(id)) || !decodeValue(text, nv))
          return fail("bad value of node " + std::to_string(id));
        prop->setNodeValue(node(id), nv);
      } else {
        if (!g->hasEdge(edge(id)) || !decodeValue(text, ev))
          return fail("bad value of edge " + std::to_string(id));
        prop->setEdgeValue(edge(id), ev);
      }
    }
  }
  return true;
}

// "property <graph> <kind> <name>": the name is the last field, so it may hold escaped blanks and
// may be empty for older builds.
bool Reader::readProperty(Fields &f) {
  std::string_view tok, kind, rawName;
  std::string name;
  Graph *g = f.next(tok) ? graphOf(tok) : nullptr;
  if (g == nullptr || !f.next(kind) || !f.nextName(rawName) || !f.done() || !graphfile::unescape(rawName, name))
    return fail("bad property line");
  // A name given twice for the same graph fails instead of replacing the first property.
  if (g->hasLocalProperty(name))
    return fail("property \"" + name + "\" is given twice");
  // Generic, so each property picks the decode overload matching its value type.
  auto plain = [](std::string_view s, auto &v) { return decode(s, v); };
  auto make = [&](auto *prop) {
    g->registerLocalProperty(name, prop);
    return prop;
  };
  if (kind == "double")
    return readValues(g, make(new DoubleProperty(g)), plain);
  if (kind == "int")
    return readValues(g, make(new IntegerProperty(g)), plain);
  if (kind == "bool")
    return readValues(g, make(new BooleanProperty(g)), plain);
  if (kind == "size")
    return readValues(g, make(new SizeProperty(g)), plain);
  if (kind == "color")
    return readValues(g, make(new ColorProperty(g)), plain);
  if (kind == "string")
    return readValues(g, make(new StringProperty(g)), plain);
  if (kind == "layout")
    return readValues(g, make(new LayoutProperty(g)), plain);
  // "-" stands for no graph; any other value must be the id of a graph already read, and all
  // graphs are read before the sections.
  if (kind == "graph")
    return readValues(g, make(new GraphProperty(g)), [this](std::string_view s, Graph *&v) {
      if (s == "-") {
        v = nullptr;
        return true;
      }
      v = graphOf(s);
      return v != nullptr;
    });
  return fail("unknown property kind");
}

// Takes attribute and property records in any order until "end"; after "end" the file must be
// over, and even an empty line left after it fails.
bool Reader::readSections() {
  for (;;) {
    std::string_view line, tok;
    if (!nextLine(line, "\"end\""))
      return false;
    Fields f(line);
    if (!f.next(tok))
      return fail("empty line");
    if (tok == "end") {
      if (!f.done())
        return fail("unexpected text after \"end\"");
      if (lines.next(line))
        return fail("data after \"end\"");
      if (!lines.error().empty())
        return fail(lines.error());
      return true;
    }
    if (tok == "attributes") {
      if (!readAttributes(f))
        return false;
    } else if (tok == "property") {
      if (!readProperty(f))
        return false;
    } else {
      // Only the first 40 characters of an unknown record go into the message.
      return fail("unknown record \"" + std::string(tok.substr(0, 40)) + "\"");
    }
  }
}

/// Deletes a graph hierarchy without recursion, however deep.
void deleteHierarchy(Graph *root) {
  // Depth-first, each graph goes only once it has no children: for root → A → B, B is removed from
  // A, then A from root, then root is deleted; each iteration takes a fresh iterator, since the
  // previous child is gone.
  std::vector<Graph *> stack{root};
  while (!stack.empty()) {
    Graph *g = stack.back();
    OwnedIterator<Graph *> it(g->getDirectSubGraphs());
    if (!it->hasNext()) {
      stack.pop_back();
      if (g == root)
        delete root;
      else
        g->getParentGraph()->removeSubGraph(g);
      continue;
    }
    Graph *child = it->next();
    stack.push_back(child);
  }
}

Graph *Reader::read(std::string &error) {
  // The deleter frees the whole hierarchy on every failure path, including a thrown bad_alloc;
  // release hands the graph out only after the whole file has been read.
  std::unique_ptr<Graph, void (*)(Graph *)> made(newGraph(), deleteHierarchy);
  root = static_cast<GraphImpl *>(made.get());
  graphs[0] = root;
  bool ok;
  try {
    // The sections are read in the one order the format fixes, stopping at the first failure.
    ok = readVersion() && readRootNodes() && readRootEdges() && readNextIds() && readEdgeOrders() &&
         readSubGraphs() && readSections();
  } catch (const std::bad_alloc &) {
    // A count or run that memory cannot hold: what was built so far goes with `made`.
    ok = fail("not enough memory for what this line asks");
  }
  if (!ok) {
    error = message;
    return nullptr;
  }
  return made.release();
}

} // namespace

Graph *loadGraph(const std::string &path, std::string *errorMsg) {
  // Used only for failures before reading starts; reading errors carry the reader's own message,
  // with its path and line.
  auto refuse = [&](const std::string &reason) -> Graph * {
    if (errorMsg)
      *errorMsg = "cannot open \"" + path + "\": " + reason;
    return nullptr;
  };
  // Opened without waiting (a pipe would wait for a writer), then refused unless a regular file.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return refuse(std::strerror(errno));
  struct stat status;
  if (fstat(fd, &status) != 0) {
    // The text is taken before close, which may change errno.
    const std::string reason = std::strerror(errno);
    close(fd);
    return refuse(reason);
  }
  if (const char *kind = nonRegularFileKind(status.st_mode)) {
    close(fd);
    return refuse(kind);
  }
  // Restores blocking reads, now that the descriptor is known to be a regular file.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  CompressedInput input(fd, 1 << 17);
  if (!input.isOpen())
    return refuse("cannot start reading");
  std::string error;
  // The temporary Reader keeps a reference to path, which outlives it.
  Graph *g = Reader(input, path).read(error);
  // errorMsg may be null; the message is then dropped and only the null result tells of the
  // failure.
  if (g == nullptr && errorMsg)
    *errorMsg = error;
  return g;
}

} // namespace obx
