/*
 * Splits a graph into one direct subgraph per connected component. It stores each node's
 * "Connected Component" value in a temporary property and clusters on equal values. The result
 * lists every direct subgraph of g, including any that were there before.
 */
#include <ombrix/ComponentSubGraphs.h>

#include <string>

#include <ombrix/ClusteringParameters.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>

namespace obx {

std::vector<Graph *> componentSubGraphs(Graph *g) {
  {
    DoubleProperty componentOf(g);
    std::string ignored;
    g->computeProperty("Connected Component", &componentOf, ignored);
    DataSet parameters;
    parameters.set(clusteringParameters::equalValueProperty.name, &componentOf);
    clusterizeGraph(g, ignored, &parameters, "Equal Value");
  }
  std::vector<Graph *> components;
  Graph *sg;
  forEach(sg, g->getDirectSubGraphs()) components.push_back(sg);
  return components;
}

} // namespace obx
