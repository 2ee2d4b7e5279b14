/*
 * Keeps, for one plug-in object type, the factories registered under their names and what each
 * plug-in declares. registerPlugin records a name, its factory, its parameter description and its
 * dependency list. getPluginParameters and getPluginDependencies read those records back, and
 * getPluginObject asks the named factory for a new object. The constructor enters each factory
 * instance in a shared map keyed by the demangled name of ObjectType. loadPluginsFromDir sets the
 * loader that registerPlugin then notifies.
 */
#include <iostream>
#include <typeinfo>

template <class ObjectFactory, class ObjectType, class Context>
obx::TemplateFactory<ObjectFactory, ObjectType, Context>::TemplateFactory() : pluginLoader(nullptr) {
  // The shared map is created by the first factory built. A second factory for the same ObjectType
  // replaces the first one's entry.
  if (TemplateFactoryInterface::allFactories == nullptr)
    TemplateFactoryInterface::allFactories = new std::map<std::string, TemplateFactoryInterface *>();
  (*TemplateFactoryInterface::allFactories)[demangleObxClassName(typeid(ObjectType).name())] = this;
}

template <class ObjectFactory, class ObjectType, class Context>
obx::Iterator<std::string> *obx::TemplateFactory<ObjectFactory, ObjectType, Context>::availablePlugins() {
  // The iterator is allocated here and walks pluginNames in sorted order, without duplicates.
  return new StlIterator<std::string, std::set<std::string>::const_iterator>(pluginNames.begin(), pluginNames.end());
}

template <class ObjectFactory, class ObjectType, class Context>
bool obx::TemplateFactory<ObjectFactory, ObjectType, Context>::pluginExists(const std::string &pluginName) {
  return factoryByName.find(pluginName) != factoryByName.end();
}

template <class ObjectFactory, class ObjectType, class Context>
void obx::TemplateFactory<ObjectFactory, ObjectType, Context>::registerPlugin(ObjectFactory *objectFactory) {
  std::string pluginName = objectFactory->getName();
  // Registering a name again replaces its factory and its declarations, and the name stays once in
  // the set.
  pluginNames.insert(pluginName);
  factoryByName[pluginName] = objectFactory;
  // A throw-away instance, made with an empty context, only to read what the plug-in declares.
  Context emptyContext = Context();
  ObjectType *withParam = objectFactory->createPluginObject(emptyContext);
  std::list<std::pair<std::string, std::string>> deps;
  if (withParam != nullptr) {
    parametersByName[pluginName] = withParam->getParameters();
    deps = withParam->getDependencies();
    for (auto &dep : deps)
      dep.first = demangleObxClassName(dep.first.c_str());
    delete withParam;
  } else {
    parametersByName[pluginName] = StructDef(); // a factory that makes nothing declares nothing
  }
  dependenciesByName[pluginName] = deps;
  // pluginLoader starts null and is set by loadPluginsFromDir; while it is null, no notice is
  // sent.
  if (pluginLoader != nullptr)
    pluginLoader->pluginRegistered(pluginName, objectFactory->getAuthor(), objectFactory->getDate(),
                                   objectFactory->getInfo(), objectFactory->getRelease(),
                                   objectFactory->getVersion(), deps);
}

template <class ObjectFactory, class ObjectType, class Context>
void obx::TemplateFactory<ObjectFactory, ObjectType, Context>::removePlugin(const std::string &name) {
  // Removes every record of the name, and an unknown name changes nothing. Objects already made by
  // the factory are not touched.
  pluginNames.erase(name);
  factoryByName.erase(name);
  parametersByName.erase(name);
  dependenciesByName.erase(name);
}

template <class ObjectFactory, class ObjectType, class Context>
ObjectType *obx::TemplateFactory<ObjectFactory, ObjectType, Context>::getPluginObject(const std::string &name,
                                                                                      Context c) {
#ifndef NDEBUG
  // A trace that only debug builds print.
  std::cerr << "TemplateFactory::GetObject :" << name << std::endl;
#endif
  auto it = factoryByName.find(name);
  // An unknown name yields null rather than a throw.
  if (it == factoryByName.end())
    return nullptr;
  return it->second->createPluginObject(c);
}

template <class ObjectFactory, class ObjectType, class Context>
obx::StructDef obx::TemplateFactory<ObjectFactory, ObjectType, Context>::getPluginParameters(std::string name) {
  auto it = parametersByName.find(name);
  // An unknown name gets an empty StructDef, the same as a factory that made nothing.
  return it == parametersByName.end() ? StructDef() : it->second;
}

template <class ObjectFactory, class ObjectType, class Context>
std::list<std::pair<std::string, std::string>>
obx::TemplateFactory<ObjectFactory, ObjectType, Context>::getPluginDependencies(std::string name) {
  auto it = dependenciesByName.find(name);
  // An unknown name gets an empty list.
  return it == dependenciesByName.end() ? std::list<std::pair<std::string, std::string>>() : it->second;
}

template <class ObjectFactory, class ObjectType, class Context>
std::string obx::TemplateFactory<ObjectFactory, ObjectType, Context>::getPluginsClassName() {
  return demangleObxClassName(typeid(ObjectType).name());
}

template <class ObjectFactory, class ObjectType, class Context>
void obx::TemplateFactory<ObjectFactory, ObjectType, Context>::loadPluginsFromDir(std::string pluginPath,
                                                                                  std::string type,
                                                                                  PluginLoader *loader) {
  if (loader != nullptr)
    loader->scanStarted(pluginPath, type);
  PluginLibraryLoader plLoader(pluginPath, loader);
  // The loader is kept after the scan, so later registerPlugin calls report to it too; a null
  // loader turns reporting off.
  pluginLoader = loader;
  if (plLoader.hasPluginLibraryToLoad()) {
    // Libraries are loaded one after another until loadNextPluginLibrary returns false. The true
    // passed to scanFinished only says that there were libraries to load.
    while (plLoader.loadNextPluginLibrary(loader)) {
    }
    if (loader != nullptr)
      loader->scanFinished(true, plLoader.msg);
  } else if (loader != nullptr) {
    loader->scanFinished(false, plLoader.msg);
  }
}
