#include <iostream>
#include <typeinfo>

template <class ObjectFactory, class ObjectType, class Context>
obx::TemplateFactory<ObjectFactory, ObjectType, Context>::TemplateFactory() : currentLoader(nullptr) {
  if (TemplateFactoryInterface::allFactories == nullptr)
    TemplateFactoryInterface::allFactories = new std::map<std::string, TemplateFactoryInterface *>();
  (*TemplateFactoryInterface::allFactories)[demangleObxClassName(typeid(ObjectType).name())] = this;
}

template <class ObjectFactory, class ObjectType, class Context>
obx::Iterator<std::string> *obx::TemplateFactory<ObjectFactory, ObjectType, Context>::availablePlugins() {
  return new StlIterator<std::string, std::set<std::string>::const_iterator>(objNames.begin(), objNames.end());
}

template <class ObjectFactory, class ObjectType, class Context>
bool obx::TemplateFactory<ObjectFactory, ObjectType, Context>::pluginExists(const std::string &pluginName) {
  return objMap.find(pluginName) != objMap.end();
}

template <class ObjectFactory, class ObjectType, class Context>
void obx::TemplateFactory<ObjectFactory, ObjectType, Context>::registerPlugin(ObjectFactory *objectFactory) {
  std::string pluginName = objectFactory->getName();
  objNames.insert(pluginName);
  objMap[pluginName] = objectFactory;
  Context emptyContext = Context();
  ObjectType *withParam = objectFactory->createPluginObject(emptyContext);
  objParam[pluginName] = withParam->getParameters();
  std::list<std::pair<std::string, std::string>> deps = withParam->getDependencies();
  for (auto &dep : deps)
    dep.first = demangleObxClassName(dep.first.c_str());
  objDeps[pluginName] = deps;
  delete withParam;
  if (currentLoader != nullptr)
    currentLoader->pluginRegistered(pluginName, objectFactory->getAuthor(), objectFactory->getDate(),
                                    objectFactory->getInfo(), objectFactory->getRelease(),
                                    objectFactory->getVersion(), deps);
}

template <class ObjectFactory, class ObjectType, class Context>
void obx::TemplateFactory<ObjectFactory, ObjectType, Context>::removePlugin(const std::string &name) {
  objNames.erase(name);
  objMap.erase(name);
  objParam.erase(name);
  objDeps.erase(name);
}

template <class ObjectFactory, class ObjectType, class Context>
ObjectType *obx::TemplateFactory<ObjectFactory, ObjectType, Context>::getPluginObject(const std::string &name,
                                                                                      Context c) {
#ifndef NDEBUG
  std::cerr << "TemplateFactory::GetObject :" << name << std::endl;
#endif
  auto it = objMap.find(name);
  if (it == objMap.end())
    return nullptr;
  return it->second->createPluginObject(c);
}

template <class ObjectFactory, class ObjectType, class Context>
obx::StructDef obx::TemplateFactory<ObjectFactory, ObjectType, Context>::getPluginParameters(std::string name) {
  auto it = objParam.find(name);
  return it == objParam.end() ? StructDef() : it->second;
}

template <class ObjectFactory, class ObjectType, class Context>
std::list<std::pair<std::string, std::string>>
obx::TemplateFactory<ObjectFactory, ObjectType, Context>::getPluginDependencies(std::string name) {
  auto it = objDeps.find(name);
  return it == objDeps.end() ? std::list<std::pair<std::string, std::string>>() : it->second;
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
  currentLoader = loader;
  if (plLoader.hasPluginLibraryToLoad()) {
    while (plLoader.loadNextPluginLibrary(loader)) {
    }
    if (loader != nullptr)
      loader->scanFinished(true, plLoader.msg);
  } else if (loader != nullptr) {
    loader->scanFinished(false, plLoader.msg);
  }
}
