// libFuzzer target of loadGraph: any bytes as a graph file (plain text is read as well as gzip).
// The reader must answer without a crash, a sanitizer report or a hang; a graph it answers must
// save and read back whole: saved again, it writes the very bytes of its first save. Built only by a clang build; tools/fuzz-graphfile
// builds and runs it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include <ombrix/Graph.h>
#include <ombrix/GraphFile.h>

namespace {
std::string fileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The reader reads files only: one file per fuzzing process, rewritten for each input.
  static const std::string path = "/tmp/dravon_graphfile_fuzz_" + std::to_string(getpid());
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
  }
  std::string error;
  obx::Graph *g = obx::loadGraph(path, &error);
  if (g == nullptr) {
    if (error.find(": line ") == std::string::npos) {
      fprintf(stderr, "refusal without a line: %s\n", error.c_str());
      abort();
    }
    return 0;
  }
  const std::string again = path + ".again.obx.gz", twice = path + ".twice.obx.gz";
  if (!obx::saveGraph(g, again, &error, obx::SaveMode::Scratch)) {
    fprintf(stderr, "a graph read could not be saved: %s\n", error.c_str());
    abort();
  }
  obx::Graph *back = obx::loadGraph(again, &error);
  if (back == nullptr || !obx::saveGraph(back, twice, &error, obx::SaveMode::Scratch) ||
      fileBytes(again) != fileBytes(twice)) {
    fprintf(stderr, "a saved graph does not read back whole: %s\n", error.c_str());
    abort();
  }
  delete back;
  delete g;
  return 0;
}
