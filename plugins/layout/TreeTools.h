#ifndef OBX_PLUGINS_LAYOUT_TREETOOLS_H
#define OBX_PLUGINS_LAYOUT_TREETOOLS_H
#include <string>

#include <ombrix/Node.h>

namespace obx {
class Graph;
class LayoutProperty;
class SizeProperty;
}

// The tree layouts' check: true with error emptied when the graph is a tree (TreeTest), else
// false with "The Graph must be a Tree".
bool checkIsTree(const obx::Graph *graph, std::string &error);
// The first node, in getAllNodes order, without an in-edge; the invalid node when there is none.
obx::node searchRoot(const obx::Graph *graph);
// Whether n has no out-edge.
bool isLeaf(const obx::Graph *graph, obx::node n);
// Number of nodes on the longest downward path from n (a leaf gives 1). Linear in the nodes
// below n, with an explicit stack; a node met again on the current path (a cycle) adds nothing.
int getTreeDepth(const obx::Graph *graph, obx::node n);
float getNodeX(obx::LayoutProperty *layout, obx::node n);
float getNodeY(obx::LayoutProperty *layout, obx::node n);
float getNodeWidth(obx::SizeProperty *sizes, obx::node n);
float getNodeHeight(obx::SizeProperty *sizes, obx::node n);

#endif
