#ifndef DRAVON_STATEGROUP_H
#define DRAVON_STATEGROUP_H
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

  /// Numbers of gr and wasGraph in their hierarchy (never reused, unlike the address of a
  /// deleted graph): what tells records made inside a sub-graph that has since been deleted.
  unsigned int grId;
  unsigned int wasGraphId;
};

/// Deletes the records of an undo stack, then the stack; nothing for null.
void deleteStates(std::stack<StateGroup *> *states);

#endif
