#ifndef DRAVON_PLUGINS_IMPORT_GENERATORTOOLS_H
#define DRAVON_PLUGINS_IMPORT_GENERATORTOOLS_H
// What the graph generators share: the help of their integer parameters, the limits of what a
// graph can hold, the checks that refuse a count before anything is made, and the progress report
// of a 64-bit count.
#include <climits>
#include <cstdint>
#include <string>

#include <ombrix/Graph.h>
#include <ombrix/ImportModule.h>
#include <ombrix/PluginProgress.h>

namespace generators {

/// Node and edge identifiers a root graph can hand out (ids are never reused).
constexpr std::uint64_t MAX_NODES = 0x7FFFFFFFu;
constexpr std::uint64_t MAX_EDGES = 0xFFFFFFFEu;

constexpr obx::ParameterHelp intHelp(const char *sentence) { return obx::ParameterHelp("int", sentence); }

/// Refuses a count: false, with a message naming the parameter and the value.
inline bool refuse(obx::ImportModule &module, const std::string &name, long long value, const char *why) {
  if (module.pluginProgress != nullptr)
    module.pluginProgress->setError("\"" + name + "\" = " + std::to_string(value) + ": " + why);
  return false;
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

/// Whether `nodes` more nodes and `edges` more edges fit in the graph's hierarchy.
inline bool fits(const obx::Graph *graph, std::uint64_t nodes, std::uint64_t edges) {
  return nodes <= MAX_NODES - graph->nbNodes() && edges <= MAX_EDGES - graph->nbEdges();
}

/// Reports step out of max through the int interface of the reporter, scaled when max is larger.
inline obx::ProgressState progress(obx::PluginProgress *reporter, std::uint64_t step, std::uint64_t max) {
  if (max > static_cast<std::uint64_t>(INT_MAX)) {
    step = static_cast<std::uint64_t>(static_cast<long double>(step) * INT_MAX / max);
    max = INT_MAX;
  }
  return reporter->progress(static_cast<int>(step), static_cast<int>(max));
}

} // namespace generators
#endif
