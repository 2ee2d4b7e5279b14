// "Random" as a layout: every node goes to (1,2,3). "Random" is also a measure (RandomDouble.cpp).
#include <ombrix/ombrix.h>

class RandomLayout : public obx::LayoutAlgorithm {
public:
  explicit RandomLayout(const obx::PropertyContext &context) : obx::LayoutAlgorithm(context) {}
  bool run() override {
    result->setAllNodeValue(obx::Coord(1, 2, 3));
    return true;
  }
};

LAYOUTPLUGINOFGROUP(RandomLayout, "Random", "tests", "01/01/2024", "Same name as a measure", "1", "1", "Basic")
