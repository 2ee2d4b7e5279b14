// The rectangle packing engine beside Graphviz's putRects (pack.h) on the same seeded boxes:
// 10, 100, 1000 and 5000 boxes with sides drawn uniformly in [5, 100]. Our engine runs with the
// complexity that "Connected Componnent Packing" picks by count ("auto"); putRects runs in its
// polyomino mode (l_graph, its default for packing) and in its array mode (l_array), both with
// no margin. Counters: "area_ratio" is the area of the packed block's bounding box over the sum
// of the box areas (1 is perfect); "overlaps" counts overlapping pairs (checked outside timing).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include <graphviz/pack.h>

#include <ombrix/Rectangle.h>

#include "rectanglePackingFonctions.h"

namespace {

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

void BM_Ombrix(benchmark::State &state) {
  const std::vector<Box> input = randomBoxes(static_cast<int>(state.range(0)));
  std::vector<obx::Rectangle<float>> rectangles;
  for (const Box &b : input)
    rectangles.emplace_back(static_cast<float>(b.x1), static_cast<float>(b.y1), static_cast<float>(b.x2),
                            static_cast<float>(b.y2));
  const char *complexity = automaticPackingComplexity(rectangles.size());
  std::vector<obx::Rectangle<float>> packed;
  for (auto _ : state) {
    packed = rectangles;
    RectanglePackingLimitRectangles(packed, complexity, nullptr);
    benchmark::DoNotOptimize(packed.data());
  }
  std::vector<Box> result;
  for (const obx::Rectangle<float> &r : packed)
    result.push_back({r[0][0], r[0][1], r[1][0], r[1][1]});
  state.counters["area_ratio"] = boundingArea(result) / sumOfAreas(input);
  state.counters["overlaps"] = overlaps(result);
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

} // namespace

#define PACKING_SIZES ->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Ombrix) PACKING_SIZES;
BENCHMARK(BM_GraphvizPolyomino) PACKING_SIZES;
BENCHMARK(BM_GraphvizArray) PACKING_SIZES;

BENCHMARK_MAIN();
