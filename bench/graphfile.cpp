// The graph file (saveGraph/loadGraph) beside Boost's GraphML writer and reader on the same data:
// 10^5 nodes, 3 x 10^5 edges (10^4 and 3 x 10^4 in the quick run) and five properties (a layout, a size, a colour, a label and a
// measure; the measure and the colour on edges too). Times both ways, and file sizes as counters.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/graphml.hpp>

#include <ombrix/ColorProperty.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphFile.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

#include "Quick.h"

namespace {
// The full run uses 100000 nodes and 300000 edges, and the quick run uses 10000 and 30000; the
// load benchmarks check the edge count they read back against EDGES.
const unsigned NODES = bench::quickRun() ? 10000 : 100000, EDGES = 3 * NODES;

// One Boost vertex bundle holds every node value that the other side spreads over its layout,
// size, colour, label and measure properties; Data always sets z to 0 and d to 1.
struct VertexData {
  float x, y, z, w, h, d;
  int color;
  std::string label;
  double metric;
};
struct EdgeData {
  double metric;
  int color;
};
typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, VertexData, EdgeData> BoostGraph;

/// The same seeded data for both sides.
struct Data {
  std::vector<VertexData> vertices;
  std::vector<std::pair<unsigned, unsigned>> ends;
  std::vector<EdgeData> edges;
  Data() {
    // The fixed seed gives both sides and every run identical values, but only while the draw
    // order stays the same: per node x, y, w, h, colour, then measure, and per edge its two ends,
    // measure, then colour.
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> pos(-1000, 1000), size(1, 40);
    std::uniform_real_distribution<double> metric(0, 1);
    for (unsigned i = 0; i < NODES; ++i)
      vertices.push_back({pos(rng), pos(rng), 0, size(rng), size(rng), 1, static_cast<int>(rng() & 0x7fffffff),
                          "compound " + std::to_string(i), metric(rng)});
    for (unsigned i = 0; i < EDGES; ++i) {
      // Ends are drawn independently, so loops and repeated pairs occur, and both graphs keep
      // them.
      ends.push_back({static_cast<unsigned>(rng() % NODES), static_cast<unsigned>(rng() % NODES)});
      edges.push_back({metric(rng), static_cast<int>(rng() & 0x7fffffff)});
    }
  }
};
// The function-local static builds the data on the first call, and every benchmark then reads that
// one copy.
const Data &data() {
  static Data d;
  return d;
}

// Splits the packed int by bytes, the top one cut to 0..127; for example 0x01020304 gives the
// arguments (4, 3, 2, 1).
obx::Color toColor(int c) { return obx::Color(c & 255, (c >> 8) & 255, (c >> 16) & 255, (c >> 24) & 127); }

// Nodes are kept by position so that each pair in Data's ends can index them directly.
obx::Graph *buildObx() {
  const Data &d = data();
  obx::Graph *g = obx::newGraph();
  std::vector<obx::node> nodes;
  for (unsigned i = 0; i < NODES; ++i)
    nodes.push_back(g->addNode());
  std::vector<obx::edge> edges;
  for (auto &e : d.ends)
    edges.push_back(g->addEdge(nodes[e.first], nodes[e.second]));
  // Only the measure and colour properties also get edge values in the loop below.
  auto *layout = g->getProperty<obx::LayoutProperty>("viewLayout");
  auto *size = g->getProperty<obx::SizeProperty>("viewSize");
  auto *color = g->getProperty<obx::ColorProperty>("viewColor");
  auto *label = g->getProperty<obx::StringProperty>("viewLabel");
  auto *metric = g->getProperty<obx::DoubleProperty>("viewMetric");
  for (unsigned i = 0; i < NODES; ++i) {
    const VertexData &v = d.vertices[i];
    layout->setNodeValue(nodes[i], obx::Coord(v.x, v.y, v.z));
    size->setNodeValue(nodes[i], obx::Size(v.w, v.h, v.d));
    color->setNodeValue(nodes[i], toColor(v.color));
    label->setNodeValue(nodes[i], v.label);
    metric->setNodeValue(nodes[i], v.metric);
  }
  for (unsigned i = 0; i < EDGES; ++i) {
    metric->setEdgeValue(edges[i], d.edges[i].metric);
    color->setEdgeValue(edges[i], toColor(d.edges[i].color));
  }
  return g;
}

// With vecS vertex storage the descriptors are insertion positions 0..NODES-1, so Data's ends
// serve as descriptors unchanged.
void buildBoost(BoostGraph &g) {
  const Data &d = data();
  for (unsigned i = 0; i < NODES; ++i)
    boost::add_vertex(d.vertices[i], g);
  for (unsigned i = 0; i < EDGES; ++i)
    boost::add_edge(d.ends[i].first, d.ends[i].second, d.edges[i], g);
}

// ignore_other_properties makes reading skip a key that has no map instead of failing; writing and
// reading both use this function, so the key names match.
boost::dynamic_properties properties(BoostGraph &g) {
  boost::dynamic_properties dp(boost::ignore_other_properties);
  dp.property("x", boost::get(&VertexData::x, g));
  dp.property("y", boost::get(&VertexData::y, g));
  dp.property("z", boost::get(&VertexData::z, g));
  dp.property("w", boost::get(&VertexData::w, g));
  dp.property("h", boost::get(&VertexData::h, g));
  dp.property("d", boost::get(&VertexData::d, g));
  dp.property("color", boost::get(&VertexData::color, g));
  dp.property("label", boost::get(&VertexData::label, g));
  dp.property("metric", boost::get(&VertexData::metric, g));
  dp.property("emetric", boost::get(&EdgeData::metric, g));
  dp.property("ecolor", boost::get(&EdgeData::color, g));
  return dp;
}

// A failed stat gives 0, so a missing file shows as zero bytes.
double fileSize(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) : 0;
}

const std::string obxPath = "/tmp/bench_graphfile.obx.gz";
const std::string graphmlPath = "/tmp/bench_graphfile.graphml";

// The graph is built outside the timed loop, and each iteration overwrites the same file.
void ObxSave(benchmark::State &state) {
  obx::Graph *g = buildObx();
  for (auto _ : state) {
    std::string error;
    if (!obx::saveGraph(g, obxPath, &error))
      state.SkipWithError(error.c_str());
  }
  state.counters["file_bytes"] = fileSize(obxPath);
  delete g;
}

// The file is written once before timing; each iteration loads a fresh graph and frees it, and a
// null result or a wrong edge count stops the case with an error.
void ObxLoad(benchmark::State &state) {
  obx::Graph *g = buildObx();
  obx::saveGraph(g, obxPath);
  delete g;
  for (auto _ : state) {
    std::string error;
    obx::Graph *back = obx::loadGraph(obxPath, &error);
    if (back == nullptr || back->nbEdges() != EDGES)
      state.SkipWithError(error.c_str());
    delete back;
  }
  state.counters["file_bytes"] = fileSize(obxPath);
}

void GraphmlWrite(benchmark::State &state) {
  BoostGraph g;
  buildBoost(g);
  boost::dynamic_properties dp = properties(g);
  // The stream is opened inside the loop, so opening and truncating the file are timed along with
  // writing.
  for (auto _ : state) {
    std::ofstream out(graphmlPath);
    boost::write_graphml(out, g, dp, true);
  }
  state.counters["file_bytes"] = fileSize(graphmlPath);
}

void GraphmlRead(benchmark::State &state) {
  {
    BoostGraph g;
    buildBoost(g);
    boost::dynamic_properties dp = properties(g);
    std::ofstream out(graphmlPath);
    boost::write_graphml(out, g, dp, true);
  }
  for (auto _ : state) {
    BoostGraph back;
    // The maps are bound to the fresh graph each iteration so that read values land in back.
    boost::dynamic_properties dp = properties(back);
    std::ifstream in(graphmlPath);
    boost::read_graphml(in, back, dp);
    if (boost::num_edges(back) != EDGES)
      state.SkipWithError("GraphML read back the wrong graph");
  }
  state.counters["file_bytes"] = fileSize(graphmlPath);
}

// 2 s each in the full run, 0.1 s in the quick one (a time of their own keeps a slash in the names,
// which bench/run lists cases by).
void timing(benchmark::internal::Benchmark *b) { b->Unit(benchmark::kMillisecond)->MinTime(bench::quickRun() ? 0.1 : 2); }
} // namespace

BENCHMARK(ObxSave)->Apply(timing);
BENCHMARK(GraphmlWrite)->Apply(timing);
BENCHMARK(ObxLoad)->Apply(timing);
BENCHMARK(GraphmlRead)->Apply(timing);
BENCHMARK_MAIN();
