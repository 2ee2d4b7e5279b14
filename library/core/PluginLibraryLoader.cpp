/*
 * Finds the shared libraries in a plug-in folder and opens them one at a time. The constructor
 * lists the folder's names ending in .so, sorted by name, as full paths. Each call to
 * loadNextPluginLibrary takes the first path left, opens it through loadPluginLibrary and answers
 * whether any path remains, whether or not that load worked. n tracks how many paths are left and
 * is -1 once none are. The loader, when given, is told when each load starts, fails or succeeds.
 */
#include <ombrix/PluginLoader.h>

#include <dirent.h>
#include <dlfcn.h>

#include <algorithm>
#include <vector>

namespace obx {

PluginLibraryLoader::PluginLibraryLoader(std::string path, PluginLoader *l)
    : n(-1), pluginPath(std::move(path)), loader(l) {
  DIR *dir = opendir(pluginPath.c_str());
  if (dir == nullptr) {
    msg = "cannot read the folder " + pluginPath;
    return;
  }
  std::vector<std::string> names;
  while (struct dirent *entry = readdir(dir)) {
    std::string name = entry->d_name;
    // The name must be longer than the suffix, so an entry named just ".so" is skipped.
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0)
      names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  for (const std::string &name : names)
    files.push_back(pluginPath + "/" + name);
  // n stays negative when there is nothing to load.
  if (!files.empty())
    n = static_cast<int>(files.size());
  msg = std::to_string(files.size()) + " plug-in libraries found in " + pluginPath;
}

bool PluginLibraryLoader::loadPluginLibrary(const std::string &filename, PluginLoader *l) {
  if (l != nullptr)
    l->loading(filename);
  // RTLD_GLOBAL: the library's registrations go to the program's registries.
  void *handle = dlopen(filename.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (handle == nullptr) {
    const char *error = dlerror();
    if (l != nullptr)
      l->aborted(filename, error ? error : "unknown error");
    return false;
  }
  if (l != nullptr)
    l->loaded(filename);
  return true;
}

bool PluginLibraryLoader::loadNextPluginLibrary(PluginLoader *l) {
  if (files.empty())
    return false;
  std::string file = files.front();
  files.pop_front();
  n = files.empty() ? -1 : static_cast<int>(files.size());
  loadPluginLibrary(file, l);
  return !files.empty();
}

} // namespace obx
