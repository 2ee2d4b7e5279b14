// "Grid": `width` columns by max(`height`, 1) rows of nodes two units apart, the first row at
// y = 2 * height, each row joined left to right and to the row below. Writes "viewLayout" and the
// "viewSize" defaults. Time and memory linear in the nodes. Refuses a negative width and a grid
// larger than a graph can hold.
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
    if (!generators::checkNotNegative(*this, grid::width.name, width))
      return false;
    const std::uint64_t rows = height > 1 ? static_cast<std::uint64_t>(height) : 1;
    const std::uint64_t nodes = rows * static_cast<std::uint64_t>(width);
    if (!generators::fits(graph, nodes, 2 * nodes))
      return generators::refuse(*this, grid::width.name, width, "more nodes than a graph can hold");

    SizeProperty *sizes = graph->getProperty<SizeProperty>("viewSize");
    sizes->setAllNodeValue(Size(1, 1, 1));
    sizes->setAllEdgeValue(Size(0.05f, 0.05f, 0.4f));
    LayoutProperty *layout = graph->getProperty<LayoutProperty>("viewLayout");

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
