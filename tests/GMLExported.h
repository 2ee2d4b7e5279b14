#ifndef OBX_TESTS_GMLEXPORTED_H
#define OBX_TESTS_GMLEXPORTED_H
// The text the "GML" export writes of a graph, for the tests that read it back or compare it.
#include <memory>
#include <sstream>
#include <string>

#include <ombrix/ExportModule.h>
#include <ombrix/Graph.h>

/// The text of the "GML" export of g, or "REFUSED: reason" (or "NO GML EXPORT").
inline std::string gmlExported(obx::Graph *g) {
  obx::PluginProgress progress;
  obx::ClusterContext context;
  context.graph = g;
  context.pluginProgress = &progress;
  std::unique_ptr<obx::ExportModule> module(obx::ExportModuleFactory::factory->getPluginObject("GML", context));
  if (module == nullptr)
    return "NO GML EXPORT";
  std::ostringstream out;
  if (!module->exportGraph(out, g))
    return "REFUSED: " + progress.getError();
  return out.str();
}

#endif
