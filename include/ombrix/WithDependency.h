#ifndef OBX_WITHDEPENDENCY_H
#define OBX_WITHDEPENDENCY_H
#include <list>
#include <string>
#include <utility>

namespace obx {

/// The plug-ins a plug-in runs by name: (run-time type name of the kind's algorithm base,
/// registered name), in declaration order.
struct WithDependency {
  void addDependency(const char *factory, const char *name) {
    dependencies.push_back(std::make_pair(std::string(factory), std::string(name)));
  }
  std::list<std::pair<std::string, std::string>> getDependencies() const { return dependencies; }

protected:
  std::list<std::pair<std::string, std::string>> dependencies;
};

} // namespace obx
#endif
