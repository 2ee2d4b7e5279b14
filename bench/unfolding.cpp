// "Unfolding2" on the three real models, and the table of its flow cycle searches.
//
//   SearchTable/<model>  runs once and prints, for every pathway of the model and for the whole
//                        network: nodes, the calls of the exhaustive search (stopped at
//                        EXHAUSTIVE_CAP, shown "> cap"), its time, the longest cycle it found, then
//                        the same search under the work budget (calls, time, cycle, cut or not).
//   Import/<model>       one import of the file ("SBMLImport"), the yardstick of the next cases;
//   Unfolding/<model>/none  clusterizeGraph("Unfolding2") with "pathways" empty, on a fresh import
//                        (the import is not timed);
//   Unfolding/<model>/all   the same with every pathway named.
// Recon3D (its pathways are Level 3 groups, not read) is drawn whole, once, without the table.
// At the end each run's time is printed as a ratio to one import of the same file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <ombrix/ombrix.h>
#include <ombrix/ReactionMap.h>

#include "../metabolic/FlowCycleSearch.h"
#include "../metabolic/Unfolding.h"

using namespace obx;

namespace {

const char *const models[] = {"ecoli_core_textbook_L2v1_htmlp.xml", "iMM904_yeast_bigg_L2v1.xml",
                              "iJO1366_ecoli_L2v1.xml", "Recon3D_human_L3v1_fbc2.xml.gz"};
constexpr unsigned long long EXHAUSTIVE_CAP = 20000000;

std::string modelPath(const std::string &file) { return std::string(OBX_TEST_DATA) + "/sbml/" + file; }
std::string shortName(const std::string &file) { return file.substr(0, file.find('_')); }

struct Imported {
  std::unique_ptr<Graph> graph;
  DataSet data;
};

Imported importModel(const std::string &file) {
  Imported m;
  m.graph.reset(newGraph());
  m.data.set("filename", modelPath(file));
  std::string error;
  if (importGraph("SBMLImport", m.data, nullptr, m.graph.get(), &error) == nullptr) {
    fprintf(stderr, "SBMLImport failed: %s\n", error.c_str());
    std::exit(1);
  }
  return m;
}

std::vector<Graph *> pathways(Graph *g) {
  std::vector<Graph *> out;
  Graph *sg;
  forEach(sg, g->getDirectSubGraphs()) out.push_back(sg);
  return out;
}

struct SearchFigures {
  unsigned long long calls;
  double ms;
  size_t cycle;
  bool cut;
};

SearchFigures search(Unfolding &u, Graph *g, unsigned long long budget) {
  u.cycleSearchBudget = budget;
  const auto start = std::chrono::steady_clock::now();
  const size_t cycle = u.findMaxCycle(g).size();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return {u.lastCycleSearchCalls, ms, cycle, u.lastCycleSearchCut};
}

void BM_SearchTable(benchmark::State &state, const std::string &file) {
  for (auto _ : state) {
    Imported m = importModel(file);
    ClusterContext context;
    context.graph = m.graph.get();
    context.pluginProgress = nullptr;
    context.dataSet = &m.data;
    Unfolding u(context);
    m.data.get("list_of_reactants", u.reactants);
    m.data.get("list_of_products", u.products);
    u.isMetaNode.setAll(false);
    std::vector<std::pair<std::string, Graph *>> rows;
    for (Graph *p : pathways(m.graph.get()))
      rows.emplace_back(p->getName(), p);
    rows.emplace_back("(whole network)", m.graph.get());
    double worst = 0;
    fprintf(stderr, "\n%s: budget %llu calls\n%-45s %6s | %12s %9s %5s | %8s %8s %5s %4s\n", shortName(file).c_str(),
            FlowCycleSearch::DEFAULT_BUDGET, "pathway", "nodes", "calls", "ms", "cycle", "calls", "ms", "cycle",
            "cut");
    for (const auto &row : rows) {
      const SearchFigures whole = search(u, row.second, EXHAUSTIVE_CAP);
      const SearchFigures cut = search(u, row.second, FlowCycleSearch::DEFAULT_BUDGET);
      worst = std::max(worst, cut.ms);
      fprintf(stderr, "%-45.45s %6u | %s%11llu %9.1f %5zu | %8llu %8.2f %5zu %4s\n", row.first.c_str(),
              row.second->nbNodes(), whole.cut ? ">" : " ", whole.calls, whole.ms, whole.cycle, cut.calls, cut.ms,
              cut.cycle, cut.cut ? "yes" : "no");
    }
    fprintf(stderr, "slowest search under the budget: %.2f ms\n", worst);
    state.counters["slowest_ms"] = worst;
  }
}

std::map<std::string, double> &importTimes() {
  static std::map<std::string, double> t;
  return t;
}
std::map<std::string, double> &runTimes() {
  static std::map<std::string, double> t;
  return t;
}

void BM_Import(benchmark::State &state, const std::string &file) {
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Imported m = importModel(file);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(m.graph->nbNodes());
  }
  importTimes()[shortName(file)] = total / state.iterations();
}

void BM_Unfolding(benchmark::State &state, const std::string &file, bool all) {
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Imported m = importModel(file);
    std::string names;
    if (all)
      for (Graph *p : pathways(m.graph.get()))
        names += p->getName() + "_";
    m.data.set("pathways", names);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    clusterizeGraph(m.graph.get(), error, &m.data, "Unfolding2");
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    m.graph.reset();
    state.ResumeTiming();
  }
  runTimes()[shortName(file) + (all ? "/all" : "/none")] = total / state.iterations();
}

} // namespace

int main(int argc, char **argv) {
  for (const char *file : models) {
    const std::string f = file, s = shortName(file);
    // Recon3D's pathways are Level 3 groups, which the reader leaves: its quotient is the whole
    // network, drawn once.
    const bool whole = s == "Recon3D";
    if (s != "ecoli" && !whole)
      benchmark::RegisterBenchmark(("SearchTable/" + s).c_str(), BM_SearchTable, f)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Import/" + s).c_str(), BM_Import, f)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Unfolding/" + s + "/none").c_str(), BM_Unfolding, f, false)->Unit(benchmark::kMillisecond)->Iterations(whole ? 1 : 3);
    if (!whole)
      benchmark::RegisterBenchmark(("Unfolding/" + s + "/all").c_str(), BM_Unfolding, f, true)->Unit(benchmark::kMillisecond)->Iterations(3);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const auto &run : runTimes()) {
    const std::string model = run.first.substr(0, run.first.find('/'));
    auto import = importTimes().find(model);
    if (import != importTimes().end() && import->second > 0)
      fprintf(stderr, "Unfolding/%s: %.1f x one import\n", run.first.c_str(), run.second / import->second);
  }
  benchmark::Shutdown();
  return 0;
}
