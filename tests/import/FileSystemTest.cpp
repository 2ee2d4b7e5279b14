// "FileSystem" on folders made by the test, the folder given through the chooser seam: sizes,
// positions, byte order of names, empty folders, links left unfollowed, no folder chosen or a path
// that is no folder (refused with the reason, the caller's graph untouched), the
// process's current folder left alone, a cancel (nothing kept) and a stop, and (through the listing seam, since the tests
// may run as root) folders that cannot be listed and entries whose status cannot be read; then the
// walk of trees made from a fixed random sequence.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <memory>
#include <string>

#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/StringProperty.h>

#include "FolderChooser.h"
#include "FolderListing.h"
#include "TreeFromBytes.h"

using namespace obx;
namespace fs = std::filesystem;

namespace {

class FileSystemImport : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/dravon-fs-XXXXXX";
    root = mkdtemp(pattern);
  }
  void TearDown() override {
    setFolderChooser(nullptr);
    setFolderListing(FolderListing());
    fs::remove_all(root);
  }
  void file(const std::string &relative, size_t bytes) {
    std::ofstream(root / relative, std::ios::binary) << std::string(bytes, 'x');
  }
  /// Imports the folder; fills the per-name view of the result.
  std::unique_ptr<Graph> importFolder(const std::string &folder, bool expected = true,
                                      PluginProgress *progress = nullptr) {
    setFolderChooser([folder] { return folder; });
    DataSet set;
    std::unique_ptr<Graph> g(newGraph());
    const bool ok = importGraph("FileSystem", set, progress, g.get()) != nullptr;
    EXPECT_EQ(ok, expected);
    StringProperty *name = g->getProperty<StringProperty>("name");
    byName.clear();
    node n;
    forEach(n, g->getAllNodes()) byName[name->getNodeValue(n)] = n;
    return g;
  }
  Coord at(Graph *g, const std::string &name) { return g->getProperty<LayoutProperty>("viewLayout")->getNodeValue(byName.at(name)); }
  double size(Graph *g, const std::string &name) { return g->getProperty<DoubleProperty>("size")->getNodeValue(byName.at(name)); }

  fs::path root;
  std::map<std::string, node> byName;
};

TEST_F(FileSystemImport, TwoFilesBesideOneAnother) {
  file("b", 0);
  file("a", 100);
  std::unique_ptr<Graph> g = importFolder(root.string());
  EXPECT_EQ(g->nbNodes(), 3u);
  EXPECT_EQ(g->nbEdges(), 2u);
  EXPECT_EQ(size(g.get(), root.string()), 101);
  EXPECT_EQ(at(g.get(), root.string()), Coord(1, 0, 0));
  EXPECT_EQ(size(g.get(), "a"), 100);
  EXPECT_EQ(at(g.get(), "a"), Coord(0, 2, 0)); // byte order of names, whatever the listing's order
  EXPECT_EQ(size(g.get(), "b"), 1);
  EXPECT_EQ(at(g.get(), "b"), Coord(2, 2, 0));
}

TEST_F(FileSystemImport, SubfoldersAndEmptyFolders) {
  fs::create_directory(root / "s");
  file("s/f", 2048);
  fs::create_directory(root / "t"); // empty: one step before its reading, one when placed
  file("u", 5);
  const fs::path before = fs::current_path();
  std::unique_ptr<Graph> g = importFolder(root.string());
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_EQ(at(g.get(), "s"), Coord(2, 2, 0));
  EXPECT_EQ(size(g.get(), "s"), 2);
  EXPECT_EQ(at(g.get(), "f"), Coord(2, 2, 0));
  EXPECT_EQ(at(g.get(), "t"), Coord(6, 2, 0));
  EXPECT_EQ(at(g.get(), "u"), Coord(8, 2, 0));
  EXPECT_EQ(size(g.get(), root.string()), 2 + 0 + 5); // an empty folder weighs 0
}

TEST_F(FileSystemImport, LinksFifosAndNamesOfAnyBytesAreEntries) {
  fs::create_directory(root / "d");
  fs::create_directory_symlink(root, root / "d" / "loop");
  ASSERT_EQ(mkfifo((root / "fifo").c_str(), 0644), 0); // opened, it would block the walk
  file("\xff\xfe\n", 3);                                // not UTF-8: kept as bytes
  std::unique_ptr<Graph> g = importFolder(root.string());
  EXPECT_EQ(g->nbNodes(), 5u);
  EXPECT_EQ(g->outDegree(byName.at("loop")), 0u);
  EXPECT_EQ(size(g.get(), "\xff\xfe\n"), 3);
  EXPECT_EQ(byName.count("fifo"), 1u);
  // The same tree gives the same graph again.
  std::unique_ptr<Graph> again = importFolder(root.string());
  EXPECT_EQ(again->nbNodes(), g->nbNodes());
  EXPECT_EQ(at(again.get(), "loop"), at(g.get(), "loop"));
}

TEST_F(FileSystemImport, EmptyFolder) {
  std::unique_ptr<Graph> g = importFolder(root.string());
  EXPECT_EQ(g->nbNodes(), 1u);
  EXPECT_EQ(at(g.get(), root.string()), Coord(0, 0, 0));
}

TEST_F(FileSystemImport, NoFolderOrAPathThatIsNoFolderFailsWithTheReason) {
  file("f", 4);
  ASSERT_EQ(mkfifo((root / "fifo").c_str(), 0644), 0);
  const std::pair<std::string, std::string> cases[] = {
      {"", "FileSystem: no folder chosen"},
      {(root / "f").string(), "FileSystem: cannot read " + (root / "f").string() + ": it is not a folder"},
      {(root / "fifo").string(), "FileSystem: cannot read " + (root / "fifo").string() + ": it is not a folder"},
      {(root / "gone").string(),
       "FileSystem: cannot read " + (root / "gone").string() + ": No such file or directory"}};
  for (const auto &c : cases) {
    setFolderChooser([c] { return c.first; });
    DataSet set;
    std::unique_ptr<Graph> g(newGraph());
    const node kept = g->addNode();
    g->getProperty<LayoutProperty>("viewLayout")->setNodeValue(kept, Coord(5, 5, 5));
    std::string error;
    testing::internal::CaptureStderr();
    EXPECT_EQ(importGraph("FileSystem", set, nullptr, g.get(), &error), nullptr) << c.first;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(error, c.second);
    EXPECT_NE(said.find(c.second), std::string::npos) << said;
    // The caller's graph is as it was.
    EXPECT_EQ(g->nbNodes(), 1u);
    EXPECT_EQ(g->getProperty<LayoutProperty>("viewLayout")->getNodeValue(kept), Coord(5, 5, 5));
    EXPECT_FALSE(g->hasProperty("uid"));
  }
}

/// The lines of `text` starting with `prefix`.
int linesOf(const std::string &text, const std::string &prefix) {
  std::istringstream lines(text);
  int count = 0;
  for (std::string line; std::getline(lines, line);)
    count += line.rfind(prefix, 0) == 0;
  return count;
}

/// A listing that fails for the paths named, and otherwise lists as the default does.
FolderListing failingFor(const std::string &unlistable, const std::string &unreadable) {
  const FolderListing defaults = defaultFolderListing();
  return FolderListing{[=](const std::string &path, std::vector<std::string> &names) {
                         return path != unlistable && defaults.list(path, names);
                       },
                       [=](const std::string &path, struct stat &status) {
                         return path != unreadable && defaults.status(path, status);
                       }};
}

TEST_F(FileSystemImport, AFolderThatCannotBeListedIsKeptEmpty) {
  fs::create_directory(root / "a");
  file("a/x", 10);
  file("b", 3);
  setFolderListing(failingFor((root / "a").string() + "/", ""));
  testing::internal::CaptureStderr();
  std::unique_ptr<Graph> g = importFolder(root.string());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(g->nbNodes(), 3u); // x is not seen; the walk goes on to b
  EXPECT_EQ(byName.count("x"), 0u);
  EXPECT_EQ(at(g.get(), "a"), Coord(2, 2, 0)); // placed as an empty folder
  EXPECT_EQ(at(g.get(), "b"), Coord(4, 2, 0));
  EXPECT_EQ(at(g.get(), root.string()), Coord(3, 0, 0));
  EXPECT_EQ(linesOf(said, "FileSystem: "), 1) << said;
  EXPECT_NE(said.find((root / "a").string()), std::string::npos);
}

TEST_F(FileSystemImport, AnEntryWhoseStatusCannotBeReadIsLeftOut) {
  file("a", 1);
  file("b", 2);
  file("c", 3);
  setFolderListing(failingFor("", (root / "b").string()));
  testing::internal::CaptureStderr();
  std::unique_ptr<Graph> g = importFolder(root.string());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(g->nbNodes(), 3u);
  EXPECT_EQ(byName.count("b"), 0u);
  EXPECT_EQ(at(g.get(), "c"), Coord(2, 2, 0));
  EXPECT_EQ(size(g.get(), root.string()), 4);
  EXPECT_EQ(linesOf(said, "FileSystem: "), 1) << said;
  EXPECT_NE(said.find((root / "b").string()), std::string::npos);
}

/// Answers a cancel (or a stop) from the given call on.
class CancelAt : public PluginProgress {
public:
  explicit CancelAt(int call, bool stopping = false) : call(call), stopping(stopping) {}
  ProgressState progress(int, int) override {
    if (--call <= 0) {
      if (stopping)
        stop();
      else
        cancel();
    }
    return state();
  }
  int call;
  bool stopping;
};

TEST_F(FileSystemImport, ACancelFailsAndLeavesNothingAStopKeepsWhatWasRead) {
  fs::create_directory(root / "s");
  file("s/f", 1);
  fs::create_directory(root / "t");
  file("t/g", 1);
  file("u", 1);
  CancelAt cancel(3); // the root, s, then t's reading is cancelled
  setFolderChooser([this] { return root.string(); });
  DataSet set;
  std::unique_ptr<Graph> g(newGraph());
  std::string error;
  testing::internal::CaptureStderr();
  EXPECT_EQ(importGraph("FileSystem", set, &cancel, g.get(), &error), nullptr);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(error, "FileSystem: reading " + root.string() + " was cancelled");
  EXPECT_EQ(g->nbNodes(), 0u);
  // A stop at the same place: t is not read and stands as an empty folder; the walk goes on.
  CancelAt stop(3, true);
  g = importFolder(root.string(), true, &stop);
  EXPECT_EQ(byName.count("g"), 0u);
  EXPECT_EQ(g->nbNodes(), 5u); // the root, s, f, t and u
  EXPECT_EQ(at(g.get(), "t"), Coord(6, 2, 0));
  EXPECT_EQ(at(g.get(), "u"), Coord(8, 2, 0));
}

TEST_F(FileSystemImport, WalksTreesOfAnyNamesLinksFifosAndDepth) {
  // In memory where there is such a file system: removing sparse files of terabytes is slow on disks.
  char pattern[] = "/dev/shm/dravon-fs-XXXXXX";
  const fs::path trees = mkdtemp(pattern) != nullptr ? fs::path(pattern) : root / "trees";
  fs::create_directories(trees);
  std::mt19937 rng(20261214);
  const fs::path before = fs::current_path();
  for (int round = 0; round < 8; ++round) {
    std::vector<uint8_t> bytes(50 + rng() % 250);
    for (uint8_t &b : bytes)
      b = static_cast<uint8_t>(rng());
    const fs::path tree = trees / std::to_string(round);
    fs::create_directory(tree);
    const size_t entries = dravontest::TreeFromBytes(bytes.data(), bytes.size()).build(tree.string());
    std::unique_ptr<Graph> g = importFolder(tree.string());
    EXPECT_EQ(g->nbNodes(), entries + 1) << round;
    EXPECT_EQ(g->nbEdges(), entries) << round;
    node n;
    forEach(n, g->getAllNodes()) ASSERT_LE(g->inDegree(n), 1u);
    EXPECT_EQ(fs::current_path(), before);
  }
  fs::remove_all(trees);
}

} // namespace
