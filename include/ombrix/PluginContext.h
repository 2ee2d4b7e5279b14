#ifndef OBX_PLUGINCONTEXT_H
#define OBX_PLUGINCONTEXT_H

namespace obx {

class Graph;
class PropertyInterface;
class PluginProgress;
class DataSet;
struct GlyphContext;

/// What a property plug-in is made for. Owns nothing; copied field by field.
struct PropertyContext {
  Graph *graph;
  PropertyInterface *propertyProxy;
  PluginProgress *pluginProgress;
  DataSet *dataSet;
  PropertyContext() : graph(nullptr), propertyProxy(nullptr), pluginProgress(nullptr), dataSet(nullptr) {}
};

/// What a clustering, import or export plug-in is made for. Owns nothing.
struct ClusterContext {
  Graph *graph;
  PluginProgress *pluginProgress;
  DataSet *dataSet;
  ClusterContext() : graph(nullptr), pluginProgress(nullptr), dataSet(nullptr) {}
};

} // namespace obx
#endif
