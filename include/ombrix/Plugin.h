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

/// The seven fixed texts of a factory class, for the registration macros of every kind.
#define OBX_PLUGIN_METADATA(N, A, D, I, R, V, G)                                                   \
  std::string getName() const override { return std::string(N); }                                  \
  std::string getGroup() const override { return std::string(G); }                                 \
  std::string getAuthor() const override { return std::string(A); }                                \
  std::string getDate() const override { return std::string(D); }                                  \
  std::string getInfo() const override { return std::string(I); }                                  \
  std::string getRelease() const override { return std::string(R); }                               \
  std::string getVersion() const override { return std::string(V); }

#endif
