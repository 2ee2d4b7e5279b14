// Every file of the import tests' corpora (GML, the files networkx wrote among them, DOT, adjacency
// matrices, and the sample graphs of the graphviz-doc package when installed) that its import
// reads is saved as a graph file and read back, and copied: the same nodes, edges with their ends
// and orders, sub-graphs with their ids and names, and every property value and default and every
// attribute. Each, exported as GML, read back and exported again, gives the same text.
#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <ombrix/Graph.h>
#include <ombrix/GraphCopy.h>
#include <ombrix/GraphFile.h>

#include "GMLExported.h"
#include "GMLParser.h"
#include "core/GraphFileCompare.h"

using namespace obx;

namespace {

struct CorpusFile {
  std::string path;
  const char *import;    // the import's registered name
  const char *parameter; // its file name parameter
};

bool endsWith(const std::string &text, const std::string &tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

/// The regular files under folder whose names end with one of the tails, in byte order.
std::vector<std::string> filesUnder(const std::string &folder, const std::vector<std::string> &tails) {
  std::vector<std::string> out;
  std::error_code failed;
  for (std::filesystem::recursive_directory_iterator it(folder, failed), end; !failed && it != end;
       it.increment(failed)) {
    const std::string path = it->path().string();
    if (it->is_regular_file() &&
        std::any_of(tails.begin(), tails.end(), [&](const std::string &tail) { return endsWith(path, tail); }))
      out.push_back(path);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<CorpusFile> corpus() {
  const std::string data = OBX_TEST_DATA;
  std::vector<CorpusFile> out;
  for (const std::string &path : filesUnder(data + "/gml", {".gml"}))
    out.push_back({path, "GML", "file::filename"});
  for (const std::string &path : filesUnder(data + "/dot", {".dot"}))
    out.push_back({path, "dot (graphviz)", "file::filename"});
  for (const std::string &path : filesUnder("/usr/share/doc/graphviz", {".gv", ".gv.gz"}))
    out.push_back({path, "dot (graphviz)", "file::filename"});
  for (const std::string &path : filesUnder(data + "/matrix", {".txt"}))
    out.push_back({path, "Adjacency Matrix", "file::name"});
  return out;
}

/// The file as an import reads it: compressed samples are inflated into `scratch` first.
std::string plainFile(const std::string &path, const std::string &scratch) {
  if (!endsWith(path, ".gz"))
    return path;
  gzFile in = gzopen(path.c_str(), "rb");
  std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
  char chunk[65536];
  for (int got; in != nullptr && (got = gzread(in, chunk, sizeof chunk)) > 0;)
    out.write(chunk, got);
  if (in != nullptr)
    gzclose(in);
  return scratch;
}

/// The graph a corpus file's import reads, or null with the reason when the import refuses it.
std::unique_ptr<Graph> imported(const CorpusFile &file, const std::string &scratch, std::string &error) {
  DataSet set;
  set.set(file.parameter, plainFile(file.path, scratch));
  return std::unique_ptr<Graph>(importGraph(file.import, set, nullptr, nullptr, &error));
}

TEST(ImportRoundTrip, EveryCorpusFileSavesAndReadsBackWhole) {
  char folder[] = "/tmp/obx-roundtrip-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string saved = std::string(folder) + "/saved.obx.gz", inflated = std::string(folder) + "/inflated";
  unsigned read = 0, refused = 0;
  for (const CorpusFile &file : corpus()) {
    SCOPED_TRACE(file.path);
    std::string error;
    std::unique_ptr<Graph> graph = imported(file, inflated, error);
    if (graph == nullptr) {
      ++refused; // a file of the corpus that its import refuses on purpose
      std::cout << "refused: " << file.path << ": " << error << "\n";
      continue;
    }
    ++read;
    ASSERT_TRUE(saveGraph(graph.get(), saved, &error, SaveMode::Scratch)) << error;
    std::unique_ptr<Graph> back(loadGraph(saved, &error));
    ASSERT_NE(back, nullptr) << error;
    filecheck::expectSameHierarchy(graph.get(), back.get());
    std::unique_ptr<Graph> copy(copyGraph(graph.get()));
    filecheck::expectSameHierarchy(graph.get(), copy.get());
  }
  std::filesystem::remove_all(folder);
  // The kept GML (networkx's among them), DOT and matrix files, but the one refused on purpose.
  EXPECT_GE(read, 14u);
  std::cout << read << " corpus files read, saved and read back; " << refused << " refused by their import\n";
}

// The export and the import form a fixed point: what the export writes, read back and exported
// again, is the same text byte for byte (a coordinate that truncates to zero, as -0.0001 does,
// was written "-0.000" and came back "0.000").
TEST(ImportRoundTrip, GMLExportOfEveryCorpusFileReadsBackToTheSameText) {
  char folder[] = "/tmp/obx-gmlfixed-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  unsigned compared = 0;
  for (const CorpusFile &file : corpus()) {
    SCOPED_TRACE(file.path);
    std::string error;
    std::unique_ptr<Graph> graph = imported(file, std::string(folder) + "/inflated", error);
    if (graph == nullptr)
      continue;
    const std::string text = gmlExported(graph.get());
    std::istringstream in(text);
    std::ostringstream log;
    std::unique_ptr<Graph> back(newGraph());
    ASSERT_TRUE(readGMLGraph(in, back.get(), log, error)) << error;
    EXPECT_EQ(gmlExported(back.get()), text);
    ++compared;
  }
  std::filesystem::remove_all(folder);
  EXPECT_GE(compared, 15u);
}

} // namespace
