#ifndef OBX_METABOLIC_ORDERINGFLATMAP_H
#define OBX_METABOLIC_ORDERINGFLATMAP_H
// The constrained ordering's copy of the map (FlatMap): the embedding it reads and changes, in
// plain vectors, with the face walks, merges and splits its steps ask for.
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include <ombrix/Edge.h>
#include <ombrix/Face.h>
#include <ombrix/Node.h>

namespace obx {
class Graph;
class PlanarConMap;
} // namespace obx

namespace ordering {

/// Allocates on cache-line boundaries: with an even first id, an edge's two darts (32 bytes) then
/// lie in one line, and a step of a face walk, which reads a dart and its reverse, reads one line.
template <class T> struct LineAligned {
  using value_type = T;
  static constexpr std::align_val_t LINE{64};
  LineAligned() = default;
  template <class U> LineAligned(const LineAligned<U> &) {}
  T *allocate(size_t n) { return static_cast<T *>(::operator new(n * sizeof(T), LINE)); }
  /// Made without a value, a slot is left as it is: the copy writes every slot it makes room
  /// for, and a fill first would write the whole table twice.
  template <class U> void construct(U *p) noexcept { ::new (static_cast<void *>(p)) U; }
  template <class U, class... Args> void construct(U *p, Args &&...args) {
    ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
  }
  void deallocate(T *p, size_t) { ::operator delete(p, LINE); }
  template <class U> bool operator==(const LineAligned<U> &) const { return true; }
  template <class U> bool operator!=(const LineAligned<U> &) const { return false; }
};

/// A short list of faces kept in place, spilling to the heap past 16: the faces around a node
/// are listed many times a step, and a node has rarely more than a few.
class FaceList {
public:
  /// Reads the ids as faces (the ids are kept bare: a list is made many times a step, and
  /// faces would each be set up first).
  class Iterator {
  public:
    explicit Iterator(const unsigned *at) : at(at) {}
    obx::Face operator*() const { return obx::Face(*at); }
    Iterator &operator++() {
      ++at;
      return *this;
    }
    bool operator!=(const Iterator &other) const { return at != other.at; }

  private:
    const unsigned *at;
  };
  FaceList() {} // the ids are written before they are read
  void clear() {
    count = 0;
    big.clear();
  }
  /// The list made of the given ids, at most 16 of them.
  void assignFew(const unsigned *ids, unsigned n) {
    big.clear();
    for (unsigned i = 0; i < n; ++i)
      small[i] = ids[i];
    count = n;
  }
  void push_back(obx::Face f) {
    if (big.empty() && count < SMALL) {
      small[count++] = f.id;
      return;
    }
    if (big.empty())
      big.assign(small, small + count);
    big.push_back(f.id);
  }
  Iterator begin() const { return Iterator(data()); }
  Iterator end() const { return Iterator(data() + size()); }
  size_t size() const { return big.empty() ? count : big.size(); }
  bool empty() const { return size() == 0; }
  obx::Face front() const { return obx::Face(data()[0]); }
  obx::Face back() const { return obx::Face(data()[size() - 1]); }
  obx::Face operator[](size_t i) const { return obx::Face(data()[i]); }

private:
  const unsigned *data() const { return big.empty() ? small : big.data(); }
  static constexpr unsigned SMALL = 16;
  unsigned small[SMALL];
  unsigned count = 0;
  std::vector<unsigned> big;
};

/// The ordering's own copy of a planar map's embedding, in plain vectors: darts by id (2 edge
/// id, + 1 for the target's end) with their neighbours around the origin and their face, and a
/// first dart and a length per face. It answers and changes exactly as the core's map over a
/// clone of the given map's graph would (face ids, walk starts, errors), without the clone: a
/// split adds its edge to the given map's graph, a merge only drops the shared edges from the
/// copy, and the graph's queries are answered as the clone would (its edges are the placed ones).
class FlatMap {
public:
  static constexpr unsigned NONE = static_cast<unsigned>(-1);
  struct Dart {
    unsigned next, prev, origin, face;
  };
  struct FaceData {
    unsigned first, size;
    bool alive;
  };
  /// The rotations of from, over from's graph.
  explicit FlatMap(obx::PlanarConMap *from);
  obx::Graph *graph; ///< from's graph

  unsigned nbNodes() const { return nodeCount; }
  /// The graph's nodes in its order, as they were when copied (splits and merges change edges
  /// only), and the range of their ids.
  const std::vector<obx::node> &copiedNodes() const { return nodes; }
  /// Whether v is a node of the graph (as copied).
  bool holdsNode(obx::node v) const {
    const unsigned k = v.id - nodeBase; // an id below the base wraps past the span
    return v.isValid() && k < nodeSpan && inGraph[k];
  }
  unsigned nodeIdBase() const { return nodeBase; }
  unsigned nodeIdSpan() const { return nodeSpan; }
  unsigned nbEdges() const { return placedDarts / 2; }
  /// Whether the edge is placed (it would be in the clone).
  bool hasEdge(obx::edge e) const { return e.isValid() && e.id <= MAX_EDGE_ID && dart(2 * e.id).origin != NONE; }
  obx::edge findEdge(obx::node a, obx::node b) const;
  obx::node getEdgeSource(obx::edge e) const;
  obx::node getEdgeTarget(obx::edge e) const;

  bool isFace(obx::Face f) const { return f.id < faceCount && faces[f.id].alive; }
  /// The face ids in use are below this (getFaces lists the live ones in ascending order).
  unsigned faceSlots() const { return faceCount; }
  unsigned nbFaces() const { return aliveFaces; }
  /// The live face of the longest walk, the first by id among them (none without a face).
  obx::Face firstLongestFace() const;
  std::vector<obx::Face> getFaces() const;
  void facesAdj(obx::node v, std::vector<obx::Face> &out);
  /// facesAdj's faces into a FaceList.
  void facesAdj(obx::node v, FaceList &out);
  /// The most faces fewFacesAround lists.
  static constexpr unsigned FEW_FACES = 16;
  /// facesAdj's faces as bare ids, when v has at most FEW_FACES darts: answers how many, or NONE
  /// for a longer rotation (nothing listed then). Most nodes have a few darts: the faces met are
  /// searched in place, rather than stamped far in memory.
  unsigned fewFacesAround(obx::node v, unsigned (&ids)[FEW_FACES]) const {
    const NodeSlot slot = checkedSlot(v);
    if (slot.first == NONE)
      return 0;
    if (slot.degree > FEW_FACES)
      return NONE;
    // A face met sets the bit of its id's low six bits: a face whose bit is clear is new, and the
    // list is searched only when it is set (rarely: a node has a few faces, most met once).
    uint64_t met = 0;
    unsigned count = 0, d = slot.first;
    for (unsigned step = 0; step < slot.degree; ++step) {
      const Dart &r = at(d);
      const uint64_t bit = uint64_t(1) << (r.face & 63u);
      if (met & bit) {
        unsigned i = 0;
        while (i < count && ids[i] != r.face)
          ++i;
        if (i == count)
          ids[count++] = r.face;
      } else {
        met |= bit;
        ids[count++] = r.face;
      }
      d = r.next;
    }
    return count;
  }
  void faceNodes(obx::Face f, std::vector<obx::node> &out) const;
  /// faceNodes' nodes handed one by one until fn answers false, without the list: fn must not
  /// change the map.
  template <class Fn> void forFaceNodesWhile(obx::Face f, Fn fn) const {
    walkWhile(f, [&fn](const Dart *at, unsigned d) { return fn(obx::node(at[d].origin)); });
  }
  /// forFaceNodesWhile handing beside each node the edge of the walk's dart from it (to the
  /// next node of the walk).
  template <class Fn> void forFaceDartsWhile(obx::Face f, Fn fn) const {
    walkWhile(f, [&fn](const Dart *at, unsigned d) { return fn(obx::node(at[d].origin), obx::edge(d >> 1)); });
  }
  /// Every one of them.
  template <class Fn> void forFaceNodes(obx::Face f, Fn fn) const {
    forFaceNodesWhile(f, [&fn](obx::node u) {
      fn(u);
      return true;
    });
  }
  std::vector<obx::edge> getFaceEdges(obx::Face f) const;
  /// getFaceEdges into a vector the caller keeps.
  void faceEdges(obx::Face f, std::vector<obx::edge> &out) const;
  /// For each dart of f's walk, in walk order, fn(the id of the face on its other side), with no
  /// list made; fn must not change the map.
  template <class Fn> void forFacesAcross(obx::Face f, Fn fn) const {
    walkWhile(f, [&fn](const Dart *at, unsigned d) {
      fn(at[d ^ 1u].face);
      return true;
    });
  }
  unsigned nbFacesNodes(obx::Face f) const {
    checkFace(f);
    return faces[f.id].size;
  }
  obx::Face getFaceContaining(obx::node v, obx::node w) const;
  bool containNode(obx::Face f, obx::node v) const { return corners(f, v, true) != 0; }
  unsigned nbCorners(obx::Face f, obx::node v) const { return corners(f, v, false); }
  obx::Face faceAlong(obx::edge e, obx::node v) const { return obx::Face(endDart(e, v).face); }
  /// faceAlong for an edge that may be gone from the copy: none when it is not placed.
  obx::Face faceAlongIfPlaced(obx::edge e, obx::node v) const {
    if (const Dart *r = pairDartAt(e, v))
      return obx::Face(r->face);
    return hasEdge(e) ? faceAlong(e, v) : obx::Face();
  }
  obx::edge soleEdgeJoining(obx::node v, obx::node w) const;
  obx::edge firstPlacedEdgeJoining(obx::node v, obx::node w) const { return edgeJoining(v, w, false); }
  template <typename Accept> obx::Face findFaceAroundIf(obx::node v, Accept accept, bool backwards = false) const {
    checkNode(v, "the node");
    const unsigned first = nodeDart(v.id);
    if (first == NONE)
      return obx::Face();
    const unsigned start = backwards ? at(first).prev : first;
    unsigned d = start;
    do {
      const Dart &r = at(d);
      const obx::Face f(r.face);
      if (accept(f))
        return f;
      d = backwards ? r.prev : r.next;
    } while (d != start);
    return obx::Face();
  }
  /// The darts around v after e's, in rotation order (e's own last): fn(edge, its other end, the
  /// face along it from that end) for each, until fn answers false. Refused when e has no end
  /// at v, as succCycleEdge is.
  template <class Fn> void forRotationAfter(obx::edge e, obx::node v, Fn fn) const {
    const unsigned start = endAt(e, v);
    unsigned d = start;
    do {
      d = at(d).next;
      const Dart &back = at(d ^ 1u);
      if (!fn(obx::edge(d >> 1), obx::node(back.origin), obx::Face(back.face)))
        return;
    } while (d != start);
  }
  /// One step of the walk that leaves each node by the edge before the one it came in by: e
  /// becomes the edge before it at p (predCycleEdge), and p that edge's other end. Refused when e
  /// has no end at p.
  void predStep(obx::edge &e, obx::node &p) const {
    const unsigned d = at(endAt(e, p)).prev ^ 1u;
    e = obx::edge(d >> 1);
    p = obx::node(at(d).origin);
  }
  unsigned rotationDegree(obx::node v) const {
    const unsigned k = v.id - nodeBase;
    return k < nodeSpan ? nodeSlots[k].degree : 0;
  }
  bool containEdge(obx::Face f, obx::edge e) const {
    checkFace(f);
    // A placed dart's reverse is placed, so in the table beside it (a dart outside reads as blank).
    const unsigned k = 2 * e.id - dartBase;
    if (e.id > MAX_EDGE_ID || k >= dartSpan || dartData[k].origin == NONE)
      refuse("the edge is not an edge of the map");
    return dartData[k].face == f.id || dartData[k + 1].face == f.id;
  }
  obx::edge succCycleEdge(obx::edge e, obx::node v) const { return obx::edge(endDart(e, v).next >> 1); }
  obx::edge predCycleEdge(obx::edge e, obx::node v) const { return obx::edge(endDart(e, v).prev >> 1); }
  bool hasParallelEdges() const;
  /// Whether the graph is connected without a cut node (loops and parallel edges change
  /// nothing), read from the rotations.
  bool biconnected() const;
  /// For each node of f's walk, in walk order, fn(node, face) for the face of each dart around
  /// it, in rotation order from its first dart (as findFaceAroundIf meets them); fn must not
  /// change the map. One walk reads the darts in place, with no node checked (a walk's nodes
  /// are the map's).
  template <class Fn> void forFaceNodesFacesAround(obx::Face f, Fn fn) const {
    const NodeSlot *const slots = nodeSlots.data() - nodeBase;
    walkWhile(f, [&fn, slots](const Dart *at, unsigned d) {
      const unsigned v = at[d].origin;
      const NodeSlot slot = slots[v];
      unsigned r = slot.first;
      for (unsigned k = 0; k < slot.degree; ++k) {
        fn(obx::node(v), obx::Face(at[r].face));
        r = at[r].next;
      }
      return true;
    });
  }
  /// For each step of f's walk, in walk order, fn(the step's edge): the edges getFaceEdges
  /// lists, with no list made.
  template <class Fn> void forFaceEdges(obx::Face f, Fn fn) const {
    walkWhile(f, [&fn](const Dart *, unsigned d) {
      fn(obx::edge(d >> 1));
      return true;
    });
  }
  /// Appends to out the edges of the block that are placed (hasEdge), in their order.
  void appendPlaced(const obx::edge *edges, unsigned count, std::vector<obx::edge> &out) const {
    // The table is read through locals: a write to out could otherwise be any member.
    const Dart *const table = dartData;
    const unsigned first = dartBase, span = dartSpan;
    for (unsigned i = 0; i < count; ++i) {
      const unsigned id = edges[i].id;
      const unsigned k = 2 * id - first; // an edge below the table wraps past its span
      if (id <= MAX_EDGE_ID && k < span && table[k].origin != NONE)
        out.push_back(edges[i]);
    }
  }
  obx::node placedOtherEnd(obx::edge e, obx::node v) const {
    // The edge's pair of darts read with one range check; the rest out of line.
    if (const Dart *r = pairDartAt(e, v))
      return obx::node(dartData[(r - dartData) ^ 1].origin); // the pair starts at an even offset
    return otherEndElse(e, v);
  }
  std::vector<obx::edge> getIncidentEdges(obx::node v) const;

  void mergeFaces(obx::Face f, obx::Face g);
  obx::Face splitFace(obx::Face f, obx::node v, obx::node w, obx::node n);

private:
  // Read through a pointer and span kept beside the vector: the darts are read at every step of
  // every walk.
  const Dart &dart(unsigned d) const {
    const unsigned k = d - dartBase;
    return k < dartSpan ? dartData[k] : blankDart;
  }
  /// The faces around v, each once, in rotation order from v's first dart.
  template <class List> void listFacesAround(obx::node v, List &out);
  /// dart without the range check, for the walks: a placed dart's neighbours and reverse are
  /// placed, so in the table.
  const Dart &at(unsigned d) const { return dartData[d - dartBase]; }
  Dart &dartSlot(unsigned d) { return dartData[d - dartBase]; }
  /// The copy's darts from from's table read as a stream: false (nothing read) when the table
  /// is not one vector. total: the darts copied.
  bool streamDarts(obx::PlanarConMap *from, const std::vector<obx::node> &nodes, size_t &total);
  /// The copy's darts read node by node along from's rotations.
  void walkDarts(obx::PlanarConMap *from, const std::vector<obx::node> &nodes, size_t &total);
  /// Makes room for dart ids low..high.
  void coverDarts(unsigned low, unsigned high);
  void growDarts(unsigned low, unsigned high);
  unsigned nodeDart(unsigned v) const {
    const unsigned k = v - nodeBase;
    return k < nodeSpan ? nodeSlots[k].first : NONE;
  }
  static constexpr unsigned MAX_EDGE_ID = 0x7FFFFFFEu;
  /// The edge's two darts, side by side in the table, or null when they lie outside it (the
  /// invalid edge too). The first dart's offset is even: an id below the base wraps to an even
  /// number past the table.
  const Dart *pairOf(obx::edge e) const {
    const unsigned k = 2 * e.id - dartBase;
    return e.id <= MAX_EDGE_ID && k + 1 < dartSpan ? dartData + k : nullptr;
  }
  /// The dart of e's pair that leaves v, or null when the pair lies outside the table or neither
  /// of its darts leaves v (the callers' slower roads tell those apart).
  const Dart *pairDartAt(obx::edge e, obx::node v) const {
    if (const Dart *pair = pairOf(e)) {
      if (pair[0].origin == v.id)
        return pair;
      if (pair[1].origin == v.id)
        return pair + 1;
    }
    return nullptr;
  }
  unsigned dartAt(obx::edge e, obx::node v) const {
    if (e.id > MAX_EDGE_ID) // the invalid edge too
      return NONE;
    const unsigned d = 2 * e.id;
    if (const Dart *pair = pairOf(e)) // both darts in the table: one check for the pair
      return pair[0].origin == v.id ? d : pair[1].origin == v.id ? d + 1 : NONE;
    if (dart(d).origin == v.id)
      return d;
    if (dart(d ^ 1u).origin == v.id)
      return d ^ 1u;
    return NONE;
  }
  /// endAt's dart itself, read with the range check of the pair (small enough to be inlined;
  /// the rest, refusals and edges past the table, out of line).
  const Dart &endDart(obx::edge e, obx::node v) const {
    if (const Dart *r = pairDartAt(e, v))
      return *r;
    return endDartElse(e, v);
  }
  const Dart &endDartElse(obx::edge e, obx::node v) const;
  obx::node otherEndElse(obx::edge e, obx::node v) const;
  /// The dart of e at v, refused when e has no end at v in the map.
  unsigned endAt(obx::edge e, obx::node v) const {
    const unsigned d = dartAt(e, v);
    if (d == NONE)
      refuse("the edge has no end at the node in the map");
    return d;
  }
  obx::node graphOtherEnd(obx::edge e, obx::node v) const;
  [[noreturn]] static void refuse(const char *what);
  /// f's walk dart by dart, each dart leaving a node of the walk towards the next:
  /// step(dart table indexed by dart id, dart) until it answers false. The face walks above
  /// differ only in what they read of each dart.
  template <class Step> void walkWhile(obx::Face f, Step step) const {
    checkFace(f);
    const FaceData &fd = faces[f.id];
    if (fd.first == NONE)
      return;
    const Dart *const at = darts.data() - dartBase;
    unsigned d = fd.first;
    for (unsigned i = 0; i < fd.size && step(at, d); ++i)
      d = at[d ^ 1u].next;
  }
  [[gnu::always_inline]] void checkFace(obx::Face f) const {
    if (!isFace(f))
      refuseFace();
  }
  void checkNode(obx::node v, const char *what) const {
    const unsigned k = v.id - nodeBase;
    if (!(v.isValid() && k < nodeSpan && inGraph[k]))
      refuseNode(what);
  }
  [[noreturn]] static void refuseFace();
  [[noreturn]] static void refuseNode(const char *what);
  unsigned corners(obx::Face f, obx::node v, bool first) const;
  obx::edge edgeJoining(obx::node v, obx::node w, bool sole) const;
  unsigned newFace(unsigned first, unsigned size);
  void linkBefore(unsigned d, unsigned v, unsigned before);
  obx::Face splitAt(unsigned f, unsigned dv, unsigned dw, unsigned x, unsigned y, bool keepFirstPiece,
                    unsigned arcLength);

  std::vector<Dart, LineAligned<Dart>> darts;
  unsigned dartBase = 0; ///< even
  Dart *dartData = nullptr;
  unsigned dartSpan = 0;
  unsigned nodeSpan = 0;  ///< the size of the tables by node id
  unsigned faceCount = 0; ///< faces.size()
  Dart blankDart{NONE, NONE, NONE, NONE};
  /// A node's first dart and its number of darts, side by side: a walk around the node starts
  /// from both.
  struct NodeSlot {
    unsigned first, degree;
  };
  std::vector<NodeSlot> nodeSlots; ///< by node id from nodeBase
  /// The node's slot, after checkNode's test: the slot read once for both.
  NodeSlot checkedSlot(obx::node v) const {
    const unsigned k = v.id - nodeBase;
    if (!(v.isValid() && k < nodeSpan && inGraph[k]))
      refuseNode("the node");
    return nodeSlots[k];
  }
  std::vector<char> inGraph;                 ///< by node id from nodeBase: the node is graph's
  unsigned nodeBase = 0;
  std::vector<FaceData> faces;
  unsigned aliveFaces = 0;
  unsigned placedDarts = 0;
  unsigned nodeCount = 0;
  unsigned firstNode = NONE; ///< the graph's first node
  std::vector<unsigned> faceStamp;
  unsigned stamp = 0;
  std::vector<obx::node> nodes; ///< the graph's nodes when copied, in its order
  std::vector<unsigned> mergeWalk;
  bool parallelInCopy = false;    ///< hasParallelEdges' answer, found while copying
  bool biconnectedInCopy = false; ///< biconnected, as the copy's faces tell (else not known)
  bool changed = false;           ///< by a split or a merge since the copy
};

} // namespace ordering
#endif
