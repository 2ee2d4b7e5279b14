// File Open in the main window for iJO1366 (2583 reactions, 1805 species), beside
// one bare import of the same file in the same run:
//   BareImport  importGraph("SBMLImport") of the file into a new graph, deleted afterwards;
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

#include "Skarel.h"
#include "UserDialogs.h"
#include <ombrix/GlGraphWidget.h>
#include <ombrix/GlTools.h>
#include <ombrix/Graph.h>
#include <ombrix/OmbrixLib.h>

using namespace obx;

namespace {

const std::string model = OBX_TEST_DATA "/sbml/iJO1366_ecoli_L2v1.xml";

/// Resident memory figures of this process from /proc, in MB: "VmHWM" (peak) or "VmRSS".
double memoryMB(const char *field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.compare(0, key.size(), key) == 0)
      return std::stod(line.substr(key.size())) / 1024.0;
  return 0;
}

/// Starts a new peak measurement (Linux: writing 5 to clear_refs resets VmHWM to VmRSS).
void resetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

struct PeakMeter {
  double start;
  PeakMeter() {
    resetPeak();
    start = memoryMB("VmRSS");
  }
  void report(benchmark::State &state) const {
    double peak = memoryMB("VmHWM");
    state.counters["peak_MB"] = peak;
    state.counters["peak_growth_MB"] = peak - start;
  }
};

/// Answers "&Abandon" and the model's file name.
struct ModelChooser : UserDialogs {
  int ask(QWidget *, Tone, const QString &, const QString &, const QStringList &, int, int) override { return 2; }
  void tell(QWidget *, Tone, const QString &caption, const QString &text) override {
    std::cerr << caption.toStdString() << ": " << text.toStdString() << std::endl;
  }
  QString openFileName(QWidget *, const QString &, const QString &, const QString &) override {
    return QString::fromStdString(model);
  }
  QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return QString(); }
};

double bareImportSeconds = 0;

void BareImport(benchmark::State &state) {
  PeakMeter meter;
  double total = 0;
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    DataSet data;
    data.set("filename", model);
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
// Fixed iteration counts: one run each, so that the peak memory is that run's alone.
BENCHMARK(BareImport)->Unit(benchmark::kMillisecond)->Iterations(40);

void FileOpen(benchmark::State &state) {
  PeakMeter meter;
  double total = 0, openSeconds = 0, peakBeforeFrame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<Skarel>();
    window->setUserDialogs(std::make_unique<ModelChooser>());
    window->resize(1024, 768);
    window->show();
    QApplication::processEvents();
    state.ResumeTiming();

    auto begin = std::chrono::steady_clock::now();
    window->fileOpen();
    auto opened = std::chrono::steady_clock::now();
    if (peakBeforeFrame == 0) // the first window's: later ones start above the first frame's peak
      peakBeforeFrame = memoryMB("VmHWM");
    QImage frame = window->viewGraphWidget->grabFramebuffer();
    auto drawn = std::chrono::steady_clock::now();
    total += std::chrono::duration<double>(drawn - begin).count();
    openSeconds += std::chrono::duration<double>(opened - begin).count();

    state.PauseTiming();
    if (!window->file_opened || frame.isNull()) {
      state.SkipWithError("File Open failed");
      return;
    }
    // The window leaves its graphs to the process; this run releases them.
    Graph *shown = window->graph, *reference = window->inputGraph;
    window.reset();
    delete shown;
    delete reference;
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
BENCHMARK(FileOpen)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

int main(int argc, char **argv) {
  obx::setDefaultGlFormat();
  QApplication app(argc, argv);
  initOmbrixLib(nullptr);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
