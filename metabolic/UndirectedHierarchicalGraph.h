#ifndef OBX_METABOLIC_UNDIRECTEDHIERARCHICALGRAPH_H
#define OBX_METABOLIC_UNDIRECTEDHIERARCHICALGRAPH_H
// "Undirected Hierarchical Graph": a layered drawing that ignores edge directions.
//
// Every edge is turned to follow a depth-first order that starts at the given roots (then at the
// first unvisited node of each further component). A working copy "tmp clone" is made acyclic,
// given one source, and made proper (a dummy node per layer a long edge crosses); its layers are
// ordered by a depth-first numbering and eight barycentre sweeps (Sugiyama, Tagawa and Toda
// 1981), one incoming edge per node is kept (the middle one in layer order), and
// "Hierarchical Tree (R-T Extended)" places the resulting tree. Edges then leave and enter their
// nodes through short vertical stubs, long edges pass through their dummies, loops through two
// ghost nodes. The graph gets back its nodes, edges, directions and sizes; only the result holds
// the drawing.
//
// Parameters (declared default, used when the set lacks a usable entry): "nodeSize" SizeProperty
// ("viewSize"), "orientation" "horizontal;vertical;" (horizontal: the vertical drawing turned a
// quarter, made with widths and heights exchanged), "layer spacing" float (64), "node spacing"
// float (18); undeclared "roots" (vector of nodes; nodes outside the graph, and roots an earlier
// root's walk reached, are skipped). check refuses a spacing that is not a finite number, or one
// too large for the drawing to stay finite once lined up over its places (every node, the two
// ghost nodes of a loop, the source and the sink, and at most one dummy per edge and layer):
// "Undirected Hierarchical Graph: \"node spacing\" must be a finite number, got inf". The run
// answers true unless the dummies would not fit in memory.
//
// Cost: O((n + m) log n) plus the dummies, d of them for an edge crossing d layers. Every walk is
// iterative. The depth-first orientation makes long paths, so that on random sparse graphs the
// dummies grow about as n^2 (10^5 at 1,000 nodes, 2.6 million at 5,000, 10.6 million at 10^4):
// they are never made graph nodes, a dummy is known by its chain and its layer and holds 12 bytes
// during the sweeps only, and every step over them is linear (the sorts within a layer aside).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <ombrix/AcyclicTest.h>
#include <ombrix/MutableContainer.h>
#include <ombrix/PropertyAlgorithm.h>

namespace obx {
class DoubleProperty;
class LayoutProperty;
class SizeProperty;
} // namespace obx

class UndirectedHierarchicalGraph : public obx::LayoutAlgorithm {
public:
  explicit UndirectedHierarchicalGraph(const obx::PropertyContext &context);
  ~UndirectedHierarchicalGraph() override;
  bool check(std::string &error) override;
  bool run() override;

private:
  void buildGrid(obx::Graph *copy);
  /// The proper hierarchy of a copy that is not a rooted tree (dummies, sweeps, spanning tree,
  /// tidy tree drawing): the positions of the copy's nodes into layout, the bends of the long edges
  /// into the result, the layers of the graph's nodes into grid.
  /// False (refusal set) when the chains would not fit in memory.
  bool drawProperHierarchy(obx::Graph *copy, obx::LayoutProperty *layout, const std::vector<obx::edge> &reversed,
                           float layerSpacing, float nodeSpacing);
  void computeSelfLoops(obx::Graph *copy, obx::LayoutProperty *layout, const std::vector<obx::SelfLoops> &loops);
  /// Turns every edge that runs against a depth-first order (from the "roots" of the parameter
  /// set, if any), so that long paths become deep hierarchies; answers the turned edges.
  std::vector<obx::edge> turnEdgesToDepthFirstOrder();
  /// Width and height of every node's size exchanged: a horizontal drawing is laid out as a
  /// vertical one with turned sizes, and the sizes are turned back at the end.
  void swapSizes(const std::vector<obx::node> &nodes);
  /// The layer of every node of the graph and the height of every layer (its tallest node).
  std::vector<float> layerHeights(obx::MutableContainer<int> &layerOf);
  /// Every edge but a loop gets a stub at both ends, out of its end nodes' bands, so edges do not
  /// cross the nodes of their end layers.
  void addEdgeStubs(const obx::MutableContainer<int> &layerOf, const std::vector<float> &height, float layerSpacing);
  /// The nodes of a layer share the side of their band towards the next layer.
  void alignLayers(const std::vector<obx::node> &nodes, const obx::MutableContainer<int> &layerOf,
                   const std::vector<float> &height);
  /// Sizes back, and the vertical drawing turned a quarter turn.
  void turnToHorizontal(const std::vector<obx::node> &nodes);
  /// The edges turned to the depth-first order get their direction back, bends from source to
  /// target.
  void turnEdgesBack(const std::vector<obx::edge> &turnedToOrder);

  std::vector<std::vector<obx::node>> grid;
  obx::DoubleProperty *embedding = nullptr;
  obx::SizeProperty *nodeSize = nullptr;
  std::string orientation;
  /// Why the last run refused the graph.
  std::string refusal;
};

#endif
