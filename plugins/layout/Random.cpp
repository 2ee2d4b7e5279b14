// "Random": every node at a random point of the cube 0 .. 1023 on each axis (three draws of the
// shared generator per node, x then y then z, each taken modulo 1024), straight edges and unit
// node sizes. The generator is used in whatever state the process left it: the layout never seeds
// it. Time O(n + m).
#include <string>
#include <vector>

#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/Random.h>
#include <ombrix/SizeProperty.h>

using namespace obx;

class Random : public LayoutAlgorithm {
public:
  explicit Random(const PropertyContext &context) : LayoutAlgorithm(context) {}
  ~Random() override {}

  bool check(std::string &errorText) override {
    errorText.clear();
    return true;
  }

  bool run() override {
    result->setAllEdgeValue(std::vector<Coord>());
    graph->getLocalProperty<SizeProperty>("viewSize")->setAllNodeValue(Size(1, 1, 1));
    node n;
    forEach(n, graph->getAllNodes()) {
      const int x = randomDraw() % 1024;
      const int y = randomDraw() % 1024;
      const int z = randomDraw() % 1024;
      result->setNodeValue(n, Coord(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
    }
    return true;
  }

  /// Nothing to forget between runs.
  void reset() {}
};

LAYOUTPLUGINOFGROUP(Random, "Random", "", "01/12/1999", "Ok", "1", "0", "Basic")
