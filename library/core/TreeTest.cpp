/*
 * Tells whether a directed graph is a rooted tree whose edges all point away from the root.
 */
#include <ombrix/TreeTest.h>

#include <ombrix/Graph.h>
#include <ombrix/GraphSnapshot.h>

namespace obx {

bool TreeTest::isTree(const Graph *graph) {
  // With n - 1 edges checked first, one root plus in-degree one everywhere else accounts for every
  // edge. An empty graph is not a tree.
  if (graph->nbNodes() == 0 || graph->nbEdges() != graph->nbNodes() - 1)
    return false;
  GraphSnapshot lg(graph);
  const unsigned n = lg.nbNodes();
  std::vector<unsigned> inDeg(n, 0);
  for (unsigned e = 0; e < lg.nbEdges(); ++e)
    ++inDeg[lg.target[e]];
  unsigned root = GraphSnapshot::NONE;
  // A node with two parents, or a second node without a parent, rejects the graph.
  for (unsigned v = 0; v < n; ++v) {
    if (inDeg[v] == 0) {
      if (root != GraphSnapshot::NONE)
        return false;
      root = v;
    } else if (inDeg[v] != 1) {
      return false;
    }
  }
  if (root == GraphSnapshot::NONE)
    return false;
  // n - 1 edges, one parent each: a tree exactly when the root reaches every node.
  std::vector<char> seen(n, 0);
  std::vector<unsigned> stack{root};
  seen[root] = 1;
  unsigned reached = 1;
  while (!stack.empty()) {
    unsigned v = stack.back();
    stack.pop_back();
    // Follows only the edges leaving v; incidences where v is the target are skipped.
    for (unsigned i = lg.incStart[v]; i < lg.incStart[v + 1]; ++i) {
      unsigned e = lg.incEdge[i];
      if (lg.source[e] != v)
        continue;
      unsigned w = lg.target[e];
      if (!seen[w]) {
        seen[w] = 1;
        ++reached;
        stack.push_back(w);
      }
    }
  }
  return reached == n;
}

} // namespace obx
