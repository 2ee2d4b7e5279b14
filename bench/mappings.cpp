// The size and colour mappings beside the same work written plainly, in the same run (no peer
// library computes them).
// - "Auto_sizing" at 100, 300 and 1,000 nodes (random positions) beside a nearest-neighbour double
//   loop over a std::vector of the coordinates that writes the same sizes into a std::vector.
// - The size and the colour "Metric Mapping", linear and quantified, on 10^4, 10^5 and 10^6 nodes
//   and as many edges (random measure values), beside a loop over the same graph that reads the
//   measure and writes the same values into the same kind of property (linear formula only).
// Building the graphs is not timed; the plug-ins run through computeProperty.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <ombrix/ombrix.h>

using namespace obx;

namespace {

struct Sample {
  std::unique_ptr<Graph> graph;
  std::vector<node> nodes;
  std::vector<edge> edges;
  /// n nodes at random positions in a 1000-wide cube, n random edges, random "viewMetric" values.
  explicit Sample(int n) : graph(newGraph()) {
    std::mt19937 random(777u + static_cast<unsigned>(n));
    std::uniform_real_distribution<float> coordinate(0, 1000);
    std::uniform_real_distribution<double> value(-50, 50);
    LayoutProperty *layout = graph->getLocalProperty<LayoutProperty>("viewLayout");
    DoubleProperty *metric = graph->getLocalProperty<DoubleProperty>("viewMetric");
    for (int i = 0; i < n; ++i) {
      nodes.push_back(graph->addNode());
      layout->setNodeValue(nodes.back(), Coord(coordinate(random), coordinate(random), coordinate(random)));
      metric->setNodeValue(nodes.back(), value(random));
    }
    std::uniform_int_distribution<int> end(0, n - 1);
    for (int i = 0; i < n; ++i) {
      edges.push_back(graph->addEdge(nodes[end(random)], nodes[end(random)]));
      metric->setEdgeValue(edges.back(), value(random));
    }
  }
};

// --- Auto_sizing ------------------------------------------------------------------------------

void BM_AutoSizing(benchmark::State &state) {
  Sample s(static_cast<int>(state.range(0)));
  SizeProperty *sizes = s.graph->getLocalProperty<SizeProperty>("viewSize");
  std::string msg;
  for (auto _ : state)
    s.graph->computeProperty("Auto_sizing", sizes, msg);
}

void BM_PlainNearestNeighbour(benchmark::State &state) {
  Sample s(static_cast<int>(state.range(0)));
  LayoutProperty *layout = s.graph->getLocalProperty<LayoutProperty>("viewLayout");
  std::vector<std::array<float, 3>> points;
  for (node n : s.nodes) {
    const Coord &c = layout->getNodeValue(n);
    points.push_back({c.getX(), c.getY(), c.getZ()});
  }
  std::vector<float> sides(points.size());
  for (auto _ : state) {
    for (size_t i = 0; i < points.size(); ++i) {
      double best = 10;
      bool found = false;
      for (size_t j = 0; j < points.size(); ++j) {
        if (j == i)
          continue;
        const double dx = double(points[i][0]) - points[j][0], dy = double(points[i][1]) - points[j][1],
                     dz = double(points[i][2]) - points[j][2];
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (!found || d < best) {
          best = d;
          found = true;
        }
      }
      sides[i] = static_cast<float>(best / 2);
    }
    benchmark::DoNotOptimize(sides.data());
  }
}

// --- Metric Mapping ---------------------------------------------------------------------------

/// The least and greatest of the values of the elements (lo = hi = 0 when there is none).
template <class Element, class Value>
void valueRange(Iterator<Element> *elements, Value value, double &lo, double &hi) {
  lo = hi = 0;
  bool first = true;
  Element x;
  forEach(x, elements) {
    const double v = value(x);
    lo = first || v < lo ? v : lo;
    hi = first || v > hi ? v : hi;
    first = false;
  }
}

template <class Property> void runMapping(benchmark::State &state) {
  Sample s(static_cast<int>(state.range(0)));
  Property result(s.graph.get());
  DataSet set;
  set.set("type", state.range(1) != 0);
  std::string msg;
  for (auto _ : state)
    s.graph->computeProperty("Metric Mapping", &result, msg, nullptr, &set);
}
void BM_SizeMapping(benchmark::State &state) { runMapping<SizeProperty>(state); }
void BM_ColorMapping(benchmark::State &state) { runMapping<ColorProperty>(state); }

void BM_PlainSizeLoop(benchmark::State &state) {
  Sample s(static_cast<int>(state.range(0)));
  DoubleProperty *metric = s.graph->getLocalProperty<DoubleProperty>("viewMetric");
  SizeProperty *input = s.graph->getLocalProperty<SizeProperty>("viewSize");
  SizeProperty result(s.graph.get());
  const auto nodeValue = [metric](node n) { return metric->getNodeValue(n); };
  for (auto _ : state) {
    double lo, hi;
    valueRange(s.graph->getAllNodes(), nodeValue, lo, hi);
    node n;
    forEach(n, s.graph->getAllNodes()) {
      const float side = static_cast<float>(1 + 9 * (metric->getNodeValue(n) - lo) / (hi - lo));
      Size size = input->getNodeValue(n);
      size.setW(side);
      size.setH(side);
      size.setD(side);
      result.setNodeValue(n, size);
    }
    edge e;
    forEach(e, s.graph->getAllEdges()) result.setEdgeValue(e, input->getEdgeValue(e));
  }
}

void BM_PlainColorLoop(benchmark::State &state) {
  Sample s(static_cast<int>(state.range(0)));
  DoubleProperty *metric = s.graph->getLocalProperty<DoubleProperty>("viewMetric");
  ColorProperty result(s.graph.get());
  const Color start(255, 255, 0, 128), end(0, 0, 255, 228);
  auto colour = [&](double v, double lo, double hi) {
    const float d = static_cast<float>(v - lo), range = static_cast<float>(hi - lo);
    Color c;
    for (unsigned k = 0; k < 4; ++k)
      c[k] = static_cast<unsigned char>(static_cast<int>(start[k] + d * (float(end[k] - start[k]) / range)));
    return c;
  };
  const auto nodeValue = [metric](node n) { return metric->getNodeValue(n); };
  const auto edgeValue = [metric](edge e) { return metric->getEdgeValue(e); };
  for (auto _ : state) {
    double lo, hi;
    valueRange(s.graph->getAllNodes(), nodeValue, lo, hi);
    node n;
    forEach(n, s.graph->getAllNodes()) result.setNodeValue(n, colour(metric->getNodeValue(n), lo, hi));
    valueRange(s.graph->getAllEdges(), edgeValue, lo, hi);
    edge e;
    forEach(e, s.graph->getAllEdges()) result.setEdgeValue(e, colour(metric->getEdgeValue(e), lo, hi));
  }
}

void linearAndQuantified(benchmark::internal::Benchmark *b) {
  for (int n : {10000, 100000, 1000000})
    for (int linear : {1, 0})
      b->Args({n, linear});
  b->ArgNames({"n", "linear"})->Unit(benchmark::kMillisecond);
}
void plainSizes(benchmark::internal::Benchmark *b) {
  b->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_AutoSizing)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainNearestNeighbour)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SizeMapping)->Apply(linearAndQuantified);
BENCHMARK(BM_PlainSizeLoop)->Apply(plainSizes);
BENCHMARK(BM_ColorMapping)->Apply(linearAndQuantified);
BENCHMARK(BM_PlainColorLoop)->Apply(plainSizes);

BENCHMARK_MAIN();
