#ifndef OBX_BENCH_MODELGRAPHS_H
#define OBX_BENCH_MODELGRAPHS_H
// The real models of tests/data/sbml as the benchmarks read them, and any graph as an edge list
// over the indices of its nodes. Nothing here is timed.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/ombrix.h>

#include "SeededGraphs.h"

namespace bench {

/// g's edges over the indices of its nodes in node order (the nodes, in that order, into nodesOut).
inline EdgeList edgeListOf(obx::Graph *g, std::vector<obx::node> *nodesOut = nullptr) {
  std::unordered_map<unsigned, int> index;
  std::vector<obx::node> nodes;
  obx::node v;
  forEach(v, g->getAllNodes()) {
    index[v.id] = static_cast<int>(nodes.size());
    nodes.push_back(v);
  }
  EdgeList edges;
  obx::edge e;
  forEach(e, g->getAllEdges()) edges.emplace_back(index[g->getEdgeSource(e).id], index[g->getEdgeTarget(e).id]);
  if (nodesOut != nullptr)
    nodesOut->swap(nodes);
  return edges;
}

/// A model of tests/data/sbml imported with "SBMLImport" into a new graph (the reader's results,
/// among them the reaction maps, go into data). Exits the process when the import fails.
inline obx::Graph *importModel(const std::string &file, obx::DataSet &data) {
  obx::Graph *g = obx::newGraph();
  data.set("filename", std::string(OBX_TEST_DATA) + "/sbml/" + file);
  std::string error;
  if (obx::importGraph("SBMLImport", data, nullptr, g, &error) == nullptr) {
    std::fprintf(stderr, "SBMLImport of %s failed: %s\n", file.c_str(), error.c_str());
    std::exit(1);
  }
  return g;
}

/// The structure of a model as an edge list (nodes in the imported graph's order); n is set to its
/// node count.
inline EdgeList modelEdges(const std::string &file, int &n) {
  obx::DataSet data;
  std::unique_ptr<obx::Graph> g(importModel(file, data));
  EdgeList edges = edgeListOf(g.get());
  n = static_cast<int>(g->nbNodes());
  return edges;
}

} // namespace bench

#endif
