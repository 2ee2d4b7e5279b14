// Draw network on the three real models, beside Graphviz on the same network, with the quality
// of each drawing (bench/LayoutQuality.h).
//
//   Dravon/<model>/no    the window's view slot after a File Open (not timed), answered "No":
//                        the reload is not needed, the first frame is apart (first_frame_ms);
//   Dravon/<model>/all   the same with every pathway picked;
//   Sfdp/<model>, Neato/<model>  Graphviz's layouts through libgvc on the network as File Open
//                        shows it (every node with its "Fit to label" size in points, every edge);
//   Dravon/Recon3D/no, Sfdp/Recon3D  the whole human network (pathways not read), sfdp in a
//                        child process cut at 120 s (a cut run is a bound);
//   Dot/<model>          dot once, in a child process cut at DOT_CAP seconds (900 by default, the
//                        environment's DRAWING_DOT_CAP when set): a cut run is reported as a bound.
// Counters: overlaps (node boxes of one level overlapping), crossings (proper crossings of edge
// polylines of one level, edges sharing an end not counted, summed over the levels; Graphviz's
// with straight edges), pathways_whole (pathway meta-nodes holding every node of their pathway
// and whose inner boxes fit in their box, over the pathway meta-nodes), levels. At the end a
// table gives Dravon's times and crossings as ratios to sfdp's, neato's and dot's.
// Each Dravon case keeps a screenshot of its window, drawing-<model>-<answer>.png, in the
// working folder. Runs under Xvfb (bench/run).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include "LayoutQuality.h"
#include "MainWindowModels.h"
#include "Skarel.h"
#include <ombrix/ForEach.h>
#include <ombrix/widgets/GlGraphWidget.h>
#include <ombrix/render/GlTools.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/OmbrixLib.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

using namespace obx;
namespace dq = layoutquality;

namespace {

constexpr double SFDP_CAP = 120;
/// The whole human network (its pathways, Level 3 groups, are not read): Draw network answered
/// "No" and sfdp only, capped.
const char *const RECON3D = "Recon3D_human_L3v1_fbc2.xml.gz";

using bench::ModelChooser;
using bench::modelPath;
const auto &models = bench::windowModels;
std::string shortName(const std::string &file) { return file.substr(0, file.find('_')); }

dq::Box boxOf(LayoutProperty *layout, SizeProperty *sizes, node n) {
  const Coord c = layout->getNodeValue(n);
  const Size s = sizes->getNodeValue(n);
  return {c.getX(), c.getY(), s.getW(), s.getH()};
}

/// One level of the drawing: g's nodes and edges with their positions, sizes and bends.
dq::Level levelOf(Graph *g) {
  return dq::levelOf(dq::indexed(g), g->getProperty<LayoutProperty>("viewLayout"), g->getProperty<SizeProperty>("viewSize"));
}

struct Quality {
  dq::Counts counts;
  unsigned levels = 0, pathwayMetaNodes = 0, pathwaysWhole = 0;
  unsigned pathwaysHoldingAll = 0, boxesInside = 0; // the two halves of "whole"
};

/// Every level of the drawing under quotient, and whether each pathway meta-node (a meta-node
/// named after a pathway of the network) holds all its pathway's nodes with its inner boxes in
/// its box.
Quality qualityOf(Graph *quotient, Graph *network) {
  Quality q;
  std::map<std::string, Graph *> pathwayByName;
  Graph *sg;
  forEach(sg, network->getDirectSubGraphs()) if (sg->getName() != "quotientgraph") pathwayByName[sg->getName()] = sg;
  StringProperty *names = network->getProperty<StringProperty>("name");
  std::vector<Graph *> stack{quotient};
  std::set<Graph *> seen{quotient};
  while (!stack.empty()) {
    Graph *g = stack.back();
    stack.pop_back();
    q.counts += dq::measure(levelOf(g));
    ++q.levels;
    auto *metaGraphs = dynamic_cast<GraphProperty *>(g->getProperty("viewMetaGraph"));
    if (metaGraphs == nullptr)
      continue;
    LayoutProperty *layout = g->getProperty<LayoutProperty>("viewLayout");
    SizeProperty *sizes = g->getProperty<SizeProperty>("viewSize");
    node n;
    forEach(n, g->getAllNodes()) {
      Graph *inner = metaGraphs->getNodeValue(n);
      if (inner == nullptr || !seen.insert(inner).second)
        continue;
      stack.push_back(inner);
      auto pathway = pathwayByName.find(names->getNodeValue(n));
      if (g != quotient || pathway == pathwayByName.end())
        continue;
      ++q.pathwayMetaNodes;
      // Every node of the pathway nested at some depth in the meta-node.
      std::set<unsigned> nested;
      std::vector<Graph *> inside{inner};
      double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
      node m;
      forEach(m, inner->getAllNodes()) {
        const dq::Box b = boxOf(layout, sizes, m);
        minX = std::min(minX, b.x - b.w / 2), maxX = std::max(maxX, b.x + b.w / 2);
        minY = std::min(minY, b.y - b.h / 2), maxY = std::max(maxY, b.y + b.h / 2);
      }
      while (!inside.empty()) {
        Graph *h = inside.back();
        inside.pop_back();
        forEach(m, h->getAllNodes()) {
          nested.insert(m.id);
          if (Graph *deeper = metaGraphs->getNodeValue(m))
            inside.push_back(deeper);
        }
      }
      bool all = true;
      forEach(m, pathway->second->getAllNodes()) all = all && nested.count(m.id) > 0;
      const Size box = sizes->getNodeValue(n);
      const double tolerance = 1e-3 * std::max(1.0, double(std::max(box.getW(), box.getH())));
      const bool fits = maxX - minX <= box.getW() + tolerance && maxY - minY <= box.getH() + tolerance;
      q.pathwaysHoldingAll += all;
      q.boxesInside += fits;
      q.pathwaysWhole += all && fits;
    }
  }
  return q;
}

void report(benchmark::State &state, const Quality &q) {
  state.counters["overlaps"] = double(q.counts.overlaps);
  state.counters["crossings"] = double(q.counts.crossings);
  state.counters["levels"] = q.levels;
  const double meta = q.pathwayMetaNodes == 0 ? 1.0 : double(q.pathwayMetaNodes);
  state.counters["pathways_whole"] = q.pathwayMetaNodes == 0 ? 1.0 : q.pathwaysWhole / meta;
  state.counters["pathways_all_nodes"] = q.pathwayMetaNodes == 0 ? 1.0 : q.pathwaysHoldingAll / meta;
  state.counters["pathways_boxes_inside"] = q.pathwayMetaNodes == 0 ? 1.0 : q.boxesInside / meta;
  state.counters["pathway_meta_nodes"] = q.pathwayMetaNodes;
}

struct Row {
  double seconds = -1;
  unsigned long long crossings = 0;
  bool bound = false;
};
std::map<std::string, Row> rows; // "<kind>/<model>"

void DravonDraw(benchmark::State &state, std::string file, bool all) {
  double total = 0, frame = 0;
  Quality quality;
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<Skarel>();
    window->setUserDialogs(std::make_unique<ModelChooser>(modelPath(file)));
    window->resize(1024, 768);
    window->show();
    QApplication::processEvents();
    window->fileOpen();
    QApplication::processEvents();
    QString answer;
    if (all)
      for (const QString &name : *window->list)
        answer += name + "_";
    state.ResumeTiming();

    auto begin = std::chrono::steady_clock::now();
    window->view(answer);
    auto drawn = std::chrono::steady_clock::now();
    QImage image = window->viewGraphWidget->grabFramebuffer();
    auto framed = std::chrono::steady_clock::now();
    total += std::chrono::duration<double>(drawn - begin).count();
    frame += std::chrono::duration<double>(framed - drawn).count();

    state.PauseTiming();
    if (window->quotient == nullptr || image.isNull()) {
      state.SkipWithError("nothing drawn");
      return;
    }
    quality = qualityOf(window->quotient, window->quotient->getRootGraph());
    // The window as a person sees it after the drawing, kept for a look.
    window->grab().save(QString::fromStdString("drawing-" + shortName(file) + (all ? "-all" : "-no") + ".png"));
    Graph *root = window->quotient->getRootGraph(), *reference = window->inputGraph;
    window.reset();
    delete root;
    delete reference;
    state.ResumeTiming();
  }
  report(state, quality);
  state.counters["first_frame_ms"] = 1000 * frame / double(state.iterations());
  rows[std::string(all ? "dravon-all/" : "dravon-no/") + shortName(file)] =
      Row{total / double(state.iterations()), quality.counts.crossings, false};
}

/// The network as File Open shows it, with "Fit to label" sizes.
std::unique_ptr<Graph> importSized(const std::string &file) {
  DataSet data;
  data.set("filename", modelPath(file));
  std::string error;
  std::unique_ptr<Graph> g(importGraph("SBMLImport", data, nullptr, nullptr, &error));
  if (g)
    g->computeProperty("Fit to label", g->getProperty<SizeProperty>("viewSize"), error);
  return g;
}

/// The sized network indexed for Graphviz; graph null when the import failed.
struct SizedNetwork {
  std::unique_ptr<Graph> graph;
  dq::Indexed index;
  SizeProperty *sizes = nullptr;
  explicit SizedNetwork(const std::string &file) : graph(importSized(file)) {
    if (!graph)
      return;
    index = dq::indexed(graph.get());
    sizes = graph->getProperty<SizeProperty>("viewSize");
  }
};

/// Graphviz's drawing of the network as one level with straight edges.
dq::Counts straightCounts(const dq::GraphvizGraph &ag, const dq::Indexed &index) {
  dq::Level level = ag.level(index);
  for (dq::Line &line : level.lines)
    line.points = {line.points.front(), line.points.back()};
  return dq::measure(level);
}

void GraphvizLayout(benchmark::State &state, std::string file, std::string engine) {
  const SizedNetwork network(file);
  if (!network.graph) {
    state.SkipWithError("import failed");
    return;
  }
  GVC_t *gvc = gvContext();
  double total = 0;
  dq::Counts counts;
  for (auto _ : state) {
    state.PauseTiming();
    auto ag = std::make_unique<dq::GraphvizGraph>(network.index, network.sizes, true);
    state.ResumeTiming();
    auto begin = std::chrono::steady_clock::now();
    gvLayout(gvc, ag->graph, engine.c_str());
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    state.PauseTiming();
    counts = straightCounts(*ag, network.index);
    gvFreeLayout(gvc, ag->graph);
    ag.reset();
    state.ResumeTiming();
  }
  gvFreeContext(gvc);
  state.counters["overlaps"] = double(counts.overlaps);
  state.counters["crossings"] = double(counts.crossings);
  rows[engine + "/" + shortName(file)] = Row{total / double(state.iterations()), counts.crossings, false};
}

/// sfdp in a child process cut at SFDP_CAP seconds, for the network too large for the uncapped
/// cases; a cut run is reported as a bound, with no crossings.
void SfdpCapped(benchmark::State &state, std::string file) {
  const SizedNetwork network(file);
  if (!network.graph) {
    state.SkipWithError("import failed");
    return;
  }
  dq::Capped run;
  for (auto _ : state)
    run = dq::runCapped(SFDP_CAP, [&]() {
      dq::GraphvizGraph ag(network.index, network.sizes, true);
      GVC_t *gvc = gvContext();
      const auto begin = std::chrono::steady_clock::now();
      gvLayout(gvc, ag.graph, "sfdp");
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      return std::vector<double>{seconds, double(straightCounts(ag, network.index).crossings)};
    });
  state.counters["cut"] = !run.finished;
  if (run.finished)
    state.counters["crossings"] = run.figures[1];
  rows["sfdp/" + shortName(file)] =
      run.finished ? Row{run.figures[0], (unsigned long long)run.figures[1], false} : Row{run.seconds, 0, true};
}

/// dot once, in a child process cut at the cap; the time is a bound when cut.
void DotOnce(benchmark::State &state, std::string file) {
  const SizedNetwork network(file);
  if (!network.graph) {
    state.SkipWithError("import failed");
    return;
  }
  const double cap = dq::capFromEnvironment("DRAWING_DOT_CAP", 900);
  dq::Capped run;
  for (auto _ : state)
    run = dq::runCapped(cap, [&]() {
      dq::GraphvizGraph ag(network.index, network.sizes, true);
      gvLayout(gvContext(), ag.graph, "dot");
      return std::vector<double>{};
    });
  state.counters["cut"] = !run.finished;
  rows["dot/" + shortName(file)] = Row{run.seconds, 0, !run.finished};
}

void printTable() {
  std::printf("\nDraw network beside Graphviz (time ratio: Graphviz's time over Dravon's; crossings ratio: "
              "Dravon's over Graphviz's)\n");
  std::printf("%-10s %-11s %10s %12s %10s %10s %10s %12s %12s\n", "model", "answer", "dravon_s", "crossings",
              "sfdp_x", "neato_x", "dot_x", "cross/sfdp", "cross/neato");
  std::vector<const char *> printed(std::begin(models), std::end(models));
  printed.push_back(RECON3D);
  for (const char *file : printed) {
    const std::string m = shortName(file);
    for (const char *answer : {"no", "all"}) {
      auto it = rows.find(std::string("dravon-") + answer + "/" + m);
      if (it == rows.end())
        continue;
      const Row &d = it->second;
      auto ratio = [&](const char *kind) -> std::string {
        auto p = rows.find(std::string(kind) + "/" + m);
        if (p == rows.end() || d.seconds <= 0)
          return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%s%.1f", p->second.bound ? ">" : "", p->second.seconds / d.seconds);
        return text;
      };
      auto crossRatio = [&](const char *kind) -> std::string {
        auto p = rows.find(std::string(kind) + "/" + m);
        if (p == rows.end() || p->second.crossings == 0)
          return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.4f", double(d.crossings) / double(p->second.crossings));
        return text;
      };
      std::printf("%-10s %-11s %10.3f %12llu %10s %10s %10s %12s %12s\n", m.c_str(), answer, d.seconds, d.crossings,
                  ratio("sfdp").c_str(), ratio("neato").c_str(), ratio("dot").c_str(), crossRatio("sfdp").c_str(),
                  crossRatio("neato").c_str());
    }
  }
}

} // namespace

int main(int argc, char **argv) {
  return bench::windowBenchmarkMain(
      argc, argv,
      [] {
        for (const char *file : models) {
          const std::string m = shortName(file);
          benchmark::RegisterBenchmark(("Dravon/" + m + "/no").c_str(), DravonDraw, std::string(file), false)
              ->Unit(benchmark::kMillisecond)
              ->Iterations(1);
          benchmark::RegisterBenchmark(("Dravon/" + m + "/all").c_str(), DravonDraw, std::string(file), true)
              ->Unit(benchmark::kMillisecond)
              ->Iterations(1);
          benchmark::RegisterBenchmark(("Sfdp/" + m).c_str(), GraphvizLayout, std::string(file), std::string("sfdp"))
              ->Unit(benchmark::kMillisecond)
              ->Iterations(1);
          benchmark::RegisterBenchmark(("Neato/" + m).c_str(), GraphvizLayout, std::string(file), std::string("neato"))
              ->Unit(benchmark::kMillisecond)
              ->Iterations(1);
          benchmark::RegisterBenchmark(("Dot/" + m).c_str(), DotOnce, std::string(file))
              ->Unit(benchmark::kMillisecond)
              ->Iterations(1);
        }
        benchmark::RegisterBenchmark("Dravon/Recon3D/no", DravonDraw, std::string(RECON3D), false)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark("Sfdp/Recon3D", SfdpCapped, std::string(RECON3D))
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
      },
      printTable);
}
