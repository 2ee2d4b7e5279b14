// "Test Import": adds "nodes" nodes (int, default 2) and leaves "imported" = true in the caller's
// parameter set; with "fail" set it adds nothing, gives its reason to the reporter and fails; with
// "fail silently" set it adds nothing and fails without a reason; with "throw" set it adds its
// nodes and then throws std::bad_alloc, as an allocation failing in the middle of a read would.
#include <new>

#include <ombrix/ombrix.h>

class TestImport : public obx::ImportModule {
public:
  explicit TestImport(obx::ClusterContext context) : obx::ImportModule(context) {}
  bool import(const std::string &) override {
    bool fail = false, silently = false, fails = false;
    int nodes = 2;
    dataSet->get("fail", fail);
    dataSet->get("fail silently", silently);
    dataSet->get("throw", fails);
    dataSet->get("nodes", nodes);
    if (fail) {
      pluginProgress->setError("cannot read the test file");
      return false;
    }
    if (silently)
      return false;
    for (int i = 0; i < nodes; ++i)
      graph->addNode();
    if (fails)
      throw std::bad_alloc();
    dataSet->set("imported", true);
    return true;
  }
};

IMPORTPLUGIN(TestImport, "Test Import", "tests", "01/01/2024", "Adds nodes", "1", "1")
