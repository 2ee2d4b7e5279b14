// "Hierarchical Graph": a layered drawing of any directed graph (K. Sugiyama, S. Tagawa and
// M. Toda, "Methods for visual understanding of hierarchical system structures", 1981), in rows
// from top to bottom or, by default, in columns from left to right.
//
// The work is done on a clone ("tmp clone") of the graph: the clone is made acyclic (back edges
// reversed, loops replaced by two ghost nodes), given one source, and, unless it is already a
// rooted tree, every edge spanning several levels is split into a chain of new nodes; the levels
// ("DagLevel") are ordered by a barycentre heuristic (a depth-first first order, then four
// upward-and-downward sweeps), each node keeps its median incoming edge, and the tree layout
// "Hierarchical Tree (R-T Extended)" places the resulting tree with the children in the order the
// sweeps found. Then: long edges get the bends of their chains, loops run through their ghost
// nodes, reversed edges are turned back, every temporary element and the clone go, every other
// edge gets an exit point below its source's row and an entry point above its target's row, the
// nodes of a row get their lower sides on one line, and a horizontal drawing is turned a quarter
// turn counter-clockwise. The graph ends exactly as it was (nodes, edges, directions, each node's
// edge order, sub-graphs, sizes); only the result changes.
//
// Parameters: "nodeSize" (the graph's "viewSize"), "orientation" ("horizontal"; any other choice
// draws vertically), "layer spacing" (64), "node spacing" (18); an entry of another type reads as
// absent. Time O((n + m) log(n + m)) plus the chains, whose nodes number the levels the long
// edges cross (on sparse graphs with cycles they grow about as n^2: 1.4 million for 10^4 nodes).
// Where they would not fit in memory (LayeringBudget.h: past 2^25 and past 64 per element of the
// graph, far above any graph of 10^4 nodes measured and any real model), the edges are turned
// along a breadth-first order instead of the depth-first reversal, which keeps the chains of such
// graphs short: a sparse graph with cycles of 10^5 nodes takes seconds. A graph whose chains fit
// in neither layering is refused before any work: "Hierarchical Graph: the long edges of this
// graph would need <count> chain nodes, more than fit in memory". So is a spacing that is not a
// finite number, or one too large for the drawing to stay finite once lined up over the places of
// the drawing (its nodes, the ghost nodes of its loops, a source and its chain nodes):
// "Hierarchical Graph: \"layer spacing\" must be a finite number, got nan".
// The progress reporter is asked between the stages and sweeps: a stop or a cancel takes every
// temporary element away again, leaves the result as it was and answers false; otherwise the
// run answers true.
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <ombrix/AcyclicTest.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphTools.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutParameters.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/MutableContainer.h>
#include <ombrix/PropertyAlgorithm.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/SortTargetEdgeIterator.h>
#include <ombrix/StringCollection.h>
#include <ombrix/TreeTest.h>

#include "EdgeTools.h"
#include "LayeringBudget.h"

using namespace obx;

namespace {

/// Edge a before edge b when the metric of a's source is smaller (used in an unstable sort).
struct LessThanEdge {
  DoubleProperty *metric;
  Graph *sg;
  bool operator()(edge a, edge b) const {
    return metric->getNodeValue(sg->getEdgeSource(a)) < metric->getNodeValue(sg->getEdgeSource(b));
  }
};

/// Node a before node b when its metric is smaller (used in stable sorts: equal keys keep their
/// order).
struct LessThanNode2 {
  DoubleProperty *metric;
  bool operator()(node a, node b) const { return metric->getNodeValue(a) < metric->getNodeValue(b); }
};

/// Progress steps: acyclic clone, chains, grid, four sweeps, tree layout.
const int STEPS = 8;

/// Height of row k; a level the table lacks counts with height 0.
double rowHeightAt(const std::vector<float> &rowHeight, long long k) {
  return k >= 0 && k < static_cast<long long>(rowHeight.size()) ? rowHeight[k] : 0.0;
}

} // namespace

class HierarchicalGraph : public LayoutAlgorithm {
public:
  explicit HierarchicalGraph(const PropertyContext &context)
      : LayoutAlgorithm(context), embedding(nullptr), sortKey(nullptr), sizes(nullptr) {
    declare(layoutParameters::nodeSize);
    declare(layoutParameters::hierarchyOrientation);
    declare(layoutParameters::layerSpacing);
    declare(layoutParameters::nodeSpacing);
    addDependency(typeid(DoubleAlgorithm).name(), "DagLevel");
    addDependency(typeid(LayoutAlgorithm).name(), "Hierarchical Tree (R-T Extended)");
  }
  ~HierarchicalGraph() override {}

  /// Refuses a graph whose chains would not fit in memory in either layering.
  bool check(std::string &error) override;
  bool run() override;

private:
  /// Level k: the nodes of level k in their left-to-right order.
  std::vector<std::vector<node>> grid;
  /// Order key of every node; during a run a property of the clone.
  DoubleProperty *embedding;
  /// The key of the level sorts (the same property as embedding).
  DoubleProperty *sortKey;
  SizeProperty *sizes;
  std::string orientationText;

  void buildGrid(Graph *g);
  /// False when the progress reporter asks to stop (the sink is gone again).
  bool crossReduction(Graph *g);
  /// False when the progress reporter asks to stop or cancel.
  bool goOn(int step);
  void initCross(Graph *g, node n, MutableContainer<bool> &visited, int depth);
  void twoLayerCrossReduction(Graph *g, unsigned int level, bool upward);
  void DagLevelSpanningTree(Graph *g, DoubleProperty *key);
  void computeEdgeBends(Graph *clone, LayoutProperty *treeLayout, const std::unordered_map<edge, edge> &splitEdges,
                        const std::vector<edge> &reversed);
  void computeSelfLoops(Graph *clone, LayoutProperty *treeLayout, std::vector<SelfLoops> &loops);
  /// Every level sorted by sortKey (stable), embedding renumbered 0, 1, 2 ... along it.
  void sortLevels();
  /// Width and height of every node's size exchanged: a horizontal drawing is laid out as a
  /// vertical one with turned sizes, and the sizes are turned back at the end.
  void swapSizes(const std::vector<node> &nodes);
  /// Levels and their order: a rooted tree is drawn as it is; any other graph gets chains for its
  /// long edges, its levels ordered by the sweeps, and a spanning tree of median incoming edges.
  /// False when the progress reporter asks to stop (the caller cleans up).
  bool orderLevels(Graph *clone, const std::vector<node> &nodes, std::vector<node> &chainNodes,
                   std::unordered_map<edge, edge> &splitEdges, std::unique_ptr<IntegerProperty> &edgeLength,
                   std::vector<std::pair<node, std::vector<edge>>> &savedOrders);
  /// Puts each node's outgoing edges in the clone in the order the sweeps found, so the tree
  /// layout draws the children in that order; the graph's whole order of each changed node is
  /// saved first, because the order of a node's edges is shared by the whole hierarchy.
  void keepSweptEdgeOrders(Graph *clone, const std::vector<node> &nodes,
                           std::vector<std::pair<node, std::vector<edge>>> &savedOrders);
  /// The level of every node of the graph and the height of every row (the tallest node in it).
  std::vector<float> rowHeights(MutableContainer<int> &level);
  /// Every edge but a loop leaves below its source's row and enters above its target's row, so
  /// edges do not cross the nodes of their end rows.
  void routeEdgeEnds(const MutableContainer<int> &level, const std::vector<float> &rowHeight, float layerSpacing);
  /// The nodes of a row get their lower sides on one line.
  void alignRowBottoms(const std::vector<node> &nodes, const MutableContainer<int> &level,
                       const std::vector<float> &rowHeight);
  /// Sizes back, and the vertical drawing turned a quarter turn counter-clockwise.
  void turnToHorizontal(const std::vector<node> &nodes);
};

void HierarchicalGraph::buildGrid(Graph *g) {
  DoubleProperty levels(g);
  std::string message;
  if (!g->computeProperty("DagLevel", &levels, message)) {
    std::cerr << "[ERROR] : " << message << "void HierarchicalGraph::buildGrid(obx::Graph*)" << std::endl;
    return;
  }
  node n;
  forEach(n, g->getAllNodes()) {
    const size_t k = static_cast<size_t>(levels.getNodeValue(n));
    if (grid.size() < k + 1)
      grid.resize(k + 1);
    embedding->setNodeValue(n, static_cast<double>(grid[k].size()));
    grid[k].push_back(n);
  }
}

void HierarchicalGraph::initCross(Graph *g, node n, MutableContainer<bool> &visited, int depth) {
  // The recursive numbering on an explicit stack: a node takes the depth of its first visit in
  // depth-first order, successors in getOutNeighbours order.
  if (visited.get(n.id))
    return;
  struct Frame {
    std::vector<node> successors;
    size_t next;
    int depth;
  };
  std::vector<Frame> frames;
  auto enter = [&](node m, int d) {
    visited.set(m.id, true);
    embedding->setNodeValue(m, d);
    Frame f{{}, 0, d};
    node k;
    forEach(k, g->getOutNeighbours(m)) f.successors.push_back(k);
    frames.push_back(std::move(f));
  };
  enter(n, depth);
  while (!frames.empty()) {
    Frame &top = frames.back();
    if (top.next == top.successors.size()) {
      frames.pop_back();
      continue;
    }
    const node m = top.successors[top.next++];
    if (!visited.get(m.id))
      enter(m, top.depth + 1);
  }
}

void HierarchicalGraph::sortLevels() {
  for (std::vector<node> &level : grid) {
    std::stable_sort(level.begin(), level.end(), LessThanNode2{sortKey});
    for (size_t i = 0; i < level.size(); ++i)
      embedding->setNodeValue(level[i], static_cast<double>(i));
  }
}

void HierarchicalGraph::twoLayerCrossReduction(Graph *g, unsigned int level, bool) {
  for (node n : grid[level]) {
    if (!g->hasNode(n))
      continue;
    double sum = embedding->getNodeValue(n);
    node m;
    forEach(m, g->getAllNeighbours(n)) sum += embedding->getNodeValue(m);
    embedding->setNodeValue(n, sum / (static_cast<double>(g->inOutDegree(n)) + 1.0));
  }
}

bool HierarchicalGraph::goOn(int step) {
  return pluginProgress == nullptr || pluginProgress->progress(step, STEPS) == OBX_CONTINUE;
}

bool HierarchicalGraph::crossReduction(Graph *g) {
  const node sink = g->addNode();
  embedding->setNodeValue(sink, 0);
  for (node n : nodesOf(g))
    if (g->outDegree(n) == 0)
      g->addEdge(n, sink);
  grid.push_back({sink});

  MutableContainer<bool> visited;
  visited.setAll(false);
  node source;
  if (getSource(g, source))
    initCross(g, source, visited, 1);
  sortLevels();

  // The sweeps read the graph being laid out: it holds the clone's new elements and also the
  // edges the clone no longer has (split long edges, replaced loops).
  const unsigned int levels = static_cast<unsigned int>(grid.size());
  bool going = true;
  for (int iteration = 0; iteration < 4 && going; ++iteration) {
    for (unsigned int i = levels; i-- > 0;)
      twoLayerCrossReduction(graph, i, true);
    for (unsigned int i = 0; i < levels; ++i)
      twoLayerCrossReduction(graph, i, false);
    going = goOn(3 + iteration);
  }
  if (going)
    sortLevels();
  g->delNodeEverywhere(sink);
  return going;
}

void HierarchicalGraph::DagLevelSpanningTree(Graph *g, DoubleProperty *key) {
  for (node n : nodesOf(g)) {
    if (g->inDegree(n) < 2)
      continue;
    std::vector<edge> incoming;
    edge e;
    forEach(e, g->getIncomingEdges(n)) incoming.push_back(e);
    std::sort(incoming.begin(), incoming.end(), LessThanEdge{key, g});
    const size_t median = incoming.size() / 2;
    for (size_t i = 0; i < incoming.size(); ++i)
      if (i != median)
        g->delEdge(incoming[i]);
  }
}

void HierarchicalGraph::computeEdgeBends(Graph *clone, LayoutProperty *treeLayout,
                                         const std::unordered_map<edge, edge> &splitEdges,
                                         const std::vector<edge> &reversed) {
  (void)clone;
  const std::unordered_set<edge> wasReversed(reversed.begin(), reversed.end());
  for (const auto &entry : splitEdges) {
    const edge e = entry.first;
    // A chain node's only outgoing edge is the next chain edge; the chain is read in the graph,
    // which keeps the chain edges that the spanning tree took out of the clone.
    result->setEdgeValue(e, splitEdgeBends(graph, e, entry.second, treeLayout, wasReversed.count(e) == 1));
  }
}

void HierarchicalGraph::computeSelfLoops(Graph *clone, LayoutProperty *treeLayout, std::vector<SelfLoops> &loops) {
  while (!loops.empty()) {
    const SelfLoops record = loops.back();
    loops.pop_back();
    std::vector<Coord> drawing;
    auto append = [&drawing](const std::vector<Coord> &bends) { drawing.insert(drawing.end(), bends.begin(), bends.end()); };
    append(treeLayout->getEdgeValue(record.ghostEdge1));
    drawing.push_back(treeLayout->getNodeValue(record.ghostNode1));
    append(treeLayout->getEdgeValue(record.ghostEdge2));
    drawing.push_back(treeLayout->getNodeValue(record.ghostNode2));
    append(treeLayout->getEdgeValue(record.ghostEdge3));
    result->setEdgeValue(record.oldEdge, drawing);
    clone->delNodeEverywhere(record.ghostNode1);
    clone->delNodeEverywhere(record.ghostNode2);
  }
}

bool HierarchicalGraph::check(std::string &error) {
  // The reversals of the acyclic step, read without changing the graph.
  std::vector<edge> reversals;
  AcyclicTest::acyclicTest(graph, &reversals);
  unsigned long long chains = 0;
  if (!layeringbudget::fitsInMemory(graph, reversals, chains)) {
    error = "Hierarchical Graph: the long edges of this graph would need " + std::to_string(chains) +
            " chain nodes, more than fit in memory";
    return false;
  }
  // Layers and the nodes of a layer are lined up at most once per node of the tree drawn.
  const double places = static_cast<double>(graph->nbNodes()) + 2.0 * graph->nbEdges() + 2.0 + chains;
  return layoutParameters::checkLayerAndNodeSpacing("Hierarchical Graph", dataSet, places, error);
}

bool HierarchicalGraph::run() {
  Graph *clone = newCloneSubGraph(graph, "tmp clone");
  // The graph's own sizes are looked up, made when absent, even when the set names others.
  parameter(nullptr, layoutParameters::nodeSize, graph);
  sizes = parameter(dataSet, layoutParameters::nodeSize, graph);
  orientationText = parameter(dataSet, layoutParameters::hierarchyOrientation).getCurrentString();
  const float layerSpacing = parameter(dataSet, layoutParameters::layerSpacing);
  const float nodeSpacing = parameter(dataSet, layoutParameters::nodeSpacing);
  // A graph whose "viewSize" is of another kind: unit-less sizes of a run of its own.
  std::unique_ptr<SizeProperty> ownSizes;
  if (sizes == nullptr) {
    ownSizes.reset(new SizeProperty(graph));
    sizes = ownSizes.get();
  }
  const bool horizontal = orientationText == "horizontal";
  const std::vector<node> nodes = nodesOf(graph);
  if (horizontal)
    swapSizes(nodes);

  std::vector<edge> reversed;
  std::vector<SelfLoops> loops;
  AcyclicTest::makeAcyclic(clone, reversed, loops);
  layeringbudget::keepChainsWithinMemory(graph, clone, reversed, loops);
  const node source = makeSimpleSource(clone);

  std::vector<node> chainNodes;
  std::unordered_map<edge, edge> splitEdges;
  std::unique_ptr<IntegerProperty> edgeLength;
  // The edge orders that the crossing reduction imposes, to be put back at the end: the order of a
  // node's edges is shared by the whole hierarchy.
  std::vector<std::pair<node, std::vector<edge>>> savedOrders;
  // Every temporary element and the clone go, and the graph's edges get their directions and
  // orders back (loops whose ghost nodes were drawn are gone from `loops` already).
  auto cleanUp = [&]() {
    for (const SelfLoops &record : loops) {
      clone->delNodeEverywhere(record.ghostNode1);
      clone->delNodeEverywhere(record.ghostNode2);
    }
    loops.clear();
    for (edge e : reversed)
      graph->reverseEdge(e);
    clone->delNodeEverywhere(source);
    for (node n : chainNodes)
      clone->delNodeEverywhere(n);
    edgeLength.reset();
    graph->removeSubGraph(clone);
    for (const auto &saved : savedOrders) {
      std::vector<edge> still;
      for (edge e : saved.second)
        if (graph->getRootGraph()->hasEdge(e))
          still.push_back(e);
      graph->getRootGraph()->reorderEdges(saved.first, still);
    }
  };
  auto stopped = [&]() {
    cleanUp();
    if (horizontal)
      swapSizes(nodes);
    grid.clear();
    embedding = sortKey = nullptr;
    return false;
  };
  if (!goOn(0) || !orderLevels(clone, nodes, chainNodes, splitEdges, edgeLength, savedOrders) ||
      !goOn(STEPS - 1))
    return stopped();

  LayoutProperty treeLayout(graph);
  layOutHierarchyTree(clone, sizes, edgeLength.get(), layerSpacing, nodeSpacing, &treeLayout);
  for (node n : nodes)
    result->setNodeValue(n, treeLayout.getNodeValue(n));

  // Chains and loops, then the graph as it was.
  computeEdgeBends(clone, &treeLayout, splitEdges, reversed);
  computeSelfLoops(clone, &treeLayout, loops);
  cleanUp();

  MutableContainer<int> level;
  const std::vector<float> rowHeight = rowHeights(level);
  routeEdgeEnds(level, rowHeight, layerSpacing);
  alignRowBottoms(nodes, level, rowHeight);
  if (horizontal)
    turnToHorizontal(nodes);
  return true;
}

void HierarchicalGraph::swapSizes(const std::vector<node> &nodes) {
  for (node n : nodes) {
    const Size s = sizes->getNodeValue(n);
    sizes->setNodeValue(n, Size(s.getH(), s.getW(), s.getD()));
  }
}

bool HierarchicalGraph::orderLevels(Graph *clone, const std::vector<node> &nodes, std::vector<node> &chainNodes,
                                    std::unordered_map<edge, edge> &splitEdges,
                                    std::unique_ptr<IntegerProperty> &edgeLength,
                                    std::vector<std::pair<node, std::vector<edge>>> &savedOrders) {
  if (TreeTest::isTree(clone)) {
    DoubleProperty order(clone);
    embedding = &order;
    buildGrid(clone);
    embedding = nullptr;
    return true;
  }
  edgeLength.reset(new IntegerProperty(clone));
  makeProperDag(clone, chainNodes, splitEdges, edgeLength.get());
  if (!goOn(1))
    return false;
  DoubleProperty order(clone);
  embedding = &order;
  sortKey = embedding;
  buildGrid(clone);
  if (!goOn(2) || !crossReduction(clone))
    return false;
  keepSweptEdgeOrders(clone, nodes, savedOrders);
  DagLevelSpanningTree(clone, embedding);
  embedding = sortKey = nullptr;
  return true;
}

void HierarchicalGraph::keepSweptEdgeOrders(Graph *clone, const std::vector<node> &nodes,
                                            std::vector<std::pair<node, std::vector<edge>>> &savedOrders) {
  Graph *root = graph->getRootGraph();
  for (node n : nodes) {
    std::vector<edge> before, after;
    edge e;
    forEach(e, clone->getOutgoingEdges(n)) before.push_back(e);
    if (before.size() < 2)
      continue;
    forEach(e, new SortTargetEdgeIterator(clone->getOutgoingEdges(n), clone, embedding)) after.push_back(e);
    if (after != before) {
      std::vector<edge> whole;
      forEach(e, root->getIncidentEdges(n)) whole.push_back(e);
      savedOrders.emplace_back(n, std::move(whole));
      clone->reorderEdges(n, after);
    }
  }
}

std::vector<float> HierarchicalGraph::rowHeights(MutableContainer<int> &level) {
  std::vector<float> rowHeight(grid.size(), 0.0f);
  level.setAll(0);
  for (size_t k = 0; k < grid.size(); ++k)
    for (node n : grid[k])
      if (graph->hasNode(n)) {
        level.set(n.id, static_cast<int>(k));
        rowHeight[k] = std::max(rowHeight[k], sizes->getNodeValue(n).getH());
      }
  return rowHeight;
}

void HierarchicalGraph::routeEdgeEnds(const MutableContainer<int> &level, const std::vector<float> &rowHeight,
                                      float layerSpacing) {
  auto off = [&](long long k) { return 0.5 * rowHeightAt(rowHeight, k) + 0.25 * layerSpacing; };
  edge e;
  forEach(e, graph->getAllEdges()) {
    const node s = graph->getEdgeSource(e), t = graph->getEdgeTarget(e);
    if (s == t)
      continue;
    const long long ls = level.get(s.id), lt = level.get(t.id);
    const float dir = ls > lt ? 1.0f : -1.0f;
    const Coord S = result->getNodeValue(s), T = result->getNodeValue(t);
    const std::vector<Coord> bends = result->getEdgeValue(e);
    std::vector<Coord> routed;
    routed.emplace_back(S.getX(), static_cast<float>(S.getY() + dir * off(ls)), S.getZ());
    if (!bends.empty()) {
      const Coord &b1 = bends.front(), &bk = bends.back();
      routed.emplace_back(b1.getX(), static_cast<float>(b1.getY() - dir * off(ls + 1)), b1.getZ());
      routed.emplace_back(bk.getX(), static_cast<float>(bk.getY() + dir * off(lt - 1)), bk.getZ());
    }
    routed.emplace_back(T.getX(), static_cast<float>(T.getY() - dir * off(lt)), T.getZ());
    result->setEdgeValue(e, routed);
  }
}

void HierarchicalGraph::alignRowBottoms(const std::vector<node> &nodes, const MutableContainer<int> &level,
                                        const std::vector<float> &rowHeight) {
  for (node n : nodes) {
    Coord p = result->getNodeValue(n);
    const float rowH = static_cast<float>(rowHeightAt(rowHeight, level.get(n.id)));
    p.setY(p.getY() - 0.5f * (rowH - sizes->getNodeValue(n).getH()));
    result->setNodeValue(n, p);
  }
}

void HierarchicalGraph::turnToHorizontal(const std::vector<node> &nodes) {
  swapSizes(nodes);
  turnQuarterLeft(result, graph);
}

LAYOUTPLUGINOFGROUP(HierarchicalGraph, "Hierarchical Graph", "Dravon team", "23/05/2000", "Alpha", "1", "0",
                    "Hierarchical")
