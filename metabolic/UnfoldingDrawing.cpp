// "Unfolding2": the drawings inside the meta-nodes and the widths of the edges at meta-nodes.
#include "Unfolding.h"

using namespace obx;

void Unfolding::recursiveDrawing(Graph *) {}

void Unfolding::drawCircle(Graph *, Graph *, node) {}

node Unfolding::drawHierarchical(Graph *, Graph *, node metaNode) { return metaNode; }

void Unfolding::recursiveEdgeDrawing(Graph *) {}
