#ifndef OBX_EXPORTMODULE_H
#define OBX_EXPORTMODULE_H
#include <ostream>
#include <string>

#include <ombrix/Clustering.h>

namespace obx {

/// Base of the export plug-ins: they write a graph to a stream.
class ExportModule : public WithParameter, public WithDependency {
public:
  explicit ExportModule(ClusterContext context)
      : graph(context.graph), pluginProgress(context.pluginProgress), dataSet(context.dataSet) {}
  virtual ~ExportModule() {}
  virtual bool exportGraph(std::ostream &, Graph *) = 0;

  Graph *graph;
  PluginProgress *pluginProgress;
  DataSet *dataSet;
};

class ExportModuleFactory : public Plugin {
public:
  static TemplateFactory<ExportModuleFactory, ExportModule, ClusterContext> *factory;
  static void initFactory() {
    if (factory == nullptr) {
      factory = new TemplateFactory<ExportModuleFactory, ExportModule, ClusterContext>();
      factory->pluginLoader = nullptr;
    }
  }
  ~ExportModuleFactory() override {}
  virtual ExportModule *createPluginObject(ClusterContext) = 0;
};

/// Runs the export registered under that name on graph into the file at path. The text goes to a
/// temporary file beside it, renamed over the file once written whole: a failing export or write
/// leaves an existing file as it was. False with the reason in errorMsg when given ("No algorithm
/// available with this name" for an unknown name).
bool exportGraphToFile(const std::string &alg, Graph *graph, const std::string &path, DataSet *dataSet = nullptr,
                       PluginProgress *progress = nullptr, std::string *errorMsg = nullptr);

} // namespace obx

#define EXPORTPLUGINOFGROUP(C, N, A, D, I, R, V, G) OBX_CLUSTER_KIND_PLUGIN(C, ExportModule, N, A, D, I, R, V, G)
#define EXPORTPLUGIN(C, N, A, D, I, R, V) EXPORTPLUGINOFGROUP(C, N, A, D, I, R, V, "")

#endif
