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

// The tree layouts: nodes sizes from "viewSize", made when the graph sees none.
INSTANTIATE_TEST_SUITE_P(ConeTree, LayoutContract,
                         testing::ValuesIn(contractCases({"Cone Tree", {"viewSize"}, {}, {}, true})), caseName);

} // namespace contract
