// "Random": every node, then every edge, in the graph's orders, gets a draw of the system's one
// random generator (0 to 32767) divided by 32767, so a value between 0 and 1 inclusive; one draw
// per element. It never seeds the generator: two runs continue one sequence. Time O(n + m). No
// parameters; accepts every graph.
#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/Random.h>

using namespace obx;

class RandomMetric : public DoubleAlgorithm {
public:
  explicit RandomMetric(const PropertyContext &context) : DoubleAlgorithm(context) {}
  ~RandomMetric() override {}

  bool run() override {
    if (graph == nullptr || result == nullptr)
      return false;
    node n;
    forEach(n, graph->getAllNodes()) result->setNodeValue(n, draw());
    edge e;
    forEach(e, graph->getAllEdges()) result->setEdgeValue(e, draw());
    return true;
  }

private:
  /// The draw as a float divided by the float 32767, kept as a double.
  static double draw() { return static_cast<float>(randomDraw()) / static_cast<float>(RANDOM_DRAW_MAX); }
};

DOUBLEPLUGINOFGROUP(RandomMetric, "Random", "Dravon team", "04/10/2001", "Alpha", "1", "0", "Misc")
