#ifndef OBX_METABOLIC_CONSTRAINTORDERING_H
#define OBX_METABOLIC_CONSTRAINTORDERING_H
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <ombrix/Face.h>
#include <ombrix/Node.h>
#include <ombrix/Edge.h>

#include "OrderingFlatMap.h"
#include "OrderingTables.h"

namespace obx {
class Graph;
class PlanarConMap;
class PluginProgress;
} // namespace obx

/// Constrained canonical ordering of a biconnected planar map (Kant's canonical ordering for
/// mixed-model drawings, found backwards, on graphs that need not be triconnected).
///
/// Starting from the whole map, nodes and contour chains are taken off the outer face one step at
/// a time (visited before unvisited, nodes before faces, and within each class the nodes queued
/// by the constraints first); when nothing can be taken off, a blocking inner face is cut by
/// chords (augmentation), and removing a node may split a face too. The sets taken off, the rest
/// of the contour and the base path, handed out in reverse, form the ordering: the first set is a
/// path on the outer face (the base, left end first); each later set is a chain, left to right,
/// whose ends are joined to earlier sets and whose inner nodes are not.
///
/// Input: a planar map of a biconnected graph of 4 nodes or more (checked: anything else answers
/// failed()), the constraints (node -> nodes to queue once it is taken off; read during the
/// construction only), a progress reporter (may be null) and the range of its reports
/// (minProgress + k deltaProgress / n of maxProgress at step k of n). The computation works on
/// a copy of its own of the given map's embedding (FlatMap); when the constructor leaves (also
/// after a failure or a stop), it leaves a clone sub-graph "unnamed" of the given map's graph in
/// the hierarchy, as a clone changed by the copy's splits and merges would be: every node, and
/// the edges left in the copy. Every edge the computation adds is added to the given map's
/// graph, listed in addedEdges and also placed in the given map at the same place.
///
/// The code, a file for each part: this header and ConstraintOrdering.cpp (the construction, the
/// set-up and the test of whether a node can be taken off), OrderingSteps.cpp (the main loop, the
/// rules of a step, written out beside takeOffByRules, and the steps that take a chain or a node
/// off), OrderingAugmentation.cpp (augmentation and the marked faces), OrderingIndexes.cpp (the
/// indexes kept beside the marks and counters, and the map queries the parts share),
/// OrderingInline.h (the small helpers every part inlines), OrderingTables.h (the tables its state
/// is kept in) and OrderingFlatMap (its copy of the map).
///
/// Cost: each step touches the faces around what it takes off and the new stretch of contour. The
/// queued candidates of the queued rules and the faces augmentation may cut are kept in ordered
/// indexes beside the marks (for the queued face rules, the queued nodes with a corner on a marked
/// face: each node counts those corners, and a marked face that changes shape is counted again), so
/// no step scans the whole queue or every face. Beside a hub the steps stay local: a chain whose
/// ends are joined lists only the faces passing both ends (the others around the hub are listed
/// when one holds a mark, found from the marks' side), the selectability test stops at the first
/// face that forbids, and edge and face queries of the map read the end of smaller degree. Still
/// linear per step: the selectability test of a node that passes (in its degree), and the contour
/// walks of an augmentation (getAugAndNodes, setMinMarkedFace). Marks and counters are vectors over
/// the node id range or by face id; the rules that are not queued take the first mark in the order
/// a MutableContainer of the marks yields them, so the four selectable tables keep one beside their
/// vector and the steps keep the order of every change that reaches it. Memory: a record of one
/// cache line (64 bytes) and a few bytes more per id of the map's node id range, a few bytes per
/// face id, and the copy: 16 bytes per dart id in the span of the map's edge ids (two per edge).
class ConstraintOrdering {
  template <class T> using IdRangeVector = ordering::IdRangeVector<T>;
  using OrderedIds = ordering::OrderedIds;
  using IdSet = ordering::IdSet;
  using OrderedMarks = ordering::OrderedMarks;
  using StampSet = ordering::StampSet;

public:
  typedef std::map<obx::node, std::set<obx::node>> Constraints;

  ConstraintOrdering(obx::PlanarConMap *map, const Constraints &constraints, obx::PluginProgress *progress,
                     int minProgress, int deltaProgress, int maxProgress);
  ~ConstraintOrdering();
  ConstraintOrdering(const ConstraintOrdering &) = delete;
  ConstraintOrdering &operator=(const ConstraintOrdering &) = delete;

  /// The sets, base first; reports progress before each set (minProgress when there is one
  /// set). A non-zero answer cuts the result short. Empty after a failure.
  std::vector<std::vector<obx::node>> computeConstraintCanonicalOrdering(obx::PluginProgress *progress,
                                                                         int minProgress, int deltaProgress,
                                                                         int maxProgress) const;
  /// The input was outside the contract, or the step limit was reached ("erreur : partition
  /// non-initialisée" on the standard error stream): no partition is handed out.
  bool failed() const { return hasFailed; }

  struct MarkedFace {
    obx::Face face;
    obx::node leftEnd, rightEnd;
  };
  struct AugAndNodes {
    bool augmentable = false;
    obx::node nodes[4];
  };

private:
  void init(const Constraints &constraints);
  void resetTables(const Constraints &constraints, const std::vector<obx::node> &mapNodes);
  void init_outerface();
  void init_v1(const std::vector<obx::node> &L);
  /// The length of the base candidate from L[i]: L[i], then backwards along L the nodes of
  /// degree 2 and the node closing them (left out when it is joined to L[i]).
  unsigned pathLengthFrom(const std::vector<obx::node> &L, unsigned i, unsigned &j);
  void init_seqP();
  std::vector<obx::Face> contourFaces; ///< during set-up: the faces around the first contour
  int seqp(obx::Face f);
  /// L: the first contour (the outer face's walk).
  void init_outv_oute(const std::vector<obx::node> &L);
  /// A counter's first value, at set-up.
  template <class Table> void setInitialCounter(Table &table, unsigned id, int value);
  void init_selectableNodes();
  void init_selectableFaces();
  bool isSelectable(obx::node v);
  /// Marks every contour node of degree 3 or more, other than the base's ends, that passes
  /// isSelectable.
  void markSelectableContour();
  unsigned infFaceSize() const;

  void mainLoop(obx::PluginProgress *progress, int minProgress, int deltaProgress, int maxProgress);
  /// What the rules of a step before augmentation took off: something, something that left the
  /// map without inner faces, or nothing (augmentation runs then).
  enum class Taken { SOME, LAST, NOTHING };
  Taken takeOffByRules();
  /// Augmentation: cuts the first face by id that passes the gap test, else drops the marked
  /// faces.
  void augmentOrDropMarks();

  // Taking a chain off a face, then a node off the contour; the steps are named after what they do.
  struct Recounted;
  struct Around;
  struct Cutting;
  struct ChainStart {
    obx::node leftEnd, first;
    obx::edge toFirst; ///< the edge joining them, when known
  };
  struct NewContour {
    int added = 0;       ///< new contour steps
    bool allOne = true;  ///< every new contour node lies on one inner face only
  };
  struct ContourSpan {
    obx::node leftEnd, leftStop, rightEnd;
  };
  void selectAndUpdate(obx::Face f);
  ChainStart findChain(obx::Face f);
  void forgetFace(obx::Face f);
  size_t takeChainOff(obx::node first, obx::node &end);
  bool unmarkTakenFace(obx::Face f);
  void mergeIntoOuter(obx::Face f);
  void visitChainEnds(obx::node p, obx::node end);
  NewContour countChainContour(obx::node p, obx::node t, obx::node end, Recounted &listed);
  /// joined: the edge from p to end.
  obx::node listFacesAtJoinedEnds(obx::node end, obx::node p, obx::edge joined, Recounted &listed);
  /// recount of a face passing both ends of the one new contour step p-end of a chain taken off
  /// whose ends are joined: the step is added to the face's count, with no walk.
  void countJoinedStep(obx::Face g, obx::node p, Recounted &listed);
  void recount(obx::Face g, Recounted &listed);
  void selectAndUpdate(obx::node v);
  void takeNodeOff(obx::node v);
  Around collectAround(obx::node v);
  ContourSpan findSpan(obx::node v, const Around &around);
  void uncountOldContour(obx::node v, const Around &around, const ContourSpan &span);
  /// Notes in around.cut, by face of around.F, whether a chord cut it.
  void dissolveAround(obx::node v, Around &around);
  void visitNeighbours(const std::vector<obx::node> &B);
  void recountSplitFaces(const std::vector<obx::Face> &F, const std::vector<char> &wasSplit, const ContourSpan &span,
                         Recounted &listed);
  NewContour countNodeContour(obx::node from, obx::node t, obx::node end, Recounted &listed);
  /// Brings the count of contour steps (seqP) of the faces listed from `from` on, none of which
  /// passed a step that left the contour, up to date: a triangle gained its new steps already
  /// (countStep), another face is walked. Then every listed face, its counters final, is
  /// offered to the augmentation index.
  void countNewSteps(size_t from, Recounted &listed);
  /// A new contour step from a, along face g. Without loops or parallel edges, a triangle
  /// passing both ends of a step has the step on its border: the steps from a node off the
  /// base add one each to their face's count when it is a triangle listed from `from` on (the
  /// faces listed before were counted with the new contour in place).
  void countStep(obx::Face g, obx::node a, size_t from, const Recounted &listed);
  /// One more contour node on face h: outv without the gap test, which countNewSteps makes
  /// once the counters are final.
  void countCorner(obx::Face h);
  /// Hands each inner face around z once, in forFacesAround's order, to fn, having listed it;
  /// answers how many.
  template <class Fn> unsigned listInnerFacesAround(obx::node z, Recounted &listed, Fn fn);
  /// Lists the face once, for its count to be written after (countNewSteps).
  void list(obx::Face g, Recounted &listed);
  void updateContourLeftRight(obx::node a, obx::node p, obx::edge e, obx::node b);
  /// Notes e as the contour edge from a to its right neighbour b.
  void linkContour(obx::node a, obx::node b, obx::edge e);
  void updateSelectableFaces(const std::vector<obx::Face> &faces);
  /// The node marks after a step: along the new contour from a (then b) up to c, and on the
  /// faces the step listed. alongOneFace: the new contour runs along one inner face (each new
  /// contour node lies on one inner face only, and an end has two edges); the contour nodes of
  /// the face before c are marked afresh then, and the last listed face is left out of the
  /// walks of the listed faces. takenFaceVisited: the face whose chain went was visited.
  /// chainTaken: the step took a chain off, not a node. After a node, or the chain of a visited
  /// face, a listed face that is marked unmarks its nodes and the others lose the marks that no
  /// longer hold; after the chain of a face not visited, only the stale marks go.
  void updateNewSelectableNodes(obx::node a, obx::node b, obx::edge e, obx::node c,
                                const std::vector<obx::Face> &faces, bool alongOneFace, bool takenFaceVisited,
                                bool chainTaken, obx::node leftOutAround = obx::node());

  AugAndNodes getAugAndNodes(obx::Face f);
  void augment(obx::Face f, obx::node a, obx::node b, obx::node c, obx::node d, int half, bool even);
  Cutting walkersInside(obx::node a, obx::node b, obx::node c, obx::node d);
  void stepLeftWalker(Cutting &cut);
  void stepRightWalker(Cutting &cut);
  void noteVisited(Cutting &cut, obx::node y);
  obx::Face cutCountedPiece(obx::Face f, Cutting &cut, std::vector<obx::Face> &items);
  void cutLastTwoPieces(obx::Face f, Cutting &cut, std::vector<obx::Face> &items);
  void countLastPiece(obx::Face f, Cutting &cut, std::vector<obx::Face> &items);
  void markPieces(const std::vector<obx::Face> &items, bool even, const Cutting &cut);
  void offerAfterCut(const std::vector<obx::Face> &items, bool even, const Cutting &cut);
  obx::node getLastOfP(obx::Face f, obx::node p, obx::node unused, obx::edge e);
  obx::node getLastOfQ(obx::Face f, obx::node p, obx::node unused, obx::edge e);
  void updateOutAndVisitedFaces(obx::Face f);
  void setMinMarkedFace(obx::Face f);
  void minMarkedf();
  /// A step in which nothing could be taken off and the marked faces kept every face from
  /// being augmented: the marks go, so that the next step may augment anywhere.
  void dropMarkedFaces();

  // Helpers.
  unsigned degree(obx::node v) const;
  obx::edge joining(obx::node a, obx::node b) const;
  obx::node otherEnd(obx::edge e, obx::node v) const;
  obx::Face baseFace();
  obx::Face findBaseFace();
  obx::node leftEnd() const { return v1.back(); }
  obx::node rightEnd() const { return v1.front(); }
  ordering::ScratchPool<obx::node>::Lease faceNodes(obx::Face f);
  ordering::FaceList facesAround(obx::node v);
  /// Hands each face of facesAround(v), in its order, to fn, which must not change the map.
  template <class Fn> void forFacesAround(obx::node v, Fn fn);
  /// Hands the face of each dart around v, in rotation order, to fn (a face passing v twice
  /// comes twice), with no list of them made; fn must not change the map.
  template <class Fn> void forDartFacesAround(obx::node v, Fn fn);
  /// The face along the edge from a to b (getFaceContaining's answer).
  obx::Face faceContaining(obx::node a, obx::node b) const;
  /// faceContaining for a contour node a and its right neighbour b, along the contour edge
  /// kept with the link (set just before by the callers).
  obx::Face contourFace(obx::node a, obx::node b);
  /// The inner faces around v that also pass w, in v's rotation order. joined, when given, is
  /// an edge joining v and w.
  ordering::FaceList facesHolding(obx::node v, obx::node w, obx::edge joined = obx::edge());
  bool isQueued(obx::node v) const;
  void place(obx::node v, const char *tag, const char *signature);
  /// Splits f by v-w (keeping the piece with n), lists the new edge and places it in the given
  /// map too. Answers the new face.
  obx::Face split(obx::Face f, obx::node v, obx::node w, obx::node n);
  void fail();
  /// The clone sub-graph "unnamed" of the given map's graph, as a clone changed by the
  /// ordering's splits and merges would be left: every node, and the edges placed in the
  /// ordering's map (all of them when it could not be built), in the graph's order.
  void leaveClone();

  /// The sets taken off so far, in the order taken, one after the other; partitionEnds holds
  /// where each ends (one vector in place of one per set).
  std::vector<obx::node> partitionNodes;
  std::vector<size_t> partitionEnds;
  void closeSet() { partitionEnds.push_back(partitionNodes.size()); }
  ordering::FlatMap *planarMap;
  using FaceRecord = ordering::FaceRecord;
  std::vector<FaceRecord> faceRecords; ///< by face id, the fields below
  ordering::FaceField<int, &FaceRecord::oute> oute{faceRecords};
  ordering::FaceField<int, &FaceRecord::outv> outv{faceRecords};
  ordering::NodeRecords nodeRecords; ///< by node id, the fields below
  ordering::NodeBit<ordering::VISITED> visitedNodes{nodeRecords};
  ordering::FaceField<char, &FaceRecord::visited> visitedFaces{faceRecords};
  ordering::FaceField<char, &FaceRecord::marked> markedFaces{faceRecords};
  unsigned markedFaceCount = 0;
  using SeqPField = ordering::FaceField<int, &FaceRecord::seqP>;
  SeqPField seqP{faceRecords};
  ordering::NodeBit<ordering::CONTOUR> contour{nodeRecords};
  unsigned contourCount = 0;
  OrderedMarks selectableNodes;
  OrderedMarks selectableVisitedNodes;
  OrderedMarks selectableFaces;
  OrderedMarks selectableVisitedFaces;
  /// The contour neighbours, over the node range: the contour walks read them node after node,
  /// apart from the records.
  IdRangeVector<obx::node> left;
  IdRangeVector<obx::node> right;
  ordering::NodeBit<ordering::PLACED> placedNodes{nodeRecords};
  ordering::NodeBit<ordering::CONSTRAINED> isConstrained{nodeRecords};
  std::vector<obx::node> constrainedNodes;
  /// The caller's constraints, read in place while the constructor runs (the whole ordering
  /// runs there, so a later change of the caller's table cannot reach it; a copy would cost as
  /// much as the table, which a pathway of p nodes fills with p^2 pairs).
  const Constraints *constraints;
  /// The constraints of each node of the map (null when the table has none), found once.
  ordering::NodeField<const std::set<obx::node> *, &ordering::NodeRecord::constraints> constraintsOf{nodeRecords};
  /// When constraintsCopied, each map node's constraints also lie in constraintNodes from its
  /// record's constraintsFrom on (constraintsCount of them, as many as its set holds).
  bool constraintsCopied = false;
  std::vector<obx::node> constraintNodes;
  bool existMarkedFace;
  MarkedFace minMarkedFace;
  obx::Face outerFace;
  std::vector<obx::node> v1;

public:
  /// Every edge added to the map (augmentation and node removals), in the order of addition.
  std::vector<obx::edge> addedEdges;

private:
  /// The last node of the contour path that getLastOfP (successorFirst false) and getLastOfQ walk.
  obx::node lastOfContourPath(obx::Face f, obx::node p, obx::edge e, bool successorFirst);

  // Indexes kept beside the marks and counters, so that a step reads the first queued candidate
  // and the faces augmentation may cut without scanning the queue or every face. Every change of
  // a mark, a counter, the contour or the queue goes through the setters below.
  void setNodeMark(OrderedMarks &table, unsigned id, bool value) {
    // Clearing an unmarked node changes nothing, and most clears are of one: no call for them.
    if (value || table.get(id))
      changeNodeMark(table, id, value);
  }
  void changeNodeMark(OrderedMarks &table, unsigned id, bool value);
  void setFaceMark(OrderedMarks &table, unsigned id, bool value);
  /// setFaceMark(table, id, false).
  void clearFaceMark(OrderedMarks &table, unsigned id);
  void setMarkedFace(unsigned id, bool value);
  /// Marks a node or a face selectable, in the visited table when it is visited.
  void markSelectable(obx::node v);
  void markSelectable(obx::Face f);
  void setContour(unsigned id, bool value);
  template <class Table> void setCounter(Table &table, unsigned id, int value);
  void refreshQueued(obx::node v);
  /// The index updates of refreshQueued, out of line: most calls change nothing and leave
  /// before them, with no registers to save.
  [[gnu::noinline]] void followQueued(unsigned position, unsigned bits, unsigned changed);
  /// refreshQueued after a change of the node's corner count on the faces of table t only.
  void refreshMarkedCorner(unsigned id, ordering::NodeRecord &r, unsigned t);
  void refreshAugmentable(unsigned faceId);
  /// Whether the face's counters pass augmentation's gap test (the rules of a step).
  bool passesGapTest(unsigned faceId) const;
  bool passesGapTest(unsigned faceId, const FaceRecord &record) const;
  /// The first node of the queue that is queued (on the contour, not placed) and selectable
  /// (visited when visitedMark), or none.
  obx::node firstQueued(bool visitedMark) const;
  /// The first face around the first queued node lying on a face with the mark, or none.
  obx::Face firstFaceOfQueued(const OrderedMarks &marks);
  /// firstFaceOfQueued reads the table's marked faces first while they are no more.
  static constexpr size_t FEW_MARKED_TOLD = 3;
  // The queued face rules read the queued nodes on a marked face: each node counts its corners on
  // the faces of each face table (0 selectableFaces, 1 selectableVisitedFaces), kept through every
  // change of a mark and of a marked face's shape (splits and merges).
  unsigned tableIndex(const OrderedMarks &table) const;
  const OrderedMarks &faceTable(unsigned t) const;
  void countMarkedCorners(obx::Face f, unsigned t, int delta);
  // A face unmarked leaves the counts only when the index is next read (firstFaceOfQueued):
  // the face taken off at a step and the face marked next mostly share nodes, whose counts
  // would go to 0 and back, each time leaving the index and joining it again. Until then the
  // counts are too high by the faces listed, and the index holds the nodes those counts say.
  void uncountLater(obx::Face f, unsigned t);
  void uncountNow();
  std::vector<unsigned> laterUncounted[2]; ///< by table, a node id per corner still counted
  /// Before a face changes shape: its corners leave the counts of the tables marking it.
  void uncountShape(obx::Face f, bool marked[2]);
  void countShape(obx::Face f, const bool marked[2]);
  OrderedIds queuedOnMarked[2];       ///< queue indexes of queued nodes with marked corners
  /// No two edges of the map join the same nodes (nor is one a loop): an edge names its face
  /// between two nodes, without a search. Cleared for good by the first parallel edge added.
  bool parallelFree = false;

  // A chain taken off next to a hub changes the counters of the faces that pass both its ends
  // only; the other faces around the hub are left out of the listed faces unless one of them
  // holds a mark (or marks that disagree with its counters), found from the marks' side.
  void setVisitedFace(unsigned id, bool value);
  void touchFace(unsigned id);
  /// Whether updateSelectableFaces would leave the face's marks as they are.
  bool marksAgree(unsigned id, obx::Face base) const;
  bool isLeftOut(obx::Face f, obx::node around, const std::vector<obx::Face> &listed);
  /// Whether a face around the node that is left out holds: the same answer as asking each
  /// face of an index, read from the node's side when the index holds more than its degree.
  template <class Holds> bool leftOutWhere(obx::node around, const std::vector<obx::Face> &listed, Holds holds) {
    return planarMap
        ->findFaceAroundIf(around,
                           [&](obx::Face h) {
                             return h != outerFace && holds(h) && std::find(listed.begin(), listed.end(), h) == listed.end();
                           })
        .isValid();
  }
  bool leftOutDisagrees(obx::node around, const std::vector<obx::Face> &listed);
  /// A face left out is marked: updateSelectableFaces would mark it again, which is not always
  /// idle for the table (a write may switch its form, and so the order it yields marks in).
  bool leftOutFaceMarked(obx::node around, const std::vector<obx::Face> &listed);
  bool leftOutNodeMarked(obx::node around, const std::vector<obx::Face> &listed);
  std::vector<unsigned> touchedFaces; ///< faces whose counters, flags or marks changed since found agreeing
  IdSet markedNodeIds;                ///< nodes marked in selectableNodes or selectableVisitedNodes

  /// The only edge joining the base's first two nodes, whose face is the base face (none once
  /// another joins them: baseFace asks the map then).
  obx::edge baseEdge;
  /// Counts the changes of the ordering's map (and of baseEdge): baseFace's answer holds while
  /// the count stays where it was found.
  uint64_t mapChanges = 0, baseFaceAt = static_cast<uint64_t>(-1);
  obx::Face baseFaceFound;
  obx::PlanarConMap *givenMap;
  ordering::NodeBit<ordering::IN_BASE> inBase{nodeRecords}; ///< nodes of v1 other than its left end
  /// A constrained node's index in constrainedNodes.
  ordering::NodeField<unsigned, &ordering::NodeRecord::queuePosition> queuePosition{nodeRecords};
  /// The queue indexes holding the node (a bit each).
  ordering::NodeField<unsigned char, &ordering::NodeRecord::queuedIn> queuedIn{nodeRecords};
  OrderedIds queuedSelectableVisited;    ///< queue indexes of queued selectableVisitedNodes
  OrderedIds queuedSelectable;           ///< queue indexes of queued selectableNodes
  IdSet selectableVisitedFaceIds;        ///< the faces selectableVisitedFaces holds
  IdSet selectableFaceIds;               ///< the faces selectableFaces holds
  size_t deadMarkedFaces = 0;            ///< members of the two above merged away
  OrderedIds augmentable;                ///< holds every face whose counters pass the gap test
  obx::Face notedBase;                          ///< the base face when the main loop starts
  /// Scratch of seqp: the contour nodes of the face, in place of a sorted copy.
  std::vector<obx::node> seqpNodes;
  // The nodes or faces one use meets, each use its own (some are alive at the same time).
  StampSet recountSeen;   ///< faces a step recounted
  StampSet aroundSeen;    ///< nodes met around a node taken off
  StampSet updateSeen;    ///< nodes updateNewSelectableNodes went through
  StampSet augSeen;       ///< nodes of the face getAugAndNodes looks at
  StampSet minMarkedSeen; ///< nodes of the face setMinMarkedFace looks at
  StampSet pathSeen;      ///< nodes of the path lastOfContourPath walks
  StampSet seqpSeen;      ///< contour nodes of the face seqp counts
  std::vector<obx::Face> recountedFaces; ///< the faces of a step's Recounted
  std::vector<obx::node> aroundNodes;    ///< the neighbours of an Around
  std::vector<obx::Face> aroundFaces;    ///< the faces of an Around
  std::vector<char> aroundCut;           ///< the cut flags of an Around
  ordering::ScratchPool<obx::node> nodeScratch;
  ordering::ScratchPool<obx::Face> faceScratch;
  bool hasFailed;
  bool stopped;
};

#endif
