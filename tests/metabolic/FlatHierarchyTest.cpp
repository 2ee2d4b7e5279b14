// The flat proper hierarchy of "Undirected Hierarchical Graph" places its spanning tree as
// "Hierarchical Tree (R-T Extended)" would, with the same floating-point steps: on rooted trees
// (no dummies, the sweeps' order given to the tree layout as edge order) both give every node the
// same position, to the bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <ombrix/GraphTools.h>
#include <ombrix/LayoutParameters.h>
#include <ombrix/ombrix.h>

#include "FlatHierarchy.h"
#include "RandomTrees.h"

using namespace obx;

namespace {

/// A rooted tree (edges parent -> child) with its sizes in the graph's own "viewSize".
struct Tree {
  // The tree owns its graph, and every node size below is written to that graph's local "viewSize"
  // property, which the tidy layout is later given as its node sizes.
  std::unique_ptr<Graph> graph{newGraph()};
  SizeProperty *sizes = graph->getLocalProperty<SizeProperty>("viewSize");

  // A new node defaults to 10 by 10, depth 1.
  node add(float w = 10, float h = 10) {
    const node n = graph->addNode();
    sizes->setNodeValue(n, Size(w, h, 1));
    return n;
  }
  // Edges run parent to child, so out-degree zero marks a leaf, and the order of child calls is
  // each node's first edge order.
  node child(node parent, float w = 10, float h = 10) {
    const node n = add(w, h);
    graph->addEdge(parent, n);
    return n;
  }
};

struct TreeCase {
  const char *name;
  std::function<void(Tree &)> build;
};

// Depth d below the given node adds 2^(d+1)-2 nodes: depth 4 under one root gives 31 nodes, depth
// 3 gives 15.
void completeBinary(Tree &t, node parent, int depth) {
  if (depth == 0)
    return;
  for (int k = 0; k < 2; ++k)
    completeBinary(t, t.child(parent), depth - 1);
}

/// Seeded random sizes for every node of the tree.
void scatterSizes(Tree &t, unsigned seed) {
  // The seed fixes the sizes: widths 1 to 40, heights 1 to 25.
  std::mt19937 rng(seed);
  for (node n : nodesOf(t.graph.get()))
    t.sizes->setNodeValue(n, Size(1 + rng() % 40, 1 + rng() % 25, 1));
}

const std::vector<TreeCase> &treeCases() {
  static const std::vector<TreeCase> cases = {
      {"one node", [](Tree &t) { t.add(); }},
      {"path",
       [](Tree &t) {
         node n = t.add();
         for (int i = 0; i < 6; ++i)
           n = t.child(n);
       }},
      {"star",
       [](Tree &t) {
         const node r = t.add();
         for (int i = 0; i < 7; ++i)
           t.child(r);
       }},
      {"complete binary", [](Tree &t) { completeBinary(t, t.add(), 4); }},
      {"caterpillar",
       [](Tree &t) {
         // Each round hangs two 4 by 4 leaves and the next spine node on the current spine node,
         // so five rounds give 1 + 5 × 3 = 16 nodes.
         node spine = t.add();
         for (int i = 0; i < 5; ++i) {
           t.child(spine, 4, 4);
           t.child(spine, 4, 4);
           spine = t.child(spine);
         }
       }},
      {"star of growing widths",
       [](Tree &t) {
         const node r = t.add(60, 5);
         // Child i is 5 + 9i wide and 3 + i tall: widths 5 to 50, heights 3 to 8, under a 60-wide
         // root.
         for (int i = 0; i < 6; ++i)
           t.child(r, 5.f + 9 * i, 3.f + i);
       }},
      {"binary, a tall node per level",
       [](Tree &t) {
         completeBinary(t, t.add(), 3);
         std::vector<node> nodes = nodesOf(t.graph.get());
         // Of the 15 nodes, those at 0, 3, 6, 9 and 12 in node order become 7 wide and 30 + i
         // tall.
         for (size_t i = 0; i < nodes.size(); i += 3)
           t.sizes->setNodeValue(nodes[i], Size(7, 30 + float(i), 1));
       }},
      {"random trees",
       [](Tree &t) {
         std::mt19937 rng(72);
         trees::addRandomTree(t.graph.get(), 60, rng);
       }},
      {"random trees, random sizes",
       [](Tree &t) {
         std::mt19937 rng(7);
         trees::addRandomTree(t.graph.get(), 80, rng);
         scatterSizes(t, 11);
       }},
      {"random trees, zero-width leaves",
       [](Tree &t) {
         std::mt19937 rng(3);
         trees::addRandomTree(t.graph.get(), 40, rng);
         scatterSizes(t, 5);
         // Leaves get zero width and height 2.
         for (node n : nodesOf(t.graph.get()))
           if (t.graph->outDegree(n) == 0)
             t.sizes->setNodeValue(n, Size(0, 2, 1));
       }},
  };
  return cases;
}

/// Every node's children in the order the flat hierarchy placed them, left to right, made the
/// graph's edge order: the order that the undirected hierarchy gives the tree layout.
void takeSweptOrder(Graph *g, const FlatHierarchy &flat) {
  // Positions are kept by place in flat.nodes; index maps a node id back to that place, grown on
  // demand because ids need not be dense.
  std::vector<float> x(flat.nodes.size());
  std::vector<unsigned> index;
  for (unsigned v = 0; v < flat.nodes.size(); ++v) {
    if (flat.nodes[v].id >= index.size())
      index.resize(flat.nodes[v].id + 1);
    index[flat.nodes[v].id] = v;
    x[v] = flat.position(v).getX();
  }
  for (node u : flat.nodes) {
    std::vector<edge> out;
    edge e;
    forEach(e, g->getOutgoingEdges(u)) out.push_back(e);
    // Children are sorted by the x the flat hierarchy gave them; stable_sort keeps the existing
    // order for equal x.
    std::stable_sort(out.begin(), out.end(), [&](edge a, edge b) {
      return x[index[g->getEdgeTarget(a).id]] < x[index[g->getEdgeTarget(b).id]];
    });
    // The sorted list becomes u's edge order, which the tree layout then reads.
    g->reorderEdges(u, out);
  }
}

TEST(FlatHierarchy, TreeDrawingIsTheTidyTreeLayouts) {
  // A second pair with fractional spacings exercises the floating-point steps away from round
  // values.
  const struct { float layerSpacing, nodeSpacing; } spacings[] = {{64, 18}, {7.5f, 0.3f}};
  for (const TreeCase &c : treeCases())
    for (const auto &s : spacings) {
      SCOPED_TRACE(std::string(c.name) + ", spacings " + std::to_string(s.layerSpacing) + " and " +
                   std::to_string(s.nodeSpacing));
      Tree t;
      c.build(t);
      // The clone sub-graph is handed to build and removed again before the tree layout runs on
      // the tree graph.
      Graph *copy = newCloneSubGraph(t.graph.get(), "tmp clone");
      FlatHierarchy flat;
      size_t chains = 0;
      ASSERT_TRUE(flat.build(t.graph.get(), copy, chains));
      // Build reports through chains how many edges span more than one layer.
      ASSERT_EQ(chains, 0u); // every edge of a rooted tree joins two consecutive layers
      std::vector<Size> sizes;
      for (node n : flat.nodes)
        sizes.push_back(t.sizes->getNodeValue(n));
      flat.draw(sizes, Size(1, 1, 1), s.layerSpacing, s.nodeSpacing);
      t.graph->removeSubGraph(copy);

      takeSweptOrder(t.graph.get(), flat);
      LayoutProperty tidy(t.graph.get());
      DataSet parameters;
      parameters.set(layoutParameters::nodeSize.name, t.sizes);
      parameters.set(layoutParameters::layerSpacing.name, s.layerSpacing);
      parameters.set(layoutParameters::nodeSpacing.name, s.nodeSpacing);
      // The tidy layout is set to vertical orientation, matching the flat hierarchy's top-down
      // layers.
      StringCollection vertical(layoutParameters::orientation.defaultText);
      vertical.setCurrent("vertical");
      parameters.set(layoutParameters::orientation.name, vertical);
      std::string message;
      ASSERT_TRUE(t.graph->computeProperty("Hierarchical Tree (R-T Extended)", &tidy, message, nullptr, &parameters))
          << message;

      std::ostringstream differences;
      // Coordinates are compared with != for bit-exact equality; all mismatches go into one
      // string, so a failure lists every differing node at once.
      for (unsigned v = 0; v < flat.nodes.size(); ++v) {
        const Coord a = flat.position(v), b = tidy.getNodeValue(flat.nodes[v]);
        if (a.getX() != b.getX() || a.getY() != b.getY())
          differences << " node " << flat.nodes[v].id << ": (" << a.getX() << ", " << a.getY() << ") against ("
                      << b.getX() << ", " << b.getY() << ")";
      }
      EXPECT_EQ(differences.str(), "");
    }
}

} // namespace
