// "Random" as a measure: every node gets 7. "Random" is also a layout (RandomLayout.cpp).
#include <ombrix/ombrix.h>

class RandomDouble : public obx::DoubleAlgorithm {
public:
  explicit RandomDouble(const obx::PropertyContext &context) : obx::DoubleAlgorithm(context) {}
  bool run() override {
    result->setAllNodeValue(7);
    return true;
  }
};

DOUBLEPLUGIN(RandomDouble, "Random", "tests", "01/01/2024", "Same name as a layout", "1", "1")
