// Both metabolic layouts over the same families of graphs: the graph comes back unchanged, every
// coordinate is finite, no two node boxes overlap, and (in layers) nodes keep their spacing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

#include "GraphStructure.h"
#include "MetabolicTestTools.h"

using namespace obx;

namespace {

// A named graph builder: it fills an empty graph and may append nodes to roots, which the test
// passes as the "roots" parameter.
struct Family {
  const char *name;
  std::function<void(Graph *, std::vector<node> &roots)> build;
};

// Gives the node a w by h box in viewSize, with depth 1.
node addSized(Graph *g, SizeProperty *sizes, float w, float h) {
  const node n = g->addNode();
  sizes->setNodeValue(n, Size(w, h, 1));
  return n;
}

// The shapes cover empty and single-node graphs, several pieces, loops, parallel edges, a
// 10000-node path, a 300-leaf hub and mixed box sizes.
const Family families[] = {
    {"empty", [](Graph *, std::vector<node> &) {}},
    {"one node", [](Graph *g, std::vector<node> &) { g->addNode(); }},
    {"disconnected with a root each",
     [](Graph *g, std::vector<node> &roots) {
       // Three components, each a node b with edges to a and d. The root given is a, which is not
       // the edge source. A final isolated node gets no root.
       for (int c = 0; c < 3; ++c) {
         node a = g->addNode(), b = g->addNode(), d = g->addNode();
         g->addEdge(b, a);
         g->addEdge(b, d);
         roots.push_back(a);
       }
       g->addNode();
     }},
    {"loops",
     [](Graph *g, std::vector<node> &) {
       node a = g->addNode(), b = g->addNode();
       // A loop on a, and two loops on b.
       g->addEdge(a, a);
       g->addEdge(a, b);
       g->addEdge(b, b);
       g->addEdge(b, b);
     }},
    {"parallel edges and cycles",
     [](Graph *g, std::vector<node> &) {
       std::vector<node> n;
       for (int i = 0; i < 6; ++i)
         n.push_back(g->addNode());
       // Each neighbour pair on the ring of six is joined both ways. Below, the chord 0 -> 3 is
       // doubled.
       for (int i = 0; i < 6; ++i) {
         g->addEdge(n[i], n[(i + 1) % 6]);
         g->addEdge(n[(i + 1) % 6], n[i]);
       }
       g->addEdge(n[0], n[3]);
       g->addEdge(n[0], n[3]);
       g->addEdge(n[4], n[1]);
     }},
    {"long path",
     [](Graph *g, std::vector<node> &) {
       node prev = g->addNode();
       for (int i = 1; i < 10000; ++i) {
         node next = g->addNode();
         g->addEdge(prev, next);
         prev = next;
       }
     }},
    {"hub",
     [](Graph *g, std::vector<node> &) {
       node hub = g->addNode();
       for (int i = 0; i < 300; ++i)
         g->addEdge(g->addNode(), hub);
     }},
    {"mixed sizes and a zero size",
     [](Graph *g, std::vector<node> &) {
       SizeProperty *sizes = g->getProperty<SizeProperty>("viewSize");
       std::vector<node> n;
       for (int i = 0; i < 20; ++i)
         n.push_back(addSized(g, sizes, (i % 4) * 13.f, 5 + (i % 3) * 9.f));
       // A binary tree where node i hangs under i / 2. The edge 19 -> 2 closes a cycle, since 19's
       // ancestors are 9, 4 and 2. The edge 5 -> 17 crosses between branches.
       for (int i = 1; i < 20; ++i)
         g->addEdge(n[i / 2], n[i]);
       g->addEdge(n[19], n[2]);
       g->addEdge(n[5], n[17]);
     }},
};

struct Run {
  const char *layout;
  const char *orientation; // null: no parameter set
};

class LayoutContract : public ::testing::TestWithParam<Run> {};

TEST_P(LayoutContract, GivesTheGraphBackAndDrawsWithoutOverlap) {
  for (const Family &family : families) {
    std::unique_ptr<Graph> g(newGraph());
    SizeProperty *sizes = g->getProperty<SizeProperty>("viewSize");
    std::vector<node> roots;
    family.build(g.get(), roots);
    // Pushed for every family, so even runs without roots of their own see one.
    roots.push_back(node(987654)); // outside the graph: skipped
    // Taken before the run, so the layout can be checked to leave nodes, edges and sizes as they
    // were.
    const GraphStructure before = structureOf(g.get(), sizes);
    LayoutProperty layout(g.get());
    DataSet data;
    const bool vertical = GetParam().orientation != nullptr && std::string(GetParam().orientation) == "vertical";
    if (GetParam().orientation != nullptr) {
      // The wanted orientation is listed first in the collection.
      data.set("orientation", StringCollection(vertical ? "vertical;horizontal;" : "horizontal;vertical;"));
      data.set("roots", roots);
    }
    std::string error;
    // Preset runs get no data set at all, not an empty one.
    EXPECT_TRUE(g->computeProperty(GetParam().layout, &layout, error, nullptr,
                                   GetParam().orientation != nullptr ? &data : nullptr))
        << family.name;
    EXPECT_TRUE(structureOf(g.get(), sizes) == before) << family.name;

    std::vector<Box> boxes;
    for (node n : before.nodes) {
      const Coord c = layout.getNodeValue(n);
      ASSERT_TRUE(std::isfinite(c.getX()) && std::isfinite(c.getY()) && std::isfinite(c.getZ())) << family.name;
      const Size s = sizes->getNodeValue(n);
      // Each box is centred on the node's coordinate. A zero-width box cannot overlap, because
      // findOverlap needs interiors to meet by more than its tolerance.
      boxes.push_back({c.getX() - s.getW() / 2.0, c.getY() - s.getH() / 2.0, c.getX() + s.getW() / 2.0,
                       c.getY() + s.getH() / 2.0});
    }
    for (edge e : before.edges)
      for (const Coord &c : layout.getEdgeValue(e))
        ASSERT_TRUE(std::isfinite(c.getX()) && std::isfinite(c.getY())) << family.name;
    // Indices into boxes and before.nodes. They are only set when an overlap is found.
    size_t a = 0, b = 0;
    EXPECT_FALSE(findOverlap(boxes, a, b)) << family.name << ": nodes " << before.nodes[a].id << " and "
                                           << before.nodes[b].id;
    if (vertical && std::string(GetParam().layout) == "Undirected Hierarchical Graph") {
      // Nodes of one height share a layer when they share a y; neighbours in it keep the spacing.
      std::map<std::pair<float, float>, std::vector<size_t>> layers;
      // Layers are keyed by y and height together, so nodes of different heights at the same y are
      // checked apart.
      for (size_t i = 0; i < boxes.size(); ++i)
        layers[{layout.getNodeValue(before.nodes[i]).getY(), sizes->getNodeValue(before.nodes[i]).getH()}].push_back(i);
      for (auto &layer : layers) {
        std::sort(layer.second.begin(), layer.second.end(),
                  [&](size_t p, size_t q) { return boxes[p].x0 < boxes[q].x0; });
        for (size_t k = 1; k < layer.second.size(); ++k)
          EXPECT_GE(boxes[layer.second[k]].x0 - boxes[layer.second[k - 1]].x1, 18 - 1e-3) << family.name;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutContract,
                         ::testing::Values(Run{"Undirected Hierarchical Graph", nullptr},
                                           Run{"Undirected Hierarchical Graph", "vertical"},
                                           Run{"circular_new", nullptr}),
                         [](const ::testing::TestParamInfo<Run> &info) {
                           // For example, "circular_new" with no orientation is named
                           // "CircularPresets", and the vertical hierarchical run is
                           // "HierarchicalVertical".
                           std::string name = info.param.layout[0] == 'U' ? "Hierarchical" : "Circular";
                           return name + (info.param.orientation == nullptr ? "Presets" : "Vertical");
                         });

} // namespace
