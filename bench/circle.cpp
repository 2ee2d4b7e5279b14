// enclosingCircle<double> on 10, 10^3 and 10^5 random circles: the expected time is linear in the
// number of circles (the fitted complexity is printed as BigO).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include <ombrix/Circle.h>

using namespace obx;

namespace {

std::vector<Circle<double>> randomCircles(const size_t n) {
  std::mt19937 random(static_cast<unsigned int>(n));
  std::uniform_real_distribution<double> coord(-1000, 1000), radius(0, 20);
  std::vector<Circle<double>> circles;
  circles.reserve(n);
  for (size_t i = 0; i < n; ++i)
    circles.emplace_back(coord(random), coord(random), radius(random));
  return circles;
}

void BM_EnclosingCircle(benchmark::State &state) {
  const std::vector<Circle<double>> circles = randomCircles(state.range(0));
  std::srand(1);
  for (auto _ : state) {
    Circle<double> c = enclosingCircle(circles);
    benchmark::DoNotOptimize(c);
  }
  state.SetItemsProcessed(state.iterations() * circles.size());
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_EnclosingCircle)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
