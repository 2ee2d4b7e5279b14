// The registries: byte order, one name in two kinds, removal, replacement, descriptions,
// demangled dependencies, the look-up trace and the report of registrations.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "DeclaringDouble.h"
#include "FrameworkProbe.h"
#include "RecordingLoader.h"

using namespace obx;

namespace {
typedef std::list<std::pair<std::string, std::string>> Dependencies;

// Drains the registry's iterator into a vector in the order it yields names; the iterator is
// allocated for the caller, who must delete it.
std::vector<std::string> names(TemplateFactoryInterface *registry) {
  std::vector<std::string> out;
  Iterator<std::string> *it = registry->availablePlugins();
  while (it->hasNext())
    out.push_back(it->next());
  delete it;
  return out;
}

// Shorthands for the static registry pointers of the two property kinds these tests use most.
auto *doubles() { return DoubleProperty::factory; }
auto *layouts() { return LayoutProperty::factory; }
} // namespace

// The comparison is exact, so it lists every layout registered in the test program; registering
// another layout plug-in changes this expectation.
TEST(Registry, ListsNamesInByteOrder) {
  // Upper case before lower case, a prefix before its extensions, a blank before an underscore.
  EXPECT_EQ(names(layouts()),
            (std::vector<std::string>{"3-Connected (Tutte)", "Connected Component", "Connected_Tree Component",
                                      "Hierarchical Graph", "Hierarchical Graph 3D", "Random",
                                      "Undirected Hierarchical Graph", "circular_new"}));
}

TEST(Registry, OneNameInTwoKindsEachRegistryAnswersForItsOwn) {
  std::unique_ptr<Graph> g(newGraph());
  node n = g->addNode();
  std::string msg;
  // The capture keeps the look-up trace off the test output; the captured text is thrown away.
  testing::internal::CaptureStderr();
  // The registry is chosen by the property's type, so the one name gives the measure here (every
  // node 7) and the layout below (every node at (1,2,3)).
  EXPECT_TRUE(g->computeProperty("Random", g->getProperty<DoubleProperty>("m"), msg));
  EXPECT_TRUE(g->computeProperty("Random", g->getProperty<LayoutProperty>("l"), msg));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(g->getProperty<DoubleProperty>("m")->getNodeValue(n), 7);
  EXPECT_EQ(g->getProperty<LayoutProperty>("l")->getNodeValue(n), Coord(1, 2, 3));
  // Two distinct factories sit under the same name, told apart here by their info texts.
  EXPECT_NE(doubles()->factoryByName.at("Random")->getInfo(), layouts()->factoryByName.at("Random")->getInfo());
  // A name registered only as a layout is unknown to the measure registry.
  EXPECT_FALSE(doubles()->pluginExists("circular_new"));
}

TEST(Registry, RemovedNameIsGoneAndUnknownNameChangesNothing) {
  auto *registry = layouts();
  // The factory pointer is kept so the same object can be registered again at the end, leaving the
  // registry as later tests expect it.
  PropertyFactory<LayoutAlgorithm> *factory = registry->factoryByName.at("Hierarchical Graph");
  std::vector<std::string> before = names(registry);

  // Removing a name that is not registered leaves the list exactly as it was.
  registry->removePlugin("Not Registered");
  EXPECT_EQ(names(registry), before);

  registry->removePlugin("Hierarchical Graph");
  EXPECT_FALSE(registry->pluginExists("Hierarchical Graph"));
  std::vector<std::string> after = names(registry);
  EXPECT_EQ(std::count(after.begin(), after.end(), "Hierarchical Graph"), 0);
  EXPECT_EQ(after.size(), before.size() - 1);
  // Once removed, the name answers like one never registered: a null object, no parameters and no
  // dependencies.
  testing::internal::CaptureStderr();
  EXPECT_EQ(registry->getPluginObject("Hierarchical Graph", PropertyContext()), nullptr);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(registry->getPluginParameters("Hierarchical Graph").size(), 0u);
  EXPECT_TRUE(registry->getPluginDependencies("Hierarchical Graph").empty());

  // Registering the saved factory again restores the original list, in the same order.
  registry->registerPlugin(factory);
  EXPECT_EQ(names(registry), before);
}

TEST(Registry, EmptiedRegistryListsNothing) {
  auto *registry = ExportModuleFactory::factory;
  ASSERT_NE(registry, nullptr);
  std::vector<std::string> before = names(registry);
  // The factories are saved before removal, because factoryByName no longer holds them afterwards.
  std::vector<ExportModuleFactory *> saved;
  for (const std::string &name : before)
    saved.push_back(registry->factoryByName.at(name));
  for (const std::string &name : before)
    registry->removePlugin(name);
  Iterator<std::string> *it = registry->availablePlugins();
  EXPECT_FALSE(it->hasNext());
  delete it;
  // Every export module is put back, so the tests that run after this one still find them.
  for (ExportModuleFactory *f : saved)
    registry->registerPlugin(f);
  EXPECT_EQ(names(registry), before);
}

namespace {
// Declares a parameter and a dependency that the first "Test Defaults" factory lacks, so the test
// can tell whose description the registry holds; the dependency kind is given as a run-time type
// name.
class SecondDefaults : public DoubleAlgorithm {
public:
  explicit SecondDefaults(const PropertyContext &context) : DoubleAlgorithm(context) {
    parameters.add<int>("second");
    addDependency("N3obx15LayoutAlgorithmE", "Random");
  }
};
// Registers under the name of an existing measure; only the name matters for the replacement, and
// the other texts are left empty.
struct SecondDefaultsFactory : PropertyFactory<DoubleAlgorithm> {
  std::string getName() const override { return "Test Defaults"; }
  std::string getGroup() const override { return ""; }
  std::string getAuthor() const override { return "second"; }
  std::string getDate() const override { return ""; }
  std::string getInfo() const override { return ""; }
  std::string getRelease() const override { return ""; }
  std::string getVersion() const override { return ""; }
  DoubleAlgorithm *createPluginObject(const PropertyContext &c) override { return new SecondDefaults(c); }
};
} // namespace

TEST(Registry, RegisteringANameAgainReplacesTheFactory) {
  auto *registry = doubles();
  PropertyFactory<DoubleAlgorithm> *first = registry->factoryByName.at("Test Defaults");
  std::vector<std::string> before = names(registry);
  EXPECT_TRUE(registry->getPluginDependencies("Test Defaults").empty());
  EXPECT_EQ(registry->dependenciesByName.count("Test Defaults"), 1u); // an entry, empty

  // A stack object whose address the registry keeps, so the first factory must be registered again
  // before this goes out of scope.
  SecondDefaultsFactory second;
  registry->registerPlugin(&second);
  EXPECT_EQ(names(registry), before);
  testing::internal::CaptureStderr();
  std::unique_ptr<DoubleAlgorithm> made(registry->getPluginObject("Test Defaults", PropertyContext()));
  testing::internal::GetCapturedStderr();
  // A second registration under the same name replaces the factory: objects are now made by the
  // new one.
  EXPECT_NE(dynamic_cast<SecondDefaults *>(made.get()), nullptr);
  EXPECT_TRUE(registry->getPluginParameters("Test Defaults").hasField("second"));
  // The description follows the replacement: its parameter, and its dependency with the kind
  // demangled to the registry's class name.
  EXPECT_EQ(registry->getPluginDependencies("Test Defaults"), (Dependencies{{"LayoutAlgorithm", "Random"}}));

  // Putting the first factory back also restores its empty description, so nothing of the
  // replacement is left.
  registry->registerPlugin(first);
  EXPECT_EQ(registry->factoryByName.at("Test Defaults"), first);
  EXPECT_EQ(registry->getPluginParameters("Test Defaults").size(), 0u);
  EXPECT_TRUE(registry->getPluginDependencies("Test Defaults").empty());
}

TEST(Registry, DependencyKindsAreDemangledInTheRegistryOnly) {
  // The plug-in declares three dependencies, the last two equal, and the registry keeps them as
  // they are, without merging the duplicates.
  Dependencies recorded = doubles()->getPluginDependencies("Test Declarations");
  EXPECT_EQ(recorded, (Dependencies{{"DoubleAlgorithm", "Connected Component"},
                                    {"LayoutAlgorithm", "Hierarchical Tree (R-T Extended)"},
                                    {"LayoutAlgorithm", "Hierarchical Tree (R-T Extended)"}}));
  // The kind name is the key of the kind's registry.
  EXPECT_EQ(recorded.front().first, doubles()->getPluginsClassName());
  // A dependency's kind can therefore be used as a key into allFactories to reach the registry
  // that must provide that plug-in.
  EXPECT_EQ(TemplateFactoryInterface::allFactories->at(recorded.front().first), doubles());
  // The plug-in's own list keeps the run-time type names.
  EXPECT_EQ(declaringInstanceDependencies(),
            (Dependencies{{"N3obx15DoubleAlgorithmE", "Connected Component"},
                          {"N3obx15LayoutAlgorithmE", "Hierarchical Tree (R-T Extended)"},
                          {"N3obx15LayoutAlgorithmE", "Hierarchical Tree (R-T Extended)"}}));
}

TEST(Registry, DescriptionsAreCopiesAndUnknownNamesAnswerEmpty) {
  // A copy: the field added below does not reach the registry's stored description.
  StructDef params = doubles()->getPluginParameters("Test Declarations");
  EXPECT_EQ(params.size(), 9u);
  EXPECT_EQ(params.getHelp("width"), declaringHelp[1]);
  params.add<int>("added");
  EXPECT_FALSE(doubles()->getPluginParameters("Test Declarations").hasField("added"));

  // The empty name, names registered only in other kinds, and an unknown name all answer as
  // unregistered in the measure registry.
  for (const char *name : {"", "Test Clustering", "circular_new", "Nobody"}) {
    SCOPED_TRACE(name);
    StructDef none = doubles()->getPluginParameters(name);
    EXPECT_EQ(none.size(), 0u);
    EXPECT_TRUE(doubles()->getPluginDependencies(name).empty());
    EXPECT_FALSE(doubles()->pluginExists(name));
  }
  // The iterator yields each registered name exactly once, so its count matches the map's size.
  EXPECT_EQ(names(doubles()).size(), doubles()->factoryByName.size());
}

TEST(Registry, EachRegistryStandsInAllFactoriesUnderItsClassName) {
  ASSERT_NE(TemplateFactoryInterface::allFactories, nullptr);
  std::map<std::string, TemplateFactoryInterface *> &all = *TemplateFactoryInterface::allFactories;
  EXPECT_EQ(all.at("DoubleAlgorithm"), doubles());
  EXPECT_EQ(all.at("LayoutAlgorithm"), layouts());
  EXPECT_EQ(all.at("Clustering"), ClusteringFactory::factory);
  EXPECT_EQ(all.at("ImportModule"), ImportModuleFactory::factory);
  EXPECT_EQ(all.at("ExportModule"), ExportModuleFactory::factory);
  EXPECT_EQ(all.count("IntegerAlgorithm"), 0u); // no plug-in, no registry
  // The property kind's static registry pointer stays null while no plug-in of that kind is
  // registered.
  EXPECT_EQ(IntegerProperty::factory, nullptr);
  // For every entry, the map key and the registry's own class name must agree, because dependency
  // kinds are looked up by that name.
  for (auto &entry : all) {
    EXPECT_EQ(entry.second->getPluginsClassName(), entry.first);
    EXPECT_EQ(entry.second->getPluginsClassName(), entry.first); // worked out anew, the same
  }
}

TEST(Registry, LookUpTraceNamesEveryAskedName) {
  testing::internal::CaptureStderr();
  std::unique_ptr<DoubleAlgorithm> made(doubles()->getPluginObject("Random", PropertyContext()));
  // An unknown name answers null rather than throwing, so there is nothing to free.
  DoubleAlgorithm *none = doubles()->getPluginObject("DagLevel", PropertyContext());
  std::vector<std::string> written = probe::lines(testing::internal::GetCapturedStderr());
  EXPECT_NE(made, nullptr);
  EXPECT_EQ(none, nullptr);
  // The trace names every look-up, the unknown one included, in the order asked, filtered through
  // probe::debugOnly.
  EXPECT_EQ(written, probe::debugOnly({"TemplateFactory::GetObject :Random", "TemplateFactory::GetObject :DagLevel"}));
}

TEST(Registry, RegistrationsAreReportedOnlyToASetLoader) {
  // Start-up registration notified nobody.
  EXPECT_EQ(doubles()->pluginLoader, nullptr);
  EXPECT_EQ(layouts()->pluginLoader, nullptr);
  EXPECT_EQ(ClusteringFactory::factory->pluginLoader, nullptr);
  EXPECT_EQ(ImportModuleFactory::factory->pluginLoader, nullptr);
  EXPECT_EQ(ExportModuleFactory::factory->pluginLoader, nullptr);

  // The loader lives on the stack, so the registry's pointer is set back to null before the loader
  // goes away.
  RecordingLoader loader;
  doubles()->pluginLoader = &loader;
  // Registering a factory that is already there is still reported to the set loader, with the
  // descriptions and the demangled dependency kinds.
  doubles()->registerPlugin(doubles()->factoryByName.at("Test Declarations"));
  layouts()->registerPlugin(layouts()->factoryByName.at("Random")); // another registry: not reported
  doubles()->pluginLoader = nullptr;
  EXPECT_EQ(loader.calls, (std::vector<std::string>{
                              "pluginRegistered Test Declarations|tests|01/01/2024|Declares|1|1|"
                              "(DoubleAlgorithm,Connected Component)"
                              "(LayoutAlgorithm,Hierarchical Tree (R-T Extended))"
                              "(LayoutAlgorithm,Hierarchical Tree (R-T Extended))"}));
}

TEST(Registry, FactoriesDescribeTheirPlugins) {
  // The group comes from the LAYOUTPLUGINOFGROUP registration; the measure of the same name was
  // registered without a group and answers empty.
  PropertyFactory<LayoutAlgorithm> *random = layouts()->factoryByName.at("Random");
  EXPECT_EQ(random->getName(), "Random");
  EXPECT_EQ(random->getGroup(), "Basic");
  EXPECT_EQ(random->getAuthor(), "tests");
  EXPECT_EQ(random->getDate(), "01/01/2024");
  EXPECT_EQ(random->getInfo(), "Same name as a measure");
  EXPECT_EQ(random->getRelease(), "1");
  EXPECT_EQ(random->getVersion(), "1");
  EXPECT_EQ(doubles()->factoryByName.at("Random")->getGroup(), "");

  ExportModuleFactory *exporter = ExportModuleFactory::factory->factoryByName.at("Test Export");
  std::unique_ptr<Graph> g(newGraph());
  g->addNode();
  // The exporter is made directly from its factory with a default ClusterContext, not by name, and
  // receives the graph only through exportGraph.
  std::unique_ptr<ExportModule> module(exporter->createPluginObject(ClusterContext()));
  std::ostringstream out;
  EXPECT_TRUE(module->exportGraph(out, g.get()));
  EXPECT_EQ(out.str(), "1");
}
