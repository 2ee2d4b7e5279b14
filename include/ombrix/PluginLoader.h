#ifndef OBX_PLUGINLOADER_H
#define OBX_PLUGINLOADER_H
#include <list>
#include <string>
#include <utility>

namespace obx {

/// Told how a scan of a plug-in folder goes. Every operation does nothing by default.
struct PluginLoader {
  virtual ~PluginLoader() {}
  virtual void scanStarted(const std::string &path, const std::string &type) {}
  /// A library file is about to be loaded.
  virtual void loading(const std::string &filename) {}
  /// A plug-in was registered in the registry that reports to this loader.
  virtual void pluginRegistered(const std::string &name, const std::string &author, const std::string &date,
                                const std::string &info, const std::string &release, const std::string &version,
                                const std::list<std::pair<std::string, std::string>> &deps) {}
  /// A library file could not be loaded.
  virtual void aborted(const std::string &filename, const std::string &errorMsg) {}
  virtual void loaded(const std::string &filename) {}
  virtual void scanFinished(bool state, const std::string &msg) {}
};

/// Loads the plug-in libraries (files ending in ".so") of a folder one at a time, in name order.
/// n counts the libraries still to load; it is negative when there is none (an unreadable folder,
/// a folder without libraries, or every library loaded).
class PluginLibraryLoader {
public:
  PluginLibraryLoader(std::string pluginPath, PluginLoader *loader);
  bool hasPluginLibraryToLoad() const { return n >= 0; }
  /// Loads the next library; false when none is left.
  bool loadNextPluginLibrary(PluginLoader *loader);
  /// Loads one library by path; false with a message when it cannot be loaded.
  static bool loadPluginLibrary(const std::string &filename, PluginLoader *loader);

  int n;
  std::string msg;
  std::string pluginPath;
  PluginLoader *loader;

private:
  std::list<std::string> files;
};

} // namespace obx
#endif
