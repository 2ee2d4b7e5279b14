// "Test Clustering": makes one sub-graph "cluster" holding every node, and leaves the number of
// nodes under "clustered" in the caller's parameter set. Its answer is "answer" (bool, default
// true). It keeps the base's check and reset.
#include <ombrix/ombrix.h>

class TestClustering : public obx::Clustering {
public:
  explicit TestClustering(obx::ClusterContext context) : obx::Clustering(context) {}
  bool run() override {
    obx::newCloneSubGraph(graph, "cluster");
    bool answer = true;
    if (dataSet != nullptr) {
      dataSet->set("clustered", static_cast<int>(graph->nbNodes()));
      dataSet->get("answer", answer);
    }
    return answer;
  }
};

CLUSTERINGPLUGIN(TestClustering, "Test Clustering", "tests", "01/01/2024", "One cluster", "1", "1")
