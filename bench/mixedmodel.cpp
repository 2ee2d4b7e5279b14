// "Mixed Model" beside its peers, on the same graphs in one run.
//   MixedModel/<kind>/<n> and BoostChrobakPayne/<kind>/<n>: kind 0 "Planar Graph" triangulations
//   (pinned seed), kind 1 square grids (n rounded to k x k), kind 2 paths (growth only). Boost:
//   Boyer-Myrvold embedding, make_biconnected_planar, make_maximal_planar (each followed by a new
//   embedding, as they require), planar_canonical_ordering and chrobak_payne_straight_line_drawing,
//   all timed. Counters: area (bounding box of nodes and bends; ours with zero-size boxes and both
//   spacings 1, so that both sides draw on a unit grid), bendsPerEdge, crossings (pairs of edges
//   of the input crossing properly; left out beyond 30,000 edges, where the long edges of these
//   drawings make the count itself quadratic).
//   MixedModelSparse/<n>, NeatoSparse/<n>: seeded random sparse graphs (m = 1.5 n, loops and
//   multiple edges dropped); n = 0 stands for iJO1366's graph. Counters: crossings (every edge,
//   left-out edges projected with their one bend), planarCrossings (ours: among "planar_edges"),
//   overlaps (pairs of nodes closer than a tenth of the mean edge length: every drawing has its own
//   scale), leftOut (ours).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/boyer_myrvold_planar_test.hpp>
#include <boost/graph/chrobak_payne_drawing.hpp>
#include <boost/graph/make_biconnected_planar.hpp>
#include <boost/graph/make_maximal_planar.hpp>
#include <boost/graph/planar_canonical_ordering.hpp>
#include <graphviz/gvc.h>

#include <ombrix/ForEach.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/Random.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/ombrix.h>

#include "LayoutQuality.h"
#include "ModelGraphs.h"
#include "SeededGraphs.h"

using namespace obx;

namespace {

// ---- inputs ----
/// Simple undirected edge list: loops and repeated pairs (either way) dropped.
bench::EdgeList simple(const bench::EdgeList &edges) {
  std::set<std::pair<int, int>> seen;
  bench::EdgeList out;
  for (const auto &e : edges)
    if (e.first != e.second && seen.insert({std::min(e.first, e.second), std::max(e.first, e.second)}).second)
      out.push_back(e);
  return out;
}

// Gives the edge list for one planar case and rewrites n to the node count actually used. Kind 0
// pins seed 5 around the import, so both sides get the same triangulation, and it passes the
// result through simple. Kind 1 rounds to a k x k grid: n = 1000 gives sqrt 31.62, so k = 32, n =
// 1024 and 2·32·31 = 1984 edges. Any other kind is a path of n − 1 edges.
bench::EdgeList planarInput(int kind, int &n) {
  bench::EdgeList edges;
  if (kind == 0) {
    DataSet set;
    set.set("nodes", n);
    pinRandomSeed(5);
    std::unique_ptr<Graph> g(importGraph("Planar Graph", set));
    unpinRandomSeed();
    edges = simple(bench::edgeListOf(g.get()));
    n = static_cast<int>(g->nbNodes());
  } else if (kind == 1) {
    // The lower bound of 2 keeps at least one row and one column of edges when n is tiny.
    const int k = std::max(2, static_cast<int>(std::lround(std::sqrt(n))));
    n = k * k;
    for (int r = 0; r < k; ++r)
      for (int c = 0; c < k; ++c) {
        if (c + 1 < k)
          edges.emplace_back(r * k + c, r * k + c + 1);
        if (r + 1 < k)
          edges.emplace_back(r * k + c, (r + 1) * k + c);
      }
  } else {
    for (int i = 1; i < n; ++i)
      edges.emplace_back(i - 1, i);
  }
  return edges;
}

bench::EdgeList ijo1366(int &n) { return simple(bench::modelEdges("iJO1366_ecoli_L2v1.xml", n)); }

// n = 0 picks the model graph, which rewrites n. Otherwise 3n/2 pairs are drawn with the fixed
// seed 29, so n = 1000 draws 1500 pairs, and simple may leave fewer once loops and repeats are
// gone.
bench::EdgeList sparseInput(int &n) {
  if (n == 0)
    return ijo1366(n);
  return simple(bench::randomEdges(n, 3 * static_cast<size_t>(n) / 2, 29));
}

// ---- measures ----
typedef layoutquality::Point Point;

layoutquality::Line lineOf(size_t s, size_t t, std::vector<Point> points) {
  layoutquality::Line l;
  l.source = s;
  l.target = t;
  l.points = std::move(points);
  return l;
}

// Counts proper crossings among the given polylines by wrapping them in a one-level drawing for
// layoutquality::measure.
unsigned long long crossings(const std::vector<layoutquality::Line> &lines) {
  layoutquality::Level level;
  level.lines = lines;
  return layoutquality::measure(level).crossings;
}

// Bounding box over nodes and every polyline point, bends included. For example, nodes (0,0) and
// (3,2) with a bend at (5,−1) give 5 · 3 = 15. With no nodes it is 0.
double area(const std::vector<layoutquality::Line> &lines, const std::vector<Point> &nodes) {
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  auto take = [&](const Point &p) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  };
  for (const Point &p : nodes)
    take(p);
  for (const auto &l : lines)
    for (const Point &p : l.points)
      take(p);
  return nodes.empty() ? 0 : (maxX - minX) * (maxY - minY);
}

/// Pairs of nodes closer than a tenth of the mean edge length.
long long overlaps(const std::vector<Point> &nodes, const bench::EdgeList &edges) {
  // The threshold r is a tenth of the mean edge length, so the count does not depend on each
  // drawing's scale. With no edges, r falls to 1e-9.
  double total = 0;
  for (const auto &e : edges)
    total += std::hypot(nodes[e.first].x - nodes[e.second].x, nodes[e.first].y - nodes[e.second].y);
  const double r = edges.empty() ? 1e-9 : 0.1 * total / edges.size();
  // Hash grid with cells of side r: any pair closer than r lies in the same or a neighbouring
  // cell. Each node tests only nodes already inserted, then inserts itself, so each pair counts
  // once.
  std::unordered_map<long long, std::vector<int>> grid;
  long long count = 0;
  for (size_t i = 0; i < nodes.size(); ++i) {
    // A node at (5.3, −0.4) with r = 2 falls in cell (2, −1). Floor, not truncation, keeps
    // negative coordinates in the right cell.
    const long long cx = static_cast<long long>(std::floor(nodes[i].x / r)),
                    cy = static_cast<long long>(std::floor(nodes[i].y / r));
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy) {
        // The cell x goes in the high 32 bits and the masked cell y in the low 32 bits, so
        // negative y does not spill into the x half.
        auto it = grid.find(((cx + dx) << 32) ^ ((cy + dy) & 0xffffffffLL));
        if (it == grid.end())
          continue;
        for (int j : it->second)
          count += std::hypot(nodes[i].x - nodes[j].x, nodes[i].y - nodes[j].y) < r;
      }
    grid[(cx << 32) ^ (cy & 0xffffffffLL)].push_back(static_cast<int>(i));
  }
  return count;
}

// ---- ours ----
struct OurDrawing {
  std::vector<Point> nodes;
  std::vector<layoutquality::Line> lines;
  // planar[i] tells whether lines[i] is among the edges Mixed Model kept as planar. bends totals
  // interior polyline points over all edges.
  std::vector<bool> planar;
  size_t bends = 0;
};

// With unitGrid, zero-size node boxes and both spacings 1 put the drawing on the same unit grid as
// the Boost side. Otherwise both spacings are 2 and node sizes are left as built.
OurDrawing runOurs(benchmark::State &state, int n, const bench::EdgeList &edges, bool unitGrid) {
  std::vector<node> nodes;
  std::unique_ptr<Graph> g(bench::buildGraph(n, edges, &nodes));
  if (unitGrid)
    g->getProperty<SizeProperty>("viewSize")->setAllNodeValue(Size(0, 0, 0));
  std::unique_ptr<LayoutProperty> result;
  DataSet set;
  for (auto _ : state) {
    // A fresh DataSet for each run, so "planar_edges" read after the loop comes from the last run
    // only.
    set = DataSet();
    set.set("y node-node spacing", unitGrid ? 1.f : 2.f);
    set.set("x node-node and edge-node spacing", unitGrid ? 1.f : 2.f);
    result.reset(new LayoutProperty(g.get()));
    std::string message;
    // On failure the case is marked as an error and the loop stops.
    if (!g->computeProperty("Mixed Model", result.get(), message, nullptr, &set)) {
      state.SkipWithError(message.c_str());
      break;
    }
  }
  OurDrawing d;
  // No timed run means no property, and the drawing stays empty.
  if (!result)
    return d;
  std::vector<edge> planarEdges;
  set.get("planar_edges", planarEdges);
  std::set<edge> kept(planarEdges.begin(), planarEdges.end());
  // Maps node ids to positions in nodes, so line ends use the same 0..n−1 numbering as the input
  // edge list and as overlaps.
  std::unordered_map<unsigned, size_t> index;
  for (size_t i = 0; i < nodes.size(); ++i) {
    index[nodes[i].id] = i;
    const Coord c = result->getNodeValue(nodes[i]);
    d.nodes.push_back({c.getX(), c.getY()});
  }
  edge e;
  forEach(e, g->getAllEdges()) {
    const size_t s = index[g->getEdgeSource(e).id], t = index[g->getEdgeTarget(e).id];
    // Each polyline runs source, bends, target, so its bends are size − 2.
    std::vector<Point> points{d.nodes[s]};
    for (const Coord &b : result->getEdgeValue(e))
      points.push_back({b.getX(), b.getY()});
    points.push_back(d.nodes[t]);
    d.bends += points.size() - 2;
    d.lines.push_back(lineOf(s, t, points));
    d.planar.push_back(kept.count(e) != 0);
  }
  return d;
}

void BM_MixedModel(benchmark::State &state) {
  int n = static_cast<int>(state.range(1));
  const bench::EdgeList edges = planarInput(static_cast<int>(state.range(0)), n);
  const OurDrawing d = runOurs(state, n, edges, true);
  state.counters["nodes"] = n;
  state.counters["area"] = area(d.lines, d.nodes);
  state.counters["bendsPerEdge"] = d.lines.empty() ? 0 : static_cast<double>(d.bends) / d.lines.size();
  // Past 30,000 edges the crossing count is left out of the counters.
  if (edges.size() <= 30000)
    state.counters["crossings"] = static_cast<double>(crossings(d.lines));
}

void BM_MixedModelSparse(benchmark::State &state) {
  int n = static_cast<int>(state.range(0));
  const bench::EdgeList edges = sparseInput(n);
  const OurDrawing d = runOurs(state, n, edges, false);
  std::vector<layoutquality::Line> planarLines;
  for (size_t i = 0; i < d.lines.size(); ++i)
    if (d.planar[i])
      planarLines.push_back(d.lines[i]);
  state.counters["nodes"] = n;
  state.counters["crossings"] = static_cast<double>(crossings(d.lines));
  state.counters["planarCrossings"] = static_cast<double>(crossings(planarLines));
  state.counters["overlaps"] = static_cast<double>(overlaps(d.nodes, edges));
  // leftOut is every drawn edge not reported in "planar_edges".
  state.counters["leftOut"] = static_cast<double>(d.lines.size() - planarLines.size());
}

// ---- Boost ----
typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS,
                              boost::property<boost::vertex_index_t, int>, boost::property<boost::edge_index_t, int>>
    BoostGraph;
typedef boost::graph_traits<BoostGraph>::edge_descriptor BoostEdge;
// One list of edges per vertex, in the circular order a Boost planar embedding stores, indexed
// through the vertex index.
typedef std::vector<std::vector<BoostEdge>> EmbeddingStorage;
typedef boost::iterator_property_map<EmbeddingStorage::iterator,
                                     boost::property_map<BoostGraph, boost::vertex_index_t>::type>
    Embedding;
struct GridPoint {
  std::size_t x, y;
};

// Numbers edges 0..m−1 in edges() order. The planarity test needs a valid edge_index, and the
// edges added by make_biconnected_planar and make_maximal_planar come without one.
void reindexEdges(BoostGraph &g) {
  int i = 0;
  boost::graph_traits<BoostGraph>::edge_iterator it, end;
  for (boost::tie(it, end) = boost::edges(g); it != end; ++it)
    boost::put(boost::edge_index, g, *it, i++);
}

// Rebuilds the embedding from scratch for the current edge set. The planarity result is not
// checked, since every input here is planar.
void embed(BoostGraph &g, EmbeddingStorage &storage) {
  reindexEdges(g);
  storage.assign(boost::num_vertices(g), {});
  boost::boyer_myrvold_planarity_test(boost::boyer_myrvold_params::graph = g,
                                      boost::boyer_myrvold_params::embedding =
                                          Embedding(storage.begin(), boost::get(boost::vertex_index, g)));
}

void BM_BoostChrobakPayne(benchmark::State &state) {
  int n = static_cast<int>(state.range(1));
  const bench::EdgeList edges = planarInput(static_cast<int>(state.range(0)), n);
  std::vector<GridPoint> drawing;
  for (auto _ : state) {
    // The graph is rebuilt inside the timed loop, so building it and all of the augmentation count
    // in the time.
    BoostGraph g(static_cast<size_t>(n));
    for (const auto &e : edges)
      boost::add_edge(e.first, e.second, g);
    EmbeddingStorage storage;
    embed(g, storage);
    Embedding embedding(storage.begin(), boost::get(boost::vertex_index, g));
    // Each augmentation adds edges that the previous embedding lacks. A new embedding is taken
    // after it, and the map is rebuilt over the refreshed storage.
    boost::make_biconnected_planar(g, embedding);
    embed(g, storage);
    embedding = Embedding(storage.begin(), boost::get(boost::vertex_index, g));
    boost::make_maximal_planar(g, embedding);
    embed(g, storage);
    embedding = Embedding(storage.begin(), boost::get(boost::vertex_index, g));
    std::vector<boost::graph_traits<BoostGraph>::vertex_descriptor> ordering;
    boost::planar_canonical_ordering(g, embedding, std::back_inserter(ordering));
    drawing.assign(static_cast<size_t>(n), GridPoint{0, 0});
    boost::iterator_property_map<std::vector<GridPoint>::iterator,
                                 boost::property_map<BoostGraph, boost::vertex_index_t>::type>
        place(drawing.begin(), boost::get(boost::vertex_index, g));
    boost::chrobak_payne_straight_line_drawing(g, embedding, ordering.begin(), ordering.end(), place);
  }
  // The counters use the last run's positions and draw only the input edges as straight segments,
  // so edges added for maximality are neither drawn nor counted.
  std::vector<Point> nodes;
  for (const GridPoint &p : drawing)
    nodes.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
  std::vector<layoutquality::Line> lines;
  for (const auto &e : edges)
    lines.push_back(lineOf(e.first, e.second, {nodes[e.first], nodes[e.second]}));
  state.counters["nodes"] = n;
  state.counters["area"] = area(lines, nodes);
  state.counters["bendsPerEdge"] = 0;
  if (edges.size() <= 30000)
    state.counters["crossings"] = static_cast<double>(crossings(lines));
}

// ---- Graphviz neato ----
void BM_NeatoSparse(benchmark::State &state) {
  int n = static_cast<int>(state.range(0));
  const bench::EdgeList edges = sparseInput(n);
  GVC_t *gvc = gvContext();
  std::vector<Point> points;
  for (auto _ : state) {
    // Building the Graphviz graph, reading coordinates and freeing are paused, so only gvLayout is
    // timed.
    state.PauseTiming();
    Agraph_t *g = agopen(const_cast<char *>("g"), Agundirected, nullptr);
    // "start" set to a number seeds neato's initial placement, so runs repeat. "splines" false
    // keeps edges straight, which matches the straight lines measured below.
    agattr(g, AGRAPH, const_cast<char *>("start"), const_cast<char *>("1"));
    agattr(g, AGRAPH, const_cast<char *>("splines"), const_cast<char *>("false"));
    std::vector<Agnode_t *> nodes(static_cast<size_t>(n));
    char name[32];
    for (int i = 0; i < n; ++i) {
      std::snprintf(name, sizeof name, "n%d", i);
      nodes[static_cast<size_t>(i)] = agnode(g, name, 1);
    }
    for (size_t i = 0; i < edges.size(); ++i) {
      // Distinct edge names make agedge create a new edge for each pair in the list.
      std::snprintf(name, sizeof name, "e%zu", i);
      agedge(g, nodes[edges[i].first], nodes[edges[i].second], name, 1);
    }
    state.ResumeTiming();
    gvLayout(gvc, g, "neato");
    state.PauseTiming();
    points.clear();
    for (Agnode_t *v : nodes)
      points.push_back({ND_coord(v).x, ND_coord(v).y});
    gvFreeLayout(gvc, g);
    agclose(g);
    state.ResumeTiming();
  }
  gvFreeContext(gvc);
  std::vector<layoutquality::Line> lines;
  for (const auto &e : edges)
    lines.push_back(lineOf(e.first, e.second, {points[e.first], points[e.second]}));
  state.counters["nodes"] = n;
  state.counters["crossings"] = static_cast<double>(crossings(lines));
  state.counters["overlaps"] = static_cast<double>(overlaps(points, edges));
}

// Kinds 0 and 1 at 100, 1000 and 10,000 nodes, plus a 100,000-node triangulation and a
// 100,000-node path: eight cases in all.
void planarCases(benchmark::internal::Benchmark *b) {
  for (int kind : {0, 1})
    for (int n : {100, 1000, 10000})
      b->Args({kind, n});
  b->Args({0, 100000});
  b->Args({2, 100000});
}

} // namespace

// One wall-clock iteration per case, so each counter describes the single drawing that was timed.
#define ONCE ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_MixedModel)->Apply(planarCases) ONCE;
BENCHMARK(BM_BoostChrobakPayne)->Apply(planarCases) ONCE;
BENCHMARK(BM_MixedModelSparse)->Arg(100)->Arg(1000)->Arg(10000)->Arg(0) ONCE;
BENCHMARK(BM_NeatoSparse)->Arg(100)->Arg(1000)->Arg(0) ONCE;

BENCHMARK_MAIN();
