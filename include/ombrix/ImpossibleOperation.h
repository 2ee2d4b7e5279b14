#ifndef OBX_IMPOSSIBLEOPERATION_H
#define OBX_IMPOSSIBLEOPERATION_H
#include <exception>

namespace obx {

/// The graph core's only exception.
class ImpossibleOperation : public std::exception {};

} // namespace obx
#endif
