// "Hierarchical Graph 3D": any directed graph drawn in three dimensions as the cone tree ("Cone
// Tree") of a spanning tree of its layered version. On a clone ("unnamed") of the graph: the edges
// that "SpanningDag" leaves out are reversed and loops replaced by two ghost nodes, one source is
// added, every edge spanning several levels ("DagLevel") becomes a chain of new nodes, and every
// node keeps its last incoming edge. The cone tree's positions go to the graph's nodes; a split
// edge gets the positions of its first and last chain nodes as bends (one when they coincide); a
// loop runs through its two ghost nodes. Every temporary element and the clone are removed again,
// and reversed edges are turned back: the graph ends as it was.
// Parameters: "nodeSize" and "orientation" are declared for "Cone Tree", which reads them from
// the caller's own set (passed on unchanged, or none: then the cone tree's presets apply); this
// layout reads none. Time O((n + m) log n) plus the chains and the cone tree's own cost; where the
// chains would not fit in memory, the edges are turned along a breadth-first order instead
// (LayeringBudget.h), as "Hierarchical Graph" does, and a graph whose chains fit in neither
// layering is refused ("Hierarchical Graph 3D: the long edges of this graph would need <count>
// chain nodes, more than fit in memory"). The progress reporter is asked between the stages: a
// stop or a cancel takes every temporary element away again, leaves the result as it was and
// answers false; otherwise the run answers true. A refusal of a nested plug-in is printed and the
// run goes on.
#include "GeneralGraph3D.h"

#include <iostream>
#include <string>
#include <typeinfo>
#include <vector>

#include <ombrix/BooleanProperty.h>
#include <ombrix/DoubleProperty.h>
#include <ombrix/ForEach.h>
#include <ombrix/Graph.h>
#include <ombrix/GraphTools.h>
#include <ombrix/LayoutProperty.h>
#include <ombrix/SizeProperty.h>
#include <ombrix/StringCollection.h>

#include "DatasetTools.h"
#include "EdgeTools.h"
#include "LayeringBudget.h"

using namespace obx;

LAYOUTPLUGINOFGROUP(GeneralGraph3D, "Hierarchical Graph 3D", "Dravon team", "23/05/2000", "Alpha", "1", "0",
                    "Hierarchical")

GeneralGraph3D::GeneralGraph3D(const PropertyContext &context) : LayoutAlgorithm(context) {
  declare(layoutParameters::nodeSize);
  declare(layoutParameters::orientation);
  addDependency(typeid(BooleanAlgorithm).name(), "SpanningDag");
  addDependency(typeid(DoubleAlgorithm).name(), "DagLevel");
  addDependency(typeid(LayoutAlgorithm).name(), "Cone Tree");
}

void GeneralGraph3D::makeAcyclic(Graph *g, std::set<edge> &reversed, std::list<SelfLoops> &loops) {
  if (AcyclicTest::isAcyclic(g))
    return;
  std::vector<edge> loopEdges;
  {
    BooleanProperty selection(g);
    std::string message;
    if (!g->computeProperty("SpanningDag", &selection, message)) {
      std::cerr << "void GeneralGraph3D::makeAcyclic(obx::Graph*, std::set<obx::edge, std::less<obx::edge>, "
                   "std::allocator<obx::edge> >&, std::list<obx::SelfLoops, std::allocator<obx::SelfLoops> >&)"
                << std::endl
                << message << std::endl;
      selection.setAllNodeValue(false);
      selection.setAllEdgeValue(false);
    }
    for (edge e : edgesOf(g)) {
      if (selection.getEdgeValue(e))
        continue;
      const node v = g->getEdgeSource(e);
      if (v != g->getEdgeTarget(e)) {
        reversed.insert(e);
        g->reverseEdge(e);
        continue;
      }
      const node g1 = g->addNode(), g2 = g->addNode();
      const edge e1 = g->addEdge(v, g1), e2 = g->addEdge(g1, g2), e3 = g->addEdge(v, g2);
      loops.push_back(SelfLoops(g1, g2, e1, e2, e3, e));
      loopEdges.push_back(e);
    }
  }
  for (edge e : loopEdges)
    g->delEdge(e);
}

node GeneralGraph3D::makeSimpleSource(Graph *g) {
  const node s = g->addNode();
  for (node n : nodesOf(g))
    if (n != s && g->inDegree(n) == 0)
      g->addEdge(s, n);
  return s;
}

void GeneralGraph3D::makeProperDag(Graph *g, std::list<node> &chain, std::map<edge, edge> &splitEdges) {
  {
    DoubleProperty level(g);
    std::string message;
    g->computeProperty("DagLevel", &level, message);
    for (edge e : edgesOf(g)) {
      const node u = g->getEdgeSource(e), v = g->getEdgeTarget(e);
      double d = level.getNodeValue(v) - level.getNodeValue(u);
      if (!(d > 1))
        continue;
      node previous = g->addNode();
      splitEdges[e] = g->addEdge(u, previous);
      chain.push_back(previous);
      while (d > 2) {
        const node next = g->addNode();
        chain.push_back(next);
        g->addEdge(previous, next);
        previous = next;
        d -= 1;
      }
      g->addEdge(previous, v);
    }
  }
  for (const auto &split : splitEdges)
    g->delEdge(split.first);
}

void GeneralGraph3D::DagLevelSpanningTree(Graph *g, node) {
  std::vector<edge> noted;
  for (node n : nodesOf(g)) {
    const unsigned int degree = g->inDegree(n);
    if (degree < 2)
      continue;
    unsigned int taken = 0;
    edge e;
    forEach(e, g->getIncomingEdges(n)) {
      if (taken++ == degree - 1)
        break;
      noted.push_back(e);
    }
  }
  for (auto it = noted.rbegin(); it != noted.rend(); ++it)
    g->delEdge(*it);
}

bool GeneralGraph3D::check(std::string &error) {
  // The reversals of the acyclic step (the edges "SpanningDag" leaves out; all when it fails),
  // read without changing the graph.
  std::vector<edge> reversals;
  if (!AcyclicTest::isAcyclic(graph)) {
    BooleanProperty selection(graph);
    std::string message;
    const bool selected = graph->computeProperty("SpanningDag", &selection, message);
    for (edge e : edgesOf(graph))
      if (!selected || !selection.getEdgeValue(e))
        reversals.push_back(e);
  }
  unsigned long long chains = 0;
  if (layeringbudget::fitsInMemory(graph, reversals, chains))
    return true;
  error = "Hierarchical Graph 3D: the long edges of this graph would need " + std::to_string(chains) +
          " chain nodes, more than fit in memory";
  return false;
}

bool GeneralGraph3D::run() {
  Graph *clone = newCloneSubGraph(graph, "unnamed");
  std::set<edge> reversed;
  std::list<SelfLoops> loops;
  std::list<node> chain;
  std::map<edge, edge> splitEdges;
  makeAcyclic(clone, reversed, loops);
  layeringbudget::keepChainsWithinMemory(graph, clone, reversed, loops);
  const node source = makeSimpleSource(clone);
  // Every temporary element and the clone go; the reversed edges are turned back.
  auto cleanUp = [&]() {
    for (const SelfLoops &record : loops) {
      clone->delNodeEverywhere(record.ghostNode1);
      clone->delNodeEverywhere(record.ghostNode2);
    }
    for (edge e : reversed)
      graph->reverseEdge(e);
    clone->delNodeEverywhere(source);
    for (node n : chain)
      clone->delNodeEverywhere(n);
    graph->removeSubGraph(clone);
  };
  const int steps = 2;
  auto goOn = [&](int step) {
    return pluginProgress == nullptr || pluginProgress->progress(step, steps) == OBX_CONTINUE;
  };
  if (!goOn(0)) {
    cleanUp();
    return false;
  }
  makeProperDag(clone, chain, splitEdges);
  DagLevelSpanningTree(clone, source);
  if (!goOn(1)) {
    cleanUp();
    return false;
  }

  {
    LayoutProperty cone(clone);
    std::string message;
    if (!clone->computeProperty("Cone Tree", &cone, message, nullptr, dataSet))
      std::cerr << "virtual bool GeneralGraph3D::run()" << std::endl << message << std::endl;

    node n;
    forEach(n, graph->getAllNodes()) result->setNodeValue(n, cone.getNodeValue(n));

    // Split edges: the first and the last chain node. The walk reads the graph, which keeps the
    // chain's last edge even when the spanning tree took it out of the clone.
    for (const auto &split : splitEdges) {
      const edge e = split.first;
      result->setEdgeValue(e, splitEdgeBends(graph, e, split.second, &cone, reversed.count(e) == 1));
    }

    for (const SelfLoops &record : loops) {
      std::vector<Coord> drawing;
      auto append = [&drawing](const std::vector<Coord> &bends) {
        drawing.insert(drawing.end(), bends.begin(), bends.end());
      };
      append(cone.getEdgeValue(record.ghostEdge1));
      drawing.push_back(cone.getNodeValue(record.ghostNode1));
      append(cone.getEdgeValue(record.ghostEdge2));
      drawing.push_back(cone.getNodeValue(record.ghostNode2));
      append(cone.getEdgeValue(record.ghostEdge3));
      result->setEdgeValue(record.oldEdge, drawing);
    }
  }
  cleanUp();
  return true;
}
