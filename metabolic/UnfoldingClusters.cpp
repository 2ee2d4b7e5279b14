// "Unfolding2": the clone "quotientgraph" and its pathway, group and cycle meta-nodes.
//
// A pathway of the main colour becomes one meta-node holding its longest flow cycle (itself a
// meta-node drawn on a circle) and its other nodes; of every other pathway only the private nodes
// (held by no overlapping pathway) are grouped, likewise around their longest cycle. Then the
// longest cycle of the plain nodes left at the top is folded again and again until none of three
// nodes or more is left. Each fold costs one cycle search (bounded by its budget) and one
// createMetaNode.
#include <ombrix/ColorProperty.h>
#include <ombrix/DataSetKeys.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphProperty.h>
#include <ombrix/MetaNode.h>
#include <ombrix/SimpleTest.h>
#include <ombrix/StringProperty.h>

#include "Unfolding.h"

using namespace obx;

namespace {
const Color PATHWAY_COLOR(105, 105, 205, 100);
const Color GROUP_COLOR(130, 130, 255, 50);
const Color CYCLE_COLOR(255, 250, 110, 100);

/// The sub-graph of a meta-node, or null.
Graph *innerGraph(Graph *g, node metaNode) {
  return g->getProperty<GraphProperty>("viewMetaGraph")->getNodeValue(metaNode);
}
} // namespace

void Unfolding::computeClusters(MutableContainer<Graph *> &pathwayOf, int mainColor) {
  quotientClone = newCloneSubGraph(graph, dataSetKeys::quotientSubGraph);
  MutableContainer<bool> taken;
  taken.setAll(false);
  metaNodeOf.setAll(node());
  node n;
  forEach(n, overlapGraph->getAllNodes()) {
    Graph *pathway = pathwayOf.get(n.id);
    if (pathway == nullptr)
      continue;
    if (pathwayColor.get(n.id) == mainColor)
      groupWholePathway(pathway, taken);
    else
      groupPrivateNodes(n, pathway, pathwayOf);
  }
}

void Unfolding::groupWholePathway(Graph *pathway, MutableContainer<bool> &taken) {
  // Its longest cycle becomes a meta-node of its own, inside the pathway's meta-node.
  ColorProperty *colors = quotientClone->getProperty<ColorProperty>("viewColor");
  std::string name;
  pathway->getAttribute("name", name);
  const std::vector<node> cycle = findMaxCycle(pathway);
  node cycleNode;
  std::set<node> group;
  if (cycle.size() >= 3) {
    cycleNode = createMetaNode(quotientClone, std::set<node>(cycle.begin(), cycle.end()));
    if (cycleNode.isValid()) {
      for (node v : cycle)
        taken.set(v.id, true);
      isCycle.set(cycleNode.id, true);
      group.insert(cycleNode);
    }
  }
  node v;
  forEach(v, pathway->getAllNodes()) {
    if (!taken.get(v.id) && quotientClone->hasNode(v))
      group.insert(v);
  }
  node metaNode = cycleNode;
  if (group.size() >= 2) {
    if (cycleNode.isValid())
      colors->setNodeValue(cycleNode, PATHWAY_COLOR);
    metaNode = createMetaNode(quotientClone, group);
    if (Graph *inner = metaNode.isValid() ? innerGraph(quotientClone, metaNode) : nullptr)
      makeInsideSimple(inner);
  }
  if (metaNode.isValid()) {
    forEach(v, pathway->getAllNodes()) metaNodeOf.set(v.id, metaNode);
    isMetaNode.set(metaNode.id, true);
    quotientClone->getProperty<StringProperty>("name")->setNodeValue(metaNode, name);
    colors->setNodeValue(metaNode, PATHWAY_COLOR);
  }
}

void Unfolding::groupPrivateNodes(node n, Graph *pathway, MutableContainer<Graph *> &pathwayOf) {
  // A pathway of another colour: only the nodes it shares with no overlapping pathway are
  // grouped, around their longest cycle.
  ColorProperty *colors = quotientClone->getProperty<ColorProperty>("viewColor");
  std::vector<Graph *> neighbours;
  node m;
  forEach(m, overlapGraph->getAllNeighbours(n)) {
    if (Graph *other = pathwayOf.get(m.id))
      neighbours.push_back(other);
  }
  std::set<node> privateSet;
  std::vector<node> privateList;
  node v;
  forEach(v, pathway->getAllNodes()) {
    bool shared = false;
    for (const Graph *other : neighbours)
      if (other->hasNode(v)) {
        shared = true;
        break;
      }
    if (!shared && quotientClone->hasNode(v)) {
      privateSet.insert(v);
      privateList.push_back(v);
    }
  }
  Graph *cycleGraph = inducedSubGraph(quotientClone, privateSet, "cycle");
  if (privateSet.size() >= 2) {
    const std::vector<node> cycle = findMaxCycle(cycleGraph);
    std::set<node> group;
    node cycleNode;
    std::set<node> onCycle;
    if (cycle.size() >= 3) {
      onCycle.insert(cycle.begin(), cycle.end());
      cycleNode = createMetaNode(quotientClone, onCycle);
      if (cycleNode.isValid()) {
        colors->setNodeValue(cycleNode, GROUP_COLOR);
        isCycle.set(cycleNode.id, true);
        group.insert(cycleNode);
      }
    }
    for (node w : privateList)
      if (onCycle.count(w) == 0)
        group.insert(w);
    if (group.size() >= 2) {
      const node groupNode = createMetaNode(quotientClone, group);
      if (groupNode.isValid()) {
        colors->setNodeValue(groupNode, GROUP_COLOR);
        if (Graph *inner = innerGraph(quotientClone, groupNode))
          makeInsideSimple(inner);
        isMetaNode.set(groupNode.id, true);
        for (node w : privateList)
          metaNodeOf.set(w.id, groupNode);
      }
    } else if (cycleNode.isValid()) {
      colors->setNodeValue(cycleNode, GROUP_COLOR);
      isMetaNode.set(cycleNode.id, true);
      for (node w : cycle)
        metaNodeOf.set(w.id, cycleNode);
    }
  }
  quotientClone->removeSubGraph(cycleGraph);
}

void Unfolding::makeInsideSimple(Graph *inner) {
  std::vector<edge> removed;
  computeEdgeSize(inner);
  SimpleTest::makeSimple(inner, removed);
}

void Unfolding::computeRecursiveCycle() {
  ColorProperty *colors = quotientClone->getProperty<ColorProperty>("viewColor");
  std::vector<node> cycle = findMaxCycle(quotientClone);
  while (cycle.size() >= 3) {
    const std::set<node> nodes(cycle.begin(), cycle.end());
    const node metaNode = createMetaNode(quotientClone, nodes);
    if (!metaNode.isValid())
      break;
    colors->setNodeValue(metaNode, CYCLE_COLOR);
    isCycle.set(metaNode.id, true);
    for (node v : cycle)
      metaNodeOf.set(v.id, metaNode);
    isMetaNode.set(metaNode.id, true);
    cycle = findMaxCycle(quotientClone);
  }
}
