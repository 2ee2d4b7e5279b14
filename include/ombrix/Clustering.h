/*
 * Declares the base of the clustering plug-ins and their registry. Each use of the registration
 * macro defines a factory class and one global instance of it. Building that instance makes the
 * shared registry if there is none yet and then registers the factory. The registry later calls
 * createPluginObject with a ClusterContext to build the clustering, which keeps the context's
 * graph, progress and data set for run to use.
 */
#ifndef OBX_CLUSTERING_H
#define OBX_CLUSTERING_H
#include <string>

#include <ombrix/Plugin.h>
#include <ombrix/PluginContext.h>
#include <ombrix/TemplateFactory.h>
#include <ombrix/WithDependency.h>
#include <ombrix/WithParameter.h>

namespace obx {

class Graph;
class PluginProgress;
class DataSet;

/// Base of the clustering plug-ins: they build sub-graphs of their graph.
class Clustering : public WithParameter, public WithDependency {
public:
  // Copies the three context fields. Subclasses read them as public members rather than through
  // accessors.
  explicit Clustering(ClusterContext context)
      : graph(context.graph), pluginProgress(context.pluginProgress), dataSet(context.dataSet) {}
  virtual ~Clustering() {}
  virtual bool run() = 0;
  // By default check accepts the clustering and leaves the message untouched, and reset does
  // nothing.
  virtual bool check(std::string &) { return true; }
  virtual void reset() {}

  Graph *graph;
  PluginProgress *pluginProgress;
  DataSet *dataSet;
};

class ClusteringFactory : public Plugin {
public:
  static TemplateFactory<ClusteringFactory, Clustering, ClusterContext> *factory;
  /// Makes the registry when there is none yet.
  static void initFactory() {
    // Whichever factory registers first creates the registry, so registration works in any order
    // in which the global instances are built.
    if (factory == nullptr) {
      factory = new TemplateFactory<ClusteringFactory, Clustering, ClusterContext>();
      factory->pluginLoader = nullptr;
    }
  }
  ~ClusteringFactory() override {}
  virtual Clustering *createPluginObject(ClusterContext) = 0;
};

} // namespace obx

// The global instance named Initializer runs initFactory and registerPlugin in its constructor, so
// defining a plug-in with this macro registers it without any explicit call.
#define OBX_CLUSTER_KIND_PLUGIN(C, KIND, N, A, D, I, R, V, G)                                        \
  class C##KIND##Factory : public ::obx::KIND##Factory {                                           \
  public:                                                                                          \
    C##KIND##Factory() {                                                                           \
      initFactory();                                                                               \
      factory->registerPlugin(this);                                                               \
    }                                                                                              \
    OBX_PLUGIN_METADATA(N, A, D, I, R, V, G)                                                       \
    ::obx::KIND *createPluginObject(::obx::ClusterContext context) override { return new C(context); } \
  };                                                                                               \
  C##KIND##Factory C##KIND##Factory##Initializer;

/// Registers a clustering: class, name, author, date, info, release, version[, group].
#define CLUSTERINGPLUGINOFGROUP(C, N, A, D, I, R, V, G) OBX_CLUSTER_KIND_PLUGIN(C, Clustering, N, A, D, I, R, V, G)
// The same as CLUSTERINGPLUGINOFGROUP, with the empty group.
#define CLUSTERINGPLUGIN(C, N, A, D, I, R, V) CLUSTERINGPLUGINOFGROUP(C, N, A, D, I, R, V, "")

#endif
