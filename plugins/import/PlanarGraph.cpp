// "Planar Graph": a random maximal planar graph (a triangulation) of `nodes` nodes with a
// straight-line drawing: from a triangle, each new node is put at the centroid of a triangle drawn
// at random and joined to its three corners. Writes the graph's own "viewLayout" and "viewSize".
// Time and memory linear in the nodes. Seeds the shared generator at each run. Refuses fewer than
// 3 nodes (no triangulation has them) and a graph larger than a graph or the memory can hold.
#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/ImportModule.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/Random.h>
#include <ombrix/SizeProperty.h>

#include "GeneratorTools.h"

using namespace obx;

namespace {
struct Triangle {
  node a, b, c;
};
} // namespace

namespace {
namespace planarGraph {
constexpr ParameterDescriptor<int> nodes{
    "nodes", "30",
    generators::intHelp("This parameter defines the number of nodes used to build the planr graph graph.")};
} // namespace planarGraph
} // namespace

class PlanarGraph : public ImportModule {
public:
  explicit PlanarGraph(ClusterContext context) : ImportModule(context) { declare(planarGraph::nodes); }

  bool import(const std::string &) override {
    const int n = parameter(dataSet, planarGraph::nodes);
    if (n < 3)
      return generators::refuse(*this, planarGraph::nodes.name, n, "a triangulation has at least 3 nodes");
    const std::uint64_t count = static_cast<std::uint64_t>(n);
    const long double bytes = count * (2.0L * sizeof(Triangle) + generators::COORD_BYTES);
    if (!generators::checkFits(*this, planarGraph::nodes.name, n, {count, 3 * count - 6, bytes}))
      return false;
    seedRandomFromClock();
    LayoutProperty *layout = graph->getLocalProperty<LayoutProperty>("viewLayout");
    SizeProperty *sizes = graph->getLocalProperty<SizeProperty>("viewSize");
    sizes->setAllNodeValue(Size(1, 1, 1));

    std::vector<Triangle> triangles;
    triangles.reserve(2 * static_cast<size_t>(n));
    const node a = graph->addNode(), b = graph->addNode(), c = graph->addNode();
    triangles.push_back({a, b, c});
    graph->addEdge(a, b);
    graph->addEdge(b, c);
    graph->addEdge(c, a);
    const float fn = static_cast<float>(n);
    layout->setNodeValue(a, Coord(-fn, -fn, 0));
    layout->setNodeValue(b, Coord(0, fn, 0));
    layout->setNodeValue(c, Coord(fn, -fn, 0));

    for (int i = 3; i < n; ++i) {
      const unsigned int k = static_cast<unsigned int>(randomDraw()) % static_cast<unsigned int>(triangles.size());
      const Triangle t = triangles[k];
      const node v = graph->addNode();
      Coord centre = layout->getNodeValue(t.a) + layout->getNodeValue(t.b);
      centre += layout->getNodeValue(t.c);
      layout->setNodeValue(v, Coord(centre.getX() / 3, centre.getY() / 3, centre.getZ() / 3));
      graph->addEdge(v, t.a);
      graph->addEdge(v, t.b);
      graph->addEdge(v, t.c);
      triangles[k] = {t.a, t.b, v};
      triangles.push_back({t.b, t.c, v});
      triangles.push_back({t.c, t.a, v});
    }
    return pluginProgress->state() != OBX_CANCEL;
  }
};

IMPORTPLUGINOFGROUP(PlanarGraph, "Planar Graph", "", "25/06/2005", "0", "1", "0", "Graphs")
