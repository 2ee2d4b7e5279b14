// "Grid approximation": `nodes` random points of the 1024 x 1024 square, two of them joined when
// closer than the radius that gives `degree` neighbours on average, and with `long edge` at most
// one longer edge from each node to a later one. Writes the graph's own "viewLayout", and as the
// "viewSize" default half the smallest distance. Time O(n^2), memory O(n + m). Seeds the shared
// generator at each run. Refuses a negative count or degree, and nodes, or the edges that the
// degree is expected to give at the most, that a graph or the memory cannot hold.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/ImportModule.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/Random.h>
#include <ombrix/SizeProperty.h>

#include "GeneratorTools.h"

using namespace obx;

namespace {
namespace smallWorld {
constexpr ParameterDescriptor<int> nodes{
    "nodes", "200",
    ParameterHelp("int", "This parameter defines the amount of node used to build the small-world graph.")
        .defaultRowText("100")};
constexpr ParameterDescriptor<int> degree{
    "degree", "10",
    generators::intHelp("This parameter defines the average degree of node used to build the small-world graph.")};
constexpr ParameterDescriptor<bool> longEdge{
    "long edge", "false",
    ParameterHelp("bool", "If true long distance edges will be added in the grid approximation.")};
} // namespace smallWorld
} // namespace

class SmallWorldGraph : public ImportModule {
public:
  explicit SmallWorldGraph(ClusterContext context) : ImportModule(context) {
    declare(smallWorld::nodes);
    declare(smallWorld::degree);
    declare(smallWorld::longEdge);
  }

  bool import(const std::string &) override {
    const int n = parameter(dataSet, smallWorld::nodes);
    const int degree = parameter(dataSet, smallWorld::degree);
    const bool longEdges = parameter(dataSet, smallWorld::longEdge);
    if (!generators::checkNotNegative(*this, smallWorld::nodes.name, n) ||
        !generators::checkNotNegative(*this, smallWorld::degree.name, degree))
      return false;
    const std::uint64_t pairCount = static_cast<std::uint64_t>(n) * (n > 0 ? n - 1 : 0) / 2;
    const double radius =
        n == 0 ? 0
               : static_cast<double>(std::sqrt(static_cast<long double>(degree) * 1024 * 1024 /
                                               (static_cast<long double>(n) * M_PIl)));
    // The edges the run is expected to make at the most, from what it is asked and before any
    // point is drawn: a pair is joined when its second point falls on one of the square's
    // 1024 x 1024 places within the radius of the first, at most pi (radius + 1)^2 of them; and a
    // node makes at most one long edge.
    const long double joinedShare =
        std::min(1.0L, M_PIl * (radius + 1.0L) * (radius + 1.0L) / (1024.0L * 1024.0L));
    const std::uint64_t longEdgeCount = longEdges && n > 0 ? static_cast<std::uint64_t>(n) - 1 : 0;
    const std::uint64_t edgeBound =
        static_cast<std::uint64_t>(std::ceil(joinedShare * static_cast<long double>(pairCount))) + longEdgeCount;
    const long double bytes = n * (sizeof(node) + sizeof(Coord) + generators::COORD_BYTES);
    if (!generators::checkFits(*this, smallWorld::nodes.name, n, {static_cast<std::uint64_t>(n), longEdgeCount, bytes}) ||
        !generators::checkFits(*this, smallWorld::degree.name, degree, {static_cast<std::uint64_t>(n), edgeBound, bytes}))
      return false;
    seedRandomFromClock();
    LayoutProperty *layout = graph->getLocalProperty<LayoutProperty>("viewLayout");
    SizeProperty *sizes = graph->getLocalProperty<SizeProperty>("viewSize");

    std::vector<node> nodes(n);
    std::vector<Coord> positions(n);
    for (int i = 0; i < n; ++i) {
      nodes[i] = graph->addNode();
      const int x = randomDraw() % 1024;
      const int y = randomDraw() % 1024;
      positions[i] = Coord(x, y, 0);
      layout->setNodeValue(nodes[i], positions[i]);
    }
    std::uint64_t visited = 0;
    double smallest = DBL_MAX;
    for (int i = 0; i + 1 < n; ++i) {
      bool longEdgeMade = false;
      if (generators::progress(pluginProgress, visited, pairCount) != OBX_CONTINUE)
        break;
      for (int j = i + 1; j < n; ++j, ++visited) {
        const Coord d = positions[i] - positions[j];
        const float distance = static_cast<float>(std::sqrt(static_cast<double>(d.getX()) * d.getX() +
                                                            static_cast<double>(d.getY()) * d.getY() +
                                                            static_cast<double>(d.getZ()) * d.getZ()));
        if (distance < smallest) { // the default is half the smallest distance: written when it shrinks
          smallest = distance;
          const float half = static_cast<float>(smallest * 0.5);
          sizes->setAllNodeValue(Size(half, half, 1));
        }
        if (radius > distance) {
          graph->addEdge(nodes[i], nodes[j]);
        } else if (!longEdgeMade && longEdges) {
          const int w = randomDraw();
          if (1.0 / (n - i + 1) > static_cast<double>(w) / RANDOM_DRAW_MAX) {
            longEdgeMade = true;
            graph->addEdge(nodes[i], nodes[j]);
          }
        }
      }
    }
    return pluginProgress->state() != OBX_CANCEL;
  }
};

IMPORTPLUGINOFGROUP(SmallWorldGraph, "Grid approximation", "", "25/06/2002", "0", "1", "0", "Graphs")
