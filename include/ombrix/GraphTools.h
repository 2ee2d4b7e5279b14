#ifndef OBX_GRAPHTOOLS_H
#define OBX_GRAPHTOOLS_H
// Tools over a graph's structure. Every search is written with explicit stacks or queues, so
// graphs of any depth (chains of 10^5 levels) are fine. Edge directions are followed only where
// a function says so.
#include <unordered_map>
#include <vector>

#include <ombrix/Edge.h>
#include <ombrix/MutableContainer.h>
#include <ombrix/Node.h>

namespace obx {

class BooleanProperty;
class Graph;
class IntegerProperty;
class LayoutProperty;
class PluginProgress;
class SizeProperty;

/// The nodes of this graph (not of its root), in the order getAllNodes yields them: the order they
/// joined this graph.
std::vector<node> nodesOf(const Graph *graph);

/// The edges of this graph (not of its root), in the order getAllEdges yields them: the order they
/// joined this graph.
std::vector<edge> edgesOf(const Graph *graph);

/// Turns every node and edge bend of layout on the graph a quarter to the left, exactly:
/// (x, y, z) becomes (-y, x, z). Layouts that draw in a frame of their own turn it back with it.
void turnQuarterLeft(LayoutProperty *layout, const Graph *graph);

/// Sets n to the first node of the graph, in node order, that has no incoming edge, and answers
/// true; answers false with n invalid when there is none (an empty graph, or every node on or
/// behind a cycle).
bool getSource(const Graph *graph, node &n);

/// Adds a new node s to the graph (and its ancestors) and an edge s->n, in node order, to every
/// other node n of the graph that had no incoming edge. Answers s, which is then the graph's only
/// source when the graph is acyclic. The new node is added even when the graph is empty or already
/// has a single source.
node makeSimpleSource(Graph *graph);

/// Makes an acyclic graph proper: with level(n) the length of the longest directed path that
/// reaches n from a node without incoming edge (0 for those), every edge u->v spanning
/// d = level(v) - level(u) > 1 levels is replaced by a chain u->x1->...->x(d-1)->v of d-1 new nodes
/// and d new edges (added to the graph and its ancestors). Edges are taken in the graph's edge
/// order. Each new node is appended to addedNodes (chain by chain, from u towards v); each
/// replaced edge is mapped in replacedEdges to the first edge of its chain (the one leaving u) and
/// removed from this graph only (delEdge). Levels are unchanged by the chains, so afterwards every
/// edge joins two consecutive levels. When edgeLength is given, every edge of the graph gets its
/// level difference there (1 for all of them afterwards). Answers false, changing nothing, when the
/// graph has a cycle or a loop.
bool makeProperDag(Graph *graph, std::vector<node> &addedNodes, std::unordered_map<edge, edge> &replacedEdges,
                   IntegerProperty *edgeLength = nullptr);

/// Lays out the spanning tree that a layered drawing keeps of a proper hierarchy with
/// "Hierarchical Tree (R-T Extended)" into layout: always vertically and without orthogonal
/// edges (a horizontal drawing is turned afterwards by its caller), every edge stretched by its
/// length in edgeLength when that is given (the chains of a proper hierarchy).
void layOutHierarchyTree(Graph *tree, SizeProperty *sizes, IntegerProperty *edgeLength, float layerSpacing,
                         float nodeSpacing, LayoutProperty *layout);

/// Breadth-first spanning forest, edge directions ignored. Building a Bfs makes a new direct
/// sub-graph of the graph (getTree) holding every node of the graph and the tree edges, and writes
/// into selection true for every node and tree edge of the graph and false for every other edge.
/// The search starts at the first node in node order, visits neighbours in each node's edge order
/// and starts again from the next unvisited node for every further connected component. The
/// sub-graph belongs to the graph (removeSubGraph removes it); destroying the Bfs leaves it.
class Bfs {
public:
  Bfs(Graph *graph, BooleanProperty *selection);
  /// The sub-graph holding the spanning forest.
  Graph *getTree() const { return tree; }
  /// Number of tree edges (the graph's node count minus its number of components).
  unsigned int nbTreeEdges() const { return treeEdges; }

private:
  Graph *tree;
  unsigned int treeEdges;
};

/// A node near the centre of the graph, edge directions ignored: two breadth-first sweeps find a
/// longest shortest path (from the first node, in node order, to a farthest node a, then from a to
/// a farthest node b); the answer is the middle node of that path (nearer a for an even number of
/// nodes). Only the first node's connected component is searched. Linear time. The invalid node
/// for an empty graph.
node graphCenterHeuristic(const Graph *graph);

/// Breadth-first distances, in edges, from n: direction 0 follows outgoing edges only, 1 incoming
/// edges only, any other value (2 by convention) both. Fills distance for every node of the graph:
/// 0 for n, the distance for a reached node, nbNodes() for a node the walk does not reach (so
/// every unreached value is at least nbNodes()). Answers the largest distance of a reached node
/// (0 when n is alone or not in the graph; then only n, if any, gets 0).
unsigned int maxDistance(const Graph *graph, node n, MutableContainer<unsigned int> &distance, int direction = 2);

/// Mean length, in edges, of a shortest path between two distinct nodes, edge directions ignored,
/// over the ordered pairs joined by a path (pairs in different components do not count). 0 when
/// there is no such pair. One breadth-first search per node: O(n (n + m)). The progress reporter,
/// when given, is told after each node and a non-zero answer ends the loop (the mean of what was
/// measured is answered).
double averagePathLength(const Graph *graph, PluginProgress *progress = nullptr);

/// Mean over the nodes of the local clustering coefficient, edge directions ignored: for a node
/// whose neighbours (itself excluded) number k >= 2, the edges of the graph joining two of them,
/// counted from both ends, divided by k(k-1); 0 for k < 2. 0 for an empty graph.
double averageCluster(const Graph *graph);

} // namespace obx
#endif
