// saveGraph and loadGraph: round trips, saving a sub-graph alone, scratch files, failed saves and
// bad files; copyGraph against a save and a reload.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <ombrix/DoubleProperty.h>
#include <ombrix/GraphCopy.h>
#include <ombrix/GraphFile.h>
#include <ombrix/StringProperty.h>

#include "GraphFileCompare.h"

using namespace obx;

#if defined(__SANITIZE_ADDRESS__)
// Lets malloc answer null when the address space runs out (in the memory-limited children), as it
// does outside the sanitizer, instead of stopping the process.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace {
/// A fresh folder of its own for each test, removed at the end.
struct TempDir {
  std::string path;
  TempDir() {
    char tmpl[] = "/tmp/obx-graphfile-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::system(("chmod -R u+w '" + path + "' && rm -rf '" + path + "'").c_str()); }
  std::string file(const std::string &name) const { return path + "/" + name; }
};

void writeText(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string readFileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Runs loadGraph on the file in a child process whose address space may grow by at most `limit`
/// bytes beyond what it already maps; answers how the child ended: "refused: <message>",
/// "loaded" or "crashed".
std::string loadUnderMemoryLimit(const std::string &path, unsigned long long limit) {
  int fds[2];
  if (pipe(fds) != 0)
    return "no pipe";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    unsigned long long pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%llu", &pages) != 1)
        pages = 0;
      std::fclose(statm);
    }
    struct rlimit r;
    r.rlim_cur = r.rlim_max = pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) + limit;
    setrlimit(RLIMIT_AS, &r);
    std::string error;
    Graph *g = loadGraph(path, &error);
    std::string answer = g != nullptr ? "loaded" : "refused: " + error;
    ssize_t written = write(fds[1], answer.data(), answer.size());
    (void)written;
    _exit(0);
  }
  close(fds[1]);
  std::string answer;
  char buf[512];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0)
    answer.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.empty())
    return "crashed";
  return answer;
}

struct OwnedGraphDeleter {
  void operator()(Graph *g) const { delete g; }
};
typedef std::unique_ptr<Graph, OwnedGraphDeleter> OwnedGraphPtr;

Graph *namedGraph(Graph *top, const std::string &name) {
  for (Graph *g : filecheck::preOrder(top))
    if (g->getName() == name)
      return g;
  return nullptr;
}

/// The rich graph's one meta-node points into root's own tree.
void expectMetaNodeInside(Graph *root) {
  Graph *q = namedGraph(root, "quotientgraph");
  ASSERT_NE(q, nullptr);
  GraphProperty *meta = q->getProperty<GraphProperty>("viewMetaGraph");
  unsigned metaNodes = 0;
  for (node n : tiny::nodesOf(q))
    if (Graph *inner = meta->getNodeValue(n)) {
      ++metaNodes;
      EXPECT_EQ(root->getDescendantGraph(inner->getId()), inner);
    }
  EXPECT_EQ(metaNodes, 1u);
}
} // namespace

// The rich graph uses every record of the file; the awkward one names and texts of any bytes
// (empty, blanks, backslashes, line ends, NUL, bytes that are no UTF-8), numbers at their limits,
// a loop whose ends lie apart and sub-graph ids out of tree order.
TEST(GraphFile, RoundTripKeepsIdsOrdersTreeAndProperties) {
  for (Graph *(*make)() : {filecheck::richGraph, filecheck::awkwardGraph}) {
    TempDir dir;
    OwnedGraphPtr g(make());
    std::string error;
    ASSERT_TRUE(saveGraph(g.get(), dir.file("rich.obx.gz"), &error)) << error;
    OwnedGraphPtr back(loadGraph(dir.file("rich.obx.gz"), &error));
    ASSERT_NE(back, nullptr) << error;
    filecheck::expectSameHierarchy(g.get(), back.get());
    OwnedGraphPtr copy(copyGraph(g.get()));
    filecheck::expectSameHierarchy(g.get(), copy.get());
    // The meta-nodes point at the same sub-graphs (by id) after the reload.
    if (make == filecheck::richGraph)
      expectMetaNodeInside(back.get());
    // Ids handed out next agree.
    EXPECT_EQ(g->addNode(), back->addNode());
    EXPECT_EQ(newSubGraph(g.get())->getId(), newSubGraph(back.get())->getId());
    // And a second round trip writes the same bytes as the first (after the same additions).
    ASSERT_TRUE(saveGraph(g.get(), dir.file("a.obx.gz")));
    ASSERT_TRUE(saveGraph(back.get(), dir.file("b.obx.gz")));
    EXPECT_TRUE(readFileBytes(dir.file("a.obx.gz")) == readFileBytes(dir.file("b.obx.gz")));
  }
}

// Ids handed out after a reload or a copy continue after the largest in the file, whatever the
// order of the sub-graphs in the tree; a loop's two ends keep their places in a node's order when
// other edges lie between them.
TEST(GraphFile, NextIdsAndLoopEndsComeBackExactly) {
  TempDir dir;
  OwnedGraphPtr g(newGraph());
  Graph *a = newSubGraph(g.get(), "A");
  newSubGraph(g.get(), "B");
  newSubGraph(a, "C"); // ids 1, 2, 3; the tree's order is A, C, B
  node n = g->addNode(), m = g->addNode();
  edge e0 = g->addEdge(n, m), e1 = g->addEdge(m, n), e2 = g->addEdge(n, n);
  g->reorderEdges(n, {e2, e0}); // e2's two ends take the places of e0 and of e2's first end
  ASSERT_EQ(drain(g->getIncidentEdges(n)), (std::vector<edge>{e2, e1, e2, e0}));
  std::string error;
  ASSERT_TRUE(saveGraph(g.get(), dir.file("ids.obx.gz"), &error)) << error;
  OwnedGraphPtr back(loadGraph(dir.file("ids.obx.gz"), &error));
  ASSERT_NE(back, nullptr) << error;
  OwnedGraphPtr copy(copyGraph(g.get()));
  for (Graph *other : {back.get(), copy.get()}) {
    filecheck::expectSameHierarchy(g.get(), other);
    EXPECT_EQ(drain(other->getOutgoingEdges(n)), drain(g->getOutgoingEdges(n)));
    EXPECT_EQ(drain(other->getIncomingEdges(n)), drain(g->getIncomingEdges(n)));
  }
  const unsigned next = newSubGraph(g.get())->getId();
  EXPECT_EQ(next, 4u);
  EXPECT_EQ(newSubGraph(back.get())->getId(), next);
  EXPECT_EQ(newSubGraph(copy.get())->getId(), next);

  // Files of the earlier form list every loop once: its two ends go together at that place.
  writeText(dir.file("once.obx"), "OBX-GRAPH 1\nnodes 2\n0 1\nedges 2\n0 1\n0 0\nnextids 2 2 1\nedgeorders 1\n"
                                  "0 1 0\ngraphs 0\nend\n");
  OwnedGraphPtr once(loadGraph(dir.file("once.obx"), &error));
  ASSERT_NE(once, nullptr) << error;
  EXPECT_EQ(drain(once->getIncidentEdges(node(0))), (std::vector<edge>{edge(1), edge(1), edge(0)}));
}

// Builds before the "\e" escape wrote an empty name as an empty field; such a file reads with its
// empty names, and its other values, as it was saved.
TEST(GraphFile, EmptyNamesOfTheEarlierFormReadBack) {
  std::string error;
  OwnedGraphPtr g(loadGraph(std::string(OBX_TEST_DATA) + "/graphfile/empty-names-before-escape.obx.gz", &error));
  ASSERT_NE(g, nullptr) << error;
  EXPECT_EQ(g->nbNodes(), 2u);
  EXPECT_EQ(g->nbEdges(), 1u);
  ASSERT_TRUE(g->hasLocalProperty(""));
  EXPECT_EQ(g->getLocalProperty<StringProperty>("")->getNodeValue(node(0)), "kept under an empty name");
  EXPECT_EQ(g->getLocalProperty<DoubleProperty>("weight")->getNodeValue(node(1)), 2.5);
  std::string attribute;
  EXPECT_TRUE(g->getAttributeSet().get("", attribute));
  EXPECT_EQ(attribute, "an attribute of no name");
  EXPECT_EQ(g->getName(), "empty names");
}

// A scratch file (a working copy) is gzip without compression: the text shows through, it reads
// back as the kept file does, and it replaces the previous one whole.
TEST(GraphFile, ScratchFileIsStoredAndReadsBackTheSame) {
  TempDir dir;
  OwnedGraphPtr g(filecheck::richGraph());
  const std::string path = dir.file("scratch.obx.gz");
  std::string error;
  ASSERT_TRUE(saveGraph(g.get(), path, &error, SaveMode::Scratch)) << error;
  ASSERT_TRUE(saveGraph(g.get(), path, &error, SaveMode::Scratch)) << error;
  const std::string bytes = readFileBytes(path);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1f);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x8b);
  EXPECT_NE(bytes.find("OBX-GRAPH"), std::string::npos);
  EXPECT_NE(bytes.find("network with spaces"), std::string::npos);
  OwnedGraphPtr back(loadGraph(path, &error));
  ASSERT_NE(back, nullptr) << error;
  filecheck::expectSameHierarchy(g.get(), back.get());
  // Nothing but the file is left in the folder.
  EXPECT_EQ(std::system(("test \"$(ls '" + dir.path + "')\" = scratch.obx.gz").c_str()), 0);
}

TEST(GraphFile, EmptyGraphAndEmptySubGraphs) {
  TempDir dir;
  OwnedGraphPtr g(newGraph());
  newSubGraph(newSubGraph(g.get(), "outer"), "inner");
  ASSERT_TRUE(saveGraph(g.get(), dir.file("empty.obx.gz")));
  OwnedGraphPtr back(loadGraph(dir.file("empty.obx.gz")));
  ASSERT_NE(back, nullptr);
  filecheck::expectSameHierarchy(g.get(), back.get());
}

TEST(GraphFile, SavingASubGraphAloneWritesWhatItsElementsInherit) {
  TempDir dir;
  OwnedGraphPtr g(filecheck::richGraph());
  Graph *a = nullptr, *q = nullptr;
  for (Graph *s : filecheck::preOrder(g.get())) {
    if (s->getName() == "A")
      a = s;
    if (s->getName() == "quotientgraph")
      q = s;
  }
  ASSERT_TRUE(a && q);
  std::string error;
  ASSERT_TRUE(saveGraph(a, dir.file("a.obx.gz"), &error)) << error;
  OwnedGraphPtr back(loadGraph(dir.file("a.obx.gz"), &error));
  ASSERT_NE(back, nullptr) << error;
  // A root holds its nodes by ascending id; the sub-graph's own tree keeps its orders.
  std::vector<node> nodes = tiny::nodesOf(a);
  std::sort(nodes.begin(), nodes.end());
  EXPECT_EQ(tiny::nodesOf(back.get()), nodes);
  EXPECT_EQ(back->getName(), "A");
  ASSERT_EQ(back->numberOfSubGraphs(), 1u);
  Graph *b = back->getDescendantGraph(filecheck::preOrder(a)[1]->getId());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(tiny::nodesOf(b), tiny::nodesOf(filecheck::preOrder(a)[1]));
  // Inherited properties are the root's own now, with the values a's elements had.
  for (const char *name : {"viewLabel", "viewLayout", "viewColor", "viewShape", "metric"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(back->hasLocalProperty(name));
    PropertyInterface *was = a->getProperty(name), *is = back->getProperty(name);
    EXPECT_EQ(was->getNodeDefaultStringValue(), is->getNodeDefaultStringValue());
    for (node n : nodes)
      EXPECT_EQ(was->getNodeStringValue(n), is->getNodeStringValue(n));
    for (edge e : tiny::edgesOf(a))
      EXPECT_EQ(was->getEdgeStringValue(e), is->getEdgeStringValue(e));
  }
  // A meta-node whose sub-graph lies outside the written tree reads back as a plain node.
  ASSERT_TRUE(saveGraph(q, dir.file("q.obx.gz"), &error)) << error;
  OwnedGraphPtr quotient(loadGraph(dir.file("q.obx.gz"), &error));
  ASSERT_NE(quotient, nullptr) << error;
  GraphProperty *meta = quotient->getProperty<GraphProperty>("viewMetaGraph");
  for (node n : tiny::nodesOf(quotient.get()))
    EXPECT_EQ(meta->getNodeValue(n), nullptr);
  EXPECT_EQ(quotient->nbNodes(), q->nbNodes());
}

TEST(GraphFile, FailedSaveKeepsThePreviousFile) {
  TempDir dir;
  OwnedGraphPtr small(tiny::build(3, tiny::chain(3)));
  const std::string path = dir.file("keep.obx.gz");
  ASSERT_TRUE(saveGraph(small.get(), path));
  const std::string before = readFileBytes(path);
  OwnedGraphPtr big(tiny::build(20000, tiny::chain(20000)));
  std::string error;

  // A write that fails half-way (as on a full disk): the file size limit stops it.
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tight = old;
  tight.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &tight);
  bool saved = saveGraph(big.get(), path, &error);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_EQ(readFileBytes(path), before);
  OwnedGraphPtr back(loadGraph(path));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->nbNodes(), 3u);

  // A folder that does not exist, and (for an ordinary user) a read-only folder.
  EXPECT_FALSE(saveGraph(big.get(), dir.file("missing/x.obx.gz"), &error));
  EXPECT_NE(error.find("missing"), std::string::npos);
  if (geteuid() != 0) {
    chmod(dir.path.c_str(), 0555);
    EXPECT_FALSE(saveGraph(big.get(), path, &error));
    chmod(dir.path.c_str(), 0755);
    EXPECT_EQ(readFileBytes(path), before);
  }
  // No temporary file is left behind.
  std::string listing;
  FILE *ls = popen(("ls -A '" + dir.path + "'").c_str(), "r");
  char line[256];
  while (fgets(line, sizeof(line), ls))
    listing += line;
  pclose(ls);
  EXPECT_EQ(listing, "keep.obx.gz\n");
  EXPECT_FALSE(saveGraph(nullptr, path, &error));
}

TEST(GraphFile, BadFilesAreRefusedWithTheLine) {
  TempDir dir;
  struct Row {
    const char *name, *text, *reason;
  };
  std::vector<Row> rows = {
      {"empty file", "", "empty"},
      {"not a graph file", "<?xml version=\"1.0\"?>\n", "line 1: not a graph file"},
      {"later version", "OBX-GRAPH 2\n", "later version"},
      {"cut after the header", "OBX-GRAPH 1\n", "line 2: the file ends"},
      {"node ids falling", "OBX-GRAPH 1\nnodes 2\n5\n3\n", "line 4: node ids must rise"},
      {"node id far ahead", "OBX-GRAPH 1\nnodes 1\n4000000000\n", "too far ahead"},
      {"huge count, few nodes", "OBX-GRAPH 1\nnodes 4000000000\n0 9\n", "line 4: the file ends"},
      {"edge to no node", "OBX-GRAPH 1\nnodes 2\n0 1\nedges 1\n0 2\n", "line 5: an end of edge 0"},
      {"edge id far ahead", "OBX-GRAPH 1\nnodes 2\n0 1\nedges 1\n@3000000000 0 1\n", "too far ahead"},
      {"next ids behind", "OBX-GRAPH 1\nnodes 2\n0 1\nedges 0\nnextids 1 0 1\n", "bad next ids"},
      {"edge listed twice in an order",
       "OBX-GRAPH 1\nnodes 2\n0 1\nedges 2\n0 0\n0 1\nnextids 2 2 1\nedgeorders 1\n0 1 1\n",
       "line 9: an edge order must list the node's edges once each"},
      {"sub-graph with a foreign node",
       "OBX-GRAPH 1\nnodes 2\n0 1\nedges 0\nnextids 2 0 2\nedgeorders 0\ngraphs 1\ngraph 1 0 1 0\n7\n",
       "line 9: node 7 cannot join"},
      {"sub-graph before its parent",
       "OBX-GRAPH 1\nnodes 0\nedges 0\nnextids 0 0 3\nedgeorders 0\ngraphs 1\ngraph 1 2 0 0\n", "parent"},
      {"unknown property kind",
       "OBX-GRAPH 1\nnodes 0\nedges 0\nnextids 0 0 1\nedgeorders 0\ngraphs 0\nproperty 0 tensor t\n",
       "line 7: unknown property kind"},
      {"value of a missing node",
       "OBX-GRAPH 1\nnodes 1\n0\nedges 0\nnextids 1 0 1\nedgeorders 0\ngraphs 0\nproperty 0 int p\n"
       "nodedefault 0\nedgedefault 0\nnodevalues 1\n3 1\n",
       "line 12: bad value of node 3"},
      {"bends cut short",
       "OBX-GRAPH 1\nnodes 2\n0 1\nedges 1\n0 1\nnextids 2 1 1\nedgeorders 0\ngraphs 0\nproperty 0 layout l\n"
       "nodedefault 0 0 0\nedgedefault 0\nnodevalues 0\nedgevalues 1\n0 4000000000 1 2 3\n",
       "bad value of edge 0"},
      {"missing end", "OBX-GRAPH 1\nnodes 0\nedges 0\nnextids 0 0 1\nedgeorders 0\ngraphs 0\n", "ends where"},
      {"data after end", "OBX-GRAPH 1\nnodes 0\nedges 0\nnextids 0 0 1\nedgeorders 0\ngraphs 0\nend\nmore\n",
       "data after"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    const std::string path = dir.file("bad.obx");
    writeText(path, r.text);
    std::string error;
    OwnedGraphPtr g(loadGraph(path, &error));
    EXPECT_EQ(g, nullptr);
    EXPECT_NE(error.find(r.reason), std::string::npos) << r.name << ": " << error;
  }
  std::string error;
  EXPECT_EQ(loadGraph(dir.file("nothing-here.obx.gz"), &error), nullptr);
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// A path that is no regular file is refused at once, saying what it is: a pipe would wait for a
// writer for ever, a device such as /dev/zero never ends.
TEST(GraphFile, OnlyRegularFilesAreRead) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
  const struct {
    std::string path, reason;
  } rows[] = {{dir.path, "it is a folder"},
              {dir.file("pipe"), "it is a pipe (only regular files are read)"},
              {"/dev/zero", "it is a device (only regular files are read)"}};
  for (const auto &r : rows) {
    std::string error;
    EXPECT_EQ(loadGraph(r.path, &error), nullptr);
    EXPECT_EQ(error, "cannot open \"" + r.path + "\": " + r.reason);
  }
}

// Counts and runs that no memory can hold answer failure naming the line instead of letting the
// allocation failure end the process: past the hierarchy's limit of 2^31-1 nodes at once, and
// below it (a well-formed 2x10^8-node run) when memory runs out, here under a 1 GB limit.
TEST(GraphFile, RunsLargerThanMemoryAreRefusedWithTheLine) {
  TempDir dir;
  struct Row {
    const char *name, *text, *reason;
  };
  std::vector<Row> rows = {
      {"past the node limit (42 bytes)", "OBX-GRAPH 1\nnodes 4294967295\n0 4294967294\n", "line 3: node id 4294967294"},
      {"2x10^8 nodes in one run",
       "OBX-GRAPH 1\nnodes 200000000\n0 199999999\nedges 0\nnextids 200000000 0 1\nedgeorders 0\ngraphs 0\nend\n",
       "line 3: not enough memory"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    writeText(dir.file("big.obx"), r.text);
    std::string answer = loadUnderMemoryLimit(dir.file("big.obx"), 1ull << 30);
    EXPECT_EQ(answer.rfind("refused: ", 0), 0u) << answer;
    EXPECT_NE(answer.find(r.reason), std::string::npos) << answer;
  }
}

TEST(GraphFile, TruncatedCompressedFileIsRefused) {
  TempDir dir;
  OwnedGraphPtr g(tiny::build(5000, tiny::cycle(5000)));
  ASSERT_TRUE(saveGraph(g.get(), dir.file("whole.obx.gz")));
  std::string bytes = readFileBytes(dir.file("whole.obx.gz"));
  // Anywhere: in the header, in the data, in its check or its length at the very end.
  for (size_t cut : {size_t(5), size_t(20), bytes.size() / 2, bytes.size() - 9, bytes.size() - 8, bytes.size() - 4,
                     bytes.size() - 1}) {
    writeText(dir.file("cut.obx.gz"), bytes.substr(0, cut));
    std::string error;
    EXPECT_EQ(loadGraph(dir.file("cut.obx.gz"), &error), nullptr) << cut;
    EXPECT_NE(error.find("line"), std::string::npos) << error;
    // zlib's own name for the file ("<fd:N>") says nothing to the user.
    EXPECT_NE(error.find(": the compressed data is damaged or cut short (unexpected end of file)"), std::string::npos)
        << error;
  }
}

TEST(GraphFile, DeeplyNestedSubGraphsWithoutRecursion) {
  // A hostile file: a hundred thousand nested sub-graphs, the last one broken. Building and
  // clearing away such a tree must not recurse.
  TempDir dir;
  std::string text = "OBX-GRAPH 1\nnodes 1\n0\nedges 0\nnextids 1 0 200000\nedgeorders 0\ngraphs 100001\n";
  for (unsigned i = 1; i <= 100000; ++i)
    text += "graph " + std::to_string(i) + " " + std::to_string(i - 1) + " 1 0\n0\n";
  text += "end\n"; // "graph" was expected: one more than given
  writeText(dir.file("deep.obx"), text);
  std::string error;
  EXPECT_EQ(loadGraph(dir.file("deep.obx"), &error), nullptr);
  EXPECT_NE(error.find("graph"), std::string::npos) << error;
}

// copyGraph: the copy is what a save and a reload give back, and it stands on its own.
namespace {
std::string savedBytes(Graph *g, const std::string &path) {
  EXPECT_TRUE(saveGraph(g, path));
  return readFileBytes(path);
}
} // namespace

// The whole hierarchy, and sub-graphs copied alone (one holding meta-nodes whose insides lie
// outside it): the copy writes the very bytes that the reloaded file writes.
TEST(GraphCopy, EqualsASaveAndReload) {
  TempDir dir;
  OwnedGraphPtr g(filecheck::richGraph());
  for (const char *top : {"", "A", "quotientgraph", "D"}) {
    SCOPED_TRACE(std::string("copied from \"") + top + "\"");
    Graph *source = *top == '\0' ? g.get() : namedGraph(g.get(), top);
    ASSERT_NE(source, nullptr);
    OwnedGraphPtr copy(copyGraph(source));
    ASSERT_NE(copy, nullptr);
    std::string error;
    ASSERT_TRUE(saveGraph(source, dir.file("source.obx.gz"), &error)) << error;
    OwnedGraphPtr back(loadGraph(dir.file("source.obx.gz"), &error));
    ASSERT_NE(back, nullptr) << error;
    filecheck::expectSameHierarchy(copy.get(), back.get());
    EXPECT_TRUE(savedBytes(copy.get(), dir.file("copy.obx.gz")) == savedBytes(back.get(), dir.file("back.obx.gz")));
    // Ids handed out next agree.
    EXPECT_EQ(copy->addNode(), back->addNode());
    EXPECT_EQ(newSubGraph(copy.get())->getId(), newSubGraph(back.get())->getId());
  }
  OwnedGraphPtr copy(copyGraph(g.get()));
  filecheck::expectSameHierarchy(g.get(), copy.get());
  EXPECT_EQ(copyGraph(nullptr), nullptr);
}

TEST(GraphCopy, StandsOnItsOwnWithEveryAttribute) {
  OwnedGraphPtr g(filecheck::richGraph());
  // An attribute of a type the graph file cannot hold is copied too.
  g->setAttribute("path", std::vector<node>{node(3), node(1)});
  OwnedGraphPtr copy(copyGraph(g.get()));
  std::vector<node> path;
  ASSERT_TRUE(copy->getAttribute("path", path));
  EXPECT_EQ(path, (std::vector<node>{node(3), node(1)}));

  // The meta-nodes point into the copy's own tree.
  expectMetaNodeInside(copy.get());

  // Changing or deleting the source leaves the copy as it was.
  OwnedGraphPtr reference(copyGraph(copy.get()));
  g->getProperty<StringProperty>("viewLabel")->setAllNodeValue("changed");
  g->delNode(node(0));
  newSubGraph(g.get(), "added");
  g.reset();
  filecheck::expectSameHierarchy(copy.get(), reference.get());
}
