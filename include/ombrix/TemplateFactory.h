#ifndef OBX_TEMPLATEFACTORY_H
#define OBX_TEMPLATEFACTORY_H
#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <ombrix/Iterator.h>
#include <ombrix/PluginLoader.h>
#include <ombrix/Reflect.h>
#include <ombrix/StlIterator.h>

namespace obx {

/// Abstract base of every plug-in registry.
class TemplateFactoryInterface {
public:
  /// Kind name (the class name of the kind's plug-in base) to registry; null until the first
  /// registry is made, never freed.
  static std::map<std::string, TemplateFactoryInterface *> *allFactories;

  virtual ~TemplateFactoryInterface() {}
  virtual Iterator<std::string> *availablePlugins() = 0;
  virtual bool pluginExists(const std::string &pluginName) = 0;
  virtual void loadPluginsFromDir(std::string pluginPath, std::string type, PluginLoader *loader = nullptr) = 0;
  virtual StructDef getPluginParameters(std::string name) = 0;
  virtual std::list<std::pair<std::string, std::string>> getPluginDependencies(std::string name) = 0;
  virtual std::string getPluginsClassName() = 0;
  virtual void removePlugin(const std::string &name) = 0;
};

/// The registry of one plug-in kind: factories by name (ordered byte-wise), with the parameter
/// description and dependency list each plug-in declares. Registering a name again replaces the
/// earlier factory. Registries are never destroyed while the program runs.
template <class ObjectFactory, class ObjectType, class Context>
class TemplateFactory : public TemplateFactoryInterface {
public:
  TemplateFactory();

  /// Told of every registration while set; not owned. None when the registry is made.
  PluginLoader *pluginLoader;
  /// Factories by plug-in name; not owned (static objects of the plug-in files).
  std::map<std::string, ObjectFactory *> factoryByName;
  std::map<std::string, StructDef> parametersByName;
  std::set<std::string> pluginNames;
  /// Dependencies as declared, with the kind names already demangled.
  std::map<std::string, std::list<std::pair<std::string, std::string>>> dependenciesByName;

  Iterator<std::string> *availablePlugins() override;
  bool pluginExists(const std::string &pluginName) override;
  void loadPluginsFromDir(std::string pluginPath, std::string type, PluginLoader *loader = nullptr) override;
  StructDef getPluginParameters(std::string name) override;
  std::list<std::pair<std::string, std::string>> getPluginDependencies(std::string name) override;
  std::string getPluginsClassName() override;
  void removePlugin(const std::string &name) override;

  void registerPlugin(ObjectFactory *objectFactory);
  /// A new instance of the named plug-in made for the context, owned by the caller; null when
  /// the name is not registered.
  ObjectType *getPluginObject(const std::string &name, Context p);
};

} // namespace obx

#include <ombrix/cxx/TemplateFactory.cxx>
#endif
