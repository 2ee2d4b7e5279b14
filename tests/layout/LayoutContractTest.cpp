// Every general layout under the shared contract (see LayoutContract.h).
#include "LayoutContract.h"

namespace contract {

// "viewSize" is made (unit boxes) when the graph sees none.
INSTANTIATE_TEST_SUITE_P(Circular, LayoutContract, testing::ValuesIn(contractCases({"Circular", {"viewSize"}})),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Random, LayoutContract, testing::ValuesIn(contractCases({"Random", {"viewSize"}})), caseName);
// The measures default to the graph's "viewMetric", made when absent.
INSTANTIATE_TEST_SUITE_P(ScatterPlot, LayoutContract,
                         testing::ValuesIn(contractCases({"Scatter Plot", {"viewSize", "viewShape", "viewMetric"}})),
                         caseName);
// "viewMetric" and "viewLayout" are looked up (made when absent) on every run. Its forces cost
// O(n^2) a round: the long path is left out.
INSTANTIATE_TEST_SUITE_P(GEM, LayoutContract,
                         testing::ValuesIn(contractCases({"GEM (Frick)", {"viewMetric", "viewLayout"}, {"LongPath"}})),
                         caseName);
// Only the triangulation is triconnected.
INSTANTIATE_TEST_SUITE_P(Tutte, LayoutContract,
                         testing::ValuesIn(contractCases({"3-Connected (Tutte)",
                                                          {},
                                                          {},
                                                          {"Empty", "OneNode", "TwoNodes", "Disconnected",
                                                           "LoopsAndParallelEdges", "LongPath", "Star",
                                                           "SubGraphOfLargerGraph", "Grid", "RandomSimpleGraph",
                                                           "RandomGeneralTree"}})),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Embedder, LayoutContract, testing::ValuesIn(contractCases({"Embedder (HDE)", {}})),
                         caseName);
// "viewSize" is looked up (made when absent) for the node sizes.
INSTANTIATE_TEST_SUITE_P(HierarchicalGraph, LayoutContract,
                         testing::ValuesIn(contractCases({"Hierarchical Graph", {"viewSize"}})), caseName);
INSTANTIATE_TEST_SUITE_P(HierarchicalGraph3D, LayoutContract,
                         testing::ValuesIn(contractCases({"Hierarchical Graph 3D", {"viewSize"}})), caseName);

// The tree layouts: node sizes from "viewSize", made when the graph sees none.
INSTANTIATE_TEST_SUITE_P(ConeTree, LayoutContract,
                         testing::ValuesIn(contractCases({"Cone Tree", {"viewSize"}, {}, {}, true})), caseName);
INSTANTIATE_TEST_SUITE_P(ImprovedWalker, LayoutContract,
                         testing::ValuesIn(contractCases({"ImprovedWalker", {"viewSize"}, {}, {}, true})), caseName);
INSTANTIATE_TEST_SUITE_P(Dendrogram, LayoutContract,
                         testing::ValuesIn(contractCases({"Dendrogram", {"viewSize"}, {}, {}, true})), caseName);
INSTANTIATE_TEST_SUITE_P(TreeLeaf, LayoutContract,
                         testing::ValuesIn(contractCases({"Tree Leaf", {"viewSize"}, {}, {}, true})), caseName);
INSTANTIATE_TEST_SUITE_P(BubbleTree, LayoutContract,
                         testing::ValuesIn(contractCases({"Bubble Tree", {"viewSize"}, {}, {}, true})), caseName);
INSTANTIATE_TEST_SUITE_P(TreeRadial, LayoutContract,
                         testing::ValuesIn(contractCases({"Tree Radial", {"viewSize"}, {}, {}, true})), caseName);
// The tree maps weigh by the graph's "viewMetric", made when absent.
INSTANTIATE_TEST_SUITE_P(
    TreeMapShneiderman, LayoutContract,
    testing::ValuesIn(contractCases({"Tree Map (Shneiderman)", {"viewSize", "viewMetric"}, {}, {}, true})), caseName);
INSTANTIATE_TEST_SUITE_P(
    SquarifiedTreeMap, LayoutContract,
    testing::ValuesIn(contractCases({"Squarified Tree Map", {"viewSize", "viewMetric"}, {}, {}, true})), caseName);

// The planar layout: simple graphs only; it writes the sizes (depth 0.3), edge shapes and colours
// of left-out edges, and uses "viewSelection" as scratch. Its cost is linear, but three planar
// embeddings and a dozen ordered tables per node make the long path take over a minute in the
// sanitised build: it is left out here and timed in bench/mixedmodel.cpp instead.
INSTANTIATE_TEST_SUITE_P(MixedModel, LayoutContract,
                         testing::ValuesIn(contractCases({"Mixed Model",
                                                          {"viewSize", "viewShape", "viewColor", "viewSelection"},
                                                          {"LongPath"},
                                                          {"LoopsAndParallelEdges"}})),
                         caseName);

} // namespace contract
