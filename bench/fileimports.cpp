// "Adjacency Matrix" and "FileSystem" beside their floors and peers, in one run.
//
// Matrix: one row of 30 MB ("1" entries: 15.7 million nodes and edges) read by the import in a
// child process, its time and the growth of its peak memory, beside the same graph built directly
// in another child (the memory of the graph itself).
// Square tables of 1,000 and 3,000 rows, held in memory, whose entries are numbers (40 %,
// integers and decimals), words (20 %) and "#" (40 %). Beside the reader: the floor, a bare pass
// that only splits the same lines into words and scans the same numbers; igraph_adjacency on the
// parsed 0/1 matrix alone; and that floor pass filling igraph's matrix followed by
// igraph_adjacency (igraph's whole way from the same text).
// FileSystem: a tree of 100,110 entries (10 folders of 10 folders of 1,000 sparse files) made once
// in $TMPDIR (default /tmp) and walked by the import, beside
// find DIR -printf '%s %U %G %A@ %T@ %C@\n' > /dev/null in the same run (warm caches for both;
// find's own CPU time in the counter find_cpu_ms, since the CPU column counts this process only).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <igraph/igraph.h>

#include <ombrix/DoubleProperty.h>
#include <ombrix/Graph.h>
#include <ombrix/StringProperty.h>
#include <ombrix/NumberScanner.h>

#include "AdjacencyMatrixReader.h"
#include "FolderChooser.h"
#include "Quick.h"

using namespace obx;

namespace {

const std::string &table(int n) {
  static std::string tables[2];
  std::string &text = tables[n > 1000];
  if (!text.empty())
    return text;
  std::mt19937 rng(n);
  std::uniform_int_distribution<int> kind(0, 9), value(0, 9999);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      if (j > 0)
        text += ' ';
      const int k = kind(rng);
      if (k < 2)
        text += std::to_string(value(rng));
      else if (k < 4)
        text += std::to_string(value(rng)) + "." + std::to_string(value(rng) % 100);
      else if (k < 6)
        text += "w" + std::to_string(value(rng));
      else
        text += '#';
    }
    text += '\n';
  }
  return text;
}

/// Splits the lines into words and scans the numbers; calls entry(row, column, isNumber, word).
template <class Entry> void splitAndScan(const std::string &text, Entry entry) {
  std::istringstream in(text);
  std::string line;
  for (size_t row = 0; std::getline(in, line); ++row) {
    size_t column = 0, at = 0;
    while (at < line.size()) {
      at = line.find_first_not_of(" \t\r", at);
      if (at == std::string::npos)
        break;
      const size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
      std::string_view word = std::string_view(line).substr(at, end - at);
      std::string_view rest = word;
      double value = 0;
      const bool isNumber = scanDoublePrefix(rest, value);
      entry(row, column++, isNumber, word, value);
      at = end;
    }
  }
}

void BM_MatrixRead(benchmark::State &state) {
  const std::string &text = table(state.range(0));
  for (auto _ : state) {
    std::istringstream in(text);
    std::unique_ptr<Graph> g(newGraph());
    std::vector<node> nodes;
    std::string error;
    readAdjacencyMatrix(in, g.get(), nodes, error);
    state.counters["edges"] = g->nbEdges();
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
}

void BM_MatrixFloor(benchmark::State &state) {
  const std::string &text = table(state.range(0));
  for (auto _ : state) {
    double sum = 0;
    size_t words = 0;
    splitAndScan(text, [&](size_t, size_t, bool isNumber, std::string_view, double value) {
      ++words;
      if (isNumber)
        sum += value;
    });
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(words);
  }
}

/// The 0/1 matrix of the table: 1 for every entry off the diagonal other than "#" (the diagonal
/// holds the nodes' own values, no edges).
void parseInto(const std::string &text, igraph_matrix_t *m) {
  splitAndScan(text, [&](size_t row, size_t column, bool isNumber, std::string_view word, double) {
    if (row != column && (isNumber || word != "#"))
      MATRIX(*m, row, column) = 1;
  });
}

void BM_MatrixIgraphAdjacency(benchmark::State &state) {
  const int n = state.range(0);
  igraph_matrix_t m;
  igraph_matrix_init(&m, n, n);
  parseInto(table(n), &m);
  for (auto _ : state) {
    igraph_t g;
    igraph_adjacency(&g, &m, IGRAPH_ADJ_DIRECTED, IGRAPH_LOOPS_ONCE);
    state.counters["edges"] = igraph_ecount(&g);
    state.PauseTiming();
    igraph_destroy(&g);
    state.ResumeTiming();
  }
  igraph_matrix_destroy(&m);
}

void BM_MatrixIgraphParseAndAdjacency(benchmark::State &state) {
  const int n = state.range(0);
  for (auto _ : state) {
    igraph_matrix_t m;
    igraph_matrix_init(&m, n, n);
    parseInto(table(n), &m);
    igraph_t g;
    igraph_adjacency(&g, &m, IGRAPH_ADJ_DIRECTED, IGRAPH_LOOPS_ONCE);
    state.counters["edges"] = igraph_ecount(&g);
    state.PauseTiming();
    igraph_destroy(&g);
    igraph_matrix_destroy(&m);
    state.ResumeTiming();
  }
}

/// Resident memory now, in kB.
long residentKb() {
  long pages = 0, resident = 0;
  FILE *f = std::fopen("/proc/self/statm", "r");
  if (f != nullptr) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
      resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

/// Runs work in a child process; answers the growth of its peak resident memory over what it
/// started with (kB), or -1 when the child failed.
template <class Work> long childPeakGrowthKb(Work work) {
  const long start = residentKb();
  const pid_t child = fork();
  if (child == 0)
    _exit(work() ? 0 : 1);
  int status = 0;
  rusage usage;
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss - start;
}

/// A file of one row of `megabytes` MB of "1" entries: a node per column, an edge valued 1 from the
/// first node to each other one. Made at the first call, removed at exit.
const std::string &longRow(int megabytes) {
  static std::map<int, std::string> made;
  auto it = made.find(megabytes);
  if (it != made.end())
    return it->second;
  const std::string path = "/tmp/dravon-bench-row-" + std::to_string(megabytes) + ".txt";
  FILE *f = std::fopen(path.c_str(), "w");
  const std::string chunk = [] {
    std::string c;
    for (int k = 0; k < 4096; ++k)
      c += "1 ";
    return c;
  }();
  for (size_t written = 0; written < size_t(megabytes) << 20; written += chunk.size())
    std::fwrite(chunk.data(), 1, chunk.size(), f);
  std::fputs("\n", f);
  std::fclose(f);
  std::atexit([] {
    for (const auto &m : made)
      std::remove(m.second.c_str());
  });
  return made[megabytes] = path;
}

/// "Adjacency Matrix" on one long row, in a child process: time, and the growth of its peak
/// memory beside that of the same graph built directly (nodes, edges, edge values) in another child.
void BM_MatrixLongRow(benchmark::State &state) {
  const std::string &path = longRow(int(state.range(0)));
  long peak = 0;
  for (auto _ : state) {
    peak = childPeakGrowthKb([&] {
      DataSet set;
      set.set("file::name", path);
      std::unique_ptr<Graph> g(importGraph("Adjacency Matrix", set));
      return g != nullptr && g->nbEdges() > 0;
    });
    if (peak < 0)
      state.SkipWithError("the import failed");
  }
  state.counters["peak_growth_kB"] = double(peak);
}
void BM_MatrixLongRowGraphAlone(benchmark::State &state) {
  const size_t columns = (size_t(state.range(0)) << 20) / 2;
  long peak = 0;
  for (auto _ : state) {
    peak = childPeakGrowthKb([&] {
      std::unique_ptr<Graph> g(newGraph());
      DoubleProperty *metric = g->getProperty<DoubleProperty>("viewMetric");
      g->getProperty<StringProperty>("viewLabel");
      std::vector<node> nodes;
      for (size_t k = 0; k < columns; ++k)
        nodes.push_back(g->addNode());
      metric->setNodeValue(nodes[0], 1);
      for (size_t k = 1; k < columns; ++k)
        metric->setEdgeValue(g->addEdge(nodes[0], nodes[k]), 1);
      return true;
    });
  }
  state.counters["peak_growth_kB"] = double(peak);
}
// The long row: 30 MB, 1 MB in the quick run.
void longRowSize(benchmark::internal::Benchmark *b) {
  b->Arg(bench::quickRun() ? 1 : 30)->Unit(benchmark::kMillisecond)->Iterations(1);
}
BENCHMARK(BM_MatrixLongRow)->Apply(longRowSize);
BENCHMARK(BM_MatrixLongRowGraphAlone)->Apply(longRowSize);

// Square matrices of side 1000 and 3000 (9 x 10^6 cells: left out of the quick run).
void matrixSides(benchmark::internal::Benchmark *b) {
  b->Arg(1000);
  if (!bench::quickRun())
    b->Arg(3000);
  b->Unit(benchmark::kMillisecond)->Iterations(3);
}
BENCHMARK(BM_MatrixRead)->Apply(matrixSides);
BENCHMARK(BM_MatrixFloor)->Apply(matrixSides);
BENCHMARK(BM_MatrixIgraphAdjacency)->Apply(matrixSides);
BENCHMARK(BM_MatrixIgraphParseAndAdjacency)->Apply(matrixSides);

/// The tree, made at the first call and removed at exit; its entry count in `entries`.
const std::string &tree(size_t &entries) {
  static std::string root;
  static size_t count = 0;
  if (root.empty()) {
    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/dravon-bench-fs-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
      abort();
    root = pattern;
    for (int a = 0; a < 10; ++a) {
      const std::string da = root + "/d" + std::to_string(a);
      ::mkdir(da.c_str(), 0755);
      ++count;
      for (int b = 0; b < 10; ++b) {
        const std::string db = da + "/e" + std::to_string(b);
        ::mkdir(db.c_str(), 0755);
        ++count;
        for (int f = 0; f < 1000; ++f) {
          const std::string file = db + "/file" + std::to_string(f);
          const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY, 0644);
          if (fd < 0 || ::ftruncate(fd, (f * 7919) % 100000) != 0)
            abort();
          ::close(fd);
          ++count;
        }
      }
    }
    std::atexit([] { std::filesystem::remove_all(root); });
  }
  entries = count;
  return root;
}

void BM_FileSystemImport(benchmark::State &state) {
  size_t entries = 0;
  const std::string root = tree(entries);
  setFolderChooser([root] { return root; });
  for (auto _ : state) {
    DataSet set;
    std::unique_ptr<Graph> g(newGraph());
    if (importGraph("FileSystem", set, nullptr, g.get()) == nullptr || g->nbNodes() != entries + 1)
      state.SkipWithError("the walk did not find every entry");
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
  state.counters["entries"] = entries;
}

void BM_FileSystemFind(benchmark::State &state) {
  size_t entries = 0;
  const std::string root = tree(entries);
  const std::string command = "find '" + root + "' -printf '%s %U %G %A@ %T@ %C@\\n' > /dev/null";
  rusage before, after;
  getrusage(RUSAGE_CHILDREN, &before);
  for (auto _ : state)
    if (std::system(command.c_str()) != 0)
      state.SkipWithError("find failed");
  getrusage(RUSAGE_CHILDREN, &after);
  state.counters["entries"] = entries;
  // The CPU column counts this process only: find's own user and system time per walk.
  auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  state.counters["find_cpu_ms"] = 1000 *
      (seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) - seconds(before.ru_stime)) /
      double(state.iterations());
}

BENCHMARK(BM_FileSystemImport)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FileSystemFind)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
