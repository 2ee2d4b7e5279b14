// saveGraph: the writer of the graph file (format: GraphFileFormat.h).
#include <ombrix/GraphFile.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <ombrix/BooleanProperty.h>
#include <ombrix/ColorProperty.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/GraphTools.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

#include "GraphFileFormat.h"

namespace obx {

namespace {

/// Buffered text into a gzip stream; the first failure sticks.
class Out {
public:
  // Reserves room for a full chunk plus one more piece, so the append that crosses CHUNK usually
  // does not regrow the buffer before it is flushed.
  explicit Out(gzFile f) : file(f) { buf.reserve(CHUNK + 4096); }
  // Only text and endLine check the size. Calls to ch, blank, number, name and value can push the
  // buffer past CHUNK until the next of those two runs.
  void text(std::string_view s) {
    buf.append(s.data(), s.size());
    maybeFlush();
  }
  void ch(char c) { buf += c; }
  void blank() { buf += ' '; }
  void endLine() {
    buf += '\n';
    maybeFlush();
  }
  // With no format given, to_chars writes the shortest text that reads back to the same value, for
  // floating types too, so doubles and floats round-trip exactly.
  template <class T> void number(T v) {
    char tmp[64];
    auto res = std::to_chars(tmp, tmp + sizeof(tmp), v);
    buf.append(tmp, res.ptr);
  }
  // Both append through graphfile::escape and differ only in its last argument.
  void name(std::string_view s) { graphfile::escape(buf, s, true); }
  void value(std::string_view s) { graphfile::escape(buf, s, false); }
  // Once a write has failed, later buffers are cleared without being written, and every later
  // flush returns false. gzwrite reports the bytes it took, and a short count counts as failure.
  // The buffer is cleared in every case.
  bool flush() {
    if (!failed && !buf.empty()) {
      if (gzwrite(file, buf.data(), static_cast<unsigned>(buf.size())) != static_cast<int>(buf.size()))
        failed = true;
    }
    buf.clear();
    return !failed;
  }
  bool ok() const { return !failed; }

private:
  // One mebibyte: the buffer size at which text and endLine hand the data to zlib.
  static constexpr size_t CHUNK = 1 << 20;
  void maybeFlush() {
    if (buf.size() >= CHUNK)
      flush();
  }
  gzFile file;
  std::string buf;
  bool failed = false;
};

/// Lines of runs of consecutive ids, in the given order.
template <class Element> void writeRuns(Out &out, const std::vector<Element> &elements) {
  for (size_t i = 0; i < elements.size();) {
    size_t j = i;
    while (j + 1 < elements.size() && elements[j + 1].id == elements[j].id + 1)
      ++j;
    out.number(elements[i].id);
    if (j > i) {
      out.blank();
      out.number(elements[j].id);
    }
    out.endLine();
    i = j + 1;
  }
}

// Value encoders.
void put(Out &out, double v) { out.number(v); }
// writeProperty's generic lambda picks one of these overloads from the property's value type.
void put(Out &out, int v) { out.number(v); }
// Booleans are written as the digits 1 and 0.
void put(Out &out, bool v) { out.ch(v ? '1' : '0'); }
void put(Out &out, const std::string &v) { out.value(v); }
void putVec3(Out &out, const Vector<float, 3> &v) {
  out.number(v[0]);
  out.blank();
  out.number(v[1]);
  out.blank();
  out.number(v[2]);
}
void put(Out &out, const Size &v) { putVec3(out, v); }
void put(Out &out, const Coord &v) { putVec3(out, v); }
// Writes the four channels separated by blanks, each cast to unsigned so it prints as a number.
void put(Out &out, const Color &v) {
  for (unsigned i = 0; i < 4; ++i) {
    if (i)
      out.blank();
    out.number(static_cast<unsigned>(v[i]));
  }
}
// Writes the bend count first, then three numbers per bend. For example, two bends give "2 x y z x
// y z".
void put(Out &out, const std::vector<Coord> &v) {
  out.number(v.size());
  for (const Coord &c : v) {
    out.blank();
    putVec3(out, c);
  }
}

// Writes one graph and its descendants. write must run first, because it fills tree and inTree,
// which every other member reads.
class Writer {
public:
  Writer(Graph *top, Out &out) : top(top), out(out) {}
  void write();

private:
  void writeStructure();
  void writeAttributes(const Graph *g);
  void writeProperty(const Graph *g, const std::string &name, PropertyInterface *prop);
  template <class Prop, class Encode>
  void writeValues(const Graph *g, const std::string &name, Prop *prop, Encode encode);
  // The written graph is always numbered 0 in the file, whatever its own id. Its descendants keep
  // their ids.
  unsigned fileId(const Graph *g) const { return g == top ? 0 : g->getId(); }

  Graph *top;
  Out &out;
  std::vector<Graph *> tree;           // top then its descendants, parents first, in tree order
  // Maps each written graph to its file id. Graph-valued properties are encoded through this map.
  std::unordered_map<const Graph *, unsigned> inTree;
};

// Writes sections in a fixed order: header line, structure, each graph's attributes, each graph's
// properties, then "end".
void Writer::write() {
  tree = graphfile::treeInFileOrder(top);
  for (Graph *g : tree)
    inTree[g] = fileId(g);
  out.text(graphfile::MAGIC);
  out.blank();
  out.number(graphfile::VERSION);
  out.endLine();
  writeStructure();
  for (Graph *g : tree)
    writeAttributes(g);
  // The written root carries every property it sees; sub-graphs their own.
  for (Graph *g : tree) {
    // For the written root, getProperties also includes properties inherited from graphs above it,
    // so its file is complete on its own.
    OwnedIterator<std::string> it(g == top ? g->getProperties() : g->getLocalProperties());
    std::vector<std::string> names;
    while (it->hasNext())
      names.push_back(it->next());
    for (const std::string &name : names)
      writeProperty(g, name, g->getProperty(name));
  }
  out.text("end");
  out.endLine();
}

// Writes the top graph's nodes and edges, the next free ids, the non-default edge orders and each
// sub-graph's membership.
void Writer::writeStructure() {
  // The written root lists its elements by ascending id, as a root holds them.
  std::vector<node> nodes = nodesOf(top);
  std::vector<edge> edges = edgesOf(top);
  std::sort(nodes.begin(), nodes.end());
  std::sort(edges.begin(), edges.end());
  out.text("nodes ");
  out.number(nodes.size());
  out.endLine();
  writeRuns(out, nodes);
  out.text("edges ");
  out.number(edges.size());
  out.endLine();
  // An edge's id is implied by its position. An "@id" prefix appears only where the ids skip. For
  // example, edges 0, 1, 4 are written as "s t", "s t", "@4 s t".
  unsigned expected = 0;
  for (edge e : edges) {
    if (e.id != expected) {
      out.ch('@');
      out.number(e.id);
      out.blank();
    }
    out.number(top->getEdgeSource(e).id);
    out.blank();
    out.number(top->getEdgeTarget(e).id);
    out.endLine();
    expected = e.id + 1;
  }
  // Starts at 1 and ends above every file id in the tree, 0 included.
  unsigned nextGraph = 1;
  for (Graph *g : tree)
    nextGraph = std::max(nextGraph, fileId(g) + 1);
  out.text("nextids ");
  // One past the greatest node and edge ids, or 0 when there are none.
  out.number(nodes.empty() ? 0u : nodes.back().id + 1);
  out.blank();
  out.number(edges.empty() ? 0u : edges.back().id + 1);
  out.blank();
  out.number(nextGraph);
  out.endLine();

  // Edge orders that ascending ids would not give back (a loop is listed once).
  std::vector<std::pair<node, std::vector<edge>>> orders;
  // Only nodes whose order from edgeOrder is not ascending by id are listed. The others get back
  // their order from the ids alone.
  for (node n : nodes) {
    std::vector<edge> order;
    graphfile::edgeOrder(top, n, order);
    if (!std::is_sorted(order.begin(), order.end()))
      orders.emplace_back(n, std::move(order));
  }
  out.text("edgeorders ");
  out.number(orders.size());
  out.endLine();
  for (auto &o : orders) {
    out.number(o.first.id);
    for (edge e : o.second) {
      out.blank();
      out.number(e.id);
    }
    out.endLine();
  }

  out.text("graphs ");
  // tree[0] is the top graph, so it is not counted among the sub-graphs.
  out.number(tree.size() - 1);
  out.endLine();
  for (size_t i = 1; i < tree.size(); ++i) {
    Graph *g = tree[i];
    std::vector<node> gn = nodesOf(g);
    std::vector<edge> ge = edgesOf(g);
    out.text("graph ");
    out.number(fileId(g));
    out.blank();
    // A direct child of the top graph gets parent 0, through fileId.
    out.number(fileId(g->getParentGraph()));
    out.blank();
    out.number(gn.size());
    out.blank();
    out.number(ge.size());
    out.endLine();
    writeRuns(out, gn);
    writeRuns(out, ge);
  }
}

// Collects the entries first, because the count line must come before them. Attributes of unknown
// types are dropped. A graph with no writable attribute writes no section at all.
void Writer::writeAttributes(const Graph *g) {
  struct Entry {
    const char *type;
    std::string name, value;
  };
  std::vector<Entry> entries;
  OwnedIterator<std::pair<std::string, DataType *>> it(g->getAttributeSet().getValues());
  while (it->hasNext()) {
    std::pair<std::string, DataType *> p = it->next();
    const DataType *dt = p.second;
    const std::string &tag = dt->typeName;
    Entry e{nullptr, p.first, std::string()};
    if (tag == TypeTag<std::string>::name()) {
      e.type = "string";
      e.value = *static_cast<const std::string *>(dt->value);
    } else if (tag == TypeTag<int>::name()) {
      e.type = "int";
      e.value = std::to_string(*static_cast<const int *>(dt->value));
    } else if (tag == TypeTag<unsigned int>::name()) {
      e.type = "uint";
      e.value = std::to_string(*static_cast<const unsigned int *>(dt->value));
    } else if (tag == TypeTag<bool>::name()) {
      e.type = "bool";
      e.value = *static_cast<const bool *>(dt->value) ? "1" : "0";
    } else if (tag == TypeTag<double>::name()) {
      e.type = "double";
      // Doubles go through DoubleType::toString, while floats use to_chars directly.
      e.value = DoubleType::toString(*static_cast<const double *>(dt->value));
    } else if (tag == TypeTag<float>::name()) {
      e.type = "float";
      char tmp[64];
      auto res = std::to_chars(tmp, tmp + sizeof(tmp), *static_cast<const float *>(dt->value));
      e.value.assign(tmp, res.ptr);
    } else if (tag == TypeTag<Color>::name()) {
      e.type = "color";
      e.value = ColorType::toString(*static_cast<const Color *>(dt->value));
    } else if (tag == TypeTag<Coord>::name()) {
      e.type = "coord";
      e.value = PointType::toString(*static_cast<const Coord *>(dt->value));
    } else if (tag == TypeTag<Size>::name()) {
      e.type = "size";
      e.value = SizeType::toString(*static_cast<const Size *>(dt->value));
    } else {
      continue; // a type this format cannot hold
    }
    entries.push_back(std::move(e));
  }
  if (entries.empty())
    return;
  out.text("attributes ");
  out.number(fileId(g));
  out.blank();
  out.number(entries.size());
  out.endLine();
  for (const Entry &e : entries) {
    out.text(e.type);
    out.blank();
    out.name(e.name);
    out.blank();
    out.value(e.value);
    out.endLine();
  }
}

// Writes the header and both defaults, then the nodes and edges whose value differs from the
// default under ==. Each list is gathered in a first pass, so its count can be written before its
// entries.
template <class Prop, class Encode>
void Writer::writeValues(const Graph *g, const std::string &name, Prop *prop, Encode encode) {
  out.text("property ");
  out.number(fileId(g));
  out.blank();
  out.text(prop->getTypename());
  out.blank();
  out.name(name);
  out.endLine();
  // The defaults are copied once, so each comparison does not fetch them again.
  const auto nodeDefault = prop->getNodeDefaultValue();
  const auto edgeDefault = prop->getEdgeDefaultValue();
  out.text("nodedefault ");
  encode(nodeDefault);
  out.endLine();
  out.text("edgedefault ");
  encode(edgeDefault);
  out.endLine();
  std::vector<node> nodes;
  OwnedIterator<node> itN(g->getAllNodes());
  while (itN->hasNext()) {
    node n = itN->next();
    if (!(prop->getNodeValue(n) == nodeDefault))
      nodes.push_back(n);
  }
  out.text("nodevalues ");
  out.number(nodes.size());
  out.endLine();
  for (node n : nodes) {
    out.number(n.id);
    out.blank();
    encode(prop->getNodeValue(n));
    out.endLine();
  }
  std::vector<edge> edges;
  OwnedIterator<edge> itE(g->getAllEdges());
  while (itE->hasNext()) {
    edge e = itE->next();
    if (!(prop->getEdgeValue(e) == edgeDefault))
      edges.push_back(e);
  }
  out.text("edgevalues ");
  out.number(edges.size());
  out.endLine();
  for (edge e : edges) {
    out.number(e.id);
    out.blank();
    encode(prop->getEdgeValue(e));
    out.endLine();
  }
}

// Picks the value encoder by trying each concrete property type in turn. A property that matches
// none of them is not written at all, header included.
void Writer::writeProperty(const Graph *g, const std::string &name, PropertyInterface *prop) {
  auto plain = [this](const auto &v) { put(out, v); };
  if (auto *p = dynamic_cast<DoubleProperty *>(prop))
    writeValues(g, name, p, plain);
  else if (auto *p = dynamic_cast<IntegerProperty *>(prop))
    writeValues(g, name, p, plain);
  else if (auto *p = dynamic_cast<BooleanProperty *>(prop))
    writeValues(g, name, p, plain);
  else if (auto *p = dynamic_cast<SizeProperty *>(prop))
    writeValues(g, name, p, plain);
  else if (auto *p = dynamic_cast<ColorProperty *>(prop))
    writeValues(g, name, p, plain);
  else if (auto *p = dynamic_cast<StringProperty *>(prop))
    writeValues(g, name, p, plain);
  else if (auto *p = dynamic_cast<LayoutProperty *>(prop)) {
    // Nodes hold a Coord, edges a bend list: both go through the overloads.
    writeValues(g, name, p, plain);
  } else if (auto *p = dynamic_cast<GraphProperty *>(prop)) {
    // A null graph, or one outside the written tree, is written as "-". Any other graph is written
    // as its file id.
    writeValues(g, name, p, [this](Graph *const &v) {
      auto it = v ? inTree.find(v) : inTree.end();
      if (it == inTree.end())
        out.ch('-');
      else
        out.number(it->second);
    });
  }
}

// Reads errno at the moment of the call, so it must run before any other call can change errno.
std::string systemError(const std::string &what, const std::string &path) {
  return what + " \"" + path + "\": " + std::strerror(errno);
}

} // namespace

// Writes to a temporary file beside path and renames it over path only after everything succeeded.
// On failure the temporary file is removed, path is left as it was, and errorMsg, if given,
// receives the reason.
bool saveGraph(Graph *graph, const std::string &path, std::string *errorMsg, SaveMode mode) {
  auto fail = [&](const std::string &msg) {
    if (errorMsg)
      *errorMsg = msg;
    return false;
  };
  if (graph == nullptr)
    return fail("no graph to save");
  if (path.empty())
    return fail("no file name given");
  // mkstemp replaces the six X characters in place, which is why tmp is passed as a writable
  // buffer.
  std::string tmp = path + ".XXXXXX";
  int fd = mkstemp(&tmp[0]);
  if (fd < 0)
    return fail(systemError("cannot create a temporary file beside", path));
  // mkstemp makes the file private; give it the mode a new file (or the old one) would have.
  struct stat old;
  mode_t permissions;
  // Keeps an existing file's permission bits. Otherwise it applies the umask to 0666, which it
  // reads by setting the umask and restoring it. For example, umask 022 gives 0644.
  if (stat(path.c_str(), &old) == 0) {
    permissions = old.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    permissions = 0666 & ~mask;
  }
  fchmod(fd, permissions);
  const bool kept = mode == SaveMode::Kept;
  // In Kept mode the descriptor is duplicated, because gzclose closes fd and the data still has to
  // be fsynced afterwards.
  int syncFd = kept ? dup(fd) : -1;
  // Level 1: most of the size gain of gzip at a fraction of the time of the default level.
  gzFile file = gzdopen(fd, kept ? "wb1" : "wb0");
  if (file == nullptr) {
    close(fd);
    if (syncFd >= 0)
      close(syncFd);
    unlink(tmp.c_str());
    return fail("cannot start compressing \"" + path + "\"");
  }
  bool written;
  {
    Out out(file);
    Writer(graph, out).write();
    written = out.flush();
  }
  int closed = gzclose(file);
  // errno is saved before fsync and close can overwrite the cause of a failed close.
  int savedErrno = errno;
  // Only Kept mode syncs. A failed dup counts as a failed sync.
  bool synced = !kept || (syncFd >= 0 && fsync(syncFd) == 0);
  if (syncFd >= 0)
    close(syncFd);
  if (!written || closed != Z_OK || !synced) {
    unlink(tmp.c_str());
    // Falls back to EIO when no errno was recorded, so the message still carries a reason.
    errno = savedErrno != 0 ? savedErrno : EIO;
    return fail(systemError("cannot write", path));
  }
  // rename replaces path in one step. The message is built before unlink runs, because unlink may
  // change errno.
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string msg = systemError("cannot replace", path);
    unlink(tmp.c_str());
    return fail(msg);
  }
  return true;
}

} // namespace obx
