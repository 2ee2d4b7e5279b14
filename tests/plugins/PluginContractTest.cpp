// What every registered plug-in that runs on a graph owes, whatever it computes: run by name
// through the core on each awkward graph (tests/AwkwardGraphs.h), as made and given a measure to
// read, with no parameter set and with its declared defaults, and with each declared number at
// 0, -1, the extremes of its type, NaN and the infinities (one at a time), it answers within a
// deadline; an answer of true leaves no number that is not finite in any measure, size or layout
// of the hierarchy; an answer of false carries a message and leaves the graph (structure,
// sub-graphs, property names and the values of the property it was to fill) as it was.
//
// The plug-ins are taken from the registries, not listed here: a new plug-in of a kind below
// joins by registering. The layouts and the imports have contracts of their own, and glyphs
// draw through OpenGL (their drawing is checked in the rendering tests).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define OBX_CONTRACT_SANITIZED 1
#endif

#include <ombrix/ombrix.h>

#include "AwkwardGraphs.h"
#include "Deadline.h"
#include "GraphStructure.h"
#include "IteratorTools.h"
#include "TempFile.h"

using namespace obx;

// Named rather than anonymous: the sources of this folder may share one translation unit.
namespace plugincontract {

/// The plug-ins' own lines on the error stream are captured during runs; a sanitizer's report,
/// which ends the program, goes to the stream the program started with, where it can be read.
void keepSanitizerReportsVisible() {
#ifdef OBX_CONTRACT_SANITIZED
  static const int startingStream = dup(2);
  __sanitizer_set_report_fd(reinterpret_cast<void *>(static_cast<intptr_t>(startingStream)));
#endif
}

/// Holds what the run writes on the error stream, until the end of the run however it ends.
struct CapturedErrors {
  CapturedErrors() { testing::internal::CaptureStderr(); }
  ~CapturedErrors() { testing::internal::GetCapturedStderr(); }
};

/// How one kind of plug-in is run by name, and the property it fills (none for clusterings and
/// exports). `prepare` makes that property before the graph is recorded.
struct Kind {
  std::function<PropertyInterface *(Graph *)> prepare;
  std::function<bool(Graph *, PropertyInterface *, const std::string &, DataSet &, std::string &)> run;
};

/// A property kind: the result is the property of that name the graph sees (made on it when it
/// sees none), as the program fills "viewSize" with a size plug-in.
template <class P> Kind propertyKind(const char *resultName) {
  return {[resultName](Graph *g) -> PropertyInterface * { return g->getProperty<P>(resultName); },
          [](Graph *g, PropertyInterface *result, const std::string &name, DataSet &set, std::string &message) {
            return g->computeProperty(name, static_cast<P *>(result), message, nullptr, &set);
          }};
}

const std::map<std::string, Kind> &kinds() {
  static const std::map<std::string, Kind> table = {
      {"DoubleAlgorithm", propertyKind<DoubleProperty>("viewMetric")},
      {"IntegerAlgorithm", propertyKind<IntegerProperty>("viewShape")},
      {"BooleanAlgorithm", propertyKind<BooleanProperty>("viewSelection")},
      {"SizeAlgorithm", propertyKind<SizeProperty>("viewSize")},
      {"ColorAlgorithm", propertyKind<ColorProperty>("viewColor")},
      {"StringAlgorithm", propertyKind<StringProperty>("viewLabel")},
      {"Clustering",
       {[](Graph *) -> PropertyInterface * { return nullptr; },
        [](Graph *g, PropertyInterface *, const std::string &name, DataSet &set, std::string &message) {
          return clusterizeGraph(g, message, &set, name);
        }}},
      {"ExportModule",
       {[](Graph *) -> PropertyInterface * { return nullptr; },
        [](Graph *g, PropertyInterface *, const std::string &name, DataSet &set, std::string &message) {
          TempFile file; // the export's, removed with the run
          return exportGraphToFile(name, g, file.path, &set, nullptr, &message);
        }}},
  };
  return table;
}

/// The kinds whose plug-ins are held to a contract elsewhere or cannot run without a GL context.
const std::set<std::string> kindsElsewhere = {"LayoutAlgorithm", "ImportModule", "Glyph"};

/// One run to make on each graph: its label, how its parameter set is made from the plug-in's
/// declaration, and whether the graph is first given a measure (giveMeasure).
struct Variant {
  std::string label;
  std::function<void(DataSet &, const StructDef &, Graph *)> fill;
  bool measured = true;
};

/// A value of T for each extreme; those T cannot hold are left out.
template <typename T> std::vector<std::pair<std::string, T>> extremes() {
  std::vector<std::pair<std::string, T>> out = {{"0", T(0)}};
  if constexpr (std::is_signed<T>::value)
    out.push_back({"-1", T(-1)});
  out.push_back({"huge", std::numeric_limits<T>::max()});
  if constexpr (std::is_floating_point<T>::value) {
    out.push_back({"-huge", -std::numeric_limits<T>::max()});
    out.push_back({"nan", std::numeric_limits<T>::quiet_NaN()});
    out.push_back({"inf", std::numeric_limits<T>::infinity()});
    out.push_back({"-inf", -std::numeric_limits<T>::infinity()});
  } else if constexpr (std::is_signed<T>::value) {
    out.push_back({"-huge", std::numeric_limits<T>::min()});
  }
  return out;
}

template <typename T> void addExtremes(std::vector<Variant> &variants, const std::string &field) {
  for (const auto &value : extremes<T>()) {
    const T v = value.second;
    variants.push_back({field + "=" + value.first, [field, v](DataSet &set, const StructDef &declared, Graph *g) {
                          declared.buildDefaultDataSet(set, g);
                          set.set(field, v);
                        }});
  }
}

/// No set at all and the declared defaults, on the graph as it is made and on the graph with a
/// measure; then each declared number at each extreme, on the graph with a measure, where a
/// mapped value spreads over the measure's range.
std::vector<Variant> variantsOf(const StructDef &declared) {
  std::vector<Variant> variants;
  for (const bool measured : {false, true}) {
    const std::string graph = measured ? ", with a measure" : "";
    variants.push_back({"no parameter set" + graph, nullptr, measured});
    if (declared.size() != 0)
      variants.push_back({"declared defaults" + graph,
                          [](DataSet &set, const StructDef &d, Graph *g) { d.buildDefaultDataSet(set, g); }, measured});
  }
  for (const auto &field : drain(declared.getField())) {
    if (field.second == TypeTag<int>::name())
      addExtremes<int>(variants, field.first);
    else if (field.second == TypeTag<unsigned int>::name())
      addExtremes<unsigned int>(variants, field.first);
    else if (field.second == TypeTag<long>::name())
      addExtremes<long>(variants, field.first);
    else if (field.second == TypeTag<unsigned long>::name())
      addExtremes<unsigned long>(variants, field.first);
    else if (field.second == TypeTag<double>::name())
      addExtremes<double>(variants, field.first);
    else if (field.second == TypeTag<float>::name())
      addExtremes<float>(variants, field.first);
  }
  return variants;
}

/// The first measure, size or layout value of the hierarchy under root that is not a finite
/// number, described; empty when there is none. Each graph's own properties are read on its own
/// elements.
std::string firstNonFinite(Graph *root) {
  auto finite = [](double x) { return std::isfinite(x); };
  auto finiteCoord = [&](const Coord &c) { return finite(c[0]) && finite(c[1]) && finite(c[2]); };
  auto finiteBends = [&](const std::vector<Coord> &bends) {
    for (const Coord &bend : bends)
      if (!finiteCoord(bend))
        return false;
    return true;
  };
  std::vector<Graph *> stack{root};
  while (!stack.empty()) {
    Graph *g = stack.back();
    stack.pop_back();
    for (Graph *sub : drain(g->getDirectSubGraphs()))
      stack.push_back(sub);
    const std::vector<node> nodes = drain(g->getAllNodes());
    const std::vector<edge> edges = drain(g->getAllEdges());
    for (const std::string &name : drain(g->getLocalProperties())) {
      PropertyInterface *p = g->getProperty(name);
      auto scan = [&](auto *typed, auto nodeFinite, auto edgeFinite) {
        std::ostringstream found;
        for (node n : nodes)
          if (!nodeFinite(typed->getNodeValue(n))) {
            found << "\"" << name << "\" of graph " << g->getId() << ", node " << n.id << ": "
                  << p->getNodeStringValue(n);
            return found.str();
          }
        for (edge e : edges)
          if (!edgeFinite(typed->getEdgeValue(e))) {
            found << "\"" << name << "\" of graph " << g->getId() << ", edge " << e.id << ": "
                  << p->getEdgeStringValue(e);
            return found.str();
          }
        return found.str();
      };
      std::string found;
      if (auto *d = dynamic_cast<DoubleProperty *>(p))
        found = scan(d, finite, finite);
      else if (auto *s = dynamic_cast<SizeProperty *>(p))
        found = scan(s, finiteCoord, finiteCoord);
      else if (auto *l = dynamic_cast<LayoutProperty *>(p))
        found = scan(l, finiteCoord, finiteBends);
      if (!found.empty())
        return found;
    }
  }
  return std::string();
}

/// Gives the graph a measure to read, unless it sees one: "viewMetric" on the root, with values
/// both repeated and distinct, so that the plug-ins that map or split by it have work to do.
void giveMeasure(const awkward::AwkwardGraph &g) {
  if (g.graph->hasProperty("viewMetric"))
    return;
  DoubleProperty *measure = g.root->getLocalProperty<DoubleProperty>("viewMetric");
  for (node n : drain(g.root->getAllNodes()))
    measure->setNodeValue(n, n.id % 7);
  for (edge e : drain(g.root->getAllEdges()))
    measure->setEdgeValue(e, e.id % 5);
}

/// The values of a property on a graph's elements, as texts.
std::vector<std::string> valuesOn(Graph *g, PropertyInterface *p) {
  std::vector<std::string> out;
  if (p == nullptr)
    return out;
  for (node n : drain(g->getAllNodes()))
    out.push_back(p->getNodeStringValue(n));
  for (edge e : drain(g->getAllEdges()))
    out.push_back(p->getEdgeStringValue(e));
  return out;
}

struct ContractCase {
  std::string kind;
  std::string plugin;
  awkward::AwkwardCase graph;
};

void PrintTo(const ContractCase &c, std::ostream *out) { *out << c.kind << " \"" << c.plugin << "\" on " << c.graph.name; }

std::string caseName(const testing::TestParamInfo<ContractCase> &info) {
  std::string name = info.param.kind + "_" + info.param.plugin + "_" + info.param.graph.name;
  for (char &c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)))
      c = '_';
  return name;
}

std::vector<ContractCase> contractCases() {
  std::vector<ContractCase> out;
  if (TemplateFactoryInterface::allFactories == nullptr)
    return out;
  for (const auto &kind : *TemplateFactoryInterface::allFactories) {
    if (kinds().count(kind.first) == 0)
      continue;
    for (const std::string &plugin : drain(kind.second->availablePlugins()))
      for (const awkward::AwkwardCase &g : awkward::awkwardGraphs())
        out.push_back({kind.first, plugin, g});
  }
  return out;
}

class PluginContract : public testing::TestWithParam<ContractCase> {};

TEST_P(PluginContract, AnswersInTimeFiniteOrRefusesWithAMessageLeavingTheGraph) {
  keepSanitizerReportsVisible();
  const ContractCase &c = GetParam();
  const Kind &kind = kinds().at(c.kind);
  const StructDef declared = TemplateFactoryInterface::allFactories->at(c.kind)->getPluginParameters(c.plugin);
  for (const Variant &variant : variantsOf(declared)) {
    SCOPED_TRACE(variant.label);
    awkward::AwkwardGraph g = c.graph.make();
    ASSERT_NE(g.graph, nullptr) << "the graph " << c.graph.name << " could not be made";
    if (variant.measured)
      giveMeasure(g);
    PropertyInterface *result = kind.prepare(g.graph);
    DataSet set;
    if (variant.fill)
      variant.fill(set, declared, g.graph);
    ASSERT_EQ(firstNonFinite(g.root.get()), "") << "before the run";
    const GraphStructure before = structureOf(g.root.get());
    const std::vector<std::string> valuesBefore = valuesOn(g.graph, result);
    std::string message;
    bool answer;
    {
      const Deadline deadline(c.kind + " \"" + c.plugin + "\" on " + c.graph.name + " (" + variant.label + ")");
      const CapturedErrors captured;
      answer = kind.run(g.graph, result, c.plugin, set, message);
    }
    if (answer) {
      EXPECT_EQ(firstNonFinite(g.root.get()), "") << "answered true";
      continue;
    }
    EXPECT_NE(message, "") << "answered false without a message";
    const GraphStructure after = structureOf(g.root.get());
    EXPECT_TRUE(after == before) << "a failed run changed the graph's structure";
    EXPECT_EQ(after.properties, before.properties) << "a failed run changed the properties";
    EXPECT_TRUE(valuesOn(g.graph, result) == valuesBefore) << "a failed run changed its result";
  }
}

INSTANTIATE_TEST_SUITE_P(Registered, PluginContract, testing::ValuesIn(contractCases()), caseName);

TEST(PluginContractCoverage, EveryRegisteredKindIsRunHereOrHeldElsewhere) {
  ASSERT_NE(TemplateFactoryInterface::allFactories, nullptr);
  for (const auto &kind : *TemplateFactoryInterface::allFactories)
    EXPECT_TRUE(kinds().count(kind.first) == 1 || kindsElsewhere.count(kind.first) == 1)
        << kind.first << " has no contract";
}

} // namespace plugincontract
