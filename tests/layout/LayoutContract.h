#ifndef OBX_TESTS_LAYOUT_LAYOUTCONTRACT_H
#define OBX_TESTS_LAYOUT_LAYOUTCONTRACT_H
// What every layout owes, whatever it draws. Run by its registered name through computeProperty
// over one set of awkward graphs (degenerate ones, loops and parallel edges, cycles, complete
// graphs, a long path, stars, ids with holes, a sub-graph of a larger graph, the drawn quotient of
// a real model, and seeded graphs from the generators), it answers within a bounded time and
// either
//   - answers true, gives every node of the graph a finite position and finite bends, leaves the
//     sizes the graph sees finite, and leaves the graph's structure (nodes, edges and their ends,
//     every node's edge order, the sub-graph hierarchy) as it was, with no property beyond those
//     it is known to write; or
//   - answers false with a message, leaving its result, the graph's structure and the sizes it
//     saw as they were, with no property beyond those it is known to write.
// Two dimensions: every layout with its defaults on every graph (LayoutContract), and every
// declared numeric parameter of every registered layout at each extreme value (0, -1, huge, and
// for reals not a number and infinity), one at a time, on the small graphs
// (LayoutParameterContract). A value the run cannot use is refused with a message naming the
// parameter.
//
// A layout joins the suite with one line in the table of LayoutContractTest.cpp; a registered
// layout missing there fails LayoutContractTable.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphFile.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/Random.h>
#include <ombrix/Reflect.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/TemplateFactory.h>
#include <ombrix/TreeTest.h>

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

/// A graph of the suite: the root holding everything and the graph the layout runs on (the root
/// itself or one of its sub-graphs).
struct ContractGraph {
  std::unique_ptr<Graph> root;
  Graph *laidOut = nullptr;
};

struct GraphMaker {
  std::string name;
  std::function<ContractGraph()> make;
  /// Large graphs are laid out with the defaults only.
  bool small = true;
};

inline ContractGraph rootOnly(Graph *g) {
  ContractGraph c;
  c.root.reset(g);
  c.laidOut = g;
  return c;
}

/// n nodes and the given edges (by node index).
inline ContractGraph withEdges(unsigned n, const std::vector<std::pair<unsigned, unsigned>> &edges) {
  return rootOnly(tiny::build(n, edges));
}

/// A hub with n leaves.
inline ContractGraph star(unsigned leaves) {
  std::vector<std::pair<unsigned, unsigned>> edges;
  for (unsigned i = 1; i <= leaves; ++i)
    edges.push_back({0, i});
  return withEdges(leaves + 1, edges);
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

/// A rooted binary tree (node i below node (i - 1) / 2) whose ids have holes: a whole subtree,
/// every other leaf and a few extra edges were deleted after they were made.
inline ContractGraph treeWithDeletedIds() {
  const unsigned n = 48;
  std::vector<std::pair<unsigned, unsigned>> edges;
  for (unsigned i = 1; i < n; ++i)
    edges.push_back({(i - 1) / 2, i});
  ContractGraph c = withEdges(n, edges);
  Graph *g = c.root.get();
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
  return c;
}

/// The quotient graph of the E. coli textbook model as "Unfolding2" leaves it (see
/// tests/data/graphfile/README.md), inside its whole drawn network.
inline ContractGraph textbookQuotient() {
  std::string error;
  Graph *network = loadGraph(std::string(OBX_TEST_DATA) + "/graphfile/textbook-drawn.obx.gz", &error);
  EXPECT_NE(network, nullptr) << error;
  ContractGraph c = rootOnly(network != nullptr ? network : newGraph());
  for (Graph *sub : drain(c.root->getDirectSubGraphs()))
    if (sub->getName() == "quotientgraph")
      c.laidOut = sub;
  EXPECT_NE(c.laidOut, c.root.get()) << "no \"quotientgraph\"";
  return c;
}

inline std::vector<GraphMaker> contractGraphs() {
  return {
      {"Empty", [] { return rootOnly(newGraph()); }},
      {"OneNode", [] { return withEdges(1, {}); }},
      {"Loop", [] { return withEdges(1, {{0, 0}}); }},
      {"TwoNodes", [] { return withEdges(2, {{0, 1}}); }},
      {"ParallelEdgesBothWays", [] { return withEdges(2, {{0, 1}, {1, 0}, {0, 1}, {1, 0}}); }},
      {"Disconnected", [] { return withEdges(7, {{0, 1}, {1, 2}, {2, 0}, {3, 4}}); }},
      {"ForestWithIsolatedNode", [] { return withEdges(8, {{0, 1}, {0, 2}, {2, 3}, {4, 5}, {4, 6}}); }},
      {"LoopsAndParallelEdges",
       [] { return withEdges(4, {{0, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 2}, {2, 2}, {2, 3}, {3, 1}}); }},
      {"DirectedCycle", [] { return withEdges(6, tiny::cycle(6)); }},
      {"K5", [] { return withEdges(5, tiny::complete(5)); }},
      {"K33", [] { return withEdges(6, tiny::k33()); }},
      {"LongPath", [] { return withEdges(100000, tiny::chain(100000)); }, false},
      {"Star", [] { return star(59); }},
      {"StarOfThousands", [] { return star(3000); }, false},
      {"TreeWithDeletedIds", treeWithDeletedIds},
      {"SubGraphOfLargerGraph",
       [] {
         ContractGraph c = withEdges(12, tiny::cycle(12));
         const std::vector<node> v = tiny::nodesOf(c.root.get());
         std::set<node> half(v.begin(), v.begin() + 6);
         Graph *sub = inducedSubGraph(c.root.get(), half, "part");
         newSubGraph(sub, "nested");
         c.laidOut = sub;
         return c;
       }},
      {"TextbookQuotient", textbookQuotient},
      {"Grid", [] { return generated("Grid", {{"width", 8}, {"height", 6}}); }},
      {"PlanarGraph", [] { return generated("Planar Graph", {{"nodes", 40}}); }},
      {"RandomSimpleGraph", [] { return generated("Random Simple Graph", {{"nodes", 200}, {"edges", 300}}); }},
      {"RandomGeneralTree", [] { return generated("Random General Tree", {{"minsize", 20}, {"maxsize", 60}}); }},
  };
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

/// Ends the process, naming the run on the error stream, when a run has not answered by its
/// deadline: a hang fails at once and says where, rather than as a test binary cut by ctest's
/// timeout. The deadline is far above any run of the suite, even sanitised on a loaded machine.
class Deadline {
public:
  explicit Deadline(std::string run, std::chrono::seconds limit = std::chrono::seconds(180))
      : watcher([this, run, limit] {
          std::unique_lock<std::mutex> lock(mutex);
          if (!answered.wait_for(lock, limit, [this] { return done; })) {
            std::fprintf(stderr, "%s did not answer within %lld s\n", run.c_str(),
                         static_cast<long long>(limit.count()));
            std::abort();
          }
        }) {}
  ~Deadline() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      done = true;
    }
    answered.notify_one();
    watcher.join();
  }

private:
  std::mutex mutex;
  std::condition_variable answered;
  bool done = false;
  std::thread watcher; // last: starts once the members above exist
};

inline bool finite(const Coord &c) { return std::isfinite(c.getX()) && std::isfinite(c.getY()) && std::isfinite(c.getZ()); }

/// The sizes the laid-out graph sees, or null.
inline const SizeProperty *sizesSeen(const ContractGraph &g) {
  return dynamic_cast<SizeProperty *>(g.laidOut->getProperty("viewSize"));
}

/// What a run leaves: the graph's structure with the given sizes, and every position and bend of
/// the result.
struct RunOutcome {
  GraphStructure structure;
  std::vector<Coord> positions;
  std::vector<std::vector<Coord>> bends;
};

inline RunOutcome outcomeOf(const ContractGraph &g, const LayoutProperty &result, const SizeProperty *sizes) {
  RunOutcome o{structureOf(g.root.get(), sizes), {}, {}};
  for (node n : drain(g.laidOut->getAllNodes()))
    o.positions.push_back(result.getNodeValue(n));
  for (edge e : drain(g.laidOut->getAllEdges()))
    o.bends.push_back(result.getEdgeValue(e));
  return o;
}

/// Runs the layout on the graph under a deadline and checks the contract; answers whether the
/// layout accepted the graph. `refusal` names what a refusal must say (empty: any message; one of
/// the layout's fixed refusals will do as well).
inline bool runUnderContract(const LayoutUnderContract &layout, const ContractGraph &g, DataSet &parameters,
                             const std::string &run, const std::string &refusal) {
  LayoutProperty result(g.laidOut);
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
    accepted = g.laidOut->computeProperty(layout.name, &result, message, nullptr, &parameters);
  }
  // A run may write sizes (tree maps, the planar layout): those the graph sees afterwards are
  // checked, while a refusal must leave those it saw as they were.
  const RunOutcome after = outcomeOf(g, result, accepted ? sizesSeen(g) : sizesBefore);
  std::set<std::string> allowed = before.structure.properties;
  for (const std::string &p : layout.writtenProperties)
    allowed.insert(std::to_string(g.laidOut->getId()) + "/" + p);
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
  GraphMaker graph;
};

inline void PrintTo(const ContractCase &c, std::ostream *os) { *os << c.layout.name << " on " << c.graph.name; }

inline std::vector<ContractCase> contractCases(const std::vector<LayoutUnderContract> &layouts) {
  std::vector<ContractCase> out;
  for (const LayoutUnderContract &layout : layouts)
    for (const GraphMaker &g : contractGraphs())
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
  const ContractGraph g = c.graph.make();
  ASSERT_NE(g.laidOut, nullptr);
  DataSet parameters;
  const bool refused = refuses(c.layout, c.graph.name, g.laidOut);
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
  for (const GraphMaker &maker : contractGraphs()) {
    if (!maker.small || c.layout.skippedGraphs.count(maker.name) == 1)
      continue;
    const ContractGraph g = maker.make();
    DataSet parameters;
    c.set(parameters);
    const bool refused = refuses(c.layout, maker.name, g.laidOut);
    const std::string run = c.layout.name + " on " + maker.name + " with \"" + c.parameter + "\" " + c.valueName;
    // A graph the layout accepts is refused for the value only, and the refusal says which.
    const bool accepted = runUnderContract(c.layout, g, parameters, run, refused ? "" : c.parameter);
    EXPECT_FALSE(refused && accepted) << run << " accepted a graph it refuses";
  }
}

} // namespace contract

#endif
