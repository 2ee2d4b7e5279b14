// MutableContainer beside std::vector (allocated whole beforehand, or grown as the writes reach
// past its end, as a store that is not told its range must) and std::unordered_map: set and get
// of bool and double values over 10^6 indices in three patterns (filling a new store, and writing
// again into a filled one), and the cost of one switch between the dense and the sparse form.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <ombrix/MutableContainer.h>

namespace obx {
// Reads the container's form, to check that the switch benchmarks time what they claim.
template <typename T> class MutableContainerInspector {
public:
  static bool dense(const MutableContainer<T> &c) { return c.state == MutableContainer<T>::VECT; }
};
} // namespace obx

using namespace obx;

namespace {

const unsigned int RANGE = 1000000;

enum Pattern { SEQUENTIAL = 0, RANDOM_DENSE = 1, SPARSE_1PCT = 2 };
const char *const patternNames[] = {"sequential", "random dense", "1% sparse"};

// The indices of a pattern, in the order they are visited.
const std::vector<unsigned int> &indices(const int pattern) {
  static std::vector<unsigned int> lists[3];
  std::vector<unsigned int> &list = lists[pattern];
  if (list.empty()) {
    std::mt19937 random(42);
    list.resize(RANGE);
    std::iota(list.begin(), list.end(), 0u);
    if (pattern != SEQUENTIAL)
      std::shuffle(list.begin(), list.end(), random);
    if (pattern == SPARSE_1PCT)
      list.resize(RANGE / 100);
  }
  return list;
}

template <typename T> T value();
template <> bool value<bool>() { return true; }
template <> double value<double>() { return 2.5; }
// A second value other than the default.
template <typename T> T otherValue();
template <> double otherValue<double>() { return 3.5; }

template <typename T> struct ContainerStore {
  MutableContainer<T> c;
  void set(unsigned int i, const T &v) { c.set(i, v); }
  T get(unsigned int i) const { return c.get(i); }
};
template <typename T> struct VectorStore {
  std::vector<T> v = std::vector<T>(RANGE, T());
  void set(unsigned int i, const T &x) { v[i] = x; }
  T get(unsigned int i) const { return v[i]; }
};
// A vector that learns its size from the writes, as the container must: it grows to hold each
// index past its end (the library's doubling), the new slots holding the default.
template <typename T> struct GrowingVectorStore {
  std::vector<T> v;
  void set(unsigned int i, const T &x) {
    if (i >= v.size())
      v.resize(size_t(i) + 1);
    v[i] = x;
  }
  T get(unsigned int i) const { return i < v.size() ? v[i] : T(); }
};
template <typename T> struct HashStore {
  std::unordered_map<unsigned int, T> m;
  void set(unsigned int i, const T &v) { m[i] = v; }
  T get(unsigned int i) const {
    auto it = m.find(i);
    return it == m.end() ? T() : it->second;
  }
};

// Fills a new store: each iteration builds it from nothing (allocation included for all three).
template <typename Store, typename T> void BM_Set(benchmark::State &state) {
  const std::vector<unsigned int> &list = indices(state.range(0));
  const T v = value<T>();
  for (auto _ : state) {
    Store store;
    for (unsigned int i : list)
      store.set(i, v);
    benchmark::DoNotOptimize(store);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * list.size());
  state.SetLabel(patternNames[state.range(0)]);
}

// Reads back every index of the pattern from a filled store.
template <typename Store, typename T> void BM_Get(benchmark::State &state) {
  const std::vector<unsigned int> &list = indices(state.range(0));
  Store store;
  for (unsigned int i : list)
    store.set(i, value<T>());
  for (auto _ : state) {
    unsigned int hits = 0;
    for (unsigned int i : list)
      hits += store.get(i) == value<T>();
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * list.size());
  state.SetLabel(patternNames[state.range(0)]);
}

// Writes every index of the pattern again into a store that holds them all already (its form
// settled), alternating between two values: what one write costs once the store is made.
template <typename Store, typename T> void BM_Rewrite(benchmark::State &state) {
  const std::vector<unsigned int> &list = indices(state.range(0));
  Store store;
  for (unsigned int i : list)
    store.set(i, value<T>());
  bool second = false;
  for (auto _ : state) {
    second = !second;
    const T v = second ? otherValue<T>() : value<T>();
    for (unsigned int i : list)
      store.set(i, v);
    benchmark::DoNotOptimize(store);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * list.size());
  state.SetLabel(patternNames[state.range(0)]);
}

#define CONTAINER_PAIR(OP, T)                                                                                          \
  BENCHMARK_TEMPLATE(OP, ContainerStore<T>, T)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);                      \
  BENCHMARK_TEMPLATE(OP, VectorStore<T>, T)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);                         \
  BENCHMARK_TEMPLATE(OP, GrowingVectorStore<T>, T)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);                  \
  BENCHMARK_TEMPLATE(OP, HashStore<T>, T)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)

CONTAINER_PAIR(BM_Set, bool);
CONTAINER_PAIR(BM_Set, double);
CONTAINER_PAIR(BM_Get, bool);
CONTAINER_PAIR(BM_Get, double);
CONTAINER_PAIR(BM_Rewrite, double);

// One dense-to-sparse switch: a dense container over 0..10^6-1 left with 1% of its values (the
// others removed, which keeps the range) takes one more value; that set converts it.
template <typename T> void BM_SwitchToSparse(benchmark::State &state) {
  const std::vector<unsigned int> &kept = indices(SPARSE_1PCT);
  std::vector<char> keep(RANGE, 0);
  for (unsigned int i : kept)
    keep[i] = 1;
  for (auto _ : state) {
    state.PauseTiming();
    auto *c = new MutableContainer<T>();
    for (unsigned int i = 0; i < RANGE; ++i)
      c->set(i, value<T>());
    for (unsigned int i = 0; i < RANGE; ++i)
      if (!keep[i])
        c->set(i, T());
    if (!MutableContainerInspector<T>::dense(*c))
      throw std::logic_error("expected the dense form before the switch");
    state.ResumeTiming();
    c->set(RANGE, value<T>());
    state.PauseTiming();
    if (MutableContainerInspector<T>::dense(*c))
      throw std::logic_error("expected the sparse form after the switch");
    delete c;
    state.ResumeTiming();
  }
  state.SetLabel("10^6 slots, 10^4 values");
}

// One sparse-to-dense switch: a sparse container over 0..10^6 holds as many values as the sparse
// form admits; one more value converts it.
template <typename T> void BM_SwitchToDense(benchmark::State &state) {
  const auto sparseStart = [] {
    auto *c = new MutableContainer<T>();
    c->set(0, value<T>());
    c->set(RANGE, value<T>()); // the range is 0..10^6 from here on
    return c;
  };
  // Find once which values the sparse form admits, and the one that switches it.
  std::vector<unsigned int> admitted;
  unsigned int trigger = 0;
  {
    MutableContainer<T> *c = sparseStart();
    for (unsigned int i : indices(RANDOM_DENSE)) {
      if (i == 0)
        continue;
      c->set(i, value<T>());
      if (MutableContainerInspector<T>::dense(*c)) {
        trigger = i;
        break;
      }
      admitted.push_back(i);
    }
    delete c;
  }
  for (auto _ : state) {
    state.PauseTiming();
    MutableContainer<T> *c = sparseStart();
    for (unsigned int i : admitted)
      c->set(i, value<T>());
    if (MutableContainerInspector<T>::dense(*c))
      throw std::logic_error("expected the sparse form before the switch");
    state.ResumeTiming();
    c->set(trigger, value<T>());
    state.PauseTiming();
    if (!MutableContainerInspector<T>::dense(*c))
      throw std::logic_error("expected the dense form after the switch");
    delete c;
    state.ResumeTiming();
  }
  state.SetLabel("10^6 slots, " + std::to_string(admitted.size() + 2) + " values");
}

BENCHMARK_TEMPLATE(BM_SwitchToSparse, bool)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_TEMPLATE(BM_SwitchToSparse, double)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_TEMPLATE(BM_SwitchToDense, bool)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_TEMPLATE(BM_SwitchToDense, double)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
