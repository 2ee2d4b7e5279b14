// "FileSystem" on folders made by the test, the folder given through the chooser seam: sizes,
// positions, byte order of names, empty folders, links left unfollowed, no folder chosen, and the
// process's current folder left alone.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/StringProperty.h>

#include "FolderChooser.h"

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
    fs::remove_all(root);
  }
  void file(const std::string &relative, size_t bytes) {
    std::ofstream(root / relative, std::ios::binary) << std::string(bytes, 'x');
  }
  /// Imports the folder; fills the per-name view of the result.
  std::unique_ptr<Graph> importFolder(const std::string &folder, bool expected = true) {
    setFolderChooser([folder] { return folder; });
    DataSet set;
    std::unique_ptr<Graph> g(newGraph());
    const bool ok = importGraph("FileSystem", set, nullptr, g.get()) != nullptr;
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

TEST_F(FileSystemImport, LinksAreEntriesNotFollowed) {
  fs::create_directory(root / "d");
  fs::create_directory_symlink(root, root / "d" / "loop");
  std::unique_ptr<Graph> g = importFolder(root.string());
  EXPECT_EQ(g->nbNodes(), 3u);
  EXPECT_EQ(g->outDegree(byName.at("loop")), 0u);
  // The same tree gives the same graph again.
  std::unique_ptr<Graph> again = importFolder(root.string());
  EXPECT_EQ(again->nbNodes(), g->nbNodes());
  EXPECT_EQ(at(again.get(), "loop"), at(g.get(), "loop"));
}

TEST_F(FileSystemImport, EmptyFolderAndNoFolder) {
  std::unique_ptr<Graph> g = importFolder(root.string());
  EXPECT_EQ(g->nbNodes(), 1u);
  EXPECT_EQ(at(g.get(), root.string()), Coord(0, 0, 0));
  std::unique_ptr<Graph> none = importFolder("", false);
  EXPECT_EQ(none->nbNodes(), 1u);
}

} // namespace
