// libFuzzer target of the file-system walk: the bytes become a small tree in a fresh temporary
// folder (names of any bytes, deep chains, links to any folder, sparse files of any size, FIFOs;
// see TreeFromBytes.h), which "FileSystem" then walks. The walk must answer true without a crash,
// a sanitizer report or a hang (a FIFO opened would block), with one node per entry made plus the
// root, one edge into every node but the root, finite values, and the current folder unchanged.
// Runs in $TMPDIR (tools/fuzz-filesystem sets /dev/shm). Built only by a clang build;
// tools/fuzz-filesystem builds and runs it.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>

#include "FolderChooser.h"
#include "TreeFromBytes.h"

namespace {
[[noreturn]] void fail(const char *what) {
  fprintf(stderr, "%s\n", what);
  abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using namespace obx;
  const char *tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/dravon-fsfuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr)
    fail("no temporary folder");
  const std::string root = pattern;
  const size_t entries = dravontest::TreeFromBytes(data, size).build(root);
  const std::filesystem::path before = std::filesystem::current_path();
  setFolderChooser([root] { return root; });
  DataSet set;
  std::unique_ptr<Graph> g(newGraph());
  std::string error;
  const bool read = importGraph("FileSystem", set, nullptr, g.get(), &error) != nullptr;
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  if (!read)
    fail("the walk failed");
  if (std::filesystem::current_path() != before)
    fail("the current folder moved");
  if (g->nbNodes() != entries + 1 || g->nbEdges() != entries)
    fail("not one node per entry");
  unsigned roots = 0;
  DoubleProperty *bytes = g->getProperty<DoubleProperty>("size");
  LayoutProperty *layout = g->getProperty<LayoutProperty>("viewLayout");
  node n;
  forEach(n, g->getAllNodes()) {
    if (g->inDegree(n) == 0)
      ++roots;
    else if (g->inDegree(n) != 1)
      fail("not a tree");
    const Coord c = layout->getNodeValue(n);
    if (!std::isfinite(bytes->getNodeValue(n)) || !std::isfinite(c.getX()) || !std::isfinite(c.getY()))
      fail("a value is not finite");
  }
  if (roots != 1)
    fail("not one root");
  return 0;
}
