#ifndef OBX_TESTS_SBML_SBMLTESTTOOLS_H
#define OBX_TESTS_SBML_SBMLTESTTOOLS_H
// Shared by the SBML reader's tests and its fuzz target: running the reader on a file or a text,
// and the invariants every import must keep, whatever it was given.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include <libxml/parser.h>

#include <ombrix/ombrix.h>
#include <ombrix/ReactionMap.h>

namespace sbmltest {

inline void ignoreLibxmlMessage(void *, const char *, ...) {}

/// libxml2's own parser messages are libxml2's, not under test: keeps them off the stream the
/// tests read.
inline void silenceLibxml() {
  xmlInitParser();
  xmlSetGenericErrorFunc(nullptr, ignoreLibxmlMessage);
}

/// The bytes of a file, as they are.
inline std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// What one import left behind.
struct ImportResult {
  bool ok = false;
  std::string error;
  std::unique_ptr<obx::Graph> graph;
  obx::DataSet data;
};

/// Runs "SBMLImport" on a file into a graph of the test's own, so that a failed import can be
/// inspected too.
inline ImportResult importFile(const std::string &path) {
  ImportResult result;
  result.graph.reset(obx::newGraph());
  result.data.set("filename", path);
  result.ok = obx::importGraph("SBMLImport", result.data, nullptr, result.graph.get(), &result.error) != nullptr;
  return result;
}

/// Whether an error text is the reader's parse failure: "failed to parse at line N: " followed by
/// libxml2's reason.
inline bool isParseFailure(const std::string &error) {
  const std::string lead = "failed to parse at line ";
  if (error.rfind(lead, 0) != 0)
    return false;
  size_t at = lead.size();
  while (at < error.size() && error[at] >= '0' && error[at] <= '9')
    ++at;
  return at > lead.size() && error.compare(at, 2, ": ") == 0 && error.size() > at + 2;
}

/// The captured standard error stream less the core library's debug trace of plug-in look-ups.
inline std::string withoutTrace(const std::string &err) {
  std::string out;
  std::istringstream in(err);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("TemplateFactory::", 0) != 0)
      out += line + "\n";
  return out;
}

/// A file of this process that goes away with the object.
class TempFile {
public:
  explicit TempFile(const std::string &content, const std::string &suffix = ".xml") {
    static unsigned int counter = 0;
    path = "/tmp/dravon_sbml_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + suffix;
    std::ofstream out(path, std::ios::binary);
    out << content;
  }
  ~TempFile() { std::remove(path.c_str()); }
  TempFile(const TempFile &) = delete;
  TempFile &operator=(const TempFile &) = delete;
  std::string path;
};

inline ImportResult importText(const std::string &content) {
  TempFile file(content);
  return importFile(file.path);
}

/// Checks what every import must leave, failed or not: every edge joins two nodes of the graph,
/// every sub-graph holds only elements of the graph, the reaction maps hold only reaction nodes
/// and species of the graph, and each map entry matches the edges. Answers the first breach, or
/// an empty text.
inline std::string checkInvariants(const ImportResult &result) {
  obx::Graph *g = result.graph.get();
  obx::edge e;
  forEach(e, g->getAllEdges()) {
    if (!g->hasNode(g->getEdgeSource(e)) || !g->hasNode(g->getEdgeTarget(e)))
      return "edge " + std::to_string(e.id) + " has an end outside the graph";
  }
  obx::Graph *sub;
  forEach(sub, g->getDirectSubGraphs()) {
    obx::node n;
    forEach(n, sub->getAllNodes()) {
      if (!g->hasNode(n))
        return "sub-graph node outside the graph";
    }
    forEach(e, sub->getAllEdges()) {
      if (!g->hasEdge(e) || !sub->hasNode(g->getEdgeSource(e)) || !sub->hasNode(g->getEdgeTarget(e)))
        return "sub-graph edge outside the graph or its sub-graph";
    }
  }
  if (!g->hasProperty("reaction"))
    return "no \"reaction\" property";
  obx::IntegerProperty *reaction = g->getProperty<obx::IntegerProperty>("reaction");
  for (const char *key : {"list_of_reactants", "list_of_products"}) {
    obx::ReactionMap map;
    if (!result.data.get(key, map))
      return std::string("no ") + key + " in the parameter set";
    const bool reactants = key[8] == 'r';
    for (const auto &entry : map) {
      if (!g->hasNode(entry.first) || reaction->getNodeValue(entry.first) != 1)
        return std::string(key) + " has a key that is no reaction node";
      if (entry.second.empty())
        return std::string(key) + " has an empty set";
      for (obx::node s : entry.second) {
        if (!g->hasNode(s))
          return std::string(key) + " holds a node outside the graph";
        const bool joined = reactants ? g->findEdge(s, entry.first).isValid() : g->findEdge(entry.first, s).isValid();
        if (!joined)
          return std::string(key) + " holds a node without its edge";
      }
    }
  }
  if (!result.ok && result.error.empty())
    return "failed without a message";
  return std::string();
}

} // namespace sbmltest

#endif
