#ifndef OBX_RETURNTYPE_H
#define OBX_RETURNTYPE_H
#include <ombrix/Node.h>

namespace obx {

/// What a container or property getter answers: a copy for bool and node, a read-only reference
/// for every other value type.
template <typename T> struct ReturnType {
  typedef const T &Value;
};
template <> struct ReturnType<bool> {
  typedef bool Value;
};
template <> struct ReturnType<node> {
  typedef node Value;
};

} // namespace obx
#endif
