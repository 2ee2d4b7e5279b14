// The algorithm bases: default operations and what an instance made for registration holds.
#include <gtest/gtest.h>

#include <memory>

#include "FrameworkProbe.h"

using namespace obx;

// "Test Defaults" overrides neither check nor run. So both the by-name path and an instance made
// directly exercise the base defaults: they accept, leave the message as it was, and leave the
// node's value at 3.
TEST(Bases, PropertyPluginWithoutCheckOrRunAcceptsAndChangesNothing) {
  std::unique_ptr<Graph> g(newGraph());
  node n = g->addNode();
  DoubleProperty *prop = g->getProperty<DoubleProperty>("m");
  prop->setNodeValue(n, 3);
  std::string msg = "untouched";
  // The debug build writes trace lines to stderr during computeProperty; capturing them and
  // discarding the text keeps the test output quiet.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(g->computeProperty("Test Defaults", prop, msg));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(msg, "untouched");
  EXPECT_EQ(prop->getNodeValue(n), 3);
  // A context filled by hand and passed to the registry's factory gives an instance outside
  // computeProperty, so check and run can be called on it directly.
  PropertyContext context;
  context.graph = g.get();
  context.propertyProxy = prop;
  // factoryByName.at throws std::out_of_range for an unregistered name, so a missing registration
  // fails the test instead of giving a null factory.
  std::unique_ptr<DoubleAlgorithm> plugin(DoubleProperty::factory->factoryByName.at("Test Defaults")
                                              ->createPluginObject(context));
  EXPECT_TRUE(plugin->check(msg));
  EXPECT_EQ(msg, "untouched");
  EXPECT_TRUE(plugin->run());
  EXPECT_EQ(prop->getNodeValue(n), 3);
  // The base takes the context's property as its result when it is a DoubleProperty; the run has
  // not replaced it.
  EXPECT_EQ(plugin->result, prop);
}

// The clustering base behaves like the property base: check accepts without touching the message,
// and reset can be called on a fresh instance.
TEST(Bases, ClusteringWithoutCheckOrResetAccepts) {
  std::unique_ptr<Clustering> clustering(
      ClusteringFactory::factory->factoryByName.at("Test Clustering")->createPluginObject(ClusterContext()));
  std::string msg = "untouched";
  EXPECT_TRUE(clustering->check(msg));
  EXPECT_EQ(msg, "untouched");
  clustering->reset();
}

// A default context leaves every pointer member of the instance null.
TEST(Bases, InstanceForAnEmptyContextHoldsNothing) {
  std::unique_ptr<DoubleAlgorithm> measure(
      DoubleProperty::factory->factoryByName.at("Test Defaults")->createPluginObject(PropertyContext()));
  EXPECT_EQ(measure->graph, nullptr);
  EXPECT_EQ(measure->pluginProgress, nullptr);
  EXPECT_EQ(measure->dataSet, nullptr);
  EXPECT_EQ(measure->result, nullptr);
  // A property of another kind gives no result.
  std::unique_ptr<Graph> g(newGraph());
  LayoutProperty layout(g.get());
  // A LayoutProperty in the context does not become the result of a double measure, so result
  // stays null.
  PropertyContext wrongKind;
  wrongKind.propertyProxy = &layout;
  std::unique_ptr<DoubleAlgorithm> mismatched(
      DoubleProperty::factory->factoryByName.at("Test Defaults")->createPluginObject(wrongKind));
  EXPECT_EQ(mismatched->result, nullptr);
  // An import module made from an empty ClusterContext also starts with a null set, graph and
  // reporter.
  std::unique_ptr<ImportModule> import(
      ImportModuleFactory::factory->factoryByName.at("Test Import")->createPluginObject(ClusterContext()));
  EXPECT_EQ(import->dataSet, nullptr);
  EXPECT_EQ(import->graph, nullptr);
  EXPECT_EQ(import->pluginProgress, nullptr);
}

// addDependency appends on each call. Two identical calls give two equal entries in call order,
// with no merging.
TEST(Bases, DependenciesKeepDuplicatesInOrder) {
  struct Twice : DoubleAlgorithm {
    Twice() : DoubleAlgorithm(PropertyContext()) {
      addDependency("N3obx15DoubleAlgorithmE", "Leaf");
      addDependency("N3obx15DoubleAlgorithmE", "Leaf");
    }
  } twice;
  EXPECT_EQ(twice.getDependencies(),
            (std::list<std::pair<std::string, std::string>>{{"N3obx15DoubleAlgorithmE", "Leaf"},
                                                            {"N3obx15DoubleAlgorithmE", "Leaf"}}));
}
