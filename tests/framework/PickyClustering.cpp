// "Test Picky Clustering": its check refuses every graph.
#include <ombrix/ombrix.h>

// Its check always refuses, so a run by name should stop before run and hand the refusal text back
// to the caller.
class PickyClustering : public obx::Clustering {
public:
  explicit PickyClustering(obx::ClusterContext context) : obx::Clustering(context) {}
  bool check(std::string &msg) override {
    msg = "The Graph must be a Tree";
    return false;
  }
  bool run() override {
    // A run that got past the refusal would leave one subgraph, which the tests count to see
    // whether run was reached.
    obx::newSubGraph(graph, "should not exist");
    return true;
  }
};

CLUSTERINGPLUGIN(PickyClustering, "Test Picky Clustering", "tests", "01/01/2024", "Refuses", "1", "1")
