// "Test Defaults": a measure that defines neither check nor run.
#include <ombrix/ombrix.h>

class DefaultsDouble : public obx::DoubleAlgorithm {
public:
  explicit DefaultsDouble(const obx::PropertyContext &context) : obx::DoubleAlgorithm(context) {}
};

DOUBLEPLUGIN(DefaultsDouble, "Test Defaults", "tests", "01/01/2024", "Base operations", "1", "1")
