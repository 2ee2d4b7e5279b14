#ifndef OBX_TESTS_LAYOUT_LAYOUTCONTRACT_H
#define OBX_TESTS_LAYOUT_LAYOUTCONTRACT_H
// What every layout owes, whatever it draws: run by its registered name through computeProperty
// over one set of graphs (degenerate ones, loops and parallel edges, a long path, a star, a
// sub-graph of a larger graph, and seeded graphs from the generators), it answers true, gives
// every node of the graph a finite position, and leaves the graph's structure (nodes, edges and
// their ends, every node's edge order, the sub-graph hierarchy) as it was, with no property
// beyond those it is known to write.
//
// A layout joins the suite with one line in LayoutContractTest.cpp:
//   INSTANTIATE_TEST_SUITE_P(Name, LayoutContract, contractCases(LayoutUnderContract{"Name", {...}}));
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/Random.h>
#include <ombrix/Reflect.h>
#include <ombrix/TreeTest.h>

#include "../GraphStructure.h"
#include "../IteratorTools.h"

namespace contract {

using namespace obx;

/// A layout by registered name with the properties it may create on the graph besides its result.
/// A layout whose cost grows too fast for a graph of the suite (a quadratic force model on the
/// long path) names that graph among the skipped ones; a layout that accepts only some graphs names
/// the others among the refused ones: for those it must answer false, leaving the result as it was.
/// A tree layout lays out rooted trees only: on any other graph (the empty one included) it must
/// answer false with "The Graph must be a Tree" and write no position.
struct LayoutUnderContract {
  std::string name;
  std::set<std::string> writtenProperties;
  std::set<std::string> skippedGraphs = {};
  std::set<std::string> refusedGraphs = {};
  bool treesOnly = false;
};

/// A graph of the suite: the root holding everything and the graph the layout runs on (the root
/// itself or one of its sub-graphs).
struct ContractGraph {
  std::unique_ptr<Graph> root;
  Graph *laidOut = nullptr;
};

struct GraphMaker {
  std::string name;
  std::function<ContractGraph()> make;
};

inline ContractGraph rootOnly(Graph *g) {
  ContractGraph c;
  c.root.reset(g);
  c.laidOut = g;
  return c;
}

inline Graph *withNodes(unsigned n, std::vector<node> &nodes) {
  Graph *g = newGraph();
  for (unsigned i = 0; i < n; ++i)
    nodes.push_back(g->addNode());
  return g;
}

/// A generator's graph under a pinned seed (the same graph on every run).
inline ContractGraph generated(const std::string &generator, std::vector<std::pair<std::string, int>> ints) {
  DataSet set;
  for (const auto &p : ints)
    set.set(p.first, p.second);
  pinRandomSeed(36);
  std::string message;
  Graph *g = importGraph(generator, set, nullptr, nullptr, &message);
  unpinRandomSeed();
  EXPECT_NE(g, nullptr) << generator << ": " << message;
  return rootOnly(g != nullptr ? g : newGraph());
}

inline std::vector<GraphMaker> contractGraphs() {
  return {
      {"Empty", [] { return rootOnly(newGraph()); }},
      {"OneNode",
       [] {
         std::vector<node> v;
         return rootOnly(withNodes(1, v));
       }},
      {"TwoNodes",
       [] {
         std::vector<node> v;
         Graph *g = withNodes(2, v);
         g->addEdge(v[0], v[1]);
         return rootOnly(g);
       }},
      {"Disconnected",
       [] {
         std::vector<node> v;
         Graph *g = withNodes(7, v);
         g->addEdge(v[0], v[1]);
         g->addEdge(v[1], v[2]);
         g->addEdge(v[2], v[0]);
         g->addEdge(v[3], v[4]);
         return rootOnly(g);
       }},
      {"LoopsAndParallelEdges",
       [] {
         std::vector<node> v;
         Graph *g = withNodes(4, v);
         g->addEdge(v[0], v[0]);
         g->addEdge(v[0], v[1]);
         g->addEdge(v[0], v[1]);
         g->addEdge(v[1], v[0]);
         g->addEdge(v[1], v[2]);
         g->addEdge(v[2], v[2]);
         g->addEdge(v[2], v[3]);
         g->addEdge(v[3], v[1]);
         return rootOnly(g);
       }},
      {"LongPath",
       [] {
         std::vector<node> v;
         Graph *g = withNodes(100000, v);
         for (size_t i = 1; i < v.size(); ++i)
           g->addEdge(v[i - 1], v[i]);
         return rootOnly(g);
       }},
      {"Star",
       [] {
         std::vector<node> v;
         Graph *g = withNodes(60, v);
         for (size_t i = 1; i < v.size(); ++i)
           g->addEdge(v[0], v[i]);
         return rootOnly(g);
       }},
      {"SubGraphOfLargerGraph",
       [] {
         std::vector<node> v;
         ContractGraph c = rootOnly(withNodes(12, v));
         for (size_t i = 1; i < v.size(); ++i)
           c.root->addEdge(v[i - 1], v[i]);
         c.root->addEdge(v[11], v[0]);
         std::set<node> half(v.begin(), v.begin() + 6);
         Graph *sub = inducedSubGraph(c.root.get(), half, "part");
         newSubGraph(sub, "nested");
         c.laidOut = sub;
         return c;
       }},
      {"Grid", [] { return generated("Grid", {{"width", 8}, {"height", 6}}); }},
      {"PlanarGraph", [] { return generated("Planar Graph", {{"nodes", 40}}); }},
      {"RandomSimpleGraph", [] { return generated("Random Simple Graph", {{"nodes", 200}, {"edges", 300}}); }},
      {"RandomGeneralTree", [] { return generated("Random General Tree", {{"minsize", 20}, {"maxsize", 60}}); }},
  };
}

struct ContractCase {
  LayoutUnderContract layout;
  GraphMaker graph;
};

inline std::vector<ContractCase> contractCases(const LayoutUnderContract &layout) {
  std::vector<ContractCase> out;
  for (const GraphMaker &g : contractGraphs())
    if (layout.skippedGraphs.count(g.name) == 0)
      out.push_back({layout, g});
  return out;
}

inline std::string caseName(const testing::TestParamInfo<ContractCase> &info) { return info.param.graph.name; }

class LayoutContract : public testing::TestWithParam<ContractCase> {};

TEST_P(LayoutContract, AnswersTrueWithFinitePositionsAndLeavesTheGraphAsItWas) {
  const ContractCase &c = GetParam();
  ContractGraph g = c.graph.make();
  ASSERT_NE(g.laidOut, nullptr);
  const GraphStructure before = structureOf(g.root.get());
  LayoutProperty result(g.laidOut);
  DataSet parameters;
  std::string message;
  if (c.layout.refusedGraphs.count(c.graph.name) == 1 || (c.layout.treesOnly && !TreeTest::isTree(g.laidOut))) {
    const Coord marker(-7, 8, -9);
    result.setAllNodeValue(marker);
    EXPECT_FALSE(g.laidOut->computeProperty(c.layout.name, &result, message, nullptr, &parameters))
        << c.layout.name << " accepted " << c.graph.name;
    EXPECT_FALSE(message.empty());
    if (c.layout.treesOnly) {
      EXPECT_EQ(message, "The Graph must be a Tree");
    }
    node n;
    forEach(n, g.laidOut->getAllNodes()) EXPECT_EQ(result.getNodeValue(n), marker);
    EXPECT_TRUE(structureOf(g.root.get()) == before) << "the graph's structure changed";
    return;
  }
  ASSERT_TRUE(g.laidOut->computeProperty(c.layout.name, &result, message, nullptr, &parameters))
      << c.layout.name << ": " << message;

  node n;
  forEach(n, g.laidOut->getAllNodes()) {
    const Coord p = result.getNodeValue(n);
    ASSERT_TRUE(std::isfinite(p.getX()) && std::isfinite(p.getY()) && std::isfinite(p.getZ()))
        << "node " << n.id << " at " << p.getX() << ", " << p.getY() << ", " << p.getZ();
  }
  edge e;
  forEach(e, g.laidOut->getAllEdges()) {
    for (const Coord &bend : result.getEdgeValue(e))
      ASSERT_TRUE(std::isfinite(bend.getX()) && std::isfinite(bend.getY()) && std::isfinite(bend.getZ()));
  }

  const GraphStructure after = structureOf(g.root.get());
  EXPECT_TRUE(after == before) << "the graph's structure changed";
  std::set<std::string> allowed = before.properties;
  for (const std::string &p : c.layout.writtenProperties)
    allowed.insert(std::to_string(g.laidOut->getId()) + "/" + p);
  for (const std::string &p : after.properties)
    EXPECT_TRUE(allowed.count(p) == 1) << "left behind: " << p;
}

} // namespace contract

#endif
