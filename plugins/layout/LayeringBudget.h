#ifndef OBX_PLUGINS_LAYOUT_LAYERINGBUDGET_H
#define OBX_PLUGINS_LAYOUT_LAYERINGBUDGET_H
// The chains of a layered drawing kept within memory. The layered layouts make a graph acyclic by
// reversing the back edges of a depth-first search and give every node its longest-path level;
// on sparse graphs with cycles that search leaves paths of thousands of edges, and the chain
// nodes of the long edges grow about as n^2 (10^8 at 10^5 nodes, far past memory). Such a graph
// is turned along a breadth-first order instead, whose levels stay close to the distances from
// the sources and whose chains stay short; a graph for which neither fits is refused.
#include <vector>

#include <ombrix/Edge.h>
#include <ombrix/Graph.h>
#include <ombrix/Node.h>

namespace layeringbudget {

/// Chain nodes that the longest-path levels of the acyclic graph g ask for: every edge spanning
/// d > 1 levels needs d - 1 of them. O(n + m); g is only read.
unsigned long long chainNodes(const obx::Graph *g);

/// True when the chains of the acyclic graph g would not fit in memory (see LayeringBudget.cpp for
/// the bound). O(n + m); g is only read.
bool chainsOutgrowMemory(const obx::Graph *g);

/// Reverses every edge of g that goes against a breadth-first order (answered in the order
/// reversed; reverseEdge acts on the whole hierarchy): the search follows edge directions from
/// the nodes without incoming edge, all at depth 0, and starts again at depth 0 from the first
/// unreached node in node order while some are left; edges go from the lower (depth, visit) to the
/// higher. g ends acyclic. Loops and the edges of the nodes in skip (ghost nodes of loops, which
/// are never behind their node) are left alone. O(n + m).
std::vector<obx::edge> orientBreadthFirst(obx::Graph *g, const std::vector<obx::node> &skip);

/// For a layout's check, on the graph as it is (loops left out, nothing changed): true when the
/// longest-path levels of g with the edges of turns reversed (the layout's own acyclic step), or
/// else those of the breadth-first order, keep their chains within memory; chains gets the
/// smaller count. O(n + m).
bool fitsInMemory(const obx::Graph *g, const std::vector<obx::edge> &turns, unsigned long long &chains);

/// A layout's switch after its acyclic step: when the chains of the acyclic clone would not fit in
/// memory, the edges that step reversed (in reversed) are turned back and those against a
/// breadth-first order are reversed instead, and reversed holds them. The ghost nodes of the
/// loops (records with ghostNode1 and ghostNode2) keep their edges. Graphs whose chains fit are
/// left exactly as the acyclic step made them.
template <typename Edges, typename Loops>
void keepChainsWithinMemory(obx::Graph *graph, obx::Graph *clone, Edges &reversed, const Loops &loops) {
  if (!chainsOutgrowMemory(clone))
    return;
  for (obx::edge e : reversed)
    graph->reverseEdge(e);
  std::vector<obx::node> ghosts;
  for (const auto &record : loops)
    ghosts.insert(ghosts.end(), {record.ghostNode1, record.ghostNode2});
  const std::vector<obx::edge> turned = orientBreadthFirst(clone, ghosts);
  reversed = Edges(turned.begin(), turned.end());
}

} // namespace layeringbudget

#endif
