#include <ombrix/PlanarityTest.h>

#include <algorithm>
#include <string>
#include <utility>

#include <ombrix/ImpossibleOperation.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/boyer_myrvold_planar_test.hpp>

#include "PlanarEmbedding.h"

namespace obx {

namespace {
typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::property<boost::vertex_index_t, int>,
                              boost::property<boost::edge_index_t, int>>
    BoostGraph;
typedef boost::graph_traits<BoostGraph>::edge_descriptor BoostEdge;

/// The left-right planarity test (Brandes, "The Left-Right Planarity Test", 2009; de Fraysseix
/// and Rosenstiehl's criterion) on a simple graph without loops: a depth-first orientation with
/// low points and nesting depths, then a second walk that keeps the constraints between return
/// edges as a stack of conflict pairs of intervals. Linear time, iterative (no recursion, so any
/// depth), answer only. The arrays are kept between calls to spare their allocation.
class LeftRightTest {
public:
  bool isPlanar(unsigned n, const std::vector<std::pair<unsigned, unsigned>> &edges) {
    const unsigned m = static_cast<unsigned>(edges.size());
    if (n >= 3 && m > 3 * n - 6) // Euler's bound for simple planar graphs
      return false;
    orient(n, edges);
    return testConstraints(n);
  }

private:
  static constexpr unsigned NONE = static_cast<unsigned>(-1);
  /// Edges as interval ends: an empty interval has both ends NONE.
  struct Interval {
    unsigned low = NONE, high = NONE;
    bool empty() const { return low == NONE && high == NONE; }
  };
  struct ConflictPair {
    Interval left, right;
  };

  // Oriented edge j runs from tail[j] to head[j] (tree edges downwards, back edges upwards).
  std::vector<unsigned> tail, head, height, parentEdge, lowpt, lowpt2, nesting;
  std::vector<unsigned> ref, lowptEdge, stackBottom;
  std::vector<unsigned> firstIncident, incident, firstOut, out, next, roots, walk, firstNesting, byNesting;
  std::vector<char> oriented;
  std::vector<ConflictPair> stack;

  /// The first walk: orientation, heights, low points and nesting depths.
  void orient(unsigned n, const std::vector<std::pair<unsigned, unsigned>> &edges) {
    const unsigned m = static_cast<unsigned>(edges.size());
    tail.assign(m, NONE);
    head.assign(m, NONE);
    lowpt.assign(m, 0);
    lowpt2.assign(m, 0);
    nesting.assign(m, 0);
    oriented.assign(m, 0);
    height.assign(n, NONE);
    parentEdge.assign(n, NONE);
    firstIncident.assign(n + 1, 0);
    for (const auto &e : edges) {
      ++firstIncident[e.first + 1];
      ++firstIncident[e.second + 1];
    }
    for (unsigned v = 0; v < n; ++v)
      firstIncident[v + 1] += firstIncident[v];
    incident.resize(2 * size_t(m));
    next.assign(firstIncident.begin(), firstIncident.end() - 1);
    for (unsigned j = 0; j < m; ++j) {
      incident[next[edges[j].first]++] = j;
      incident[next[edges[j].second]++] = j;
    }
    next.assign(firstIncident.begin(), firstIncident.end() - 1);
    roots.clear();
    for (unsigned s = 0; s < n; ++s) {
      if (height[s] != NONE)
        continue;
      height[s] = 0;
      roots.push_back(s);
      walk.assign(1, s);
      while (!walk.empty()) {
        const unsigned v = walk.back();
        if (next[v] == firstIncident[v + 1]) {
          walk.pop_back();
          const unsigned e = parentEdge[v];
          if (e != NONE) { // back in the parent: the tree edge is done
            finishEdge(tail[e], e);
            ++next[tail[e]];
          }
          continue;
        }
        const unsigned j = incident[next[v]];
        if (oriented[j]) {
          ++next[v];
          continue;
        }
        oriented[j] = 1;
        const unsigned w = edges[j].first == v ? edges[j].second : edges[j].first;
        tail[j] = v;
        head[j] = w;
        lowpt[j] = lowpt2[j] = height[v];
        if (height[w] == NONE) { // a tree edge: finished once w is
          parentEdge[w] = j;
          height[w] = height[v] + 1;
          walk.push_back(w);
          continue;
        }
        lowpt[j] = height[w]; // a back edge
        finishEdge(v, j);
        ++next[v];
      }
    }
  }

  /// The nesting depth of edge j out of v, and the low points of v's parent edge updated by j's.
  void finishEdge(unsigned v, unsigned j) {
    nesting[j] = 2 * lowpt[j] + (lowpt2[j] < height[v] ? 1 : 0);
    const unsigned e = parentEdge[v];
    if (e == NONE)
      return;
    if (lowpt[j] < lowpt[e]) {
      lowpt2[e] = std::min(lowpt[e], lowpt2[j]);
      lowpt[e] = lowpt[j];
    } else if (lowpt[j] > lowpt[e]) {
      lowpt2[e] = std::min(lowpt2[e], lowpt[j]);
    } else {
      lowpt2[e] = std::min(lowpt2[e], lowpt2[j]);
    }
  }

  /// The second walk: out-edges in nesting order, constraints kept as conflict pairs.
  bool testConstraints(unsigned n) {
    const unsigned m = static_cast<unsigned>(tail.size());
    firstOut.assign(n + 1, 0);
    for (unsigned j = 0; j < m; ++j)
      ++firstOut[tail[j] + 1];
    for (unsigned v = 0; v < n; ++v)
      firstOut[v + 1] += firstOut[v];
    // Out-edges in nesting order: the edges bucketed by nesting depth (below 2n + 2), then laid
    // out by tail in that order, in linear time.
    firstNesting.assign(2 * size_t(n) + 3, 0);
    for (unsigned j = 0; j < m; ++j)
      ++firstNesting[nesting[j] + 1];
    for (size_t d = 0; d + 1 < firstNesting.size(); ++d)
      firstNesting[d + 1] += firstNesting[d];
    byNesting.resize(m);
    for (unsigned j = 0; j < m; ++j)
      byNesting[firstNesting[nesting[j]]++] = j;
    out.resize(m);
    next.assign(firstOut.begin(), firstOut.end() - 1);
    for (unsigned j : byNesting)
      out[next[tail[j]]++] = j;
    ref.assign(m, NONE);
    lowptEdge.assign(m, NONE);
    stackBottom.assign(m, 0);
    stack.clear();
    next.assign(firstOut.begin(), firstOut.end() - 1);
    for (unsigned s : roots) {
      walk.assign(1, s);
      while (!walk.empty()) {
        const unsigned v = walk.back();
        if (next[v] < firstOut[v + 1]) {
          const unsigned ei = out[next[v]];
          stackBottom[ei] = static_cast<unsigned>(stack.size());
          if (ei == parentEdge[head[ei]]) { // a tree edge: its constraints once its head is done
            walk.push_back(head[ei]);
            continue;
          }
          lowptEdge[ei] = ei;
          stack.push_back(ConflictPair{Interval(), Interval{ei, ei}});
          if (!addReturnEdges(v, ei))
            return false;
          ++next[v];
          continue;
        }
        walk.pop_back();
        const unsigned e = parentEdge[v];
        if (e == NONE)
          continue;
        const unsigned u = tail[e];
        trimBackEdges(u);
        if (lowpt[e] < height[u]) { // e's side is that of a highest return edge
          const unsigned hl = stack.back().left.high, hr = stack.back().right.high;
          ref[e] = (hl != NONE && (hr == NONE || lowpt[hl] > lowpt[hr])) ? hl : hr;
        }
        if (!addReturnEdges(u, e))
          return false;
        ++next[u];
      }
    }
    return true;
  }

  /// Integrates the return edges of ei, out of v, with those of v's earlier out-edges.
  bool addReturnEdges(unsigned v, unsigned ei) {
    if (lowpt[ei] >= height[v]) // no return edge
      return true;
    const unsigned e = parentEdge[v];
    if (ei == out[firstOut[v]]) {
      if (e != NONE)
        lowptEdge[e] = lowptEdge[ei];
      return true;
    }
    return addConstraints(ei, e);
  }

  bool conflicting(const Interval &i, unsigned b) const { return !i.empty() && lowpt[i.high] > lowpt[b]; }

  unsigned lowest(const ConflictPair &p) const {
    if (p.left.empty())
      return lowpt[p.right.low];
    if (p.right.empty())
      return lowpt[p.left.low];
    return std::min(lowpt[p.left.low], lowpt[p.right.low]);
  }

  bool addConstraints(unsigned ei, unsigned e) {
    ConflictPair p;
    // The return edges of ei all go on one side.
    do {
      ConflictPair q = stack.back();
      stack.pop_back();
      if (!q.left.empty())
        std::swap(q.left, q.right);
      if (!q.left.empty())
        return false;
      if (lowpt[q.right.low] > lowpt[e]) { // merge the intervals
        if (p.right.empty())
          p.right.high = q.right.high;
        else
          ref[p.right.low] = q.right.high;
        p.right.low = q.right.low;
      } else { // align with e's lowest return edge
        ref[q.right.low] = lowptEdge[e];
      }
    } while (stack.size() != stackBottom[ei]);
    // The return edges of earlier out-edges that conflict with ei go on the other side.
    while (!stack.empty() && (conflicting(stack.back().left, ei) || conflicting(stack.back().right, ei))) {
      ConflictPair q = stack.back();
      stack.pop_back();
      if (conflicting(q.right, ei))
        std::swap(q.left, q.right);
      if (conflicting(q.right, ei))
        return false;
      if (p.right.low != NONE)
        ref[p.right.low] = q.right.high;
      if (q.right.low != NONE)
        p.right.low = q.right.low;
      if (p.left.empty())
        p.left.high = q.left.high;
      else
        ref[p.left.low] = q.left.high;
      p.left.low = q.left.low;
    }
    if (!p.left.empty() || !p.right.empty())
      stack.push_back(p);
    return true;
  }

  /// Drops the back edges that end at u, the tail of the tree edge being left.
  void trimBackEdges(unsigned u) {
    while (!stack.empty() && lowest(stack.back()) == height[u])
      stack.pop_back();
    if (stack.empty())
      return;
    ConflictPair &p = stack.back();
    while (p.left.high != NONE && head[p.left.high] == u)
      p.left.high = ref[p.left.high];
    if (p.left.high == NONE && p.left.low != NONE) {
      ref[p.left.low] = p.right.low;
      p.left.low = NONE;
    }
    while (p.right.high != NONE && head[p.right.high] == u)
      p.right.high = ref[p.right.high];
    if (p.right.high == NONE && p.right.low != NONE) {
      ref[p.right.low] = p.left.low;
      p.right.low = NONE;
    }
  }
};
/// The simple graph underneath a list of node pairs, in linear time: the pairs bucketed by their
/// smaller end, then each bucket's repeats dropped with a mark per larger end. Loops are left out.
class SimpleEdges {
public:
  const std::vector<std::pair<unsigned, unsigned>> &of(unsigned nbNodes,
                                                        const std::vector<std::pair<unsigned, unsigned>> &edges) {
    start.assign(size_t(nbNodes) + 1, 0);
    for (const auto &e : edges)
      if (e.first != e.second)
        ++start[std::min(e.first, e.second) + 1];
    for (unsigned v = 0; v < nbNodes; ++v)
      start[v + 1] += start[v];
    larger.resize(start[nbNodes]);
    at.assign(start.begin(), start.end() - 1);
    for (const auto &e : edges)
      if (e.first != e.second)
        larger[at[std::min(e.first, e.second)]++] = std::max(e.first, e.second);
    pairs.clear();
    markedBy.assign(nbNodes, static_cast<unsigned>(-1));
    for (unsigned v = 0; v < nbNodes; ++v)
      for (unsigned i = start[v]; i < start[v + 1]; ++i)
        if (markedBy[larger[i]] != v) {
          markedBy[larger[i]] = v;
          pairs.push_back({v, larger[i]});
        }
    return pairs;
  }

private:
  std::vector<unsigned> start, larger, at, markedBy;
  std::vector<std::pair<unsigned, unsigned>> pairs;
};

/// Shrinks a graph without changing whether it is planar: nodes of degree one or none go (again
/// and again), and each chain of nodes of degree two becomes one edge between the nodes of degree
/// three or more at its ends (a chain back to its start, or a cycle of its own, goes). Repeated
/// pairs and loops may come in and out: they only leave a node for a later round. The nodes left
/// are numbered afresh. Linear time.
class SeriesReduction {
public:
  std::vector<std::pair<unsigned, unsigned>> out;

  /// Reduces (n, edges) into `out`, answers the number of nodes left.
  unsigned reduce(unsigned n, const std::vector<std::pair<unsigned, unsigned>> &edges) {
    const unsigned m = static_cast<unsigned>(edges.size());
    degree.assign(n, 0);
    for (const auto &e : edges) {
      ++degree[e.first];
      ++degree[e.second];
    }
    first.assign(size_t(n) + 1, 0);
    for (unsigned v = 0; v < n; ++v)
      first[v + 1] = first[v] + degree[v];
    incident.resize(2 * size_t(m));
    at.assign(first.begin(), first.end() - 1);
    for (unsigned j = 0; j < m; ++j) {
      incident[at[edges[j].first]++] = j;
      incident[at[edges[j].second]++] = j;
    }
    used.assign(m, 0);
    // Leaves go, and their neighbours may become leaves.
    leaves.clear();
    for (unsigned v = 0; v < n; ++v)
      if (degree[v] == 1)
        leaves.push_back(v);
    while (!leaves.empty()) {
      const unsigned v = leaves.back();
      leaves.pop_back();
      if (degree[v] != 1)
        continue;
      const unsigned j = nextEdge(v, NONE);
      used[j] = 1;
      const unsigned w = edges[j].first == v ? edges[j].second : edges[j].first;
      degree[v] = 0;
      if (--degree[w] == 1)
        leaves.push_back(w);
    }
    // The chains, walked from the nodes of degree three or more.
    number.assign(n, NONE);
    unsigned kept = 0;
    auto numberOf = [&](unsigned v) {
      if (number[v] == NONE)
        number[v] = kept++;
      return number[v];
    };
    out.clear();
    for (unsigned u = 0; u < n; ++u) {
      if (degree[u] < 3)
        continue;
      for (unsigned i = first[u]; i < first[u + 1]; ++i) {
        unsigned j = incident[i];
        if (used[j])
          continue;
        used[j] = 1;
        unsigned w = edges[j].first == u ? edges[j].second : edges[j].first;
        while (degree[w] == 2) {
          j = nextEdge(w, j);
          used[j] = 1;
          w = edges[j].first == w ? edges[j].second : edges[j].first;
        }
        if (w != u)
          out.push_back({numberOf(u), numberOf(w)});
      }
    }
    return kept;
  }

private:
  static constexpr unsigned NONE = static_cast<unsigned>(-1);
  std::vector<unsigned> degree, first, incident, at, leaves, number;
  std::vector<char> used;

  /// An edge of v still in place other than `besides` (the node has one).
  unsigned nextEdge(unsigned v, unsigned besides) const {
    for (unsigned i = first[v];; ++i)
      if (!used[incident[i]] && incident[i] != besides)
        return incident[i];
  }
};
} // namespace

bool planarEmbedding(const GraphSnapshot &lg, std::vector<std::vector<unsigned>> *rotation) {
  const unsigned n = lg.nbNodes();
  // The simple graph underneath: one representative edge per pair of nodes, loops left out.
  std::vector<std::pair<std::pair<unsigned, unsigned>, unsigned>> pairs;
  pairs.reserve(lg.nbEdges());
  for (unsigned e = 0; e < lg.nbEdges(); ++e)
    if (!lg.isLoop(e))
      pairs.push_back({{std::min(lg.source[e], lg.target[e]), std::max(lg.source[e], lg.target[e])}, e});
  std::sort(pairs.begin(), pairs.end());
  std::vector<unsigned> representative;           // boost edge index -> first local edge of its pair
  std::vector<std::vector<unsigned>> copies;      // boost edge index -> the other local edges of the pair
  BoostGraph g(n);
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (i > 0 && pairs[i].first == pairs[i - 1].first) {
      copies.back().push_back(pairs[i].second);
      continue;
    }
    boost::add_edge(pairs[i].first.first, pairs[i].first.second, static_cast<int>(representative.size()), g);
    representative.push_back(pairs[i].second);
    copies.emplace_back();
  }
  if (rotation == nullptr)
    return boost::boyer_myrvold_planarity_test(g);
  if (n == 0) { // no node: nothing to embed (and no first slot to hand to Boost)
    rotation->clear();
    return true;
  }
  std::vector<std::vector<BoostEdge>> embedding(n);
  bool planar = boost::boyer_myrvold_planarity_test(boost::boyer_myrvold_params::graph = g,
                                                    boost::boyer_myrvold_params::embedding = &embedding[0]);
  if (!planar)
    return false;
  auto edgeIndex = boost::get(boost::edge_index, g);
  rotation->assign(n, std::vector<unsigned>());
  // A bundle of multiple edges is drawn as nested curves: its order at one end is the mirror of
  // its order at the other.
  for (unsigned v = 0; v < n; ++v)
    for (const BoostEdge &be : embedding[v]) {
      int k = boost::get(edgeIndex, be);
      unsigned rep = representative[k];
      std::vector<unsigned> &rot = (*rotation)[v];
      if (v == std::min(lg.source[rep], lg.target[rep])) {
        rot.push_back(rep);
        rot.insert(rot.end(), copies[k].begin(), copies[k].end());
      } else {
        rot.insert(rot.end(), copies[k].rbegin(), copies[k].rend());
        rot.push_back(rep);
      }
    }
  return true;
}

bool PlanarityTest::isPlanar(unsigned nbNodes, const std::vector<std::pair<unsigned, unsigned>> &edges) {
  for (const auto &e : edges)
    if (e.first >= nbNodes || e.second >= nbNodes)
      throw ImpossibleOperation("PlanarityTest::isPlanar: edge end " + std::to_string(std::max(e.first, e.second)) +
                                " out of " + std::to_string(nbNodes) + " nodes");
  // Callers test many small graphs in a row (the put-back of edges into a planar clone): the
  // arrays are kept per thread between calls.
  thread_local SimpleEdges simple;
  thread_local SeriesReduction reduction;
  thread_local LeftRightTest test;
  // The graph reduced, its repeats dropped, while a round drops a tenth of its edges or more,
  // then tested: sparse networks fall to a fraction of their size.
  const std::vector<std::pair<unsigned, unsigned>> *pairs = &edges;
  unsigned n = nbNodes;
  for (;;) {
    const size_t before = pairs->size();
    n = reduction.reduce(n, *pairs);
    pairs = &simple.of(n, reduction.out);
    if (pairs->empty() || 10 * pairs->size() > 9 * before)
      break;
  }
  return test.isPlanar(n, *pairs);
}

bool PlanarityTest::isPlanar(const Graph *graph) {
  GraphSnapshot lg(graph);
  return planarEmbedding(lg, nullptr);
}

} // namespace obx
