/*
 * Base of the bottom-up measures on acyclic graphs. check accepts a graph only when AcyclicTest
 * finds it acyclic. run zeroes the result and hands an out-neighbour snapshot to the subclass's
 * sweep. The static helpers read a node's successors as the range incStart[v] to incStart[v + 1]
 * of neighbour.
 */
#include "AcyclicSweep.h"

#include <ombrix/AcyclicTest.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>

using namespace obx;

AcyclicSweep::AcyclicSweep(const PropertyContext &context, const char *refusal, Acceptance acceptance)
    : DoubleAlgorithm(context), refusal(refusal), acceptance(acceptance) {}

bool AcyclicSweep::check(std::string &errorText) {
  // A null graph is refused with the same refusal text.
  if (graph != nullptr && AcyclicTest::isAcyclic(graph)) {
    // With KeepsExplanation, errorText is left as the caller gave it.
    if (acceptance == EmptiesExplanation)
      errorText = "";
    return true;
  }
  errorText = refusal;
  return false;
}

bool AcyclicSweep::run() {
  if (graph == nullptr || result == nullptr)
    return false;
  result->setAllNodeValue(0);
  result->setAllEdgeValue(0);
  return sweep(GraphSnapshot(graph, GraphSnapshot::OutNeighbours, GraphSnapshot::WithoutEdges));
}

double AcyclicSweep::sumBelow(const GraphSnapshot &g, unsigned v, const std::vector<double> &values) {
  double sum = 0;
  // A node without successors sums to 0.
  for (unsigned i = g.incStart[v]; i < g.incStart[v + 1]; ++i)
    sum += values[g.neighbour[i]];
  return sum;
}

double AcyclicSweep::greatestBelow(const GraphSnapshot &g, unsigned v, const std::vector<double> &values,
                                   double floor) {
  // floor is returned when no successor exceeds it: floor 0 with successor values 2 and 5 gives 5,
  // and a leaf gives 0.
  double greatest = floor;
  for (unsigned i = g.incStart[v]; i < g.incStart[v + 1]; ++i)
    if (values[g.neighbour[i]] > greatest)
      greatest = values[g.neighbour[i]];
  return greatest;
}

void AcyclicSweep::setNodeValues(const GraphSnapshot &g, const std::vector<double> &values) {
  for (unsigned v = 0; v < g.nbNodes(); ++v)
    result->setNodeValue(g.nodes[v], values[v]);
}
