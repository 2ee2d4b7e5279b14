#ifndef OBX_LIBRARY_CORE_GRAPHIMPL_H
#define OBX_LIBRARY_CORE_GRAPHIMPL_H
#include <map>
#include <string>
#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/PropertyInterface.h>

#include "ElementSet.h"
#include "ListPool.h"

namespace obx {

/// Topology shared by a root graph and all its sub-graphs: the ends of every edge and every
/// node's edges in the node's edge order. Ids are handed out in sequence and never reused.
struct GraphStorage {
  /// One end of an edge in a node's list. It carries the far end and the direction so that
  /// walking neighbours never reads the edge table (a cache miss per edge on large graphs).
  struct Adjacency {
    edge e;
    unsigned int end; // id of the far end * 2, + 1 when this listing is the edge's outgoing end; DEAD: removed
    node other() const { return node(end >> 1); }
    bool outgoing() const { return (end & 1u) != 0; }
    // For the lists' removal by edge (see ListPool): a removed listing keeps its edge id.
    static constexpr unsigned int DEAD = 0xFFFFFFFFu; // beyond any node id * 2 + 1
    unsigned int key() const { return e.id; }
    bool dead() const { return end == DEAD; }
    void kill() { end = DEAD; }
  };
  typedef ListPool<Adjacency> Lists;
  /// The public form, so that a walk over edges in id order hands the table itself.
  typedef Graph::EdgeEnds EdgeData;
  /// Node ids stay below this so that an adjacency entry can hold the far end and a direction bit.
  static constexpr unsigned int MAX_NODES = 0x7FFFFFFFu;
  /// Edge ids stay below this (the all-ones id means none).
  static constexpr unsigned int MAX_EDGES = 0xFFFFFFFEu;

  /// Every node's edges in its edge order (a loop is listed twice: its outgoing end, then its
  /// incoming end), and its outgoing ends alone in the same order, for out-walks; one list per
  /// node id in each. A list's span may hold tombstones of removed edges (Adjacency::dead), which
  /// every walk skips.
  Lists adj, out;
  StorageVector<EdgeData> edges;
  unsigned int nextGraphId = 1;
  /// Number of edge list walks begun and of changes to a node set; tells a node walk whether its
  /// caller reads edge lists or changed what it walks, and which list the last one read (for
  /// prefetching).
  mutable unsigned long long listWalks = 0;
  /// A node set changed: a node walk of the graph goes on from the set as it is now.
  void nodeSetChanged() const { ++listWalks; }
  mutable bool lastWalkOut = false;
  /// Changes whenever a list may have moved or changed length, so that a walk may keep a list's
  /// address and length until it changes.
  unsigned long long listsVersion = 0;

  size_t nodeSlots() const { return adj.lists(); }
  /// Lists for the node ids below n; nothing changes when memory lacks (std::bad_alloc).
  void resizeNodeSlots(size_t n) {
    const size_t was = adj.lists();
    adj.resizeLists(n);
    try {
      out.resizeLists(n);
    } catch (...) {
      adj.resizeLists(was);
      throw;
    }
  }
  /// Rebuilds node n's outgoing list from its edge list.
  void rebuildOut(unsigned int n) {
    out.clear(n);
    for (const Adjacency &a : adj.list(n))
      if (!a.dead() && a.outgoing())
        out.push(n, a);
  }
  /// Room for the listings of new edges with these ends (the valid pairs among them), so that
  /// adding them moves no list; nothing changes when memory lacks (std::bad_alloc).
  void reserveEdges(const std::vector<std::pair<node, node>> &ends);
  /// Drops edge e from node n's outgoing list.
  void dropOut(unsigned int n, edge e) { out.removeKey(n, e.id); }
};

/// Root graph and sub-graph alike. The root owns the storage and answers degrees from it; a
/// sub-graph keeps its own element sets and degrees, and filters the root's edge lists by
/// membership.
class GraphImpl : public Graph {
public:
  /// A new root graph.
  GraphImpl();
  // A copy would share (and free twice) the root's storage.
  GraphImpl(const GraphImpl &) = delete;
  GraphImpl &operator=(const GraphImpl &) = delete;
  ~GraphImpl() override;

  void delAllElements() override;
  Graph *createSubGraph(BooleanProperty *selection = nullptr) override;
  void removeSubGraph(Graph *) override;
  void removeSubGraphTree(Graph *) override;
  Graph *getParentGraph() const override { return parent; }
  Graph *getRootGraph() const override { return root; }
  Iterator<Graph *> *getDirectSubGraphs() const override;
  unsigned int numberOfSubGraphs() const override { return static_cast<unsigned int>(subGraphs.size()); }
  bool isSubGraph(const Graph *g) const override;
  bool isDescendantGraph(const Graph *g) const override;
  Graph *getSubGraph(unsigned int id) const override;
  Graph *getDescendantGraph(unsigned int id) const override;

  node addNode() override;
  void addExistingNode(const node n) override;
  void addExistingNodes(const std::vector<node> &nodes) override;
  void delNode(const node n) override;
  void delNodeEverywhere(const node n) override;
  edge addEdge(const node source, const node target) override;
  std::vector<edge> addEdges(const std::vector<std::pair<node, node>> &ends) override;
  void addExistingEdge(const edge e) override;
  void delEdge(const edge e) override;
  void delEdgeEverywhere(const edge e) override;
  void reorderEdges(const node n, const std::vector<edge> &edges) override;
  void setNodeOrder(const std::vector<node> &nodes) override;
  void setEdgeOrder(const std::vector<edge> &edges) override;
  void reverseEdge(const edge e) override;

  node getAnyNode() const override { return nodeSet.first(); }
  edge getAnyEdge() const override { return edgeSet.first(); }
  Iterator<node> *getAllNodes() const override;
  Iterator<edge> *getAllEdges() const override;
  node getInNeighbour(const node n, unsigned int i) const override;
  Iterator<node> *getInNeighbours(const node n) const override;
  node getOutNeighbour(const node n, unsigned int i) const override;
  Iterator<node> *getOutNeighbours(const node n) const override;
  Iterator<node> *getAllNeighbours(const node n) const override;
  Iterator<edge> *getOutgoingEdges(const node n) const override;
  Iterator<edge> *getIncidentEdges(const node n) const override;
  Iterator<edge> *getIncomingEdges(const node n) const override;
  unsigned int nbNodes() const override { return nodeSet.size(); }
  unsigned int nbEdges() const override { return edgeSet.size(); }
  unsigned int inOutDegree(const node n) const override;
  unsigned int inDegree(const node n) const override;
  unsigned int outDegree(const node n) const override;
  node getEdgeSource(const edge e) const override;
  node getEdgeTarget(const edge e) const override;
  node getOtherEnd(const edge e, const node n) const override;
  bool hasNode(const node n) const override { return nodeSet.contains(n); }
  bool hasEdge(const edge e) const override { return edgeSet.contains(e); }
  edge findEdge(const node source, const node target) const override;
  void forNodeBlocks(const std::function<void(const node *, const unsigned int *, const unsigned int *, unsigned int)>
                         &visit) const override;
  void forEdgeBlocks(const std::function<void(const edge *, const node *, const node *, unsigned int)> &visit)
      const override;
  void appendIncidences(const node *nodes, size_t count, Incidence incidence, std::vector<edge> &edges,
                        std::vector<node> &ends) const override;
  void forEdgeEndBlocks(const std::function<void(const edge *, const EdgeEnds *, unsigned int)> &visit) const override;
  void forNodeDegreeBlocks(Incidence incidence,
                           const std::function<void(const node *, const unsigned int *, unsigned int)> &visit)
      const override;
  void forNodesInBlocks(const std::function<void(const node *, unsigned int)> &visit) const override;

  PropertyInterface *getProperty(const std::string &name) const override;
  bool hasProperty(const std::string &name) const override;
  bool hasLocalProperty(const std::string &name) const override;
  void removeLocalProperty(const std::string &name) override;
  void registerLocalProperty(const std::string &name, PropertyInterface *prop) override;
  Iterator<std::string> *getLocalProperties() const override;
  Iterator<std::string> *getInheritedProperties() const override;
  Iterator<std::string> *getProperties() const override;
  using Graph::getProperty;

  /// Creates the node (edge) of that id in an empty slot of the root; for readers that must
  /// give back the ids a file names. Answers false when the id is taken or below the next id,
  /// or (edges) when an end is not a node of the root.
  bool restoreNode(node n);
  /// Root only: room for the nodes of ids below `end` (throws std::bad_alloc when memory lacks).
  void reserveNodes(size_t end);
  bool restoreEdge(edge e, node source, node target);
  /// Sets node n's edge order from a reader: `order` lists each of n's edges once, a loop once
  /// (its two ends then stay together, at that place) or twice (its outgoing end at the first
  /// place, its incoming end at the second). Answers false, changing nothing, when the list is not
  /// n's edges in that form.
  bool restoreEdgeOrder(node n, const std::vector<edge> &order);
  /// Gives a sub-graph being read back (made just before by createSubGraph) its saved id, in place
  /// of the one it was made with: the next sub-graph then gets one more than the largest id given.
  void restoreGraphId(unsigned int graphId);
  /// Root only: the id the next sub-graph gets, raised to `next` (a saved counter).
  void restoreNextGraphId(unsigned int next);
  /// Makes this sub-graph hold every element of its parent, in the parent's orders: what
  /// addExistingNode for each node then addExistingEdge for each edge do. On an empty sub-graph
  /// that nobody watches (a new one: a clone), in one pass per table with the room made once.
  void fillFromParent();

private:
  GraphImpl(GraphImpl *parent);
  bool isRoot() const { return parent == this; }
  /// The graphs from the root down to this one.
  std::vector<GraphImpl *> pathFromRoot();
  /// This graph and its descendants that hold the element, children before their parent.
  template <class Element> std::vector<GraphImpl *> holdersBottomUp(Element x);
  void addNodeHere(node n);
  void addEdgeHere(edge e);
  void removeNodeHere(node n);
  void removeEdgeHere(edge e);
  /// Drops the edge from its ends' lists in the shared storage (root only).
  void unlinkEdge(edge e);
  /// delNode for a root without sub-graphs nor observers.
  void delLoneRootNode(node n);
  /// Deletes g and its descendants, deepest first, without recursion.
  static void deleteTree(GraphImpl *g);

  GraphStorage *storage;
  GraphImpl *parent;
  GraphImpl *root;
  std::vector<GraphImpl *> subGraphs;
  ElementSet<node> nodeSet;
  ElementSet<edge> edgeSet;
  // Sub-graphs only: degrees within this graph (the root's are in the storage).
  IdTable outDeg{0};
  IdTable inDeg{0};
  std::map<std::string, PropertyInterface *> properties;

  template <class T> friend class AdjacencyIterator;
};

} // namespace obx
#endif
