// "Test Circular": a measure whose run asks, by name, to fill the property it is filling (refused)
// and then another double property and a size property (both allowed).
#include "FrameworkProbe.h"

namespace probe {
CircularLog circularLog;
}

class CircularDouble : public obx::DoubleAlgorithm {
public:
  explicit CircularDouble(const obx::PropertyContext &context) : obx::DoubleAlgorithm(context) {}

  bool run() override {
    probe::CircularLog &log = probe::circularLog;
    log.selfMsg = "inner text";
    log.selfAnswer = graph->computeProperty("Test Probe", result, log.selfMsg);
    auto *marked = dynamic_cast<probe::MarkedDouble *>(result);
    log.markAfterSelf = marked != nullptr && marked->running();

    obx::DoubleProperty other(graph);
    log.otherMsg = "other text";
    log.otherAnswer = graph->computeProperty("Test Probe", &other, log.otherMsg);
    log.otherValue = graph->nbNodes() ? other.getNodeValue(graph->getAnyNode()) : 0;

    obx::LayoutProperty layout(graph);
    std::string layoutMsg;
    log.otherKindAnswer = graph->computeProperty("Random", &layout, layoutMsg);
    return true;
  }
};

DOUBLEPLUGIN(CircularDouble, "Test Circular", "tests", "01/01/2024", "Computes into itself", "1", "1")
