// File Open in the main window for iJO1366 (2583 reactions, 1805 species), beside
// one bare import of the same file in the same run:
//   BareImport  importGraph("SBMLImport") of the file into a new graph, deleted afterwards;
//   SaveDrawing Save As of the drawn network (the whole hierarchy from its root), loadGraph of
//               the file, and File Open of it in a fresh window; "mismatched_levels" counts the
//               levels (the quotient graph and every meta-node's inside, at any depth) whose
//               nodes, edges, meta-nodes or positions read back differ from the window's (0).
//   FileOpen    the whole File Open of a fresh window answered through the dialog seam: both
//               imports, the working copy, the view set-up, the identifier index, the pathways
//               table and panel, and the first frame of the view (rendered by grabbing it).
// Counters: "x_bare_import" is FileOpen's time over BareImport's (run BareImport first, as the
// default order does); "before_frame_ms" and "first_frame_ms" split FileOpen's time at the frame;
// "peak_MB" is the process's peak resident memory during the benchmark (the peak is reset before
// each one, where the kernel allows it), "peak_growth_MB" its rise over the resident memory at
// the start, and "peak_before_frame_MB" the peak reached before the view first draws the network.
// Runs under Xvfb (bench/run).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <GL/gl.h>

#include <ombrix/ForEach.h>
#include <ombrix/GraphFile.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/LayoutProperty.h>
#include <set>
#include <vector>

#include "BareGl.h"
#include "SavedDrawing.h"
#include "MainWindowModels.h"
#include "Skarel.h"
#include <ombrix/widgets/GWOverviewWidget.h>
#include <ombrix/widgets/GlGraphWidget.h>
#include <ombrix/render/GlTools.h>
#include <ombrix/Graph.h>
#include <ombrix/OmbrixLib.h>

using namespace obx;

namespace {

const std::string ijo1366 = bench::modelPath("iJO1366_ecoli_L2v1.xml");
const std::string recon3d = bench::modelPath("Recon3D_human_L3v1_fbc2.xml.gz");

/// Starts a new peak measurement (Linux: writing 5 to clear_refs resets VmHWM to VmRSS).
void resetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

struct PeakMeter {
  double start;
  PeakMeter() {
    resetPeak();
    start = barebench::memoryMB();
  }
  void report(benchmark::State &state) const {
    double peak = barebench::memoryMB("VmHWM");
    state.counters["peak_MB"] = peak;
    state.counters["peak_growth_MB"] = peak - start;
  }
};

/// A window shown at 1024 x 768 whose dialogs answer "&Abandon" and the model's file name.
std::unique_ptr<Skarel> shownWindow(const std::string &file) {
  auto window = std::make_unique<Skarel>();
  window->setUserDialogs(std::make_unique<bench::ModelChooser>(file));
  window->resize(1024, 768);
  window->show();
  QApplication::processEvents();
  return window;
}

/// Closes the window and releases the network it leaves to the process.
void releaseWindow(std::unique_ptr<Skarel> &window) {
  Graph *shown = window->graph != nullptr ? window->graph->getRootGraph() : nullptr, *reference = window->inputGraph;
  window.reset();
  delete shown;
  delete reference;
}

double bareImportSeconds = 0;

void BareImport(benchmark::State &state, const std::string &file) {
  PeakMeter meter;
  double total = 0;
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    DataSet data;
    data.set("filename", file);
    std::string error;
    Graph *g = importGraph("SBMLImport", data, nullptr, nullptr, &error);
    if (g == nullptr) {
      state.SkipWithError(("import failed: " + error).c_str());
      return;
    }
    benchmark::DoNotOptimize(g->nbNodes());
    delete g;
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  bareImportSeconds = total / double(state.iterations());
  meter.report(state);
}
void FileOpen(benchmark::State &state, const std::string &file) {
  PeakMeter meter;
  double total = 0, openSeconds = 0, peakBeforeFrame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto window = shownWindow(file);
    state.ResumeTiming();

    auto begin = std::chrono::steady_clock::now();
    window->fileOpen();
    auto opened = std::chrono::steady_clock::now();
    if (peakBeforeFrame == 0) // the first window's: later ones start above the first frame's peak
      peakBeforeFrame = barebench::memoryMB("VmHWM");
    QImage frame = window->viewGraphWidget->grabFramebuffer();
    QImage overview = window->overviewGraphWidget->grabFramebuffer();
    auto drawn = std::chrono::steady_clock::now();
    total += std::chrono::duration<double>(drawn - begin).count();
    openSeconds += std::chrono::duration<double>(opened - begin).count();

    state.PauseTiming();
    if (!window->file_opened || frame.isNull() || overview.isNull()) {
      state.SkipWithError("File Open failed");
      return;
    }
    releaseWindow(window);
    state.ResumeTiming();
  }
  double seconds = total / double(state.iterations());
  state.counters["peak_before_frame_MB"] = peakBeforeFrame;
  state.counters["before_frame_ms"] = 1000 * openSeconds / double(state.iterations());
  state.counters["first_frame_ms"] = 1000 * (total - openSeconds) / double(state.iterations());
  if (bareImportSeconds > 0)
    state.counters["x_bare_import"] = seconds / bareImportSeconds;
  meter.report(state);
}

/// The same window opening the model again and again, as a user reopening a file does (the
/// dialogs answer "&Abandon" to keeping the open network): resident memory after the first, the
/// fourth and the twelfth open, each followed by the first frames of view and overview.
void Reopen(benchmark::State &state, const std::string &file) {
  auto window = shownWindow(file);
  double afterOne = 0, afterFour = 0, afterTwelve = 0;
  for (auto _ : state)
    for (int i = 1; i <= 12; ++i) {
      window->fileOpen();
      if (!window->file_opened) {
        state.SkipWithError("File Open failed");
        return;
      }
      window->viewGraphWidget->grabFramebuffer();
      window->overviewGraphWidget->grabFramebuffer();
      QApplication::processEvents();
      (i == 1 ? afterOne : i == 4 ? afterFour : afterTwelve) = barebench::memoryMB();
    }
  state.counters["rss_1_open_MB"] = afterOne;
  state.counters["rss_4_opens_MB"] = afterFour;
  state.counters["rss_12_opens_MB"] = afterTwelve;
  state.counters["growth_1_to_4_%"] = afterOne > 0 ? 100 * (afterFour - afterOne) / afterOne : 0;
  state.counters["growth_4_to_12_%"] = afterFour > 0 ? 100 * (afterTwelve - afterFour) / afterFour : 0;
  // The window released the networks it replaced.
  releaseWindow(window);
}

/// A window with the model open and drawn (Draw network, every pathway), shown at 1024 x 768.
std::unique_ptr<Skarel> drawnWindow(const std::string &file) {
  auto window = shownWindow(file);
  window->fileOpen();
  if (!window->file_opened)
    return nullptr;
  window->view("");
  QApplication::processEvents();
  return window;
}

/// Levels, from a and b down their meta-nodes in step, whose nodes, edges, meta-nodes or node
/// positions differ; levels counts the levels walked.
size_t mismatchedLevels(Graph *a, Graph *b, size_t &levels) {
  size_t mismatches = 0;
  levels = 0;
  std::vector<std::pair<Graph *, Graph *>> pending{{a, b}};
  std::set<Graph *> seen;
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    if (!seen.insert(y).second)
      continue;
    ++levels;
    std::vector<node> nx, ny;
    std::vector<edge> ex, ey;
    node n;
    edge e;
    forEach (n, x->getAllNodes())
      nx.push_back(n);
    forEach (n, y->getAllNodes())
      ny.push_back(n);
    forEach (e, x->getAllEdges())
      ex.push_back(e);
    forEach (e, y->getAllEdges())
      ey.push_back(e);
    auto *mx = dynamic_cast<GraphProperty *>(x->getProperty("viewMetaGraph"));
    auto *my = dynamic_cast<GraphProperty *>(y->getProperty("viewMetaGraph"));
    auto *lx = x->getProperty<LayoutProperty>("viewLayout"), *ly = y->getProperty<LayoutProperty>("viewLayout");
    bool same = nx == ny && ex == ey && (mx == nullptr) == (my == nullptr);
    for (size_t i = 0; same && i < ny.size(); ++i) {
      Graph *ix = mx != nullptr ? mx->getNodeValue(nx[i]) : nullptr;
      Graph *iy = my != nullptr ? my->getNodeValue(ny[i]) : nullptr;
      same = (ix == nullptr) == (iy == nullptr) && lx->getNodeValue(nx[i]) == ly->getNodeValue(ny[i]);
      if (same && iy != nullptr)
        pending.push_back({ix, iy});
    }
    mismatches += !same;
  }
  return mismatches;
}

void SaveDrawing(benchmark::State &state, const std::string &file) {
  auto window = drawnWindow(file);
  if (window == nullptr || window->quotient == nullptr) {
    state.SkipWithError("File Open or Draw network failed");
    return;
  }
  const std::string saved = "/tmp/dravon-bench-drawing-" + std::to_string(::getpid()) + ".obx.gz";
  double saveSeconds = 0, loadSeconds = 0, openSeconds = 0;
  size_t mismatches = 0, levels = 0;
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    Graph *root = window->graph->getRootGraph();
    savedDrawing::record(root, window->graph, window->nbPathways, window->inputGraph);
    std::string error;
    if (!saveGraph(root, saved, &error)) {
      state.SkipWithError(("save failed: " + error).c_str());
      return;
    }
    auto written = std::chrono::steady_clock::now();
    std::unique_ptr<Graph> back(loadGraph(saved, &error));
    auto read = std::chrono::steady_clock::now();
    savedDrawing::Contents contents;
    if (back == nullptr || !savedDrawing::read(back.get(), contents, error)) {
      state.SkipWithError(("read back failed: " + error).c_str());
      return;
    }
    mismatches = mismatchedLevels(contents.shown, window->quotient, levels);
    auto reopened = shownWindow(saved);
    auto opening = std::chrono::steady_clock::now();
    reopened->fileOpen();
    reopened->viewGraphWidget->grabFramebuffer();
    auto opened = std::chrono::steady_clock::now();
    if (!reopened->g_drawn || reopened->quotient == nullptr) {
      state.SkipWithError("File Open of the saved drawing failed");
      return;
    }
    releaseWindow(reopened);
    saveSeconds += std::chrono::duration<double>(written - begin).count();
    loadSeconds += std::chrono::duration<double>(read - written).count();
    openSeconds += std::chrono::duration<double>(opened - opening).count();
  }
  std::remove(saved.c_str());
  const double n = double(state.iterations());
  state.counters["save_ms"] = 1000 * saveSeconds / n;
  state.counters["load_ms"] = 1000 * loadSeconds / n;
  state.counters["file_open_ms"] = 1000 * openSeconds / n;
  state.counters["levels"] = double(levels);
  state.counters["mismatched_levels"] = double(mismatches);
  releaseWindow(window);
}

/// The drawn network's frame: the view's own rendering (batched, and node by node) into an
/// offscreen framebuffer of the window's size, beside the bare program drawing every node and
/// edge of the network with vertex arrays in three calls; then the window's repaints (view and
/// overview, labels on) and the resident memory after 10 and after 100 of them.
/// The drawn window of the last model the frame cases asked for: Google Benchmark calls a case
/// several times (growing iteration counts, repetitions), and File Open with Draw network of
/// Recon3D costs far more than the frames measured, so every frame case of a model shares one.
std::unique_ptr<Skarel> frameWindow;
std::string frameWindowFile;

void releaseFrameWindow() {
  if (frameWindow != nullptr)
    releaseWindow(frameWindow);
  frameWindowFile.clear();
}

Skarel *sharedDrawnWindow(const std::string &file) {
  if (frameWindow == nullptr || frameWindowFile != file) {
    releaseFrameWindow();
    frameWindow = drawnWindow(file);
    frameWindowFile = file;
  }
  return frameWindow.get();
}

void DrawnFrame(benchmark::State &state, const std::string &file, int mode) {
  Skarel *window = sharedDrawnWindow(file);
  if (window == nullptr || window->viewGraphWidget->getGraph() == nullptr) {
    state.SkipWithError("File Open or Draw network failed");
    return;
  }
  const int width = 1024, height = 768;
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext context;
  if (!context.create() || !context.makeCurrent(&surface)) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  QOpenGLFramebufferObjectFormat format;
  format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
  QOpenGLFramebufferObject fbo(width, height, format);
  fbo.bind();
  GlGraphRenderingParameters params = window->viewGraphWidget->getRenderingParameters();
  Graph *shown = params.getGraph();
  auto frames = [&](auto &&one) {
    one(); // arrays, lists and caches are made once
    for (auto _ : state)
      one();
  };
  if (mode == 2) {
    barebench::BareProgram bare;
    bare.build(shown, params.getLayoutName());
    frames([&] { bare.frame(width, height); });
    state.counters["nodes"] = double(shown->nbNodes());
    state.counters["edges"] = double(shown->nbEdges());
  } else if (mode == 3) {
    barebench::reportFrameMemory(state, [&] {
      window->viewGraphWidget->repaint();
      window->overviewGraphWidget->repaint();
      QApplication::processEvents();
    });
  } else {
    GlGraph view;
    params.setViewport(0, 0, width, height);
    view.setRenderingParameters(params);
    view.setBatching(mode == 0);
    frames([&] {
      view.render();
      glFinish();
    });
    view.releaseGlResources();
  }
  fbo.release();
  context.doneCurrent();
}

} // namespace

int main(int argc, char **argv) {
  return bench::windowBenchmarkMain(argc, argv, [] {
    // Fixed iteration counts for the imports and opens: one run each, so that the peak memory is
    // that run's alone.
    struct Model {
      const char *name;
      const std::string &file;
    } models[] = {{"iJO1366", ijo1366}, {"Recon3D", recon3d}};
    for (const Model &m : models) {
      benchmark::RegisterBenchmark((std::string("BareImport/") + m.name).c_str(), BareImport, m.file)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(m.file == ijo1366 ? 40 : 10);
      benchmark::RegisterBenchmark((std::string("FileOpen/") + m.name).c_str(), FileOpen, m.file)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(4);
    }
    benchmark::RegisterBenchmark("SaveDrawing/iJO1366", SaveDrawing, ijo1366)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    for (const Model &m : models)
      benchmark::RegisterBenchmark((std::string("Reopen/") + m.name).c_str(), Reopen, m.file)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
    for (const Model &m : models) {
      const char *modes[] = {"view", "view_single", "bare", "repaint_memory"};
      for (int mode = 0; mode < 4; ++mode) {
        auto *b = benchmark::RegisterBenchmark((std::string("DrawnFrame/") + m.name + "/" + modes[mode]).c_str(),
                                               DrawnFrame, m.file, mode)
                      ->Unit(benchmark::kMillisecond)
                      ->UseRealTime();
        if (mode == 3)
          b->Iterations(1);
        else
          b->MinTime(2)->Repetitions(3)->ReportAggregatesOnly(true);
      }
    }
  }, [] { releaseFrameWindow(); });
}
