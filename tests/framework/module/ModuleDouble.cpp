// "Module Double": a measure that lives in a plug-in library loaded at run time. The library
// links nothing of the core: it registers into the program's own registries.
#include <ombrix/DoubleProperty.h>
#include <ombrix/PropertyAlgorithm.h>

class ModuleDouble : public obx::DoubleAlgorithm {
public:
  explicit ModuleDouble(const obx::PropertyContext &context) : obx::DoubleAlgorithm(context) {
    addDependency("N3obx15DoubleAlgorithmE", "Random");
  }
  bool run() override {
    result->setAllNodeValue(5);
    return true;
  }
};

DOUBLEPLUGIN(ModuleDouble, "Module Double", "module author", "02/02/2024", "Loaded at run time", "3", "4")
