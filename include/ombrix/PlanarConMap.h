#ifndef OBX_PLANARCONMAP_H
#define OBX_PLANARCONMAP_H
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <ombrix/Face.h>
#include <ombrix/Graph.h>
#include <ombrix/MutableContainer.h>

namespace obx {

/// A planar map: a combinatorial embedding of a planar graph, itself used as a graph.
///
/// Graph. The map stands over a graph it is given and does not own (often a clone sub-graph).
/// Every graph operation is forwarded to that graph (so BiconnectedTest, newCloneSubGraph or
/// delEdgeEverywhere work on the map), except getIncidentEdges and getAllNeighbours, which list a
/// node's edges (neighbours) in its rotation. Properties registered on the map itself belong to
/// the map and are deleted with it; other property look-ups go to the graph.
///
/// Rotation sense and walks. Each edge gives two darts, one leaving each end. A node's rotation
/// is the cyclic order of its darts, counter-clockwise in a drawing of the embedding;
/// succCycleEdge(e, v) is the next edge around v in that sense and predCycleEdge(e, v) the
/// previous one. A face is the cycle of darts of one boundary walk: a walk that enters node v by
/// edge e leaves it by succCycleEdge(e, v). Every walk thus keeps its face on its right: inner
/// faces are walked clockwise, the outer face counter-clockwise, and each edge is walked once in
/// each direction (twice by one face when the edge is a bridge). A node that a walk passes twice
/// (a cut node) is listed twice by getFaceNodes. Faces are numbered 0, 1, ... in the order the
/// first walks meet them (nodes in the graph's order, each node's darts in rotation order), then
/// in the order operations create them; ids are never reused. getFaces lists them by ascending
/// id. A map without edges has one face, with no nodes; isolated nodes lie on no face. A loop's
/// two darts sit next to each other (its inside is a face of one dart); edge queries given a loop
/// use the dart of its outgoing end.
///
/// Embedding. Built from a graph, the map takes the rotations of a Boyer-Myrvold embedding
/// (multiple edges of one pair next to one another). Until the embedding is fixed, an edge added
/// or removed through the map's own graph interface makes the next rotation query compute the
/// embedding again (so BiconnectedTest::makeBiconnected may run on a fresh map). The first face
/// query (any operation taking or answering a Face, succCycleEdge, predCycleEdge), fixEmbedding,
/// or building another map from this one fixes it. From then on the rotations change only through
/// mergeFaces, splitFace and insertEdge, and through deletions made via the map: an edge deleted
/// via the map leaves the rotations and its two faces become one (the face on the side of its
/// source-to-target walk keeps its id; when both sides are one face, the walks left over get new
/// ids). An edge added via the map once fixed stays outside the rotations until insertEdge places
/// it. The map does not watch its graph: changes made to the graph directly are not seen.
///
/// Errors. A non-planar graph, a face that is none, merged away or that this map never made, a
/// node or an edge not in the map, and the refusals stated below raise ImpossibleOperation with a
/// sentence (what()), the map unchanged; these checks run in every build. A face of another map
/// is caught only when its id is not one of this map's faces.
///
/// Cost. Rotation tables are vectors by dart (2 edge id + 0 for the dart leaving the source, + 1
/// for the other) and node id (value containers when the ids are too far apart); the face table
/// is a vector by face id. getFaces
/// reads every face id given so far. Building is linear; getFaceNodes,
/// nbFacesNodes (constant), getFacesAdj (degree of the node), containNode (the smaller of the
/// face's length and the node's degree), containEdge (constant), getFaceContaining and
/// soleEdgeJoining (the smaller degree of the two nodes, when one edge joins them) are local; splitFace costs the length of the face split,
/// mergeFaces the length of its second face, insertEdge the length of the face it splits.
class PlanarConMap : public Graph {
public:
  /// The map of a Boyer-Myrvold embedding of graph. Raises ImpossibleOperation ("graph is not
  /// planar") when the graph is not planar, nothing built.
  explicit PlanarConMap(Graph *graph);
  /// The map of graph with the rotations of from, restricted to graph's edges: graph must share
  /// from's root and every edge of graph must lie in from's rotations. Fixes from's embedding;
  /// the new map is fixed from the start. Its face ids are its own (0, 1, ... as above).
  PlanarConMap(Graph *graph, PlanarConMap *from);
  /// Leaves the graph as it is; deletes the properties registered on the map.
  ~PlanarConMap() override;
  PlanarConMap(const PlanarConMap &) = delete;
  PlanarConMap &operator=(const PlanarConMap &) = delete;

  /// The graph under the map.
  Graph *getGraph() const { return graph; }
  /// Computes the embedding when an edge change made it stale, and keeps it from then on.
  void fixEmbedding() {
    if (!fixed)
      fixNow(); // every query starts here: once fixed, one test
  }
  bool isEmbeddingFixed() const { return fixed; }

  // Faces
  /// All faces, by ascending id.
  Iterator<Face> *getFaces();
  unsigned int nbFaces();
  /// Whether f is a face of this map now (not merged away).
  bool isFace(const Face f) const { return f.isValid() && faces.get(f.id).alive; }
  /// The faces around v in its rotation order, each once (the outer face included), starting
  /// with the face of v's first dart; none for an isolated node.
  Iterator<Face> *getFacesAdj(const node v);
  /// getFacesAdj into a vector the caller keeps (emptied first).
  void facesAdj(const node v, std::vector<Face> &out);
  /// The nodes of f's boundary walk, in walk order from the face's first dart. A split keeps the
  /// first dart in the face that keeps the id when it can, else the new edge's dart in that face
  /// is first; a merge keeps it when it survives.
  Iterator<node> *getFaceNodes(const Face f);
  /// getFaceNodes into a vector the caller keeps (emptied first).
  void faceNodes(const Face f, std::vector<node> &out);
  /// The edges of f's boundary walk, in walk order (edge i goes from node i to node i + 1).
  Iterator<edge> *getFaceEdges(const Face f);
  /// Length of f's walk: the number of entries of getFaceNodes.
  unsigned int nbFacesNodes(const Face f);
  /// The face whose walk passes the edge joining v and w from v to w: the edge is the first
  /// found by findEdge(v, w), else by findEdge(w, v), else the first of v's rotation to w.
  Face getFaceContaining(const node v, const node w);
  /// Whether f's walk passes v: the shorter of f's walk and v's rotation is read.
  bool containNode(const Face f, const node v);
  /// The face whose walk passes e leaving v (constant time); e must have an end at v.
  Face faceAlong(const edge e, const node v);
  /// The edge joining v and w when the map has exactly one (either way) and every edge of the
  /// graph is placed; else an invalid edge. Reads the rotation of the end of smaller degree.
  edge soleEdgeJoining(const node v, const node w);
  /// The first face around v, in getFacesAdj's order (from its last dart back when backwards),
  /// that accept takes (a face passed several times around v is offered each time), or an
  /// invalid face; stops at the first taken.
  Face findFaceAround(const node v, const std::function<bool(Face)> &accept, bool backwards = false);
  /// findFaceAround with the test inlined (no std::function).
  template <typename Accept> Face findFaceAroundIf(const node v, Accept accept, bool backwards = false) {
    fixEmbedding();
    checkNode(v, "the node");
    const unsigned int first = nodeDart.get(v.id);
    if (first == static_cast<unsigned int>(-1))
      return Face();
    const unsigned int start = backwards ? darts.get(first).prev : first;
    unsigned int d = start;
    do {
      const Dart r = darts.get(d);
      const Face f(r.face);
      if (accept(f))
        return f;
      d = backwards ? r.prev : r.next;
    } while (d != start);
    return Face();
  }
  /// The number of darts around v (a loop gives two): its degree once every edge of the graph
  /// is placed; 0 for a node off the map. Constant time.
  unsigned int rotationDegree(const node v) const;
  /// v's darts in rotation order from its first one (2 edge id, + 1 for the dart leaving the
  /// edge's target; a loop's outgoing end first), into a vector the caller keeps (emptied first).
  void rotationDarts(const node v, std::vector<unsigned int> &out);
  /// The first of v's darts in rotation order (as rotationDarts), or all ones for a node without
  /// one. The embedding must be fixed.
  unsigned int firstDart(const node v) const { return nodeDart.get(v.id); }
  /// Calls visit(d, dart) for every placed dart d in ascending order, reading the dart table as a
  /// stream, and answers true; answers false, calling nothing, when the table is not a vector.
  /// The embedding must be fixed.
  template <typename Visit> bool forEachPlacedDart(Visit visit) const {
    return darts.forEachSet([&visit](unsigned int d, const Dart &r) {
      if (r.origin != static_cast<unsigned int>(-1))
        visit(d, r);
    });
  }
  /// How many times f's walk passes v (the shorter of the face's walk and v's rotation is read).
  unsigned nbCorners(const Face f, const node v);
  bool containEdge(const Face f, const edge e);
  /// The next (previous) edge after e around v, counter-clockwise; e must have an end at v.
  edge succCycleEdge(const edge e, const node v);
  edge predCycleEdge(const edge e, const node v);

  /// Whether the graph is connected without a cut node, read from the rotations (loops and
  /// parallel edges change nothing): 1 or 0, or -1 when the embedding is not fixed or some edge
  /// of the graph is not placed (the rotations do not hold the whole graph then). Linear.
  int biconnectedByRotations();

  /// Whether two placed edges join the same two nodes, or one is a loop. Linear.
  bool hasParallelEdges();
  /// The other end of e from v read from the rotations when the embedding is fixed and e is
  /// placed with an end at v (constant time, no look-up in the graph), else getOtherEnd's answer.
  node placedOtherEnd(const edge e, const node v) const;

  /// A face whose walk passes both nodes (the first in v's getFacesAdj order), or the face with
  /// all bits set when none does.
  Face sameFace(const node v, const node w);

  // Changes
  /// Deletes every edge that f and g share from the map and from its graph (delEdge); f is the
  /// merged face and keeps its id, g no longer exists, nodes left without edges stay in the
  /// graph on no face. The shared edges must form one run of both walks (one path, or a whole
  /// cycle); refused when f is g, when they share no edge or when the shared edges are not one
  /// run (deleting them would split the map).
  void mergeFaces(const Face f, const Face g);
  /// Adds the edge v -> w to the graph, across f: v and w must be two distinct nodes of f (the
  /// first occurrence of v in f's walk, then the next occurrence of w after it, are joined). The
  /// piece that holds n keeps f's id; the other piece is answered as a new face. When n is v (w),
  /// the piece keeping f is the one in which f's walk arrived at v (w). n must lie on f.
  Face splitFace(const Face f, const node v, const node w, const node n);
  /// Places the edge e across f, joining the first corner of its source on f's walk to the first
  /// corner of its target: e is added to the map's graph first when that graph lacks it (it must
  /// be an edge of the root). Both ends must lie on f and differ. Answers the new face, as
  /// insertEdge does.
  Face splitFace(const Face f, const edge e);
  /// Places an edge already in the graph (and not yet in the rotations) right after
  /// afterAtSource around its source and right after afterAtTarget around its target, which must
  /// be edges of the map at those nodes bounding one face: that face is split along the edge, the
  /// piece holding the face's first dart keeps its id, and the other piece is answered. Refused
  /// for a loop.
  Face insertEdge(const edge e, const edge afterAtSource, const edge afterAtTarget);

  // Graph interface: forwarded to the graph.
  void delAllElements() override;
  Graph *createSubGraph(BooleanProperty *selection = nullptr) override;
  void removeSubGraph(Graph *g) override;
  void removeSubGraphTree(Graph *g) override;
  Graph *getParentGraph() const override;
  Graph *getRootGraph() const override;
  Iterator<Graph *> *getDirectSubGraphs() const override;
  unsigned int numberOfSubGraphs() const override;
  bool isSubGraph(const Graph *g) const override;
  bool isDescendantGraph(const Graph *g) const override;
  Graph *getSubGraph(unsigned int id) const override;
  Graph *getDescendantGraph(unsigned int id) const override;
  node addNode() override;
  void addExistingNode(const node n) override;
  void delNode(const node n) override;
  void delNodeEverywhere(const node n) override;
  edge addEdge(const node source, const node target) override;
  void addExistingEdge(const edge e) override;
  void delEdge(const edge e) override;
  void delEdgeEverywhere(const edge e) override;
  void reorderEdges(const node n, const std::vector<edge> &edges) override;
  void reverseEdge(const edge e) override;
  node getAnyNode() const override;
  edge getAnyEdge() const override;
  Iterator<node> *getAllNodes() const override;
  Iterator<edge> *getAllEdges() const override;
  node getInNeighbour(const node n, unsigned int i) const override;
  Iterator<node> *getInNeighbours(const node n) const override;
  node getOutNeighbour(const node n, unsigned int i) const override;
  Iterator<node> *getOutNeighbours(const node n) const override;
  /// The other end of each of n's darts, in rotation order.
  Iterator<node> *getAllNeighbours(const node n) const override;
  Iterator<edge> *getOutgoingEdges(const node n) const override;
  /// n's edges in rotation order (a loop twice); an edge of the graph that the fixed map has
  /// not placed is not listed.
  Iterator<edge> *getIncidentEdges(const node n) const override;
  Iterator<edge> *getIncomingEdges(const node n) const override;
  unsigned int nbNodes() const override;
  unsigned int nbEdges() const override;
  unsigned int inOutDegree(const node n) const override;
  unsigned int inDegree(const node n) const override;
  unsigned int outDegree(const node n) const override;
  node getEdgeSource(const edge e) const override;
  node getEdgeTarget(const edge e) const override;
  node getOtherEnd(const edge e, const node n) const override;
  bool hasNode(const node n) const override;
  bool hasEdge(const edge e) const override;
  edge findEdge(const node source, const node target) const override;
  PropertyInterface *getProperty(const std::string &name) const override;
  bool hasProperty(const std::string &name) const override;
  bool hasLocalProperty(const std::string &name) const override;
  void removeLocalProperty(const std::string &name) override;
  void registerLocalProperty(const std::string &name, PropertyInterface *prop) override;
  Iterator<std::string> *getLocalProperties() const override;
  Iterator<std::string> *getInheritedProperties() const override;
  Iterator<std::string> *getProperties() const override;
  using Graph::getProperty;

  /// One dart: the next and previous darts around its origin, its origin and its face.
  struct Dart {
    unsigned int next, prev, origin, face;
    __attribute__((always_inline)) bool operator==(const Dart &o) const {
      return next == o.next && prev == o.prev && origin == o.origin && face == o.face;
    }
  };
  /// One face: its first dart and the length of its walk.
  struct FaceData {
    unsigned int first, size;
    bool alive;
    bool operator==(const FaceData &o) const { return first == o.first && size == o.size && alive == o.alive; }
  };

  /// The first edge joining v and w met in the rotation of the end of smaller degree (only
  /// placed edges are read), or an invalid edge when none does or v is w. Unlike
  /// soleEdgeJoining it stops at the first: for a caller that knows no two edges join the same
  /// nodes.
  edge firstPlacedEdgeJoining(const node v, const node w);

private:
  /// Calls found() at each corner of v on f, along the shorter of f's boundary and v's rotation,
  /// until it answers true; answers whether it did.
  template <typename Found> bool anyCorner(const Face f, const node v, Found found);
  /// Recomputes the rotations when stale (before the embedding is fixed).
  void refresh() const {
    if (stale && !fixed)
      const_cast<PlanarConMap *>(this)->computeEmbedding();
  }
  void fixNow();
  void computeEmbedding();
  void clearTables();
  void reserveDarts(const std::vector<edge> &edges);
  /// The placed darts whose origin is one of nodes, grouped by origin: (far end, edge id) from
  /// first[k] to first[k + 1] for nodes[k], in ascending dart order when the dart table is in
  /// vector form (read as a stream), around the rotation otherwise.
  /// An edge joining v and w from the rotation of the end of smaller degree: the first met, or
  /// (sole) the only one, invalid when there are several.
  edge edgeJoining(const node v, const node w, bool sole);
  void dartsByOrigin(const std::vector<node> &nodes, std::vector<unsigned> &first,
                     std::vector<std::pair<unsigned, unsigned>> &ends) const;
  bool copyWhole(PlanarConMap *from);
  /// Calls walk(at) with at(d) reading placed dart d: straight from the dart vector when the
  /// darts are in vector form (a placed dart and its reverse are always set), else through get.
  template <typename Walk> auto withDarts(Walk walk) const {
    if (const Dart *p = darts.vectorData()) {
      const unsigned base = darts.vectorBase();
      return walk([p, base](unsigned d) -> const Dart & { return p[d - base]; });
    }
    return walk([this](unsigned d) { return darts.get(d); });
  }
  void traceFaces(const std::vector<unsigned int> &dartOrder);
  unsigned int newFace(unsigned int first, unsigned int size);
  void killFace(unsigned int f);
  /// The dart of e leaving v (the outgoing end's for a loop), or none.
  unsigned int dartAt(const edge e, const node v) const;
  /// Raises unless f is a face of this map.
  void checkFace(const Face f) const;
  void checkNode(const node v, const char *what) const;
  /// Links dart d (origin v) into v's rotation right before dart before (or alone).
  void linkBefore(unsigned int d, unsigned int v, unsigned int before);
  void unlink(unsigned int d);
  /// Splits face f by the edge e whose dart x leaves the origin of dv (put right before dv) and
  /// whose dart y leaves the origin of dw (right before dw). Answers the new face.
  Face splitAt(unsigned int f, unsigned int dv, unsigned int dw, unsigned int x, unsigned int y, bool keepFirstPiece,
               unsigned int arcLength);
  /// Takes a placed edge out of the rotations, retracing the faces on its sides.
  void detachEdge(const edge e);
  void detachEdgesOf(const node n);
  void markChanged();
  /// The run of darts that mergeFaces deletes: its start and length in g's walk (mergeWalk),
  /// and its edges.
  struct MergeRun {
    size_t start = 0, length = 0;
    std::vector<edge> removed;
  };
  MergeRun findSharedRun(unsigned int f, unsigned int g);
  void joinAcrossRun(unsigned int f, MergeRun &run);

  /// Values by dart or node id: a vector over the range of ids in use while they fill a quarter
  /// of it at least, else the value container (the map of a few edges of a large graph, whose ids
  /// lie far apart). Ids never set read the default.
  template <typename T> class Slots {
  public:
    __attribute__((always_inline)) T get(unsigned int i) const {
      const size_t k = static_cast<size_t>(i) - base;
      if (dense && i >= base && k < slots.size())
        return slots[k];
      return getOutside(i);
    }
    __attribute__((always_inline)) void set(unsigned int i, const T &value) {
      if (dense) {
        const size_t k = static_cast<size_t>(i) - base;
        if (i >= base && k < slots.size()) {
          T &slot = slots[k];
          if (slot == none) {
            if (!(value == none))
              ++filled;
          } else if (value == none) {
            --filled;
          }
          slot = value;
          return;
        }
      }
      setOutside(i, value);
    }
    /// Makes room for ids low..high, of which about count will be set, in one go (when they are
    /// close enough for the vector).
    void cover(unsigned int low, unsigned int high, size_t count) {
      if (!dense || low > high)
        return;
      const size_t from = slots.empty() ? low : std::min<size_t>(low, base);
      const size_t to = slots.empty() ? high : std::max<size_t>(high, base + slots.size() - 1);
      if (to - from + 1 <= 4 * (filled + count) + 64)
        grow(from, to);
    }
    /// The slot of id i when the vector holds it, else null (then get and set go through the
    /// container); for in-place changes that keep a set value set.
    __attribute__((always_inline)) T *slot(unsigned int i) {
      const size_t k = static_cast<size_t>(i) - base;
      return dense && i >= base && k < slots.size() ? &slots[k] : nullptr;
    }
    /// Takes o's values when both are in vector form (answers false, nothing changed, otherwise),
    /// each value passed through keep: a value it answers false for reads as the default.
    template <typename Keep> bool copyDense(const Slots &o, Keep keep) {
      if (!dense || !o.dense || !(none == o.none))
        return false;
      slots = o.slots;
      base = o.base;
      filled = 0;
      for (T &x : slots) {
        if (!(x == none) && !keep(x))
          x = none;
        filled += !(x == none);
      }
      return true;
    }
    /// The vector and the id of its first slot, or null when the values are in the container.
    /// In vector form every id set is in the vector, so a walk over set ids may read it unchecked.
    const T *vectorData() const { return dense ? slots.data() : nullptr; }
    /// The same, for in-place changes that keep a set value set.
    T *vectorData() { return dense ? slots.data() : nullptr; }
    unsigned int vectorBase() const { return base; }
    /// Calls f(id, value) for every id set, in ascending id order, when the vector holds them
    /// all; answers false (and calls nothing) when the values are in the container.
    template <typename F> bool forEachSet(F f) const {
      if (!dense)
        return false;
      for (size_t k = 0; k < slots.size(); ++k)
        if (!(slots[k] == none))
          f(static_cast<unsigned int>(base + k), slots[k]);
      return true;
    }
    void setAll(const T &value) {
      none = value;
      slots.clear();
      base = 0;
      filled = 0;
      dense = true;
      sparse.setAll(value);
    }

  private:
    __attribute__((noinline)) T getOutside(unsigned int i) const { return dense ? none : sparse.get(i); }
    __attribute__((noinline)) void setOutside(unsigned int i, const T &value) {
      if (i == static_cast<unsigned int>(-1))
        return;
      if (dense && value == none)
        return; // outside the range: already the default
      if (dense) {
        const size_t low = slots.empty() ? i : std::min<size_t>(i, base);
        const size_t high = slots.empty() ? i : std::max<size_t>(i, base + slots.size() - 1);
        if (high - low + 1 <= 4 * (filled + 1) + 64) {
          grow(low, high);
          set(i, value);
          return;
        }
        // Too sparse for a vector: every value goes to the container.
        for (size_t k = 0; k < slots.size(); ++k)
          if (!(slots[k] == none))
            sparse.set(static_cast<unsigned int>(base + k), slots[k]);
        slots.clear();
        slots.shrink_to_fit();
        dense = false;
      }
      sparse.set(i, value);
    }
    void grow(size_t low, size_t high) {
      // Room at the end that grows (ids mostly come in ascending order).
      if (slots.empty()) {
        base = static_cast<unsigned int>(low);
        slots.assign(high - low + 1, none);
        return;
      }
      if (low < base) {
        slots.insert(slots.begin(), base - low, none);
        base = static_cast<unsigned int>(low);
      }
      if (high - base + 1 > slots.size())
        slots.resize(std::max<size_t>(high - base + 1, slots.size() + slots.size() / 2), none);
    }
    std::vector<T> slots;
    unsigned int base = 0;
    size_t filled = 0; ///< slots holding a value other than the default
    bool dense = true;
    T none = T();
    MutableContainer<T> sparse;
  };

  Graph *graph;
  bool fixed;
  mutable bool stale;
  Slots<Dart> darts;
  Slots<unsigned int> nodeDart; ///< a dart leaving the node, or none
  Slots<unsigned int> nodeDegree; ///< the number of darts leaving the node
  /// By face id (the map's own ids, 0, 1, ...: dense): an id past the end reads as no face.
  class FaceTable {
  public:
    FaceData get(unsigned int f) const { return f < slots.size() ? slots[f] : FaceData{NONE, 0, false}; }
    void set(unsigned int f, const FaceData &fd) {
      if (f >= slots.size())
        slots.resize(static_cast<size_t>(f) + 1 + f / 2, FaceData{NONE, 0, false});
      slots[f] = fd;
    }
    void clear() { slots.clear(); }

  private:
    static constexpr unsigned int NONE = static_cast<unsigned int>(-1);
    std::vector<FaceData> slots;
  };
  FaceTable faces;
  unsigned int aliveFaces = 0; ///< faces alive now
  std::vector<unsigned int> faceStamp; ///< by face id: the last facesAdj call that met it
  unsigned int stamp = 0;
  std::vector<unsigned int> mergeWalk; ///< scratch of mergeFaces: g's walk
  std::vector<char> mergeShared;       ///< scratch of mergeFaces: which darts of mergeWalk f shares
  unsigned int nextFaceId;
  unsigned int placedDarts;
  std::map<std::string, PropertyInterface *> ownProperties;
};

} // namespace obx
#endif
