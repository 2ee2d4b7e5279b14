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

} // namespace obx

#define EXPORTPLUGINOFGROUP(C, N, A, D, I, R, V, G) OBX_CLUSTER_KIND_PLUGIN(C, ExportModule, N, A, D, I, R, V, G)
#define EXPORTPLUGIN(C, N, A, D, I, R, V) EXPORTPLUGINOFGROUP(C, N, A, D, I, R, V, "")

#endif
