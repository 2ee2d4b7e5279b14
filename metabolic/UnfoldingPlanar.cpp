// "Unfolding2": the planar drawing of the quotient graph. Not built yet: these steps leave the
// clone "planar" as a copy of "quotientgraph", with the node positions of the inner drawings.
#include "Unfolding.h"

using namespace obx;

/// Makes the clone planar, moving the nodes left out into the sub-graph "rest" of the quotient
/// graph.
void Unfolding::planarize(Graph *, Graph *) {}

/// The ordering constraints of the planar drawing, from the pathways of the main colour.
void Unfolding::computeConstraints(Graph *, MutableContainer<Graph *> &, int) {}

/// Draws planarClone component by component; answers false when cancelled.
bool Unfolding::run2() { return true; }
