#ifndef OBX_MIXEDMODELDRAWING_H
#define OBX_MIXEDMODELDRAWING_H
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include <ombrix/Coord.h>
#include <ombrix/Edge.h>
#include <ombrix/MutableContainer.h>
#include <ombrix/Node.h>

namespace obx {

class PlanarConMap;
class PluginProgress;
class SizeProperty;

/// The coordinate engine of mixed-model planar polyline drawings (after Gutwenger and Mutzel's
/// mixed model, on Kant's canonical ordering), shared by every planar drawing of boxes.
///
/// Input: a planar map of a biconnected planar graph and a canonical ordering of it, given as
/// parts (part 0 the base path, left end first; every later part a chain, left to right, whose
/// first node is joined to a node of the contour of the earlier parts and whose last node to one
/// further right on it, its inner nodes joined to no earlier part). The map's rotation
/// (getIncidentEdges, counter-clockwise) must match the ordering's sense of left and right.
///
/// assignInOutPoints walks the parts upwards keeping the contour: it sorts every node's edges
/// into in-edges (to earlier parts and to its neighbours in its own part, as one stretch of the
/// rotation) and out-edges (to later parts), gives the node a fan of out-points above it and a
/// valley of in-points below it, and hands every edge between two parts an out-point of its
/// lower end (the left contour neighbour its rightmost free one, every other node its leftmost).
/// computeCoords stacks the parts (each one `spacing` above the highest box of the contour
/// stretch it covers, plus its greatest half-height or in-point depth) and spreads x by offsets
/// relative to contour neighbours (the shift method), summed at the end. bends gives an edge
/// between two parts its out-point, corner and in-point.
///
/// Points are offsets (x, y, 0) from a node's centre in layout units, y towards later parts.
/// Frame: parts stacked along +y, part 0 at y = 0.
///
/// Tables are ordered maps by node or edge id; every read of an absent entry answers the type's
/// default (0, the empty list, the origin) without storing it. An ordering or a map that breaks
/// the contract above never makes a read out of range: the step concerned answers BROKEN.
///
/// Cost: O(n + m) table work in ordered maps (log factors). The contour is a linked list: a part
/// costs its degree and the stretch it covers, except for an ordering whose contour neighbours of
/// a part do not form one run (outside the contract), which costs a walk along the contour.
class MixedModelDrawing {
public:
  struct Settings {
    /// Vertical gap between a part and what it covers, and horizontal gap on the base.
    float spacing = 8;
    /// Added to every node's width: half of it is kept free on each side.
    float boxMargin = 20;
    /// Whether the shift of a node with three in-edges or more is added twice to the offset of
    /// its right contour neighbour (a wider, still planar, variant).
    bool shiftCountsTwice = false;
  };
  enum Outcome { DONE, STOPPED, BROKEN };

  MixedModelDrawing();
  explicit MixedModelDrawing(const Settings &settings);
  ~MixedModelDrawing();
  MixedModelDrawing(const MixedModelDrawing &) = delete;
  MixedModelDrawing &operator=(const MixedModelDrawing &) = delete;

  Settings settings;
  /// The component's map; not owned.
  PlanarConMap *map = nullptr;

  std::vector<std::vector<node>> partition;
  std::map<node, unsigned> partitionRank;
  /// In-edges of a node, left to right; out-edges in reverse rotation order.
  std::map<node, std::vector<edge>> edgesIn, edgesOut;
  /// Number of out-points left and right of the centre; in-points on the left and right slope.
  std::map<node, int> outLeft, outRight, inLeft, inRight;
  /// Free out-points of a node, left to right (taken away as edges claim them).
  std::map<node, std::deque<Coord>> outPoints;
  /// In-points of an edge, one from each end for which it is an in-edge.
  std::map<edge, std::vector<Coord>> inPoints;
  /// Out-point of an edge between two parts, at its lower end.
  std::map<edge, Coord> outPoint;
  /// Node centres (offsets while computeCoords runs, absolute afterwards).
  std::map<node, Coord> nodeCoords;
  /// Per node id: (width + boxMargin, height, 1); (0, 0, 0) for nodes not in the map.
  MutableContainer<Coord> boxSizes;

  /// Empties every table (the map and the settings stay).
  void clear();
  /// Sets partition and partitionRank. Answers false (tables emptied) when the parts do not hold
  /// every node of the map exactly once, or part 0 has fewer than two nodes.
  bool setPartition(const std::vector<std::vector<node>> &parts);
  /// Reports 950 + 40 k / K of 1000 before part k; a non-zero answer ends it (STOPPED).
  Outcome assignInOutPoints(PluginProgress *progress);
  /// The left (right) contour neighbour of part k >= 1 once assignInOutPoints is done: the
  /// other end of the first (last) in-edge of the part's first (last) node; none when absent.
  node leftV(unsigned k) const;
  node rightV(unsigned k) const;
  /// Positions of every node of the partition from the sizes (width, height in the frame).
  Outcome computeCoords(SizeProperty *sizes);
  /// The bends of an edge of the map whose ends lie in different parts, from source to target:
  /// the out-point, the corner and the in-point, each left out where it coincides with its
  /// neighbour or with its node's centre. Empty for an edge inside one part.
  std::vector<Coord> bends(edge e) const;
  /// The edge joining u and v in the map in either direction, or none.
  edge existEdge(node u, node v) const;

  unsigned rankOf(node n) const;
  Coord coordOf(node n) const;

private:
  class Contour;
  /// The outer boundary of the parts placed so far, left to right (a linked list).
  std::unique_ptr<Contour> contour;

  /// A node of the part being placed, with its place in the part and the contour ends.
  struct Slot;
  /// The contour nodes part k >= 1 rests on: cl, the leftmost contour node but the last joined
  /// to the part's first node, and cr, the rightmost contour node after cl joined to its last
  /// node. False when the part does not rest on the contour as a canonical ordering must.
  bool findContourEnds(const std::vector<node> &part, node &cl, node &cr) const;
  /// Splits the node's rotation into one stretch of in-edges (to lower parts and to its
  /// neighbours in the part) and one of out-edges (to higher parts).
  void splitRotation(const Slot &slot, std::vector<edge> &inList, std::vector<edge> &outList, unsigned &nIn,
                     unsigned &nOut) const;
  /// Turns the in-list so that it runs from left to right; false when a contour end is missing.
  bool turnInListLeftToRight(const Slot &slot, std::vector<edge> &inList) const;
  /// The node's free out-points: arms left and right of the centre, a lone in-edge raising its
  /// side so that it does not meet the arm.
  void placeOutPoints(const Slot &slot, unsigned nIn, unsigned nOut);
  /// The in-edges of a part's end node take an out-point of their lower ends; false when one
  /// has none left.
  bool claimOutPoints(const Slot &slot, const std::vector<edge> &inList);
  /// The in-points of the node's in-edges: a valley under the node for four in-edges or more.
  void placeInPoints(node v, unsigned nIn, const std::vector<edge> &inList);

  // The steps of computeCoords.
  /// Half the room a node takes left (right) of its centre: its box or its out-points.
  float halfLeft(node v) const;
  float halfRight(node v) const;
  float boxHeight(node v) const;
  /// The node's x, an offset while parts are stacked.
  float &x(node v);
  void placeBase();
  /// The contour after cl up to cr; false when the part does not rest on the contour.
  bool coveredStretch(const Contour &line, node cl, node cr, std::vector<node> &stretch) const;
  /// Gives the part its height above the stretch it covers.
  void raisePart(const std::vector<node> &part, node cl, const std::vector<node> &stretch);
  /// Places the part's nodes and names its anchor, the node the covered stretch hangs from.
  bool placePart(const std::vector<node> &part, node cr, const std::vector<node> &stretch, node &anchor);
  void placeChain(const std::vector<node> &part, node cr, float dl, float dr);
  bool placeOverStretch(node v, node cr, const std::vector<node> &stretch, const std::vector<edge> &firstIn,
                        float dl, float dr);
  void makeXAbsolute(const Contour &line, const std::map<node, node> &anchorOf);
};

} // namespace obx
#endif
