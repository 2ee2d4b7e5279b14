#ifndef OBX_IMPOSSIBLEOPERATION_H
#define OBX_IMPOSSIBLEOPERATION_H
#include <exception>
#include <string>
#include <utility>

namespace obx {

/// The graph core's only exception. It may carry a sentence saying what was refused
/// ("graph is not planar"), answered by what().
class ImpossibleOperation : public std::exception {
public:
  ImpossibleOperation() {}
  explicit ImpossibleOperation(std::string message) : message(std::move(message)) {}
  const char *what() const noexcept override {
    return message.empty() ? "impossible operation" : message.c_str();
  }

private:
  std::string message;
};

} // namespace obx
#endif
