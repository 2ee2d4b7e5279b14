// The rectangle packing engine beside Graphviz's putRects (pack.h) on the same seeded boxes:
// 10, 100, 1000 and 5000 boxes with sides drawn uniformly in [5, 100]. Our engine runs with the
// complexity that "Connected Componnent Packing" picks by count ("auto"); putRects runs in its
// polyomino mode (l_graph, its default for packing) and in its array mode (l_array), both with
// no margin; the polyomino mode on 5000 boxes runs once in a child cut at the suite's cap. Counters: "area_ratio" is the area of the packed block's bounding box over the sum
// of the box areas (1 is perfect); "overlaps" counts overlapping pairs (checked outside timing).
//
// BM_OmbrixDegenerate runs our engine alone on sizes that defeat its search bounds (equal boxes,
// zero sides, needles) at the largest first phases of the automatic choice.
//
// Then the whole plug-in on graphs of n isolated nodes (n components, so n sub-graphs of one node,
// the case where membership that followed the largest id would cost n^2 / 8 bytes), at 10^5 and
// 10^6 nodes: "Connected Componnent Packing", and "Equal Value" over a double property holding n
// distinct values. Each run is made in a forked child that reports the growth of its peak
// resident set (counter peak_MB) and its time (counter run_s); time and memory must grow
// linearly with n: the counters "s_per_Mnode" and "MB_per_Mnode" should stay flat.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include <graphviz/pack.h>

#include <ombrix/Rectangle.h>
#include <ombrix/ombrix.h>

#include "LayoutQuality.h"
#include "rectanglePackingFunctions.h"

namespace {

namespace lq = layoutquality;

struct Box {
  double x1, y1, x2, y2;
};

std::vector<Box> randomBoxes(int n) {
  std::mt19937 random(777u + static_cast<unsigned>(n));
  std::uniform_real_distribution<double> side(5, 100);
  std::vector<Box> boxes(static_cast<size_t>(n));
  for (Box &b : boxes) {
    b.x1 = b.y1 = 0;
    b.x2 = side(random);
    b.y2 = side(random);
  }
  return boxes;
}

double sumOfAreas(const std::vector<Box> &boxes) {
  double s = 0;
  for (const Box &b : boxes)
    s += (b.x2 - b.x1) * (b.y2 - b.y1);
  return s;
}

double boundingArea(const std::vector<Box> &boxes) {
  double x1 = boxes[0].x1, y1 = boxes[0].y1, x2 = boxes[0].x2, y2 = boxes[0].y2;
  for (const Box &b : boxes) {
    x1 = std::min(x1, b.x1), y1 = std::min(y1, b.y1);
    x2 = std::max(x2, b.x2), y2 = std::max(y2, b.y2);
  }
  return (x2 - x1) * (y2 - y1);
}

int overlaps(const std::vector<Box> &boxes) {
  const double eps = 1e-3;
  int count = 0;
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (boxes[i].x1 < boxes[j].x2 - eps && boxes[j].x1 < boxes[i].x2 - eps && boxes[i].y1 < boxes[j].y2 - eps &&
          boxes[j].y1 < boxes[i].y2 - eps)
        ++count;
  return count;
}

// Times packing the rectangles with the automatic choice of first phase; answers the last packing.
std::vector<obx::Rectangle<float>> timePacking(benchmark::State &state,
                                               const std::vector<obx::Rectangle<float>> &rectangles) {
  const char *complexity = automaticPackingComplexity(rectangles.size());
  std::vector<obx::Rectangle<float>> packed;
  for (auto _ : state) {
    packed = rectangles;
    RectanglePackingLimitRectangles(packed, complexity, nullptr);
    benchmark::DoNotOptimize(packed.data());
  }
  return packed;
}

void BM_Ombrix(benchmark::State &state) {
  const std::vector<Box> input = randomBoxes(static_cast<int>(state.range(0)));
  std::vector<obx::Rectangle<float>> rectangles;
  for (const Box &b : input)
    rectangles.emplace_back(static_cast<float>(b.x1), static_cast<float>(b.y1), static_cast<float>(b.x2),
                            static_cast<float>(b.y2));
  const std::vector<obx::Rectangle<float>> packed = timePacking(state, rectangles);
  std::vector<Box> result;
  for (const obx::Rectangle<float> &r : packed)
    result.push_back({r[0][0], r[0][1], r[1][0], r[1][1]});
  state.counters["area_ratio"] = boundingArea(result) / sumOfAreas(input);
  state.counters["overlaps"] = overlaps(result);
}

// Degenerate sizes with the largest first phases of the automatic choice (24 boxes: all of
// them; 99 boxes: 39): all equal (every trial ties), sides of 0 to 4 (zero extents), and
// needles 1e6 x 1 (no trial is ever square enough, so no half-perimeter bound applies).
void BM_OmbrixDegenerate(benchmark::State &state) {
  const int family = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
  std::mt19937 random(99u + static_cast<unsigned>(n));
  std::uniform_int_distribution<int> side(0, 4);
  std::vector<obx::Rectangle<float>> rectangles;
  for (int i = 0; i < n; ++i) {
    const float w = family == 0 ? 3.f : family == 1 ? float(side(random)) : 1e6f;
    const float h = family == 0 ? 3.f : family == 1 ? float(side(random)) : 1.f;
    rectangles.emplace_back(0.f, 0.f, w, h);
  }
  timePacking(state, rectangles);
}

void graphvizPack(benchmark::State &state, pack_mode mode) {
  const std::vector<Box> input = randomBoxes(static_cast<int>(state.range(0)));
  std::vector<boxf> boxes;
  for (const Box &b : input) {
    boxf bb;
    bb.LL.x = b.x1, bb.LL.y = b.y1, bb.UR.x = b.x2, bb.UR.y = b.y2;
    boxes.push_back(bb);
  }
  std::vector<Box> result = input;
  if (mode == l_graph && input.size() >= 5000) {
    // The polyomino mode takes minutes on 5000 boxes: once, in a child cut at the suite's cap like
    // the other peers (counter "cut"; the time is then the cap).
    lq::Capped run;
    for (auto _ : state)
      run = lq::runCapped(lq::capFromEnvironment("PACKING_GRAPHVIZ_CAP", 120), [&] {
        pack_info info = {};
        info.mode = mode;
        info.margin = 0;
        info.aspect = 1;
        point *moves = putRects(static_cast<int>(boxes.size()), boxes.data(), &info);
        if (moves == nullptr)
          return std::vector<double>{};
        for (size_t i = 0; i < input.size(); ++i)
          result[i] = {input[i].x1 + moves[i].x, input[i].y1 + moves[i].y, input[i].x2 + moves[i].x,
                       input[i].y2 + moves[i].y};
        std::free(moves);
        return std::vector<double>{boundingArea(result) / sumOfAreas(input), double(overlaps(result))};
      });
    state.counters["cut"] = !run.finished;
    if (run.finished && run.figures.size() == 2) {
      state.counters["area_ratio"] = run.figures[0];
      state.counters["overlaps"] = run.figures[1];
    }
    return;
  }
  for (auto _ : state) {
    pack_info info = {};
    info.mode = mode;
    info.margin = 0;
    info.aspect = 1;
    point *moves = putRects(static_cast<int>(boxes.size()), boxes.data(), &info);
    if (moves == nullptr) {
      state.SkipWithError("putRects failed");
      return;
    }
    for (size_t i = 0; i < input.size(); ++i)
      result[i] = {input[i].x1 + moves[i].x, input[i].y1 + moves[i].y, input[i].x2 + moves[i].x,
                   input[i].y2 + moves[i].y};
    std::free(moves);
  }
  state.counters["area_ratio"] = boundingArea(result) / sumOfAreas(input);
  state.counters["overlaps"] = overlaps(result);
}

void BM_GraphvizPolyomino(benchmark::State &state) { graphvizPack(state, l_graph); }
void BM_GraphvizArray(benchmark::State &state) { graphvizPack(state, l_array); }

// --- the plug-ins on n isolated nodes -------------------------------------------------------

double peakMegabytes() {
  rusage r;
  getrusage(RUSAGE_SELF, &r);
  return double(r.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
}

struct ChildRun {
  double seconds = -1, megabytes = -1;
  bool ok = false;
};

/// Runs work in a forked child; answers its time and the growth of its peak resident set.
template <class F> ChildRun inChild(F work) {
  int fds[2];
  ChildRun out;
  if (pipe(fds) != 0)
    return out;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    ChildRun r;
    const double before = peakMegabytes();
    const auto t0 = std::chrono::steady_clock::now();
    r.ok = work();
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.megabytes = peakMegabytes() - before;
    ssize_t written = write(fds[1], &r, sizeof r);
    (void)written;
    _exit(0);
  }
  close(fds[1]);
  if (pid < 0 || read(fds[0], &out, sizeof out) != sizeof out)
    out = ChildRun();
  close(fds[0]);
  if (pid > 0)
    waitpid(pid, nullptr, 0);
  return out;
}

/// n isolated nodes, node i at (i, 0) and of size 1 x 1 (the graph is built before timing).
obx::Graph *isolatedNodes(unsigned n) {
  obx::Graph *g = obx::newGraph();
  obx::LayoutProperty *layout = g->getLocalProperty<obx::LayoutProperty>("viewLayout");
  obx::SizeProperty *sizes = g->getLocalProperty<obx::SizeProperty>("viewSize");
  sizes->setAllNodeValue(obx::Size(1, 1, 1));
  for (unsigned i = 0; i < n; ++i)
    layout->setNodeValue(g->addNode(), obx::Coord(float(i), 0, 0));
  return g;
}

void reportChild(benchmark::State &state, const ChildRun &r) {
  if (!r.ok) {
    state.SkipWithError("the plug-in failed or the child died");
    return;
  }
  const double millions = double(state.range(0)) / 1e6;
  state.counters["run_s"] = r.seconds;
  state.counters["peak_MB"] = r.megabytes;
  state.counters["s_per_Mnode"] = r.seconds / millions;
  state.counters["MB_per_Mnode"] = r.megabytes / millions;
}

void BM_ComponentPackingIsolated(benchmark::State &state) {
  const unsigned n = static_cast<unsigned>(state.range(0));
  ChildRun r;
  for (auto _ : state)
    r = inChild([n] {
      std::unique_ptr<obx::Graph> g(isolatedNodes(n));
      obx::LayoutProperty result(g.get());
      std::string msg;
      return g->computeProperty("Connected Componnent Packing", &result, msg);
    });
  reportChild(state, r);
}

void BM_EqualValueDistinct(benchmark::State &state) {
  const unsigned n = static_cast<unsigned>(state.range(0));
  ChildRun r;
  for (auto _ : state)
    r = inChild([n] {
      std::unique_ptr<obx::Graph> g(isolatedNodes(n));
      obx::DoubleProperty *values = g->getLocalProperty<obx::DoubleProperty>("values");
      obx::node v;
      forEach(v, g->getAllNodes()) values->setNodeValue(v, double(v.id));
      obx::DataSet data;
      data.set("Property", values);
      std::string msg;
      return obx::clusterizeGraph(g.get(), msg, &data, "Equal Value") && g->numberOfSubGraphs() == n;
    });
  reportChild(state, r);
}

} // namespace

// Our engine and the array mode take microseconds: they are reported in microseconds.
#define PACKING_SIZES ->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)
BENCHMARK(BM_Ombrix) PACKING_SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GraphvizPolyomino) PACKING_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphvizArray) PACKING_SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OmbrixDegenerate)
    ->ArgNames({"equal0_zero1_needle2", "n"})
    ->ArgsProduct({{0, 1, 2}, {24, 99}})
    ->Unit(benchmark::kMicrosecond);
// One run each (in a child): the counters hold the figures.
BENCHMARK(BM_ComponentPackingIsolated)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_EqualValueDistinct)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
