// Clusterings and imports run by name, with the caller's parameter set by pointer; and the message
// every kind of run by name gives when it fails without one of its own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "FrameworkProbe.h"

using namespace obx;

namespace {
/// Sets a registry pointer to null for the length of a scope, as before any registration.
template <class Registry> struct WithoutRegistry {
  // Holds a reference to the registry pointer itself, so the destructor writes the saved value
  // back on every exit from the scope.
  Registry *&pointer;
  Registry *saved;
  explicit WithoutRegistry(Registry *&p) : pointer(p), saved(p) { pointer = nullptr; }
  ~WithoutRegistry() { pointer = saved; }
};

// Two nodes, so a clustering that counts nodes reports 2, and an import into this graph can be
// checked against that count.
std::unique_ptr<Graph> twoNodes() {
  std::unique_ptr<Graph> g(newGraph());
  g->addNode();
  g->addNode();
  return g;
}
} // namespace

TEST(RunByName, ClusteringWritesIntoTheCallersSet) {
  std::unique_ptr<Graph> g = twoNodes();
  DataSet params;
  // A pre-filled text shows that a successful run leaves the caller's msg untouched.
  std::string msg = "caller text";
  testing::internal::CaptureStderr();
  // The parameter set goes in by pointer, and what the plug-in writes into it ("clustered") is
  // visible to the caller afterwards.
  EXPECT_TRUE(clusterizeGraph(g.get(), msg, &params, "Test Clustering"));
  std::vector<std::string> written = probe::lines(testing::internal::GetCapturedStderr());
  int clustered = 0;
  EXPECT_TRUE(params.get("clustered", clustered));
  EXPECT_EQ(clustered, 2);
  EXPECT_EQ(g->numberOfSubGraphs(), 1u);
  EXPECT_EQ(msg, "caller text");
  EXPECT_EQ(written, probe::debugOnly({"TemplateFactory::GetObject :Test Clustering"}));
  // A run by name must release every observer hold it takes, so the count is back to zero after
  // it.
  EXPECT_EQ(Observable::holdCount(), 0u);
}

TEST(RunByName, ClusteringRefusalsAndFailures) {
  struct Row {
    const char *label;
    const char *name;
    bool runAnswer;
    const char *msgAfter;
    unsigned int subGraphs;
  };
  // "Test Clustering" answers with the "answer" parameter; when its run fails, the subgraph it
  // made stays and msg keeps the caller's text. A name registered only as a measure counts as
  // unknown for clusterings.
  const Row rows[] = {
      {"check refuses", "Test Picky Clustering", true, "The Graph must be a Tree", 0},
      {"run fails", "Test Clustering", false, "caller text", 1},
      {"unknown name", "Nobody", true, "No algorithm available with this name", 0},
      {"name of another kind only", "Random", true, "No algorithm available with this name", 0},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.label);
    // A fresh graph and parameter set for each row, so no row sees another's subgraphs or
    // settings.
    std::unique_ptr<Graph> g = twoNodes();
    DataSet params;
    params.set("answer", row.runAnswer);
    std::string msg = "caller text";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(clusterizeGraph(g.get(), msg, &params, row.name));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(msg, row.msgAfter);
    EXPECT_EQ(g->numberOfSubGraphs(), row.subGraphs);
    EXPECT_EQ(Observable::holdCount(), 0u);
  }
}

TEST(RunByName, ImportFillsANewGraphOrTheGivenOne) {
  DataSet params;
  params.set("nodes", 3);
  testing::internal::CaptureStderr();
  // With no graph given, importGraph creates a new one that the caller then owns.
  std::unique_ptr<Graph> made(importGraph("Test Import", params));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->nbNodes(), 3u);
  bool imported = false;
  EXPECT_TRUE(params.get("imported", imported));
  EXPECT_TRUE(imported);

  std::unique_ptr<Graph> given(newGraph());
  // With a graph given, the import fills that graph and returns the same pointer.
  EXPECT_EQ(importGraph("Test Import", params, nullptr, given.get()), given.get());
  EXPECT_EQ(given->nbNodes(), 3u);
  testing::internal::GetCapturedStderr();
}

TEST(RunByName, ImportFailuresComeBackAsNullWithTheReason) {
  struct Row {
    const char *label;
    const char *key;
    const char *reason;
  };
  // An allocation that fails half-way through a read fails the import: it never ends the process.
  const Row rows[] = {{"fails", "fail", "cannot read the test file"},
                      {"runs out of memory", "throw", "Test Import: out of memory while importing"}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.label);
    DataSet failing;
    // Each row sets one of the two keys "Test Import" reacts to, either "fail" or "throw".
    failing.set(row.key, true);
    std::string msg;
    testing::internal::CaptureStderr();
    EXPECT_EQ(importGraph("Test Import", failing, nullptr, nullptr, &msg), nullptr);
    EXPECT_EQ(msg, row.reason);
    std::unique_ptr<Graph> given = twoNodes();
    msg.clear();
    EXPECT_EQ(importGraph("Test Import", failing, nullptr, given.get(), &msg), nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(msg, row.reason);
    // The out-of-memory reason is also written to stderr; after the plain failure, the given graph
    // still has only its two nodes.
    if (std::string(row.key) == "throw")
      EXPECT_NE(said.find(row.reason), std::string::npos) << said;
    else
      EXPECT_EQ(given->nbNodes(), 2u); // the caller's graph is still the caller's
    EXPECT_EQ(Observable::holdCount(), 0u);
    given->addEdge(given->addNode(), given->getAnyNode()); // the graph goes on
  }
  DataSet params;
  std::string msg;
  EXPECT_EQ(importGraph("Nobody", params, nullptr, nullptr, &msg), nullptr);
  EXPECT_EQ(msg, "No algorithm available with this name");
  // Without a text pointer, the failure is only the null result.
  EXPECT_EQ(importGraph("Nobody", params), nullptr); // no text asked for
}

TEST(RunByName, AFailureWithoutAMessageIsToldTheReporterErrorOrThatTheRunFailed) {
  // Each row runs one plug-in by name into an empty caller's text, with a reporter of the test's.
  struct Row {
    const char *label;
    // Each row's run wraps one call by name into an empty msg and returns whether that call
    // succeeded.
    std::function<bool(Graph *, PluginProgress &, std::string &)> run;
    bool cancelled; // the reporter is cancelled before the run
    const char *said;
  };
  // Builds a row's run for "Test Probe": fill steers the probe through its parameter set, and each
  // call gets its own result property.
  auto probe = [](std::function<void(DataSet &)> fill) {
    return [fill](Graph *g, PluginProgress &progress, std::string &msg) {
      DoubleProperty result(g);
      DataSet params;
      fill(params);
      return g->computeProperty("Test Probe", &result, msg, &progress, &params);
    };
  };
  const Row rows[] = {
      {"measure whose run fails silently", probe([](DataSet &set) { set.set("run", false); }), false,
       "Test Probe: the run failed, with no reason given"},
      {"measure whose check refuses silently", probe([](DataSet &set) { set.set("check", false); }), false,
       "Test Probe: the run failed, with no reason given"},
      {"measure whose run fails, its reason given to the reporter only",
       probe([](DataSet &set) {
         set.set("run", false);
         set.set("error", std::string("out of memory while drawing"));
       }),
       false, "out of memory while drawing"},
      {"measure whose run fails once cancelled", probe([](DataSet &set) { set.set("run", false); }), true,
       "Test Probe: the run was cancelled"},
      {"clustering whose run fails silently",
       [](Graph *g, PluginProgress &progress, std::string &msg) {
         DataSet params;
         params.set("answer", false);
         return clusterizeGraph(g, msg, &params, "Test Clustering", &progress);
       },
       false, "Test Clustering: the run failed, with no reason given"},
      {"import that fails silently",
       [](Graph *g, PluginProgress &progress, std::string &msg) {
         DataSet params;
         params.set("fail silently", true);
         return importGraph("Test Import", params, &progress, g, &msg) != nullptr;
       },
       false, "Test Import: the run failed, with no reason given"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.label);
    std::unique_ptr<Graph> g = twoNodes();
    PluginProgress progress;
    // Cancelling the reporter before the run changes the text given for a silent failure.
    if (row.cancelled)
      progress.cancel();
    std::string msg;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(row.run(g.get(), progress, msg));
    testing::internal::GetCapturedStderr();
    // A failure that leaves msg empty gets the reporter's error as it stands, otherwise the
    // plug-in's name followed by "the run was cancelled" or "the run failed, with no reason
    // given".
    EXPECT_EQ(msg, row.said);
  }
}

TEST(RunByName, BeforeAnyRegistrationNothingRuns) {
  std::unique_ptr<Graph> g = twoNodes();
  DataSet params;
  std::string msg = "caller text";
  {
    // With the registry pointer null, as before any registration, a run by name fails with the
    // unknown-name text.
    WithoutRegistry<TemplateFactory<ClusteringFactory, Clustering, ClusterContext>> none(ClusteringFactory::factory);
    EXPECT_FALSE(clusterizeGraph(g.get(), msg, &params, "Test Clustering"));
    EXPECT_EQ(msg, "No algorithm available with this name");
  }
  {
    WithoutRegistry<TemplateFactory<ImportModuleFactory, ImportModule, ClusterContext>> none(
        ImportModuleFactory::factory);
    msg.clear();
    EXPECT_EQ(importGraph("Test Import", params, nullptr, nullptr, &msg), nullptr);
    EXPECT_EQ(msg, "No algorithm available with this name");
  }
  // Nothing ran: the graph has no subgraph, and the caller's set is still empty.
  EXPECT_EQ(g->numberOfSubGraphs(), 0u);
  EXPECT_TRUE(params.size() == 0);
}
