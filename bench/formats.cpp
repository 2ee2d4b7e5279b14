// The GML export and import beside igraph's GML writer and reader, and the DOT import beside
// Graphviz's agread and Boost's read_graphviz, on the same files in one run.
//
// GML: grids and sparse random graphs (two edges per node) of 10^4 to 10^6 nodes. Ours writes to a
// file through the core's safe save (a temporary file, fsync, rename), to a plain std::ofstream
// (like for like with igraph, which writes to a buffered FILE) and into a string stream. Our text
// holds about four times igraph's bytes (graphics of every node and edge). Both read the file our
// export wrote (igraph must find the same counts). DOT: sparse digraphs with attributes, 1 to 50 MB.
// Counters: nodes, and peak resident memory growth (kB) over the run for the reading cases.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/graphviz.hpp>
#include <graphviz/cgraph.h>
#include <igraph/igraph.h>

#include <ombrix/ColorProperty.h>
#include <ombrix/ExportModule.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/StringProperty.h>

#include "GMLParser.h"
#include "Quick.h"
#include "SeededGraphs.h"
#include "dotImport.h"

using namespace obx;

namespace {

long peakKb() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

/// kind 0: a grid of about n nodes; kind 1: n nodes and 2n random edges. Positions, colours, labels.
std::unique_ptr<Graph> makeGraph(int kind, int n) {
  std::unique_ptr<Graph> g(newGraph());
  std::vector<node> nodes;
  for (int i = 0; i < n; ++i)
    nodes.push_back(g->addNode());
  std::mt19937 rng(n + kind);
  if (kind == 0) {
    int side = 1;
    while (side * side < n)
      ++side;
    for (int i = 0; i < n; ++i) {
      if ((i + 1) % side != 0 && i + 1 < n)
        g->addEdge(nodes[i], nodes[i + 1]);
      if (i + side < n)
        g->addEdge(nodes[i], nodes[i + side]);
    }
  } else {
    std::uniform_int_distribution<int> any(0, n - 1);
    for (int k = 0; k < 2 * n; ++k)
      g->addEdge(nodes[any(rng)], nodes[any(rng)]);
  }
  LayoutProperty *layout = g->getProperty<LayoutProperty>("viewLayout");
  StringProperty *label = g->getProperty<StringProperty>("viewLabel");
  ColorProperty *color = g->getProperty<ColorProperty>("viewColor");
  for (int i = 0; i < n; ++i) {
    layout->setNodeValue(nodes[i], Coord(float(i % 997), float(i / 997), 0));
    label->setNodeValue(nodes[i], "n" + std::to_string(i));
    color->setNodeValue(nodes[i], Color(i & 255, 128, 3));
  }
  return g;
}

ExportModule *gmlExport(Graph *g, PluginProgress &progress) {
  ClusterContext context;
  context.graph = g;
  context.pluginProgress = &progress;
  return ExportModuleFactory::factory->getPluginObject("GML", context);
}

std::string gmlPath(int kind, int n) {
  return "/tmp/dravon-bench-" + std::to_string(kind) + "-" + std::to_string(n) + ".gml";
}

/// The graph of the case, built once for its writers and readers (the cases run size by size).
Graph *graphOf(int kind, int n) {
  return bench::lastGraph(std::make_pair(kind, n), [&] { return makeGraph(kind, n).release(); });
}

/// Writes the GML file of the case once, for the readers.
const std::string &gmlFile(int kind, int n) {
  static std::map<std::pair<int, int>, std::string> made;
  auto it = made.find({kind, n});
  if (it != made.end())
    return it->second;
  std::string error;
  exportGraphToFile("GML", graphOf(kind, n), gmlPath(kind, n), nullptr, nullptr, &error);
  return made[{kind, n}] = gmlPath(kind, n);
}

void igraphFrom(Graph *g, igraph_t *out) {
  igraph_vector_int_t ends;
  igraph_vector_int_init(&ends, 0);
  edge e;
  forEach(e, g->getAllEdges()) {
    igraph_vector_int_push_back(&ends, g->getEdgeSource(e).id);
    igraph_vector_int_push_back(&ends, g->getEdgeTarget(e).id);
  }
  igraph_create(out, &ends, g->nbNodes(), IGRAPH_DIRECTED);
  igraph_vector_int_destroy(&ends);
}

void BM_GmlWriteFile(benchmark::State &state) {
  Graph *g = graphOf(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    std::string error;
    exportGraphToFile("GML", g, "/tmp/dravon-bench-write.gml", nullptr, nullptr, &error);
  }
  state.counters["nodes"] = double(state.range(1));
}
void BM_GmlWriteOfstream(benchmark::State &state) {
  Graph *g = graphOf(int(state.range(0)), int(state.range(1)));
  PluginProgress progress;
  for (auto _ : state) {
    std::ofstream out("/tmp/dravon-bench-write.gml", std::ios::binary | std::ios::trunc);
    std::unique_ptr<ExportModule> module(gmlExport(g, progress));
    module->exportGraph(out, g);
  }
}
void BM_GmlWriteStringStream(benchmark::State &state) {
  Graph *g = graphOf(int(state.range(0)), int(state.range(1)));
  PluginProgress progress;
  for (auto _ : state) {
    std::ostringstream out;
    std::unique_ptr<ExportModule> module(gmlExport(g, progress));
    module->exportGraph(out, g);
    benchmark::DoNotOptimize(out.tellp());
  }
}
void BM_GmlWriteIgraph(benchmark::State &state) {
  Graph *g = graphOf(int(state.range(0)), int(state.range(1)));
  igraph_t ig;
  igraphFrom(g, &ig);
  for (auto _ : state) {
    FILE *f = fopen("/tmp/dravon-bench-igraph.gml", "w");
    igraph_write_graph_gml(&ig, f, IGRAPH_WRITE_GML_DEFAULT_SW, nullptr, "bench");
    fclose(f);
  }
  igraph_destroy(&ig);
}
void BM_GmlRead(benchmark::State &state) {
  const std::string &path = gmlFile(int(state.range(0)), int(state.range(1)));
  const long before = peakKb();
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    std::unique_ptr<Graph> g(newGraph());
    std::ostringstream log;
    std::string error;
    readGMLGraph(in, g.get(), log, error);
    if (g->nbNodes() != unsigned(state.range(1)))
      state.SkipWithError("wrong node count");
  }
  state.counters["peak_growth_kB"] = double(peakKb() - before);
}
void BM_GmlReadIgraph(benchmark::State &state) {
  const std::string &path = gmlFile(int(state.range(0)), int(state.range(1)));
  const long before = peakKb();
  for (auto _ : state) {
    FILE *f = fopen(path.c_str(), "r");
    igraph_t ig;
    if (igraph_read_graph_gml(&ig, f) != IGRAPH_SUCCESS) {
      state.SkipWithError("igraph refuses our file");
      fclose(f);
      break;
    }
    fclose(f);
    if (igraph_vcount(&ig) != state.range(1))
      state.SkipWithError("igraph finds another node count");
    igraph_destroy(&ig);
  }
  state.counters["peak_growth_kB"] = double(peakKb() - before);
}

// Size by size, every writer and reader in turn: each graph is built once for all of them.
const bool gmlCases = [] {
  const std::pair<const char *, void (*)(benchmark::State &)> cases[] = {
      {"BM_GmlWriteFile", BM_GmlWriteFile},       {"BM_GmlWriteOfstream", BM_GmlWriteOfstream},
      {"BM_GmlWriteStringStream", BM_GmlWriteStringStream}, {"BM_GmlWriteIgraph", BM_GmlWriteIgraph},
      {"BM_GmlRead", BM_GmlRead},                 {"BM_GmlReadIgraph", BM_GmlReadIgraph}};
  for (int kind : {0, 1})
    for (int n : {10000, 100000, 1000000})
      for (const auto &c : cases)
        // Several runs at the smallest size: one write there is a few ms, and a single run
        // mostly measures the disk's fsync and the first run's warm-up.
        benchmark::RegisterBenchmark(c.first, c.second)
            ->Args({kind, n})
            ->Unit(benchmark::kMillisecond)
            ->Iterations(n <= 10000 ? 5 : 1);
  return true;
}();

/// A sparse digraph with attributes of about `megabytes` MB.
const std::string &dotText(int megabytes) {
  static std::map<int, std::string> made;
  auto it = made.find(megabytes);
  if (it != made.end())
    return it->second;
  std::string text = "digraph G {\n  node [shape=box, color=\"#ff0000\"];\n";
  std::mt19937 rng(megabytes);
  const size_t target = size_t(megabytes) << 20;
  int n = 0;
  while (text.size() < target) {
    std::uniform_int_distribution<int> any(0, n + 10);
    if (n % 4 == 0)
      text += "  n" + std::to_string(n) + " [label=\"node " + std::to_string(n) + "\", pos=\"" +
              std::to_string(n % 1000) + "," + std::to_string(n / 1000) + "\", width=1.5, fillcolor=navy];\n";
    text += "  n" + std::to_string(n) + " -> n" + std::to_string(any(rng)) + " [color=crimson, label=e];\n";
    text += "  n" + std::to_string(n) + " -> n" + std::to_string(any(rng)) + ";\n";
    ++n;
  }
  return made[megabytes] = text + "}\n";
}

void BM_DotRead(benchmark::State &state) {
  const std::string &text = dotText(int(state.range(0)));
  const long before = peakKb();
  for (auto _ : state) {
    std::istringstream in(text);
    std::unique_ptr<Graph> g(newGraph());
    std::ostringstream log;
    std::string error;
    readDotGraph(in, g.get(), "bench.dot", log, error);
    state.counters["nodes"] = g->nbNodes();
  }
  state.counters["peak_growth_kB"] = double(peakKb() - before);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
void BM_DotReadAgread(benchmark::State &state) {
  const std::string &text = dotText(int(state.range(0)));
  const long before = peakKb();
  for (auto _ : state) {
    Agraph_t *g = agmemread(text.c_str());
    state.counters["nodes"] = g ? agnnodes(g) : -1;
    if (g)
      agclose(g);
  }
  state.counters["peak_growth_kB"] = double(peakKb() - before);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
void BM_DotReadBoost(benchmark::State &state) {
  const std::string &text = dotText(int(state.range(0)));
  typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS,
                                boost::property<boost::vertex_name_t, std::string>>
      BoostGraph;
  const long before = peakKb();
  for (auto _ : state) {
    BoostGraph g;
    boost::dynamic_properties dp(boost::ignore_other_properties);
    dp.property("node_id", get(boost::vertex_name, g));
    try {
      boost::read_graphviz(text, g, dp, "node_id");
    } catch (const std::exception &e) {
      state.SkipWithError(e.what());
      break;
    }
    state.counters["nodes"] = double(boost::num_vertices(g));
  }
  state.counters["peak_growth_kB"] = double(peakKb() - before);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
// Peak memory is per process: run one reader per process for memory figures
// (--benchmark_filter=BM_DotRead/50 and so on); the first reader run at a size sets the peak.
// Copies of the model: 1, 10 and 50 (13,417 to 608,909 nodes); the quick run keeps one copy.
void dotCopies(benchmark::internal::Benchmark *b) {
  b->Arg(1);
  if (!bench::quickRun())
    b->Arg(10)->Arg(50);
  b->Unit(benchmark::kMillisecond)->Iterations(1);
}
BENCHMARK(BM_DotRead)->Apply(dotCopies);
BENCHMARK(BM_DotReadAgread)->Apply(dotCopies);
BENCHMARK(BM_DotReadBoost)->Apply(dotCopies);

/// One edge statement chaining n nodes, "p0 -> p1 -> ...": Graphviz 2.42 reads at most 2,499.
std::string dotChain(int n) {
  std::string text = "digraph { p0";
  for (int k = 1; k < n; ++k)
    text += " -> p" + std::to_string(k);
  return text + " }\n";
}
void BM_DotReadChain(benchmark::State &state) {
  const std::string text = dotChain(int(state.range(0)));
  for (auto _ : state) {
    std::istringstream in(text);
    std::unique_ptr<Graph> g(newGraph());
    std::ostringstream log;
    std::string error;
    readDotGraph(in, g.get(), "chain.dot", log, error);
    state.counters["edges"] = g->nbEdges();
  }
}
void BM_DotReadChainAgread(benchmark::State &state) {
  const std::string text = dotChain(int(state.range(0)));
  for (auto _ : state) {
    Agraph_t *g = agmemread(text.c_str());
    state.counters["edges"] = g ? agnedges(g) : -1;
    if (g)
      agclose(g);
  }
}
BENCHMARK(BM_DotReadChain)->Arg(1000)->Arg(2499)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DotReadChainAgread)->Arg(1000)->Arg(2499)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
