// The contract of every registered generator (the import plug-ins filed under "Graphs"), and of any
// other import plug-in that declares a numeric parameter: run by name into a small graph, with its
// defaults and with each numeric parameter in turn at 0, -1, a huge value, nan and infinity, it
// answers before a deadline with either a graph whose numeric property values are all finite, or a
// refusal that quotes the parameter and its value and leaves the graph as it was. A huge count must
// be refused before anything is allocated or built: the machines it runs on hold less than the
// tens of gigabytes such a graph would take. Then requests of several parameters whose cost the
// sweep of one parameter at a time cannot show.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <climits>
#include <cmath>
#include <iostream>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/ImportModule.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>

#include "Deadline.h"
#include "GeneratorTools.h"
#include "GraphStructure.h"
#include "IteratorTools.h"

using namespace obx;

namespace {

/// One run: the plug-in, and the parameter set at one value (none: the defaults).
struct ContractCase {
  std::string plugin;
  std::string parameter; // empty: the defaults
  std::string type;      // the declared type tag
  double value = 0;
  std::string label; // the value in the case's name
};
void PrintTo(const ContractCase &c, std::ostream *os) {
  *os << c.plugin << (c.parameter.empty() ? " with its defaults" : " " + c.parameter + " = " + c.label);
}

bool isInteger(const std::string &type) { return type == typeid(int).name() || type == typeid(unsigned).name(); }
bool isReal(const std::string &type) { return type == typeid(double).name() || type == typeid(float).name(); }

/// The runs of every plug-in concerned, in registry order.
std::vector<ContractCase> contractCases() {
  const std::vector<std::pair<double, std::string>> integers = {{0, "0"}, {-1, "minus1"}, {INT_MAX, "INT_MAX"}, {1e9, "1e9"}};
  const std::vector<std::pair<double, std::string>> reals = {{0, "0"},
                                                             {-1, "minus1"},
                                                             {3e38, "3e38"},
                                                             {std::numeric_limits<double>::quiet_NaN(), "nan"},
                                                             {std::numeric_limits<double>::infinity(), "inf"}};
  std::vector<ContractCase> cases;
  auto *registry = ImportModuleFactory::factory;
  for (const auto &entry : registry->factoryByName) {
    const std::string &name = entry.first;
    const bool generator = entry.second->getGroup() == "Graphs";
    std::vector<ContractCase> sweep;
    for (const auto &field : drain(registry->getPluginParameters(name).getField())) {
      const auto &values = isInteger(field.second) ? integers : reals;
      if (!isInteger(field.second) && !isReal(field.second))
        continue;
      for (const auto &value : values)
        sweep.push_back({name, field.first, field.second, value.first, value.second});
    }
    if (generator)
      cases.push_back({name, "", "", 0, "defaults"});
    if (generator || !sweep.empty())
      cases.insert(cases.end(), sweep.begin(), sweep.end());
  }
  return cases;
}

/// The text a refusal quotes for the case's value.
std::string quotedValue(const ContractCase &c) {
  if (isInteger(c.type))
    return "\"" + c.parameter + "\" = " + std::to_string(static_cast<long long>(c.value));
  return "\"" + c.parameter + "\"";
}

DataSet parametersOf(const ContractCase &c) {
  DataSet set;
  if (c.type == typeid(int).name())
    set.set(c.parameter, static_cast<int>(c.value));
  else if (c.type == typeid(unsigned).name())
    set.set(c.parameter, static_cast<unsigned>(static_cast<long long>(c.value)));
  else if (c.type == typeid(double).name())
    set.set(c.parameter, c.value);
  else if (c.type == typeid(float).name())
    set.set(c.parameter, static_cast<float>(c.value));
  return set;
}

bool finite(const Vector<float, 3> &v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

/// Names of the graph's numeric properties that hold a non-finite value or default.
std::vector<std::string> nonFiniteProperties(Graph *g) {
  std::vector<std::string> bad;
  for (const std::string &name : drain(g->getProperties())) {
    PropertyInterface *p = g->getProperty(name);
    bool ok = true;
    if (auto *d = dynamic_cast<DoubleProperty *>(p)) {
      ok = std::isfinite(d->getNodeDefaultValue()) && std::isfinite(d->getEdgeDefaultValue());
      node n;
      forEach(n, g->getAllNodes()) ok = ok && std::isfinite(d->getNodeValue(n));
      edge e;
      forEach(e, g->getAllEdges()) ok = ok && std::isfinite(d->getEdgeValue(e));
    } else if (auto *l = dynamic_cast<LayoutProperty *>(p)) {
      ok = finite(l->getNodeDefaultValue());
      node n;
      forEach(n, g->getAllNodes()) ok = ok && finite(l->getNodeValue(n));
      edge e;
      forEach(e, g->getAllEdges()) {
        for (const Coord &bend : l->getEdgeValue(e))
          ok = ok && finite(bend);
      }
    } else if (auto *s = dynamic_cast<SizeProperty *>(p)) {
      ok = finite(s->getNodeDefaultValue()) && finite(s->getEdgeDefaultValue());
      node n;
      forEach(n, g->getAllNodes()) ok = ok && finite(s->getNodeValue(n));
      edge e;
      forEach(e, g->getAllEdges()) ok = ok && finite(s->getEdgeValue(e));
    }
    if (!ok)
      bad.push_back(name);
  }
  return bad;
}

/// What a refused run must leave as it was: the structure, the properties and their values.
struct Snapshot {
  GraphStructure structure;
  std::set<std::string> properties;
  std::vector<Coord> positions;
  Size sizeDefault;

  explicit Snapshot(Graph *g) : structure(structureOf(g)), properties(structure.properties) {
    for (node n : drain(g->getAllNodes()))
      positions.push_back(g->getProperty<LayoutProperty>("viewLayout")->getNodeValue(n));
    sizeDefault = g->getProperty<SizeProperty>("viewSize")->getNodeDefaultValue();
  }
  bool operator==(const Snapshot &o) const {
    return structure == o.structure && properties == o.properties && positions == o.positions &&
           sizeDefault == o.sizeDefault;
  }
};

/// The graph a run goes into: two nodes joined, a position and a size default of its own.
std::unique_ptr<Graph> smallGraph() {
  std::unique_ptr<Graph> g(newGraph());
  const node a = g->addNode(), b = g->addNode();
  g->addEdge(a, b);
  g->getLocalProperty<LayoutProperty>("viewLayout")->setNodeValue(b, Coord(3, 4, 5));
  g->getLocalProperty<SizeProperty>("viewSize")->setAllNodeValue(Size(7, 7, 7));
  return g;
}

class GeneratorContract : public ::testing::TestWithParam<ContractCase> {};

TEST_P(GeneratorContract, FiniteGraphOrRefusalThatLeavesTheGraph) {
  const ContractCase &c = GetParam();
  std::unique_ptr<Graph> g = smallGraph();
  const Snapshot before(g.get());

  DataSet parameters = parametersOf(c);
  std::string message;
  bool made;
  {
    const Deadline deadline(testing::PrintToString(c));
    made = importGraph(c.plugin, parameters, nullptr, g.get(), &message) != nullptr;
  }
  if (c.parameter.empty()) {
    ASSERT_TRUE(made) << "the defaults were refused: " << message;
  }
  if (made) {
    EXPECT_EQ(nonFiniteProperties(g.get()), std::vector<std::string>{});
    return;
  }
  EXPECT_NE(message.find(quotedValue(c)), std::string::npos) << "refusal: \"" << message << "\"";
  EXPECT_TRUE(Snapshot(g.get()) == before) << "the refused run changed the graph";
}

INSTANTIATE_TEST_SUITE_P(Registered, GeneratorContract, ::testing::ValuesIn(contractCases()),
                         [](const ::testing::TestParamInfo<ContractCase> &info) {
                           std::string name = info.param.plugin + "_" + info.param.parameter + "_" + info.param.label;
                           for (char &ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch)))
                               ch = '_';
                           }
                           return name;
                         });

TEST(GeneratorContract, CoversTheGenerators) {
  // The sweep is only as good as the registry it reads.
  size_t generators = 0;
  for (const ContractCase &c : contractCases())
    generators += c.parameter.empty();
  EXPECT_GE(generators, 9u);
}

/// A request of several integer parameters, and the refusal it must get (empty: a graph).
struct Request {
  const char *plugin;
  std::vector<std::pair<const char *, int>> parameters;
  const char *refusal;
};

// A guard bounds what a run will build from its parameters, not only what is certain: nodes and
// degree give the edges of "Grid approximation" (here about 6 x 10^8 edges, though no pair is
// joined for sure, once built until memory ran out). And a run costs what it builds: "Grid" with
// no column is an empty graph at once, whatever its height (once a loop over 2^31 empty rows).
TEST(GeneratorContract, RequestsCostWhatTheyBuild) {
  const Request requests[] = {
      {"Grid approximation", {{"nodes", 46341}, {"degree", 46340}}, "\"degree\" = 46340: more than the memory can hold"},
      {"Grid", {{"width", 0}, {"height", INT_MAX}}, ""}};
  for (const Request &r : requests) {
    SCOPED_TRACE(r.plugin);
    // 46,341 nodes and the pairs the degree joins take about 34 GB.
    if (*r.refusal != '\0' && generators::physicalMemory() > (40ull << 30)) {
      std::cout << "not tried on a machine of more than 40 GB: " << r.plugin << "\n";
      continue;
    }
    std::unique_ptr<Graph> g = smallGraph();
    const Snapshot before(g.get());
    DataSet parameters;
    for (const auto &p : r.parameters)
      parameters.set(p.first, p.second);
    std::string message;
    bool made;
    {
      const Deadline deadline(r.plugin, std::chrono::seconds(20));
      made = importGraph(r.plugin, parameters, nullptr, g.get(), &message) != nullptr;
    }
    if (*r.refusal == '\0') {
      EXPECT_TRUE(made) << message;
      EXPECT_EQ(g->nbNodes(), 2u);
      EXPECT_EQ(g->nbEdges(), 1u);
    } else {
      EXPECT_FALSE(made);
      EXPECT_NE(message.find(r.refusal), std::string::npos) << "refusal: \"" << message << "\"";
      EXPECT_TRUE(Snapshot(g.get()) == before) << "the refused run changed the graph";
    }
  }
}

} // namespace
