#ifndef OBX_METABOLIC_FLATHIERARCHY_H
#define OBX_METABOLIC_FLATHIERARCHY_H
// The proper hierarchy that "Undirected Hierarchical Graph" draws when its working copy is not a
// rooted tree: dummies, layer sweeps, spanning tree and tidy tree drawing over flat tables.
#include <cstddef>
#include <vector>

#include <ombrix/Coord.h>
#include <ombrix/Edge.h>
#include <ombrix/Node.h>
#include <ombrix/Size.h>

#include "LargeTables.h"

namespace obx {
class Graph;
}

/// The proper hierarchy of the working copy in flat tables, its dummies never made graph nodes: the
/// depth-first orientation gives random graphs about n^2 / 10 dummies, which as graph elements cost
/// far more than the drawing itself (10^4 nodes took over 15 minutes). Every step follows the graph
/// steps it stands for (makeProperDag, "DagLevel", the sweeps over the graph's neighbours, the
/// spanning tree and "Hierarchical Tree (R-T Extended)" with unit edge lengths) in the same orders
/// and with the same floating-point operations, so the drawing is the one those steps give.
///
/// Nodes: the copy's, in its order, then the dummies chain by chain (from the long edge's source
/// on), then the sink. Edges: the graph's (so also the loops and long edges the copy lacks), then
/// the links of the chains to real nodes in creation order (into the chain, out of it), then the
/// edges to the sink. A real node's incidence is the graph's edge order with the added edges after
/// it in creation order, as the graph would hold them.
///
/// A dummy is known by its chain and its layer only: nothing is kept per dummy but what the sweeps
/// need (a position and its two neighbours' offsets, 12 bytes, 16 where a layer is very wide),
/// because fresh memory costs more than the work done in it. Whatever else a step needs of a chain (its depth, its
/// order in the tree, its outline) follows from its ends.
class FlatHierarchy {
public:
  /// Reads the copy (acyclic, with one source) and its graph, and adds dummies and sink; false,
  /// with nothing built, when the dummies would be more than MAX_DUMMIES (chains counts them).
  bool build(const obx::Graph *graph, const obx::Graph *copy, size_t &chains);
  /// The sweeps keep 12 to 16 bytes a dummy: random graphs of 10^4 nodes need 10.6 million dummies,
  /// those of 10^5 about 10^9.
  static constexpr size_t MAX_DUMMIES = size_t(1) << 26;
  /// The swept layer orders, the spanning tree and its tidy drawing.
  void draw(const std::vector<obx::Size> &realSizes, const obx::Size &addedSize, float layerSpacing, float nodeSpacing);
  /// Where the tidy drawing put a real node.
  obx::Coord position(unsigned v) const {
    return placed ? obx::Coord(static_cast<float>(realX[v]), levelY[level[v]], 0) : obx::Coord(0, 0, 0);
  }
  /// Where the tidy drawing put the first and the last dummy of chain c.
  obx::Coord chainStart(unsigned c) const {
    return placed ? obx::Coord(static_cast<float>(firstX[c]), levelY[chains[c].lo], 0) : obx::Coord(0, 0, 0);
  }
  obx::Coord chainEnd(unsigned c) const {
    return placed ? obx::Coord(static_cast<float>(lastX[c]), levelY[chains[c].hi], 0) : obx::Coord(0, 0, 0);
  }

  std::vector<obx::node> nodes;     // the copy's nodes, in its order
  std::vector<unsigned> level;      // of every real node
  unsigned layers = 0;              // the hierarchy's layers (the sink's is one more)
  std::vector<obx::edge> longEdges; // the graph edge of every chain
  /// The tree layout draws orthogonal edges (layOutHierarchyTree's "ortogonal" is not its key):
  /// two bends on the lower side of the band above the target, for each of the graph's edges kept
  /// in the tree. The loops' ghost edges pass through them.
  struct TreeEdge {
    obx::edge e;
    obx::Coord atSource, atTarget;
  };
  std::vector<TreeEdge> treeEdges;

private:
  static constexpr unsigned NONE = static_cast<unsigned>(-1);
  /// A long edge's dummies: one a layer from lo to hi, ids first, first + 1... in that order.
  struct Chain {
    unsigned src, tgt, lo, hi, first;
    unsigned length() const { return hi - lo + 1; }
  };
  unsigned real = 0, count = 0, sink = 0, graphEdges = 0;
  std::vector<Chain> chains;
  std::vector<obx::edge> edges;   // the graph's
  std::vector<unsigned> src, tgt; // of every edge
  std::vector<char> inCopy;
  std::vector<unsigned> incStart, inc; // incidence of real v (the sink at real): inc[incStart[v] .. incStart[v + 1])
  std::vector<unsigned> ownStart, own; // the graph's incidence of the copy's nodes
  std::vector<unsigned> layerStart;    // the places of layer l: layerStart[l] .. layerStart[l + 1]
  std::vector<unsigned> dummiesIn;     // dummies in each layer
  // The depth-first depths (initCross): of real nodes and the sink, and of the chains' sources
  // when they entered the chain; NONE when not reached.
  std::vector<unsigned> depth, chainDepth;
  // The places after the first sort, then the ranks after the sweeps, of real nodes (the sink at
  // real) and of the chains' first and last dummies.
  std::vector<unsigned> realAt, firstAt, lastAt;
  // The tidy drawing: x of the real nodes and of the chains' ends.
  bool placed = false;
  std::vector<double> realX, firstX, lastX;
  std::vector<float> levelY;

  bool isDummy(unsigned v) const { return v >= real && v != sink; }
  /// Where a real node or the sink keeps its incidence.
  unsigned slot(unsigned v) const { return v == sink ? real : v; }
  /// The chain of a link edge, or NONE; into tells whether it enters the chain.
  unsigned chainOf(unsigned e, bool &into) const {
    if (e < graphEdges || e >= graphEdges + 2 * chains.size())
      return NONE;
    into = (e - graphEdges) % 2 == 0;
    return (e - graphEdges) / 2;
  }
  // The steps of build.
  void readGraph(const obx::Graph *graph, const obx::Graph *copy);
  /// Longest-path levels, as makeProperDag and "DagLevel" find them.
  void longestPathLevels();
  /// The chains of dummies, long edge by long edge in the copy's edge order.
  void addChains();
  void addSink();
  void buildIncidence();
  // The steps of draw.
  void depthFirstDepths();
  /// Every layer in node order (buildGrid), then sorted by depth: entries are real nodes (< real),
  /// the sink (real) and chains (real + 1 + c).
  void firstOrder(largeTables::Table<unsigned> &member);
  /// A dummy's neighbours: their offsets in the layers above and below. A real node (or the sink)
  /// has a = MARK: its slot is the next one in realSlots.
  template <class Offset> struct Link {
    static constexpr Offset MARK = static_cast<Offset>(-1);
    Offset a, b;
  };
  /// The slots of the real nodes and the sink in place order, where each layer's begin; the
  /// neighbours' places of the real nodes (by slot) in their edge order.
  std::vector<unsigned> realSlots, realsFrom, aroundStart, around;
  /// The sweeps over the first order, with offsets of a width that fits every layer; the ranks
  /// after them.
  template <class Offset> void sweepAndRank(largeTables::Table<unsigned> &member);
  template <class Offset>
  void linkPlaces(const largeTables::Table<unsigned> &member, largeTables::Table<Link<Offset>> &links);
  /// The ranks of the real nodes and the chains' ends in their layers once sorted by position.
  void rankLayers(const largeTables::Table<double> &at);
  /// The spanning tree and its tidy drawing.
  void drawTree(const std::vector<obx::Size> &realSizes, const obx::Size &addedSize, float layerSpacing,
                float nodeSpacing);
  /// The copy edges at real v, in v's order, that leave it (out) or enter it; the sink's are gone.
  void copyEdges(unsigned v, bool out, std::vector<unsigned> &edges) const;
};

#endif
