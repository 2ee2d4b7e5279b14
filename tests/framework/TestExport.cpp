// "Test Export": writes the number of nodes.
#include <ombrix/ombrix.h>

class TestExport : public obx::ExportModule {
public:
  explicit TestExport(obx::ClusterContext context) : obx::ExportModule(context) {}
  // Writes only the node count of the graph passed in, as decimal text with no newline: three
  // nodes give "3".
  bool exportGraph(std::ostream &os, obx::Graph *g) override {
    os << g->nbNodes();
    return true;
  }
};

EXPORTPLUGIN(TestExport, "Test Export", "tests", "01/01/2024", "Writes the node count", "1", "1")
