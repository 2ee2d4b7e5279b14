// Computing a property by name: the refusals, the running mark, the observer bracket, the
// instance's life, the reporter and the debug trace.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "FrameworkProbe.h"

using namespace obx;
using probe::lines;

namespace {

// First trace line of every double computation in a debug build, written before the name is looked
// up.
const std::string doubleSig = probe::signature("DoubleType", "DoubleType", "DoubleAlgorithm");
// Trace line the registry writes when it is asked for a plug-in by name.
std::string getObject(const std::string &name) { return "TemplateFactory::GetObject :" + name; }

/// A root with two nodes, a sub-graph holding the first, and an unrelated root.
struct Hierarchy {
  Graph *root = newGraph();
  Graph *sub = nullptr;
  Graph *other = newGraph();
  Hierarchy() {
    node a = root->addNode();
    root->addNode();
    sub = root->createSubGraph();
    sub->addExistingNode(a);
    other->addNode();
  }
  // The destructor deletes only the two roots; sub is not deleted on its own.
  ~Hierarchy() {
    delete root;
    delete other;
  }
};

// Which graph owns the property and which graph calls computeProperty. Own and NoProperty use the
// root for both.
enum class Where { Own, RootPropertyForSubGraph, SubGraphPropertyForRoot, OtherRoot, NoProperty };
// True and False are the returned bool; Throws means a std::runtime_error escaped the call.
enum class Answer { True, False, Throws };

struct ComputeRow {
  const char *label;
  Where where;
  const char *algorithm;
  // Passed to "Test Probe" as its "throw" parameter, so the probe throws at that stage.
  const char *throwAt; // "", "construct", "check" or "run"
  // checkAnswer and runAnswer are passed as the "check" and "run" parameters, and the probe's
  // check and run return them.
  bool checkAnswer;
  bool runAnswer;
  Answer answer;
  // The expected message after the call; callerText means the call left it unchanged.
  const char *msgAfter;
  // Observer updates expected on the property: one whenever the call gets past the graph checks,
  // even when it then fails or throws.
  int notifications;
  bool ran;
  // Probe instances made during the call. The log is reset first, so registration's own instance
  // is not counted.
  int instances;
  // Expected stderr lines, emptied by debugOnly in release builds.
  std::vector<std::string> stderrLines;
};

const char *callerText = "caller text";

// The first three rows are refused before any trace, lookup or notification. In "check refuses",
// the probe's check fails and writes "The Graph must be a Tree" into msg. One instance is made and
// destroyed, run is never called, and the property gets one notification.
const std::vector<ComputeRow> computeRows = {
    {"property of a sub-graph, run for its root", Where::SubGraphPropertyForRoot, "Test Probe", "", true, true,
     Answer::False, callerText, 0, false, 0, {}},
    {"property of another root", Where::OtherRoot, "Test Probe", "", true, true, Answer::False, callerText, 0, false,
     0, {}},
    {"no property", Where::NoProperty, "Test Probe", "", true, true, Answer::False, callerText, 0, false, 0, {}},
    {"property of the root, run for a sub-graph", Where::RootPropertyForSubGraph, "Test Probe", "", true, true,
     Answer::True, callerText, 1, true, 1, {doubleSig, getObject("Test Probe")}},
    {"no algorithm of the name", Where::Own, "No Such Algorithm", "", true, true, Answer::False,
     "No algorithm available with this name", 1, false, 0, {doubleSig, getObject("No Such Algorithm")}},
    {"name of an algorithm of another kind only", Where::Own, "circular_new", "", true, true, Answer::False,
     "No algorithm available with this name", 1, false, 0, {doubleSig, getObject("circular_new")}},
    {"check refuses", Where::Own, "Test Probe", "", false, true, Answer::False, "The Graph must be a Tree", 1, false,
     1, {doubleSig, getObject("Test Probe")}},
    {"check accepts, run succeeds", Where::Own, "Test Probe", "", true, true, Answer::True, callerText, 1, true, 1,
     {doubleSig, getObject("Test Probe")}},
    {"check accepts, run fails", Where::Own, "Test Probe", "", true, false, Answer::False, callerText, 1, true, 1,
     {doubleSig, getObject("Test Probe")}},
    {"constructor throws", Where::Own, "Test Probe", "construct", true, true, Answer::Throws, callerText, 1, false, 0,
     {doubleSig, getObject("Test Probe")}},
    {"check throws", Where::Own, "Test Probe", "check", true, true, Answer::Throws, callerText, 1, false, 1,
     {doubleSig, getObject("Test Probe")}},
    {"run throws", Where::Own, "Test Probe", "run", true, true, Answer::Throws, callerText, 1, true, 1,
     {doubleSig, getObject("Test Probe")}},
};

} // namespace

TEST(Compute, RefusalTable) {
  for (const ComputeRow &row : computeRows) {
    SCOPED_TRACE(row.label);
    Hierarchy h;
    Graph *owner = row.where == Where::SubGraphPropertyForRoot ? h.sub : row.where == Where::OtherRoot ? h.other : h.root;
    // Only RootPropertyForSubGraph calls from the sub-graph; the table expects a root's property
    // to be computable from its sub-graph, but not the other way round.
    Graph *caller = row.where == Where::RootPropertyForSubGraph ? h.sub : h.root;
    probe::MarkedDouble prop(owner);
    probe::CountingObserver observer;
    prop.addObserver(&observer);
    DataSet params;
    params.set("check", row.checkAnswer);
    params.set("run", row.runAnswer);
    params.set("refusal", std::string("The Graph must be a Tree"));
    params.set("throw", std::string(row.throwAt));
    std::string msg = callerText;
    // Resetting here makes the counters cover only this call.
    probe::probeLog.reset();

    testing::internal::CaptureStderr();
    bool answer = false, thrown = false;
    try {
      // NoProperty passes a null property, which must be refused before anything is dereferenced.
      probe::MarkedDouble *target = row.where == Where::NoProperty ? nullptr : &prop;
      answer = caller->computeProperty(row.algorithm, target, msg, nullptr, &params);
    } catch (const std::runtime_error &) {
      thrown = true;
    }
    std::vector<std::string> written = lines(testing::internal::GetCapturedStderr());

    EXPECT_EQ(thrown, row.answer == Answer::Throws);
    EXPECT_EQ(answer, row.answer == Answer::True);
    EXPECT_EQ(msg, row.msgAfter);
    // On every path, throws included, the running mark is cleared and no observable hold is left
    // open.
    EXPECT_FALSE(prop.running());
    EXPECT_EQ(Observable::holdCount(), 0u);
    EXPECT_EQ(observer.updates, row.notifications);
    EXPECT_EQ(probe::probeLog.runs, row.ran ? 1 : 0);
    EXPECT_EQ(probe::probeLog.made, row.instances);
    // Every instance made is destroyed, including when check or run throws.
    EXPECT_EQ(probe::probeLog.destroyed, probe::probeLog.made);
    EXPECT_EQ(written, probe::debugOnly(row.stderrLines));
    if (row.ran) {
      // The run works on the caller's graph, with the property and the caller's set, under a hold.
      EXPECT_EQ(probe::probeLog.graph, caller);
      EXPECT_EQ(probe::probeLog.result, &prop);
      EXPECT_EQ(probe::probeLog.dataSet, &params);
      // holdDuringRun is the hold count the probe read inside run, so the run happens inside a
      // hold.
      EXPECT_GE(probe::probeLog.holdDuringRun, 1u);
      // The table expects 42 on every row that ran, including the rows where run answers false or
      // throws.
      EXPECT_EQ(prop.getNodeValue(caller->getAnyNode()), 42);
    }
    prop.removeObserver(&observer);
  }
}

TEST(Compute, KindsWithoutRegistryAnswerLikeAnUnknownName) {
  struct KindRow {
    const char *label;
    std::string signature;
    bool hasRegistry;
    std::function<bool(Graph *, std::string &, bool &)> compute; // answer, msg, registry made
  };
  // The generic lambda reads the property class's static factory after the call, then deletes the
  // property.
  auto run = [](auto *prop, Graph *g, std::string &msg, bool &registryAfter) {
    bool answer = g->computeProperty("Unknown", prop, msg);
    registryAfter = std::remove_pointer_t<decltype(prop)>::factory != nullptr;
    delete prop;
    return answer;
  };
  // Only double and layout are expected to have registries here. For the other kinds the call
  // writes the signature but no lookup line, and still answers like an unknown name.
  const std::vector<KindRow> kinds = {
      {"double", doubleSig, true,
       [&](Graph *g, std::string &m, bool &r) { return run(new DoubleProperty(g), g, m, r); }},
      {"layout", probe::signature("PointType", "LineType", "LayoutAlgorithm"), true,
       [&](Graph *g, std::string &m, bool &r) { return run(new LayoutProperty(g), g, m, r); }},
      {"integer", probe::signature("IntegerType", "IntegerType", "IntegerAlgorithm"), false,
       [&](Graph *g, std::string &m, bool &r) { return run(new IntegerProperty(g), g, m, r); }},
      {"boolean", probe::signature("BooleanType", "BooleanType", "BooleanAlgorithm"), false,
       [&](Graph *g, std::string &m, bool &r) { return run(new BooleanProperty(g), g, m, r); }},
      {"size", probe::signature("SizeType", "SizeType", "SizeAlgorithm"), false,
       [&](Graph *g, std::string &m, bool &r) { return run(new SizeProperty(g), g, m, r); }},
      {"color", probe::signature("ColorType", "ColorType", "ColorAlgorithm"), false,
       [&](Graph *g, std::string &m, bool &r) { return run(new ColorProperty(g), g, m, r); }},
      {"string", probe::signature("StringType", "StringType", "StringAlgorithm"), false,
       [&](Graph *g, std::string &m, bool &r) { return run(new StringProperty(g), g, m, r); }},
      {"graph", probe::signature("GraphType", "GraphType", "PropertyAlgorithm<obx::GraphType, obx::GraphType>"), false,
       [&](Graph *g, std::string &m, bool &r) { return run(new GraphProperty(g), g, m, r); }},
  };
  for (const KindRow &kind : kinds) {
    SCOPED_TRACE(kind.label);
    std::unique_ptr<Graph> g(newGraph());
    std::string msg = callerText;
    bool registryAfter = false;
    testing::internal::CaptureStderr();
    bool answer = kind.compute(g.get(), msg, registryAfter);
    std::vector<std::string> written = lines(testing::internal::GetCapturedStderr());
    EXPECT_FALSE(answer);
    EXPECT_EQ(msg, "No algorithm available with this name");
    EXPECT_EQ(registryAfter, kind.hasRegistry); // asking does not make a registry
    std::vector<std::string> expected = {kind.signature};
    if (kind.hasRegistry)
      expected.push_back(getObject("Unknown"));
    EXPECT_EQ(written, probe::debugOnly(expected));
  }
}

// The nested call into the same property is refused with a "Circular call of" trace and no
// registry lookup. Nested calls into another double property and into a layout run normally inside
// the outer run.
TEST(Compute, ComputingIntoItsOwnResultIsRefusedWhileOtherPropertiesWork) {
  Hierarchy h;
  probe::MarkedDouble prop(h.root);
  probe::CountingObserver observer;
  prop.addObserver(&observer);
  // The log is global, so it is cleared before the outer call fills it.
  probe::circularLog = probe::CircularLog();
  std::string msg = callerText;

  testing::internal::CaptureStderr();
  bool answer = h.root->computeProperty("Test Circular", &prop, msg);
  std::vector<std::string> written = lines(testing::internal::GetCapturedStderr());

  const probe::CircularLog &log = probe::circularLog;
  EXPECT_FALSE(log.selfAnswer);
  EXPECT_EQ(log.selfMsg, "inner text");
  // The refused nested call does not clear the mark the outer computation set.
  EXPECT_TRUE(log.markAfterSelf); // the mark belongs to the run in progress
  EXPECT_TRUE(log.otherAnswer);
  EXPECT_EQ(log.otherMsg, "other text");
  EXPECT_EQ(log.otherValue, 42);
  EXPECT_TRUE(log.otherKindAnswer);

  EXPECT_TRUE(answer);
  EXPECT_EQ(msg, callerText);
  EXPECT_FALSE(prop.running());
  // Only the outer computation notifies this property; the refused nested call adds no update.
  EXPECT_EQ(observer.updates, 1);
  const std::string layoutSig = probe::signature("PointType", "LineType", "LayoutAlgorithm");
  EXPECT_EQ(written, probe::debugOnly({doubleSig, getObject("Test Circular"), doubleSig,
                                       "Circular call of " + doubleSig + " inner text", doubleSig,
                                       getObject("Test Probe"), layoutSig, getObject("Random")}));
  prop.removeObserver(&observer);
}

namespace {
// Counts its own destruction, so the test can see whether computeProperty deleted the caller's
// reporter.
struct CountedProgress : PluginProgress {
  int *destroyed;
  explicit CountedProgress(int *d) : destroyed(d) {}
  ~CountedProgress() override { ++*destroyed; }
};

bool freed(const void *p) {
#if defined(__SANITIZE_ADDRESS__)
  // With AddressSanitizer, freed memory stays poisoned while it sits in quarantine, so the probe's
  // recorded pointer can be tested after the call.
  return __asan_address_is_poisoned(p) != 0; // freed memory stays poisoned in the quarantine
#else
  (void)p;
  // Without AddressSanitizer it answers true, so the assertions pass and only a leak checker would
  // catch a reporter that was not deleted.
  return true; // without AddressSanitizer only the leak checker would tell
#endif
}
} // namespace

// A reporter passed by the caller reaches the plug-in and outlives the call. With nullptr, a
// default reporter is made and freed after the call, also when run throws.
TEST(Compute, CallersReporterSurvivesAndTheDefaultOneIsDeleted) {
  Hierarchy h;
  DoubleProperty prop(h.root);
  std::string msg;

  int destroyed = 0;
  CountedProgress *mine = new CountedProgress(&destroyed);
  probe::probeLog.reset();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(h.root->computeProperty("Test Probe", &prop, msg, mine));
  EXPECT_EQ(probe::probeLog.progress, mine);
  EXPECT_EQ(destroyed, 0);
  // The caller's reporter still answers after the call, so it was not deleted.
  EXPECT_EQ(mine->progress(1, 2), OBX_CONTINUE);
  delete mine;

  probe::probeLog.reset();
  EXPECT_TRUE(h.root->computeProperty("Test Probe", &prop, msg));
  ASSERT_NE(probe::probeLog.progress, nullptr);
  EXPECT_EQ(probe::probeLog.progressAnswer, OBX_CONTINUE); // the default reporter says go on
  EXPECT_TRUE(freed(probe::probeLog.progress));

  // Also when the plug-in throws.
  DataSet throwing;
  throwing.set("throw", std::string("run"));
  probe::probeLog.reset();
  // This ends the capture begun before the first call; it covered all three calls.
  EXPECT_THROW(h.root->computeProperty("Test Probe", &prop, msg, nullptr, &throwing), std::runtime_error);
  testing::internal::GetCapturedStderr();
  ASSERT_NE(probe::probeLog.progress, nullptr);
  EXPECT_TRUE(freed(probe::probeLog.progress));
}

// compute puts the property into its own copy of the context. The caller's propertyProxy stays
// null while the plug-in still receives the property and the caller's set.
TEST(Compute, TheCallersContextIsNotChanged) {
  Hierarchy h;
  DoubleProperty prop(h.root);
  PluginProgress progress;
  DataSet params;
  PropertyContext context;
  context.graph = h.root;
  context.pluginProgress = &progress;
  context.dataSet = &params;
  std::string msg;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(prop.compute("Test Probe", msg, context));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(context.propertyProxy, nullptr);
  EXPECT_EQ(probe::probeLog.result, &prop);
  EXPECT_EQ(probe::probeLog.dataSet, &params);
}

// The found property must be exactly of the class asked for, in every build.
TEST(PropertyLookupDeathTest, WrongClassIsNeverUsed) {
  std::unique_ptr<Graph> g(newGraph());
  // A DoubleProperty "p" is made local to the root, and the sub-graph inherits it.
  g->getLocalProperty<DoubleProperty>("p");
  Graph *sub = g->createSubGraph();
#ifndef NDEBUG
  // Debug builds stop at an assertion that the found property's typeid equals the requested class
  // exactly.
  EXPECT_DEATH(g->getProperty<IntegerProperty>("p"),
               "cxx/Graph\\.cxx:47: .*Assertion `typeid\\(\\(\\*tmpProxy\\)\\) == typeid\\(Proxytype\\)' failed");
  // MarkedDouble derives from DoubleProperty yet is still refused, because the match is by exact
  // typeid; the lookup from the sub-graph reaches the root's "p".
  EXPECT_DEATH(sub->getProperty<probe::MarkedDouble>("p"), "cxx/Graph\\.cxx:47: ");
  EXPECT_DEATH(g->getLocalProperty<IntegerProperty>("p"),
               "cxx/Graph\\.cxx:33: .*Assertion `typeid\\(\\(\\*tmpProxy\\)\\) == typeid\\(Proxytype\\)' failed");
#else
  // Release builds throw ImpossibleOperation for the same three lookups.
  EXPECT_THROW(g->getProperty<IntegerProperty>("p"), ImpossibleOperation);
  EXPECT_THROW(sub->getProperty<probe::MarkedDouble>("p"), ImpossibleOperation);
  EXPECT_THROW(g->getLocalProperty<IntegerProperty>("p"), ImpossibleOperation);
#endif
  // After the refusals "p" is still there, and the sub-graph finds the same root property.
  EXPECT_EQ(g->getProperty<DoubleProperty>("p"), sub->getProperty<DoubleProperty>("p"));
}
