#ifndef OBX_PLUGINS_LAYOUT_TREEREINGOLDANDTILFORDEXTENDED_H
#define OBX_PLUGINS_LAYOUT_TREEREINGOLDANDTILFORDEXTENDED_H
#include <string>
#include <vector>

#include <ombrix/MutableContainer.h>
#include <ombrix/PropertyAlgorithm.h>

namespace obx {
class IntegerProperty;
class SizeProperty;
}

// "Hierarchical Tree (R-T Extended)": a tidy drawing of a rooted tree (Reingold and Tilford,
// 1981) for nodes of any width and height. Every level is a horizontal band as tall as its
// tallest node; bands follow one another downwards (towards -y) "layer spacing" apart and the
// nodes of a level are centred on their band's middle line. Side by side, subtrees are packed as
// closely as their per-level outlines allow, at least "node spacing" apart; a parent is centred
// over the span of its children's top row. Children follow the graph's outgoing-edge order.
// Extensions: integer edge lengths (a child "edgeLength" levels below its parent), bounding
// circles in place of boxes, orthogonal edges with two bends, and a horizontal drawing (the
// vertical one turned so that the tree grows towards +x).
//
// Parameters: "nodeSize", "edgeLength" (none: every length 1), "orthogonal", "use length",
// "orientation", "layer spacing", "node spacing" and "bounding circles", declared with their
// defaults and help in the constructor. A run given no "orientation" draws horizontally. An entry
// of another type or a null property counts as absent. check refuses a graph that is not a rooted
// tree ("The Graph must be a Tree"; the empty graph is accepted), then a spacing that is not a
// finite number or that is too large for the drawing to stay finite once lined up over the tree's
// levels or nodes ("\"layer spacing\" must be a finite number, got nan").
//
// O(n + total outline walk): outlines keep one segment per run of levels and carry lazy
// shifts, so merging two subtrees costs the depth of the shallower one (O(n) for trees without
// edge lengths). Every walk is iterative; nothing recurses over the depth.
class TreeReingoldAndTilfordExtended : public obx::LayoutAlgorithm {
public:
  explicit TreeReingoldAndTilfordExtended(const obx::PropertyContext &context);
  ~TreeReingoldAndTilfordExtended() override;
  bool run() override;
  bool check(std::string &error) override;

private:
  // Reads the parameters over the presets.
  void readParameters(bool &boundingCircles);
  // Reads those that check needs: the spacings and the edge lengths.
  void readSpacingsAndLengths();
  // Lists the tree from its root (breadth first) with each node's children and edge lengths;
  // false when the graph is not a tree reached from root.
  bool buildTree(obx::node root);
  // Level of every node (into nodeLevel); answers the deepest.
  long long assignLevels();
  // Level of every node and height of every level.
  void TreeLevelSizing();
  // Places every node relative to its parent, children before parents.
  void TreePlace();
  // Absolute x and y of every node, then the result's coordinates and bends.
  void calcLayout(bool horizontal);


  obx::SizeProperty *nodeSize;
  obx::IntegerProperty *edgeLength;
  bool orthogonal;
  bool useLength;
  std::string orientation;
  float layerSpacing;
  float nodeSpacing;
  bool treeListed = false; // by check, which the run draws from

  // Per-run tables, indexed by the node's place in `order` (breadth first from the root).
  std::vector<obx::node> order;
  std::vector<int> parentOf;
  std::vector<int> childBegin;     // children of i: childList[childBegin[i] .. childBegin[i + 1])
  std::vector<int> childList;      // places of the children in outgoing-edge order
  std::vector<long long> childGap; // levels between a child and its parent (1 without lengths)
  std::vector<double> width, height;
  std::vector<long long> nodeLevel;
  std::vector<double> bandTop;      // depth below 0 of the upper edge of the node's band
  std::vector<double> bandHeight;   // height of the node's band
  std::vector<double> bandAbove;    // depth of the lower edge of the band just above the node's
  std::vector<double> relativeX;    // x offset from the parent
  std::vector<int> outline;         // outline head of each placed subtree (see TreeOutlines)
  obx::MutableContainer<int> placeOf; // node id -> place in `order`, -1 for none
};

#endif
