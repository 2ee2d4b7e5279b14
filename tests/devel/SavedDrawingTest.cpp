// The drawing kept and shown again: the first view of a network before its drawing, Save As of
// the whole drawing (every meta-node's inside at any depth) and File Open of the file it wrote.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "DrawnWindow.h"
#include "Gzipped.h"
#include "IteratorTools.h"
#include "SavedDrawing.h"
#include <ombrix/ColorProperty.h>
#include <ombrix/GraphFile.h>

using namespace obx;

namespace {

std::string onDisk(const QString &path) { return QFile::encodeName(path).toStdString(); }

/// Positions of the nodes of g, by node id.
std::map<unsigned, Coord> nodePositions(Graph *g, const std::string &layoutName = "viewLayout") {
  std::map<unsigned, Coord> out;
  auto *layout = dynamic_cast<LayoutProperty *>(g->getProperty(layoutName));
  node n;
  forEach (n, g->getAllNodes())
    out[n.id] = layout != nullptr ? layout->getNodeValue(n) : Coord();
  return out;
}

/// The saved graph and the live one hold, level by level down every meta-node, the same nodes
/// and edges with the same positions, sizes, bends, colours, labels and names.
void expectSameDrawing(Graph *saved, Graph *live) {
  std::vector<std::pair<Graph *, Graph *>> levels{{saved, live}};
  std::set<Graph *> seen;
  size_t metaNodes = 0;
  while (!levels.empty()) {
    auto [a, b] = levels.back();
    levels.pop_back();
    if (!seen.insert(b).second)
      continue;
    ASSERT_EQ(a->getId(), b->getId());
    const std::vector<node> na = drain(a->getAllNodes()), nb = drain(b->getAllNodes());
    ASSERT_EQ(na, nb) << "nodes of graph " << b->getId();
    const std::vector<edge> ea = drain(a->getAllEdges()), eb = drain(b->getAllEdges());
    ASSERT_EQ(ea, eb) << "edges of graph " << b->getId();
    auto *ma = dynamic_cast<GraphProperty *>(a->getProperty("viewMetaGraph"));
    auto *mb = dynamic_cast<GraphProperty *>(b->getProperty("viewMetaGraph"));
    for (const char *name : {"viewLayout", "viewSize", "viewColor", "viewLabel", "name", "id", "viewShape"}) {
      PropertyInterface *pa = a->getProperty(name), *pb = b->getProperty(name);
      ASSERT_EQ(pa == nullptr, pb == nullptr) << name;
      if (pb == nullptr)
        continue;
      for (node v : nb)
        EXPECT_EQ(pa->getNodeStringValue(v), pb->getNodeStringValue(v)) << name << " of node " << v.id;
      for (edge f : eb)
        EXPECT_EQ(pa->getEdgeStringValue(f), pb->getEdgeStringValue(f)) << name << " of edge " << f.id;
    }
    for (node v : nb) {
      Graph *ia = ma != nullptr ? ma->getNodeValue(v) : nullptr;
      Graph *ib = mb != nullptr ? mb->getNodeValue(v) : nullptr;
      ASSERT_EQ(ia == nullptr, ib == nullptr) << "meta-node " << v.id;
      if (ib != nullptr) {
        ++metaNodes;
        levels.push_back({ia, ib});
      }
    }
  }
  EXPECT_GT(metaNodes, 0u);
}

/// The share of the view's pixels that are dark: stacked labels make a black view.
double darkShare(drawn::Window &window, const char *screenshot) {
  window.viewGraphWidget->draw();
  QImage view = window.viewGraphWidget->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  view.save(screenshot);
  size_t dark = 0;
  for (int y = 0; y < view.height(); ++y)
    for (int x = 0; x < view.width(); ++x)
      dark += qGray(view.pixel(x, y)) < 64;
  return double(dark) / (double(view.width()) * view.height());
}

class SavedDrawing : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }
  QString file(const QString &name) const { return folder.filePath(name); }
  static void save(drawn::Window &window, const QString &path) {
    window.script->saveNames.push_back(path);
    ASSERT_EQ(window.saveNetworkAs(), Skarel::SaveOutcome::Saved);
  }
  QTemporaryDir folder;
};

// --- The first view ------------------------------------------------------------------------

TEST_F(SavedDrawing, FirstViewSpreadsTheNodesAndLeavesTheDrawingAsItWas) {
  drawn::Window window;
  window.resize(1024, 768);
  ASSERT_TRUE(window.showNow());
  window.open(drawn::textbook);
  Graph *network = window.graph;
  // Apart in the view, nowhere in the network: the imported graph has no layout of its own.
  EXPECT_EQ(window.viewGraphWidget->getRenderingParameters().getLayoutName(), savedDrawing::spreadLayoutName);
  std::set<std::pair<float, float>> apart;
  for (auto &[id, p] : nodePositions(network, savedDrawing::spreadLayoutName))
    apart.insert({p[0], p[1]});
  EXPECT_EQ(apart.size(), network->nbNodes());
  EXPECT_LT(darkShare(window, "dravon-first-view-textbook.png"), 0.2);

  // Drawn in the window, as the network drawn without a window is.
  window.view(QString());
  ASSERT_NE(window.quotient, nullptr);
  EXPECT_FALSE(network->hasLocalProperty(savedDrawing::spreadLayoutName));
  EXPECT_EQ(window.viewGraphWidget->getRenderingParameters().getLayoutName(), "viewLayout");
  DataSet results;
  results.set("filename", onDisk(drawn::textbook));
  std::unique_ptr<Graph> alone(importGraph("SBMLImport", results, nullptr, nullptr));
  ASSERT_NE(alone, nullptr);
  std::string error;
  alone->computeProperty("Fit to label", alone->getProperty<SizeProperty>("viewSize"), error);
  results.set("pathways", std::string());
  ::testing::internal::CaptureStderr();
  clusterizeGraph(alone.get(), error, &results, "Unfolding2");
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(nodePositions(alone.get()), nodePositions(network));
}

// --- Save As and File Open of the saved drawing --------------------------------------------

TEST_F(SavedDrawing, TextbookDrawingSavedWholeAndOpenedAsItWasSaved) {
  drawn::Window window;
  window.resize(1024, 768);
  ASSERT_TRUE(window.showNow());
  window.open(drawn::textbook);
  window.view(QString());
  ASSERT_NE(window.quotient, nullptr);
  Graph *quotient = window.quotient;
  const std::map<unsigned, Coord> drawnFromSbml = nodePositions(quotient);

  // Saved at the top level: read back level by level.
  save(window, file("top.obx.gz"));
  std::unique_ptr<Graph> back(loadGraph(onDisk(file("top.obx.gz"))));
  ASSERT_NE(back, nullptr);
  savedDrawing::Contents contents;
  std::string error;
  ASSERT_TRUE(savedDrawing::read(back.get(), contents, error)) << error;
  ASSERT_NE(contents.shown, nullptr);
  expectSameDrawing(contents.shown, quotient);
  EXPECT_EQ(contents.pathways, 9u);

  // Saved while a pathway meta-node's inside is shown, with its own meta-nodes.
  auto *metaGraphs = window.metaGraphs();
  Graph *inside = nullptr;
  node n;
  forEach (n, quotient->getAllNodes())
    if (Graph *g = metaGraphs->getNodeValue(n); g != nullptr && inside == nullptr &&
                                                  quotient->getProperty<StringProperty>("name")->getNodeValue(n) != "")
      inside = g;
  ASSERT_NE(inside, nullptr);
  window.graph = inside;
  save(window, file("inside.obx.gz"));
  back.reset(loadGraph(onDisk(file("inside.obx.gz"))));
  ASSERT_TRUE(savedDrawing::read(back.get(), contents, error)) << error;
  EXPECT_EQ(contents.shown->getId(), inside->getId());
  window.graph = quotient;

  // Opened in a new window: the same drawing, at the level saved; navigation and tables work.
  drawn::Window reopened;
  reopened.resize(1024, 768);
  ASSERT_TRUE(reopened.showNow());
  reopened.open(file("inside.obx.gz"));
  ASSERT_TRUE(reopened.script->messages.empty()) << reopened.script->messages[0].text.toStdString();
  EXPECT_TRUE(reopened.g_drawn);
  ASSERT_NE(reopened.quotient, nullptr);
  ASSERT_NE(reopened.graph, nullptr);
  EXPECT_EQ(reopened.graph->getId(), inside->getId());
  EXPECT_EQ(reopened.viewGraphWidget->getRenderingParameters().getGraph(), reopened.graph);
  expectSameDrawing(reopened.quotient, quotient);
  EXPECT_EQ(*reopened.list, *window.list);
  EXPECT_EQ(reopened.pathwaysTable->rowCount(), window.pathwaysTable->rowCount());
  EXPECT_EQ(reopened.inputGraph->numberOfSubGraphs(), window.inputGraph->numberOfSubGraphs());
  EXPECT_EQ(reopened.idToNode, window.idToNode);
  reopened.goOutside();
  EXPECT_EQ(reopened.graph, reopened.quotient);
  reopened.goInside();
  reopened.graph = reopened.quotient;
  reopened.goTopLevel();
  EXPECT_EQ(reopened.graph, reopened.quotient);
  forEach (n, reopened.quotient->getRootGraph()->getAllNodes())
    EXPECT_EQ(window.node_mapping.get(n.id), reopened.node_mapping.get(n.id)) << n.id;
  // The pathways table selects the pathway's nodes through the nesting.
  reopened.selectPathways(0, 0);
  window.selectPathways(0, 0);
  EXPECT_EQ(reopened.pathwayslineEdit->text(), window.pathwayslineEdit->text());
  EXPECT_FALSE(reopened.pathwayslineEdit->text().isEmpty());
  std::vector<std::string> ids;
  for (auto &[id, v] : window.idToNode)
    if (ids.size() < 3)
      ids.push_back(id);
  std::vector<node> foundThere, foundHere;
  window.recursiveFind(window.quotient, ids, foundThere);
  reopened.recursiveFind(reopened.quotient, ids, foundHere);
  EXPECT_EQ(foundHere, foundThere);
  EXPECT_FALSE(foundHere.empty());

  // Draw network from the reopened file starts from the network it holds, as from the model.
  reopened.view(QString());
  ASSERT_NE(reopened.quotient, nullptr);
  EXPECT_EQ(nodePositions(reopened.quotient), drawnFromSbml);
}

TEST_F(SavedDrawing, DamagedOrForeignGraphFilesAreToldAndKeepTheOpenNetwork) {
  auto plain = [&](const QString &name, const std::string &text) {
    std::ofstream(onDisk(file(name)), std::ios::binary) << text;
    return file(name);
  };
  const struct {
    QString path;
    const char *reason;
  } cases[] = {
      {plain("empty.obx.gz", ""), "empty"},
      {plain("cut.obx.gz", gzipped("OBX-GRAPH 1\nnodes 3\n0 2\n")), "line"},
      {plain("graph.xml", "OBX-GRAPH 1\nnodes 1\n0\nedges 0\nnextids 1 0 1\nedgeorders 0\ngraphs 0\n"
                          "attributes 0 1\nuint dravon\\sshown\\sgraph 7\nend\n"),
       "number 7"},
  };
  drawn::Window window;
  window.open(drawn::textbook);
  Graph *open = window.graph;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    window.script->messages.clear();
    window.open(c.path);
    EXPECT_EQ(window.graph, open);
    EXPECT_EQ(window.pathwaysTable->rowCount(), 9);
    ASSERT_EQ(window.script->messages.size(), 1u);
    const QString text = window.script->messages[0].text;
    EXPECT_TRUE(text.contains(c.path)) << text.toStdString();
    EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
  }
}

} // namespace
