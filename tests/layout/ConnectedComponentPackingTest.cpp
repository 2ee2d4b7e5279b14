/*
 * Runs the "Connected Componnent Packing" layout on drawings whose nodes default to 10 x 10. Each
 * connected component must move as a whole by one translation, and component boxes must end up
 * apart. The input layout and the graph's subgraph list must be left as they were. makeDrawing
 * builds the graph and fills its "viewLayout" and "viewSize", pack runs the plugin with those
 * coordinates and an optional complexity choice, and positionsIn reads the result back in node
 * creation order. Further tests cover stops, cancels, a wrong property type, a large input and the
 * registration.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <ombrix/DrawingTools.h>
#include <ombrix/Rectangle.h>

#include <ombrix/ombrix.h>

#include "TinyGraphs.h"

using namespace obx;

namespace {

// A graph together with its view layout and view size properties, the inputs the packing reads.
struct Drawing {
  TestGraph t;
  LayoutProperty *coordinates;
  SizeProperty *sizes;
};

/// A drawing of the graph: node i at positions[i], every node 10 x 10.
Drawing makeDrawing(unsigned nodeCount, const std::vector<std::pair<unsigned, unsigned>> &edges,
                    const std::vector<Coord> &positions) {
  // Both property pointers start null and are filled once the graph exists; positions.at throws if
  // fewer positions than nodes are given.
  Drawing d{makeGraph(nodeCount, edges), nullptr, nullptr};
  d.coordinates = d.t.graph->getProperty<LayoutProperty>("viewLayout");
  d.sizes = d.t.graph->getProperty<SizeProperty>("viewSize");
  d.sizes->setAllNodeValue(Size(10, 10, 1));
  for (unsigned i = 0; i < nodeCount; ++i)
    d.coordinates->setNodeValue(d.t.nodes[i], positions.at(i));
  return d;
}

// Runs the packing into result. A given complexity becomes the one-entry choice list "name;", so
// that name is the selected value. Returns the plugin's success flag and discards its message.
bool pack(Drawing &d, LayoutProperty *result, const char *complexity = nullptr, PluginProgress *progress = nullptr) {
  DataSet data;
  data.set("coordinates", d.coordinates);
  if (complexity != nullptr) {
    StringCollection choice(std::string(complexity) + ";");
    data.set("complexity", choice);
  }
  std::string msg;
  // The name must match the registered key exactly; the registration test looks it up with the
  // same spelling.
  return d.t.graph->computeProperty("Connected Componnent Packing", result, msg, progress, &data);
}

// Positions in node creation order, so results of separate runs compare element by element.
std::vector<Coord> positionsIn(const Drawing &d, const LayoutProperty &layout) {
  std::vector<Coord> out;
  for (node n : d.t.nodes)
    out.push_back(layout.getNodeValue(n));
  return out;
}

TEST(ConnectedComponentPacking, EmptyGraphLeavesNothingBehind) {
  Drawing d = makeDrawing(0, {}, {});
  LayoutProperty result(d.t.graph.get());
  EXPECT_TRUE(pack(d, &result));
  EXPECT_EQ(d.t.graph->numberOfSubGraphs(), 0u);
}

TEST(ConnectedComponentPacking, ConnectedDrawingMovesToMinusEight) {
  // A loop and a repeated edge still leave a single component, so the whole drawing, bend
  // included, moves by one vector.
  Drawing d = makeDrawing(3, {{0, 1}, {1, 2}, {2, 2}, {0, 1}}, {Coord(100, 50, 0), Coord(130, 60, 0), Coord(115, 90, 2)});
  d.coordinates->setEdgeValue(d.t.edges[0], {Coord(120, 40, 0)});
  LayoutProperty result(d.t.graph.get());
  ASSERT_TRUE(pack(d, &result));
  const Coord move = result.getNodeValue(d.t.nodes[0]) - d.coordinates->getNodeValue(d.t.nodes[0]);
  for (node n : d.t.nodes)
    EXPECT_EQ(result.getNodeValue(n), d.coordinates->getNodeValue(n) + move);
  ASSERT_EQ(result.getEdgeValue(d.t.edges[0]).size(), 1u);
  EXPECT_EQ(result.getEdgeValue(d.t.edges[0])[0], Coord(120, 40, 0) + move);
  const std::pair<Coord, Coord> box = computeBoundingBox(d.t.graph.get(), &result, d.sizes, nullptr);
  // The low corner of the packed box lands at (-8, -8).
  EXPECT_FLOAT_EQ(box.second.getX(), -8);
  EXPECT_FLOAT_EQ(box.second.getY(), -8);
  // The input drawing is read, never written.
  EXPECT_EQ(d.coordinates->getNodeValue(d.t.nodes[0]), Coord(100, 50, 0));
}

TEST(ConnectedComponentPacking, TwoEqualSquaresSecondComponentLeftFirstRight) {
  // Each node is its own component. The second ends centred at (-3, -3), with its box spanning x
  // from -8 to 2. The first ends at (7, -3), spanning 2 to 12. The two equal squares touch at x =
  // 2.
  Drawing d = makeDrawing(2, {}, {Coord(50, 50, 0), Coord(-30, 7, 0)});
  LayoutProperty result(d.t.graph.get());
  ASSERT_TRUE(pack(d, &result));
  EXPECT_EQ(result.getNodeValue(d.t.nodes[1]), Coord(-3, -3, 0));
  EXPECT_EQ(result.getNodeValue(d.t.nodes[0]), Coord(7, -3, 0));
}

TEST(ConnectedComponentPacking, ComplexityNoneIsAuto) {
  const std::vector<Coord> positions = {Coord(0, 0, 0), Coord(100, 3, 0), Coord(40, 70, 0), Coord(-20, 5, 0),
                                        Coord(9, 9, 0)};
  std::vector<std::vector<Coord>> outcomes;
  // Null leaves the parameter unset, and "none" is not among the registered choices, yet all three
  // runs must give identical positions.
  for (const char *complexity : {static_cast<const char *>(nullptr), "auto", "none"}) {
    Drawing d = makeDrawing(5, {{0, 1}}, positions);
    LayoutProperty result(d.t.graph.get());
    ASSERT_TRUE(pack(d, &result, complexity));
    outcomes.push_back(positionsIn(d, result));
  }
  EXPECT_EQ(outcomes[1], outcomes[0]);
  EXPECT_EQ(outcomes[2], outcomes[0]);
}

TEST(ConnectedComponentPacking, StopWhilePackingKeepsTheInputCoordinates) {
  for (bool cancel : {false, true}) {
    Drawing d = makeDrawing(3, {{0, 1}}, {Coord(10, 10, 0), Coord(30, 10, 0), Coord(-50, -60, 0)});
    LayoutProperty result(d.t.graph.get());
    PluginProgress progress;
    // The progress is stopped or cancelled before the run starts. Either way the result must equal
    // the input layout, with no working subgraph left.
    cancel ? progress.cancel() : progress.stop();
    EXPECT_TRUE(pack(d, &result, nullptr, &progress));
    EXPECT_EQ(positionsIn(d, result), positionsIn(d, *d.coordinates));
    EXPECT_EQ(d.t.graph->numberOfSubGraphs(), 0u);
  }
}

TEST(ConnectedComponentPacking, LeavesOtherSubGraphsAndNoWorkingGraph) {
  Drawing d = makeDrawing(4, {{0, 1}, {2, 3}}, {Coord(0, 0, 0), Coord(1, 1, 0), Coord(2, 2, 0), Coord(3, 3, 0)});
  // A user subgraph made before the run must be the only direct subgraph afterwards.
  Graph *kept = newSubGraph(d.t.graph.get(), "pathway");
  LayoutProperty result(d.t.graph.get());
  ASSERT_TRUE(pack(d, &result));
  std::vector<Graph *> subs;
  Graph *sg;
  forEach(sg, d.t.graph->getDirectSubGraphs()) subs.push_back(sg);
  ASSERT_EQ(subs.size(), 1u);
  EXPECT_EQ(subs[0], kept);
}

TEST(ConnectedComponentPacking, UnknownComplexityStillPacksWithoutOverlap) {
  // Four 10 x 10 nodes stacked on one point; an unlisted complexity name must still separate them.
  Drawing d = makeDrawing(4, {}, {Coord(0, 0, 0), Coord(0, 0, 0), Coord(0, 0, 0), Coord(0, 0, 0)});
  LayoutProperty result(d.t.graph.get());
  ASSERT_TRUE(pack(d, &result, "n6"));
  const std::vector<Coord> placed = positionsIn(d, result);
  // Two boxes of side 10 are disjoint when their centres differ by at least 10 on x or on y.
  for (size_t i = 0; i < placed.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      EXPECT_GE(std::max(std::fabs(placed[i].getX() - placed[j].getX()), std::fabs(placed[i].getY() - placed[j].getY())),
                10.f);
}

TEST(ConnectedComponentPacking, WrongKindOfDefaultPropertyIsRefused) {
  TestGraph t = makeGraph(2, {{0, 1}});
  // Creating "viewSize" as a double property gives the default size property the wrong type. The
  // run must fail with a message naming it and leave no subgraph behind.
  t.graph->getProperty<DoubleProperty>("viewSize");
  LayoutProperty result(t.graph.get());
  std::string msg;
  EXPECT_FALSE(t.graph->computeProperty("Connected Componnent Packing", &result, msg));
  EXPECT_NE(msg.find("viewSize"), std::string::npos);
  EXPECT_EQ(t.graph->numberOfSubGraphs(), 0u);
}

/// Random drawings: each component keeps its shape and the component boxes do not overlap.
TEST(ConnectedComponentPacking, RandomDrawingsKeepComponentShapesWithoutOverlap) {
  std::mt19937 draw(77);
  for (int round = 0; round < 20; ++round) {
    // 1 to 60 nodes with n/2 random edges, which may be loops or repeats, integer positions in [0,
    // 200) and sizes 1 to 20.
    const unsigned n = 1 + draw() % 60;
    std::vector<std::pair<unsigned, unsigned>> edges;
    for (unsigned i = 0; i < n / 2; ++i)
      edges.emplace_back(draw() % n, draw() % n);
    std::vector<Coord> positions;
    for (unsigned i = 0; i < n; ++i)
      positions.emplace_back(static_cast<float>(draw() % 200), static_cast<float>(draw() % 200), 0);
    Drawing d = makeDrawing(n, edges, positions);
    for (unsigned i = 0; i < n; ++i)
      d.sizes->setNodeValue(d.t.nodes[i], Size(1 + draw() % 20, 1 + draw() % 20, 1));
    LayoutProperty result(d.t.graph.get());
    ASSERT_TRUE(pack(d, &result));

    DoubleProperty component(d.t.graph.get());
    std::string msg;
    d.t.graph->computeProperty("Connected Component", &component, msg);
    // Component ids are taken to run from 0 to the largest value, so count is one past the
    // maximum.
    const unsigned count = static_cast<unsigned>(component.getNodeMax()) + 1;
    std::vector<Coord> move(count);
    std::vector<bool> seen(count, false);
    std::vector<Rectangle<float>> boxes;
    for (unsigned c = 0; c < count; ++c) {
      // Selects the nodes of component c, so the bounding box covers that component alone.
      BooleanProperty inside(d.t.graph.get());
      inside.setAllNodeValue(false);
      for (node v : d.t.nodes)
        if (component.getNodeValue(v) == c)
          inside.setNodeValue(v, true);
      const std::pair<Coord, Coord> box = computeBoundingBox(d.t.graph.get(), &result, d.sizes, nullptr, &inside);
      // Rectangle from (min x, min y) to (max x, max y): box.second is the low corner and
      // box.first the high one.
      boxes.emplace_back(box.second.getX(), box.second.getY(), box.first.getX(), box.first.getY());
    }
    for (unsigned i = 0; i < n; ++i) {
      const unsigned c = static_cast<unsigned>(component.getNodeValue(d.t.nodes[i]));
      const Coord delta = result.getNodeValue(d.t.nodes[i]) - positions[i];
      // The first node of a component fixes its translation, and every other node of it must move
      // by the same vector within 1e-3.
      if (!seen[c]) {
        seen[c] = true;
        move[c] = delta;
      }
      EXPECT_NEAR(delta.getX(), move[c].getX(), 1e-3);
      EXPECT_NEAR(delta.getY(), move[c].getY(), 1e-3);
    }
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = 0; j < i; ++j) {
        // Touching boxes count as apart; 0.01 absorbs float rounding in the packed coordinates.
        const float eps = 1e-2f;
        const bool apart = boxes[i][1][0] <= boxes[j][0][0] + eps || boxes[j][1][0] <= boxes[i][0][0] + eps ||
                           boxes[i][1][1] <= boxes[j][0][1] + eps || boxes[j][1][1] <= boxes[i][0][1] + eps;
        EXPECT_TRUE(apart) << "round " << round << ": components " << j << " and " << i;
      }
    EXPECT_EQ(d.t.graph->numberOfSubGraphs(), 0u);
  }
}

TEST(ConnectedComponentPacking, FiveThousandComponentsUseTheLinearChoice) {
  // No edges, so each node is its own component: 5000 components stacked at the origin.
  const unsigned n = 5000;
  std::vector<Coord> positions(n, Coord(0, 0, 0));
  Drawing d = makeDrawing(n, {}, positions);
  LayoutProperty result(d.t.graph.get());
  ASSERT_TRUE(pack(d, &result));
  const std::pair<Coord, Coord> box = computeBoundingBox(d.t.graph.get(), &result, d.sizes, nullptr);
  // 5000 boxes of 10 x 10 packed near square: about 710 on a side.
  EXPECT_LT(box.first.getX() - box.second.getX(), 1000.f);
  EXPECT_LT(box.first.getY() - box.second.getY(), 1000.f);
}

TEST(ConnectedComponentPacking, RegisteredWithItsParametersAndDependencies) {
  auto it = LayoutProperty::factory->factoryByName.find("Connected Componnent Packing");
  ASSERT_NE(it, LayoutProperty::factory->factoryByName.end());
  EXPECT_EQ(it->second->getGroup(), "Misc");
  EXPECT_EQ(it->second->getDate(), "26/05/05");
  EXPECT_EQ(it->second->getInfo(), "beta");
  StructDef params = LayoutProperty::factory->getPluginParameters("Connected Componnent Packing");
  std::vector<std::pair<std::string, std::string>> fields;
  std::pair<std::string, std::string> field;
  forEach(field, params.getField()) fields.push_back(field);
  // Parameters come in declaration order, each with the mangled name of its property type.
  EXPECT_EQ(fields, (std::vector<std::pair<std::string, std::string>>{{"coordinates", "N3obx14LayoutPropertyE"},
                                                                      {"size", "N3obx12SizePropertyE"},
                                                                      {"rotation", "N3obx14DoublePropertyE"},
                                                                      {"complexity", "N3obx16StringCollectionE"}}));
  // The complexity default lists every choice, auto first, each ending in a semicolon.
  EXPECT_EQ(params.getDefValue("complexity"), "auto;n5;n4logn;n4;n3logn;n3;n2logn;n2;nlogn;n;");
  EXPECT_NE(params.getHelp("complexity").find("Choose the complexity of the algorithm."), std::string::npos);
  auto deps = LayoutProperty::factory->getPluginDependencies("Connected Componnent Packing");
  // Two dependencies, expected in this order.
  ASSERT_EQ(deps.size(), 2u);
  EXPECT_EQ(deps.front().second, "Connected Component");
  EXPECT_EQ(deps.back().second, "Equal Value");
}

} // namespace
