// The inner drawings of meta-nodes beside Graphviz in the same run: "Undirected Hierarchical
// Graph" beside dot, "circular_new" beside circo.
//
//   <Layout>/<model>/<kind>  the largest inside of Draw network's meta-nodes of that kind
//       (cycle: a cycle meta-node, as drawn by "circular_new"; layers: any other, as drawn by
//       "Undirected Hierarchical Graph"), after File Open's "Fit to label" sizes and "Unfolding2"
//       with no pathway chosen. Each layout runs with the parameters Draw network gives it (node
//       sizes, "vertical" and one root per component for the layers; the reaction maps for the
//       circle); both layouts run on both insides.
//   <Layout>/random/<n>  seeded random graphs (m = 1.5 n, loops and parallel edges kept), every
//       node 20 x 10, n = 50, 200, 1000, 5000, 10^4; no further parameter.
//   Dot/..., Circo/...  Graphviz through libgvc on the same graph (fixed-size boxes of the same
//       sizes, in points), once, in a child process cut at INNER_GRAPHVIZ_CAP seconds (300 by
//       default): a cut run is shown as a bound; once an engine is cut on a random graph, the
//       larger random graphs are taken as cut without spending the cap again (not_run 1).
// Counters (bench/LayoutQuality.h): crossings (polylines with our bends and Graphviz's spline
// control points), overlaps (the same boxes), spread (edge length spread). At the end a table
// gives each of our runs beside its peer: the peer's time over ours and our crossings over the
// peer's. Every side starts on a graph no other run has touched: our layouts run for 0.2 s on it
// (after one untimed warm-up run of each on a small graph), the drawing measured being the first;
// same_drawing tells whether a further run on the same graph gives the same drawing. The peers run
// once. Graph building and the peers' graph conversion are not timed.
#include <benchmark/benchmark.h>

#include <cctype>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <ombrix/ComponentSubGraphs.h>
#include <ombrix/ForEach.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/OmbrixLib.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringCollection.h>
#include <ombrix/ombrix.h>

#include "../metabolic/Unfolding.h"
#include "LayoutQuality.h"
#include "ModelGraphs.h"
#include "SeededGraphs.h"

using namespace obx;
namespace lq = layoutquality;

namespace {

const char *const HIERARCHICAL = "Undirected Hierarchical Graph";
const char *const CIRCLE = "circular_new";

/// One input: a graph to draw with the parameters Draw network would give each layout.
struct Input {
  Graph *graph = nullptr;           // the inside, or a generated graph
  SizeProperty *sizes = nullptr;    // the boxes drawn
  DataSet hierarchical, circular;   // the parameters of each layout
  std::unique_ptr<Graph> owner;     // the whole network or the generated graph
};

/// The roots Draw network gives the layered drawing of an inside: per connected component (the
/// sub-graphs of "Equal Value" on "Connected Component"), its first node with a single edge. The
/// sub-graphs made are removed again.
std::vector<node> rootsOf(Graph *inner) {
  std::vector<Graph *> before;
  Graph *k;
  forEach(k, inner->getDirectSubGraphs()) before.push_back(k);
  std::vector<node> roots;
  std::vector<Graph *> made;
  for (Graph *k : componentSubGraphs(inner)) {
    if (std::find(before.begin(), before.end(), k) != before.end())
      continue;
    made.push_back(k);
    node v;
    forEach(v, k->getAllNodes()) {
      if (k->inOutDegree(v) == 1) {
        roots.push_back(v);
        break;
      }
    }
  }
  for (Graph *m : made)
    inner->removeSubGraphTree(m);
  return roots;
}

/// The largest insides of a model's drawing, by kind ("cycle", "layers"), each with the network.
/// Each user (a layout or a peer) gets its own import, so that no run sees a graph another run
/// has worked on.
std::map<std::string, std::shared_ptr<Input>> &modelInputs(const std::string &file, const std::string &user) {
  static std::map<std::string, std::map<std::string, std::shared_ptr<Input>>> cache;
  auto found = cache.find(file + "|" + user);
  if (found != cache.end())
    return found->second;
  std::map<std::string, std::shared_ptr<Input>> &out = cache[file + "|" + user];
  DataSet data;
  std::shared_ptr<Graph> network(lq::importModel(file, data));
  std::string error;
  network->computeProperty("Fit to label", network->getProperty<SizeProperty>("viewSize"), error);
  data.set("pathways", std::string());
  ClusterContext context;
  context.graph = network.get();
  context.dataSet = &data;
  Unfolding unfolding(context);
  unfolding.run();
  // Every meta-node, at every depth, with the graph that holds it.
  struct Meta {
    Graph *inner, *outer;
    bool cycle;
  };
  std::vector<Meta> metas;
  std::vector<Graph *> stack{unfolding.quotientClone};
  while (!stack.empty()) {
    Graph *g = stack.back();
    stack.pop_back();
    auto *insides = dynamic_cast<GraphProperty *>(g->getProperty("viewMetaGraph"));
    node n;
    forEach(n, g->getAllNodes()) {
      Graph *inner = insides == nullptr ? nullptr : insides->getNodeValue(n);
      if (inner == nullptr)
        continue;
      metas.push_back({inner, g, unfolding.isCycle.get(n.id)});
      stack.push_back(inner);
    }
  }
  ReactionMap reactants, products;
  data.get("list_of_reactants", reactants);
  data.get("list_of_products", products);
  for (const bool cycle : {true, false}) {
    const Meta *largest = nullptr;
    for (const Meta &m : metas)
      if (m.cycle == cycle && (largest == nullptr || m.inner->nbNodes() > largest->inner->nbNodes()))
        largest = &m;
    if (largest == nullptr)
      continue;
    auto input = std::make_shared<Input>();
    input->graph = largest->inner;
    // The layered drawing reads the sizes of the graph holding the meta-node, the circle those of
    // the inside: both are the network's "viewSize".
    input->sizes = largest->outer->getProperty<SizeProperty>("viewSize");
    input->hierarchical.set("nodeSize", input->sizes);
    input->hierarchical.set("orientation", StringCollection(std::vector<std::string>{"vertical"}));
    const std::vector<node> roots = rootsOf(largest->inner);
    if (!roots.empty())
      input->hierarchical.set("roots", roots);
    input->circular.set("nodeSize", largest->inner->getProperty<SizeProperty>("viewSize"));
    input->circular.set("list_of_products", products);
    input->circular.set("list_of_reactants", reactants);
    out[cycle ? "cycle" : "layers"] = input;
  }
  // The network lives as long as the process: the insides are its sub-graphs.
  static std::vector<std::shared_ptr<Graph>> keep;
  keep.push_back(network);
  return out;
}

std::shared_ptr<Input> randomInput(int n) {
  auto input = std::make_shared<Input>();
  input->owner.reset(bench::buildGraph(n, bench::randomEdges(n, 3 * static_cast<size_t>(n) / 2, 18 + n)));
  input->graph = input->owner.get();
  input->sizes = input->graph->getProperty<SizeProperty>("viewSize");
  input->sizes->setAllNodeValue(Size(20, 10, 1));
  return input;
}

std::shared_ptr<Input> inputOf(const std::string &source, const std::string &which, const std::string &user) {
  if (source == "random") {
    static std::map<std::string, std::shared_ptr<Input>> cache;
    const int n = std::stoi(which);
    auto &slot = cache[which + "|" + user];
    if (!slot)
      slot = randomInput(n);
    return slot;
  }
  auto &inputs = modelInputs(source, user);
  auto it = inputs.find(which);
  return it == inputs.end() ? nullptr : it->second;
}

struct Row {
  double seconds = -1;
  lq::Counts counts;
  bool cut = false;
  unsigned nodes = 0, edges = 0;
};
std::map<std::string, Row> rows; // "<layout or peer>|<input>"

void report(benchmark::State &state, const lq::Counts &c) {
  state.counters["crossings"] = static_cast<double>(c.crossings);
  state.counters["overlaps"] = static_cast<double>(c.overlaps);
  state.counters["spread"] = c.spread;
}

void Ours(benchmark::State &state, std::string layout, std::string source, std::string which) {
  std::shared_ptr<Input> input = inputOf(source, which, layout);
  if (!input) {
    state.SkipWithError("no such inside");
    return;
  }
  Graph *g = input->graph;
  const lq::Indexed index = lq::indexed(g);
  DataSet &parameters = layout == HIERARCHICAL ? input->hierarchical : input->circular;
  // Timed runs on the same graph (a run gives the graph back as it found it); the drawing
  // measured is the first one, on the graph as the model or the generator made it. One more run,
  // not timed, tells whether the layout draws the graph again the same (same_drawing).
  std::unique_ptr<LayoutProperty> drawing, first;
  double total = 0;
  for (auto _ : state) {
    drawing.reset(new LayoutProperty(g));
    std::string error;
    const auto begin = std::chrono::steady_clock::now();
    const bool done = g->computeProperty(layout, drawing.get(), error, nullptr, &parameters);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (!done) {
      state.SkipWithError(error.c_str());
      return;
    }
    if (!first)
      first = std::move(drawing);
  }
  drawing = std::move(first);
  const lq::Level level = lq::levelOf(index, drawing.get(), input->sizes);
  const lq::Counts counts = lq::measure(level);
  report(state, counts);
  LayoutProperty again(g);
  std::string error;
  g->computeProperty(layout, &again, error, nullptr, &parameters);
  const lq::Level last = lq::levelOf(index, &again, input->sizes);
  bool same = true;
  for (size_t i = 0; same && i < level.boxes.size(); ++i)
    same = level.boxes[i].x == last.boxes[i].x && level.boxes[i].y == last.boxes[i].y;
  for (size_t i = 0; same && i < level.lines.size(); ++i) {
    const std::vector<lq::Point> &a = level.lines[i].points, &b = last.lines[i].points;
    same = a.size() == b.size();
    for (size_t k = 0; same && k < a.size(); ++k)
      same = a[k].x == b[k].x && a[k].y == b[k].y;
  }
  state.counters["same_drawing"] = same;
  state.counters["nodes"] = g->nbNodes();
  state.counters["edges"] = g->nbEdges();
  rows[layout + "|" + source + "/" + which] =
      Row{total / static_cast<double>(state.iterations()), counts, false, g->nbNodes(), g->nbEdges()};
}

void Graphviz(benchmark::State &state, std::string engine, std::string source, std::string which) {
  std::shared_ptr<Input> input = inputOf(source, which, "peers"); // the peers only read it
  if (!input) {
    state.SkipWithError("no such inside");
    return;
  }
  const lq::Indexed index = lq::indexed(input->graph);
  const double cap = lq::capFromEnvironment("INNER_GRAPHVIZ_CAP", 300);
  // The random graphs grow through one family: once cut on one, the larger ones are not run.
  const std::string family = std::isdigit(static_cast<unsigned char>(which[0])) ? source : source + "/" + which;
  lq::CappedLayout run;
  bool notRun = false;
  for (auto _ : state)
    run = lq::graphvizCappedInFamily(family, cap, index, input->sizes, true, engine, &notRun);
  state.counters["not_run"] = notRun;
  Row row;
  row.cut = run.cut;
  row.seconds = run.seconds;
  row.counts = run.counts;
  if (!row.cut) {
    report(state, row.counts);
    state.counters["layout_ms"] = 1000 * row.seconds;
  }
  state.counters["cut"] = row.cut;
  rows[engine + "|" + source + "/" + which] = row;
}

std::string shortName(const std::string &file) { return file.substr(0, file.find('_')); }

void printTable(const std::vector<std::pair<std::string, std::string>> &inputs) {
  std::printf("\nInner drawings beside Graphviz (x: the peer's time over ours; cross/peer: our crossings over "
              "the peer's; > marks a peer cut at its cap)\n");
  std::printf("%-32s %-30s %7s %7s %10s %10s %9s %10s %10s %10s %8s %8s\n", "input", "layout", "nodes", "edges",
              "ours_ms", "peer_ms", "x", "crossings", "peer_cross", "cross/peer", "overlaps", "peer_ovl");
  for (const auto &[in, label] : inputs)
    for (const auto &[layout, peer] : {std::pair<std::string, std::string>{HIERARCHICAL, "dot"}, {CIRCLE, "circo"}}) {
      auto ours = rows.find(layout + "|" + in);
      auto theirs = rows.find(peer + "|" + in);
      if (ours == rows.end())
        continue;
      const Row &o = ours->second;
      char peerMs[32] = "-", speed[32] = "-", peerCross[32] = "-", crossRatio[32] = "-", peerOverlaps[32] = "-";
      if (theirs != rows.end()) {
        const Row &p = theirs->second;
        std::snprintf(peerMs, sizeof peerMs, "%s%.1f", p.cut ? ">" : "", 1000 * p.seconds);
        if (o.seconds > 0)
          std::snprintf(speed, sizeof speed, "%s%.1f", p.cut ? ">" : "", p.seconds / o.seconds);
        if (!p.cut) {
          std::snprintf(peerCross, sizeof peerCross, "%llu", p.counts.crossings);
          std::snprintf(peerOverlaps, sizeof peerOverlaps, "%llu", p.counts.overlaps);
          if (p.counts.crossings > 0)
            std::snprintf(crossRatio, sizeof crossRatio, "%.3f", double(o.counts.crossings) / double(p.counts.crossings));
        }
      }
      std::printf("%-32s %-30s %7u %7u %10.3f %10s %9s %10llu %10s %10s %8llu %8s\n", label.c_str(),
                  (layout + " / " + peer).c_str(), o.nodes, o.edges, 1000 * o.seconds, peerMs, speed, o.counts.crossings,
                  peerCross, crossRatio, o.counts.overlaps, peerOverlaps);
    }
}

} // namespace

int main(int argc, char **argv) {
  initOmbrixLib(nullptr); // "Fit to label" reads the shipped font
  std::string failure;
  if (!lq::selfCheck(failure)) {
    std::fprintf(stderr, "drawing-quality self check failed: %s\n", failure.c_str());
    return 1;
  }
  std::vector<std::pair<std::string, std::string>> inputs; // key, label
  for (const char *file : {"iJO1366_ecoli_L2v1.xml", "iMM904_yeast_bigg_L2v1.xml"})
    for (const char *kind : {"cycle", "layers"})
      inputs.emplace_back(std::string(file) + "/" + kind, shortName(file) + "/" + kind);
  for (int n : {50, 200, 1000, 5000, 10000})
    inputs.emplace_back("random/" + std::to_string(n), "random/" + std::to_string(n));
  // All our runs first: a peer runs in a forked child, after which every page the parent writes
  // costs it a copy-on-write fault that our runs would otherwise pay.
  for (const bool peers : {false, true})
    for (const auto &[key, label] : inputs) {
      const std::string source = key.substr(0, key.rfind('/')), which = key.substr(key.rfind('/') + 1);
      for (const auto &[layout, peer, engine] :
           {std::tuple<std::string, std::string, std::string>{HIERARCHICAL, "Dot", "dot"}, {CIRCLE, "Circo", "circo"}}) {
        const std::string ourName = layout == HIERARCHICAL ? "UndirectedHierarchical" : "CircularNew";
        if (!peers)
          benchmark::RegisterBenchmark((ourName + "/" + label).c_str(), Ours, layout, source, which)
              ->Unit(benchmark::kMillisecond)
              ->MinTime(0.2)
              ->UseRealTime();
        else
          benchmark::RegisterBenchmark((peer + "/" + label).c_str(), Graphviz, engine, source, which)
              ->Unit(benchmark::kMillisecond)
              ->Iterations(1)
              ->UseRealTime();
      }
    }
  // One untimed run of each layout first, so that no case pays for the process's first calls.
  {
    std::shared_ptr<Input> warm = randomInput(30);
    for (const char *layout : {HIERARCHICAL, CIRCLE}) {
      LayoutProperty drawing(warm->graph);
      std::string error;
      warm->graph->computeProperty(layout, &drawing, error);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printTable(inputs);
  return 0;
}
