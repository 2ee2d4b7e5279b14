#include "UndirectedHierarchicalGraph.h"

#include "DepthFirstOrder.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <unordered_set>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphTools.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutParameters.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PluginProgress.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringCollection.h>
#include <ombrix/TreeOutlines.h>
#include <ombrix/TreeTest.h>

using namespace obx;

namespace {
namespace undirectedHierarchy {
// The hierarchical drawings' sizes, their help naming the type "SizeProxy".
constexpr ParameterDescriptor<SizeProperty> nodeSize = layoutParameters::nodeSize.withHelpType("SizeProxy");
} // namespace undirectedHierarchy

Coord shifted(Coord c, double dy) {
  c.setY(static_cast<float>(static_cast<double>(c.getY()) + dy));
  return c;
}

Coord turned(const Coord &c) { return Coord(-c.getY(), c.getX(), c.getZ()); }

/// Height of a layer; a layer the table lacks counts with height 0.
double layerHeightAt(const std::vector<float> &height, int layer) {
  return layer >= 0 && static_cast<size_t>(layer) < height.size() ? height[layer] : 0.0;
}

/// Allocator of the tables that grow with the dummies (tens of millions of entries): blocks of
/// several megabytes ask for huge pages where the system offers them, because touching the fresh
/// memory page by page otherwise costs as much as the work done in it.
template <class T> struct LargeTableAllocator {
  using value_type = T;
  LargeTableAllocator() = default;
  template <class U> LargeTableAllocator(const LargeTableAllocator<U> &) {}
  T *allocate(size_t count) {
    const size_t bytes = count * sizeof(T);
#ifdef MADV_HUGEPAGE
    constexpr size_t huge = size_t(2) << 20;
    if (bytes >= 2 * huge) {
      void *block = nullptr;
      if (posix_memalign(&block, huge, (bytes + huge - 1) / huge * huge) != 0)
        throw std::bad_alloc();
      madvise(block, (bytes + huge - 1) / huge * huge, MADV_HUGEPAGE);
      return static_cast<T *>(block);
    }
#endif
    void *block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr)
      throw std::bad_alloc();
    return static_cast<T *>(block);
  }
  void deallocate(T *block, size_t) { std::free(block); }
  template <class U> bool operator==(const LargeTableAllocator<U> &) const { return true; }
  template <class U> bool operator!=(const LargeTableAllocator<U> &) const { return false; }
};
template <class T> using Table = std::vector<T, LargeTableAllocator<T>>;

/// The proper hierarchy of the working copy in flat tables, its dummies never made graph nodes: the
/// depth-first orientation gives random graphs about n^2 / 10 dummies, which as graph elements cost
/// far more than the drawing itself (10^4 nodes took over 15 minutes). Every step follows the graph
/// steps it stands for (makeProperDag, "DagLevel", the sweeps over the graph's neighbours, the
/// spanning tree and "Hierarchical Tree (R-T Extended)" with unit edge lengths) in the same orders
/// and with the same floating-point operations, so the drawing is the one those steps give.
///
/// Nodes: the copy's, in its order, then the dummies chain by chain (from the long edge's source
/// on), then the sink. A dummy has one edge in and one out: only its neighbours are kept. Edges:
/// the graph's (so also the loops and long edges the copy lacks), then the links of the chains to
/// real nodes in creation order, then the edges to the sink. A real node's incidence is the graph's
/// edge order with the added edges after it in creation order, as the graph would hold them.
class FlatHierarchy {
public:
  /// Reads the copy (acyclic, with one source) and its graph, and adds dummies and sink; false,
  /// with nothing built, when the dummies would be more than MAX_DUMMIES (chains counts them).
  bool build(const Graph *graph, const Graph *copy, size_t &chains);
  /// About 4 GB of tables: random graphs of 10^4 nodes need 10.6 million, those of 10^5 about 10^9.
  static constexpr size_t MAX_DUMMIES = size_t(1) << 26;
  /// The swept layer orders, the spanning tree and its tidy drawing.
  void draw(const std::vector<Size> &realSizes, const Size &addedSize, float layerSpacing, float nodeSpacing);
  /// Where the tidy drawing put a node (not the sink).
  Coord position(unsigned v) const {
    return placeOf.empty() ? Coord(0, 0, 0) : Coord(static_cast<float>(x[placeOf[v]]), levelY[level[v]], 0);
  }

  std::vector<node> nodes; // the copy's nodes, in its order
  Table<unsigned> level;   // of every node but the sink
  unsigned layers = 0;     // the hierarchy's layers (the sink's is one more)
  struct LongEdge {
    edge e;
    unsigned first, last; // its first and last dummies
  };
  std::vector<LongEdge> longEdges;
  /// The tree layout draws orthogonal edges (layOutHierarchyTree's "ortogonal" is not its key):
  /// two bends on the lower side of the band above the target, for each of the graph's edges kept
  /// in the tree. The loops' ghost edges pass through them.
  struct TreeEdge {
    edge e;
    Coord atSource, atTarget;
  };
  std::vector<TreeEdge> treeEdges;

private:
  static constexpr unsigned NONE = static_cast<unsigned>(-1);
  unsigned real = 0, count = 0, sink = 0, graphEdges = 0;
  std::vector<edge> edges;        // the graph's
  std::vector<unsigned> src, tgt; // of every edge
  std::vector<char> inCopy;
  std::vector<unsigned> incStart, inc; // incidence of real v: inc[incStart[v] .. incStart[v + 1])
  Table<unsigned> pred, succ;          // neighbours of dummy real + k at k
  Table<double> emb;
  std::vector<unsigned> layerStart;
  Table<unsigned> layerNodes; // layer by layer, the sink's last
  Table<unsigned> placeOf;    // place of a node in the tree's depth-first order
  Table<double> x;            // by place
  std::vector<float> levelY;
  std::vector<unsigned> ownStart, own; // the graph's incidence of the copy's nodes
  bool isDummy(unsigned v) const { return v >= real && v != sink; }
  /// Where a real node or the sink keeps its incidence.
  unsigned slot(unsigned v) const { return v == sink ? real : v; }
  // The steps of build.
  void readGraph(const Graph *graph, const Graph *copy);
  /// Longest-path levels, as makeProperDag and "DagLevel" find them.
  void longestPathLevels();
  /// The chains of dummies, long edge by long edge in the copy's edge order.
  void addChains(size_t dummies);
  void addSink();
  void buildIncidence();
  void buildLayers();
  void sortLayers();
  void sweeps();
  void depthFirstDepths();
  /// The copy edges at real v, in v's order, that leave it (out) or enter it; the sink's are gone.
  void copyEdges(unsigned v, bool out, std::vector<unsigned> &edges) const;
};

bool FlatHierarchy::build(const Graph *graph, const Graph *copy, size_t &chains) {
  readGraph(graph, copy);
  longestPathLevels();
  chains = 0;
  for (unsigned e = 0; e < graphEdges; ++e)
    if (inCopy[e] && level[tgt[e]] > level[src[e]] + 1)
      chains += level[tgt[e]] - level[src[e]] - 1;
  if (chains > MAX_DUMMIES)
    return false;
  addChains(chains);
  addSink();
  buildIncidence();
  buildLayers();
  return true;
}

void FlatHierarchy::readGraph(const Graph *graph, const Graph *copy) {
  nodes = nodesOf(copy);
  real = static_cast<unsigned>(nodes.size());
  std::vector<unsigned> nodeIndex;
  for (unsigned v = 0; v < real; ++v) {
    if (nodes[v].id >= nodeIndex.size())
      nodeIndex.resize(nodes[v].id + 1, NONE);
    nodeIndex[nodes[v].id] = v;
  }
  edges = edgesOf(graph);
  graphEdges = static_cast<unsigned>(edges.size());
  std::vector<unsigned> edgeIndex;
  src.resize(graphEdges);
  tgt.resize(graphEdges);
  inCopy.resize(graphEdges);
  for (unsigned e = 0; e < graphEdges; ++e) {
    if (edges[e].id >= edgeIndex.size())
      edgeIndex.resize(edges[e].id + 1, NONE);
    edgeIndex[edges[e].id] = e;
    src[e] = nodeIndex[graph->getEdgeSource(edges[e]).id];
    tgt[e] = nodeIndex[graph->getEdgeTarget(edges[e]).id];
    inCopy[e] = copy->hasEdge(edges[e]);
  }
  ownStart.reserve(real + 1);
  for (unsigned v = 0; v < real; ++v) {
    ownStart.push_back(static_cast<unsigned>(own.size()));
    edge e;
    forEach(e, graph->getIncidentEdges(nodes[v])) own.push_back(edgeIndex[e.id]);
  }
  ownStart.push_back(static_cast<unsigned>(own.size()));
}

void FlatHierarchy::longestPathLevels() {
  std::vector<unsigned> pending(real, 0), queue;
  level.assign(real, 0);
  for (unsigned e = 0; e < graphEdges; ++e)
    if (inCopy[e])
      ++pending[tgt[e]];
  for (unsigned v = 0; v < real; ++v)
    if (pending[v] == 0)
      queue.push_back(v);
  for (size_t head = 0; head < queue.size(); ++head) {
    const unsigned v = queue[head];
    for (unsigned i = ownStart[v]; i < ownStart[v + 1]; ++i) {
      const unsigned e = own[i];
      if (!inCopy[e] || src[e] != v || tgt[e] == v)
        continue;
      level[tgt[e]] = std::max(level[tgt[e]], level[v] + 1);
      if (--pending[tgt[e]] == 0)
        queue.push_back(tgt[e]);
    }
  }
}

void FlatHierarchy::addChains(size_t dummies) {
  // The chains of dummies, long edge by long edge in the copy's edge order; the long edge leaves
  // the copy. Only the links to real nodes are edges here.
  level.resize(real + dummies);
  pred.resize(dummies);
  succ.resize(dummies);
  count = real;
  for (unsigned e = 0; e < graphEdges; ++e) {
    if (!inCopy[e] || level[tgt[e]] <= level[src[e]] + 1)
      continue;
    const unsigned span = level[tgt[e]] - level[src[e]];
    longEdges.push_back({edges[e], count, count + span - 2});
    src.push_back(src[e]);
    tgt.push_back(count);
    inCopy.push_back(1);
    unsigned previous = src[e];
    for (unsigned k = 1; k < span; ++k) {
      level[count] = level[src[e]] + k;
      pred[count - real] = previous;
      succ[count - real] = k + 1 < span ? count + 1 : tgt[e];
      previous = count++;
    }
    src.push_back(previous);
    tgt.push_back(tgt[e]);
    inCopy.push_back(1);
    inCopy[e] = 0;
  }
}

void FlatHierarchy::addSink() {
  // The sink, below every node the copy leaves without an outgoing edge (dummies have one). The
  // sink is such a node itself when they are looked for, so it gets a loop, the last edge.
  std::vector<char> leaves(real, 1);
  for (unsigned e = 0; e < src.size(); ++e)
    if (inCopy[e] && src[e] < real)
      leaves[src[e]] = 0;
  sink = count++;
  for (unsigned v = 0; v < real; ++v)
    if (leaves[v]) {
      src.push_back(v);
      tgt.push_back(sink);
      inCopy.push_back(1);
    }
  src.push_back(sink);
  tgt.push_back(sink);
  inCopy.push_back(1);
}

void FlatHierarchy::buildIncidence() {
  // Incidence of the real nodes and the sink: the graph's, then the added edges in creation order.
  std::vector<unsigned> degree(real + 1, 0);
  for (unsigned v = 0; v < real; ++v)
    degree[v] = ownStart[v + 1] - ownStart[v];
  const unsigned total = static_cast<unsigned>(src.size());
  for (unsigned e = graphEdges; e < total; ++e)
    for (unsigned v : {src[e], tgt[e]})
      if (!isDummy(v))
        ++degree[slot(v)];
  incStart.assign(real + 2, 0);
  for (unsigned v = 0; v <= real; ++v)
    incStart[v + 1] = incStart[v] + degree[v];
  inc.resize(incStart[real + 1]);
  std::vector<unsigned> at(incStart.begin(), incStart.end() - 1);
  for (unsigned v = 0; v < real; ++v)
    for (unsigned i = ownStart[v]; i < ownStart[v + 1]; ++i)
      inc[at[v]++] = own[i];
  for (unsigned e = graphEdges; e < total; ++e)
    for (unsigned v : {src[e], tgt[e]})
      if (!isDummy(v))
        inc[at[slot(v)]++] = e;
}

void FlatHierarchy::buildLayers() {
  // The layers, each in node order (buildGrid), the sink's last.
  layers = 0;
  for (unsigned v = 0; v < sink; ++v)
    layers = std::max(layers, level[v] + 1);
  layerStart.assign(layers + 2, 0);
  for (unsigned v = 0; v < sink; ++v)
    ++layerStart[level[v] + 1];
  for (unsigned l = 0; l < layers; ++l)
    layerStart[l + 1] += layerStart[l];
  layerStart[layers + 1] = layerStart[layers] + 1;
  layerNodes.resize(count);
  emb.resize(count);
  std::vector<unsigned> fill(layerStart.begin(), layerStart.end() - 2);
  for (unsigned v = 0; v < sink; ++v) {
    emb[v] = static_cast<double>(fill[level[v]] - layerStart[level[v]]);
    layerNodes[fill[level[v]]++] = v;
  }
  layerNodes[layerStart[layers]] = sink;
}

void FlatHierarchy::depthFirstDepths() {
  // From the first node without incoming copy edge, as initCross walks from getSource; every
  // dummy has one.
  Table<char> entered(count, 0);
  for (unsigned e = 0; e < src.size(); ++e)
    if (inCopy[e])
      entered[tgt[e]] = 1;
  unsigned start = NONE;
  for (unsigned v = 0; v < real && start == NONE; ++v)
    if (!entered[v])
      start = v;
  if (start == NONE)
    return;
  std::fill(entered.begin(), entered.end(), 0);
  struct Frame {
    unsigned v, at;
    double depth;
  };
  Table<Frame> stack;
  entered[start] = 1;
  emb[start] = 1;
  stack.push_back({start, incStart[start], 1});
  while (!stack.empty()) {
    Frame &top = stack.back();
    const unsigned v = top.v;
    unsigned w;
    if (isDummy(v)) {
      if (top.at == 1) {
        stack.pop_back();
        continue;
      }
      top.at = 1;
      w = succ[v - real];
    } else {
      unsigned i = top.at;
      const unsigned end = incStart[slot(v) + 1];
      while (i < end && !(inCopy[inc[i]] && src[inc[i]] == v))
        ++i;
      if (i == end) {
        stack.pop_back();
        continue;
      }
      top.at = i + 1;
      w = tgt[inc[i]];
    }
    if (entered[w])
      continue;
    entered[w] = 1;
    emb[w] = top.depth + 1;
    stack.push_back({w, isDummy(w) ? 0 : incStart[slot(w)], top.depth + 1});
  }
}

void FlatHierarchy::sortLayers() {
  // Each layer stably by position, the positions beside the nodes so that the sort reads memory
  // in order; then positions 0, 1, 2...
  Table<std::pair<double, unsigned>> keyed;
  for (unsigned l = 0; l <= layers; ++l) {
    keyed.clear();
    for (unsigned k = layerStart[l]; k < layerStart[l + 1]; ++k)
      keyed.emplace_back(emb[layerNodes[k]], layerNodes[k]);
    std::stable_sort(
        keyed.begin(), keyed.end(),
        [](const std::pair<double, unsigned> &a, const std::pair<double, unsigned> &b) { return a.first < b.first; });
    for (size_t k = 0; k < keyed.size(); ++k) {
      layerNodes[layerStart[l] + k] = keyed[k].second;
      emb[keyed[k].second] = static_cast<double>(k);
    }
  }
}

void FlatHierarchy::sweeps() {
  // The layer orders do not change during the sweeps: positions and neighbours are laid out by
  // slot (place in the layers), so that a sweep reads and writes memory in order.
  Table<unsigned> slotOf(count);
  for (unsigned k = 0; k < count; ++k)
    slotOf[layerNodes[k]] = k;
  Table<double> at(count);
  Table<unsigned> aroundStart(count + 1), around;
  for (unsigned k = 0; k < count; ++k) {
    const unsigned v = layerNodes[k];
    at[k] = emb[v];
    aroundStart[k] = static_cast<unsigned>(around.size());
    // A node's neighbours in the graph in its edge order (a dummy's edge in comes first).
    if (isDummy(v)) {
      around.push_back(slotOf[pred[v - real]]);
      around.push_back(slotOf[succ[v - real]]);
      continue;
    }
    for (unsigned i = incStart[slot(v)]; i < incStart[slot(v) + 1]; ++i) {
      const unsigned e = inc[i];
      around.push_back(slotOf[src[e] == v ? tgt[e] : src[e]]);
    }
  }
  aroundStart[count] = static_cast<unsigned>(around.size());
  slotOf = Table<unsigned>();
  // Each node moves to the mean of itself and its neighbours, layer by layer upwards then
  // downwards, four times.
  auto sweep = [&](unsigned layer) {
    for (unsigned k = layerStart[layer]; k < layerStart[layer + 1]; ++k) {
      double sum = at[k];
      for (unsigned i = aroundStart[k]; i < aroundStart[k + 1]; ++i)
        sum += at[around[i]];
      at[k] = sum / ((aroundStart[k + 1] - aroundStart[k]) + 1.0);
    }
  };
  for (int round = 0; round < 4; ++round) {
    for (unsigned i = layers + 1; i-- > 0;)
      sweep(i);
    for (unsigned i = 0; i <= layers; ++i)
      sweep(i);
  }
  for (unsigned k = 0; k < count; ++k)
    emb[layerNodes[k]] = at[k];
}

void FlatHierarchy::copyEdges(unsigned v, bool out, std::vector<unsigned> &found) const {
  found.clear();
  for (unsigned i = incStart[v]; i < incStart[v + 1]; ++i) {
    const unsigned e = inc[i];
    if (inCopy[e] && (out ? src[e] : tgt[e]) == v && tgt[e] != sink)
      found.push_back(e);
  }
}

void FlatHierarchy::draw(const std::vector<Size> &realSizes, const Size &addedSize, float layerSpacing,
                         float nodeSpacing) {
  // The sweeps (crossReduction).
  emb[sink] = 0;
  depthFirstDepths();
  sortLayers();
  sweeps();
  sortLayers();
  layerNodes = Table<unsigned>();

  // The spanning tree (DagLevelSpanningTree): the middle incoming edge in layer order. A dummy
  // keeps its only one.
  std::vector<unsigned> parentEdge(real, NONE), around;
  for (unsigned v = 0; v < real; ++v) {
    copyEdges(v, false, around);
    if (around.size() >= 2)
      std::stable_sort(around.begin(), around.end(),
                       [this](unsigned a, unsigned b) { return emb[src[a]] < emb[src[b]]; });
    if (!around.empty())
      parentEdge[v] = around[around.size() / 2];
  }
  // The tree from its root, children in the swept order (keepSweptEdgeOrders). Places follow a
  // depth-first walk, so that a chain of dummies takes consecutive places and the outlines below
  // walk memory in order; the drawing does not depend on the order subtrees are placed in.
  unsigned root = NONE;
  for (unsigned v = 0; v < real && root == NONE; ++v)
    if (parentEdge[v] == NONE)
      root = v;
  if (root == NONE)
    return;
  const unsigned n = count - 1; // the sink is gone
  Table<unsigned> kidStart(n + 1, 0), kids;
  kids.reserve(n);
  for (unsigned u = 0; u < n; ++u) {
    kidStart[u] = static_cast<unsigned>(kids.size());
    if (isDummy(u)) {
      const unsigned t = succ[u - real];
      if (isDummy(t) || src[parentEdge[t]] == u)
        kids.push_back(t);
      continue;
    }
    copyEdges(u, true, around);
    if (around.size() >= 2)
      std::stable_sort(around.begin(), around.end(),
                       [this](unsigned a, unsigned b) { return emb[tgt[a]] < emb[tgt[b]]; });
    for (unsigned e : around)
      if (isDummy(tgt[e]) || parentEdge[tgt[e]] == e)
        kids.push_back(tgt[e]);
  }
  kidStart[n] = static_cast<unsigned>(kids.size());
  emb = Table<double>();
  Table<unsigned> order, parentOf;
  order.reserve(n);
  parentOf.reserve(n);
  placeOf.assign(n, NONE);
  {
    Table<std::pair<unsigned, unsigned>> stack{{root, 0}}; // node, parent's place
    while (!stack.empty()) {
      const auto [u, parent] = stack.back();
      stack.pop_back();
      const unsigned place = static_cast<unsigned>(order.size());
      placeOf[u] = place;
      order.push_back(u);
      parentOf.push_back(parent);
      for (unsigned k = kidStart[u + 1]; k-- > kidStart[u];)
        stack.emplace_back(kids[k], place);
    }
  }
  if (order.size() != n) { // not a tree: the tree layout would refuse it
    placeOf.clear();
    return;
  }
  Table<unsigned> childBegin, childList; // children of place i, by place
  childBegin.reserve(n + 1);
  childList.reserve(n);
  for (unsigned i = 0; i < n; ++i) {
    childBegin.push_back(static_cast<unsigned>(childList.size()));
    for (unsigned k = kidStart[order[i]]; k < kidStart[order[i] + 1]; ++k)
      childList.push_back(placeOf[kids[k]]);
  }
  childBegin.push_back(static_cast<unsigned>(childList.size()));
  kidStart = Table<unsigned>();
  kids = Table<unsigned>();

  // "Hierarchical Tree (R-T Extended)", vertical, every edge one level long: a node's depth in
  // the tree is its level.
  auto sizeOf = [&](unsigned v) -> const Size & { return v < real ? realSizes[v] : addedSize; };
  std::vector<double> levelHeight(layers, 0);
  std::vector<char> seen(layers, 0);
  for (unsigned v = 0; v < n; ++v) {
    const double h = sizeOf(v).getH();
    if (!seen[level[v]] || h > levelHeight[level[v]])
      levelHeight[level[v]] = h;
    seen[level[v]] = 1;
  }
  levelY.assign(layers, 0.f);
  std::vector<float> bandAbove(layers, 0.f);
  double top = 0;
  for (unsigned l = 0; l < layers; ++l) {
    if (l > 0) {
      bandAbove[l] = static_cast<float>(top + levelHeight[l - 1]);
      top = top + levelHeight[l - 1] + static_cast<double>(layerSpacing);
    }
    levelY[l] = static_cast<float>(-(top + levelHeight[l] / 2));
  }
  // The tidy tree drawing's outlines, as "Hierarchical Tree (R-T Extended)" keeps them.
  TreeOutlines<Table<TreeOutlinePiece>> outlines(nodeSpacing);
  x.assign(n, 0);
  {
    Table<int> outline(n, -1);
    for (size_t i = n; i-- > 0;) {
      const double w = sizeOf(order[i]).getW();
      const unsigned first = childBegin[i], end = childBegin[i + 1];
      if (first == end) {
        outline[i] = outlines.leaf(w);
        continue;
      }
      int merged = -1;
      for (unsigned k = first; k < end; ++k) {
        const unsigned child = childList[k];
        x[child] = outlines.addSibling(merged, outline[child]);
        outline[child] = -1;
      }
      double p;
      outline[i] = outlines.addParent(merged, w, p);
      for (unsigned k = first; k < end; ++k)
        x[childList[k]] -= p;
    }
  }
  // Offsets from the parents, then absolute (a parent comes before its children).
  x[0] = 0;
  for (size_t i = 1; i < n; ++i)
    x[i] = x[parentOf[i]] + x[i];
  for (unsigned v = 0; v < real; ++v) {
    const unsigned e = parentEdge[v];
    if (e < graphEdges) {
      const float y = -bandAbove[level[v]];
      treeEdges.push_back({edges[e], Coord(position(src[e]).getX(), y, 0.f), Coord(position(v).getX(), y, 0.f)});
    }
  }
}

} // namespace

UndirectedHierarchicalGraph::UndirectedHierarchicalGraph(const PropertyContext &context) : LayoutAlgorithm(context) {
  declare(undirectedHierarchy::nodeSize);
  declare(layoutParameters::hierarchyOrientation);
  declare(layoutParameters::layerSpacing);
  declare(layoutParameters::nodeSpacing);
}

UndirectedHierarchicalGraph::~UndirectedHierarchicalGraph() {}

bool UndirectedHierarchicalGraph::run() {
  if (graph == nullptr || result == nullptr)
    return true;
  grid.clear();
  const std::vector<edge> turnedToOrder = turnEdgesToDepthFirstOrder();
  for (edge e : edgesOf(graph))
    result->setEdgeValue(e, std::vector<Coord>());

  // The working copy and the settings.
  Graph *copy = newCloneSubGraph(graph, "tmp clone");
  std::unique_ptr<SizeProperty> ownSizes;
  nodeSize = parameter(dataSet, undirectedHierarchy::nodeSize, graph);
  if (nodeSize == nullptr) { // "viewSize" is of another kind: every node counts with the default size
    ownSizes = std::make_unique<SizeProperty>(graph);
    nodeSize = ownSizes.get();
  }
  orientation = parameter(dataSet, layoutParameters::hierarchyOrientation).getCurrentString();
  const float layerSpacing = parameter(dataSet, layoutParameters::layerSpacing);
  const float nodeSpacing = parameter(dataSet, layoutParameters::nodeSpacing);
  const bool horizontal = orientation == "horizontal";
  const std::vector<node> nodes = nodesOf(graph);
  if (horizontal)
    swapSizes(nodes);

  // Acyclic, one source; a rooted tree is drawn as it is, any other copy through its proper
  // hierarchy.
  std::vector<edge> reversed;
  std::vector<SelfLoops> loops;
  AcyclicTest::makeAcyclic(copy, reversed, loops);
  const node source = makeSimpleSource(copy);
  LayoutProperty layout(graph);
  if (TreeTest::isTree(copy)) {
    DoubleProperty order(copy);
    embedding = &order;
    buildGrid(copy);
    embedding = nullptr;
    layOutHierarchyTree(copy, nodeSize, nullptr, layerSpacing, nodeSpacing, &layout);
  } else if (!drawProperHierarchy(copy, &layout, reversed, layerSpacing, nodeSpacing)) {
    // Refused before any drawing: the graph is put back as it came.
    computeSelfLoops(copy, &layout, loops);
    for (edge e : reversed)
      graph->reverseEdge(e);
    graph->delNodeEverywhere(source);
    graph->removeSubGraph(copy);
    if (horizontal)
      swapSizes(nodes);
    turnEdgesBack(turnedToOrder);
    grid.clear();
    nodeSize = nullptr;
    if (pluginProgress != nullptr)
      pluginProgress->setError(refusal);
    std::cerr << refusal << std::endl;
    return false;
  }
  for (node n : nodesOf(graph))
    result->setNodeValue(n, layout.getNodeValue(n));

  // Loops, then the copy and what it added are gone.
  computeSelfLoops(copy, &layout, loops);
  for (edge e : reversed)
    graph->reverseEdge(e);
  graph->delNodeEverywhere(source);
  graph->removeSubGraph(copy);

  MutableContainer<int> layerOf;
  const std::vector<float> height = layerHeights(layerOf);
  addEdgeStubs(layerOf, height, layerSpacing);
  alignLayers(nodes, layerOf, height);
  if (horizontal)
    turnToHorizontal(nodes);
  turnEdgesBack(turnedToOrder);
  grid.clear();
  nodeSize = nullptr;
  return true;
}

std::vector<edge> UndirectedHierarchicalGraph::turnEdgesToDepthFirstOrder() {
  std::vector<node> roots;
  if (dataSet != nullptr)
    dataSet->get("roots", roots);
  std::vector<node> order;
  buildDfsOrdering(graph, order, roots);
  MutableContainer<int> position;
  position.setAll(0);
  for (size_t i = 0; i < order.size(); ++i)
    position.set(order[i].id, static_cast<int>(i));
  std::vector<edge> turnedToOrder;
  for (edge e : edgesOf(graph))
    if (position.get(graph->getEdgeSource(e).id) > position.get(graph->getEdgeTarget(e).id)) {
      graph->reverseEdge(e);
      turnedToOrder.push_back(e);
    }
  return turnedToOrder;
}

void UndirectedHierarchicalGraph::swapSizes(const std::vector<node> &nodes) {
  for (node n : nodes) {
    const Size s = nodeSize->getNodeValue(n);
    nodeSize->setNodeValue(n, Size(s.getH(), s.getW(), s.getD()));
  }
}

std::vector<float> UndirectedHierarchicalGraph::layerHeights(MutableContainer<int> &layerOf) {
  std::vector<float> height(grid.size(), 0.f);
  layerOf.setAll(0);
  for (size_t i = 0; i < grid.size(); ++i)
    for (node n : grid[i])
      if (graph->hasNode(n)) {
        layerOf.set(n.id, static_cast<int>(i));
        height[i] = std::max(height[i], nodeSize->getNodeValue(n).getH());
      }
  return height;
}

void UndirectedHierarchicalGraph::addEdgeStubs(const MutableContainer<int> &layerOf, const std::vector<float> &height,
                                               float layerSpacing) {
  auto bandHalf = [&](int layer) { return layerHeightAt(height, layer) * 0.5 + layerSpacing * 0.25; };
  for (edge e : edgesOf(graph)) {
    const node s = graph->getEdgeSource(e), t = graph->getEdgeTarget(e);
    if (s == t)
      continue;
    const int ls = layerOf.get(s.id), lt = layerOf.get(t.id);
    const double d = ls <= lt ? -1 : 1;
    const Coord p = shifted(result->getNodeValue(s), d * bandHalf(ls));
    const Coord q = shifted(result->getNodeValue(t), -d * bandHalf(lt));
    std::vector<Coord> bends = result->getEdgeValue(e);
    if (bends.empty()) {
      result->setEdgeValue(e, {p, q});
    } else {
      const bool down = ls <= lt;
      const Coord b = shifted(bends.front(), -d * bandHalf(down ? ls + 1 : ls - 1));
      const Coord c = shifted(bends.back(), d * bandHalf(down ? lt - 1 : lt + 1));
      result->setEdgeValue(e, {p, b, c, q});
    }
  }
}

void UndirectedHierarchicalGraph::alignLayers(const std::vector<node> &nodes, const MutableContainer<int> &layerOf,
                                              const std::vector<float> &height) {
  for (node n : nodes) {
    const double lift = (layerHeightAt(height, layerOf.get(n.id)) - nodeSize->getNodeValue(n).getH()) * 0.5;
    result->setNodeValue(n, shifted(result->getNodeValue(n), -lift));
  }
}

void UndirectedHierarchicalGraph::turnToHorizontal(const std::vector<node> &nodes) {
  swapSizes(nodes);
  for (node n : nodes)
    result->setNodeValue(n, turned(result->getNodeValue(n)));
  for (edge e : edgesOf(graph)) {
    std::vector<Coord> bends = result->getEdgeValue(e);
    for (Coord &c : bends)
      c = turned(c);
    result->setEdgeValue(e, bends);
  }
}

void UndirectedHierarchicalGraph::turnEdgesBack(const std::vector<edge> &turnedToOrder) {
  for (edge e : turnedToOrder) {
    graph->reverseEdge(e);
    std::vector<Coord> bends = result->getEdgeValue(e);
    std::reverse(bends.begin(), bends.end());
    result->setEdgeValue(e, bends);
  }
}

void UndirectedHierarchicalGraph::buildGrid(Graph *copy) {
  DoubleProperty levels(copy);
  std::string error;
  if (!copy->computeProperty("DagLevel", &levels, error)) {
    std::cerr << "[ERROR] : " << error << "void UndirectedHierarchicalGraph::buildGrid(obx::Graph*)" << std::endl;
    return;
  }
  node n;
  forEach(n, copy->getAllNodes()) {
    const double level = levels.getNodeValue(n);
    const size_t i = level > 0 ? static_cast<size_t>(level) : 0;
    if (grid.size() <= i)
      grid.resize(i + 1);
    embedding->setNodeValue(n, static_cast<double>(grid[i].size()));
    grid[i].push_back(n);
  }
}

bool UndirectedHierarchicalGraph::drawProperHierarchy(Graph *copy, LayoutProperty *layout,
                                                      const std::vector<edge> &reversed, float layerSpacing,
                                                      float nodeSpacing) {
  FlatHierarchy hierarchy;
  size_t chains = 0;
  if (!hierarchy.build(graph, copy, chains)) {
    refusal = "Undirected Hierarchical Graph: the long edges of this graph would need " + std::to_string(chains) +
              " chain nodes, more than fit in memory";
    return false;
  }
  std::vector<Size> sizes;
  sizes.reserve(hierarchy.nodes.size());
  for (node n : hierarchy.nodes)
    sizes.push_back(nodeSize->getNodeValue(n));
  // A dummy is a new node like the source: it has the property's value for new nodes.
  const node source = hierarchy.nodes.back();
  hierarchy.draw(sizes, nodeSize->getNodeValue(source), layerSpacing, nodeSpacing);
  for (size_t v = 0; v < hierarchy.nodes.size(); ++v)
    layout->setNodeValue(hierarchy.nodes[v], hierarchy.position(static_cast<unsigned>(v)));
  for (const FlatHierarchy::TreeEdge &e : hierarchy.treeEdges)
    layout->setEdgeValue(e.e, {e.atSource, e.atTarget});
  // Long edges pass through their first and last dummies.
  const std::unordered_set<edge> wasReversed(reversed.begin(), reversed.end());
  for (const FlatHierarchy::LongEdge &e : hierarchy.longEdges) {
    const Coord f = hierarchy.position(e.first), g = hierarchy.position(e.last);
    if (f == g)
      result->setEdgeValue(e.e, {f});
    else if (wasReversed.count(e.e) == 1)
      result->setEdgeValue(e.e, {g, f});
    else
      result->setEdgeValue(e.e, {f, g});
  }
  // The layers of the graph's nodes, the sink's last (layerHeights reads them).
  grid.assign(hierarchy.layers + 1, {});
  for (size_t v = 0; v < hierarchy.nodes.size(); ++v)
    grid[hierarchy.level[v]].push_back(hierarchy.nodes[v]);
  return true;
}

void UndirectedHierarchicalGraph::computeSelfLoops(Graph *, LayoutProperty *layout, const std::vector<SelfLoops> &loops) {
  for (auto it = loops.rbegin(); it != loops.rend(); ++it) {
    std::vector<Coord> bends;
    auto append = [&](edge e) {
      for (const Coord &c : layout->getEdgeValue(e))
        bends.push_back(c);
    };
    append(it->ghostEdge1);
    bends.push_back(layout->getNodeValue(it->ghostNode1));
    append(it->ghostEdge2);
    bends.push_back(layout->getNodeValue(it->ghostNode2));
    append(it->ghostEdge3);
    result->setEdgeValue(it->oldEdge, bends);
    graph->delNodeEverywhere(it->ghostNode1);
    graph->delNodeEverywhere(it->ghostNode2);
  }
}

LAYOUTPLUGIN(UndirectedHierarchicalGraph, "Undirected Hierarchical Graph", "Dravon team", "23/05/2000", "Alpha", "1",
             "0")
