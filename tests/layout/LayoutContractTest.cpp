// Every registered layout under the shared contract (see LayoutContract.h).
#include "LayoutContract.h"

namespace contract {

namespace {

/// Every graph of the suite but the given ones.
std::set<std::string> allGraphsBut(const std::set<std::string> &kept) {
  std::set<std::string> out;
  for (const AwkwardCase &g : contractGraphs())
    if (kept.count(g.name) == 0)
      out.insert(g.name);
  return out;
}

const std::set<std::string> notSimple = {"Loop", "ParallelEdgesBothWays", "LoopsAndParallelEdges"};

/// One line per layout: its registered name, the properties it may leave on the graph, the graphs
/// it is not run on and those it refuses (see LayoutUnderContract).
std::vector<LayoutUnderContract> layoutsUnderContract() {
  return {
      // "viewSize" is made (unit boxes) when the graph sees none.
      {"Circular", {"viewSize"}},
      {"Random", {"viewSize"}},
      // The measures default to the graph's "viewMetric", made when absent.
      {"Scatter Plot",
       {"viewSize", "viewShape", "viewMetric"},
       {},
       {},
       false,
       {},
       {"Invalid number of metric", "Invalid discretization step (must be in the interval : ]0; +infinite[)"}},
      // "viewMetric" and "viewLayout" are looked up (made when absent) on every run. Its forces
      // cost O(n^2) a round: the long path and the large star are left out.
      {"GEM (Frick)", {"viewMetric", "viewLayout"}, {"LongPath", "StarOfThousands"}},
      // Only the triangulation and the complete graphs are triconnected.
      {"3-Connected (Tutte)", {}, {}, allGraphsBut({"PlanarGraph", "K5", "K33"})},
      {"Embedder (HDE)", {}},
      // "viewSize" is looked up (made when absent) for the node sizes.
      {"Hierarchical Graph", {"viewSize"}},
      {"Hierarchical Graph 3D", {"viewSize"}},
      {"Undirected Hierarchical Graph", {"viewSize"}},
      {"circular_new", {"viewSize"}},
      // The drawing it packs is the graph's "viewLayout", with "viewSize" and "viewRotation".
      {"Connected Componnent Packing", {"viewLayout", "viewSize", "viewRotation"}},

      // The tree layouts: node sizes from "viewSize", made when the graph sees none.
      {"Cone Tree", {"viewSize"}, {}, {}, true},
      {"ImprovedWalker", {"viewSize"}, {}, {}, true},
      {"Dendrogram", {"viewSize"}, {}, {}, true},
      {"Tree Leaf", {"viewSize"}, {}, {}, true},
      {"Bubble Tree", {"viewSize"}, {}, {}, true},
      {"Tree Radial", {"viewSize"}, {}, {}, true},
      // An empty graph has nothing to place: accepted.
      {"Hierarchical Tree (R-T Extended)", {"viewSize"}, {}, {}, true, {"Empty"}},
      // The tree maps weigh by the graph's "viewMetric", made when absent.
      {"Tree Map (Shneiderman)", {"viewSize", "viewMetric"}, {}, {}, true},
      {"Squarified Tree Map", {"viewSize", "viewMetric"}, {}, {}, true},

      // The planar layout: simple graphs only; it writes the sizes (depth 0.3), edge shapes and
      // colours of left-out edges, and uses "viewSelection" as scratch. Its cost is linear, but
      // three planar embeddings and a dozen ordered tables per node make the long path take over
      // a minute in the sanitised build: it is left out here and timed in bench/mixedmodel.cpp
      // instead.
      {"Mixed Model", {"viewSize", "viewShape", "viewColor", "viewSelection"}, {"LongPath"}, notSimple},
  };
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutContract, testing::ValuesIn(contractCases(layoutsUnderContract())),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Layouts, LayoutParameterContract, testing::ValuesIn(extremeCases(layoutsUnderContract())),
                         extremeName);

TEST(LayoutContractTable, HoldsEveryRegisteredLayout) {
  std::set<std::string> listed;
  for (const LayoutUnderContract &layout : layoutsUnderContract())
    listed.insert(layout.name);
  for (const std::string &name : drain(LayoutProperty::factory->availablePlugins()))
    EXPECT_EQ(listed.count(name), 1u) << "\"" << name << "\" is not under the layout contract";
}

} // namespace contract
