/*
 * Connectivity on a GraphSnapshot, where nodes are numbered 0 to n-1 and node v's edges sit in
 * incEdge from incStart[v] to incStart[v + 1]. Both functions ignore nodes marked in the optional
 * removed vector. connectedComponents labels components by an iterative depth-first search.
 * biconnectedBlocks runs the Hopcroft-Tarjan search with an explicit frame stack, gives each edge
 * a block number and marks cut nodes.
 */
#include "Connectivity.h"

#include <algorithm>

namespace obx {

unsigned connectedComponents(const GraphSnapshot &lg, std::vector<unsigned> &component,
                             const std::vector<char> *removed) {
  const unsigned NONE = GraphSnapshot::NONE;
  const unsigned n = lg.nbNodes();
  // Removed nodes keep NONE; components are numbered in the order of their smallest node.
  component.assign(n, NONE);
  unsigned count = 0;
  std::vector<unsigned> stack;
  for (unsigned s = 0; s < n; ++s) {
    if (component[s] != NONE || (removed && (*removed)[s]))
      continue;
    component[s] = count;
    stack.push_back(s);
    while (!stack.empty()) {
      unsigned v = stack.back();
      stack.pop_back();
      for (unsigned i = lg.incStart[v]; i < lg.incStart[v + 1]; ++i) {
        unsigned w = lg.other(lg.incEdge[i], v);
        if (component[w] == NONE && !(removed && (*removed)[w])) {
          component[w] = count;
          stack.push_back(w);
        }
      }
    }
    ++count;
  }
  return count;
}

unsigned biconnectedBlocks(const GraphSnapshot &lg, std::vector<unsigned> &edgeBlock, std::vector<char> &isCut,
                           const std::vector<char> *removed) {
  const unsigned NONE = GraphSnapshot::NONE;
  const unsigned n = lg.nbNodes();
  // Loops and edges that touch removed nodes keep NONE as their block.
  edgeBlock.assign(lg.nbEdges(), NONE);
  isCut.assign(n, 0);
  std::vector<unsigned> disc(n, NONE), low(n, 0);
  struct Frame {
    unsigned node, parentEdge, pos;
  };
  std::vector<Frame> frames;
  std::vector<unsigned> edgeStack;
  unsigned time = 0, blocks = 0;
  for (unsigned root = 0; root < n; ++root) {
    if (disc[root] != NONE || (removed && (*removed)[root]))
      continue;
    disc[root] = low[root] = time++;
    unsigned rootChildren = 0;
    frames.push_back({root, NONE, lg.incStart[root]});
    while (!frames.empty()) {
      Frame &f = frames.back();
      const unsigned v = f.node;
      if (f.pos < lg.incStart[v + 1]) {
        unsigned e = lg.incEdge[f.pos++];
        // Only the parent edge itself is skipped, so a second parallel edge to the parent counts
        // as a back edge, and the pair forms one block instead of being a bridge.
        if (lg.isLoop(e) || e == f.parentEdge)
          continue;
        unsigned w = lg.other(e, v);
        if (removed && (*removed)[w])
          continue;
        if (disc[w] == NONE) {
          edgeStack.push_back(e);
          disc[w] = low[w] = time++;
          frames.push_back({w, e, lg.incStart[w]}); // f is not used after this point
        } else if (disc[w] < disc[v]) {
          edgeStack.push_back(e); // a back edge, pushed once from its deeper end
          low[v] = std::min(low[v], disc[w]);
        }
        continue;
      }
      const unsigned treeEdge = f.parentEdge;
      frames.pop_back();
      if (frames.empty())
        break;
      const unsigned u = frames.back().node;
      low[u] = std::min(low[u], low[v]);
      // Example: the path a-b-c from a gives disc 0, 1, 2; after c, low 2 >= 1 closes block {b-c}
      // and marks b as a cut node; after b, block {a-b} closes at the root.
      if (low[v] >= disc[u]) {
        // u separates v's subtree: the edges above treeEdge on the stack form one block.
        for (;;) {
          unsigned e = edgeStack.back();
          edgeStack.pop_back();
          edgeBlock[e] = blocks;
          if (e == treeEdge)
            break;
        }
        ++blocks;
        if (u == root)
          ++rootChildren;
        else
          isCut[u] = 1;
      }
    }
    // The root is a cut node only when it has two or more child subtrees.
    if (rootChildren > 1)
      isCut[root] = 1;
  }
  return blocks;
}

} // namespace obx
