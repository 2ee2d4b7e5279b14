// "Unfolding2": path meta-nodes cut from chains, and the counts of edges joining two nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "MetabolicTestTools.h"

using namespace obx;

namespace {

using Names = std::vector<std::string>;
using Paths = std::set<std::set<std::string>>;

/// A graph from edges written "x>y" (x -> y) or "x=y" (x -> y, reversible), its nodes made in
/// order of first mention and its edges in the order given, or both backwards (which makes a walk
/// start from the other end of a chain).
struct Chain {
  Network net;
  Chain(Names edges, bool reversedNodes) {
    if (reversedNodes)
      std::reverse(edges.begin(), edges.end());
    Names order;
    for (const std::string &e : edges)
      for (const std::string &n : {e.substr(0, e.find_first_of(">=")), e.substr(e.find_first_of(">=") + 1)})
        if (std::find(order.begin(), order.end(), n) == order.end())
          order.push_back(n);
    if (reversedNodes)
      std::reverse(order.begin(), order.end());
    for (const std::string &n : order)
      net.species(n);
    for (const std::string &e : edges) {
      const size_t at = e.find_first_of(">=");
      const edge added = net.graph->addEdge(net[e.substr(0, at)], net[e.substr(at + 1)]);
      net.reversible->setEdgeValue(added, e[at] == '=' ? 1 : 0);
    }
  }
};

struct PathRun {
  UnfoldingOn u;
  Network &net;
  explicit PathRun(Network &net) : u(net), net(net) {
    u->quotientClone = newCloneSubGraph(net.graph.get(), "quotientgraph");
  }
  Graph *inner(node n) {
    return u->quotientClone->getProperty<GraphProperty>("viewMetaGraph")->getNodeValue(n);
  }
  /// The paths made, as sets of names, and the plain nodes left.
  Paths paths() {
    Paths out;
    for (node n : drain(u->quotientClone->getAllNodes()))
      if (Graph *g = inner(n)) {
        std::vector<node> nodes = drain(g->getAllNodes());
        out.insert(net.names(std::set<node>(nodes.begin(), nodes.end())));
      }
    return out;
  }
};

struct PathCase {
  const char *name;
  Names edges;
  Paths expected;
};

TEST(UnfoldingPaths, ChainsCutWhereTheFlowTurns) {
  const PathCase cases[] = {
      {"turn at the end", {"a>b", "b>c", "d>c"}, {{"a", "b", "c"}}},
      {"two turns", {"b>a", "b>c", "c>d", "e>d"}, {{"b", "c", "d"}}},
      {"reversible first edge", {"a=b", "b>c", "d>c"}, {{"a", "b", "c"}}},
      {"all reversible", {"a=b", "b=c", "c=d"}, {{"a", "b", "c", "d"}}},
      {"two nodes along", {"a>b"}, {{"a", "b"}}},
      {"two nodes against", {"b>a"}, {{"a", "b"}}},
      {"ring", {"a>b", "b>c", "c>a"}, {}},
      {"hub never in a path", {"h>a", "h>b", "h>c", "a>a2"}, {{"a", "a2"}}},
      {"long chain in runs", {"a>b", "b>c", "d>c", "d>e", "e>f", "g>f"}, {{"d", "e", "f"}, {"a", "b", "c"}}},
  };
  for (const PathCase &c : cases)
    for (bool reversed : {false, true}) {
      Chain chain(c.edges, reversed);
      PathRun run(chain.net);
      run.u->computePaths();
      EXPECT_EQ(run.paths(), c.expected) << c.name << (reversed ? " (nodes made backwards)" : "");
      EXPECT_EQ(run.u->quotientClone->numberOfSubGraphs(), 0u) << c.name;
      for (node n : drain(run.u->quotientClone->getAllNodes()))
        if (run.inner(n) != nullptr) {
          EXPECT_TRUE(run.u->isMetaNode.get(n.id)) << c.name;
          EXPECT_FALSE(run.u->isCycle.get(n.id)) << c.name;
          for (node v : drain(run.inner(n)->getAllNodes()))
            EXPECT_EQ(run.u->metaNodeOf.get(v.id), n) << c.name;
        }
    }
}

TEST(UnfoldingPaths, RunsAlongAWalk) {
  // Walk a - b - c - d with a = b reversible, b -> c, d -> c: the first run holds a, b, c and the
  // next starts at b.
  Chain chain({"a=b", "b>c", "d>c"}, false);
  PathRun run(chain.net);
  const std::vector<node> walk = chain.net.nodes({"a", "b", "c", "d"});
  std::set<node> found;
  EXPECT_EQ(run.u->getMaxPathFrom(0, walk, found, chain.net.graph.get()), 1u);
  EXPECT_EQ(chain.net.names(found), (std::set<std::string>{"a", "b", "c"}));
  found.clear();
  // b -> c, then d -> c against it: the run ends at c and the next starts there.
  EXPECT_EQ(run.u->getMaxPathFrom(1, walk, found, chain.net.graph.get()), 2u);
  EXPECT_EQ(chain.net.names(found), (std::set<std::string>{"b", "c"}));
  found.clear();
  // The last pair uses the walk up.
  EXPECT_EQ(run.u->getMaxPathFrom(2, walk, found, chain.net.graph.get()), 3u);
}

TEST(UnfoldingPaths, PathColoursTellPlainFromNesting) {
  Chain chain({"p>q", "q>x", "x>y", "s>t"}, false);
  PathRun run(chain.net);
  // p and q become a meta-node first: the chain is then M -> x -> y.
  const node m = createMetaNode(run.u->quotientClone, {chain.net["p"], chain.net["q"]});
  run.u->computePaths();
  ColorProperty *colors = run.u->quotientClone->getProperty<ColorProperty>("viewColor");
  const node nesting = run.u->metaNodeOf.get(m.id), plain = run.u->metaNodeOf.get(chain.net["s"].id);
  ASSERT_TRUE(nesting.isValid());
  ASSERT_TRUE(plain.isValid());
  EXPECT_EQ(colors->getNodeValue(nesting), Color(255, 255, 255, 0));
  EXPECT_EQ(colors->getNodeValue(plain), Color(255, 250, 110, 100));
  EXPECT_EQ(run.u->metaNodeOf.get(chain.net["y"].id), nesting);
}

TEST(UnfoldingEdgeSize, ParallelEdgesCountedOnceUnderTheEndMetFirst) {
  Network net;
  net.species("x");
  net.species("y");
  for (int k = 0; k < 3; ++k)
    net.graph->addEdge(net["x"], net["y"]);
  net.graph->addEdge(net["y"], net["y"]);
  UnfoldingOn u(net);
  u->computeEdgeSize(net.graph.get());
  const auto expected = std::map<unsigned, std::map<unsigned, unsigned>>{
      {net["x"].id, {{net["y"].id, 3u}}}, {net["y"].id, {{net["y"].id, 1u}}}};
  EXPECT_EQ(u->edgeMultiplicity, expected);
  u->computeEdgeSize(net.graph.get());
  EXPECT_EQ(u->edgeMultiplicity, expected);
}

} // namespace
