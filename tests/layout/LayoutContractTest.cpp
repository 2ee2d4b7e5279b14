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

} // namespace contract
