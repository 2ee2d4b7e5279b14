// "Unfolding2" run whole: by name, on bad input, and on the three real models.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include <ombrix/SimpleTest.h>

#include "DrawingChecks.h"
#include "MetabolicTestTools.h"

using namespace obx;

namespace {

// Answers the graph held by node n in the "viewMetaGraph" graph property of g, or null when g has
// no such property or it is not a GraphProperty; callers treat a null answer as "n holds nothing".
Graph *innerGraph(Graph *g, node n) {
  GraphProperty *metas = dynamic_cast<GraphProperty *>(g->getProperty("viewMetaGraph"));
  return metas == nullptr ? nullptr : metas->getNodeValue(n);
}

/// Every sub-graph of the hierarchy under g (g excluded).
std::vector<Graph *> allSubGraphs(Graph *g) {
  // Depth-first walk with an explicit stack: each popped graph's direct sub-graphs are recorded
  // and pushed, so sub-graphs at every depth are collected, while g itself is only the seed and
  // never recorded.
  std::vector<Graph *> out, stack{g};
  while (!stack.empty()) {
    Graph *top = stack.back();
    stack.pop_back();
    for (Graph *sg : drain(top->getDirectSubGraphs())) {
      out.push_back(sg);
      stack.push_back(sg);
    }
  }
  return out;
}

/// The nodes inside a meta-node, at any depth (nested meta-nodes and what they hold).
std::vector<node> nodesInside(Graph *g, node metaNode) {
  std::vector<node> out;
  // The stack starts from the meta-node's own inner graph; for an ordinary node that is null, the
  // loop skips it, and the answer is empty.
  std::vector<Graph *> stack{innerGraph(g, metaNode)};
  while (!stack.empty()) {
    Graph *top = stack.back();
    stack.pop_back();
    // A null entry is a node that holds nothing, so the descent stops there.
    if (top == nullptr)
      continue;
    for (node n : drain(top->getAllNodes())) {
      out.push_back(n);
      // Each node is recorded and its own inner graph is pushed, which is how nodes nested in
      // meta-nodes of meta-nodes are reached; the property is always read from g, the graph passed
      // in.
      stack.push_back(innerGraph(g, n));
    }
  }
  return out;
}

/// What every run must leave, whatever the network.
void expectWellFormed(Graph *network, const std::string &label) {
  // Every later check hangs on the quotient graph, so a missing one ends the helper at once
  // instead of dereferencing null.
  Graph *quotient = subGraphNamed(network, "quotientgraph");
  ASSERT_NE(quotient, nullptr) << label;
  EXPECT_NE(subGraphNamed(quotient, "planar"), nullptr) << label;
  // The temporary sub-graphs are gone: what remains "unnamed" is the inside of a meta-node.
  std::set<Graph *> insides;
  // The inner graphs of all network nodes; an "unnamed" sub-graph found below passes only if it is
  // one of these.
  for (node n : drain(network->getAllNodes()))
    if (Graph *g = innerGraph(network, n))
      insides.insert(g);
  // Over the whole hierarchy, no sub-graph may still be called "cycle", and each "unnamed" one
  // must be some meta-node's inside.
  for (Graph *sg : allSubGraphs(network)) {
    if (sg->getName() == "unnamed") {
      EXPECT_EQ(insides.count(sg), 1u) << label;
    }
    EXPECT_NE(sg->getName(), "cycle") << label;
  }
  EXPECT_TRUE(SimpleTest::isSimple(quotient)) << label;
  // Every node is either at the top of the quotient graph or inside one top-level meta-node.
  std::map<unsigned, int> seen;
  // Counts each node id once for its place at the top of the quotient graph and once more for
  // every meta-node it sits inside at any depth; a node grouped twice reaches a count of 2.
  for (node n : drain(quotient->getAllNodes())) {
    ++seen[n.id];
    for (node v : nodesInside(quotient, n))
      ++seen[v.id];
  }
  for (const auto &entry : seen)
    EXPECT_EQ(entry.second, 1) << label << ": node " << entry.first;
  // Each network node must have been reached from the quotient graph, so the grouping dropped
  // none.
  for (node n : drain(network->getAllNodes()))
    EXPECT_EQ(seen.count(n.id), 1u) << label << ": node " << n.id << " lost";
  // Every network node is expected to end with the value 4 in "viewShape".
  IntegerProperty *shapes = network->getProperty<IntegerProperty>("viewShape");
  for (node n : drain(network->getAllNodes()))
    EXPECT_EQ(shapes->getNodeValue(n), 4) << label;
}

// A three-species network with reactions R1 and R2 forming a cycle a to b and back, and R3 leading
// out to c; only a, R1, b and R2 belong to pathway P.
TEST(UnfoldingRun, RunsByNameAndLeavesItsSubGraphs) {
  Network net;
  net.species("a");
  net.reactionNode("R1", {"a"}, {"b"});
  net.reactionNode("R2", {"b"}, {"a"});
  net.reactionNode("R3", {"b"}, {"c"});
  net.pathway("P", {"a", "R1", "b", "R2"});
  // "P_" names the single pathway P in the underscore-terminated list form that the real-model
  // test builds too.
  DataSet data = net.data("P_");
  // The error string starts non-empty so the check that it ends empty proves the run clears it.
  std::string error = "before";
  ::testing::internal::CaptureStderr();
  // Standard error is captured around the run and its text discarded, keeping the run's
  // diagnostics out of the test output.
  EXPECT_TRUE(clusterizeGraph(net.graph.get(), error, &data, "Unfolding2"));
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(error, "");
  expectWellFormed(net.graph.get(), "by name");
  // Every edge not resized later keeps the size given before any drawing.
  SizeProperty *sizes = net.graph->getProperty<SizeProperty>("viewSize");
  for (edge e : drain(net.graph->getAllEdges()))
    EXPECT_EQ(sizes->getEdgeValue(e), Size(0.1f, 0.1f, 8));
}

// Each case builds a broken network or parameter set; the run must still answer true and leave the
// same well-formed structure as a normal run.
TEST(UnfoldingRun, BadInputAnswersTrue) {
  struct Case {
    const char *name;
    std::function<void(Network &)> build;
    std::function<DataSet *(Network &, DataSet &)> data;
  };
  // Fills the caller's storage with data naming both pathways P and Q and hands back its address,
  // so the set outlives the lambda.
  auto full = [](Network &n, DataSet &d) {
    d = n.data("P_Q_");
    return &d;
  };
  // Two species and two reactions closing a cycle a to R1 to b to R2 to a, split across pathways P
  // and Q.
  auto sample = [](Network &n) {
    n.species("a");
    n.reactionNode("R1", {"a"}, {"b"});
    n.reactionNode("R2", {"b"}, {"a"});
    n.pathway("P", {"a", "R1"});
    n.pathway("Q", {"b", "R2"});
  };
  const Case cases[] = {
      {"no parameter set", sample, [](Network &, DataSet &) -> DataSet * { return nullptr; }},
      {"empty set", sample, [](Network &, DataSet &d) { return &d; }},
      {"pathways of another type",
       sample,
       [](Network &, DataSet &d) {
         // "pathways" is stored as an int where the run expects a string list.
         d.set("pathways", 3);
         return &d;
       }},
      {"maps of another graph",
       sample,
       [](Network &, DataSet &d) {
         // Reactant and product maps pair high ids such as 900 and 700, beyond the few nodes the
         // sample builds, with low ones.
         ReactionMap foreign;
         foreign[node(900)].insert(node(1));
         foreign[node(0)].insert(node(700));
         d.set("list_of_reactants", foreign);
         d.set("list_of_products", foreign);
         d.set("pathways", std::string("P_"));
         return &d;
       }},
      {"empty graph", [](Network &) {}, full},
      {"no sub-graphs",
       [](Network &n) {
         n.species("a");
         n.reactionNode("R1", {"a"}, {"b"});
         n.reactionNode("R2", {"b"}, {"a"});
       },
       full},
      {"no reaction or reversible property",
       [](Network &n) {
         // The run's reaction and reversible properties are removed and the Network's pointers
         // cleared with them; the three species are then joined directly into a triangle a to b to
         // c to a.
         n.graph->removeLocalProperty("reaction");
         n.graph->removeLocalProperty("reversible");
         n.reaction = n.reversible = nullptr;
         n.species("a");
         n.species("b");
         n.species("c");
         n.graph->addEdge(n["a"], n["b"]);
         n.graph->addEdge(n["b"], n["c"]);
         n.graph->addEdge(n["c"], n["a"]);
         n.pathway("P", {"a", "b"});
       },
       full},
  };
  // A fresh Network and DataSet storage per case, so no state carries from one case into the next.
  for (const Case &c : cases) {
    Network net;
    c.build(net);
    DataSet storage;
    DataSet *data = c.data(net, storage);
    std::string error;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(clusterizeGraph(net.graph.get(), error, data, "Unfolding2")) << c.name;
    ::testing::internal::GetCapturedStderr();
    expectWellFormed(net.graph.get(), c.name);
  }
}

// One model file under the SBML test data, and whether the "pathways" entry names every imported
// pathway or stays empty.
struct ModelRun {
  const char *file;
  bool everyPathway;
};

class UnfoldingRealModels : public ::testing::TestWithParam<ModelRun> {};

TEST_P(UnfoldingRealModels, GroupsEveryNodeOnceAndKeepsPathwaysWhole) {
  // The importer's direct sub-graphs are taken as the pathways; later lines index this vector by
  // overlap-graph node id.
  std::unique_ptr<Graph> network(newGraph());
  DataSet data;
  data.set("filename", std::string(OBX_TEST_DATA) + "/sbml/" + GetParam().file);
  std::string error;
  ASSERT_NE(importGraph("SBMLImport", data, nullptr, network.get(), &error), nullptr) << error;
  std::vector<Graph *> pathways = drain(network->getDirectSubGraphs());
  std::string names;
  // With everyPathway false, "pathways" is set to an empty list.
  if (GetParam().everyPathway)
    for (Graph *p : pathways)
      names += p->getName() + "_";
  data.set("pathways", names);

  // Label-like sizes, as "Fit to label" gives them.
  SizeProperty *sizes = network->getProperty<SizeProperty>("viewSize");
  StringProperty *labels = network->getProperty<StringProperty>("name");
  // Width is 7 per label character plus 4, capped at 256, height 15, depth 1; a 10-character label
  // gives 74 by 15, and labels of 36 characters or more all get 256.
  for (node n : drain(network->getAllNodes()))
    sizes->setNodeValue(n, Size(std::min<float>(7.f * labels->getNodeValue(n).size() + 4, 256), 15, 1));

  // The Unfolding is built directly instead of by name so its members can be read after run.
  Unfolding u(UnfoldingOn::context(network.get(), &data));
  // A smaller budget keeps the test quick in a sanitized build; the search is the same.
  u.cycleSearchBudget = 50000;
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(u.run());
  ::testing::internal::GetCapturedStderr();
  expectWellFormed(network.get(), GetParam().file);

  Graph *quotient = u.quotientClone;
  size_t pathwayMetaNodes = 0;
  // Overlap node n stands for pathways[n.id]; a pathway not coloured mainColor must not be among
  // the chosen ones.
  for (node n : drain(u.overlapGraph->getAllNodes())) {
    Graph *p = pathways[n.id];
    const bool chosen = u.isChosen.get(p->getId());
    if (u.pathwayColor.get(n.id) != u.mainColor) {
      EXPECT_FALSE(chosen) << p->getName();
      continue;
    }
    std::vector<node> members = drain(p->getAllNodes());
    if (members.empty())
      continue;
    // The first member's meta-node stands for the whole pathway; an invalid node means none was
    // made, which is allowed only for a one-node pathway.
    const node m = u.metaNodeOf.get(members[0].id);
    if (!m.isValid()) {
      EXPECT_EQ(members.size(), 1u) << p->getName();
      continue;
    }
    ++pathwayMetaNodes;
    // The meta-node carries the pathway's name and holds every member at some depth.
    EXPECT_EQ(quotient->getProperty<StringProperty>("name")->getNodeValue(m), p->getName());
    std::vector<node> inside = nodesInside(quotient, m);
    const std::set<node> held(inside.begin(), inside.end());
    for (node v : members)
      EXPECT_EQ(held.count(v), 1u) << p->getName() << " lost node " << v.id;
  }
  EXPECT_GT(pathwayMetaNodes, 0u);

  // Every inside is drawn within its meta-node's size, its nodes without overlap.
  LayoutProperty *layout = network->getProperty<LayoutProperty>("viewLayout");
  // For each meta-node of the network, the bounding box of its inside nodes must fit its own width
  // and height within 1e-2, and no two inside boxes may overlap.
  for (node m : drain(network->getAllNodes())) {
    Graph *s = innerGraph(network.get(), m);
    if (s == nullptr)
      continue;
    const std::vector<node> insideNodes = drain(s->getAllNodes());
    const std::vector<Box> boxes = boxesOf(insideNodes, layout, sizes);
    Box all = boxes.at(0);
    for (const Box &b : boxes)
      all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)};
    EXPECT_LE(all.x1 - all.x0, sizes->getNodeValue(m).getW() + 1e-2);
    EXPECT_LE(all.y1 - all.y0, sizes->getNodeValue(m).getH() + 1e-2);
    // findOverlap sets a and b to the indices of an overlapping pair, used only in the failure
    // message.
    size_t a = 0, b = 0;
    EXPECT_FALSE(findOverlap(boxes, a, b)) << "inside meta-node " << m.id << ": nodes " << insideNodes[a].id << " and "
                                           << insideNodes[b].id;
  }
  if (GetParam().everyPathway) {
    EXPECT_FALSE(u.chosenPathways.empty());
  }

  // The planar drawing: every quotient node placed, finite, boxes apart, the edges of the planar
  // clone uncrossed, no component laid out as a row for want of an ordering.
  const std::vector<node> quotientNodes = drain(quotient->getAllNodes());
  // Non-finite coordinates stop the test, since the overlap and crossing checks below would mean
  // nothing.
  for (node n : quotientNodes) {
    const Coord c = layout->getNodeValue(n);
    ASSERT_TRUE(std::isfinite(c.getX()) && std::isfinite(c.getY())) << "node " << n.id;
  }
  size_t a = 0, b = 0;
  EXPECT_FALSE(findOverlap(boxesOf(quotientNodes, layout, sizes), a, b))
      << "quotient nodes " << quotientNodes[a].id << " and " << quotientNodes[b].id;
  // Each edge of the planar clone is drawn as a polyline over the quotient layout, and no two such
  // lines may cross.
  std::vector<drawing::Polyline> lines;
  for (edge e : drain(u.planarClone->getAllEdges()))
    lines.push_back(drawing::polylineOf(quotient, e, layout));
  EXPECT_EQ(drawing::countCrossings(lines), 0u);
  EXPECT_EQ(u.rowFallbacks, 0u);
  EXPECT_EQ(subGraphNamed(u.planarClone, "Father"), nullptr);
}

// The ecoli textbook model runs twice, once without and once with every pathway named.
INSTANTIATE_TEST_SUITE_P(Models, UnfoldingRealModels,
                         ::testing::Values(ModelRun{"ecoli_core_textbook_L2v1_htmlp.xml", false},
                                           ModelRun{"ecoli_core_textbook_L2v1_htmlp.xml", true},
                                           ModelRun{"iJO1366_ecoli_L2v1.xml", false},
                                           ModelRun{"iMM904_yeast_bigg_L2v1.xml", true}),
                         [](const ::testing::TestParamInfo<ModelRun> &info) {
                           // The test name is the file name up to its first underscore plus "_all"
                           // or "_none": "ecoli_core_textbook..." with false gives "ecoli_none",
                           // "iMM904_yeast..." with true gives "iMM904_all".
                           std::string name = info.param.file;
                           name = name.substr(0, name.find('_'));
                           return name + (info.param.everyPathway ? "_all" : "_none");
                         });

} // namespace
