#ifndef OBX_GRAPH_H
#define OBX_GRAPH_H
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <ombrix/Edge.h>
#include <ombrix/Iterator.h>
#include <ombrix/Node.h>
#include <ombrix/ObservableGraph.h>
#include <ombrix/PluginProgress.h>
#include <ombrix/Reflect.h>

namespace obx {

class BooleanProperty;
class PropertyInterface;

/// A directed graph with a tree of sub-graphs.
///
/// Elements. Node and edge ids are numbered per root graph: 0, 1, 2, ... in creation order and
/// never reused, so two graphs built by the same steps have the same ids. Every element of a
/// sub-graph belongs to all its ancestors: addNode and addEdge on a sub-graph add to every
/// ancestor too; delNode and delEdge remove from this graph and its descendants (not from its
/// ancestors); the "...Everywhere" forms remove from the whole hierarchy. Loops and parallel
/// edges are allowed. Operations given an element that the graph does not hold change nothing
/// (queries answer the invalid element, 0 or an empty iterator; getEdgeSource, getEdgeTarget and
/// getOtherEnd answer for any edge of the root). A hierarchy holds at most
/// 2^31 - 1 nodes: beyond, addNode answers the invalid node.
///
/// Orders (fixed and reproducible):
/// - getAllNodes and getAllEdges yield the elements in the order they joined this graph
///   (for the root: ascending id); removals keep the order of the rest. setNodeOrder and
///   setEdgeOrder put a sub-graph's elements back in an order kept earlier.
/// - A node's incident edges (getIncidentEdges) come in the node's edge order: the order the edges
///   were created, unless reorderEdges changed it (the order is shared by the whole hierarchy);
///   a loop appears twice, its outgoing end first. getOutgoingEdges, getIncomingEdges and the
///   neighbour queries follow the same order, restricted to this graph; a loop counts once as
///   outgoing and once as incoming.
/// - getDirectSubGraphs yields the sub-graphs in creation order; removeSubGraph puts the removed
///   graph's own sub-graphs in its place, in their order.
/// - Notifications: an addition reaches the root first, then each graph down to the one asked;
///   a removal reaches the deepest graphs first (children before their parent); a removed node's
///   edges are removed before it.
///
/// Properties are found by name in this graph, else in its ancestors (getProperty). Iterators
/// handed out belong to the caller; they must not be used after the graph changes, except the
/// StableIterator copies.
class Graph : public ObservableGraph {
public:
  Graph();
  ~Graph() override;

  // Hierarchy
  /// Removes every node (and so every edge) of this graph, as delNode does.
  virtual void delAllElements() = 0;
  /// A new direct sub-graph holding the selected nodes and edges (the ends of selected edges
  /// too), or nothing when selection is null.
  virtual Graph *createSubGraph(BooleanProperty *selection = nullptr) = 0;
  /// Removes and deletes a direct sub-graph; its own sub-graphs move up to this graph.
  virtual void removeSubGraph(Graph *) = 0;
  /// Removes and deletes a direct sub-graph with all its descendants.
  virtual void removeSubGraphTree(Graph *) = 0;
  /// The parent graph; the root answers itself.
  virtual Graph *getParentGraph() const = 0;
  virtual Graph *getRootGraph() const = 0;
  virtual Iterator<Graph *> *getDirectSubGraphs() const = 0;
  virtual unsigned int numberOfSubGraphs() const = 0;
  /// Whether g is a direct sub-graph of this graph.
  virtual bool isSubGraph(const Graph *g) const = 0;
  /// Whether g is a sub-graph of this graph at any depth.
  virtual bool isDescendantGraph(const Graph *g) const = 0;
  /// The direct sub-graph of that id, or null.
  virtual Graph *getSubGraph(unsigned int id) const = 0;
  /// The sub-graph of that id at any depth, or null.
  virtual Graph *getDescendantGraph(unsigned int id) const = 0;
  /// Number of the graph within its hierarchy: the root is 0, sub-graphs are numbered from 1
  /// in creation order and never reused.
  unsigned int getId() const { return id; }

  // Elements
  virtual node addNode() = 0;
  /// Makes a node of the root a node of this graph (and of the ancestors between).
  virtual void addExistingNode(const node n) = 0;
  /// addExistingNode for each node, in that order (the same orders, the same notifications);
  /// faster for many nodes joining a new sub-graph: the room for them is made once.
  virtual void addExistingNodes(const std::vector<node> &nodes);
  virtual void delNode(const node n) = 0;
  virtual void delNodeEverywhere(const node n) = 0;
  /// The invalid edge when an end is not a node of this graph.
  virtual edge addEdge(const node source, const node target) = 0;
  /// One edge per (source, target) pair, in that order, exactly as that many addEdge calls
  /// would make them (ids, edge orders, notifications); answers them in the same order, the
  /// invalid edge for a pair with an end that is not a node of this graph. Faster than the calls
  /// for many edges: the room for every node's new edges is made once.
  virtual std::vector<edge> addEdges(const std::vector<std::pair<node, node>> &ends);
  /// Makes an edge of the root an edge of this graph; its ends are added first when missing.
  virtual void addExistingEdge(const edge e) = 0;
  virtual void delEdge(const edge e) = 0;
  virtual void delEdgeEverywhere(const edge e) = 0;
  /// Puts the given edges of n, in that order, at the places n's edge order had for them.
  virtual void reorderEdges(const node n, const std::vector<edge> &edges) = 0;
  /// Puts the listed nodes of this sub-graph, in the listed order, at the places its node order
  /// had for them; the others keep their places. Nodes the graph does not hold, and repeats,
  /// are passed over. The root keeps its order (by id). Nobody is notified: the graph holds the
  /// same nodes.
  virtual void setNodeOrder(const std::vector<node> &nodes);
  /// setNodeOrder for the edges of this sub-graph.
  virtual void setEdgeOrder(const std::vector<edge> &edges);
  /// Swaps source and target, in the whole hierarchy.
  virtual void reverseEdge(const edge e) = 0;

  // Queries
  /// The first node of this graph, or the invalid node.
  virtual node getAnyNode() const = 0;
  virtual edge getAnyEdge() const = 0;
  virtual Iterator<node> *getAllNodes() const = 0;
  virtual Iterator<edge> *getAllEdges() const = 0;
  /// The i-th in-neighbour, counting from 1; the invalid node when there are fewer.
  virtual node getInNeighbour(const node n, unsigned int i) const = 0;
  virtual Iterator<node> *getInNeighbours(const node n) const = 0;
  virtual node getOutNeighbour(const node n, unsigned int i) const = 0;
  virtual Iterator<node> *getOutNeighbours(const node n) const = 0;
  /// One entry per edge end at n (a loop gives n twice).
  virtual Iterator<node> *getAllNeighbours(const node n) const = 0;
  virtual Iterator<edge> *getOutgoingEdges(const node n) const = 0;
  virtual Iterator<edge> *getIncidentEdges(const node n) const = 0;
  virtual Iterator<edge> *getIncomingEdges(const node n) const = 0;
  virtual unsigned int nbNodes() const = 0;
  virtual unsigned int nbEdges() const = 0;
  virtual unsigned int inOutDegree(const node n) const = 0;
  virtual unsigned int inDegree(const node n) const = 0;
  virtual unsigned int outDegree(const node n) const = 0;
  virtual node getEdgeSource(const edge e) const = 0;
  virtual node getEdgeTarget(const edge e) const = 0;
  /// The end of e that is not n (n itself for a loop).
  virtual node getOtherEnd(const edge e, const node n) const = 0;
  virtual bool hasNode(const node n) const = 0;
  virtual bool hasEdge(const edge e) const = 0;
  /// The first edge of this graph from source to target in source's edge order, or the invalid edge.
  virtual edge findEdge(const node source, const node target) const = 0;
  /// The edges of a node that a walk from it follows, as getOutgoingEdges, getIncomingEdges and
  /// getIncidentEdges list them.
  enum class Incidence { Outgoing, Incoming, All };
  /// For each of the count nodes in turn, appends its edges of that incidence within this graph
  /// to edges, in the order of the matching query, and their far ends to ends (as the matching
  /// neighbour query lists them: a loop gives the node itself). A node the graph does not hold
  /// adds nothing. The walk of many nodes' edges without an iterator per node: for a scattered
  /// list of nodes (a layer of a breadth-first search) the lists ahead are fetched while
  /// earlier ones are read.
  virtual void appendIncidences(const node *nodes, size_t count, Incidence incidence, std::vector<edge> &edges,
                                std::vector<node> &ends) const;

  // Bulk walks, for passes over every element without an iterator and calls per element: each
  // hands the elements to visit in their order (getAllNodes, getAllEdges), a block of at most
  // BLOCK at a time in arrays valid during the call. visit must not change the graph.
  static constexpr unsigned int BLOCK = 1024;
  /// The nodes with their in- and out-degrees in this graph: visit(nodes, in, out, count).
  virtual void forNodeBlocks(
      const std::function<void(const node *, const unsigned int *, const unsigned int *, unsigned int)> &visit) const;
  /// The nodes alone: visit(nodes, count). Cheaper than forNodeBlocks for a pass that needs no
  /// degree (a property pass): it reads no node's edge list.
  virtual void forNodesInBlocks(const std::function<void(const node *, unsigned int)> &visit) const;
  /// The edges with their source and target: visit(edges, sources, targets, count).
  virtual void forEdgeBlocks(const std::function<void(const edge *, const node *, const node *, unsigned int)> &visit) const;
  /// An edge's source and target side by side, as forEdgeEndBlocks hands them.
  struct EdgeEnds {
    node source, target;
  };
  /// The edges with their ends: visit(edges, ends, count), ends[i] those of edges[i]. Cheaper
  /// than forEdgeBlocks for a pass that reads both ends: where the edges' ids follow one another
  /// (the root's, between removals), the ends are handed in place rather than copied.
  virtual void forEdgeEndBlocks(const std::function<void(const edge *, const EdgeEnds *, unsigned int)> &visit) const;
  /// The nodes with one degree each, of the edges that incidence lists (a loop counting twice
  /// for Incidence::All): visit(nodes, degrees, count). Cheaper than forNodeBlocks for a pass
  /// that needs one kind of degree: the root reads one list per node for All and Outgoing.
  virtual void forNodeDegreeBlocks(Incidence incidence,
                                   const std::function<void(const node *, const unsigned int *, unsigned int)> &visit) const;

  // Attributes
  DataSet &getAttributeSet() { return attributes; }
  const DataSet &getAttributeSet() const { return attributes; }
  template <typename T> bool getAttribute(const std::string &name, T &value) const {
    return attributes.get(name, value);
  }
  template <typename T> void setAttribute(const std::string &name, const T &value) {
    attributes.set(name, value);
  }
  /// The "name" attribute, or an empty text.
  std::string getName() const;

  // Properties
  /// This graph's own property of the name, else the nearest ancestor's, else null.
  virtual PropertyInterface *getProperty(const std::string &name) const = 0;
  virtual bool hasProperty(const std::string &name) const = 0;
  virtual bool hasLocalProperty(const std::string &name) const = 0;
  /// Deletes this graph's own property of the name.
  virtual void removeLocalProperty(const std::string &name) = 0;
  /// The graph owns the property from then on; an own property of that name is deleted first.
  virtual void registerLocalProperty(const std::string &name, PropertyInterface *prop) = 0;
  /// New iterators over property names in byte order: own ones, inherited ones (not hidden by an
  /// own one), and both.
  virtual Iterator<std::string> *getLocalProperties() const = 0;
  virtual Iterator<std::string> *getInheritedProperties() const = 0;
  virtual Iterator<std::string> *getProperties() const = 0;

  /// The property of that name the graph sees, created on this graph when there is none.
  template <typename Proxytype> Proxytype *getProperty(const std::string &name);
  /// This graph's own property of that name, created on this graph when it has none.
  template <typename Proxytype> Proxytype *getLocalProperty(const std::string &name);
  /// Runs the algorithm registered under that name for the property's kind into result.
  /// Answers false with "No algorithm available with this name" for an unknown name, false with
  /// the algorithm's reason when its check refuses or its run fails, and false leaving msg as it
  /// was when result is null, belongs to no ancestor of this graph or is already being computed.
  /// A plug-in's exception passes through after the property and the observer hold are restored.
  template <typename Proxytype>
  bool computeProperty(const std::string &algorithm, Proxytype result, std::string &msg,
                       PluginProgress *progress = nullptr, DataSet *data = nullptr);

protected:
  unsigned int id;
  DataSet attributes;
};

/// Whether g1 is g2, one of g2's ancestors or g2's root.
bool isAncestor(const Graph *g1, const Graph *g2);

/// A new, empty root graph.
Graph *newGraph();
/// A new empty direct sub-graph of g named name.
Graph *newSubGraph(Graph *g, const std::string &name = "unnamed");
/// A new direct sub-graph of g holding all its elements, in g's orders.
Graph *newCloneSubGraph(Graph *g, const std::string &name = "unnamed");
/// A new direct sub-graph of g holding the given nodes (in ascending id order) and every edge of
/// g between two of them (in g's edge order).
Graph *inducedSubGraph(Graph *g, const std::set<node> &nodes, const std::string &name = "unnamed");

/// Runs the clustering registered under that name on g with the caller's parameter set.
/// False with "No algorithm available with this name" for an unknown name, false with the
/// clustering's reason when its check refuses or its run fails.
bool clusterizeGraph(Graph *g, std::string &errorMsg, DataSet *dataSet = nullptr,
                     const std::string &alg = "hierarchical", PluginProgress *progress = nullptr);
/// Runs the import registered under that name into newGraph (a new root graph when null) with
/// the caller's parameter set. Answers the filled graph, or null when the import fails (a graph
/// made here is deleted); the reason goes to errorMsg when given. An allocation failure during the
/// import is a failure ("<alg>: out of memory while importing", also on the standard error
/// stream), never the end of the process. After a successful import errorMsg holds what the import
/// reported beside its graph (what it left out, for example), or the empty text.
Graph *importGraph(const std::string &alg, DataSet &dataSet, PluginProgress *progress = nullptr,
                   Graph *newGraph = nullptr, std::string *errorMsg = nullptr);

} // namespace obx

#include <ombrix/cxx/Graph.cxx>
#endif
