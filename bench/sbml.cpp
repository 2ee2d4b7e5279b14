// The SBML reader on the three real models, beside two peers in the same run:
//   SBMLImport/<model>   importGraph("SBMLImport") into a new graph (nodes, edges, properties,
//                        pathway sub-graphs, reaction maps), graph deleted afterwards;
//   Libxml2Stream/<model> a bare pass of libxml2's streaming reader over the file, reading each
//                        node's type: the floor for any reader built on it;
//   Libsbml/<model>      libsbml's readSBML of the file (the document object model of SBML's
//                        reference library), document deleted afterwards.
//
// Time: the median of 5 repetitions. Memory: each case runs once more in a forked child, which
// reports the growth of its peak resident set (getrusage ru_maxrss after the work minus before
// it); counter peak_MB. At the end, the reader's time is given as a ratio to each peer.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <libxml/xmlreader.h>
#include <sbml/SBMLTypes.h>

#include <ombrix/Graph.h>
#include <ombrix/Reflect.h>

namespace {

const char *const models[] = {"ecoli_core_textbook_L2v1_htmlp.xml", "iMM904_yeast_bigg_L2v1.xml",
                              "iJO1366_ecoli_L2v1.xml"};

std::string modelPath(const std::string &file) { return std::string(OBX_TEST_DATA) + "/sbml/" + file; }

std::string shortName(const std::string &file) { return file.substr(0, file.find('_')); }

// One unit of work of each case; answers a count the compiler cannot drop.
size_t importOnce(const std::string &path) {
  obx::DataSet data;
  data.set("filename", path);
  std::unique_ptr<obx::Graph> graph(obx::newGraph());
  std::string error;
  if (obx::importGraph("SBMLImport", data, nullptr, graph.get(), &error) == nullptr) {
    fprintf(stderr, "SBMLImport failed: %s\n", error.c_str());
    std::exit(1);
  }
  return graph->nbNodes() + graph->nbEdges();
}

size_t streamOnce(const std::string &path) {
  xmlTextReaderPtr reader = xmlReaderForFile(path.c_str(), nullptr, XML_PARSE_NONET);
  size_t nodes = 0;
  while (xmlTextReaderRead(reader) == 1)
    nodes += xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT;
  xmlFreeTextReader(reader);
  return nodes;
}

size_t libsbmlOnce(const std::string &path) {
  std::unique_ptr<SBMLDocument> doc(readSBML(path.c_str()));
  const Model *model = doc->getModel();
  if (model == nullptr || doc->getNumErrors(LIBSBML_SEV_FATAL) > 0) {
    fprintf(stderr, "readSBML failed on %s\n", path.c_str());
    std::exit(1);
  }
  return model->getNumSpecies() + model->getNumReactions();
}

typedef size_t (*Work)(const std::string &);

// Growth of the peak resident set, in MB, of one run of the work in a forked child.
double peakGrowthMB(Work work, const std::string &path) {
  int fds[2];
  if (pipe(fds) != 0)
    return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    struct rusage before, after;
    getrusage(RUSAGE_SELF, &before);
    benchmark::DoNotOptimize(work(path));
    getrusage(RUSAGE_SELF, &after);
    const double grown = (after.ru_maxrss - before.ru_maxrss) / 1024.0;
    if (write(fds[1], &grown, sizeof grown) != sizeof grown)
      _exit(1);
    _exit(0);
  }
  close(fds[1]);
  double grown = -1;
  if (read(fds[0], &grown, sizeof grown) != sizeof grown)
    grown = -1;
  close(fds[0]);
  waitpid(child, nullptr, 0);
  return grown;
}

void runCase(benchmark::State &state, Work work, const std::string &path) {
  const double peak = peakGrowthMB(work, path);
  for (auto _ : state)
    benchmark::DoNotOptimize(work(path));
  state.counters["peak_MB"] = peak;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::ifstream(path, std::ios::ate | std::ios::binary).tellg()));
}

// The console output, then the reader's median time against each peer's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &reports) override {
    ConsoleReporter::ReportRuns(reports);
    for (const Run &run : reports)
      if (run.aggregate_name == "median")
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    printf("\nSBMLImport time as a multiple of each peer's (median):\n");
    for (const char *file : models) {
      const std::string model = shortName(file);
      const double ours = medians["SBMLImport/" + model];
      const double stream = medians["Libxml2Stream/" + model];
      const double libsbml = medians["Libsbml/" + model];
      if (ours > 0 && stream > 0 && libsbml > 0)
        printf("  %-8s %.2fx the bare libxml2 pass, libsbml %.1fx slower than SBMLImport\n", model.c_str(),
               ours / stream, libsbml / ours);
    }
  }

private:
  std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char **argv) {
  xmlInitParser();
  for (const char *file : models) {
    const std::string path = modelPath(file), model = shortName(file);
    for (auto entry : {std::make_pair("SBMLImport/", &importOnce), std::make_pair("Libxml2Stream/", &streamOnce),
                       std::make_pair("Libsbml/", &libsbmlOnce)}) {
      Work work = entry.second;
      benchmark::RegisterBenchmark((entry.first + model).c_str(),
                                   [work, path](benchmark::State &state) { runCase(state, work, path); })
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(5)
          ->ReportAggregatesOnly(true);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
