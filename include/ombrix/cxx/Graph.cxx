#include <cassert>
#include <iostream>
#include <typeinfo>

#include <ombrix/ImpossibleOperation.h>
#include <ombrix/PluginContext.h>

namespace obx {
namespace detail {
/// A property of another class than the one asked for: the debug build stops on the assertion,
/// other builds throw rather than use the wrong class.
[[noreturn]] void wrongPropertyClass(const std::string &name, const char *found, const char *asked);
} // namespace detail
} // namespace obx

// Both look-ups check that the property found is exactly of the class asked for: a property of a
// derived or unrelated class under the same name would be used as the wrong type. The debug
// build stops on the assertion; other builds throw ImpossibleOperation (wrongPropertyClass).
//
// The assertions are kept on lines 33 and 47, where the debug build reports them.
//
// getLocalProperty: the graph's own property of the name, or a new one made for this graph (a
// property that the graph only inherits is neither returned nor changed).
//
// getProperty: the property of the name that the graph sees, its own or an ancestor's, or a new
// one made for this graph (not for the root); a second call with the name finds the same
// property.
//
// Both serve the eight property classes; what they make belongs to the graph.
template <typename Proxytype> Proxytype *obx::Graph::getLocalProperty(const std::string &name) {
  if (hasLocalProperty(name)) {
    PropertyInterface *tmpProxy = getProperty(name);
    assert(typeid((*tmpProxy)) == typeid(Proxytype));
    if (typeid(*tmpProxy) != typeid(Proxytype))
      detail::wrongPropertyClass(name, typeid(*tmpProxy).name(), typeid(Proxytype).name());
    return static_cast<Proxytype *>(tmpProxy);
  }
  Proxytype *prop = new Proxytype(this);
  registerLocalProperty(name, prop);
  return prop;
}

// (see the note above getLocalProperty)
template <typename Proxytype> Proxytype *obx::Graph::getProperty(const std::string &name) {
  if (hasProperty(name)) {
    PropertyInterface *tmpProxy = getProperty(name);
    assert(typeid((*tmpProxy)) == typeid(Proxytype));
    if (typeid(*tmpProxy) != typeid(Proxytype))
      detail::wrongPropertyClass(name, typeid(*tmpProxy).name(), typeid(Proxytype).name());
    return static_cast<Proxytype *>(tmpProxy);
  }
  return getLocalProperty<Proxytype>(name);
}

template <typename Proxytype>
bool obx::Graph::computeProperty(const std::string &algorithm, Proxytype prop, std::string &msg,
                                 PluginProgress *progress, DataSet *data) {
  if (prop == nullptr)
    return false; // nothing to fill: refused like a property of another hierarchy
  PropertyContext context;
  PluginProgress *tmpProgress = progress != nullptr ? progress : new PluginProgress();
  context.pluginProgress = tmpProgress;
  context.graph = this;
  context.dataSet = data;
  bool result;
  try {
    result = prop->compute(algorithm, msg, context);
  } catch (...) {
    if (progress == nullptr)
      delete tmpProgress;
    throw;
  }
  if (progress == nullptr)
    delete tmpProgress;
  return result;
}
