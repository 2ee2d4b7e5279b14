#ifndef OBX_PLUGINS_IMPORT_GENERATORTOOLS_H
#define OBX_PLUGINS_IMPORT_GENERATORTOOLS_H
// What the graph generators share: the help of their integer parameters, the limits of what a
// graph and the machine can hold, the checks that refuse a count before anything is made, the
// progress report of a 64-bit count, and the writing of a tree grown off the graph.
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/ImportModule.h>
#include <ombrix/PluginProgress.h>

namespace generators {

/// Node and edge identifiers a root graph can hand out (ids are never reused).
constexpr std::uint64_t MAX_NODES = 0x7FFFFFFFu;
constexpr std::uint64_t MAX_EDGES = 0xFFFFFFFEu;

/// Bytes a graph takes at the least for one node and for one edge (about 37 and 42 measured, with
/// the adjacency lists), and for one position of a layout property.
constexpr std::uint64_t NODE_BYTES = 32;
constexpr std::uint64_t EDGE_BYTES = 32;
constexpr std::uint64_t COORD_BYTES = 12;

constexpr obx::ParameterHelp intHelp(const char *sentence) { return obx::ParameterHelp("int", sentence); }

/// A parameter and its value as the refusals quote them: "name" = value.
inline std::string quoted(const std::string &name, long long value) {
  return "\"" + name + "\" = " + std::to_string(value);
}

/// Refuses a run: false, with a message naming what is at fault (quoted parameters) and why.
inline bool refuse(obx::ImportModule &module, const std::string &subject, const std::string &why) {
  if (module.pluginProgress != nullptr)
    module.pluginProgress->setError(subject + ": " + why);
  return false;
}

/// Refuses a count: false, with a message naming the parameter and the value.
inline bool refuse(obx::ImportModule &module, const std::string &name, long long value, const std::string &why) {
  return refuse(module, quoted(name, value), why);
}

/// A count read as a signed int must not be negative.
inline bool checkNotNegative(obx::ImportModule &module, const char *name, int value) {
  return value >= 0 || refuse(module, name, value, "a count cannot be negative");
}

/// A count read as an unsigned int must not exceed 2^31 - 1 (a negative number given as int).
inline bool checkSignedRange(obx::ImportModule &module, const char *name, unsigned int value) {
  return value <= static_cast<unsigned int>(INT_MAX) ||
         refuse(module, name, static_cast<long long>(static_cast<int>(value)), "a count cannot be negative");
}

/// The machine's memory in bytes; no bound when the system does not tell.
inline std::uint64_t physicalMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0)
    return UINT64_MAX;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

/// What a run will make: nodes and edges added to the graph, and the bytes of its own tables and
/// of the property values it writes.
struct Request {
  std::uint64_t nodes;
  std::uint64_t edges;
  long double bytes = 0;
};

/// Refuses, before anything is made, a request that the graph's ids or the machine's memory cannot
/// hold, naming the parameter at fault and its value.
inline bool checkFits(obx::ImportModule &module, const char *name, long long value, const Request &request) {
  const obx::Graph *graph = module.graph;
  if (request.nodes > MAX_NODES - graph->nbNodes())
    return refuse(module, name, value, "more nodes than a graph can hold");
  if (request.edges > MAX_EDGES - graph->nbEdges())
    return refuse(module, name, value, "more edges than a graph can hold");
  const long double bytes = static_cast<long double>(request.nodes) * NODE_BYTES +
                            static_cast<long double>(request.edges) * EDGE_BYTES + request.bytes;
  if (bytes > static_cast<long double>(physicalMemory()))
    return refuse(module, name, value, "more than the memory can hold");
  return true;
}

/// Reports step out of max through the int interface of the reporter, scaled when max is larger.
inline obx::ProgressState progress(obx::PluginProgress *reporter, std::uint64_t step, std::uint64_t max) {
  if (max > static_cast<std::uint64_t>(INT_MAX)) {
    step = static_cast<std::uint64_t>(static_cast<long double>(step) * INT_MAX / max);
    max = INT_MAX;
  }
  return reporter->progress(static_cast<int>(step), static_cast<int>(max));
}

/// Empties the graph and writes a tree given as the parent of every node but the root, by creation
/// order (the root is 0, the i-th node made after it is i + 1, made after its parent): each node,
/// then the edge from its parent.
inline void writeTree(obx::Graph *graph, const std::vector<unsigned int> &parents) {
  graph->delAllElements();
  std::vector<obx::node> made;
  made.reserve(parents.size() + 1);
  made.push_back(graph->addNode());
  for (unsigned int parent : parents) {
    made.push_back(graph->addNode());
    graph->addEdge(made[parent], made.back());
  }
}

/// Ends the attempts of a tree grown off the graph: after a cancel nothing is kept and the answer
/// is false; otherwise the last tree grown, if any attempt was made, is written (writeTree) and the
/// answer is true.
inline bool keepLastTree(obx::ImportModule &module, bool grown, const std::vector<unsigned int> &parents) {
  if (module.pluginProgress->progress(100, 100) == obx::OBX_CANCEL)
    return false;
  if (grown)
    writeTree(module.graph, parents);
  return true;
}

} // namespace generators
#endif
