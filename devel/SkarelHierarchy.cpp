// The hierarchy of meta-levels of a drawing: a tree with a root standing for the quotient graph,
// under it one tree node per quotient node and, under the tree node of each meta-node, one per
// node of its sub-graph (at any depth). The maps `map` (tree node to drawing node) and
// `invertMap` (drawing node to tree node) join it to the drawing. "NCA labels" labels it, so that
// the innermost meta-level holding two drawn nodes is read off two labels (getNcaLabel), and
// "DagLevel" gives every tree node its depth.
#include <iostream>
#include <map>
#include <memory>
#include <vector>

#include "NcaLabel.h"
#include "Skarel.h"
#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/StringProperty.h>
#include <ombrix/TreeTest.h>

using namespace obx;

namespace {
const unsigned int none = static_cast<unsigned int>(-1);
}

void Skarel::releaseHierarchy() {
  // The label and depth properties are the window's own (registered under no name): they go
  // before their graph.
  delete ncaProxy;
  ncaProxy = nullptr;
  delete depthProxy;
  depthProxy = nullptr;
  delete hierarchy;
  hierarchy = nullptr;
  root = node();
  labelsToNode.clear();
}

void Skarel::buildTreeHierarchy() {
  // Nothing looks the previous tree up again.
  releaseHierarchy();
  hierarchy = newGraph();
  map.setAll(none);
  invertMap.setAll(none);
  root = hierarchy->addNode();
  map.set(root.id, root.id);
  invertMap.set(root.id, root.id);
  recMap(quotient, root);
  initDist();
}

void Skarel::recMap(Graph *g, node parent) {
  if (g == nullptr || hierarchy == nullptr || !hierarchy->hasNode(parent))
    return;
  // One level per graph being walked, deepest last: the walk goes depth first, each graph's
  // nodes in its own order, as a recursion through the meta-nodes would.
  struct Level {
    Graph *graph;
    node parent;
    std::unique_ptr<Iterator<node>> nodes;
    GraphProperty *metaGraphs;
  };
  auto levelOf = [](Graph *graph, node parent) {
    return Level{graph, parent, std::unique_ptr<Iterator<node>>(graph->getAllNodes()),
                 dynamic_cast<GraphProperty *>(graph->getProperty("viewMetaGraph"))};
  };
  std::vector<Level> levels;
  levels.push_back(levelOf(g, parent));
  while (!levels.empty()) {
    Level &level = levels.back();
    if (!level.nodes->hasNext()) {
      levels.pop_back();
      continue;
    }
    const node n = level.nodes->next();
    const node t = hierarchy->addNode();
    hierarchy->addEdge(level.parent, t);
    map.set(t.id, n.id);
    invertMap.set(n.id, t.id);
    Graph *inner = level.metaGraphs != nullptr ? level.metaGraphs->getNodeValue(n) : nullptr;
    if (inner == nullptr)
      continue;
    // A sub-graph that is already being walked above (a meta-node inside its own sub-graph)
    // would never end: it stays a leaf.
    bool walking = false;
    for (const Level &above : levels)
      walking = walking || above.graph == inner;
    if (!walking)
      levels.push_back(levelOf(inner, t)); // invalidates `level`
  }
}

void Skarel::initDist() {
  std::string errorText;
  if (hierarchy == nullptr || !TreeTest::isTree(hierarchy)) {
    std::cerr << "void Skarel::initDist()" << " : selection must be a directed rooted tree" << std::endl;
    return;
  }
  auto labels = std::make_unique<StringProperty>(hierarchy);
  if (!hierarchy->computeProperty("NCA labels", labels.get(), errorText)) {
    std::cerr << "[ERROR] nca computing <" << errorText << ">" << std::endl;
    return;
  }
  // Only this tree's labels: a label of an earlier tree, or of this one before an ungroup or a
  // regroup changed it, names a node that is gone or stands elsewhere now.
  std::map<std::string, node> labelled;
  node n;
  forEach (n, hierarchy->getAllNodes())
    labelled[labels->getNodeValue(n)] = n;
  auto depth = std::make_unique<DoubleProperty>(hierarchy);
  if (!hierarchy->computeProperty("DagLevel", depth.get(), errorText)) {
    std::cerr << "[ERROR] depth Computing : " << errorText << std::endl;
    return;
  }
  labelsToNode.swap(labelled);
  delete depthProxy;
  depthProxy = depth.release();
  delete ncaProxy;
  ncaProxy = labels.release();
  delimiter = ".";
}

std::string Skarel::getNcaLabel(node a, node b) {
  if (ncaProxy == nullptr)
    return std::string();
  return ncaOfLabels(ncaProxy->getNodeValue(a), ncaProxy->getNodeValue(b), delimiter);
}
