// The eight property kinds: defaults, setAll on one side, hooks and notifications, copies, and
// the kind-specific operations the plug-ins call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include <ombrix/Quantification.h>
#include <ombrix/ombrix.h>

#include "IteratorTools.h"

using namespace obx;

namespace {


/// Counts the notifications of the properties it watches.
struct Counter : Observer {
  int updates = 0;
  void update(std::set<Observable *>::iterator b, std::set<Observable *>::iterator e) override {
    updates += static_cast<int>(std::distance(b, e));
  }
};

/// Checks, for one kind, defaults, one-side setAll and the text of values.
template <class P>
void checkKind(const typename P::NodeValue &nodeDefault, const typename P::EdgeValue &edgeDefault,
               const typename P::NodeValue &v, const typename P::EdgeValue &w, const char *typeName) {
  SCOPED_TRACE(typeName);
  Graph *g = newGraph();
  node a = g->addNode(), b = g->addNode();
  edge e = g->addEdge(a, b);
  P *p = g->getLocalProperty<P>("p");
  EXPECT_EQ(p->getTypename(), typeName);
  EXPECT_TRUE(p->getNodeValue(a) == nodeDefault);
  EXPECT_TRUE(p->getEdgeValue(e) == edgeDefault);
  EXPECT_TRUE(p->getNodeDefaultValue() == nodeDefault);
  p->setNodeValue(a, v);
  p->setEdgeValue(e, w);
  EXPECT_TRUE(p->getNodeValue(a) == v);
  EXPECT_FALSE(p->isNodeDefault(a));
  EXPECT_TRUE(p->isNodeDefault(b));
  // setAll on the node side: every node reads it, written ones too; the edges keep their values
  p->setAllNodeValue(v);
  p->setNodeValue(b, nodeDefault);
  p->setAllNodeValue(v);
  EXPECT_TRUE(p->getNodeValue(b) == v);
  EXPECT_TRUE(p->getNodeValue(g->addNode()) == v); // present and future
  EXPECT_TRUE(p->getEdgeValue(e) == w);
  p->setAllEdgeValue(edgeDefault);
  EXPECT_TRUE(p->getEdgeValue(e) == edgeDefault);
  EXPECT_TRUE(p->getNodeValue(a) == v);
  delete g;
}

/// An integer property whose hook records the value the element held before each write.
class HookedProperty : public IntegerProperty {
public:
  explicit HookedProperty(Graph *g) : IntegerProperty(g) {}
  HookedProperty &operator=(HookedProperty &other) {
    IntegerProperty::operator=(other); // the records stay this property's own
    return *this;
  }
  std::vector<int> seenBefore;
  int copiedFrom = 0;

protected:
  void beforeSetNodeValue(const node n, const int &) override { seenBefore.push_back(getNodeValue(n)); }
  void afterCopy(AbstractProperty *) override { ++copiedFrom; }
};

/// Records the value an observer reads when told.
struct ValueWatcher : Observer {
  IntegerProperty *p;
  node n;
  std::vector<int> seen;
  void update(std::set<Observable *>::iterator, std::set<Observable *>::iterator) override {
    seen.push_back(p->getNodeValue(n));
  }
};

} // namespace

TEST(Property, EveryKindStartsWithTheLibraryDefaultsAndSetsOneSideAtATime) {
  checkKind<DoubleProperty>(0.0, 0.0, 2.5, -1.0, "double");
  checkKind<IntegerProperty>(0, 0, 7, -3, "int");
  checkKind<BooleanProperty>(false, false, true, true, "bool");
  checkKind<SizeProperty>(Size(1, 1, 1), Size(1, 1, 1), Size(2, 3, 4), Size(0, 0, 0), "size");
  checkKind<ColorProperty>(Color(0, 0, 0, 255), Color(0, 0, 0, 255), Color(1, 2, 3, 4), Color(5, 6, 7, 8), "color");
  checkKind<StringProperty>("", "", "label", "stoichiometry", "string");
  checkKind<LayoutProperty>(Coord(0, 0, 0), std::vector<Coord>(), Coord(1, 2, 3), std::vector<Coord>{Coord(4, 5, 6)},
                            "layout");
  Graph *other = newGraph();
  checkKind<GraphProperty>(nullptr, nullptr, other, nullptr, "graph");
  delete other;
}

TEST(Property, TheHookSeesTheOldValueAndTheObserverTheNewOne) {
  Graph *g = newGraph();
  node n = g->addNode();
  HookedProperty p(g);
  ValueWatcher w;
  w.p = &p;
  w.n = n;
  p.addObserver(&w);
  p.setNodeValue(n, 1);
  p.setNodeValue(n, 2);
  p.setAllNodeValue(5);
  p.setNodeValue(n, 3);
  EXPECT_EQ(p.seenBefore, (std::vector<int>{0, 1, 5}));
  EXPECT_EQ(w.seen, (std::vector<int>{1, 2, 5, 3}));
  delete g;
}

// Texts moved in and room reserved ahead: the same values, defaults and notifications as copies.
TEST(Property, MovedInTextsAndReservedRoomBehaveLikeCopies) {
  Graph *g = newGraph();
  std::vector<node> nodes;
  for (int i = 0; i < 40; ++i)
    nodes.push_back(g->addNode());
  StringProperty p(g);
  Counter counter;
  p.addObserver(&counter);
  p.reserveNodeValues(nodes.front(), nodes.back());
  EXPECT_EQ(counter.updates, 0);
  for (node n : nodes)
    EXPECT_TRUE(p.isNodeDefault(n));
  for (node n : nodes)
    p.setNodeValue(n, std::string(30, char('a' + n.id % 26)));
  EXPECT_EQ(counter.updates, 40);
  EXPECT_EQ(p.getNodeValue(nodes[3]), std::string(30, 'd'));
  p.setNodeValue(nodes[3], std::string());
  EXPECT_TRUE(p.isNodeDefault(nodes[3]));
  EXPECT_EQ(counter.updates, 41);
  std::string kept = "kept";
  p.setNodeValue(nodes[4], kept); // an lvalue is copied, not moved from
  EXPECT_EQ(kept, "kept");
  EXPECT_EQ(p.getNodeValue(nodes[4]), "kept");
  p.removeObserver(&counter);
  delete g;
}

// A block write is count single writes as the hook and the observers see them: the hook sees
// each old value (a node written twice in one block sees its first value), an observer told
// while nothing is held reads each value as it is written, and held notifications merge.
TEST(Property, BlockWritesLookLikeOneWriteAfterAnother) {
  struct Case {
    const char *name;
    bool observed, held;
    std::vector<int> expectedSeen; // what the observer read from a at each update
  };
  const Case cases[] = {
      {"nobody listens", false, false, {}},
      {"an observer, nothing held: four node writes, two edge writes", true, false, {1, 1, 3, 4, 4, 4}},
      {"an observer, held: one update at the release", true, true, {4}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    Graph *g = newGraph();
    node a = g->addNode(), b = g->addNode();
    edge e = g->addEdge(a, b), f = g->addEdge(b, a);
    HookedProperty p(g);
    p.setNodeValue(a, 9);
    p.seenBefore.clear();
    ValueWatcher w;
    w.p = &p;
    w.n = a;
    if (k.observed)
      p.addObserver(&w);
    if (k.held)
      Observable::holdObservers();
    const node nodes[] = {a, b, a, a};
    const int values[] = {1, 7, 3, 4};
    p.setNodeValues(nodes, values, 4);
    p.setNodeValues(nodes, values, 0); // nothing written, nobody told
    const edge edges[] = {f, e};
    const int edgeValues[] = {5, 6};
    p.setEdgeValues(edges, edgeValues, 2);
    if (k.held) {
      EXPECT_TRUE(w.seen.empty());
      Observable::unholdObservers();
    }
    EXPECT_EQ(p.seenBefore, (std::vector<int>{9, 0, 1, 3}));
    EXPECT_EQ(p.getNodeValue(a), 4);
    EXPECT_EQ(p.getNodeValue(b), 7);
    EXPECT_EQ(p.getEdgeValue(e), 6);
    EXPECT_EQ(p.getEdgeValue(f), 5);
    EXPECT_EQ(w.seen, k.expectedSeen);
    delete g;
  }
  // A kind whose hook keeps books per element (the graph a meta-node stands for): a block write
  // keeps them as single writes do, so the graph's destruction reaches every element.
  Graph *g = newGraph();
  node a = g->addNode(), b = g->addNode();
  Graph *cluster = newSubGraph(g, "cluster");
  GraphProperty *mg = g->getProperty<GraphProperty>("viewMetaGraph");
  const node nodes[] = {a, b};
  Graph *const graphs[] = {cluster, cluster};
  mg->setNodeValues(nodes, graphs, 2);
  g->removeSubGraph(cluster);
  EXPECT_EQ(mg->getNodeValue(a), nullptr);
  EXPECT_EQ(mg->getNodeValue(b), nullptr);
  delete g;
}

TEST(Property, DoubleEdgeTextRendersTheDefaultWhenNoValueIsStored) {
  Graph *g = newGraph();
  node a = g->addNode();
  edge e = g->addEdge(a, a);
  DoubleProperty d(g);
  d.setAllEdgeValue(1.5);
  EXPECT_EQ(d.getEdgeStringValue(e), DoubleType::toString(1.5));
  d.setEdgeValue(e, 0.25);
  EXPECT_EQ(d.getEdgeStringValue(e), DoubleType::toString(0.25));
  LayoutProperty l(g);
  l.setAllEdgeValue({Coord(1, 1, 1)});
  std::vector<Coord> copy = l.getEdgeDefaultValue();
  copy.push_back(Coord(2, 2, 2)); // an independent list
  EXPECT_EQ(l.getEdgeValue(e).size(), 1u);
  delete g;
}

TEST(Property, AssignmentCopiesValuesWithinAGraphAcrossGraphsAndIntoNoGraph) {
  Graph *g = newGraph();
  node a = g->addNode(), b = g->addNode(), c = g->addNode();
  edge ab = g->addEdge(a, b);
  Graph *sg = newSubGraph(g, "s");
  sg->addExistingNode(a);
  sg->addExistingNode(b);

  HookedProperty source(g);
  source.setAllNodeValue(9);
  source.setNodeValue(a, 1);
  source.setEdgeValue(ab, 4);

  struct Case {
    const char *name;
    Graph *target;
    int expectA, expectC, expectEdge, expectDefault;
  };
  // same graph: defaults and every value; other graph (a sub-graph): only the elements it holds,
  // defaults untouched; no graph: takes the source's graph
  for (Case k : {Case{"same graph", g, 1, 9, 4, 9}, Case{"sub-graph", sg, 1, -2, -2, -2},
                 Case{"no graph", nullptr, 1, 9, 4, 9}}) {
    SCOPED_TRACE(k.name);
    HookedProperty target(k.target);
    target.setAllNodeValue(-2);
    target.setAllEdgeValue(-2);
    Counter counter;
    target.addObserver(&counter);
    target = source;
    EXPECT_EQ(target.getGraph(), k.target ? k.target : g);
    EXPECT_EQ(target.getNodeValue(a), k.expectA);
    EXPECT_EQ(target.getNodeValue(b), 9); // b's value in the source is its default
    EXPECT_EQ(target.getNodeValue(c), k.expectC);
    EXPECT_EQ(target.getEdgeValue(ab), k.expectEdge);
    EXPECT_EQ(target.getNodeDefaultValue(), k.expectDefault);
    EXPECT_EQ(target.copiedFrom, 1);
    EXPECT_GT(counter.updates, 0);
  }
  // assigning a property to itself calls no hook and notifies nobody
  Counter counter;
  source.addObserver(&counter);
  size_t hooks = source.seenBefore.size();
  source = source;
  EXPECT_EQ(counter.updates, 0);
  EXPECT_EQ(source.seenBefore.size(), hooks);
  EXPECT_EQ(source.copiedFrom, 0);
  // a source of no graph: nothing to copy, and no crash
  HookedProperty graphless(nullptr);
  graphless.setAllNodeValue(42);
  HookedProperty target(g);
  target = graphless;
  EXPECT_EQ(target.getNodeValue(a), 0);
  HookedProperty alsoGraphless(nullptr);
  alsoGraphless = graphless; // two properties of no graph: the defaults go
  EXPECT_EQ(alsoGraphless.getNodeDefaultValue(), 42);
  delete g;
}

TEST(DoubleProperty, MinAndMaxFollowWritesAndGraphChanges) {
  Graph *g = newGraph();
  node a = g->addNode(), b = g->addNode();
  edge e = g->addEdge(a, b);
  Graph *sg = newSubGraph(g, "s");
  sg->addExistingNode(b);
  DoubleProperty *d = g->getProperty<DoubleProperty>("m");
  d->setNodeValue(a, -3);
  d->setNodeValue(b, 2);
  d->setEdgeValue(e, 7);
  EXPECT_EQ(d->getNodeMin(), -3);
  EXPECT_EQ(d->getNodeMax(), 2);
  EXPECT_EQ(d->getNodeMin(sg), 2);
  EXPECT_EQ(d->getEdgeMax(), 7);
  EXPECT_EQ(d->getEdgeMin(sg), 0); // no edge: the default
  d->setNodeValue(b, 10); // the cache is dropped by a write
  EXPECT_EQ(d->getNodeMax(), 10);
  EXPECT_EQ(d->getNodeMax(sg), 10);
  sg->addExistingNode(a); // and by a graph change
  EXPECT_EQ(d->getNodeMin(sg), -3);
  g->delNode(a);
  EXPECT_EQ(d->getNodeMin(), 10);
  g->removeSubGraph(sg); // a destroyed graph leaves the cache
  node c = g->addNode();
  d->setNodeValue(c, 20);
  EXPECT_EQ(d->getNodeMax(), 20);
  // Each kind of write drops a cache computed again after an earlier write dropped it.
  const node nodes[] = {c};
  const double values[] = {30};
  d->setNodeValues(nodes, values, 1);
  EXPECT_EQ(d->getNodeMax(), 30);
  e = g->addEdge(b, c);
  EXPECT_EQ(d->getEdgeMax(), 0);
  d->setEdgeValue(e, 5);
  EXPECT_EQ(d->getEdgeMax(), 5);
  EXPECT_EQ(d->getNodeMax(), 30);
  const edge edges[] = {e};
  const double edgeValues[] = {-1};
  d->setEdgeValues(edges, edgeValues, 1);
  EXPECT_EQ(d->getEdgeMax(), -1);
  d->setNodeValue(c, 40);
  EXPECT_EQ(d->getNodeMax(), 40);
  delete g;
}

TEST(DoubleProperty, UniformQuantificationGivesClassesOfEqualPopulation) {
  Graph *g = newGraph();
  DoubleProperty d(g);
  std::vector<node> nodes;
  for (int i = 0; i < 12; ++i) {
    nodes.push_back(g->addNode());
    d.setNodeValue(nodes.back(), double((i * 7) % 12)); // 12 distinct values, shuffled
  }
  d.uniformQuantification(4);
  std::vector<int> population(4, 0);
  for (node n : nodes) {
    double cls = d.getNodeValue(n);
    ASSERT_TRUE(cls >= 0 && cls <= 3);
    ++population[static_cast<int>(cls)];
  }
  EXPECT_EQ(population, (std::vector<int>{3, 3, 3, 3}));
  // ascending values give ascending classes
  for (node m : nodes)
    for (node n : nodes) {
      if (((m.id * 7) % 12) < ((n.id * 7) % 12)) {
        EXPECT_LE(d.getNodeValue(m), d.getNodeValue(n));
      }
    }
  delete g;
}

TEST(DoubleProperty, UniformQuantificationKeepsEqualValuesTogetherAndNotANumberLast) {
  std::unique_ptr<Graph> g(newGraph());
  DoubleProperty d(g.get());
  const double nan = std::nan("");
  const std::vector<double> values = {5, nan, 1, 5, 1, 1, nan, 5};
  std::vector<node> nodes;
  for (double v : values) {
    nodes.push_back(g->addNode());
    d.setNodeValue(nodes.back(), v);
  }
  d.uniformQuantification(3);
  // A run of equal values takes the class its running total reaches (8/3 per class): the three
  // ones reach 3 (class 1), the fives 6 (class 2), the values not a number 8 (still class 2).
  for (size_t i = 0; i < values.size(); ++i) {
    const double expected = values[i] == 1 ? 1 : 2;
    EXPECT_EQ(d.getNodeValue(nodes[i]), expected) << "node " << i;
  }
}

namespace {
/// Classes by the definition: sort, then each run of equal values takes the class its running
/// total reaches (values not a number last, as one value).
std::vector<double> classesBySorting(const std::vector<double> &values, unsigned int k) {
  const auto before = [](double a, double b) { return std::isnan(a) ? false : std::isnan(b) || a < b; };
  std::vector<size_t> order(values.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return before(values[a], values[b]); });
  std::vector<double> classOf(values.size());
  const double perClass = double(values.size()) / double(k);
  unsigned int cls = 0;
  for (size_t start = 0; start < order.size();) {
    size_t end = start + 1;
    while (end < order.size() && !before(values[order[start]], values[order[end]]))
      ++end;
    while (cls + 1 < k && double(end) > perClass * double(cls + 1))
      ++cls;
    for (size_t i = start; i < end; ++i)
      classOf[order[i]] = cls;
    start = end;
  }
  return classOf;
}
} // namespace

TEST(Quantification, ClassesMatchTheSortedDefinitionOnSeededValues) {
  // Sizes around the number of classes, few distinct values (long runs), not a number, both zeros,
  // infinities and huge outliers: every case where the boundary ranks may fall inside a run or
  // beyond the numbers, and where the values crowd into few buckets of their range.
  std::mt19937 random(41);
  const double nan = std::nan(""), inf = INFINITY;
  for (int round = 0; round < 300; ++round) {
    const size_t count = random() % 4 == 0 ? random() % 8 : random() % 2000;
    const unsigned int k = 1 + random() % (round % 3 == 0 ? 400 : 12);
    const int distinct = 1 + random() % (round % 2 == 0 ? 5 : 100000);
    const int nanShare = round % 5; // in tenths, 0 to 40 %
    std::vector<double> values(count);
    for (double &v : values) {
      const unsigned r = random() % 10;
      if (r < unsigned(nanShare))
        v = nan;
      else if (r == 9 && round % 7 == 0)
        v = random() % 2 ? inf : -inf;
      else if (r == 8 && round % 4 == 0)
        v = random() % 2 ? 0.0 : -0.0;
      else if (r == 7 && round % 6 == 0) // outliers: most values share one bucket of the range
        v = random() % 2 ? 1e308 : -1e308;
      else
        v = double(int(random() % distinct) - distinct / 2) * 0.5;
    }
    const std::vector<double> expected = classesBySorting(values, k), got = uniformQuantificationClasses(values, k);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < count; ++i)
      ASSERT_EQ(got[i], expected[i]) << "round " << round << ", n " << count << ", k " << k << ", value " << values[i];
  }
}

TEST(Quantification, ClassesOfExtremeSpans) {
  // Spans too wide for a double, too narrow to divide by, only infinities, nothing but NaN.
  const double nan = std::nan(""), inf = INFINITY;
  const std::vector<std::vector<double>> cases = {
      {-1e308, 1e308, 0, 5, -1e308, 1e308, 1e307},
      {0, 1e-320, 1e-320, 0, 5e-324, 1e-320, -0.0},
      {inf, -inf, inf, inf, -inf},
      {nan, nan, nan},
      {},
  };
  for (const std::vector<double> &values : cases)
    for (unsigned int k : {2u, 3u, 300u}) {
      const std::vector<double> expected = classesBySorting(values, k);
      EXPECT_EQ(uniformQuantificationClasses(values, k), expected) << "k " << k << ", " << values.size() << " values";
    }
}

TEST(Quantification, ClassesMatchTheSortedDefinitionOnManyValues) {
  // Enough values for the largest number of buckets, so that a bucket holds several boundaries
  // or none; the class numbers are the same classes.
  std::mt19937 random(43);
  std::vector<double> values(140000);
  for (double &v : values)
    v = random() % 3 == 0 ? double(random() % 50) : std::ldexp(double(random()), -int(random() % 8));
  for (unsigned int k : {300u, 5000u}) {
    const std::vector<double> expected = classesBySorting(values, k), got = uniformQuantificationClasses(values, k);
    const ClassNumbers numbers = uniformQuantificationClassNumbers(values, k);
    ASSERT_EQ(got.size(), values.size());
    ASSERT_EQ(numbers.of.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
      ASSERT_EQ(got[i], expected[i]) << "k " << k << ", value " << values[i];
      ASSERT_EQ(numbers.of[i], expected[i]) << "k " << k << ", value " << values[i];
    }
    EXPECT_EQ(numbers.least, *std::min_element(expected.begin(), expected.end())) << "k " << k;
    EXPECT_EQ(numbers.greatest, *std::max_element(expected.begin(), expected.end())) << "k " << k;
  }
}

TEST(LayoutProperty, TranslateRotateAndScaleMoveNodesAndBends) {
  Graph *g = newGraph();
  node a = g->addNode(), b = g->addNode();
  edge e = g->addEdge(a, b);
  Graph *sg = newSubGraph(g, "s");
  sg->addExistingNode(a);
  LayoutProperty l(g);
  l.setNodeValue(a, Coord(1, 0, 0));
  l.setNodeValue(b, Coord(0, 1, 0));
  l.setEdgeValue(e, {Coord(1, 1, 0)});
  l.translate(Coord(1, 2, 3), sg); // only the sub-graph's elements
  EXPECT_EQ(l.getNodeValue(a), Coord(2, 2, 3));
  EXPECT_EQ(l.getNodeValue(b), Coord(0, 1, 0));
  EXPECT_EQ(l.getEdgeValue(e)[0], Coord(1, 1, 0));
  l.rotateZ(90);
  EXPECT_NEAR(l.getNodeValue(b)[0], -1, 1e-6);
  EXPECT_NEAR(l.getNodeValue(b)[1], 0, 1e-6);
  EXPECT_NEAR(l.getEdgeValue(e)[0][0], -1, 1e-6);
  EXPECT_NEAR(l.getEdgeValue(e)[0][1], 1, 1e-6);
  l.scale(Coord(2, 2, 2));
  EXPECT_NEAR(l.getNodeValue(b)[0], -2, 1e-6);
  SizeProperty s(g);
  s.setNodeValue(a, Size(1, 2, 3));
  s.scale(Size(2, 3, 4));
  EXPECT_EQ(s.getNodeValue(a), Size(2, 6, 12));
  EXPECT_EQ(s.getNodeValue(b), Size(2, 3, 4));
  delete g;
}

TEST(BooleanProperty, NodesEqualToInTheGraphsOrder) {
  Graph *g = newGraph();
  std::vector<node> n;
  for (int i = 0; i < 5; ++i)
    n.push_back(g->addNode());
  Graph *sg = newSubGraph(g, "s");
  sg->addExistingNode(n[3]);
  sg->addExistingNode(n[1]);
  BooleanProperty *sel = g->getProperty<BooleanProperty>("viewSelection");
  sel->setNodeValue(n[1], true);
  sel->setNodeValue(n[3], true);
  EXPECT_EQ(drain(sel->getNodesEqualTo(true)), (std::vector<node>{n[1], n[3]}));
  EXPECT_EQ(drain(sel->getNodesEqualTo(true, sg)), (std::vector<node>{n[3], n[1]}));
  EXPECT_EQ(drain(sel->getNodesEqualTo(false)).size(), 3u);
  delete g;
}

TEST(GraphProperty, AMetaNodeWhoseGraphIsDestroyedPointsToNone) {
  Graph *g = newGraph();
  node meta = g->addNode(), plain = g->addNode();
  Graph *cluster = newSubGraph(g, "cluster");
  Graph *kept = newSubGraph(g, "kept");
  GraphProperty *mg = g->getProperty<GraphProperty>("viewMetaGraph");
  EXPECT_EQ(mg->getNodeValue(plain), nullptr);
  mg->setNodeValue(meta, cluster);
  mg->setNodeValue(plain, kept);
  edge e = g->addEdge(meta, plain);
  mg->setEdgeValue(e, cluster); // edges are watched as well
  Counter counter;
  mg->addObserver(&counter);
  g->removeSubGraph(cluster);
  EXPECT_EQ(mg->getNodeValue(meta), nullptr);
  EXPECT_EQ(mg->getEdgeValue(e), nullptr);
  EXPECT_EQ(mg->getNodeValue(plain), kept);
  EXPECT_EQ(counter.updates, 1);
  // a copy watches what it points to as well
  GraphProperty copy(g);
  copy = *mg;
  EXPECT_EQ(copy.getNodeValue(plain), kept);
  mg->setAllEdgeValue(kept); // a default is watched too
  g->removeSubGraph(kept);
  EXPECT_EQ(copy.getNodeValue(plain), nullptr);
  EXPECT_EQ(mg->getNodeValue(plain), nullptr);
  EXPECT_EQ(mg->getEdgeValue(e), nullptr);
  EXPECT_EQ(mg->getEdgeDefaultValue(), nullptr);
  delete g;
}
