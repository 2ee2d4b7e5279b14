// "Test Import": adds "nodes" nodes (int, default 2) and leaves "imported" = true in the caller's
// parameter set. With "fail" set it fails after a partial read: it adds its nodes, an edge among
// them and one to a node the graph held before, a property and a sub-graph, then gives its reason
// to the reporter and answers false; with "throw" set it does the same and then throws
// std::bad_alloc, as an allocation failing in the middle of a read would.
#include <new>

#include <ombrix/ombrix.h>

class TestImport : public obx::ImportModule {
public:
  explicit TestImport(obx::ClusterContext context) : obx::ImportModule(context) {}
  bool import(const std::string &) override {
    bool fail = false, fails = false;
    int nodes = 2;
    dataSet->get("fail", fail);
    dataSet->get("throw", fails);
    dataSet->get("nodes", nodes);
    const obx::node before = graph->getAnyNode();
    std::vector<obx::node> made;
    for (int i = 0; i < nodes; ++i)
      made.push_back(graph->addNode());
    if (fail || fails) {
      if (made.size() >= 2)
        graph->addEdge(made[0], made[1]);
      if (before.isValid() && !made.empty())
        graph->addEdge(before, made[0]);
      graph->getLocalProperty<obx::DoubleProperty>("partial")->setAllNodeValue(1);
      obx::newSubGraph(graph, "partial");
      if (fails)
        throw std::bad_alloc();
      pluginProgress->setError("cannot read the test file");
      return false;
    }
    dataSet->set("imported", true);
    return true;
  }
};

IMPORTPLUGIN(TestImport, "Test Import", "tests", "01/01/2024", "Adds nodes", "1", "1")
