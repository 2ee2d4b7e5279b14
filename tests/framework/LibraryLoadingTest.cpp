// Loading plug-in libraries from a folder: the module built beside this program registers into
// the program's own registries, and the observer hears the scan from start to end.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include <stdlib.h>
#include <unistd.h>

#include "FrameworkProbe.h"
#include "RecordingLoader.h"

using namespace obx;

namespace {
const std::string moduleDir = OBX_TEST_MODULE_DIR;
const std::string moduleFile = moduleDir + "/libobx_test_module.so";

/// A fresh folder, removed with what it holds.
struct TempDir {
  std::string path;
  std::vector<std::string> files;
  TempDir() {
    char name[] = "/tmp/obx_plugins_XXXXXX";
    path = mkdtemp(name);
  }
  void write(const std::string &file, const std::string &content) {
    std::ofstream(path + "/" + file) << content;
    files.push_back(path + "/" + file);
  }
  ~TempDir() {
    for (const std::string &f : files)
      unlink(f.c_str());
    rmdir(path.c_str());
  }
};
} // namespace

TEST(LibraryLoading, ModuleRegistersIntoTheProgramsRegistry) {
  auto *registry = DoubleProperty::factory;
  size_t kinds = TemplateFactoryInterface::allFactories->size();
  RecordingLoader loader;
  registry->loadPluginsFromDir(moduleDir, "Double", &loader);

  ASSERT_EQ(loader.calls.size(), 5u);
  EXPECT_EQ(loader.calls[0], "scanStarted " + moduleDir + " Double");
  EXPECT_EQ(loader.calls[1], "loading " + moduleFile);
  EXPECT_EQ(loader.calls[2], "pluginRegistered Module Double|module author|02/02/2024|Loaded at run time|3|4|"
                             "(DoubleAlgorithm,Random)");
  EXPECT_EQ(loader.calls[3], "loaded " + moduleFile);
  EXPECT_EQ(loader.calls[4].rfind("scanFinished true ", 0), 0u) << loader.calls[4];
  EXPECT_EQ(registry->pluginLoader, &loader); // kept after the scan

  // One copy of the registries: the module's plug-in runs by name from here, and no registry was
  // made twice.
  EXPECT_EQ(TemplateFactoryInterface::allFactories->size(), kinds);
  std::unique_ptr<Graph> g(newGraph());
  node n = g->addNode();
  std::string msg;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(g->computeProperty("Module Double", g->getProperty<DoubleProperty>("m"), msg));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(g->getProperty<DoubleProperty>("m")->getNodeValue(n), 5);

  // A later registration in this registry is reported to the same observer.
  registry->registerPlugin(registry->factoryByName.at("Random"));
  EXPECT_EQ(loader.calls.back().rfind("pluginRegistered Random|", 0), 0u);

  // Without an observer nothing is reported and the registry forgets the earlier one.
  registry->loadPluginsFromDir(moduleDir, "Double", nullptr);
  EXPECT_EQ(registry->pluginLoader, nullptr);
  EXPECT_TRUE(registry->pluginExists("Module Double"));
}

TEST(LibraryLoading, FoldersWithNothingToLoad) {
  TempDir empty;
  empty.write("notes.txt", "not a library");
  for (const std::string &dir : {empty.path, std::string("/nonexistent/obx/plugins")}) {
    SCOPED_TRACE(dir);
    RecordingLoader loader;
    ClusteringFactory::factory->loadPluginsFromDir(dir, "Clustering", &loader);
    ASSERT_EQ(loader.calls.size(), 2u);
    EXPECT_EQ(loader.calls[0], "scanStarted " + dir + " Clustering");
    EXPECT_EQ(loader.calls[1].rfind("scanFinished false ", 0), 0u) << loader.calls[1];
    ClusteringFactory::factory->pluginLoader = nullptr;
  }
}

TEST(LibraryLoading, BrokenLibraryIsReportedAndTheScanGoesOn) {
  TempDir dir;
  dir.write("broken.so", "this is not a shared object");
  RecordingLoader loader;
  ImportModuleFactory::factory->loadPluginsFromDir(dir.path, "Import", &loader);
  ImportModuleFactory::factory->pluginLoader = nullptr;
  ASSERT_EQ(loader.calls.size(), 4u);
  EXPECT_EQ(loader.calls[1], "loading " + dir.path + "/broken.so");
  EXPECT_EQ(loader.calls[2], "aborted " + dir.path + "/broken.so");
  EXPECT_EQ(loader.calls[3].rfind("scanFinished true ", 0), 0u) << loader.calls[3];
}
