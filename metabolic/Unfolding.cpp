// "Unfolding2": registration and the driver of the run (see Unfolding.h).
#include "Unfolding.h"

#include <iostream>

#include <ombrix/ColorProperty.h>
#include <ombrix/DataSetKeys.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/IntegerProperty.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SimpleTest.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringProperty.h>

#include "FlowCycleSearch.h"

using namespace obx;

// Both overlap graph pointers start null by their member initialisers, so the destructor can
// delete them even when no run happened.
Unfolding::Unfolding(ClusterContext context)
    : Clustering(context), cycleSearchBudget(FlowCycleSearch::DEFAULT_BUDGET) {}

// Each run replaces these two graphs in chooseMetaNodePathways, which first deletes the ones from
// the previous run.
Unfolding::~Unfolding() {
  delete overlapGraph;
  delete unchosenOverlapGraph;
}

// No parameter is checked, so every configuration is accepted with an empty error text.
bool Unfolding::check(std::string &errorText) {
  errorText = "";
  return true;
}

void Unfolding::reset() {}

// Appends to tokens without clearing it; for example "a__b_" with delimiters "_" adds "a" and "b",
// and an empty text adds nothing.
void Unfolding::tokenize(const std::string &text, std::vector<std::string> &tokens, const std::string &delimiters) {
  std::string::size_type start = text.find_first_not_of(delimiters);
  while (start != std::string::npos) {
    const std::string::size_type end = text.find_first_of(delimiters, start);
    tokens.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    // Once end is npos, start becomes npos too and the loop ends.
    start = end == std::string::npos ? end : text.find_first_not_of(delimiters, end);
  }
}

// Example: names {"A", "A_B"} and text "A_B_C_". At 0 both names match, and "A_B" is longer, so it
// is taken and pos moves to 4. "C" matches no name, so it is cut at the next "_". Result {"A_B",
// "C"}.
std::vector<std::string> Unfolding::splitPathwayNames(const std::string &text, const std::vector<std::string> &names) {
  std::vector<std::string> tokens;
  std::string::size_type pos = 0;
  while (pos < text.size()) {
    if (text[pos] == '_') {
      ++pos;
      continue;
    }
    const std::string *longest = nullptr;
    for (const std::string &name : names) {
      // A name no longer than the current best cannot replace it, so the longest match wins.
      if (name.empty() || (longest != nullptr && name.size() <= longest->size()))
        continue;
      const std::string::size_type end = pos + name.size();
      // compare fails when fewer than name.size() characters remain; the test on end keeps "A"
      // from matching the start of "AB".
      if (text.compare(pos, name.size(), name) == 0 && (end == text.size() || text[end] == '_'))
        longest = &name;
    }
    if (longest != nullptr) {
      tokens.push_back(*longest);
      // The +1 steps over the "_" after the name; at the end of the text, pos goes past size() and
      // the loop stops.
      pos += longest->size() + 1;
      continue;
    }
    const std::string::size_type end = text.find('_', pos);
    tokens.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    pos = end == std::string::npos ? text.size() : end + 1;
  }
  return tokens;
}

IntegerProperty *Unfolding::reactionProperty() const {
  // The dynamic_cast gives null when "reaction" exists but is not an integer property.
  return graph == nullptr ? nullptr : dynamic_cast<IntegerProperty *>(graph->getProperty("reaction"));
}

bool Unfolding::run() {
  if (graph == nullptr)
    return true;
  // The drawing's properties belong to the network, so that the quotient graph, its clones and
  // the insides of meta-nodes (sub-graphs of the network, not of the quotient graph) share them.
  graph->getProperty<GraphProperty>("viewMetaGraph");
  graph->getProperty<ColorProperty>("viewColor");
  graph->getProperty<StringProperty>("name");
  graph->getProperty<LayoutProperty>("viewLayout");
  // Order matters: buildQuotient needs mainColor and overlapGraph, and drawQuotient needs
  // quotientClone.
  readChoice();
  MutableContainer<Graph *> pathwayOf;
  pathwayOf.setAll(nullptr);
  mainColor = chooseMetaNodePathways(pathwayOf);
  buildQuotient(pathwayOf);
  drawQuotient(pathwayOf);
  // One shape for every node.
  graph->getProperty<IntegerProperty>("viewShape")->setAllNodeValue(4);
  return true;
}

void Unfolding::readChoice() {
  // The choice state is cleared before the data-set check, so a run without a data set chooses
  // nothing.
  isChosen.setAll(false);
  touchesChosen.setAll(false);
  chosenPathways.clear();
  if (dataSet == nullptr)
    return;
  const std::string text = parameter(dataSet, dataSetKeys::pathways);
  std::vector<Graph *> pathways;
  std::vector<std::string> names;
  Graph *sg;
  forEach(sg, graph->getDirectSubGraphs()) {
    pathways.push_back(sg);
    names.push_back(sg->getName());
  }
  // A token that names no direct sub-graph is ignored; with duplicate names, only the first
  // sub-graph is taken.
  for (const std::string &token : splitPathwayNames(text, names)) {
    for (size_t k = 0; k < pathways.size(); ++k) {
      if (names[k] != token)
        continue;
      // A pathway named twice is chosen once (a second choice would overlap the first and
      // unchoose it).
      if (!isChosen.get(pathways[k]->getId())) {
        std::cerr << " found , graph id : " << pathways[k]->getId() << std::endl;
        chosenPathways.push_back(pathways[k]);
        isChosen.set(pathways[k]->getId(), true);
      }
      break;
    }
  }
  reactants = parameter(dataSet, dataSetKeys::reactants);
  products = parameter(dataSet, dataSetKeys::products);
}

int Unfolding::chooseMetaNodePathways(MutableContainer<Graph *> &pathwayOf) {
  computeVisualizedPathways();
  graph->getProperty<SizeProperty>("viewSize")->setAllEdgeValue(Size(0.1f, 0.1f, 8));
  // Clearing countedEdges makes computeEdgeSize count each edge only once across all of its calls
  // in this run.
  countedEdges.setAll(false);
  delete overlapGraph;
  delete unchosenOverlapGraph;
  overlapGraph = depGraph(pathwayOf);
  unchosenOverlapGraph = depGraphWithChoice(pathwayOf);
  colorize(unchosenOverlapGraph);
  return computeMainColor(pathwayOf);
}

void Unfolding::buildQuotient(MutableContainer<Graph *> &pathwayOf) {
  metaNodeOf.setAll(node());
  isMetaNode.setAll(false);
  isCycle.setAll(false);
  computeClusters(pathwayOf, mainColor);
  computeRecursiveCycle();
  // Paths are sought on a simple quotient, and grouping them can bring parallel edges back.
  std::vector<edge> removed;
  // Multiplicities are recorded before makeSimple drops parallel edges, so the widths can still
  // show how many edges each kept edge stands for.
  computeEdgeSize(quotientClone);
  SimpleTest::makeSimple(quotientClone, removed);
  computePaths();
  computeEdgeSize(quotientClone);
  SimpleTest::makeSimple(quotientClone, removed);
}

void Unfolding::drawQuotient(MutableContainer<Graph *> &pathwayOf) {
  // Insides first: the planar drawing sizes each meta-node by its inner drawing.
  recursiveDrawing(quotientClone);
  planarClone = newCloneSubGraph(quotientClone, dataSetKeys::planarSubGraph);
  planarize(quotientClone, planarClone);
  computeConstraints(overlapGraph, pathwayOf, mainColor);
  run2();
  // Edge widths are set last, from edgeMultiplicity as it stands after every grouping step.
  recursiveEdgeDrawing(quotientClone);
}

CLUSTERINGPLUGIN(Unfolding, "Unfolding2", "Dravon team", "13/06/2001", "Alpha", "1", "0")
