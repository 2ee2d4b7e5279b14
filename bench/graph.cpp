// The core graph beside boost::adjacency_list on one seeded random graph of 10^6 nodes and
// 5x10^6 edges (10^4 and 5x10^4 in the quick run; loops and parallel edges allowed, as both graphs
// allow them):
// building it, walking every node's neighbours (and its outgoing edges), and writing then reading a
// double on every node (node by node through iterators; a block at a time with the degrees:
// "Blocks"; a block of nodes alone, read back a block at a time too: "NodeBlocks"; and the two
// node walks of that pass without the property, "NodeWalkTwice": what the iterators alone cost);
// then the same on a sub-graph holding half the nodes (the even ids) with the edges among them.
//
// Peers: adjacency_list<vecS, vecS, bidirectionalS> is the fair one (our graph answers in- and
// out-queries); directedS (out-edges only) is shown as the lower bound. A std::vector<double>
// indexed by vertex stands for Boost's exterior property map. For the sub-graph, Boost's peer is
// a filtered_graph over the bidirectional graph with a vertex mask (it filters the same way ours
// does, by membership).
//
// Memory: each structure is built in a forked child, which reports the growth of its peak
// resident set (getrusage ru_maxrss after the build minus ru_maxrss before it). This counts every
// byte the structure touches, allocator overhead and vector doubling included; the parent's
// edge list is shared with the child and does not count. Reported as the counter peak_MB. The
// sub-graph's figure is the growth of the resident set instead (its root's build may have peaked
// higher than the root keeps).
//
// Deletion: DeleteNodes/<n> deletes 90% of the nodes of a path of n nodes (n - 1 edges), in a seeded
// random order, and DeleteEdges/<n> 90% of its edges; beside them the same deletions in a
// boost::adjacency_list<listS, listS, bidirectionalS> (vertices that can be removed one by one:
// clear_vertex then remove_vertex); DeleteStarLeaves/<n> deletes 90% of the leaves of a star, and
// DeleteAllStarLeaves/<n> every leaf of a star of n - 1 leaves (each deletion takes an edge out of the
// centre's list: the time per leaf must stay flat as the star grows); DeleteReorderedHubLeaves/<n>
// every leaf of a hub of n leaves whose edge order was shuffled first (as an embedding does; its
// list is then no longer in id order: the time per leaf may grow with log n only), and
// ReorderHub/<n> one shuffle of such a hub's whole order, SwapInHub/<n> 1000 exchanges of two of
// its edges (reorderEdges given the two, which walks the whole list each time).
// Clones: CloneSubGraph/<n> makes a clone sub-graph of a seeded random graph of n nodes and 3n
// edges (CloneSubGraphOfSub: of a clone of it, a sub-graph parent), beside a copy of the same
// Boost graph (bidirectionalS); CloneSubGraphRemove removes such a clone (beside deleting the
// copy), CloneSubGraphDelEdges deletes 90% of its edges in a seeded random order (beside
// remove_edge in an adjacency_list<listS, listS>). Counter ns_per_element: per node and edge.
// Counters: kept_MB, the heap the graph holds after the deletions, and built_MB, what it held
// before them (mallinfo2); a graph that gives its lists back keeps a small part of what it was
// built with.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/filtered_graph.hpp>

#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>

#include "Quick.h"

namespace {

const unsigned int NB_NODES = bench::quickRun() ? 10000 : 1000000;
const unsigned int NB_EDGES = 5 * NB_NODES;

typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::bidirectionalS> BoostBidir;
typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS> BoostDirected;

/// The seeded edge list both graphs are built from.
const std::vector<std::pair<unsigned int, unsigned int>> &edgeList() {
  static std::vector<std::pair<unsigned int, unsigned int>> edges = [] {
    std::vector<std::pair<unsigned int, unsigned int>> out;
    out.reserve(NB_EDGES);
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto draw = [&state]() {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      return static_cast<unsigned int>(state % NB_NODES);
    };
    for (unsigned int i = 0; i < NB_EDGES; ++i) {
      unsigned int s = draw();
      out.emplace_back(s, draw());
    }
    return out;
  }();
  return edges;
}

obx::Graph *buildObx() {
  obx::Graph *g = obx::newGraph();
  std::vector<obx::node> nodes(NB_NODES);
  for (unsigned int i = 0; i < NB_NODES; ++i)
    nodes[i] = g->addNode();
  for (const auto &e : edgeList())
    g->addEdge(nodes[e.first], nodes[e.second]);
  return g;
}

template <class G> G *buildBoost() {
  G *g = new G(NB_NODES);
  for (const auto &e : edgeList())
    boost::add_edge(e.first, e.second, *g);
  return g;
}

/// The sub-graph of the even nodes and the edges among them.
obx::Graph *evenSubGraph(obx::Graph *g) {
  obx::Graph *sg = g->createSubGraph();
  obx::Iterator<obx::node> *itN = g->getAllNodes();
  while (itN->hasNext()) {
    obx::node n = itN->next();
    if (n.id % 2 == 0)
      sg->addExistingNode(n);
  }
  delete itN;
  obx::Iterator<obx::edge> *itE = g->getAllEdges();
  while (itE->hasNext()) {
    obx::edge e = itE->next();
    if (g->getEdgeSource(e).id % 2 == 0 && g->getEdgeTarget(e).id % 2 == 0)
      sg->addExistingEdge(e);
  }
  delete itE;
  return sg;
}

/// Runs build in a forked child; answers the growth of the child's peak resident set in MB.
/// Must run before the parent itself grows: a child starts with its parent's peak.
template <class F> double peakMegabytes(F build) {
  int fds[2];
  if (pipe(fds) != 0)
    return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    double mb = build();
    ssize_t written = write(fds[1], &mb, sizeof mb);
    (void)written;
    _exit(0);
  }
  close(fds[1]);
  double mb = -1;
  if (pid < 0 || read(fds[0], &mb, sizeof mb) != sizeof mb)
    mb = -1;
  close(fds[0]);
  if (pid > 0)
    waitpid(pid, nullptr, 0);
  return mb;
}

/// Resident set now, in MB (the sub-graph's growth: the root's build may peak above what it keeps).
double residentNow() {
  long pages = 0, resident = 0;
  FILE *f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr)
    return -1;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
    resident = -1;
  std::fclose(f);
  return resident < 0 ? -1 : double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// Peak resident set so far, in MB.
double peakNow() {
  rusage r;
  getrusage(RUSAGE_SELF, &r);
  return double(r.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
}

struct Peaks {
  double obx = -1, obxSubGraph = -1, boostBidir = -1, boostDirected = -1;
};
Peaks &peaks() {
  static Peaks p;
  return p;
}

/// Measures every structure's peak memory, each in its own child, while the parent holds only
/// the edge list.
void measurePeaks() {
  edgeList();
  Peaks &p = peaks();
  p.obx = peakMegabytes([] {
    double before = peakNow();
    benchmark::DoNotOptimize(buildObx());
    return peakNow() - before;
  });
  p.obxSubGraph = peakMegabytes([] {
    obx::Graph *g = buildObx();
    double before = residentNow();
    benchmark::DoNotOptimize(evenSubGraph(g));
    return residentNow() - before;
  });
  p.boostBidir = peakMegabytes([] {
    double before = peakNow();
    benchmark::DoNotOptimize(buildBoost<BoostBidir>());
    return peakNow() - before;
  });
  p.boostDirected = peakMegabytes([] {
    double before = peakNow();
    benchmark::DoNotOptimize(buildBoost<BoostDirected>());
    return peakNow() - before;
  });
  std::printf("peak memory (MB): obx root %.1f, obx even sub-graph %.1f (beyond its root), "
              "boost bidirectionalS %.1f, boost directedS %.1f\n",
              p.obx, p.obxSubGraph, p.boostBidir, p.boostDirected);
}

// --- building ----------------------------------------------------------------------------------

void BM_Build_Obx(benchmark::State &state) {
  edgeList();
  for (auto _ : state) {
    obx::Graph *g = buildObx();
    benchmark::DoNotOptimize(g);
    state.PauseTiming();
    delete g;
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peaks().obx;
}

template <class G> void BM_Build_Boost(benchmark::State &state) {
  edgeList();
  for (auto _ : state) {
    G *g = buildBoost<G>();
    benchmark::DoNotOptimize(g);
    state.PauseTiming();
    delete g;
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = std::is_same<G, BoostBidir>::value ? peaks().boostBidir : peaks().boostDirected;
}

// --- shared graphs for the walks ---------------------------------------------------------------

obx::Graph *obxGraph() {
  static std::unique_ptr<obx::Graph> g(buildObx());
  return g.get();
}
obx::Graph *obxSubGraph() {
  static obx::Graph *sg = evenSubGraph(obxGraph());
  return sg;
}
BoostBidir &boostBidir() {
  static std::unique_ptr<BoostBidir> g(buildBoost<BoostBidir>());
  return *g;
}
BoostDirected &boostDirected() {
  static std::unique_ptr<BoostDirected> g(buildBoost<BoostDirected>());
  return *g;
}

struct EvenVertex {
  bool operator()(BoostBidir::vertex_descriptor v) const { return v % 2 == 0; }
};
struct EvenEdge {
  const BoostBidir *g = nullptr;
  bool operator()(BoostBidir::edge_descriptor e) const {
    return boost::source(e, *g) % 2 == 0 && boost::target(e, *g) % 2 == 0;
  }
};
typedef boost::filtered_graph<BoostBidir, EvenEdge, EvenVertex> BoostEven;

// --- neighbours --------------------------------------------------------------------------------

/// Sum of the ids of every node's out-neighbours (outOnly) or of all its neighbours.
uint64_t obxNeighbourSum(obx::Graph *g, bool outOnly) {
  uint64_t sum = 0;
  obx::Iterator<obx::node> *itN = g->getAllNodes();
  while (itN->hasNext()) {
    obx::node n = itN->next();
    obx::Iterator<obx::node> *it = outOnly ? g->getOutNeighbours(n) : g->getAllNeighbours(n);
    while (it->hasNext())
      sum += it->next().id;
    delete it;
  }
  delete itN;
  return sum;
}

template <class G> uint64_t boostNeighbourSum(const G &g, bool outOnly) {
  uint64_t sum = 0;
  typename boost::graph_traits<G>::vertex_iterator v, vEnd;
  for (boost::tie(v, vEnd) = boost::vertices(g); v != vEnd; ++v) {
    typename boost::graph_traits<G>::out_edge_iterator o, oEnd;
    for (boost::tie(o, oEnd) = boost::out_edges(*v, g); o != oEnd; ++o)
      sum += boost::target(*o, g);
    if constexpr (!std::is_same<G, BoostDirected>::value) {
      if (!outOnly) {
        typename boost::graph_traits<G>::in_edge_iterator i, iEnd;
        for (boost::tie(i, iEnd) = boost::in_edges(*v, g); i != iEnd; ++i)
          sum += boost::source(*i, g);
      }
    }
  }
  return sum;
}

/// Sum of the ids of every node's outgoing edges.
uint64_t obxOutEdgeSum(obx::Graph *g) {
  uint64_t sum = 0;
  obx::Iterator<obx::node> *itN = g->getAllNodes();
  while (itN->hasNext()) {
    obx::Iterator<obx::edge> *it = g->getOutgoingEdges(itN->next());
    while (it->hasNext())
      sum += it->next().id;
    delete it;
  }
  delete itN;
  return sum;
}

void BM_OutEdges_Obx(benchmark::State &state) {
  obx::Graph *g = obxGraph();
  for (auto _ : state)
    benchmark::DoNotOptimize(obxOutEdgeSum(g));
}
void BM_OutNeighbours_Obx(benchmark::State &state) {
  obx::Graph *g = obxGraph();
  for (auto _ : state)
    benchmark::DoNotOptimize(obxNeighbourSum(g, true));
}
void BM_AllNeighbours_Obx(benchmark::State &state) {
  obx::Graph *g = obxGraph();
  for (auto _ : state)
    benchmark::DoNotOptimize(obxNeighbourSum(g, false));
}
void BM_OutNeighbours_BoostBidir(benchmark::State &state) {
  BoostBidir &g = boostBidir();
  for (auto _ : state)
    benchmark::DoNotOptimize(boostNeighbourSum(g, true));
}
void BM_AllNeighbours_BoostBidir(benchmark::State &state) {
  BoostBidir &g = boostBidir();
  for (auto _ : state)
    benchmark::DoNotOptimize(boostNeighbourSum(g, false));
}
void BM_OutNeighbours_BoostDirected(benchmark::State &state) {
  BoostDirected &g = boostDirected();
  for (auto _ : state)
    benchmark::DoNotOptimize(boostNeighbourSum(g, true));
}

// --- double property ---------------------------------------------------------------------------

/// Writes a value on every node of g, then reads them all back; answers their sum.
double obxPropertyPass(obx::Graph *g, obx::DoubleProperty *p) {
  obx::Iterator<obx::node> *it = g->getAllNodes();
  while (it->hasNext()) {
    obx::node n = it->next();
    p->setNodeValue(n, double(n.id) * 0.5);
  }
  delete it;
  double sum = 0;
  it = g->getAllNodes();
  while (it->hasNext())
    sum += p->getNodeValue(it->next());
  delete it;
  return sum;
}

/// The walks of that pass without the property: what the node iterator alone costs.
double obxNodeWalkPass(obx::Graph *g) {
  double sum = 0;
  for (int pass = 0; pass < 2; ++pass) {
    obx::Iterator<obx::node> *it = g->getAllNodes();
    while (it->hasNext())
      sum += double(it->next().id) * 0.5;
    delete it;
  }
  return sum;
}

/// The same pass a block of nodes at a time: the graph's bulk walk and the property's block write.
double obxPropertyBlockPass(obx::Graph *g, obx::DoubleProperty *p) {
  g->forNodeBlocks([p](const obx::node *nodes, const unsigned int *, const unsigned int *, unsigned int count) {
    double values[obx::Graph::BLOCK];
    for (unsigned int i = 0; i < count; ++i)
      values[i] = double(nodes[i].id) * 0.5;
    p->setNodeValues(nodes, values, count);
  });
  double sum = 0;
  g->forNodeBlocks([p, &sum](const obx::node *nodes, const unsigned int *, const unsigned int *, unsigned int count) {
    for (unsigned int i = 0; i < count; ++i)
      sum += p->getNodeValue(nodes[i]);
  });
  return sum;
}

/// The same pass through the walk of nodes alone and the property's block read: what a pass that
/// needs no degree costs.
double obxPropertyNodeBlockPass(obx::Graph *g, obx::DoubleProperty *p) {
  g->forNodesInBlocks([p](const obx::node *nodes, unsigned int count) {
    double values[obx::Graph::BLOCK];
    for (unsigned int i = 0; i < count; ++i)
      values[i] = double(nodes[i].id) * 0.5;
    p->setNodeValues(nodes, values, count);
  });
  double sum = 0;
  g->forNodesInBlocks([p, &sum](const obx::node *nodes, unsigned int count) {
    double values[obx::Graph::BLOCK];
    p->getNodeValues(nodes, values, count);
    double blockSum = sum;
    for (unsigned int i = 0; i < count; ++i)
      blockSum += values[i];
    sum = blockSum;
  });
  return sum;
}

template <class G> double boostPropertyPass(const G &g, std::vector<double> &values) {
  typename boost::graph_traits<G>::vertex_iterator v, vEnd;
  for (boost::tie(v, vEnd) = boost::vertices(g); v != vEnd; ++v)
    values[*v] = double(*v) * 0.5;
  double sum = 0;
  for (boost::tie(v, vEnd) = boost::vertices(g); v != vEnd; ++v)
    sum += values[*v];
  return sum;
}

void BM_DoubleProperty_Obx(benchmark::State &state) {
  obx::Graph *g = obxGraph();
  obx::DoubleProperty *p = g->getLocalProperty<obx::DoubleProperty>("bench");
  for (auto _ : state)
    benchmark::DoNotOptimize(obxPropertyPass(g, p));
}
void BM_NodeWalkTwice_Obx(benchmark::State &state) {
  obx::Graph *g = obxGraph();
  for (auto _ : state)
    benchmark::DoNotOptimize(obxNodeWalkPass(g));
}
void BM_DoublePropertyBlocks_Obx(benchmark::State &state) {
  obx::Graph *g = obxGraph();
  obx::DoubleProperty *p = g->getLocalProperty<obx::DoubleProperty>("bench");
  for (auto _ : state)
    benchmark::DoNotOptimize(obxPropertyBlockPass(g, p));
}
void BM_DoublePropertyNodeBlocks_Obx(benchmark::State &state) {
  obx::Graph *g = obxGraph();
  obx::DoubleProperty *p = g->getLocalProperty<obx::DoubleProperty>("bench");
  for (auto _ : state)
    benchmark::DoNotOptimize(obxPropertyNodeBlockPass(g, p));
}
void BM_DoubleProperty_BoostBidir(benchmark::State &state) {
  BoostBidir &g = boostBidir();
  std::vector<double> values(boost::num_vertices(g));
  for (auto _ : state)
    benchmark::DoNotOptimize(boostPropertyPass(g, values));
}

// --- the sub-graph of the even nodes -----------------------------------------------------------

void BM_SubGraphBuild_Obx(benchmark::State &state) {
  obx::Graph *g = obxGraph();
  for (auto _ : state) {
    obx::Graph *sg = evenSubGraph(g);
    benchmark::DoNotOptimize(sg);
    state.PauseTiming();
    g->removeSubGraph(sg);
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peaks().obxSubGraph;
}
void BM_SubGraphAllNeighbours_Obx(benchmark::State &state) {
  obx::Graph *sg = obxSubGraph();
  for (auto _ : state)
    benchmark::DoNotOptimize(obxNeighbourSum(sg, false));
}
void BM_SubGraphAllNeighbours_BoostFiltered(benchmark::State &state) {
  BoostBidir &g = boostBidir();
  EvenEdge onEdges;
  onEdges.g = &g;
  BoostEven even(g, onEdges, EvenVertex());
  for (auto _ : state)
    benchmark::DoNotOptimize(boostNeighbourSum(even, false));
}
void BM_SubGraphDoubleProperty_Obx(benchmark::State &state) {
  obx::Graph *sg = obxSubGraph();
  obx::DoubleProperty *p = sg->getLocalProperty<obx::DoubleProperty>("bench");
  for (auto _ : state)
    benchmark::DoNotOptimize(obxPropertyPass(sg, p));
}
void BM_SubGraphDoublePropertyBlocks_Obx(benchmark::State &state) {
  obx::Graph *sg = obxSubGraph();
  obx::DoubleProperty *p = sg->getLocalProperty<obx::DoubleProperty>("bench");
  for (auto _ : state)
    benchmark::DoNotOptimize(obxPropertyBlockPass(sg, p));
}
void BM_SubGraphDoublePropertyNodeBlocks_Obx(benchmark::State &state) {
  obx::Graph *sg = obxSubGraph();
  obx::DoubleProperty *p = sg->getLocalProperty<obx::DoubleProperty>("bench");
  for (auto _ : state)
    benchmark::DoNotOptimize(obxPropertyNodeBlockPass(sg, p));
}
void BM_SubGraphDoubleProperty_BoostFiltered(benchmark::State &state) {
  BoostBidir &g = boostBidir();
  EvenEdge onEdges;
  onEdges.g = &g;
  BoostEven even(g, onEdges, EvenVertex());
  std::vector<double> values(boost::num_vertices(g));
  for (auto _ : state)
    benchmark::DoNotOptimize(boostPropertyPass(even, values));
}

// --- deletion ----------------------------------------------------------------------------------

typedef boost::adjacency_list<boost::listS, boost::listS, boost::bidirectionalS> BoostRemovable;

/// Heap in use, in MB.
double heapMegabytes() {
  const struct mallinfo2 info = mallinfo2();
  return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

/// The positions 0..count-1 in a seeded random order, 90% of them (all: every one).
std::vector<unsigned int> ninetyPercent(unsigned int count, bool all = false) {
  std::vector<unsigned int> order(count);
  for (unsigned int i = 0; i < count; ++i)
    order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(count));
  if (!all)
    order.resize(size_t(count) * 9 / 10);
  return order;
}

/// Times `remove` on a graph that `build` makes anew at each iteration, and reports the heap the
/// graph held once built and what it still holds after the removal.
template <class Build, class Remove> void timeRemoval(benchmark::State &state, Build build, Remove remove) {
  double built = 0, kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const double before = heapMegabytes();
    std::unique_ptr<obx::Graph> g = build();
    built = heapMegabytes() - before;
    state.ResumeTiming();
    remove(*g);
    state.PauseTiming();
    kept = heapMegabytes() - before;
    g.reset();
    state.ResumeTiming();
  }
  state.counters["built_MB"] = built;
  state.counters["kept_MB"] = kept;
}

/// Deletes 90% of the nodes (or of the edges) of a path of n nodes; star: of the leaves of a star
/// of n - 1 leaves (node 0 its centre), all: every leaf.
void BM_Delete_Obx(benchmark::State &state, bool nodes, bool star = false, bool all = false) {
  const unsigned int n = static_cast<unsigned int>(state.range(0));
  std::vector<unsigned int> order = ninetyPercent(star ? n - 1 : nodes ? n : n - 1, all);
  if (star)
    for (unsigned int &i : order)
      ++i; // leaves 1..n-1 (the centre is never deleted)
  std::vector<obx::node> path(n);
  std::vector<obx::edge> links(n - 1);
  timeRemoval(
      state,
      [&] {
        std::unique_ptr<obx::Graph> g(obx::newGraph());
        for (unsigned int i = 0; i < n; ++i)
          path[i] = g->addNode();
        for (unsigned int i = 0; i + 1 < n; ++i)
          links[i] = g->addEdge(path[star ? 0 : i], path[i + 1]);
        return g;
      },
      [&](obx::Graph &g) {
        for (unsigned int i : order)
          if (nodes)
            g.delNode(path[i]);
          else
            g.delEdge(links[i]);
      });
}

/// A hub (node 0) of n leaves, edges alternately out of it and into it, and its edges in a seeded
/// shuffled order.
std::unique_ptr<obx::Graph> shuffledHub(unsigned int n, std::vector<obx::node> &leaves, std::vector<obx::edge> &order) {
  std::unique_ptr<obx::Graph> g(obx::newGraph());
  const obx::node hub = g->addNode();
  leaves.resize(n);
  order.resize(n);
  for (unsigned int i = 0; i < n; ++i) {
    leaves[i] = g->addNode();
    order[i] = i % 2 == 0 ? g->addEdge(hub, leaves[i]) : g->addEdge(leaves[i], hub);
  }
  std::shuffle(order.begin(), order.end(), std::mt19937(n + 1));
  return g;
}

/// Deletes every leaf of a hub of n leaves, in a seeded random order, after its order was shuffled.
void BM_DeleteReorderedHubLeaves_Obx(benchmark::State &state) {
  const unsigned int n = static_cast<unsigned int>(state.range(0));
  std::vector<unsigned int> doomed = ninetyPercent(n, true);
  std::vector<obx::node> leaves;
  timeRemoval(
      state,
      [&] {
        std::vector<obx::edge> order;
        std::unique_ptr<obx::Graph> g = shuffledHub(n, leaves, order);
        g->reorderEdges(obx::node(0), order);
        return g;
      },
      [&](obx::Graph &g) {
        for (unsigned int i : doomed)
          g.delNode(leaves[i]);
      });
}

/// One full reorder of a hub of n leaves (shuffled order), then (swaps) 1000 exchanges of two of
/// its edges, each given as a reorder of the two.
void BM_ReorderHub_Obx(benchmark::State &state, bool swaps) {
  const unsigned int n = static_cast<unsigned int>(state.range(0));
  std::vector<obx::node> leaves;
  std::vector<obx::edge> order;
  std::unique_ptr<obx::Graph> g = shuffledHub(n, leaves, order);
  std::mt19937 random(n);
  for (auto _ : state) {
    if (!swaps) {
      std::reverse(order.begin(), order.end()); // a new order each time
      g->reorderEdges(obx::node(0), order);
      continue;
    }
    for (int k = 0; k < 1000; ++k) {
      const obx::edge a = order[random() % n], b = order[random() % n];
      g->reorderEdges(obx::node(0), {b, a});
    }
  }
}

void BM_Delete_Boost(benchmark::State &state, bool nodes) {
  const unsigned int n = static_cast<unsigned int>(state.range(0));
  const std::vector<unsigned int> order = ninetyPercent(nodes ? n : n - 1);
  for (auto _ : state) {
    state.PauseTiming();
    BoostRemovable g;
    std::vector<BoostRemovable::vertex_descriptor> path(n);
    std::vector<BoostRemovable::edge_descriptor> links(n - 1);
    for (unsigned int i = 0; i < n; ++i)
      path[i] = boost::add_vertex(g);
    for (unsigned int i = 0; i + 1 < n; ++i)
      links[i] = boost::add_edge(path[i], path[i + 1], g).first;
    state.ResumeTiming();
    for (unsigned int i : order)
      if (nodes) {
        boost::clear_vertex(path[i], g);
        boost::remove_vertex(path[i], g);
      } else {
        boost::remove_edge(links[i], g);
      }
  }
}

// --- clone sub-graphs --------------------------------------------------------------------------

/// A seeded random graph of n nodes and 3n edges (the density of a maximal planar graph), as our
/// root and as a Boost graph.
const std::vector<std::pair<unsigned int, unsigned int>> &cloneEdges(unsigned int n) {
  static std::map<unsigned int, std::vector<std::pair<unsigned int, unsigned int>>> made;
  auto &out = made[n];
  if (out.empty()) {
    std::mt19937 random(n);
    for (unsigned int i = 0; i < 3 * n; ++i) {
      const unsigned int s = random() % n;
      out.emplace_back(s, random() % n);
    }
  }
  return out;
}
std::unique_ptr<obx::Graph> cloneSource(unsigned int n) {
  std::unique_ptr<obx::Graph> g(obx::newGraph());
  std::vector<obx::node> nodes(n);
  for (unsigned int i = 0; i < n; ++i)
    nodes[i] = g->addNode();
  std::vector<std::pair<obx::node, obx::node>> ends;
  for (const auto &e : cloneEdges(n))
    ends.emplace_back(nodes[e.first], nodes[e.second]);
  g->addEdges(ends);
  return g;
}

/// newCloneSubGraph of the root (ofSub: of a clone of the root, a sub-graph parent); the clone is
/// removed outside the timing.
void BM_CloneSubGraph_Obx(benchmark::State &state, bool ofSub) {
  const unsigned int n = static_cast<unsigned int>(state.range(0));
  std::unique_ptr<obx::Graph> root = cloneSource(n);
  obx::Graph *parent = ofSub ? obx::newCloneSubGraph(root.get()) : root.get();
  for (auto _ : state) {
    obx::Graph *sg = obx::newCloneSubGraph(parent);
    benchmark::DoNotOptimize(sg);
    state.PauseTiming();
    parent->removeSubGraph(sg);
    state.ResumeTiming();
  }
  state.counters["ns_per_element"] = benchmark::Counter(3.0 * n + n, benchmark::Counter::kIsIterationInvariantRate |
                                                                          benchmark::Counter::kInvert);
}

/// Removal (destruction) of a clone sub-graph of the root; the clone is made outside the timing.
void BM_CloneSubGraphRemove_Obx(benchmark::State &state) {
  const unsigned int n = static_cast<unsigned int>(state.range(0));
  std::unique_ptr<obx::Graph> root = cloneSource(n);
  for (auto _ : state) {
    state.PauseTiming();
    obx::Graph *sg = obx::newCloneSubGraph(root.get());
    state.ResumeTiming();
    root->removeSubGraph(sg);
  }
}

/// 90% of a clone sub-graph's edges deleted in a seeded random order (the root keeps them).
void BM_CloneSubGraphDelEdges_Obx(benchmark::State &state) {
  const unsigned int n = static_cast<unsigned int>(state.range(0));
  std::unique_ptr<obx::Graph> root = cloneSource(n);
  const std::vector<unsigned int> order = ninetyPercent(3 * n);
  for (auto _ : state) {
    state.PauseTiming();
    obx::Graph *sg = obx::newCloneSubGraph(root.get());
    state.ResumeTiming();
    for (unsigned int i : order)
      sg->delEdge(obx::edge(i));
    state.PauseTiming();
    root->removeSubGraph(sg);
    state.ResumeTiming();
  }
}

/// The peers: a copy of the Boost graph (bidirectionalS, as our graph answers both ways), its
/// destruction, and 90% of its edges removed (listS, where an edge can go by its descriptor).
void BM_CloneSubGraph_BoostBidir(benchmark::State &state) {
  const unsigned int n = static_cast<unsigned int>(state.range(0));
  BoostBidir g(n);
  for (const auto &e : cloneEdges(n))
    boost::add_edge(e.first, e.second, g);
  for (auto _ : state) {
    BoostBidir *copy = new BoostBidir(g);
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    delete copy;
    state.ResumeTiming();
  }
  state.counters["ns_per_element"] = benchmark::Counter(3.0 * n + n, benchmark::Counter::kIsIterationInvariantRate |
                                                                          benchmark::Counter::kInvert);
}
void BM_CloneSubGraphRemove_BoostBidir(benchmark::State &state) {
  const unsigned int n = static_cast<unsigned int>(state.range(0));
  BoostBidir g(n);
  for (const auto &e : cloneEdges(n))
    boost::add_edge(e.first, e.second, g);
  for (auto _ : state) {
    state.PauseTiming();
    BoostBidir *copy = new BoostBidir(g);
    state.ResumeTiming();
    delete copy;
  }
}
void BM_CloneSubGraphDelEdges_BoostListS(benchmark::State &state) {
  const unsigned int n = static_cast<unsigned int>(state.range(0));
  const std::vector<unsigned int> order = ninetyPercent(3 * n);
  for (auto _ : state) {
    state.PauseTiming();
    BoostRemovable g;
    std::vector<BoostRemovable::vertex_descriptor> nodes(n);
    std::vector<BoostRemovable::edge_descriptor> edges;
    for (unsigned int i = 0; i < n; ++i)
      nodes[i] = boost::add_vertex(g);
    for (const auto &e : cloneEdges(n))
      edges.push_back(boost::add_edge(nodes[e.first], nodes[e.second], g).first);
    state.ResumeTiming();
    for (unsigned int i : order)
      boost::remove_edge(edges[i], g);
  }
}

} // namespace

BENCHMARK(BM_Build_Obx)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_Build_Boost, BoostBidir)->Name("BM_Build_BoostBidir")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_Build_Boost, BoostDirected)
    ->Name("BM_Build_BoostDirected")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_OutNeighbours_Obx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutEdges_Obx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutNeighbours_BoostBidir)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutNeighbours_BoostDirected)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllNeighbours_Obx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllNeighbours_BoostBidir)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoubleProperty_Obx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeWalkTwice_Obx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoublePropertyBlocks_Obx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoublePropertyNodeBlocks_Obx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoubleProperty_BoostBidir)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubGraphBuild_Obx)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SubGraphAllNeighbours_Obx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubGraphAllNeighbours_BoostFiltered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubGraphDoubleProperty_Obx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubGraphDoublePropertyBlocks_Obx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubGraphDoublePropertyNodeBlocks_Obx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubGraphDoubleProperty_BoostFiltered)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Delete_Obx, nodes, true)->Name("DeleteNodes_Obx")->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Delete_Boost, nodes, true)->Name("DeleteNodes_BoostListS")->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Delete_Obx, edges, false)->Name("DeleteEdges_Obx")->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Delete_Boost, edges, false)->Name("DeleteEdges_BoostListS")->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);
// A node of high degree: each deletion searches and closes up the centre's list.
BENCHMARK_CAPTURE(BM_Delete_Obx, leaves, true, true)->Name("DeleteStarLeaves_Obx")->RangeMultiplier(4)->Range(1 << 12, 1 << 16)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Delete_Obx, allLeaves, true, true, true)->Name("DeleteAllStarLeaves_Obx")->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteReorderedHubLeaves_Obx)->Name("DeleteReorderedHubLeaves_Obx")->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReorderHub_Obx, whole, false)->Name("ReorderHub_Obx")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReorderHub_Obx, swaps, true)->Name("SwapInHub_Obx")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Clones of a graph of n nodes and 3n edges: made, removed, and 90% of their edges deleted.
BENCHMARK_CAPTURE(BM_CloneSubGraph_Obx, root, false)->Name("CloneSubGraph_Obx")->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CloneSubGraph_Obx, ofSub, true)->Name("CloneSubGraphOfSub_Obx")->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloneSubGraph_BoostBidir)->Name("CloneSubGraph_BoostBidir")->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
// What is timed is short beside what is made untimed for it: a fixed count of iterations.
BENCHMARK(BM_CloneSubGraphRemove_Obx)->Name("CloneSubGraphRemove_Obx")->Arg(1000)->Arg(100000)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloneSubGraphRemove_BoostBidir)->Name("CloneSubGraphRemove_BoostBidir")->Arg(1000)->Arg(100000)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloneSubGraphDelEdges_Obx)->Name("CloneSubGraphDelEdges_Obx")->Arg(1000)->Arg(100000)->Iterations(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloneSubGraphDelEdges_BoostListS)->Name("CloneSubGraphDelEdges_BoostListS")->Arg(1000)->Arg(100000)->Iterations(50)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  measurePeaks();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
