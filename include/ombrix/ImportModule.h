#ifndef OBX_IMPORTMODULE_H
#define OBX_IMPORTMODULE_H
#include <string>

#include <ombrix/Clustering.h>

namespace obx {

/// Base of the import and generator plug-ins: they fill their graph. A failing import answers
/// false and gives its reason to pluginProgress->setError.
class ImportModule : public WithParameter, public WithDependency {
public:
  explicit ImportModule(ClusterContext context)
      : dataSet(context.dataSet), graph(context.graph), pluginProgress(context.pluginProgress) {}
  virtual ~ImportModule() {}
  virtual bool import(const std::string &) = 0;

  DataSet *dataSet;
  Graph *graph;
  PluginProgress *pluginProgress;
};

class ImportModuleFactory : public Plugin {
public:
  static TemplateFactory<ImportModuleFactory, ImportModule, ClusterContext> *factory;
  static void initFactory() {
    if (factory == nullptr) {
      factory = new TemplateFactory<ImportModuleFactory, ImportModule, ClusterContext>();
      factory->pluginLoader = nullptr;
    }
  }
  ~ImportModuleFactory() override {}
  virtual ImportModule *createPluginObject(ClusterContext) = 0;
};

} // namespace obx

#define IMPORTPLUGINOFGROUP(C, N, A, D, I, R, V, G) OBX_CLUSTER_KIND_PLUGIN(C, ImportModule, N, A, D, I, R, V, G)
#define IMPORTPLUGIN(C, N, A, D, I, R, V) IMPORTPLUGINOFGROUP(C, N, A, D, I, R, V, "")

#endif
