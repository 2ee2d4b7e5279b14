// The SBML reader on the three real models, beside two peers in the same run:
//   SBMLImport/<model>   importGraph("SBMLImport") into a new graph (nodes, edges, properties,
//                        pathway sub-graphs, reaction maps), graph deleted afterwards;
//   Libxml2Stream/<model> a bare pass of libxml2's streaming reader over the file, reading each
//                        node's type: the floor for any reader built on it;
//   Libsbml/<model>      libsbml's readSBML of the file (the document object model of SBML's
//                        reference library), document deleted afterwards.
//
// Time: the median of 5 repetitions. Memory: each case runs once more in a fresh process of this
// program, which reports its peak resident set during the work less its resident set before it
// (Linux's VmHWM, reset first, and VmRSS); counter peak_MB. At the end, the reader's time is given
// as a ratio to each peer's.
#include <benchmark/benchmark.h>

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

const std::map<std::string, Work> &works() {
  static const std::map<std::string, Work> table = {
      {"SBMLImport", &importOnce}, {"Libxml2Stream", &streamOnce}, {"Libsbml", &libsbmlOnce}};
  return table;
}

// A line of /proc/self/status ("VmRSS", "VmHWM"), in kB.
long statusKB(const char *field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.compare(0, prefix.size(), prefix) == 0)
      return atol(line.c_str() + prefix.size());
  return -1;
}

// In a fresh process (the program itself, started with "--peak-of <case> <file>"): runs the work
// once and prints its peak resident set less the resident set before it, in MB. The high-water
// mark is reset first, so that what start-up touched and freed does not hide the work's peak.
int measurePeak(const std::string &kind, const std::string &path) {
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = statusKB("VmRSS");
  benchmark::DoNotOptimize(works().at(kind)(path));
  const long peak = statusKB("VmHWM");
  printf("%f\n", (peak - before) / 1024.0);
  return before >= 0 && peak >= 0 ? 0 : 1;
}

// Growth of the peak resident set, in MB, of one run of the work in a fresh process: a forked
// child would reuse the memory this process has already freed and show too little.
double peakGrowthMB(const std::string &kind, const std::string &path) {
  int fds[2];
  if (pipe(fds) != 0)
    return -1;
  const pid_t child = fork();
  if (child == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    close(fds[1]);
    const char *args[] = {"bench_sbml", "--peak-of", kind.c_str(), path.c_str(), nullptr};
    execv("/proc/self/exe", const_cast<char *const *>(args));
    _exit(127);
  }
  close(fds[1]);
  char text[64] = {0};
  const ssize_t got = read(fds[0], text, sizeof text - 1);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? atof(text) : -1;
}

void runCase(benchmark::State &state, const std::string &kind, const std::string &path) {
  const Work work = works().at(kind);
  const double peak = peakGrowthMB(kind, path);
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
  if (argc == 4 && std::string(argv[1]) == "--peak-of")
    return measurePeak(argv[2], argv[3]);
  for (const char *file : models) {
    const std::string path = modelPath(file), model = shortName(file);
    for (const std::string kind : {"SBMLImport", "Libxml2Stream", "Libsbml"})
      benchmark::RegisterBenchmark((kind + "/" + model).c_str(),
                                   [kind, path](benchmark::State &state) { runCase(state, kind, path); })
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(5)
          ->ReportAggregatesOnly(true);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
