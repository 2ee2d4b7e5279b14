// The hierarchy of meta-levels: its labels, reading nearest common ancestors off them, and the
// edge highlighting through it.
//   NcaLabels/random/n, NcaLabels/caterpillar/n  "NCA labels" run by name on a random recursive
//       tree (each node's parent drawn among the nodes before it) and on a caterpillar (a path of
//       n/2 nodes, each with one leaf), n = 10^3 .. 10^6; fitted against n log n.
//   NcaByLabels, NcaByParentWalk  the same 10^5 random pairs of a random tree of 10^5 nodes: the
//       ancestor's label read off the two labels and looked up (as the main window does), beside
//       climbing parents from the deeper node (depths known); "x_parent_walk" is the label read's
//       time over the walk's (run the walk first, as the default order does).
//   EdgesSel, EdgesSelAllPairs  the main window's edge highlighting of the 862 nodes of iJO1366's
//       "Transport, Inner Membrane" on a drawing made by hand (a clone of the network in which
//       each pathway's reactions form one meta-node), beside the loop over every pair of listed
//       nodes of the original description, in the same run; "x_faster" is the pair loop's time
//       over edgesSel's, and "same_writes" is 1 when both select and widen exactly the same edges.
// The window parts run under Xvfb (bench/run).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "NcaLabel.h"
#include "Skarel.h"
#include <ombrix/BooleanProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/render/GlTools.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/MetaNode.h>
#include <ombrix/OmbrixLib.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

using namespace obx;

namespace {

const std::string model = OBX_TEST_DATA "/sbml/iJO1366_ecoli_L2v1.xml";

struct Tree {
  std::unique_ptr<Graph> graph{newGraph()};
  std::vector<node> nodes;
  std::vector<unsigned> parent; // by position; the root's is itself
  std::vector<unsigned> depth;
};

Tree randomTree(unsigned n, unsigned seed) {
  Tree t;
  std::mt19937 rng(seed);
  for (unsigned i = 0; i < n; ++i)
    t.nodes.push_back(t.graph->addNode());
  t.parent.assign(n, 0);
  t.depth.assign(n, 0);
  for (unsigned i = 1; i < n; ++i) {
    t.parent[i] = rng() % i;
    t.depth[i] = t.depth[t.parent[i]] + 1;
    t.graph->addEdge(t.nodes[t.parent[i]], t.nodes[i]);
  }
  return t;
}

Tree caterpillar(unsigned n) {
  Tree t;
  const unsigned spine = n / 2;
  for (unsigned i = 0; i < 2 * spine; ++i)
    t.nodes.push_back(t.graph->addNode());
  for (unsigned i = 0; i < spine; ++i) {
    if (i + 1 < spine)
      t.graph->addEdge(t.nodes[i], t.nodes[i + 1]);
    t.graph->addEdge(t.nodes[i], t.nodes[spine + i]);
  }
  return t;
}

void NcaLabels(benchmark::State &state, bool random) {
  const unsigned n = unsigned(state.range(0));
  Tree t = random ? randomTree(n, 2003) : caterpillar(n);
  for (auto _ : state) {
    StringProperty labels(t.graph.get());
    std::string error;
    if (!t.graph->computeProperty("NCA labels", &labels, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(labels.getNodeValue(t.nodes.back()));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK_CAPTURE(NcaLabels, random, true)
    ->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);
BENCHMARK_CAPTURE(NcaLabels, caterpillar, false)
    ->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

// The pairs of both NCA benchmarks, by position.
const unsigned pairTreeSize = 100000;
std::vector<std::pair<unsigned, unsigned>> pairsOf(unsigned n) {
  std::mt19937 rng(7);
  std::vector<std::pair<unsigned, unsigned>> pairs;
  for (int i = 0; i < 100000; ++i)
    pairs.emplace_back(rng() % n, rng() % n);
  return pairs;
}
double parentWalkSeconds = 0;

void NcaByParentWalk(benchmark::State &state) {
  Tree t = randomTree(pairTreeSize, 11);
  const auto pairs = pairsOf(pairTreeSize);
  double total = 0;
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    unsigned sum = 0;
    for (auto [a, b] : pairs) {
      while (t.depth[a] > t.depth[b])
        a = t.parent[a];
      while (t.depth[b] > t.depth[a])
        b = t.parent[b];
      while (a != b) {
        a = t.parent[a];
        b = t.parent[b];
      }
      sum += t.nodes[a].id;
    }
    benchmark::DoNotOptimize(sum);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  parentWalkSeconds = total / double(state.iterations());
}
BENCHMARK(NcaByParentWalk)->Unit(benchmark::kMillisecond);

void NcaByLabels(benchmark::State &state) {
  Tree t = randomTree(pairTreeSize, 11);
  const auto pairs = pairsOf(pairTreeSize);
  StringProperty labels(t.graph.get());
  std::string error;
  t.graph->computeProperty("NCA labels", &labels, error);
  std::map<std::string, node> labelsToNode;
  std::vector<std::string> labelOf;
  for (node n : t.nodes) {
    labelOf.push_back(labels.getNodeValue(n));
    labelsToNode[labelOf.back()] = n;
  }
  double total = 0;
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    unsigned sum = 0;
    for (auto [a, b] : pairs)
      sum += labelsToNode[ncaOfLabels(labelOf[a], labelOf[b], ".")].id;
    benchmark::DoNotOptimize(sum);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  if (parentWalkSeconds > 0)
    state.counters["x_parent_walk"] = total / double(state.iterations()) / parentWalkSeconds;
}
BENCHMARK(NcaByLabels)->Unit(benchmark::kMillisecond);

/// iJO1366 imported, with a hand-made drawing and its hierarchy in a window.
struct Drawing {
  std::unique_ptr<Graph> network;
  std::unique_ptr<Skarel> window;
  std::vector<node> listed;
  BooleanProperty *selection = nullptr;
  SizeProperty *sizes = nullptr;

  bool make() {
    DataSet data;
    data.set("filename", model);
    network.reset(importGraph("SBMLImport", data));
    if (!network)
      return false;
    std::vector<Graph *> pathways;
    Graph *sg;
    forEach(sg, network->getDirectSubGraphs()) pathways.push_back(sg);
    // Every level shares the network's meta-graph, selection and size properties.
    network->getLocalProperty<GraphProperty>("viewMetaGraph");
    selection = network->getProperty<BooleanProperty>("viewSelection");
    sizes = network->getProperty<SizeProperty>("viewSize");
    auto *reaction = network->getProperty<IntegerProperty>("reaction");
    Graph *quotient = newCloneSubGraph(network.get(), "quotientgraph");
    for (Graph *p : pathways) {
      node n;
      if (p->getName() == "Transport, Inner Membrane")
        forEach(n, p->getAllNodes()) listed.push_back(n);
      std::set<node> reactions;
      forEach(n, p->getAllNodes()) if (reaction->getNodeValue(n) == 1 && quotient->hasNode(n)) reactions.insert(n);
      if (!reactions.empty())
        createMetaNode(quotient, reactions);
    }
    window = std::make_unique<Skarel>();
    window->quotient = quotient;
    window->buildTreeHierarchy();
    return !listed.empty();
  }
  void clear() {
    selection->setAllEdgeValue(false);
    sizes->setAllEdgeValue(Size(0.1f, 0.1f, 8));
  }
  std::set<edge> written() {
    std::set<edge> out;
    edge e;
    forEach(e, network->getAllEdges()) if (selection->getEdgeValue(e) || !(sizes->getEdgeValue(e) == Size(0.1f, 0.1f, 8)))
        out.insert(e);
    return out;
  }
};

// Made on first use, dropped by main while the application still exists (the window needs it).
std::unique_ptr<Drawing> madeDrawing;

Drawing &drawing() {
  if (!madeDrawing) {
    madeDrawing = std::make_unique<Drawing>();
    madeDrawing->make();
  }
  return *madeDrawing;
}

/// The pair loop of the original description: every pair of positions, the joined ones placed
/// in the hierarchy through labels, the two branches found among all children of their ancestor.
void edgesSelAllPairs(Skarel &w, const std::vector<node> &nodes) {
  Graph *network = w.quotient->getRootGraph();
  auto *metaGraphs = dynamic_cast<GraphProperty *>(network->getProperty("viewMetaGraph"));
  for (size_t i = 0; i < nodes.size(); ++i) {
    for (size_t j = i + 1; j < nodes.size(); ++j) {
      const node u = nodes[i], v = nodes[j];
      if (!network->findEdge(u, v).isValid() && !network->findEdge(v, u).isValid())
        continue;
      const node a(w.invertMap.get(u.id)), b(w.invertMap.get(v.id));
      if (!a.isValid() || !b.isValid())
        continue;
      const node x = w.getNodeFromLabel(w.getNcaLabel(a, b));
      if (!x.isValid())
        continue;
      Graph *level = x == w.root ? w.quotient : metaGraphs->getNodeValue(node(w.map.get(x.id)));
      if (level == nullptr)
        continue;
      node p, q, c;
      forEach(c, w.hierarchy->getOutNeighbours(x)) {
        if (w.getNodeFromLabel(w.getNcaLabel(c, a)) == c)
          p = node(w.map.get(c.id));
        else if (w.getNodeFromLabel(w.getNcaLabel(c, b)) == c)
          q = node(w.map.get(c.id));
      }
      if (!p.isValid() || !q.isValid())
        continue;
      edge e = level->findEdge(p, q);
      if (!e.isValid())
        e = level->findEdge(q, p);
      if (!e.isValid())
        continue;
      level->getProperty<BooleanProperty>("viewSelection")->setEdgeValue(e, true);
      level->getProperty<SizeProperty>("viewSize")->setEdgeValue(e, Size(5, 5, 8));
    }
  }
}

double edgesSelSeconds = 0;

void EdgesSel(benchmark::State &state) {
  Drawing &d = drawing();
  if (!d.window) {
    state.SkipWithError("iJO1366 could not be drawn by hand");
    return;
  }
  d.clear();
  edgesSelAllPairs(*d.window, d.listed);
  const std::set<edge> reference = d.written();
  d.clear();
  d.window->edgesSel(d.listed);
  state.counters["same_writes"] = d.written() == reference ? 1 : 0;
  state.counters["edges_written"] = double(reference.size());
  state.counters["listed"] = double(d.listed.size());
  double total = 0;
  for (auto _ : state) {
    d.clear();
    auto begin = std::chrono::steady_clock::now();
    d.window->edgesSel(d.listed);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  edgesSelSeconds = total / double(state.iterations());
}
BENCHMARK(EdgesSel)->Unit(benchmark::kMillisecond);

void EdgesSelAllPairs(benchmark::State &state) {
  Drawing &d = drawing();
  if (!d.window) {
    state.SkipWithError("iJO1366 could not be drawn by hand");
    return;
  }
  double total = 0;
  for (auto _ : state) {
    d.clear();
    auto begin = std::chrono::steady_clock::now();
    edgesSelAllPairs(*d.window, d.listed);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  if (edgesSelSeconds > 0)
    state.counters["x_faster"] = total / double(state.iterations()) / edgesSelSeconds;
}
BENCHMARK(EdgesSelAllPairs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  obx::setDefaultGlFormat();
  QApplication app(argc, argv);
  initOmbrixLib(nullptr);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  madeDrawing.reset();
  return 0;
}
