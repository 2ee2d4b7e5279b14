// "Grid": `width` columns by max(`height`, 1) rows of nodes two units apart, the first row at
// y = 2 * height, each row joined left to right and to the row below. Writes "viewLayout" and the
// "viewSize" defaults. Time and memory linear in the nodes (a grid of no column costs nothing,
// whatever its height). Refuses a negative width or height and a grid larger than a graph or the
// memory can hold.
#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/ImportModule.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>

#include "GeneratorTools.h"

using namespace obx;

namespace {
namespace grid {
constexpr ParameterDescriptor<int> width{"width", "10",
                                         generators::intHelp("This parameter defines the grid's node width.")};
constexpr ParameterDescriptor<int> height{"height", "10",
                                          generators::intHelp("This parameter defines the grid's node height.")};
} // namespace grid
} // namespace

class Grid : public ImportModule {
public:
  explicit Grid(ClusterContext context) : ImportModule(context) {
    declare(grid::width);
    declare(grid::height);
  }

  bool import(const std::string &) override {
    const int width = parameter(dataSet, grid::width);
    int height = parameter(dataSet, grid::height);
    if (!generators::checkNotNegative(*this, grid::width.name, width) ||
        !generators::checkNotNegative(*this, grid::height.name, height))
      return false;
    // The longer side is the one at fault when the grid does not fit.
    const std::uint64_t rows = height > 1 ? static_cast<std::uint64_t>(height) : 1;
    const std::uint64_t nodes = rows * static_cast<std::uint64_t>(width);
    const std::uint64_t edges = nodes == 0 ? 0 : 2 * nodes - rows - static_cast<std::uint64_t>(width);
    const long double bytes = static_cast<long double>(nodes) * generators::COORD_BYTES + 2.0L * width * sizeof(node);
    const bool tall = rows > static_cast<std::uint64_t>(width);
    if (!generators::checkFits(*this, tall ? grid::height.name : grid::width.name, tall ? height : width,
                               {nodes, edges, bytes}))
      return false;

    SizeProperty *sizes = graph->getProperty<SizeProperty>("viewSize");
    sizes->setAllNodeValue(Size(1, 1, 1));
    sizes->setAllEdgeValue(Size(0.05f, 0.05f, 0.4f));
    LayoutProperty *layout = graph->getProperty<LayoutProperty>("viewLayout");
    if (width == 0)
      return true; // rows without nodes: nothing to add, however many

    std::vector<node> previous(width), row(width);
    addRow(previous, layout, 2.f * height);
    while (height > 1) {
      addRow(row, layout, 2.f * (height - 1));
      for (int l = 0; l < width; ++l)
        graph->addEdge(previous[l], row[l]);
      previous.swap(row);
      --height;
    }
    return true;
  }

private:
  /// Adds a row of nodes at height y, joined left to right.
  void addRow(std::vector<node> &row, LayoutProperty *layout, float y) {
    for (size_t i = 0; i < row.size(); ++i) {
      row[i] = graph->addNode();
      layout->setNodeValue(row[i], Coord(2.f * i, y, 0));
    }
    for (size_t i = 0; i + 1 < row.size(); ++i)
      graph->addEdge(row[i], row[i + 1]);
  }
};

IMPORTPLUGINOFGROUP(Grid, "Grid", "", "02/12/2003", "0", "1", "0", "Graphs")
