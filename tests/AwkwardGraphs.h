#ifndef OBX_TESTS_AWKWARDGRAPHS_H
#define OBX_TESTS_AWKWARDGRAPHS_H
// The graphs that break algorithms written for the graphs their authors had in mind: nothing at
// all, one node, loops, parallel edges both ways, a forest with an isolated node, a directed
// cycle, the two smallest non-planar graphs, a star of a few thousand leaves, ids with holes,
// a sub-graph of a larger graph, and the drawn pathway quotient of a real metabolic model. Each
// case gives the root that owns everything and the graph to run on (the root or a sub-graph).
// A suite takes the whole table; nothing here knows what will run on it.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/GraphFile.h>

#include "IteratorTools.h"
#include "TinyGraphs.h"

namespace awkward {

/// A graph of the table: the root holding everything and the graph to run on.
struct AwkwardGraph {
  std::unique_ptr<obx::Graph> root;
  obx::Graph *graph = nullptr;
};

struct AwkwardCase {
  std::string name;
  std::function<AwkwardGraph()> make;
  /// Too large to be run once for every parameter value of a suite: such a suite runs it with
  /// the defaults only.
  bool large = false;
};

/// The leaves of the star: enough for a quadratic walk to show in the sanitized build, few
/// enough to keep a table of runs over it cheap.
constexpr unsigned starLeaves = 2000;

/// The saved drawing of the textbook E. coli core model after Draw network, as File Save As
/// writes it (tests/data/graphfile/README.md).
inline std::string drawnTextbookFile() { return std::string(OBX_TEST_DATA) + "/graphfile/textbook-drawn.obx.gz"; }

inline AwkwardGraph whole(obx::Graph *g) {
  AwkwardGraph a;
  a.root.reset(g);
  a.graph = g;
  return a;
}

inline AwkwardGraph built(unsigned n, const std::vector<std::pair<unsigned, unsigned>> &edges) {
  return whole(tiny::build(n, edges));
}

/// A hub and its leaves, the edges pointing out of the hub.
inline AwkwardGraph star(unsigned leaves) {
  std::vector<std::pair<unsigned, unsigned>> edges;
  for (unsigned i = 1; i <= leaves; ++i)
    edges.push_back({0, i});
  return built(leaves + 1, edges);
}

inline std::vector<AwkwardCase> awkwardGraphs() {
  return {
      {"Empty", [] { return whole(obx::newGraph()); }},
      {"OneNode", [] { return built(1, {}); }},
      {"Loop", [] { return built(2, {{0, 0}, {0, 1}, {1, 1}}); }},
      {"ParallelEdgesBothWays", [] { return built(3, {{0, 1}, {0, 1}, {1, 0}, {1, 0}, {1, 2}, {2, 1}}); }},
      {"ForestWithIsolatedNode", [] { return built(8, {{0, 1}, {0, 2}, {2, 3}, {4, 5}, {4, 6}}); }},
      {"DirectedCycle", [] { return built(6, tiny::cycle(6)); }},
      {"K5", [] { return built(5, tiny::complete(5)); }},
      {"K33", [] { return built(6, tiny::k33()); }},
      {"StarOfThousands", [] { return star(starLeaves); }, true},
      {"DeletedIds",
       [] {
         // A cycle with chords, then nodes and edges deleted from the middle of the id ranges:
         // the ids left have holes, and no element has the largest id ever handed out.
         std::vector<std::pair<unsigned, unsigned>> edges = tiny::cycle(14);
         for (unsigned i = 0; i < 14; i += 3)
           edges.push_back({i, (i + 5) % 14});
         TestGraph t = makeGraph(14, edges);
         for (unsigned i : {2u, 6u, 13u})
           t.graph->delNode(t.nodes[i]);
         for (unsigned i : {8u, 15u})
           if (t.graph->hasEdge(t.edges[i]))
             t.graph->delEdge(t.edges[i]);
         return whole(t.graph.release());
       }},
      {"SubGraphOfLargerGraph",
       [] {
         // Half of a larger graph, with edges leaving it in the root and a sub-graph of its own.
         std::vector<std::pair<unsigned, unsigned>> edges = tiny::cycle(16);
         for (unsigned i = 0; i < 16; i += 2)
           edges.push_back({i, (i + 7) % 16});
         TestGraph t = makeGraph(16, edges);
         std::set<obx::node> half(t.nodes.begin() + 3, t.nodes.begin() + 11);
         AwkwardGraph a = whole(t.graph.release());
         a.graph = obx::inducedSubGraph(a.root.get(), half, "part");
         std::set<obx::node> quarter(t.nodes.begin() + 3, t.nodes.begin() + 7);
         obx::inducedSubGraph(a.graph, quarter, "nested");
         return a;
       }},
      {"TextbookDrawnQuotient",
       [] {
         std::string error;
         obx::Graph *g = obx::loadGraph(drawnTextbookFile(), &error);
         AwkwardGraph a = whole(g != nullptr ? g : obx::newGraph());
         obx::Graph *quotient = g != nullptr ? subGraphNamed(g, "quotientgraph") : nullptr;
         if (quotient != nullptr)
           a.graph = quotient;
         else
           a.graph = nullptr; // the caller fails on a missing case rather than running on another
         return a;
       }},
  };
}

} // namespace awkward

#endif
