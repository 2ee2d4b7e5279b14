// "Unfolding2": the planar drawing of the quotient graph.
//
// planarize drops nodes of greatest degree from the clone "planar" until it is planar, then puts
// back every edge of the quotient graph that keeps it planar (the dropped nodes are recorded in
// the sub-graph "rest"). run2 draws each connected component of the planar clone: one node at the
// origin, two or three in a row, four or more with the mixed-model drawing (MixedModelDrawing) on
// the constrained canonical ordering (ConstraintOrdering), the edges left out of the planar
// clone routed through channels below and beside the drawing. Components are packed by
// "Connected Componnent Packing"; the drawing is made with widths and heights swapped and turned
// a quarter turn at the end, so that the parts run from right to left.
//
// Cost: planarize tests the whole clone a logarithmic number of times to find how many nodes go,
// then, for each left-out edge whose ends lie in one component of the planar clone, each block
// that it would merge (found on the block-cut forest, kept up to date as edges come back), after
// the edges around it when those blocks are large (linear in the blocks each); helper threads
// test edges ahead when the machine has idle cores. The drawing is dominated by the ordering.
#include "Unfolding.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <numeric>
#include <set>
#include <sched.h>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <ombrix/BiconnectedTest.h>
#include <ombrix/ComponentSubGraphs.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphTools.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutParameters.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/PlanarConMap.h>
#include <ombrix/PlanarityTest.h>
#include <ombrix/PluginProgress.h>
#include <ombrix/SizeProperty.h>

#include "ConstraintOrdering.h"

using namespace obx;

namespace {

/// The graph of the planar clone as plain adjacency lists with its blocks (biconnected
/// components), to decide whether an edge keeps it planar without testing the whole clone. The
/// clone is planar exactly when each of its blocks is, and a new edge changes only the block that
/// it closes, so the answer is exact:
/// - a loop, a second edge between two joined nodes, or an edge between two components (a
///   block of its own) keeps it planar, with no test;
/// - else the new edge merges the blocks on the path between its ends in the block-cut forest
///   (kept up to date as edges come: a bridge hangs the smaller tree under the larger one, an
///   accepted edge merges the blocks of its path, union-find over blocks), and only those
///   blocks with the new edge are tested, each alone (pathPlanar);
/// - when they are large, the edges of theirs around the new edge, reached breadth-first from
///   both its ends up to `neighbourhoodEdges` and then 15 times as many, are tested first: a
///   subgraph that is not planar settles the answer (most refusals end here, next to a hub); a
///   neighbourhood in which the two ends are not joined cannot refuse and is not tested.
/// putBack decides a whole list of edges in order; helper threads (Lookahead) may test later
/// edges on copies of the clone meanwhile. A refusal found on an older clone is final (the clone
/// only grows, and a graph holding a non-planar one is not planar), an acceptance only if no
/// edge came since. So the answers are those of one edge after the other, whatever the threads.
/// Cost: the path and the test are linear in the size of the merged blocks, bridges and merges
/// O(n log n) over the whole put-back.
class PlanarBlocks {
public:
  PlanarBlocks(size_t neighbourhoodEdges, int helpers) : neighbourhoodEdges(neighbourhoodEdges), helpers(helpers) {}
  const size_t neighbourhoodEdges;
  /// Threads testing ahead of putBack; -1: as the machine allows (helperThreads).
  const int helpers;

  void addNode(node n) {
    if (index.count(n.id))
      return;
    const unsigned v = static_cast<unsigned>(adjacency.size());
    index[n.id] = v;
    component.push_back(v);
    componentSize.push_back(1);
    parentBlock.push_back(NONE);
    adjacency.emplace_back();
  }
  void addEdge(node s, node t) { addLocalEdge(index.at(s.id), index.at(t.id)); }

  /// Whether each edge s-t of the list, in turn, keeps the clone planar (then it is added). The
  /// ends must have been added as nodes.
  std::vector<char> putBack(const std::vector<std::pair<node, node>> &list) {
    const size_t count = list.size();
    std::vector<std::pair<unsigned, unsigned>> local(count);
    for (size_t i = 0; i < count; ++i)
      local[i] = {index.at(list[i].first.id), index.at(list[i].second.id)};
    std::vector<char> kept(count, 0);
    Lookahead ahead(*this, local, helperThreads(count, helpers));
    scratch0.fit(adjacency.size(), blockRoot.size());
    for (size_t i = 0; i < count; ++i) {
      ahead.at(i);
      const unsigned a = local[i].first, b = local[i].second;
      if (a == b || joined.count(pairKey(a, b))) {
        kept[i] = 1;
        continue;
      }
      bool planar = true;
      if (findComponent(a) == findComponent(b)) {
        const Lookahead::Verdict known = ahead.verdict(i);
        planar = known == Lookahead::PLANAR || (known == Lookahead::UNKNOWN && planarWith(a, b, scratch0));
      }
      if (planar) {
        addLocalEdge(a, b);
        ahead.added(a, b);
        kept[i] = 1;
      }
    }
    return kept;
  }

private:
  static constexpr unsigned NONE = static_cast<unsigned>(-1);
  static uint64_t pairKey(unsigned a, unsigned b) { return uint64_t(std::min(a, b)) << 32 | std::max(a, b); }

  /// Threads that test ahead of the put-back: `wanted` when it is 0 or more, else none for a
  /// short list and otherwise one per core of the process that the machine's load leaves idle,
  /// at most 3 (on a busy machine a helper only takes time from the put-back).
  static unsigned helperThreads(size_t count, int wanted) {
    if (wanted >= 0)
      return static_cast<unsigned>(wanted);
    if (count < 64)
      return 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    double load = cores;
    if (FILE *file = std::fopen("/proc/loadavg", "r")) {
      if (std::fscanf(file, "%lf", &load) != 1)
        load = cores;
      std::fclose(file);
    }
    return static_cast<unsigned>(std::clamp(cores - static_cast<int>(std::ceil(load)), 0, 3));
  }

  /// A worker's marks and lists: the blocks of a path, the nodes reached and the pairs tested.
  /// A block of a path, with the nodes where the path enters and leaves it.
  struct Crossing {
    unsigned block, enter, leave;
  };
  struct PairHash {
    size_t operator()(const std::pair<uint64_t, uint64_t> &k) const {
      return std::hash<uint64_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
    }
  };
  /// Blocks of at least this many edges keep their pairs between tests (HeldBlock).
  static constexpr size_t LARGE_BLOCK = 64;
  /// The pairs of one block numbered for the planarity test, its first `size` edges.
  struct HeldBlock {
    unsigned block = NONE;
    size_t size = 0;
    std::vector<std::pair<unsigned, unsigned>> pairs;
    std::vector<unsigned> nodes, local; // local: per node of the clone, NONE when not held
    void clear(unsigned b) {
      for (unsigned v : nodes)
        local[v] = NONE;
      nodes.clear();
      pairs.clear();
      block = b;
      size = 0;
      chainsFor = NONE;
    }
    unsigned localOf(unsigned v) {
      if (local[v] == NONE) {
        local[v] = static_cast<unsigned>(nodes.size());
        nodes.push_back(v);
      }
      return local[v];
    }

    /// Whether the block with an edge between its held nodes x and y is planar. The test runs on
    /// the block with its chains of nodes of degree two made single edges (same answer: the
    /// block is a subdivision of it), x or y kept by splitting the edge of its chain; two ends
    /// on one chain, or a block that is one cycle, are planar with the edge.
    bool planarWith(unsigned x, unsigned y) {
      if (chainsFor != size)
        findChains();
      if (reduced.empty() || (chainOf[x] != NONE && chainOf[x] == chainOf[y]))
        return true;
      test = reduced;
      unsigned n = keptNodes;
      auto place = [&](unsigned v) {
        if (rank[v] != NONE)
          return rank[v];
        const unsigned chain = chainOf[v], at = n++;
        test.push_back({at, test[chain].second});
        test[chain].second = at;
        return at;
      };
      const unsigned px = place(x), py = place(y);
      test.push_back({px, py});
      return PlanarityTest::isPlanar(n, test);
    }

  private:
    /// The chains of the block: `reduced` holds an edge per chain (or per edge between two nodes
    /// of degree three or more) between the ranks of its ends; chainOf tells a node of degree
    /// two its chain. No node of degree three or more: the block is a cycle, reduced is empty.
    void findChains() {
      const unsigned n = static_cast<unsigned>(nodes.size());
      first.assign(size_t(n) + 1, 0);
      for (const auto &p : pairs) {
        ++first[p.first + 1];
        ++first[p.second + 1];
      }
      for (unsigned v = 0; v < n; ++v)
        first[v + 1] += first[v];
      incident.resize(2 * pairs.size());
      at.assign(first.begin(), first.end() - 1);
      for (unsigned j = 0; j < pairs.size(); ++j) {
        incident[at[pairs[j].first]++] = j;
        incident[at[pairs[j].second]++] = j;
      }
      rank.assign(n, NONE);
      chainOf.assign(n, NONE);
      keptNodes = 0;
      for (unsigned v = 0; v < n; ++v)
        if (first[v + 1] - first[v] >= 3)
          rank[v] = keptNodes++;
      used.assign(pairs.size(), 0);
      reduced.clear();
      for (unsigned u = 0; u < n; ++u) {
        if (rank[u] == NONE)
          continue;
        for (unsigned i = first[u]; i < first[u + 1]; ++i) {
          unsigned j = incident[i];
          if (used[j])
            continue;
          used[j] = 1;
          const unsigned chain = static_cast<unsigned>(reduced.size());
          unsigned w = pairs[j].first == u ? pairs[j].second : pairs[j].first;
          while (rank[w] == NONE) { // degree two: on to its other edge
            chainOf[w] = chain;
            j = incident[first[w]] == j ? incident[first[w] + 1] : incident[first[w]];
            used[j] = 1;
            w = pairs[j].first == w ? pairs[j].second : pairs[j].first;
          }
          reduced.push_back({rank[u], rank[w]});
        }
      }
      chainsFor = size;
    }

    size_t chainsFor = NONE;
    unsigned keptNodes = 0;
    std::vector<unsigned> first, incident, at, rank, chainOf;
    std::vector<char> used;
    std::vector<std::pair<unsigned, unsigned>> reduced, test;
  };
  struct Scratch {
    std::vector<unsigned> vertexMark, blockMark, trail[2], path, localOf, reached, side;
    HeldBlock held;
    std::vector<std::pair<unsigned, unsigned>> pairs;
    std::vector<Crossing> crossings;
    /// Answers of blocks with an edge between two of their nodes: ((block, its edges), pair).
    std::unordered_map<std::pair<uint64_t, uint64_t>, bool, PairHash> verdicts;
    unsigned stamp = 0, top = NONE, meet = NONE;
    void fit(size_t nodes, size_t blocks) {
      vertexMark.resize(nodes, 0);
      blockMark.resize(blocks, 0);
      localOf.resize(nodes, NONE);
      held.local.resize(nodes, NONE);
    }
  };

  /// Helper threads that test the edges of a put-back ahead of it, each on its own copy of the
  /// clone kept up to date from the log of the edges added. A refusal is final whenever it was
  /// found; an acceptance holds only if no edge was added since (same count in the log). The
  /// put-back never waits for a helper: what no helper has answered yet, it tests itself.
  class Lookahead {
  public:
    enum Verdict { UNKNOWN, PLANAR, REFUSED };

    Lookahead(const PlanarBlocks &blocks, const std::vector<std::pair<unsigned, unsigned>> &edges, unsigned helpers)
        : edges(edges), answers(helpers == 0 ? 0 : edges.size()), taken(answers.size()),
          log(helpers == 0 ? 0 : edges.size()) {
      for (size_t j = 0; j < answers.size(); ++j) {
        answers[j].store(0, std::memory_order_relaxed);
        taken[j].store(0, std::memory_order_relaxed);
      }
      for (unsigned w = 0; w < helpers; ++w)
        threads.emplace_back([this, copy = blocks]() mutable { serve(copy); });
    }
    ~Lookahead() {
      stop.store(true);
      for (std::thread &t : threads)
        t.join();
    }
    /// The put-back has reached edge i.
    void at(size_t i) {
      if (!threads.empty())
        position.store(i, std::memory_order_relaxed);
    }
    /// A helper's answer for edge i that holds for the clone as it is now.
    Verdict verdict(size_t i) const {
      if (threads.empty())
        return UNKNOWN;
      const uint64_t answer = answers[i].load(std::memory_order_acquire);
      if (answer == REFUSED_ANSWER)
        return REFUSED;
      return answer != 0 && answer - 2 == logged.load(std::memory_order_relaxed) ? PLANAR : UNKNOWN;
    }
    /// The put-back added the edge a-b.
    void added(unsigned a, unsigned b) {
      if (threads.empty())
        return;
      const size_t n = logged.load(std::memory_order_relaxed);
      log[n] = {a, b};
      logged.store(n + 1, std::memory_order_release);
    }

  private:
    static constexpr uint64_t REFUSED_ANSWER = 1; // else 0 (none) or 2 + the log count tested at
    static constexpr size_t WINDOW = 256;          // how far ahead a helper goes
    static constexpr size_t AGAIN = 4;             // how far ahead an acceptance is asked again

    void serve(PlanarBlocks &copy) {
      try {
        Scratch s;
        s.fit(copy.adjacency.size(), copy.blockRoot.size());
        size_t applied = 0;
        while (!stop.load(std::memory_order_relaxed)) {
          for (const size_t known = logged.load(std::memory_order_acquire); applied < known; ++applied)
            copy.addLocalEdge(log[applied].first, log[applied].second);
          // The first edge past the put-back that no helper answered or took for this clone.
          const size_t from = position.load(std::memory_order_relaxed) + 1;
          if (from >= edges.size())
            return;
          const size_t to = std::min(edges.size(), from + WINDOW);
          const uint64_t current = 2 + applied;
          size_t j = from;
          for (; j < to; ++j) {
            const uint64_t answer = answers[j].load(std::memory_order_relaxed);
            uint64_t taker = taken[j].load(std::memory_order_relaxed);
            // An acceptance on an older clone is asked again only close to the put-back.
            if (answer == REFUSED_ANSWER || answer == current || taker >= current ||
                (answer != 0 && j >= from + AGAIN))
              continue;
            if (taken[j].compare_exchange_strong(taker, current, std::memory_order_relaxed))
              break;
          }
          if (j >= to) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
          }
          const unsigned a = edges[j].first, b = edges[j].second;
          if (a == b || copy.joined.count(pairKey(a, b))) { // the put-back needs no answer
            taken[j].store(UINT64_MAX, std::memory_order_relaxed);
            continue;
          }
          if (copy.findComponent(a) != copy.findComponent(b))
            continue;
          const bool planar = copy.planarWith(a, b, s);
          answers[j].store(planar ? 2 + applied : REFUSED_ANSWER, std::memory_order_release);
        }
      } catch (...) {
        // A helper that fails only stops helping: the put-back tests what it left.
      }
    }

    const std::vector<std::pair<unsigned, unsigned>> &edges;
    std::vector<std::atomic<uint64_t>> answers;
    std::vector<std::atomic<uint64_t>> taken; // the clone (2 + log count) a helper tests it on
    std::vector<std::pair<unsigned, unsigned>> log;
    std::atomic<size_t> logged{0}, position{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
  };

  void addLocalEdge(unsigned a, unsigned b) {
    if (a == b || !joined.insert(pairKey(a, b)).second)
      return;
    if (findComponent(a) != findComponent(b)) {
      bridge(a, b, link(a, b));
      return;
    }
    scratch0.fit(adjacency.size(), blockRoot.size());
    findPath(a, b, scratch0);
    mergePath(link(a, b), scratch0);
  }

  /// Whether the clone with the edge a-b (ends in one component, not joined) is planar; reads
  /// the clone only, so workers may ask at once.
  bool planarWith(unsigned a, unsigned b, Scratch &s) const {
    const size_t size = findPath(a, b, s) + 1;
    // Every graph of fewer than 9 edges is planar; a neighbourhood test pays only on a merged
    // block well beyond it.
    const size_t near = neighbourhoodEdges, far = 15 * neighbourhoodEdges;
    return size < 9 || ((size <= 2 * near || neighbourhoodPlanar(a, b, near, s)) &&
                        (size <= 2 * far || neighbourhoodPlanar(a, b, far, s)) && pathPlanar(s));
  }

  /// Connected components of the clone (union-find by size, halving paths).
  unsigned findComponent(unsigned v) {
    while (component[v] != v)
      v = component[v] = component[component[v]];
    return v;
  }
  /// Blocks merged into one (union-find; the largest block takes the others, so paths stay
  /// short without compression, which would write under the workers).
  unsigned findBlock(unsigned b) const {
    while (blockRoot[b] != b)
      b = blockRoot[b];
    return b;
  }

  unsigned link(unsigned a, unsigned b) {
    const unsigned k = static_cast<unsigned>(ends.size());
    ends.push_back({a, b});
    blockOf.push_back(NONE);
    adjacency[a].push_back({b, k});
    adjacency[b].push_back({a, k});
    return k;
  }

  // The block-cut forest, rooted at a node of each tree: a node's parent is a block holding it
  // (NONE at the root), a block's parent is one of its nodes.
  unsigned newBlock(unsigned k, unsigned parent) {
    const unsigned b = static_cast<unsigned>(blockRoot.size());
    blockRoot.push_back(b);
    blockParent.push_back(parent);
    blockEdges.push_back({k});
    blockOf[k] = b;
    return b;
  }
  /// Roots the tree of v at v: the parents on its path to the root turn round.
  void evert(unsigned v) {
    unsigned below = NONE;
    for (;;) {
      const unsigned p = parentBlock[v] == NONE ? NONE : findBlock(parentBlock[v]);
      parentBlock[v] = below;
      if (p == NONE)
        return;
      const unsigned up = blockParent[p];
      blockParent[p] = v;
      below = p;
      v = up;
    }
  }
  /// Edge k joins the trees of a and b: the smaller one, rooted at its end, hangs under k's block.
  void bridge(unsigned a, unsigned b, unsigned k) {
    unsigned ra = findComponent(a), rb = findComponent(b);
    if (componentSize[ra] < componentSize[rb]) {
      std::swap(a, b);
      std::swap(ra, rb);
    }
    evert(b);
    parentBlock[b] = newBlock(k, a);
    component[rb] = ra;
    componentSize[ra] += componentSize[rb];
  }

  /// The blocks on the path between a and b in their tree (into s.path, marked with s.stamp):
  /// both ends climb in turn until one meets a place the other has passed. Answers their edges.
  size_t findPath(unsigned a, unsigned b, Scratch &s) const {
    s.blockMark.resize(blockRoot.size(), 0);
    ++s.stamp;
    // A place of the forest: a node 2v, a block 2b + 1.
    auto up = [&](unsigned place) {
      if (place & 1)
        return 2 * blockParent[place >> 1];
      const unsigned p = parentBlock[place >> 1];
      return p == NONE ? NONE : 2 * findBlock(p) + 1;
    };
    auto mark = [&](unsigned place) -> unsigned & {
      return place & 1 ? s.blockMark[place >> 1] : s.vertexMark[place >> 1];
    };
    s.trail[0].assign(1, 2 * a);
    s.trail[1].assign(1, 2 * b);
    mark(2 * a) = mark(2 * b) = s.stamp;
    unsigned meet = NONE, side = 0;
    while (meet == NONE) {
      for (side = 0; side < 2; ++side) {
        const unsigned next = s.trail[side].back() == NONE ? NONE : up(s.trail[side].back());
        if (next == NONE) {
          if (s.trail[side].back() != NONE)
            s.trail[side].push_back(NONE); // at the root: this end waits
          continue;
        }
        if (mark(next) == s.stamp) {
          meet = next;
          break;
        }
        mark(next) = s.stamp;
        s.trail[side].push_back(next);
      }
    }
    s.meet = meet;
    // The other end's trail runs on past the meeting place: cut it there.
    std::vector<unsigned> &other = s.trail[1 - side];
    other.resize(std::find(other.begin(), other.end(), meet) - other.begin());
    ++s.stamp; // the marks now tell the blocks of the path
    s.path.clear();
    size_t edges = 0;
    for (const auto &t : s.trail)
      for (unsigned place : t)
        if (place != NONE && (place & 1)) {
          s.path.push_back(place >> 1);
          s.blockMark[place >> 1] = s.stamp;
          edges += blockEdges[place >> 1].size();
        }
    if (meet & 1) {
      s.path.push_back(meet >> 1);
      s.blockMark[meet >> 1] = s.stamp;
      edges += blockEdges[meet >> 1].size();
      s.top = blockParent[meet >> 1];
    } else {
      s.top = meet >> 1;
    }
    return edges;
  }

  /// Merges the blocks of the path found last with edge k into one (the largest takes the
  /// others' edges), under the top of the path.
  void mergePath(unsigned k, const Scratch &s) {
    unsigned merged = s.path[0];
    for (unsigned b : s.path)
      if (blockEdges[b].size() > blockEdges[merged].size())
        merged = b;
    for (unsigned b : s.path) {
      if (b == merged)
        continue;
      blockRoot[b] = merged;
      for (unsigned j : blockEdges[b]) {
        blockOf[j] = merged;
        blockEdges[merged].push_back(j);
      }
      std::vector<unsigned>().swap(blockEdges[b]);
    }
    blockEdges[merged].push_back(k);
    blockOf[k] = merged;
    blockParent[merged] = s.top;
  }

  /// Tests the edges of the path's blocks met breadth-first from a and b at once until about
  /// `limit` are met (the edges between the nodes reached, as seen from the nodes already left),
  /// with the edge a-b: a subgraph of the clone with the new edge, so a refusal is final and a
  /// pass settles nothing. While no edge joins what a reached to what b reached, a-b is a
  /// bridge of it and the answer is known.
  bool neighbourhoodPlanar(unsigned a, unsigned b, size_t limit, Scratch &s) const {
    s.reached.assign({a, b});
    s.side.assign({0, 1});
    s.localOf[a] = 0;
    s.localOf[b] = 1;
    s.pairs.assign(1, {1, 0});
    bool joinedSides = false;
    for (size_t head = 0; head < s.reached.size() && s.pairs.size() < limit; ++head) {
      const unsigned v = s.reached[head], lv = s.localOf[v];
      for (const auto &step : adjacency[v]) {
        const unsigned w = step.first, j = step.second;
        if (s.blockMark[blockOf[j]] != s.stamp)
          continue;
        const unsigned lw = s.localOf[w];
        if (lw == NONE) {
          s.localOf[w] = static_cast<unsigned>(s.reached.size());
          s.reached.push_back(w);
          s.side.push_back(s.side[lv]);
        } else if (lw < lv) {
          s.pairs.push_back({lv, lw});
          joinedSides = joinedSides || s.side[lw] != s.side[lv];
        }
      }
    }
    for (unsigned v : s.reached)
      s.localOf[v] = NONE;
    return !joinedSides || PlanarityTest::isPlanar(static_cast<unsigned>(s.reached.size()), s.pairs);
  }

  /// Tests the block that a-b would close. The blocks of the path with a-b make a cycle of
  /// blocks: it is planar exactly when each block is with an edge between the two nodes where
  /// the path enters and leaves it (each such graph is a minor of the whole, and the whole is
  /// their 2-sum). So each block is tested alone, the smaller first, and a block's answer for a
  /// pair of nodes is kept until the block grows.
  bool pathPlanar(Scratch &s) const {
    s.crossings.clear();
    for (const auto &t : s.trail)
      for (size_t i = 1; i < t.size() && t[i] != NONE; i += 2)
        s.crossings.push_back({t[i] >> 1, t[i - 1] >> 1, i + 1 < t.size() ? t[i + 1] >> 1 : s.meet >> 1});
    if (s.meet & 1)
      s.crossings.push_back({s.meet >> 1, s.trail[0].back() >> 1, s.trail[1].back() >> 1});
    std::sort(s.crossings.begin(), s.crossings.end(), [&](const Crossing &x, const Crossing &y) {
      return blockEdges[x.block].size() < blockEdges[y.block].size();
    });
    for (const Crossing &c : s.crossings) {
      const std::vector<unsigned> &edges = blockEdges[c.block];
      if (edges.size() + 1 < 9) // every graph of fewer than 9 edges is planar
        continue;
      const uint64_t held = uint64_t(c.block) << 32 | edges.size();
      auto known = s.verdicts.find({held, pairKey(c.enter, c.leave)});
      if (known != s.verdicts.end()) {
        if (!known->second)
          return false;
        continue;
      }
      bool planar;
      if (edges.size() >= LARGE_BLOCK) {
        // The largest block is met again and again as it grows: its pairs are kept, extended
        // by the edges it took since.
        if (s.held.block != c.block || s.held.size > edges.size())
          s.held.clear(c.block);
        for (; s.held.size < edges.size(); ++s.held.size)
          s.held.pairs.push_back({s.held.localOf(ends[edges[s.held.size]].first),
                                  s.held.localOf(ends[edges[s.held.size]].second)});
        planar = s.held.planarWith(s.held.local[c.enter], s.held.local[c.leave]);
      } else {
        s.reached.clear();
        s.pairs.clear();
        auto localOf = [&](unsigned v) {
          if (s.localOf[v] == NONE) {
            s.localOf[v] = static_cast<unsigned>(s.reached.size());
            s.reached.push_back(v);
          }
          return s.localOf[v];
        };
        for (unsigned j : edges)
          s.pairs.push_back({localOf(ends[j].first), localOf(ends[j].second)});
        s.pairs.push_back({localOf(c.enter), localOf(c.leave)});
        for (unsigned v : s.reached)
          s.localOf[v] = NONE;
        planar = PlanarityTest::isPlanar(static_cast<unsigned>(s.reached.size()), s.pairs);
      }
      s.verdicts.emplace(std::make_pair(held, pairKey(c.enter, c.leave)), planar);
      if (!planar)
        return false;
    }
    return true;
  }

  std::unordered_map<unsigned, unsigned> index;
  std::unordered_set<uint64_t> joined; // the pairs of nodes joined by an edge
  std::vector<std::vector<std::pair<unsigned, unsigned>>> adjacency;
  std::vector<std::pair<unsigned, unsigned>> ends;
  std::vector<unsigned> component, componentSize;
  std::vector<unsigned> parentBlock;                // per node
  std::vector<unsigned> blockOf;                    // per edge: its block's root
  std::vector<unsigned> blockRoot, blockParent;     // per block
  std::vector<std::vector<unsigned>> blockEdges;    // per block (kept by the roots)
  Scratch scratch0; // the caller's, for the edges added one by one
};

bool cancelled(PluginProgress *progress) { return progress != nullptr && progress->state() == OBX_CANCEL; }

bool stops(PluginProgress *progress, int step, int max) {
  return progress != nullptr && progress->progress(step, max) != OBX_CONTINUE;
}

/// Passes reports on to the run's reporter and remembers whether one was answered with a stop.
struct WatchedProgress : public PluginProgress {
  PluginProgress *inner;
  bool askedToStop = false;
  explicit WatchedProgress(PluginProgress *inner) : inner(inner) {}
  ProgressState progress(int step, int max) override {
    const ProgressState answer = inner->progress(step, max);
    askedToStop = askedToStop || answer != OBX_CONTINUE;
    return answer;
  }
  void cancel() override { inner->cancel(); }
  void stop() override { inner->stop(); }
  ProgressState state() const override { return inner->state(); }
};

/// The nodes that leave the planar clone, in turn: each time the first node (in the clone's order)
/// of greatest degree, until no edge is left. The order depends on degrees alone, not on the
/// planarity tests, so it is worked out beforehand.
std::vector<node> dropOrder(Graph *planar) {
  std::vector<node> nodes;
  std::unordered_map<unsigned, unsigned> place;
  node n;
  forEach(n, planar->getAllNodes()) {
    place[n.id] = static_cast<unsigned>(nodes.size());
    nodes.push_back(n);
  }
  std::vector<unsigned> degree(nodes.size());
  std::vector<std::vector<unsigned>> neighbours(nodes.size());
  edge e;
  forEach(e, planar->getAllEdges()) {
    const unsigned s = place[planar->getEdgeSource(e).id], t = place[planar->getEdgeTarget(e).id];
    if (s != t) {
      neighbours[s].push_back(t);
      neighbours[t].push_back(s);
    }
  }
  // Greatest degree first, then the first in the clone's order.
  std::set<std::pair<unsigned, unsigned>, std::greater<>> byDegree;
  auto rank = [&](unsigned i) { return std::make_pair(degree[i], static_cast<unsigned>(nodes.size()) - i); };
  for (unsigned i = 0; i < nodes.size(); ++i) {
    degree[i] = planar->inOutDegree(nodes[i]);
    if (degree[i] > 0)
      byDegree.insert(rank(i));
  }
  std::vector<bool> gone(nodes.size(), false);
  std::vector<node> order;
  while (!byDegree.empty()) {
    const unsigned best = static_cast<unsigned>(nodes.size()) - byDegree.begin()->second;
    byDegree.erase(byDegree.begin());
    gone[best] = true;
    order.push_back(nodes[best]);
    for (unsigned w : neighbours[best]) {
      if (gone[w])
        continue;
      byDegree.erase(rank(w));
      if (--degree[w] > 0)
        byDegree.insert(rank(w));
    }
  }
  return order;
}

/// Whether the planar clone without the first `count` nodes of `order` is planar.
bool planarWithout(Graph *planar, const std::vector<node> &order, size_t count) {
  std::unordered_set<unsigned> without;
  for (size_t i = 0; i < count; ++i)
    without.insert(order[i].id);
  std::unordered_map<unsigned, unsigned> local;
  std::vector<std::pair<unsigned, unsigned>> pairs;
  auto at = [&](node v) { return local.emplace(v.id, static_cast<unsigned>(local.size())).first->second; };
  edge e;
  forEach(e, planar->getAllEdges()) {
    const node s = planar->getEdgeSource(e), t = planar->getEdgeTarget(e);
    if (!without.count(s.id) && !without.count(t.id))
      pairs.push_back({at(s), at(t)});
  }
  return PlanarityTest::isPlanar(static_cast<unsigned>(local.size()), pairs);
}

} // namespace

void Unfolding::planarize(Graph *quotient, Graph *planar) {
  std::cerr << "void Unfolding::planarize(obx::Graph*, obx::Graph*)" << std::endl;
  // Drop nodes of greatest degree until the clone is planar. Planarity only grows as nodes leave,
  // so the shortest planar prefix of the drop order is found by doubling then halving: a few
  // tests of the whole clone instead of one per dropped node.
  std::set<node> dropped;
  if (!PlanarityTest::isPlanar(planar)) {
    const std::vector<node> order = dropOrder(planar);
    size_t notPlanar = 0, planarAt = 1; // without order[0, planarAt) the clone is planar
    while (planarAt < order.size() && !planarWithout(planar, order, planarAt)) {
      notPlanar = planarAt;
      planarAt = std::min(order.size(), 2 * planarAt);
    }
    while (planarAt - notPlanar > 1) {
      const size_t middle = notPlanar + (planarAt - notPlanar) / 2;
      (planarWithout(planar, order, middle) ? planarAt : notPlanar) = middle;
    }
    for (size_t i = 0; i < planarAt && i < order.size(); ++i) {
      planar->delNode(order[i]);
      dropped.insert(order[i]);
    }
  }
  // Put back every edge that keeps the clone planar, in edge order (PlanarBlocks decides).
  PlanarBlocks blocks(neighbourhoodEdges, putBackHelpers);
  node n;
  forEach(n, quotient->getAllNodes()) blocks.addNode(n);
  edge e;
  forEach(e, planar->getAllEdges()) blocks.addEdge(planar->getEdgeSource(e), planar->getEdgeTarget(e));
  std::vector<edge> left;
  std::vector<std::pair<node, node>> leftEnds;
  forEach(e, quotient->getAllEdges()) {
    if (!planar->hasEdge(e)) {
      left.push_back(e);
      leftEnds.push_back({quotient->getEdgeSource(e), quotient->getEdgeTarget(e)});
    }
  }
  const std::vector<char> kept = blocks.putBack(leftEnds);
  // Every end comes back, each edge kept after it, in edge order.
  for (size_t i = 0; i < left.size(); ++i) {
    if (!planar->hasNode(leftEnds[i].first))
      planar->addExistingNode(leftEnds[i].first);
    if (!planar->hasNode(leftEnds[i].second))
      planar->addExistingNode(leftEnds[i].second);
    if (kept[i])
      planar->addExistingEdge(left[i]);
  }
  inducedSubGraph(quotient, dropped, "rest");
}

void Unfolding::computeConstraints(Graph *overlap, MutableContainer<Graph *> &pathwayOf, int mainColour) {
  node n;
  forEach(n, quotientClone->getAllNodes()) {
    node m;
    forEach(m, quotientClone->getAllNeighbours(n)) {
      if (m != n)
        constraints[n].insert(m);
    }
  }
  if (overlap == nullptr)
    return;
  node p;
  forEach(p, overlap->getAllNodes()) {
    if (pathwayColor.get(p.id) == mainColour)
      continue;
    Graph *pathway = pathwayOf.get(p.id);
    if (pathway == nullptr)
      continue;
    std::vector<node> members;
    node v;
    forEach(v, pathway->getAllNodes()) {
      const node meta = metaNodeOf.get(v.id);
      members.push_back(meta.isValid() ? meta : v);
    }
    for (node u : members)
      for (node w : members)
        if (u != w)
          constraints[u].insert(w);
  }
}

void Unfolding::initPartition() {
  mixed.partition.clear();
  mixed.partitionRank.clear();
  partitionComplete = false;
  partitionStopped = false;
  std::unique_ptr<WatchedProgress> watched(pluginProgress != nullptr ? new WatchedProgress(pluginProgress) : nullptr);
  std::vector<std::vector<node>> parts;
  {
    ConstraintOrdering order(planarMap, constraints, watched.get(), 50, 850, 1000);
    if (cancelled(pluginProgress))
      return;
    addedEdges = order.addedEdges;
    if (order.failed())
      return;
    parts = order.computeConstraintCanonicalOrdering(watched.get(), 900, 50, 1000);
  }
  if (cancelled(pluginProgress))
    return;
  partitionStopped = watched != nullptr && watched->askedToStop;
  // A stopped ordering hands out a partial partition: it is not drawn.
  partitionComplete = !partitionStopped && mixed.setPartition(parts);
}

MixedModelDrawing::Outcome Unfolding::assignInOutPoints() { return mixed.assignInOutPoints(pluginProgress); }

MixedModelDrawing::Outcome Unfolding::computeCoords() { return mixed.computeCoords(planarSizes); }

void Unfolding::placeNodesEdges() {
  SizeProperty *viewSize = planarClone->getProperty<SizeProperty>("viewSize");
  node n;
  forEach(n, planarMap->getAllNodes()) {
    const Coord box = mixed.boxSizes.get(n.id);
    viewSize->setNodeValue(n, Size(box.getX() - mixed.settings.boxMargin, box.getY(), 1));
    planarLayout->setNodeValue(n, mixed.coordOf(n));
  }
  edge e;
  forEach(e, planarMap->getAllEdges()) {
    const std::vector<Coord> bends = mixed.bends(e);
    if (!bends.empty())
      planarLayout->setEdgeValue(e, bends);
  }
}

void Unfolding::addUnPlanarEdges() {
  if (mixed.partition.empty())
    return;
  const float spacing = mixed.settings.spacing;
  auto W = [&](node v) { return mixed.boxSizes.get(v.id).getX(); };
  auto H = [&](node v) { return mixed.boxSizes.get(v.id).getY(); };
  float Hmax = 0, Wmax = 0;
  for (node u : mixed.partition[0]) {
    Hmax = std::max(Hmax, H(u));
    Wmax = std::max(Wmax, W(u));
  }
  float bottom = Hmax / 2 + spacing;
  float left = Wmax / 2 + spacing;
  float right = Wmax / 2 + mixed.coordOf(mixed.partition[0].back()).getX() + spacing;
  std::set<edge> routed;
  for (unsigned k = 0; k < mixed.partition.size(); ++k) {
    float level = 0;
    for (node v : mixed.partition[k]) {
      bool usedBottom = false, usedLeft = false, usedRight = false;
      std::vector<edge> incident;
      edge e;
      forEach(e, quotientClone->getIncidentEdges(v)) incident.push_back(e);
      for (edge f : incident) {
        if (planarMap->hasEdge(f) || !routed.insert(f).second)
          continue;
        const node w = quotientClone->getOtherEnd(f, v);
        const Coord cv = mixed.coordOf(v), cw = mixed.coordOf(w);
        const bool fromV = quotientClone->getEdgeSource(f) == v;
        std::vector<Coord> bends;
        if (mixed.rankOf(w) == k) {
          if (level == 0)
            for (node u : mixed.partition[k])
              level = std::max(level, H(u));
          const float d = (level + spacing) / 2;
          const Coord below_v(cv.getX(), cv.getY() - d, 0), below_w(cw.getX(), cw.getY() - d, 0);
          bends = fromV ? std::vector<Coord>{below_v, below_w} : std::vector<Coord>{below_w, below_v};
        } else {
          const bool toLeft = cw.getX() <= cv.getX();
          const float side = toLeft ? -left : right;
          (toLeft ? usedLeft : usedRight) = true;
          usedBottom = true;
          const Coord down(cv.getX(), -bottom, 0), across(side, -bottom, 0), up(side, cw.getY(), 0);
          bends = fromV ? std::vector<Coord>{down, across, up} : std::vector<Coord>{up, across, down};
        }
        planarLayout->setEdgeValue(f, bends);
      }
      if (usedBottom)
        bottom += spacing;
      if (usedLeft)
        left += spacing;
      if (usedRight)
        right += spacing;
    }
  }
}

void Unfolding::drawRow(Graph *component, bool bendOuterEdge) {
  SizeProperty *sizes = component->getProperty<SizeProperty>("viewSize");
  std::vector<node> nodes;
  node n;
  forEach(n, component->getAllNodes()) nodes.push_back(n);
  float x = 0;
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (i > 0)
      x += sizes->getNodeValue(nodes[i - 1]).getW() / 2 + 8 + sizes->getNodeValue(nodes[i]).getW() / 2;
    planarLayout->setNodeValue(nodes[i], Coord(x, 0, -0.5f));
  }
  if (!bendOuterEdge)
    return;
  edge e = component->findEdge(nodes[0], nodes[2]);
  if (!e.isValid())
    e = component->findEdge(nodes[2], nodes[0]);
  if (!e.isValid())
    return;
  const float y = std::trunc(std::max(sizes->getNodeValue(nodes[0]).getH(), sizes->getNodeValue(nodes[1]).getH()) / 2) + 20;
  const float x3 = planarLayout->getNodeValue(nodes[2]).getX();
  planarLayout->setEdgeValue(e, std::vector<Coord>{Coord(0, y, 0), Coord(x3, y, 0)});
}

bool Unfolding::run2() {
  if (planarClone == nullptr || quotientClone == nullptr)
    return true;
  planarLayout = planarClone->getProperty<LayoutProperty>("viewLayout");
  planarSizes = planarClone->getProperty<SizeProperty>("viewSize");
  const std::vector<node> planarNodes = nodesOf(planarClone);
  // Sizes into the drawing frame, and back (also on every early end).
  for (node v : planarNodes) {
    const Size s = planarSizes->getNodeValue(v);
    planarSizes->setNodeValue(v, Size(s.getH(), s.getW(), 1));
  }
  auto endRun = [&](bool answer) {
    planarClone->removeSubGraphTree(fatherGraph);
    fatherGraph = componentGraph = nullptr;
    for (node v : planarNodes) {
      const Size s = planarSizes->getNodeValue(v);
      planarSizes->setNodeValue(v, Size(s.getH(), s.getW(), s.getD()));
    }
    return answer;
  };
  IntegerProperty *shapes = planarClone->getProperty<IntegerProperty>("viewShape");
  edge e;
  forEach(e, planarClone->getAllEdges()) shapes->setEdgeValue(e, 0);
  stops(pluginProgress, 1, 1000);

  fatherGraph = newCloneSubGraph(planarClone, "Father");
  const std::vector<Graph *> components = componentSubGraphs(fatherGraph);
  for (Graph *component : components) {
    componentGraph = component;
    const unsigned size = component->nbNodes();
    if (size == 1) {
      planarLayout->setNodeValue(component->getAnyNode(), Coord(0, 0, 0));
      continue;
    }
    if (size <= 3) {
      drawRow(component, size == 3);
      continue;
    }
    bool answer = true;
    if (!drawMixedModelComponent(component, answer))
      return endRun(answer);
  }
  if (components.size() != 1)
    packComponents();
  endRun(true);
  // The drawing frame is the quotient's turned a quarter: nodes and bends turn back.
  turnQuarterLeft(planarLayout, quotientClone);
  return true;
}

bool Unfolding::drawMixedModelComponent(Graph *component, bool &answer) {
  // The mixed-model drawing of the component made biconnected.
  Graph *working = newCloneSubGraph(component, "unnamed");
  stops(pluginProgress, 5, 1000);
  planarMap = new PlanarConMap(working);
  stops(pluginProgress, 1, 100);
  std::vector<edge> biconnecting;
  if (!BiconnectedTest::isBiconnected(planarMap))
    BiconnectedTest::makeBiconnected(planarMap, biconnecting);
  stops(pluginProgress, 2, 100);
  addedEdges.clear();
  auto cleanUp = [&]() {
    for (edge f : addedEdges)
      if (component->getRootGraph()->hasEdge(f))
        component->delEdgeEverywhere(f);
    for (edge f : biconnecting)
      if (component->getRootGraph()->hasEdge(f))
        component->delEdgeEverywhere(f);
    addedEdges.clear();
    delete planarMap;
    planarMap = nullptr;
    mixed.map = nullptr;
    component->removeSubGraphTree(working);
  };
  auto endEarly = [&](bool runAnswer) {
    cleanUp();
    answer = runAnswer;
    return false;
  };
  if (stops(pluginProgress, 5, 100))
    return endEarly(!cancelled(pluginProgress));
  mixed.clear();
  mixed.map = planarMap;
  initPartition();
  if (cancelled(pluginProgress))
    return endEarly(false);
  bool drawn = false;
  if (partitionComplete) {
    const MixedModelDrawing::Outcome points = assignInOutPoints();
    if (points == MixedModelDrawing::STOPPED)
      return endEarly(!cancelled(pluginProgress));
    if (points == MixedModelDrawing::DONE && computeCoords() == MixedModelDrawing::DONE) {
      placeNodesEdges();
      addUnPlanarEdges();
      drawn = true;
    }
  } else if (partitionStopped) {
    return endEarly(true);
  }
  cleanUp();
  if (!drawn)
    drawAsFallbackRow(component);
  return true;
}

void Unfolding::drawAsFallbackRow(Graph *component) {
  // The ordering failed or broke its contract: the component as a row, edges straight.
  ++rowFallbacks;
  drawRow(component, false);
  node v;
  forEach(v, component->getAllNodes()) {
    edge f;
    forEach(f, quotientClone->getIncidentEdges(v)) planarLayout->setEdgeValue(f, std::vector<Coord>());
  }
}

void Unfolding::packComponents() {
  LayoutProperty packed(quotientClone);
  DataSet parameters;
  parameters.set(layoutParameters::packedCoordinates.name, planarLayout);
  std::string error;
  quotientClone->computeProperty("Connected Componnent Packing", &packed, error, nullptr, &parameters);
  node n;
  forEach(n, quotientClone->getAllNodes()) planarLayout->setNodeValue(n, packed.getNodeValue(n));
  edge e;
  forEach(e, quotientClone->getAllEdges()) planarLayout->setEdgeValue(e, packed.getEdgeValue(e));
}
