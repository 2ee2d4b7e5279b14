#include "UndirectedHierarchicalGraph.h"

#include "DepthFirstOrder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <unordered_set>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

#include <ombrix/DataSetKeys.h>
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

/// Large blocks a drawing has freed, kept for its later tables: fresh memory costs a page fault
/// and the kernel's clearing of every page, as much as the work done in it, so the tables of the
/// later steps reuse the memory of the earlier ones. Active for one drawing on one thread
/// (BlockReuse); the blocks go back to the system when it ends.
struct FreedBlocks {
  struct Block {
    void *at;
    size_t bytes;
  };
  std::vector<Block> blocks;
  bool active = false;
  static FreedBlocks &ofThread() {
    static thread_local FreedBlocks freed;
    return freed;
  }
  /// The smallest kept block of at least bytes, or null.
  void *take(size_t bytes) {
    size_t best = blocks.size();
    for (size_t i = 0; i < blocks.size(); ++i)
      if (blocks[i].bytes >= bytes && (best == blocks.size() || blocks[i].bytes < blocks[best].bytes))
        best = i;
    if (best == blocks.size())
      return nullptr;
    void *at = blocks[best].at;
    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(best));
    return at;
  }
  void release() {
    for (const Block &b : blocks)
      std::free(b.at);
    blocks.clear();
  }
};

/// Keeps the large blocks freed during its life for reuse, and frees them at its end.
class BlockReuse {
public:
  BlockReuse() : outer(FreedBlocks::ofThread().active) { FreedBlocks::ofThread().active = true; }
  ~BlockReuse() {
    if (!outer) {
      FreedBlocks::ofThread().release();
      FreedBlocks::ofThread().active = false;
    }
  }
  BlockReuse(const BlockReuse &) = delete;
  BlockReuse &operator=(const BlockReuse &) = delete;

private:
  bool outer;
};

/// Allocator of the tables that grow with the dummies (tens of millions of entries): blocks of
/// several megabytes ask for huge pages where the system offers them, and are reused while a
/// BlockReuse lives. Elements are default-initialised: a table is filled by its step, and
/// clearing it first would touch the memory twice.
template <class T> struct LargeTableAllocator {
  using value_type = T;
  LargeTableAllocator() = default;
  template <class U> LargeTableAllocator(const LargeTableAllocator<U> &) {}
  static constexpr size_t huge = size_t(2) << 20;
  static size_t rounded(size_t bytes) { return (bytes + huge - 1) / huge * huge; }
  T *allocate(size_t count) {
    const size_t bytes = count * sizeof(T);
    if (bytes >= 2 * huge) {
      if (FreedBlocks::ofThread().active)
        if (void *kept = FreedBlocks::ofThread().take(rounded(bytes)))
          return static_cast<T *>(kept);
      void *block = nullptr;
      if (posix_memalign(&block, huge, rounded(bytes)) != 0)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
      madvise(block, rounded(bytes), MADV_HUGEPAGE);
#endif
      return static_cast<T *>(block);
    }
    void *block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr)
      throw std::bad_alloc();
    return static_cast<T *>(block);
  }
  void deallocate(T *block, size_t count) {
    const size_t bytes = count * sizeof(T);
    if (bytes >= 2 * huge && FreedBlocks::ofThread().active) {
      FreedBlocks::ofThread().blocks.push_back({block, rounded(bytes)});
      return;
    }
    std::free(block);
  }
  template <class U> void construct(U *at) noexcept { ::new (static_cast<void *>(at)) U; }
  template <class U, class... Args> void construct(U *at, Args &&...args) {
    ::new (static_cast<void *>(at)) U(std::forward<Args>(args)...);
  }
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
/// on), then the sink. Edges: the graph's (so also the loops and long edges the copy lacks), then
/// the links of the chains to real nodes in creation order (into the chain, out of it), then the
/// edges to the sink. A real node's incidence is the graph's edge order with the added edges after
/// it in creation order, as the graph would hold them.
///
/// A dummy is known by its chain and its layer only: nothing is kept per dummy but what the sweeps
/// need (a position and its two neighbours' offsets, 12 bytes, 16 where a layer is very wide),
/// because fresh memory costs more than the work done in it. Whatever else a step needs of a chain (its depth, its order in
/// the tree, its outline) follows from its ends.
class FlatHierarchy {
public:
  /// Reads the copy (acyclic, with one source) and its graph, and adds dummies and sink; false,
  /// with nothing built, when the dummies would be more than MAX_DUMMIES (chains counts them).
  bool build(const Graph *graph, const Graph *copy, size_t &chains);
  /// The sweeps keep 12 to 16 bytes a dummy: random graphs of 10^4 nodes need 10.6 million dummies,
  /// those of 10^5 about 10^9.
  static constexpr size_t MAX_DUMMIES = size_t(1) << 26;
  /// The swept layer orders, the spanning tree and its tidy drawing.
  void draw(const std::vector<Size> &realSizes, const Size &addedSize, float layerSpacing, float nodeSpacing);
  /// Where the tidy drawing put a real node.
  Coord position(unsigned v) const {
    return placed ? Coord(static_cast<float>(realX[v]), levelY[level[v]], 0) : Coord(0, 0, 0);
  }
  /// Where the tidy drawing put the first and the last dummy of chain c.
  Coord chainStart(unsigned c) const {
    return placed ? Coord(static_cast<float>(firstX[c]), levelY[chains[c].lo], 0) : Coord(0, 0, 0);
  }
  Coord chainEnd(unsigned c) const {
    return placed ? Coord(static_cast<float>(lastX[c]), levelY[chains[c].hi], 0) : Coord(0, 0, 0);
  }

  std::vector<node> nodes;     // the copy's nodes, in its order
  std::vector<unsigned> level; // of every real node
  unsigned layers = 0;         // the hierarchy's layers (the sink's is one more)
  std::vector<edge> longEdges; // the graph edge of every chain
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
  /// A long edge's dummies: one a layer from lo to hi, ids first, first + 1... in that order.
  struct Chain {
    unsigned src, tgt, lo, hi, first;
    unsigned length() const { return hi - lo + 1; }
  };
  unsigned real = 0, count = 0, sink = 0, graphEdges = 0;
  std::vector<Chain> chains;
  std::vector<edge> edges;        // the graph's
  std::vector<unsigned> src, tgt; // of every edge
  std::vector<char> inCopy;
  std::vector<unsigned> incStart, inc; // incidence of real v (the sink at real): inc[incStart[v] .. incStart[v + 1])
  std::vector<unsigned> ownStart, own; // the graph's incidence of the copy's nodes
  std::vector<unsigned> layerStart;    // the places of layer l: layerStart[l] .. layerStart[l + 1]
  std::vector<unsigned> dummiesIn;     // dummies in each layer
  // The depth-first depths (initCross): of real nodes and the sink, and of the chains' sources
  // when they entered the chain; NONE when not reached.
  std::vector<unsigned> depth, chainDepth;
  // The places after the first sort, then the ranks after the sweeps, of real nodes (the sink at
  // real) and of the chains' first and last dummies.
  std::vector<unsigned> realAt, firstAt, lastAt;
  // The tidy drawing: x of the real nodes and of the chains' ends.
  bool placed = false;
  std::vector<double> realX, firstX, lastX;
  std::vector<float> levelY;

  bool isDummy(unsigned v) const { return v >= real && v != sink; }
  /// Where a real node or the sink keeps its incidence.
  unsigned slot(unsigned v) const { return v == sink ? real : v; }
  /// The chain of a link edge, or NONE; into tells whether it enters the chain.
  unsigned chainOf(unsigned e, bool &into) const {
    if (e < graphEdges || e >= graphEdges + 2 * chains.size())
      return NONE;
    into = (e - graphEdges) % 2 == 0;
    return (e - graphEdges) / 2;
  }
  // The steps of build.
  void readGraph(const Graph *graph, const Graph *copy);
  /// Longest-path levels, as makeProperDag and "DagLevel" find them.
  void longestPathLevels();
  /// The chains of dummies, long edge by long edge in the copy's edge order.
  void addChains();
  void addSink();
  void buildIncidence();
  // The steps of draw.
  void depthFirstDepths();
  /// Every layer in node order (buildGrid), then sorted by depth: entries are real nodes (< real),
  /// the sink (real) and chains (real + 1 + c).
  void firstOrder(Table<unsigned> &member);
  /// A dummy's neighbours: their offsets in the layers above and below. A real node (or the sink)
  /// has a = MARK: its slot is the next one in realSlots.
  template <class Offset> struct Link {
    static constexpr Offset MARK = static_cast<Offset>(-1);
    Offset a, b;
  };
  /// The slots of the real nodes and the sink in place order, where each layer's begin; the
  /// neighbours' places of the real nodes (by slot) in their edge order.
  std::vector<unsigned> realSlots, realsFrom, aroundStart, around;
  /// The sweeps over the first order, with offsets of a width that fits every layer; the ranks
  /// after them.
  template <class Offset> void sweepAndRank(Table<unsigned> &member);
  template <class Offset> void linkPlaces(const Table<unsigned> &member, Table<Link<Offset>> &links);
  /// The ranks of the real nodes and the chains' ends in their layers once sorted by position.
  void rankLayers(const Table<double> &at);
  /// The spanning tree and its tidy drawing.
  void drawTree(const std::vector<Size> &realSizes, const Size &addedSize, float layerSpacing, float nodeSpacing);
  /// The copy edges at real v, in v's order, that leave it (out) or enter it; the sink's are gone.
  void copyEdges(unsigned v, bool out, std::vector<unsigned> &edges) const;
};

bool FlatHierarchy::build(const Graph *graph, const Graph *copy, size_t &dummies) {
  readGraph(graph, copy);
  longestPathLevels();
  dummies = 0;
  for (unsigned e = 0; e < graphEdges; ++e)
    if (inCopy[e] && level[tgt[e]] > level[src[e]] + 1)
      dummies += level[tgt[e]] - level[src[e]] - 1;
  if (dummies > MAX_DUMMIES)
    return false;
  addChains();
  addSink();
  buildIncidence();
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

void FlatHierarchy::addChains() {
  // The long edge leaves the copy; only the links of its chain to real nodes are edges here.
  count = real;
  for (unsigned e = 0; e < graphEdges; ++e) {
    if (!inCopy[e] || level[tgt[e]] <= level[src[e]] + 1)
      continue;
    const Chain chain{src[e], tgt[e], level[src[e]] + 1, level[tgt[e]] - 1, count};
    chains.push_back(chain);
    longEdges.push_back(edges[e]);
    count += chain.length();
    src.push_back(chain.src);
    tgt.push_back(chain.first);
    inCopy.push_back(1);
    src.push_back(chain.first + chain.length() - 1);
    tgt.push_back(chain.tgt);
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

void FlatHierarchy::depthFirstDepths() {
  // From the first node without incoming copy edge, as initCross walks from getSource; every
  // dummy has one. A chain is walked at once: its dummies are entered only through it, each one
  // deeper than the one before.
  depth.assign(real + 1, NONE);
  chainDepth.assign(chains.size(), NONE);
  std::vector<char> entered(real + 1, 0);
  for (unsigned e = 0; e < src.size(); ++e)
    if (inCopy[e] && !isDummy(tgt[e]))
      entered[slot(tgt[e])] = 1;
  unsigned start = NONE;
  for (unsigned v = 0; v < real && start == NONE; ++v)
    if (!entered[v])
      start = v;
  if (start == NONE)
    return;
  std::fill(entered.begin(), entered.end(), 0);
  struct Frame {
    unsigned v, at; // slot, next incidence
  };
  std::vector<Frame> stack;
  entered[start] = 1;
  depth[start] = 1;
  stack.push_back({start, incStart[start]});
  while (!stack.empty()) {
    Frame &top = stack.back();
    const unsigned v = top.v == real ? sink : top.v;
    unsigned i = top.at;
    const unsigned end = incStart[top.v + 1];
    while (i < end && !(inCopy[inc[i]] && src[inc[i]] == v))
      ++i;
    if (i == end) {
      stack.pop_back();
      continue;
    }
    top.at = i + 1;
    const unsigned d = depth[top.v];
    bool into = false;
    const unsigned c = chainOf(inc[i], into);
    unsigned w, dw;
    if (c != NONE) {
      chainDepth[c] = d;
      w = slot(chains[c].tgt);
      dw = d + chains[c].length() + 1;
    } else {
      w = slot(tgt[inc[i]]);
      dw = d + 1;
    }
    if (entered[w])
      continue;
    entered[w] = 1;
    depth[w] = dw;
    stack.push_back({w, incStart[w]});
  }
}

void FlatHierarchy::firstOrder(Table<unsigned> &member) {
  // The layers in node order (buildGrid): real nodes, then the chains that cross the layer in
  // creation order, then the sink's layer.
  layers = 0;
  for (unsigned v = 0; v < real; ++v)
    layers = std::max(layers, level[v] + 1);
  dummiesIn.assign(layers + 1, 0);
  std::vector<std::vector<unsigned>> starting(layers);
  for (unsigned c = 0; c < chains.size(); ++c) {
    ++dummiesIn[chains[c].lo];
    --dummiesIn[chains[c].hi + 1];
    starting[chains[c].lo].push_back(c);
  }
  for (unsigned l = 1; l <= layers; ++l)
    dummiesIn[l] += dummiesIn[l - 1];
  layerStart.assign(layers + 2, 0);
  for (unsigned v = 0; v < real; ++v)
    ++layerStart[level[v] + 1];
  for (unsigned l = 0; l < layers; ++l)
    layerStart[l + 1] += layerStart[l] + dummiesIn[l];
  layerStart[layers + 1] = layerStart[layers] + 1;
  std::vector<unsigned> fill(layerStart.begin(), layerStart.end() - 1);
  for (unsigned v = 0; v < real; ++v)
    member[fill[level[v]]++] = v;
  member[fill[layers]] = real;
  std::vector<unsigned> crossing; // the chains crossing layer l, in creation order
  for (unsigned l = 0; l < layers; ++l) {
    crossing.erase(std::remove_if(crossing.begin(), crossing.end(), [&](unsigned c) { return chains[c].hi < l; }),
                   crossing.end());
    if (!starting[l].empty()) {
      const size_t old = crossing.size();
      crossing.insert(crossing.end(), starting[l].begin(), starting[l].end());
      std::inplace_merge(crossing.begin(), crossing.begin() + static_cast<std::ptrdiff_t>(old), crossing.end());
    }
    for (unsigned c : crossing)
      member[fill[l]++] = real + 1 + c;
  }

  // Each layer stably by depth (a node not reached keeps its place as key). Keys are whole
  // numbers: a least-significant-digit radix sort, byte by byte where the keys differ, is stable.
  struct Entry {
    unsigned key, member;
  };
  std::vector<Entry> from, to;
  for (unsigned l = 0; l < layers; ++l) {
    const unsigned begin = layerStart[l], size = layerStart[l + 1] - begin;
    from.resize(size);
    to.resize(size);
    unsigned differ = 0;
    for (unsigned k = 0; k < size; ++k) {
      const unsigned m = member[begin + k];
      unsigned key = k;
      if (m < real) {
        if (depth[m] != NONE)
          key = depth[m];
      } else {
        const unsigned c = m - real - 1;
        if (chainDepth[c] != NONE)
          key = chainDepth[c] + (l - chains[c].lo + 1);
      }
      from[k] = {key, m};
      differ |= key ^ from[0].key;
    }
    for (unsigned shift = 0; shift < 32; shift += 8) {
      if (((differ >> shift) & 0xffu) == 0)
        continue;
      unsigned start[257] = {0};
      for (const Entry &e : from)
        ++start[((e.key >> shift) & 0xffu) + 1];
      for (unsigned d = 1; d <= 256; ++d)
        start[d] += start[d - 1];
      for (const Entry &e : from)
        to[start[(e.key >> shift) & 0xffu]++] = e;
      from.swap(to);
    }
    for (unsigned k = 0; k < size; ++k)
      member[begin + k] = from[k].member;
  }
}

template <class Offset> void FlatHierarchy::linkPlaces(const Table<unsigned> &member, Table<Link<Offset>> &links) {
  // Layer by layer, a dummy's place is linked to its chain's place in the layer above, and back;
  // the chains' ends are linked to their real nodes once all places are known.
  realAt.assign(real + 1, NONE);
  firstAt.assign(chains.size(), NONE);
  lastAt.assign(chains.size(), NONE);
  realSlots.clear();
  realsFrom.assign(layers + 2, 0);
  std::vector<unsigned> above(chains.size(), NONE);
  for (unsigned l = 0; l <= layers; ++l) {
    realsFrom[l] = static_cast<unsigned>(realSlots.size());
    for (unsigned k = layerStart[l]; k < layerStart[l + 1]; ++k) {
      const unsigned m = member[k];
      if (m <= real) {
        realAt[m] = k;
        realSlots.push_back(m);
        links[k] = {Link<Offset>::MARK, 0};
        continue;
      }
      const unsigned c = m - real - 1;
      links[k] = {0, 0};
      if (l == chains[c].lo) {
        firstAt[c] = k;
      } else {
        links[k].a = static_cast<Offset>(above[c] - layerStart[l - 1]);
        links[above[c]].b = static_cast<Offset>(k - layerStart[l]);
      }
      if (l == chains[c].hi)
        lastAt[c] = k;
      above[c] = k;
    }
  }
  realsFrom[layers + 1] = static_cast<unsigned>(realSlots.size());
  for (const Chain &chain : chains) {
    const unsigned c = static_cast<unsigned>(&chain - chains.data());
    links[firstAt[c]].a = static_cast<Offset>(realAt[chain.src] - layerStart[chain.lo - 1]);
    links[lastAt[c]].b = static_cast<Offset>(realAt[chain.tgt] - layerStart[chain.hi + 1]);
  }
  // A real node's neighbours in the graph, in its edge order.
  aroundStart.assign(real + 2, 0);
  around.clear();
  around.reserve(inc.size());
  for (unsigned s = 0; s <= real; ++s) {
    aroundStart[s] = static_cast<unsigned>(around.size());
    const unsigned v = s == real ? sink : s;
    for (unsigned i = incStart[s]; i < incStart[s + 1]; ++i) {
      const unsigned e = inc[i];
      bool into = false;
      const unsigned c = chainOf(e, into);
      if (c != NONE) // the link's other end is the chain's first or last dummy
        around.push_back(into ? firstAt[c] : lastAt[c]);
      else
        around.push_back(realAt[slot(src[e] == v ? tgt[e] : src[e])]);
    }
  }
  aroundStart[real + 1] = static_cast<unsigned>(around.size());
}

template <class Offset> void FlatHierarchy::sweepAndRank(Table<unsigned> &member) {
  // The links take the place of the first order's table, the positions its memory once it is
  // spent (it is twice as large as it needs).
  Table<Link<Offset>> links(count);
  linkPlaces(member, links);
  member = Table<unsigned>();
  Table<double> at(count);
  for (unsigned l = 0; l <= layers; ++l)
    for (unsigned k = layerStart[l]; k < layerStart[l + 1]; ++k)
      at[k] = static_cast<double>(k - layerStart[l]);
  // Each node moves to the mean of itself and its neighbours, layer by layer upwards then
  // downwards, four times. A dummy is never in the first layer nor the sink's.
  auto sweep = [&](unsigned layer) {
    const double *above = at.data() + layerStart[layer > 0 ? layer - 1 : 0];
    const double *below = at.data() + layerStart[layer + 1];
    unsigned next = realsFrom[layer];
    for (unsigned k = layerStart[layer]; k < layerStart[layer + 1]; ++k) {
      const Link<Offset> link = links[k];
      if (link.a != Link<Offset>::MARK) { // a dummy: its edge in, then its edge out
        at[k] = (at[k] + above[link.a] + below[link.b]) / 3.0;
        continue;
      }
      const unsigned s = realSlots[next++];
      double sum = at[k];
      for (unsigned i = aroundStart[s]; i < aroundStart[s + 1]; ++i)
        sum += at[around[i]];
      at[k] = sum / ((aroundStart[s + 1] - aroundStart[s]) + 1.0);
    }
  };
  for (int round = 0; round < 4; ++round) {
    for (unsigned i = layers + 1; i-- > 0;)
      sweep(i);
    for (unsigned i = 0; i <= layers; ++i)
      sweep(i);
  }
  links = Table<Link<Offset>>();
  rankLayers(at);
}

void FlatHierarchy::rankLayers(const Table<double> &at) {
  // The rank of a place in its layer stably sorted by position: the places before it in that
  // order, those of smaller position and those of equal position and smaller place. Only the
  // ranks of real nodes and chain ends are needed (they go to realAt, firstAt and lastAt), a few a
  // layer: counting them costs less than sorting the layer, which is done when many are needed.
  struct Watched {
    unsigned place;
    unsigned *rank;
  };
  std::vector<std::vector<Watched>> watched(layers);
  for (unsigned v = 0; v < real; ++v)
    watched[level[v]].push_back({realAt[v], &realAt[v]});
  for (unsigned c = 0; c < chains.size(); ++c) {
    watched[chains[c].lo].push_back({firstAt[c], &firstAt[c]});
    watched[chains[c].hi].push_back({lastAt[c], &lastAt[c]});
  }
  std::vector<unsigned> order, rank;
  for (unsigned l = 0; l < layers; ++l) {
    if (watched[l].empty())
      continue;
    const unsigned begin = layerStart[l], size = layerStart[l + 1] - begin;
    const double *position = at.data() + begin;
    if (watched[l].size() <= 32) {
      for (const Watched &w : watched[l]) {
        const unsigned p = w.place - begin;
        const double key = position[p];
        unsigned before = 0;
        for (unsigned k = 0; k < p; ++k)
          before += position[k] <= key;
        for (unsigned k = p + 1; k < size; ++k)
          before += position[k] < key;
        *w.rank = before;
      }
      continue;
    }
    order.resize(size);
    for (unsigned k = 0; k < size; ++k)
      order[k] = k;
    std::stable_sort(order.begin(), order.end(), [position](unsigned a, unsigned b) { return position[a] < position[b]; });
    rank.resize(size);
    for (unsigned k = 0; k < size; ++k)
      rank[order[k]] = k;
    for (const Watched &w : watched[l])
      *w.rank = rank[w.place - begin];
  }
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
  // The sweeps (crossReduction), over places: the layer orders do not change during them, so a
  // sweep reads and writes memory in order.
  depthFirstDepths();
  Table<unsigned> member(2 * size_t(count));
  firstOrder(member);
  // Offsets of two bytes where every layer has fewer places: the sweeps read a quarter less.
  unsigned widest = 0;
  for (unsigned l = 0; l <= layers; ++l)
    widest = std::max(widest, layerStart[l + 1] - layerStart[l]);
  if (widest < 0xffffu)
    sweepAndRank<uint16_t>(member);
  else
    sweepAndRank<unsigned>(member);
  drawTree(realSizes, addedSize, layerSpacing, nodeSpacing);
}

void FlatHierarchy::drawTree(const std::vector<Size> &realSizes, const Size &addedSize, float layerSpacing,
                             float nodeSpacing) {
  // The spanning tree (DagLevelSpanningTree): the middle incoming edge in layer order. A dummy
  // keeps its only one.
  auto rankOfSource = [&](unsigned e) {
    bool into = false;
    const unsigned c = chainOf(e, into);
    return c == NONE ? realAt[src[e]] : lastAt[c];
  };
  auto rankOfTarget = [&](unsigned e) {
    bool into = false;
    const unsigned c = chainOf(e, into);
    return c == NONE ? realAt[tgt[e]] : firstAt[c];
  };
  std::vector<unsigned> parentEdge(real, NONE), found;
  for (unsigned v = 0; v < real; ++v) {
    copyEdges(v, false, found);
    if (found.size() >= 2)
      std::stable_sort(found.begin(), found.end(),
                       [&](unsigned a, unsigned b) { return rankOfSource(a) < rankOfSource(b); });
    if (!found.empty())
      parentEdge[v] = found[found.size() / 2];
  }
  unsigned root = NONE;
  for (unsigned v = 0; v < real && root == NONE; ++v)
    if (parentEdge[v] == NONE)
      root = v;
  if (root == NONE)
    return;
  // The children of every real node in the swept order (keepSweptEdgeOrders): real nodes (kid v)
  // and chains (kid real + c); a chain's last dummy has its target as child when the target keeps
  // the chain's link.
  std::vector<unsigned> kidStart(real + 1, 0), kids;
  std::vector<char> chainHasTarget(chains.size(), 0);
  for (unsigned c = 0; c < chains.size(); ++c)
    chainHasTarget[c] = parentEdge[chains[c].tgt] == graphEdges + 2 * c + 1;
  for (unsigned u = 0; u < real; ++u) {
    kidStart[u] = static_cast<unsigned>(kids.size());
    copyEdges(u, true, found);
    if (found.size() >= 2)
      std::stable_sort(found.begin(), found.end(),
                       [&](unsigned a, unsigned b) { return rankOfTarget(a) < rankOfTarget(b); });
    for (unsigned e : found) {
      bool into = false;
      const unsigned c = chainOf(e, into);
      if (c != NONE && into)
        kids.push_back(real + c);
      else if (c == NONE && parentEdge[tgt[e]] == e)
        kids.push_back(tgt[e]);
    }
  }
  kidStart[real] = static_cast<unsigned>(kids.size());
  // The real nodes in depth-first order from the root; the tree has every node once.
  std::vector<unsigned> order, stack{root};
  size_t reached = 0;
  while (!stack.empty()) {
    const unsigned u = stack.back();
    stack.pop_back();
    order.push_back(u);
    ++reached;
    for (unsigned k = kidStart[u + 1]; k-- > kidStart[u];) {
      const unsigned kid = kids[k];
      if (kid < real) {
        stack.push_back(kid);
        continue;
      }
      const unsigned c = kid - real;
      reached += chains[c].length();
      if (chainHasTarget[c])
        stack.push_back(chains[c].tgt);
    }
  }
  if (reached != size_t(count) - 1) // not a tree: the tree layout would refuse it
    return;

  // "Hierarchical Tree (R-T Extended)", vertical, every edge one level long: a node's depth in
  // the tree is its level.
  std::vector<double> levelHeight(layers, 0);
  std::vector<char> seen(layers, 0);
  auto higher = [&](unsigned l, double h) {
    if (!seen[l] || h > levelHeight[l])
      levelHeight[l] = h;
    seen[l] = 1;
  };
  for (unsigned v = 0; v < real; ++v)
    higher(level[v], realSizes[v].getH());
  for (unsigned l = 0; l < layers; ++l)
    if (dummiesIn[l] > 0)
      higher(l, addedSize.getH());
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

  // The tidy tree drawing's outlines, as "Hierarchical Tree (R-T Extended)" keeps them, children
  // before parents. x holds offsets from the parent: of real nodes, and of the chains' first
  // dummies; the dummies below the first are centred on their only child, so their offsets are
  // m - m for the middle m of that child, 0 unless m is not finite: such chains keep them aside.
  TreeOutlines<Table<TreeOutlinePiece>> outlines(nodeSpacing); // in the sweeps' spent memory
  const double dummyWidth = addedSize.getW();
  realX.assign(real, 0);
  firstX.assign(chains.size(), 0);
  lastX.assign(chains.size(), 0);
  std::vector<std::pair<unsigned, std::vector<double>>> unusual; // chain, offsets of its dummies below the first
  std::vector<int> outline(real, -1);
  std::vector<double> offsets;
  auto chainOutline = [&](unsigned c) {
    const Chain &chain = chains[c];
    int merged = -1;
    double p;
    int last;
    if (chainHasTarget[c]) {
      const double x = outlines.addSibling(merged, outline[chain.tgt]);
      outline[chain.tgt] = -1;
      last = outlines.addParent(merged, dummyWidth, p);
      realX[chain.tgt] = x - p;
    } else {
      last = outlines.leaf(dummyWidth);
    }
    offsets.clear();
    bool zero = true;
    // Each dummy above the last: addSibling and addParent of its only child, whose middle m is
    // both the child's x and the parent's.
    for (unsigned k = chain.length() - 1; k > 0; --k) {
      const double m = outlines.middle(last);
      last = outlines.newPiece(m - dummyWidth / 2, m + dummyWidth / 2, 1, last);
      offsets.push_back(m - m);
      zero = zero && offsets.back() == 0 && !std::signbit(offsets.back());
    }
    if (!zero) {
      std::reverse(offsets.begin(), offsets.end());
      unusual.emplace_back(c, offsets);
    }
    return last;
  };
  for (size_t i = order.size(); i-- > 0;) {
    const unsigned u = order[i];
    const double w = realSizes[u].getW();
    const unsigned first = kidStart[u], end = kidStart[u + 1];
    if (first == end) {
      outline[u] = outlines.leaf(w);
      continue;
    }
    int merged = -1;
    for (unsigned k = first; k < end; ++k) {
      const unsigned kid = kids[k];
      if (kid < real) {
        realX[kid] = outlines.addSibling(merged, outline[kid]);
        outline[kid] = -1;
      } else {
        firstX[kid - real] = outlines.addSibling(merged, chainOutline(kid - real));
      }
    }
    double p;
    outline[u] = outlines.addParent(merged, w, p);
    for (unsigned k = first; k < end; ++k)
      (kids[k] < real ? realX[kids[k]] : firstX[kids[k] - real]) -= p;
  }
  // Offsets from the parents, then absolute (a parent comes before its children).
  std::sort(unusual.begin(), unusual.end(),
            [](const std::pair<unsigned, std::vector<double>> &a, const std::pair<unsigned, std::vector<double>> &b) {
              return a.first < b.first;
            });
  realX[root] = 0;
  for (const unsigned u : order)
    for (unsigned k = kidStart[u]; k < kidStart[u + 1]; ++k) {
      const unsigned kid = kids[k];
      if (kid < real) {
        realX[kid] = realX[u] + realX[kid];
        continue;
      }
      const unsigned c = kid - real;
      double x = realX[u] + firstX[c];
      firstX[c] = x;
      auto odd = std::lower_bound(unusual.begin(), unusual.end(), c,
                                  [](const std::pair<unsigned, std::vector<double>> &a, unsigned b) { return a.first < b; });
      if (odd != unusual.end() && odd->first == c) {
        for (double offset : odd->second)
          x = x + offset;
      } else if (chains[c].length() > 1) {
        x = x + 0.0; // as often as there are dummies below the first: once is the same
      }
      lastX[c] = x;
      if (chainHasTarget[c])
        realX[chains[c].tgt] = x + realX[chains[c].tgt];
    }
  placed = true;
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

bool UndirectedHierarchicalGraph::check(std::string &error) {
  if (graph == nullptr)
    return true; // the run has nothing to do
  // The layers number at most n + 2m + 1 (each node, the ghost nodes of the loops, the source), a
  // long edge has one dummy per layer it crosses: the spacings line up no more often than that.
  const double n = graph->nbNodes(), m = graph->nbEdges();
  const double places = n + 2 * m + 2 + m * (n + 2 * m);
  for (const ParameterDescriptor<float> *spacing : {&layoutParameters::layerSpacing, &layoutParameters::nodeSpacing})
    if (!layoutParameters::checkSpacing(spacing->name, parameter(dataSet, *spacing), places, error)) {
      error = "Undirected Hierarchical Graph: " + error;
      return false;
    }
  return true;
}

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
  const std::vector<node> roots = parameter(dataSet, dataSetKeys::roots);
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
  BlockReuse reuse; // outlives the hierarchy's tables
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
  for (unsigned c = 0; c < hierarchy.longEdges.size(); ++c) {
    const edge e = hierarchy.longEdges[c];
    const Coord f = hierarchy.chainStart(c), g = hierarchy.chainEnd(c);
    if (f == g)
      result->setEdgeValue(e, {f});
    else if (wasReversed.count(e) == 1)
      result->setEdgeValue(e, {g, f});
    else
      result->setEdgeValue(e, {f, g});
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
