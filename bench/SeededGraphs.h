#ifndef OBX_BENCH_SEEDEDGRAPHS_H
#define OBX_BENCH_SEEDEDGRAPHS_H
// Seeded graph generators shared by the benchmarks: every family is an edge list over nodes
// 0..n-1 (or a parent list for trees), the same for every run and for both sides of a comparison.
// Nothing here is timed; build the graphs before the measured loop.
#include <algorithm>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include <ombrix/Graph.h>

namespace bench {

typedef std::vector<std::pair<int, int>> EdgeList;

/// m edges between uniformly drawn ends (loops and parallel edges may occur).
inline EdgeList randomEdges(int n, size_t m, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> end(0, n - 1);
  EdgeList edges(m);
  for (auto &e : edges)
    e = {end(random), end(random)};
  return edges;
}

/// m edges between uniformly drawn distinct ends (no loops; parallel edges may occur; none when
/// n < 2).
inline EdgeList randomLooplessEdges(int n, size_t m, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> end(0, n - 1);
  EdgeList edges;
  edges.reserve(m);
  while (n > 1 && edges.size() < m) {
    const int a = end(random), b = end(random);
    if (a != b)
      edges.emplace_back(a, b);
  }
  return edges;
}

/// The same edges turned i->j with i < j: a directed acyclic graph (parallel edges may occur).
inline EdgeList randomDagEdges(int n, size_t m, unsigned seed) {
  EdgeList edges = randomLooplessEdges(n, m, seed);
  for (auto &e : edges)
    if (e.first > e.second)
      std::swap(e.first, e.second);
  return edges;
}

/// Preferential attachment: starting from a clique of k + 1 nodes, every new node gets k edges to
/// distinct older nodes drawn with probability proportional to their degree.
inline EdgeList preferentialAttachmentEdges(int n, int k, unsigned seed) {
  std::mt19937 random(seed);
  EdgeList edges;
  std::vector<int> ends; // every edge end once: drawing from it follows the degrees
  const int core = std::min(n, k + 1);
  for (int i = 0; i < core; ++i)
    for (int j = 0; j < i; ++j) {
      edges.emplace_back(i, j);
      ends.push_back(i);
      ends.push_back(j);
    }
  std::vector<int> chosen;
  for (int v = core; v < n; ++v) {
    chosen.clear();
    while (static_cast<int>(chosen.size()) < k) {
      const int w = ends[std::uniform_int_distribution<size_t>(0, ends.size() - 1)(random)];
      if (std::find(chosen.begin(), chosen.end(), w) == chosen.end())
        chosen.push_back(w);
    }
    for (int w : chosen) {
      edges.emplace_back(v, w);
      ends.push_back(v);
      ends.push_back(w);
    }
  }
  return edges;
}

/// The directed path 0 -> 1 -> ... -> n-1.
inline EdgeList pathEdges(int n) {
  EdgeList edges;
  for (int i = 1; i < n; ++i)
    edges.emplace_back(i - 1, i);
  return edges;
}

/// A random recursive tree: parent[i] drawn uniformly below i, the root 0 has -1.
inline std::vector<int> randomTreeParents(int n, unsigned seed) {
  std::vector<int> parent(n, -1);
  std::mt19937 random(seed);
  for (int i = 1; i < n; ++i)
    parent[i] = std::uniform_int_distribution<int>(0, i - 1)(random);
  return parent;
}

/// A caterpillar: a spine with one leaf per spine node, the leaf listed first; the root 0 has -1.
inline std::vector<int> caterpillarParents(int n) {
  std::vector<int> parent(n, -1);
  int spine = 0;
  for (int i = 1; i + 1 < n; i += 2) {
    parent[i] = spine; // the leaf
    parent[i + 1] = spine;
    spine = i + 1;
  }
  if (n > 1 && parent[n - 1] == -1)
    parent[n - 1] = spine;
  return parent;
}

/// A star: the root 0 and n - 1 leaves.
inline std::vector<int> starParents(int n) {
  std::vector<int> parent(n, 0);
  parent[0] = -1;
  return parent;
}

/// The tree families of the tree layout benchmarks (a benchmark argument).
enum TreeFamily { RANDOM_TREE = 0, CATERPILLAR = 1, STAR = 2 };

/// A tree of n nodes of the family (a random one seeded by n): parent[i] < i for every node but
/// the root 0, children in ascending order.
inline std::vector<int> treeParents(TreeFamily family, int n) {
  if (family == STAR)
    return starParents(n);
  return family == RANDOM_TREE ? randomTreeParents(n, 12345u + n) : caterpillarParents(n);
}

/// The tree edges parent -> child, in child order.
inline EdgeList treeEdges(const std::vector<int> &parent) {
  EdgeList edges;
  for (size_t i = 0; i < parent.size(); ++i)
    if (parent[i] >= 0)
      edges.emplace_back(parent[i], static_cast<int>(i));
  return edges;
}

/// A new root graph with nodes 0..n-1 (ids in that order) and the edges in list order.
inline obx::Graph *buildGraph(int n, const EdgeList &edges, std::vector<obx::node> *nodesOut = nullptr) {
  obx::Graph *graph = obx::newGraph();
  std::vector<obx::node> nodes;
  nodes.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    nodes.push_back(graph->addNode());
  for (const auto &e : edges)
    graph->addEdge(nodes[static_cast<size_t>(e.first)], nodes[static_cast<size_t>(e.second)]);
  if (nodesOut != nullptr)
    nodesOut->swap(nodes);
  return graph;
}

/// The graph make() builds for key, kept until a call with another key: Google Benchmark calls a
/// case again while it settles its iteration count, and building a graph of 10^6 nodes costs more
/// than most runs measured on it. One graph a call site (a lambda type); the runs measured on it
/// must leave it as they found it (they write into their own properties).
template <class Key, class Make> obx::Graph *lastGraph(const Key &key, Make make) {
  static std::unique_ptr<obx::Graph> graph;
  static Key built{};
  if (!graph || !(built == key)) {
    graph.reset(); // the old one first: two graphs of 10^6 nodes at once are not needed
    graph.reset(make());
    built = key;
  }
  return graph.get();
}

} // namespace bench

#endif
