#include <ombrix/AcyclicTest.h>

#include <ombrix/Graph.h>
#include <ombrix/GraphSnapshot.h>

namespace obx {

namespace {
/// Back edges of a depth-first search along edge directions, in the order they are found.
/// State per node: 0 unvisited, 1 on the stack, 2 done.
bool findBackEdges(const Graph *graph, std::vector<edge> *out) {
  GraphSnapshot lg(graph);
  const unsigned n = lg.nbNodes();
  std::vector<unsigned char> state(n, 0);
  std::vector<bool> loopSeen(lg.nbEdges(), false);
  struct Frame {
    unsigned node, next;
  };
  std::vector<Frame> stack;
  bool acyclic = true;
  for (unsigned start = 0; start < n; ++start) {
    if (state[start] != 0)
      continue;
    state[start] = 1;
    stack.push_back({start, lg.incStart[start]});
    while (!stack.empty()) {
      Frame &f = stack.back();
      if (f.next == lg.incStart[f.node + 1]) {
        state[f.node] = 2;
        stack.pop_back();
        continue;
      }
      unsigned e = lg.incEdge[f.next++];
      if (lg.source[e] != f.node)
        continue; // an incoming edge
      if (lg.isLoop(e)) {
        // A loop is listed twice in the node's edges; report it once.
        if (loopSeen[e])
          continue;
        loopSeen[e] = true;
        acyclic = false;
        if (out)
          out->push_back(lg.edges[e]);
        continue;
      }
      unsigned t = lg.target[e];
      if (state[t] == 1) {
        acyclic = false;
        if (out)
          out->push_back(lg.edges[e]);
      } else if (state[t] == 0) {
        state[t] = 1;
        stack.push_back({t, lg.incStart[t]}); // f is not used after this point
      }
    }
  }
  return acyclic;
}
} // namespace

bool AcyclicTest::isAcyclic(const Graph *graph) { return findBackEdges(graph, nullptr); }

bool AcyclicTest::acyclicTest(const Graph *graph, std::vector<edge> *obstructionEdges) {
  return findBackEdges(graph, obstructionEdges);
}

void AcyclicTest::makeAcyclic(Graph *graph, std::vector<edge> &reversed, std::vector<SelfLoops> &selfLoops) {
  std::vector<edge> obstructions;
  if (findBackEdges(graph, &obstructions))
    return;
  std::vector<edge> loops;
  for (edge e : obstructions) {
    node s = graph->getEdgeSource(e);
    if (s != graph->getEdgeTarget(e)) {
      graph->reverseEdge(e);
      reversed.push_back(e);
      continue;
    }
    node g1 = graph->addNode(), g2 = graph->addNode();
    edge e1 = graph->addEdge(s, g1), e2 = graph->addEdge(g1, g2), e3 = graph->addEdge(s, g2);
    selfLoops.emplace_back(g1, g2, e1, e2, e3, e);
    loops.push_back(e);
  }
  for (edge e : loops)
    graph->delEdge(e);
}

} // namespace obx
