#ifndef OBX_PLUGIN_H
#define OBX_PLUGIN_H
#include <string>

namespace obx {

/// Base of every plug-in factory: fixed texts describing the plug-in. getName is the key
/// under which the plug-in is registered and run.
class Plugin {
public:
  virtual ~Plugin() {}
  virtual std::string getName() const = 0;
  virtual std::string getGroup() const = 0;
  virtual std::string getAuthor() const = 0;
  virtual std::string getDate() const = 0;
  virtual std::string getInfo() const = 0;
  virtual std::string getRelease() const = 0;
  virtual std::string getVersion() const = 0;
};

} // namespace obx
#endif
