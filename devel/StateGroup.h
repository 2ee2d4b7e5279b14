#ifndef OBX_DEVEL_STATEGROUP_H
#define OBX_DEVEL_STATEGROUP_H
#include <map>
#include <stack>
#include <unordered_map>
#include <vector>

#include <ombrix/Coord.h>
#include <ombrix/Edge.h>
#include <ombrix/Node.h>

namespace obx {
class Graph;
}

/// How an opening placed the inside of a meta-node in the meta-node's box: the centre of the
/// inside's box went to the origin, was turned by -turn about the z axis, stretched by factors
/// and moved to position. Sizes were stretched by the same factors. Closing maps it back.
struct InsideMapping {
  obx::Coord centre, factors, position;
  double turn = 0;
};

/// One meta-node opened in place, as kept on the main window's undo stack.
class StateGroup {
public:
  explicit StateGroup(obx::Graph *graph);

  /// The graph in which the meta-node was opened.
  obx::Graph *gr;
  /// The meta-node's sub-graph before the opening (deleted by it): only compared, never read.
  obx::Graph *wasGraph;
  /// The nodes of that sub-graph, in its order: the nodes brought out into gr.
  std::vector<obx::node> ungroupedNodes;
  obx::node ungroupedMetaNode;
  /// The meta-node's edges in gr with their bends relative to the position of the edge's
  /// source. Ordered by edge, so that closing the meta-node adds them back in one fixed order.
  std::map<obx::edge, std::vector<obx::Coord>> delEdges;
  /// Kept empty.
  std::unordered_map<obx::edge, std::vector<obx::Coord>> addedges;

  /// What closing needs to give the drawing back as it was, not merely its elements: gr's node
  /// and edge orders before the opening (the view draws in those orders, so a meta-node and its
  /// edges put back at the end would be drawn over their neighbours), the inside's edges in
  /// its order, and where the opening placed the inside.
  std::vector<obx::node> grNodes;
  std::vector<obx::edge> grEdges;
  std::vector<obx::edge> ungroupedEdges;
  InsideMapping placed;

  /// Numbers of gr and wasGraph in their hierarchy (never reused, unlike the address of a
  /// deleted graph): what tells records made inside a sub-graph that has since been deleted.
  unsigned int grId;
  unsigned int wasGraphId;
};

/// Deletes the records of an undo stack, then the stack; nothing for null.
void deleteStates(std::stack<StateGroup *> *states);

#endif
