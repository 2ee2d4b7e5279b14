#ifndef OBX_TESTS_LAYOUT_LAYOUTCONTRACT_H
#define OBX_TESTS_LAYOUT_LAYOUTCONTRACT_H
// What every layout owes, whatever it draws. Run by its registered name through computeProperty
// over the shared awkward graphs (tests/AwkwardGraphs.h: degenerate ones, loops and parallel
// edges, cycles, complete graphs, a large star, ids with holes, a sub-graph of a larger graph, the
// drawn quotient of a real model) and a few more of its own (two nodes, components, a long path, a
// small star, a tree with holes in its ids, seeded graphs from the generators), it answers within
// a bounded time (tests/Deadline.h) and either
//   - answers true, gives every node of the graph a finite position and finite bends, leaves the
//     sizes the graph sees finite, and leaves the graph's structure (nodes, edges and their ends,
//     every node's edge order, the sub-graph hierarchy) as it was, with no property beyond those
//     it is known to write; or
//   - answers false with a message, leaving its result, the graph's structure and the sizes it
//     saw as they were, with no property beyond those it is known to write.
// Two dimensions: every layout with its defaults on every graph (LayoutContract), and every
// declared numeric parameter of every registered layout at each extreme value (0, -1, huge, and
// for reals not a number and infinity), one at a time, on every graph but the large ones
// (LayoutParameterContract). A value the run cannot use is refused with a message naming the
// parameter.
//
// A layout joins the suite with one line in the table of LayoutContractTest.cpp; a registered
// layout missing there fails LayoutContractTable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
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
#include <ombrix/SizeProperty.h>
#include <ombrix/TemplateFactory.h>
#include <ombrix/TreeTest.h>

#include "../AwkwardGraphs.h"
#include "../Deadline.h"
#include "../GraphStructure.h"
#include "../IteratorTools.h"
#include "../TinyGraphs.h"

namespace contract {

using namespace obx;

/// A layout by registered name with the properties it may create on the graph besides its result.
/// A layout whose cost grows too fast for a graph of the suite (a quadratic force model on the
/// long path) names that graph among the skipped ones; a layout that accepts only some graphs names
/// the others among the refused ones: for those it must answer false, leaving the result as it was.
/// A tree layout lays out rooted trees only: on any other graph (the empty one included, unless
/// named among the accepted ones) it must answer false with "The Graph must be a Tree" and write
/// no position. A refusal of a parameter value names the parameter, unless the layout has always
/// refused it in words of its own (its fixed refusals).
struct LayoutUnderContract {
  std::string name;
  std::set<std::string> writtenProperties;
  std::set<std::string> skippedGraphs = {};
  std::set<std::string> refusedGraphs = {};
  bool treesOnly = false;
  std::set<std::string> acceptedGraphs = {};
  std::set<std::string> fixedRefusals = {};
};

using awkward::AwkwardCase;
using awkward::AwkwardGraph;

/// A generator's graph under a pinned seed (the same graph on every run).
inline AwkwardGraph generated(const std::string &generator, std::vector<std::pair<std::string, int>> ints) {
  DataSet set;
  for (const auto &p : ints)
    set.set(p.first, p.second);
  pinRandomSeed(36);
  std::string message;
  Graph *g = importGraph(generator, set, nullptr, nullptr, &message);
  unpinRandomSeed();
  EXPECT_NE(g, nullptr) << generator << ": " << message;
  return awkward::whole(g != nullptr ? g : newGraph());
}

/// A rooted binary tree (node i below node (i - 1) / 2) whose ids have holes: a whole subtree,
/// every other leaf and a few extra edges were deleted after they were made.
inline AwkwardGraph treeWithDeletedIds() {
  const unsigned n = 48;
  std::vector<std::pair<unsigned, unsigned>> edges;
  for (unsigned i = 1; i < n; ++i)
    edges.push_back({(i - 1) / 2, i});
  AwkwardGraph tree = awkward::built(n, edges);
  Graph *g = tree.root.get();
  const std::vector<node> v = tiny::nodesOf(g);
  std::vector<edge> extra;
  for (unsigned i = 0; i + 5 < n; i += 7)
    extra.push_back(g->addEdge(v[i + 5], v[i]));
  for (edge e : extra)
    g->delEdge(e);
  std::vector<unsigned> doomed{4}; // the subtree under node 4, from its root down
  for (size_t k = 0; k < doomed.size(); ++k)
    for (unsigned child : {2 * doomed[k] + 1, 2 * doomed[k] + 2})
      if (child < n)
        doomed.push_back(child);
  for (unsigned i = 25; i < n; i += 2)
    doomed.push_back(i);
  for (unsigned i : doomed)
    if (g->hasNode(v[i]))
      g->delNode(v[i]);
  return tree;
}

/// The shared awkward graphs (tests/AwkwardGraphs.h), then those that only layouts are run on:
/// shapes a drawing treats apart (two nodes, components, a long path, a small star, a tree whose
/// ids have holes) and seeded graphs from the generators.
inline std::vector<AwkwardCase> contractGraphs() {
  std::vector<AwkwardCase> graphs = awkward::awkwardGraphs();
  const std::vector<AwkwardCase> layoutsOnly = {
      {"TwoNodes", [] { return awkward::built(2, {{0, 1}}); }},
      {"Disconnected", [] { return awkward::built(7, {{0, 1}, {1, 2}, {2, 0}, {3, 4}}); }},
      {"LoopsAndParallelEdges",
       [] { return awkward::built(4, {{0, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 2}, {2, 2}, {2, 3}, {3, 1}}); }},
      {"LongPath", [] { return awkward::built(100000, tiny::chain(100000)); }, true},
      {"Star", [] { return awkward::star(59); }},
      {"TreeWithDeletedIds", treeWithDeletedIds},
      {"Grid", [] { return generated("Grid", {{"width", 8}, {"height", 6}}); }},
      {"PlanarGraph", [] { return generated("Planar Graph", {{"nodes", 40}}); }},
      {"RandomSimpleGraph", [] { return generated("Random Simple Graph", {{"nodes", 200}, {"edges", 300}}); }},
      {"RandomGeneralTree", [] { return generated("Random General Tree", {{"minsize", 20}, {"maxsize", 60}}); }},
  };
  graphs.insert(graphs.end(), layoutsOnly.begin(), layoutsOnly.end());
  return graphs;
}

/// A name fit for a test: the letters and digits of text, each run of anything else made one "_".
inline std::string testName(const std::string &text) {
  std::string out;
  for (char ch : text) {
    if (std::isalnum(static_cast<unsigned char>(ch)))
      out += ch;
    else if (!out.empty() && out.back() != '_')
      out += '_';
  }
  while (!out.empty() && out.back() == '_')
    out.pop_back();
  return out;
}

inline bool finite(const Coord &c) { return std::isfinite(c.getX()) && std::isfinite(c.getY()) && std::isfinite(c.getZ()); }

/// The sizes the laid-out graph sees, or null.
inline const SizeProperty *sizesSeen(const AwkwardGraph &g) {
  return dynamic_cast<SizeProperty *>(g.graph->getProperty("viewSize"));
}

/// What a run leaves: the graph's structure with the given sizes, and every position and bend of
/// the result.
struct RunOutcome {
  GraphStructure structure;
  std::vector<Coord> positions;
  std::vector<std::vector<Coord>> bends;
};

inline RunOutcome outcomeOf(const AwkwardGraph &g, const LayoutProperty &result, const SizeProperty *sizes) {
  RunOutcome o{structureOf(g.root.get(), sizes), {}, {}};
  for (node n : drain(g.graph->getAllNodes()))
    o.positions.push_back(result.getNodeValue(n));
  for (edge e : drain(g.graph->getAllEdges()))
    o.bends.push_back(result.getEdgeValue(e));
  return o;
}

/// Runs the layout on the graph under a deadline and checks the contract; answers whether the
/// layout accepted the graph. `refusal` names what a refusal must say (empty: any message; one of
/// the layout's fixed refusals will do as well).
inline bool runUnderContract(const LayoutUnderContract &layout, const AwkwardGraph &g, DataSet &parameters,
                             const std::string &run, const std::string &refusal) {
  LayoutProperty result(g.graph);
  // Marks that a refused run must leave where they are.
  const Coord marker(-7, 8, -9);
  result.setAllNodeValue(marker);
  result.setAllEdgeValue({marker});
  const SizeProperty *sizesBefore = sizesSeen(g);
  const RunOutcome before = outcomeOf(g, result, sizesBefore);
  std::string message;
  bool accepted;
  {
    Deadline deadline(run);
    accepted = g.graph->computeProperty(layout.name, &result, message, nullptr, &parameters);
  }
  // A run may write sizes (tree maps, the planar layout): those the graph sees afterwards are
  // checked, while a refusal must leave those it saw as they were.
  const RunOutcome after = outcomeOf(g, result, accepted ? sizesSeen(g) : sizesBefore);
  std::set<std::string> allowed = before.structure.properties;
  for (const std::string &p : layout.writtenProperties)
    allowed.insert(std::to_string(g.graph->getId()) + "/" + p);
  for (const std::string &p : after.structure.properties)
    EXPECT_TRUE(allowed.count(p) == 1) << run << " left behind: " << p;
  if (!accepted) {
    EXPECT_FALSE(message.empty()) << run << " refused without a message";
    EXPECT_TRUE(message.find(refusal) != std::string::npos || layout.fixedRefusals.count(message) == 1)
        << run << " refused with: " << message;
    EXPECT_TRUE(after.structure == before.structure) << run << ": the graph's structure or sizes changed";
    EXPECT_TRUE(after.positions == before.positions && after.bends == before.bends)
        << run << ": the result changed although the run failed";
    return false;
  }
  EXPECT_TRUE(std::all_of(after.positions.begin(), after.positions.end(), finite)) << run << ": a position is not finite";
  EXPECT_TRUE(std::all_of(after.bends.begin(), after.bends.end(),
                          [](const std::vector<Coord> &bends) { return std::all_of(bends.begin(), bends.end(), finite); }))
      << run << ": a bend is not finite";
  EXPECT_TRUE(std::all_of(after.structure.sizes.begin(), after.structure.sizes.end(), [](const Size &s) {
    return std::isfinite(s.getW()) && std::isfinite(s.getH()) && std::isfinite(s.getD());
  })) << run << ": a size is not finite";
  GraphStructure beforeLessSizes = before.structure, afterLessSizes = after.structure;
  beforeLessSizes.sizes.clear();
  afterLessSizes.sizes.clear();
  EXPECT_TRUE(afterLessSizes == beforeLessSizes) << run << ": the graph's structure changed";
  return true;
}

/// Whether the layout must refuse the graph whatever its parameters.
inline bool refuses(const LayoutUnderContract &layout, const std::string &graphName, Graph *laidOut) {
  return layout.refusedGraphs.count(graphName) == 1 ||
         (layout.treesOnly && !TreeTest::isTree(laidOut) && layout.acceptedGraphs.count(graphName) == 0);
}

struct ContractCase {
  LayoutUnderContract layout;
  AwkwardCase graph;
};

inline void PrintTo(const ContractCase &c, std::ostream *os) { *os << c.layout.name << " on " << c.graph.name; }

inline std::vector<ContractCase> contractCases(const std::vector<LayoutUnderContract> &layouts) {
  std::vector<ContractCase> out;
  for (const LayoutUnderContract &layout : layouts)
    for (const AwkwardCase &g : contractGraphs())
      if (layout.skippedGraphs.count(g.name) == 0)
        out.push_back({layout, g});
  return out;
}

inline std::string caseName(const testing::TestParamInfo<ContractCase> &info) {
  return testName(info.param.layout.name) + "_" + info.param.graph.name;
}

class LayoutContract : public testing::TestWithParam<ContractCase> {};

TEST_P(LayoutContract, AnswersInTimeWithFinitePositionsOrRefusesLeavingTheGraphAsItWas) {
  const ContractCase &c = GetParam();
  const AwkwardGraph g = c.graph.make();
  ASSERT_NE(g.graph, nullptr);
  DataSet parameters;
  const bool refused = refuses(c.layout, c.graph.name, g.graph);
  const bool accepted = runUnderContract(c.layout, g, parameters, c.layout.name + " on " + c.graph.name,
                                         refused && c.layout.treesOnly ? "The Graph must be a Tree" : "");
  EXPECT_EQ(accepted, !refused) << c.layout.name << (refused ? " accepted " : " refused ") << c.graph.name;
}

/// One declared numeric parameter of a layout at one extreme value, set with its declared type.
struct ExtremeCase {
  LayoutUnderContract layout;
  std::string parameter;
  std::string valueName;
  std::function<void(DataSet &)> set;
};

/// The extremes of a parameter by its type tag: 0, -1 and huge for every number (-1 of an
/// unsigned is its largest value), not a number and infinity for reals. None for other types.
inline std::vector<std::pair<std::string, std::function<void(DataSet &, const std::string &)>>>
extremesOf(const std::string &typeTag) {
  typedef std::function<void(DataSet &, const std::string &)> Setter;
  auto as = [](auto value) -> Setter { return [value](DataSet &set, const std::string &name) { set.set(name, value); }; };
  if (typeTag == TypeTag<int>::name())
    return {{"0", as(0)}, {"minus1", as(-1)}, {"huge", as(INT_MAX)}};
  if (typeTag == TypeTag<unsigned>::name())
    return {{"0", as(0u)}, {"minus1", as(static_cast<unsigned>(-1))}};
  if (typeTag == TypeTag<float>::name())
    return {{"0", as(0.f)}, {"minus1", as(-1.f)}, {"huge", as(3e38f)}, {"nan", as(std::nanf(""))},
            {"inf", as(HUGE_VALF)}};
  if (typeTag == TypeTag<double>::name())
    return {{"0", as(0.)}, {"minus1", as(-1.)}, {"huge", as(3e38)}, {"nan", as(std::nan(""))}, {"inf", as(HUGE_VAL)}};
  return {};
}

/// Every numeric parameter that a layout of the table declares (read from its registered
/// declaration), at each of its extremes.
inline std::vector<ExtremeCase> extremeCases(const std::vector<LayoutUnderContract> &layouts) {
  std::vector<ExtremeCase> out;
  for (const LayoutUnderContract &layout : layouts) {
    const StructDef declared = LayoutProperty::factory->getPluginParameters(layout.name);
    for (const auto &field : drain(declared.getField()))
      for (const auto &extreme : extremesOf(field.second)) {
        const auto setter = extreme.second;
        const std::string name = field.first;
        out.push_back({layout, name, extreme.first, [setter, name](DataSet &set) { setter(set, name); }});
      }
  }
  return out;
}

inline void PrintTo(const ExtremeCase &c, std::ostream *os) {
  *os << c.layout.name << " with \"" << c.parameter << "\" " << c.valueName;
}

inline std::string extremeName(const testing::TestParamInfo<ExtremeCase> &info) {
  return testName(info.param.layout.name) + "_" + testName(info.param.parameter) + "_" + info.param.valueName;
}

class LayoutParameterContract : public testing::TestWithParam<ExtremeCase> {
protected:
  /// Some layouts keep a value given in one run for their later runs (the planar layout's
  /// spacings): a run with every declared default gives them back.
  void TearDown() override {
    std::unique_ptr<Graph> g(newGraph());
    LayoutProperty result(g.get());
    DataSet defaults;
    LayoutProperty::factory->getPluginParameters(GetParam().layout.name).buildDefaultDataSet(defaults, g.get());
    std::string message;
    g->computeProperty(GetParam().layout.name, &result, message, nullptr, &defaults);
  }
};

TEST_P(LayoutParameterContract, AnswersInTimeWithFinitePositionsOrRefusesNamingTheParameter) {
  const ExtremeCase &c = GetParam();
  for (const AwkwardCase &maker : contractGraphs()) {
    if (maker.large || c.layout.skippedGraphs.count(maker.name) == 1)
      continue;
    const AwkwardGraph g = maker.make();
    ASSERT_NE(g.graph, nullptr) << maker.name;
    DataSet parameters;
    c.set(parameters);
    const bool refused = refuses(c.layout, maker.name, g.graph);
    const std::string run = c.layout.name + " on " + maker.name + " with \"" + c.parameter + "\" " + c.valueName;
    // A graph the layout accepts is refused for the value only, and the refusal says which.
    const bool accepted = runUnderContract(c.layout, g, parameters, run, refused ? "" : c.parameter);
    EXPECT_FALSE(refused && accepted) << run << " accepted a graph it refuses";
  }
}

} // namespace contract

#endif
