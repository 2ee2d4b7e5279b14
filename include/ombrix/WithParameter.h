#ifndef OBX_WITHPARAMETER_H
#define OBX_WITHPARAMETER_H
#include "Reflect.h"

namespace obx {

/// Gives a plug-in its parameter description, filled by its constructor.
struct WithParameter {
  StructDef getParameters() const { return parameters; }
  template <typename T> void addParameter(const char *name, const char *help = nullptr, const char *defaultValue = nullptr) {
    parameters.template add<T>(name, help, defaultValue);
  }

protected:
  StructDef parameters;
};

} // namespace obx
#endif
