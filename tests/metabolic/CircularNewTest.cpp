// "circular_new": the geometry of the circle, the cycle placed first, and the depth-first rest.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "MetabolicTestTools.h"

using namespace obx;

namespace {

struct Point {
  float x, y;
};

/// Runs "circular_new" by name, every node 2 wide, and answers the positions in node order.
std::map<std::string, Point> circle(Network &net, bool withMaps = true) {
  // Every node gets the same 2-wide size, and the expected coordinates in these tests depend on
  // that.
  SizeProperty *sizes = net.graph->getProperty<SizeProperty>("viewSize");
  for (node n : drain(net.graph->getAllNodes()))
    sizes->setNodeValue(n, Size(2, 1, 1));
  LayoutProperty layout(net.graph.get());
  DataSet data;
  // Without the products and reactants maps no reaction can be crossed, as the last case of
  // TheCycleComesFirst shows.
  if (withMaps) {
    data.set("list_of_products", net.products);
    data.set("list_of_reactants", net.reactants);
  }
  std::string error;
  EXPECT_TRUE(net.graph->computeProperty("circular_new", &layout, error, nullptr, &data));
  std::map<std::string, Point> out;
  for (node n : drain(net.graph->getAllNodes()))
    out[net.nameOf(n)] = {layout.getNodeValue(n).getX(), layout.getNodeValue(n).getY()};
  // The run leaves no sub-graph on the network's graph.
  EXPECT_EQ(net.graph->numberOfSubGraphs(), 0u);
  return out;
}

// Fails for the name if it is missing or placed more than 1e-3 off on either axis.
void expectAt(const std::map<std::string, Point> &at, const std::string &name, float x, float y) {
  ASSERT_EQ(at.count(name), 1u) << name;
  EXPECT_NEAR(at.at(name).x, x, 1e-3) << name;
  EXPECT_NEAR(at.at(name).y, y, 1e-3) << name;
}

TEST(CircularNew, GeometryForOneToSixNodes) {
  // Nodes without edges: no cycle, the placement is the node order. The last node of an odd count
  // sits right of the first: 1 + 8 + 1 = 10.
  const std::vector<std::vector<Point>> expected = {
      {{0, 0}},
      {{0, 0}, {0, 36}},
      {{0, 0}, {0, 36}, {10, 0}},
      {{0, 0}, {-28, 36}, {0, 72}, {28, 36}},
      {{0, 0}, {-35.8569f, 36}, {0, 72}, {35.8569f, 36}, {10, 0}},
      {{0, 0}, {-42.2432f, 36}, {-42.2432f, 72}, {0, 108}, {42.2432f, 72}, {42.2432f, 36}},
  };
  // Each count builds a fresh network of unconnected species n0 onwards. The rows step by 36 in y,
  // while the half-width grows from 28 at four nodes to 35.8569 at five and 42.2432 at six.
  for (size_t n = 1; n <= expected.size(); ++n) {
    Network net;
    for (size_t i = 0; i < n; ++i)
      net.species("n" + std::to_string(i));
    const auto at = circle(net);
    for (size_t i = 0; i < n; ++i)
      expectAt(at, "n" + std::to_string(i), expected[n - 1][i].x, expected[n - 1][i].y);
  }
}

/// A -> R1 -> B, then R2 as given.
void cycleOf(Network &net, const std::vector<std::string> &r2In, const std::vector<std::string> &r2Out,
             bool r2Reversible) {
  net.species("A");
  net.species("B");
  // R1 consumes A and produces B; R2 decides whether B leads back to A.
  net.reactionNode("R1", {"A"}, {"B"});
  net.reactionNode("R2", r2In, r2Out, r2Reversible);
}

TEST(CircularNew, TheCycleComesFirst) {
  struct Case {
    const char *what;
    std::vector<std::string> r2In, r2Out;
    bool r2Reversible, withMaps;
    std::vector<std::pair<std::string, Point>> expected;
  };
  // Every expected position comes from the four-node circle of GeometryForOneToSixNodes: (0,0),
  // (-28,36), (0,72), (28,36). Only the order in which nodes are placed differs between cases.
  const Case cases[] = {
      {"irreversible B -> R2 -> A: the cycle R2, B, R1, A",
       {"B"},
       {"A"},
       false,
       true,
       {{"R2", {0, 0}}, {"B", {-28, 36}}, {"R1", {0, 72}}, {"A", {28, 36}}}},
      {"R2 turned round (A -> R2 -> B), irreversible: no cycle; the depth-first order A, R1, B, R2",
       {"A"},
       {"B"},
       false,
       true,
       {{"A", {0, 0}}, {"R1", {-28, 36}}, {"B", {0, 72}}, {"R2", {28, 36}}}},
      {"the same but reversible: R2 is walked from its product B to its reactant A",
       {"A"},
       {"B"},
       true,
       true,
       {{"R2", {0, 0}}, {"A", {28, 36}}}},
      {"without the maps no reaction can be crossed", {"B"}, {"A"}, false, false, {{"A", {0, 0}}, {"R1", {-28, 36}}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Network net;
    cycleOf(net, c.r2In, c.r2Out, c.r2Reversible);
    // With withMaps false both maps are left out, so only A and R1 are checked.
    const auto at = circle(net, c.withMaps);
    for (const auto &[name, p] : c.expected)
      expectAt(at, name, p.x, p.y);
  }
}

TEST(CircularNew, SpeciesOnBothSidesOfItsReactionMakeACycleOfTwo) {
  Network net;
  net.species("x");
  // x is both a reactant and a product of q, so q and x form a cycle of two. It is placed like two
  // free nodes: q at the origin and x 36 above it.
  net.reactionNode("q", {"x"}, {"x"});
  const auto at = circle(net);
  expectAt(at, "q", 0, 0);
  expectAt(at, "x", 0, 36);
}

} // namespace
