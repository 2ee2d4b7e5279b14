// "Unfolding2": the names it reads, the pathways it keeps, the overlap graphs and the colours.
#include <gtest/gtest.h>

#include <string>

#include "MetabolicTestTools.h"

using namespace obx;

namespace {

using Names = std::vector<std::string>;

TEST(UnfoldingNames, TokenizeKeepsNonEmptyRuns) {
  Names tokens;
  Unfolding::tokenize("__a_bc__d_", tokens, "_");
  EXPECT_EQ(tokens, (Names{"a", "bc", "d"}));
  tokens.clear();
  Unfolding::tokenize("", tokens, "_");
  EXPECT_TRUE(tokens.empty());
}

struct SplitCase {
  const char *text;
  Names names;
  Names expected;
};

TEST(UnfoldingNames, SplitTakesTheLongestNameFollowedByAnUnderscore) {
  const SplitCase cases[] = {
      {"", {"A"}, {}},
      {"A_B_", {"A", "B"}, {"A", "B"}},
      {"S_Other_S_Folate_Metabolism_", {"S_Other", "S_Folate_Metabolism"}, {"S_Other", "S_Folate_Metabolism"}},
      {"S_x_", {"S", "S_x"}, {"S_x"}},
      {"S_x_", {"S"}, {"S", "x"}},
      {"Unknown_S_Other_", {"S_Other"}, {"Unknown", "S_Other"}},
      {"S_Other", {"S_Other"}, {"S_Other"}},
      {"S_Otherwise_", {"S_Other"}, {"S", "Otherwise"}},
      {"__A__", {"A"}, {"A"}},
      {"A_B_", {}, {"A", "B"}},
  };
  for (const SplitCase &c : cases)
    EXPECT_EQ(Unfolding::splitPathwayNames(c.text, c.names), c.expected) << c.text;
}

/// A network of three single-species pathways and one named "S_Two_Words", run with a text.
struct ChoiceRun {
  Network net;
  std::vector<Graph *> pathways;
  std::string trace;
  std::vector<Graph *> chosen;
  explicit ChoiceRun(const std::string &text, bool duplicateName = false) {
    for (const char *s : {"a", "b", "c", "d"})
      net.species(s);
    pathways.push_back(net.pathway("P0", {"a"}));
    pathways.push_back(net.pathway("P1", {"b"}));
    pathways.push_back(net.pathway(duplicateName ? "P1" : "P2", {"c"}));
    pathways.push_back(net.pathway("S_Two_Words", {"d"}));
    UnfoldingOn u(net, text);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(u->run());
    trace = ::testing::internal::GetCapturedStderr();
    chosen = u->chosenPathways;
  }
  std::string line(size_t k) const { return " found , graph id : " + std::to_string(pathways[k]->getId()) + "\n"; }
};

std::string withoutFactoryTrace(const std::string &err) {
  std::string out;
  size_t start = 0;
  while (start < err.size()) {
    size_t end = err.find('\n', start);
    end = end == std::string::npos ? err.size() : end + 1;
    const std::string line = err.substr(start, end - start);
    if (line.rfind(" found , graph id : ", 0) == 0)
      out += line;
    start = end;
  }
  return out;
}

TEST(UnfoldingChoice, NamedPathwaysAreChosenInTheOrderOfTheText) {
  ChoiceRun run("P2_P0_");
  EXPECT_EQ(run.chosen, (std::vector<Graph *>{run.pathways[2], run.pathways[0]}));
  EXPECT_EQ(withoutFactoryTrace(run.trace), run.line(2) + run.line(0));
}

TEST(UnfoldingChoice, NoNameUnknownNamesAndRepeatedNames) {
  struct Case {
    const char *text;
    bool duplicateName;
    std::vector<size_t> chosen;
  };
  const Case cases[] = {
      {"", false, {}},
      {"Nothing_", false, {}},
      {"P0_P0_", false, {0}},           // a pathway named twice is chosen once
      {"P1_", true, {1}},               // two pathways of one name: the first
      {"S_Two_Words_P1_", false, {3, 1}}, // a name holding "_"
  };
  for (const Case &c : cases) {
    ChoiceRun run(c.text, c.duplicateName);
    std::vector<Graph *> expected;
    std::string lines;
    for (size_t k : c.chosen) {
      expected.push_back(run.pathways[k]);
      lines += run.line(k);
    }
    EXPECT_EQ(run.chosen, expected) << c.text;
    EXPECT_EQ(withoutFactoryTrace(run.trace), lines) << c.text;
  }
}

/// Pathways over species only, given as lists of member names; steps of the choice run by hand.
struct Overlaps {
  Network net;
  std::vector<Graph *> pathways;
  UnfoldingOn u;
  MutableContainer<Graph *> pathwayOf;
  Overlaps(const std::vector<Names> &members, const Names &chosen = {})
      : net(build(members)), u(net) {
    for (Graph *p : drain(net.graph->getDirectSubGraphs()))
      pathways.push_back(p);
    u.chooseAndColour(net, chosen, pathwayOf);
  }
  static Network build(const std::vector<Names> &members) {
    Network net;
    for (size_t k = 0; k < members.size(); ++k) {
      for (const std::string &m : members[k])
        net.species(m);
      net.pathway("P" + std::to_string(k), members[k]);
    }
    return net;
  }
  std::vector<int> colors() {
    std::vector<int> out;
    for (size_t k = 0; k < pathways.size(); ++k)
      out.push_back(u->pathwayColor.get(static_cast<unsigned>(k)));
    return out;
  }
  bool chosen(size_t k) { return u->isChosen.get(pathways[k]->getId()); }
  bool touches(size_t k) { return u->touchesChosen.get(pathways[k]->getId()); }
};

TEST(UnfoldingColours, RowOfThreeOverlapsAndTheMainColour) {
  struct Case {
    const char *name;
    std::vector<Names> members;
    int mainColor;
  };
  // P0 - P1 - P2: P1 takes class 0, P0 and P2 class 1; the main class holds the most nodes, the
  // class that reached the total first winning a tie.
  const Case cases[] = {
      {"outer pathways larger", {{"x", "a1", "a2"}, {"x", "y"}, {"y", "b1"}}, 1},
      {"middle pathway larger", {{"x"}, {"x", "y", "c1", "c2", "c3"}, {"y"}}, 0},
      {"equal totals", {{"x", "a1"}, {"x", "y", "c1", "c2"}, {"y", "b1"}}, 0},
  };
  for (const Case &c : cases) {
    Overlaps o(c.members);
    EXPECT_EQ(o.u->overlapGraph->nbEdges(), 2u) << c.name;
    EXPECT_EQ(o.u->unchosenOverlapGraph->nbNodes(), 3u) << c.name;
    EXPECT_EQ(o.colors(), (std::vector<int>{1, 0, 1})) << c.name;
    EXPECT_EQ(o.u->computeMainColor(o.pathwayOf), c.mainColor) << c.name;
  }
}

TEST(UnfoldingColours, EmptyPathwayAndEqualDegrees) {
  // P0 and P1 overlap (degree 1 each, coloured in sub-graph order); P2 is empty, shares nothing
  // and takes class 0.
  Overlaps o({{"x", "a"}, {"x", "b"}, {}});
  EXPECT_EQ(o.colors(), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(o.u->overlapGraph->nbEdges(), 1u);
  EXPECT_EQ(o.u->overlapGraph->inOutDegree(node(2)), 0u);
}

TEST(UnfoldingChoice, ChosenPathwaysKeptApartInOrder) {
  // A shares with B and B with C, A not with C: B is no longer chosen, touches A, has no colour.
  Overlaps o({{"a", "ab"}, {"ab", "b", "bc"}, {"bc", "c"}, {"d"}}, {"P0", "P1", "P2"});
  EXPECT_TRUE(o.chosen(0));
  EXPECT_FALSE(o.chosen(1));
  EXPECT_TRUE(o.chosen(2));
  EXPECT_TRUE(o.touches(1));
  EXPECT_FALSE(o.touches(3));
  EXPECT_EQ(o.u->unchosenOverlapGraph->nbNodes(), 1u); // only P3 is free to take a class
  EXPECT_EQ(o.colors(), (std::vector<int>{-1, -1, -1, 0}));
  EXPECT_EQ(o.u->computeMainColor(o.pathwayOf), 0);
  EXPECT_EQ(o.colors(), (std::vector<int>{0, -1, 0, 0}));
}

TEST(UnfoldingChoice, WithEveryPathwayChosenOrTouchingTheChosenOnesTakeAClassOfTheirOwn) {
  // No pathway is free to take a class: the chosen one takes class 0, the one touching it none,
  // so that only the chosen pathway becomes a pathway meta-node.
  Overlaps o({{"a", "x"}, {"x", "b"}}, {"P0"});
  EXPECT_EQ(o.u->unchosenOverlapGraph->nbNodes(), 0u);
  const int main = o.u->computeMainColor(o.pathwayOf);
  EXPECT_EQ(main, 0);
  EXPECT_EQ(o.colors(), (std::vector<int>{0, -1}));
  o.u->computeClusters(o.pathwayOf, main);
  const node metaNode = o.u->metaNodeOf.get(o.net["a"].id);
  ASSERT_TRUE(metaNode.isValid());
  EXPECT_EQ(o.u->metaNodeOf.get(o.net["x"].id), metaNode);
  // P1's private node b stays alone (one node makes no group).
  EXPECT_FALSE(o.u->metaNodeOf.get(o.net["b"].id).isValid());
  EXPECT_TRUE(o.u->quotientClone->hasNode(o.net["b"]));
}

TEST(UnfoldingChoice, NoSubGraphsGiveEmptyOverlapGraphs) {
  Overlaps o({});
  EXPECT_EQ(o.u->overlapGraph->nbNodes(), 0u);
  EXPECT_EQ(o.u->unchosenOverlapGraph->nbNodes(), 0u);
  EXPECT_EQ(o.u->computeMainColor(o.pathwayOf), -1);
}

} // namespace
