// Iterators and the forEach loop.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <ombrix/StlIterator.h>
#include <ombrix/ombrix.h>

using namespace obx;

namespace {

// An iterator over a list of ints that counts how many of its kind are alive.
struct CountedIterator : public Iterator<int> {
  // alive counts instances that exist now and made counts every construction; the fixture resets
  // both, and TearDown requires alive to be 0.
  static int alive;
  static int made;
  std::vector<int> values;
  size_t pos = 0;
  explicit CountedIterator(std::vector<int> v) : values(std::move(v)) {
    ++alive;
    ++made;
  }
  ~CountedIterator() override { --alive; }
  // No bounds check, so next must only follow a hasNext that returned true.
  int next() override { return values[pos++]; }
  bool hasNext() override { return pos < values.size(); }
};
int CountedIterator::alive = 0;
int CountedIterator::made = 0;

class ForEachLoop : public ::testing::Test {
protected:
  void SetUp() override {
    CountedIterator::alive = 0;
    CountedIterator::made = 0;
  }
  void TearDown() override { EXPECT_EQ(CountedIterator::alive, 0) << "an iterator was not deleted"; }
};

// An empty iterator never assigns the loop variable, so n keeps 42; TearDown then confirms the
// loop deleted the iterator.
TEST_F(ForEachLoop, EmptyLoopKeepsTheVariable) {
  int n = 42;
  int passes = 0;
  forEach(n, new CountedIterator({})) ++passes;
  EXPECT_EQ(passes, 0);
  EXPECT_EQ(n, 42);

  node none;
  Graph *g = newGraph();
  forEach(none, g->getAllNodes()) ++passes;
  EXPECT_EQ(passes, 0);
  EXPECT_FALSE(none.isValid());
  delete g;
}

TEST_F(ForEachLoop, DeliversInOrderAndEndsOnTheLast) {
  Graph *g = newGraph();
  const node a = g->addNode(), b = g->addNode(), c = g->addNode();
  std::vector<node> seen;
  node n;
  forEach(n, g->getAllNodes()) seen.push_back(n);
  EXPECT_EQ(seen, (std::vector<node>{a, b, c}));
  // After a full loop the variable holds the last value delivered, c.
  EXPECT_EQ(n, c);
  delete g;
}

// The inner forEach makes a fresh iterator on each of the 3 outer passes: 1 + 3 = 4 made, and 3 x
// 2 = 6 pairs ending with (3, 20).
TEST_F(ForEachLoop, NestedLoopsEachOwnTheirRecord) {
  int i = 0, j = 0;
  std::vector<std::pair<int, int>> pairs;
  forEach(i, new CountedIterator({1, 2, 3})) {
    forEach(j, new CountedIterator({10, 20})) pairs.push_back({i, j});
    // Only the outer iterator remains alive at this point.
    EXPECT_EQ(CountedIterator::alive, 1) << "the inner record is deleted at the end of each pass";
  }
  EXPECT_EQ(CountedIterator::made, 4);
  EXPECT_EQ(pairs.size(), 6u);
  EXPECT_EQ(pairs.back(), std::make_pair(3, 20));
}

// Returning from inside the loop body must still free the iterator, which the caller checks after
// this returns.
int firstAbove(int limit) {
  int v = 0;
  forEach(v, new CountedIterator({1, 5, 9, 12})) if (v > limit) return v;
  return -1;
}

// Leaving by break, return and throw is each followed by a check that no iterator is left alive.
TEST_F(ForEachLoop, LeavingEarlyFreesTheIterator) {
  int v = 0;
  forEach(v, new CountedIterator({1, 2, 3})) if (v == 2) break;
  EXPECT_EQ(v, 2);
  EXPECT_EQ(CountedIterator::alive, 0) << "break";

  EXPECT_EQ(firstAbove(4), 5);
  EXPECT_EQ(CountedIterator::alive, 0) << "return";

  EXPECT_THROW(
      {
        forEach(v, new CountedIterator({1, 2, 3})) if (v == 3) throw std::runtime_error("stop");
      },
      std::runtime_error);
  EXPECT_EQ(CountedIterator::alive, 0) << "exception";

  // continue skips the pass for 1 only, so 2 and 3 count, giving 2.
  int passes = 0;
  forEach(v, new CountedIterator({1, 2, 3})) {
    if (v == 1)
      continue;
    ++passes;
  }
  EXPECT_EQ(passes, 2);
}

TEST_F(ForEachLoop, RecordOperations) {
  // The three operations, walked by hand as the loop statement does.
  int n = 0, sum = 0;
  // _obx_get_it wraps the iterator in a record; _obx_if_test stores the next value and answers
  // true while values remain, so the sum is 4 + 5 = 9.
  void *record = _obx_get_it(n, static_cast<Iterator<int> *>(new CountedIterator({4, 5})));
  while (_obx_if_test(n, record))
    sum += n;
  EXPECT_EQ(sum, 9);
  EXPECT_EQ(CountedIterator::alive, 0) << "the test that finds the iterator dry deletes it";

  // A null record is accepted, a record holding a null iterator frees only itself, and a record
  // with a live iterator frees both.
  _obx_delete_it<int>(nullptr);
  _obx_delete_it<int>(_obx_get_it<int>(n, nullptr)); // frees the record only
  _obx_delete_it<int>(_obx_get_it(n, static_cast<Iterator<int> *>(new CountedIterator({1}))));
  EXPECT_EQ(CountedIterator::alive, 0);
}

#ifndef NDEBUG
// In a debug build, testing a record whose iterator is null fails an assertion; the pattern
// matches that message's text.
TEST(ForEachLoopDeathTest, RecordWithoutIteratorStopsTheDebugBuild) {
  EXPECT_DEATH(
      {
        int n = 0;
        _obx_if_test(n, _obx_get_it<int>(n, nullptr));
      },
      "ForEach.h:51: .*Assertion `\\(\\(_OBX_IT<TYPE>\\*\\)_it\\)->_it !=0' failed");
}
#else
// Without assertions, the same null iterator yields zero passes.
TEST(ForEachLoop, RecordWithoutIteratorEndsTheLoop) {
  int n = 0, passes = 0;
  forEach(n, static_cast<Iterator<int> *>(nullptr))++ passes;
  EXPECT_EQ(passes, 0);
}
#endif

// The edges are copied up front, so deleting each one during the walk still yields all 4 in
// creation order.
TEST(StableIteratorTest, CopiesSoTheGraphMayChange) {
  Graph *g = newGraph();
  const node hub = g->addNode();
  std::vector<edge> edges;
  for (int i = 0; i < 4; ++i)
    edges.push_back(g->addEdge(hub, g->addNode()));
  std::vector<edge> seen;
  StableIterator<edge> it(g->getOutgoingEdges(hub));
  while (it.hasNext()) {
    const edge e = it.next();
    seen.push_back(e);
    g->delEdge(e);
  }
  EXPECT_EQ(seen, edges);
  EXPECT_EQ(g->outDegree(hub), 0u);
  EXPECT_FALSE(it.hasNext()) << "an exhausted iterator stays exhausted";
  delete g;

  // This test has no fixture, so the counter is reset by hand.
  CountedIterator::alive = 0;
  {
    StableIterator<int> copy(new CountedIterator({3, 1, 2}));
    EXPECT_EQ(CountedIterator::alive, 0) << "the source is deleted before the constructor returns";
    int v = 0, sum = 0;
    forEach(v, new StableIterator<int>(new CountedIterator({7, 8}))) sum += v;
    EXPECT_EQ(sum, 15);
  }
  EXPECT_EQ(CountedIterator::alive, 0);
}

// Order is ascending by the target's metric, ties keep source order, NaN goes last: {3,1,2} gives
// positions 1, 2, 0.
TEST(SortTargetEdgeIteratorTest, OrdersByTheTargetsMeasure) {
  Graph *g = newGraph();
  DoubleProperty *metric = g->getProperty<DoubleProperty>("metric");
  const node source = g->addNode();
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *what;
    std::vector<double> targetValues;
    std::vector<int> expectedOrder; // positions in creation order
  };
  const Case cases[] = {
      {"three measures", {3, 1, 2}, {1, 2, 0}},
      {"empty", {}, {}},
      {"ties keep the source order", {2, 1, 2, 1}, {1, 3, 0, 2}},
      {"NaN sorts last", {NaN, 2, NaN, -1}, {3, 1, 0, 2}},
  };
  for (const Case &c : cases) {
    std::vector<edge> made;
    for (double v : c.targetValues) {
      const node t = g->addNode();
      metric->setNodeValue(t, v);
      made.push_back(g->addEdge(source, t));
    }
    std::vector<edge> expected, seen;
    for (int p : c.expectedOrder)
      expected.push_back(made[p]);
    SortTargetEdgeIterator it(g->getOutgoingEdges(source), g, metric);
    while (it.hasNext())
      seen.push_back(it.next());
    EXPECT_EQ(seen, expected) << c.what;
    // Removing each case's edges leaves the source with no out-edges for the next case.
    for (edge e : made)
      g->delEdge(e);
  }

  // Many NaN among numbers: the sort stays within its range and yields the numbers in order.
  std::vector<double> numbers;
  for (int i = 0; i < 200; ++i) {
    const node t = g->addNode();
    // Every third i, 0 to 198, is NaN: 67 of 200, leaving 133 numbers between 0 and 100.
    const double v = (i % 3 == 0) ? NaN : (i * 7919) % 101;
    metric->setNodeValue(t, v);
    g->addEdge(source, t);
    if (!std::isnan(v))
      numbers.push_back(v);
  }
  std::sort(numbers.begin(), numbers.end());
  std::vector<double> seenValues;
  SortTargetEdgeIterator it(g->getOutgoingEdges(source), g, metric);
  while (it.hasNext())
    seenValues.push_back(metric->getNodeValue(g->getEdgeTarget(it.next())));
  ASSERT_EQ(seenValues.size(), 200u);
  // The first 133 values must equal the sorted numbers and the other 67 must all be NaN.
  EXPECT_EQ(std::vector<double>(seenValues.begin(), seenValues.begin() + numbers.size()), numbers);
  for (size_t i = numbers.size(); i < seenValues.size(); ++i)
    EXPECT_TRUE(std::isnan(seenValues[i]));
  delete g;
}

TEST(StlIteratorTest, WalksARangeByCopy) {
  const std::set<std::string> empty;
  StlIterator<std::string, std::set<std::string>::const_iterator> none(empty.begin(), empty.end());
  EXPECT_FALSE(none.hasNext());

  const std::set<std::string> names = {"zeta", "alpha"};
  // A std::set walks in ascending order, so "alpha" comes before "zeta".
  StlIterator<std::string, std::set<std::string>::const_iterator> it(names.begin(), names.end());
  std::vector<std::string> seen;
  while (it.hasNext())
    seen.push_back(it.next());
  EXPECT_EQ(seen, (std::vector<std::string>{"alpha", "zeta"}));
  EXPECT_FALSE(it.hasNext());
}

} // namespace
