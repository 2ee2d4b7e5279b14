#ifndef DRAVON_UNDIRECTEDHIERARCHICALGRAPH_H
#define DRAVON_UNDIRECTEDHIERARCHICALGRAPH_H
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
// root's walk reached, are skipped). Answers true in every case.
//
// Cost: O((n + m) log n) plus the dummies, d of them for an edge crossing d layers. Every walk is
// iterative. The depth-first orientation makes long paths, so that on random sparse graphs the
// dummies grow about as n^2 (10^5 at 1,000 nodes, 2.6 million at 5,000): they, not the steps
// around them, set the time there.
#include <string>
#include <unordered_map>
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
  bool run() override;

  /// Nodes in ascending order of a measure.
  struct LessThanNode2 {
    obx::DoubleProperty *metric;
    bool operator()(obx::node a, obx::node b) const;
  };
  /// Edges in ascending order of the measure of their sources in a graph.
  struct LessThanEdge {
    obx::DoubleProperty *metric;
    obx::Graph *g;
    bool operator()(obx::edge a, obx::edge b) const;
  };

private:
  void buildGrid(obx::Graph *copy);
  void crossReduction(obx::Graph *copy);
  void initCross(obx::Graph *copy, obx::node start, obx::MutableContainer<bool> &visited, int depth);
  void twoLayerCrossReduction(unsigned int layer);
  void DagLevelSpanningTree(obx::Graph *copy, obx::DoubleProperty *metric);
  void computeEdgeBends(obx::Graph *copy, obx::LayoutProperty *layout,
                        const std::unordered_map<obx::edge, obx::edge> &replaced,
                        const std::vector<obx::edge> &reversed);
  void computeSelfLoops(obx::Graph *copy, obx::LayoutProperty *layout, const std::vector<obx::SelfLoops> &loops);

  std::vector<std::vector<obx::node>> grid;
  obx::DoubleProperty *embedding = nullptr;
  obx::SizeProperty *nodeSize = nullptr;
  std::string orientation;
};

#endif
